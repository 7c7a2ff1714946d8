/*
 * Runs a tool box window whose buttons send calls to the reader library, show the raw answer,
 * translate it where a translation exists and log the exchange. Plain library calls are rows of
 * kCalls and go through LibraryCall_Click, invoke and decode; commands with a request text go
 * through BoardCommand or straight to QA70NXDll_CVCmd. The USB handlers share busy_, so that a
 * second one started during a run returns at once. Decoded identity and firmware revision go into
 * the program state, where the extended transfer command reads them, so those calls matter to what
 * that button may do later.
 */
#include "tools/DemoKitTools.h"

#include <QCloseEvent>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <vector>

#include "widgets/composer/HexEntry.h"
#include "shell/AppState.h"
#include "shell/BoardWait.h"
#include "shell/ConnectionStatus.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLink.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"
#include "tools/DemoKitDecoders.h"
#include "tools/DetectionPanel.h"

namespace {

using tw::tools::NamedBox;
using tw::tools::NamedButton;

using Fn = tw::ReaderResult (tw::ReaderLibrary::*)();
using W = frmQA70NX_DemoKit_tools;

// Handed to WaitYields ahead of the table calls, the free request and the commands of
// BoardCommand. The ISO14443-A changes and the extended transfer call the reader without this
// wait.
constexpr long long kCallYields = 1000;

// A strip of the buttons that show bits of an answer: the answer sets them, the user does not.
void DisplayOnlyStrip(QWidget* frame, const std::vector<QAbstractButton*>& buttons)
{
    // The layout is installed on the frame by this constructor, so the frame must come in without
    // one.
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(4, 0, 4, 0);
    for (QAbstractButton* b : buttons) {
        // Both ways of input are shut: the mouse passes through, and without focus no key can
        // toggle the button. It stays enabled, so it is not drawn greyed, and setChecked still
        // works on it.
        b->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
    }
}

// Which status values of a call lead to a reconnect and a second try; Repeats holds the rule.
enum class Repeat { Never, On5, On1Or5 };
// A Status row shows and logs the number of the status in place of the answer text, and takes no
// part in repeating or decoding.
enum class Shows { Answer, Status };
// The chip's pins are wires beside the USB transfer: a pulse starts no run and
// reaches the chip while the board waits inside another call (it wakes a
// sleeping chip); every other call waits for the pipe.
enum class Path { Usb, Pin };

// One library call as data: the texts of its button, the object names, the function and its
// handling. The last two fields have defaults, so a row names them only when it differs from an
// ordinary USB call with an answer.
struct CallRow {
    const char* caption;
    const char* buttonName;
    const char* answerName;
    Fn fn;
    const char* keyword;
    Repeat repeat;
    Shows shows = Shows::Answer;
    Path path = Path::Usb;
};

// A row's position is its call index. Form_Load, decode and the grid placement address rows by
// constants such as IDN and MCUrevision, so a row put in or moved here needs the constants to
// follow. The function in the USB connect row is not reached through invoke, which takes another
// way for that index.
const std::array<CallRow, W::kCallCount> kCalls{{
    {"Echo", "cmdEcho", "txtEchoAnswer", &tw::ReaderLibrary::QA70NXDll_Echo, "QA70NXDLL_ECHO", Repeat::On5},
    {"IDN", "cmdGetIDn", "txtIDnAnswer", &tw::ReaderLibrary::QA70NXDll_Idn, "QA70NXDLL_IDN", Repeat::On5},
    {"Reset SPI", "cmdResetSPI", "txtResetSequenceAnswer", &tw::ReaderLibrary::QA70NXDll_ResetSPI,
     "QA70NXDLL_RESETSPI", Repeat::On5},
    {"Negative pulse on IRQ in", "cmdSendIRQPulse", "txtSendIRQPulseAnswer",
     &tw::ReaderLibrary::QA70NXDll_SendIRQPulse, "QA70NXDLL_SENDIRQPULSE", Repeat::On5, Shows::Answer, Path::Pin},
    {"Negative pulse on SPI NSS", "cmdNegativePulseOn_SPI_NSS", "txtNegPulse_SPI_NSS_Answer",
     &tw::ReaderLibrary::QA70NXDll_SendNSSPulse, "QA70NXDLL_SENDNSSPULSE", Repeat::On5, Shows::Answer, Path::Pin},
    {"Field Off", "cmdFieldOff", "txtFieldOffAnswer", &tw::ReaderLibrary::QA70NXDll_FieldOff, "QA70NXDll_FieldOff",
     Repeat::On5},
    {"Polling + reading", "cmdPollingReading", "txtPollingReadingAnswer",
     &tw::ReaderLibrary::QA70NXDll_Polling_Reading, "QA70NXDLL_POLLING_READING", Repeat::On5},
    {"Get interface pin state", "cmdGetInterfacePinState", "txtGetInterfacePinStateAnswer",
     &tw::ReaderLibrary::QA70NXDLL_getInterfacePinState, "QA70NXDLL_GETINTERFACEPINSTATE", Repeat::On5},
    {"Get DLL revision", "cmdGetDLLrevision", "txtGetDLLrevisionAnswer", &tw::ReaderLibrary::QA70NXDll_GetDLLrev,
     "QA70NXDLL_GETDLLREV", Repeat::Never},
    {"Get MCU revision", "cmdGetMCUrevision", "txtGetMCUrevisionAnswer", &tw::ReaderLibrary::QA70NXDLL_getMCUrev,
     "QA70NXDLL_GETMCUREV", Repeat::On1Or5},
    {"Get Hardware version", "cmdGetHardwareVersion", "txtGetHardwareVersionAnswer",
     &tw::ReaderLibrary::QA70NXDLL_getHardwareVersion, "QA70NXDLL_GETHARDWAREVERSION", Repeat::On1Or5},
    {"QA70NX demonstration board USB Handle Check", "cmd_USBhandlecheck", "txtUSBHandleCheckStatus",
     &tw::ReaderLibrary::QA70NXDLL_USBhandlecheck, "QA70NXDLL_USBHANDLECHECK", Repeat::Never, Shows::Status},
    {"QA70NX demonstration board USB Connect", "cmdDEMO_USB_Connect", "txtUSBConnectStatus",
     &tw::ReaderLibrary::QA70NXDLL_USBconnect, "QA70NXDLL_USBCONNECT", Repeat::Never, Shows::Status},
}};

// Status 5 repeats a row of either repeating kind, status 1 only an On1Or5 row: a status 1 from
// Echo is shown as it is, while from the MCU revision it starts a reconnect. A Never row gives
// false for any status.
bool Repeats(Repeat r, qint32 status)
{
    return (r == Repeat::On5 && status == 5) || (r == Repeat::On1Or5 && (status == 5 || status == 1));
}

// The text is what the user sees; the code is the single character kept as item data, which ends
// up in the register request.
struct ListItem {
    const char* text;
    QChar code;
};
// The codes are not a running count (6 is followed by D, and the gains go 0, 1, 3, 7, F), so a
// list position must not be used in place of a code.
const std::array<ListItem, 7> kDepths{{{" 1 : 10% ", u'1'},
                                       {" 2 : 17% ", u'2'},
                                       {" 3 : 25% ", u'3'},
                                       {" 4 : 30% ", u'4'},
                                       {" 5 : 33% ", u'5'},
                                       {" 6 : 36% ", u'6'},
                                       {" D : 95% ", u'D'}}};
const std::array<ListItem, 5> kGains{
    {{" 0 : 34dB ", u'0'}, {" 1 : 32dB ", u'1'}, {" 3 : 27dB ", u'3'}, {" 7 : 20dB ", u'7'}, {" F : 8dB ", u'F'}}};

template <size_t N>
void FillCodeList(QComboBox* box, const std::array<ListItem, N>& items, QChar chosen)
{
    // Clearing and filling change the current index, which would call cboIso14443A_Click while the
    // other list may still be unfilled. With the signals held back, Form_Load makes that call
    // once, after both lists are ready.
    const QSignalBlocker block(box);
    box->clear();
    // Stays -1 when no item has the chosen code; the box then shows no selection, and CodeOf gives
    // an empty text for it.
    int index = -1;
    for (size_t i = 0; i < N; ++i) {
        box->addItem(QString::fromLatin1(items[i].text), QVariant(items[i].code));
        if (items[i].code == chosen)
            index = int(i);
    }
    box->setCurrentIndex(index);
}

// Gives one character, or none without a selection, so the text joined from both lists can be
// shorter than two characters.
QString CodeOf(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : QString(box->currentData().toChar());
}

QLineEdit* RequestBox(const QString& name, const QString& tip, QWidget* parent)
{
    QLineEdit* box = NamedBox(name, parent);
    box->setToolTip(tip);
    return box;
}

// Read-only instead of disabled: the user cannot type into the box but can still select and copy
// the answer.
QLineEdit* AnswerBox(const QString& name, const QString& tip, QWidget* parent)
{
    QLineEdit* box = RequestBox(name, tip, parent);
    box->setReadOnly(true);
    return box;
}

} // namespace

// The order is fixed: Form_Load writes into widgets that exist only after buildControls.
frmQA70NX_DemoKit_tools::frmQA70NX_DemoKit_tools(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQA70NX_DemoKit_tools"));
    setWindowTitle(QStringLiteral("   Toolbox"));
    buildControls();
    Form_Load();
}

// Creates the widgets with a frame or the window as parent, so Qt deletes them along with it and
// the member pointers own nothing. The lists and most boxes stay empty here; Form_Load fills them
// from the program state.
void frmQA70NX_DemoKit_tools::buildControls()
{
    FraDemokitTools = new QGroupBox(this);
    FraDemokitTools->setObjectName("FraDemokitTools");

    // ---- library calls, one row each ----
    auto* callsGrid = new QGridLayout;
    txtIDn = AnswerBox("txtIDn", "answer in Ascii", FraDemokitTools);
    txtDLLrevision = AnswerBox("txtDLLrevision", "translated answer", FraDemokitTools);
    txtMCUrevision = AnswerBox("txtMCUrevision", "translated answer", FraDemokitTools);
    txtHardwareVersion = AnswerBox("txtHardwareVersion", "translated answer", FraDemokitTools);
    FraPins = new QGroupBox(FraDemokitTools);
    FraPins->setObjectName("FraPins");
    {
        // The order is that of the numbers InterfacePin returns, 0 UART, 1 SPI and 2 TWI, because
        // decode checks the button whose position equals the number.
        const std::array<const char*, 3> pins{"UART bus", "SPI bus", "TWI"};
        auto* group = new QButtonGroup(FraPins);
        // An exclusive group would not let its checked button be unchecked, yet decode has to
        // clear all three when the pin state is unknown.
        group->setExclusive(false);
        for (size_t i = 0; i < pins.size(); ++i) {
            OptPinState[i] = new QRadioButton(QString::fromLatin1(pins[i]), FraPins);
            OptPinState[i]->setObjectName(QStringLiteral("OptPinState_%1").arg(i));
            group->addButton(OptPinState[i], int(i));
        }
        DisplayOnlyStrip(FraPins, {OptPinState.begin(), OptPinState.end()});
    }
    for (int i = 0; i < kCallCount; ++i) {
        const CallRow& row = kCalls[size_t(i)];
        CallControls& c = calls_[size_t(i)];
        c.button = NamedButton(QString::fromLatin1(row.caption), QString::fromLatin1(row.buttonName), FraDemokitTools);
        // The second half of the Pin path: LibraryCall_Click takes no guard for these rows, and
        // here their buttons are registered as usable while the board waits inside another call.
        if (row.path == Path::Pin)
            tw::WorksWhileBoardWaits(c.button);
        c.answer = AnswerBox(QString::fromLatin1(row.answerName), QStringLiteral("answer"), FraDemokitTools);
        // The two board calls answer a status only: their long captions take
        // the room of the answer column, their status goes beside.
        // The IDN's seventeen bytes take the row under its button, its text
        // the two answer columns beside it.
        const bool status = row.shows == Shows::Status;
        const int line = i > IDN ? i + 1 : i;
        // A status row's button spans columns 0 and 1 and its box goes to column 2; other buttons
        // keep to column 0 with the answer in column 1.
        callsGrid->addWidget(c.button, line, 0, 1, status ? 2 : 1);
        if (i == IDN)
            callsGrid->addWidget(c.answer, line + 1, 0, 1, 3);
        else
            callsGrid->addWidget(c.answer, line, status ? 2 : 1);
        // The index is captured by value, since the click comes long after the loop has ended.
        connect(c.button, &QPushButton::clicked, this, [this, i] { LibraryCall_Click(i); });
    }
    // These translated boxes repeat the line rule of the loop by hand: IDN stays on its own line,
    // the three others add 1 because their calls come after it. Moving one of those calls ahead of
    // IDN would drop its 1.
    callsGrid->addWidget(txtIDn, IDN, 1, 1, 2);
    callsGrid->addWidget(txtDLLrevision, DLLrevision + 1, 2);
    callsGrid->addWidget(txtMCUrevision, MCUrevision + 1, 2);
    callsGrid->addWidget(txtHardwareVersion, HardwareVersion + 1, 2);
    // The answers in full: the hardware version's eight bytes and its text.
    const QFontMetrics metrics(txtIDn->fontMetrics());
    // Sixteen digits make eight bytes; D serves as a wide hex digit, and 12 pixels are added for
    // the edges of the box.
    callsGrid->setColumnMinimumWidth(1, metrics.horizontalAdvance(QString(16, u'D')) + 12);
    callsGrid->setColumnMinimumWidth(2, 70);
    callsGrid->setColumnStretch(1, 1);
    callsGrid->setColumnStretch(2, 1);
    callsGrid->setVerticalSpacing(2);

    // ---- board commands ----
    FraSelfControl = new QGroupBox(QStringLiteral(" Custom commands "), FraDemokitTools);
    FraSelfControl->setObjectName("FraSelfControl");
    cmdCalibrateTagDetection = NamedButton("Calibrate Tag Detection", "cmdCalibrateTagDetection", FraSelfControl);
    txtCalibrateTagDetection = AnswerBox("txtCalibrateTagDetection", "Calibrate Tag Detection answer", FraSelfControl);
    txtDACdataLAnswer = AnswerBox("txtDACdataLAnswer", "DACdataL answer", FraSelfControl);
    txtDACdataHAnswer = AnswerBox("txtDACdataHAnswer", "DACdataH answer", FraSelfControl);
    cmdGotoTagDetectionState = NamedButton("Goto Tag Detection state", "cmdGotoTagDetectionState", FraSelfControl);
    txtDACdataLRequest = RequestBox("txtDACdataLRequest", "DACdataL request parameter", FraSelfControl);
    txtDACdataHRequest = RequestBox("txtDACdataHRequest", "DACdataH request parameter", FraSelfControl);
    txtGotoTagDetectionState = AnswerBox("txtGotoTagDetectionState", "Goto Tag Detection State answer", FraSelfControl);
    cmdIsQa70nxWakeUp = NamedButton("Is QA70NX wake up ?", "cmdIsQa70nxWakeUp", FraSelfControl);
    txtIsQa70nxWakeUp = AnswerBox("txtIsQa70nxWakeUp", "Is QA70NX Wake Up answer", FraSelfControl);
    FraIrqOutAnswer = new QGroupBox(FraSelfControl);
    FraIrqOutAnswer->setObjectName("FraIrqOutAnswer");
    chkIrqOut[0] = new QCheckBox(QStringLiteral("IrqOut Low"), FraIrqOutAnswer);
    chkIrqOut[1] = new QCheckBox(QStringLiteral("IrqOut High"), FraIrqOutAnswer);
    DisplayOnlyStrip(FraIrqOutAnswer, {chkIrqOut.begin(), chkIrqOut.end()});
    cmdActiveTagTacking = NamedButton("Active Tag Tacking", "cmdActiveTagTacking", FraSelfControl);
    txtActiveTagTacking = AnswerBox("txtActiveTagTacking", "Active Tag Tacking answer", FraSelfControl);
    for (QLineEdit* box : {txtDACdataLRequest, txtDACdataHRequest, txtDACdataLAnswer, txtDACdataHAnswer}) {
        // One byte a box. The goto request is joined from the two request boxes with no separator,
        // so a third digit in the first would push the second byte out of its place.
        box->setMaxLength(2);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
    }
    {
        auto* g = new QGridLayout(FraSelfControl);
        g->setVerticalSpacing(2);
        // Both lines have the same shape, button, answer, L and H, so one loop can place them.
        // Their widgets go to columns 0, 1, 3 and 5, with the letters in 2 and 4.
        const std::array<std::array<QWidget*, 4>, 2> dacRows{{
            {cmdCalibrateTagDetection, txtCalibrateTagDetection, txtDACdataLAnswer, txtDACdataHAnswer},
            {cmdGotoTagDetectionState, txtGotoTagDetectionState, txtDACdataLRequest, txtDACdataHRequest},
        }};
        for (int row = 0; row < 2; ++row) {
            const auto& w = dacRows[size_t(row)];
            g->addWidget(w[0], row, 0);
            g->addWidget(w[1], row, 1);
            g->addWidget(new QLabel(QStringLiteral("L"), FraSelfControl), row, 2);
            g->addWidget(w[2], row, 3);
            g->addWidget(new QLabel(QStringLiteral("H"), FraSelfControl), row, 4);
            g->addWidget(w[3], row, 5);
        }
        g->addWidget(cmdIsQa70nxWakeUp, 2, 0);
        g->addWidget(txtIsQa70nxWakeUp, 2, 1);
        // Spans columns 2 to 5, the width of the L and H pairs above it.
        g->addWidget(FraIrqOutAnswer, 2, 2, 1, 4);
        g->setContentsMargins(6, 2, 6, 2);
        g->addWidget(cmdActiveTagTacking, 3, 0);
        g->addWidget(txtActiveTagTacking, 3, 1);
        g->setColumnStretch(1, 1);
        // The calibration's answer in full: four bytes.
        g->setColumnMinimumWidth(1, txtCalibrateTagDetection->fontMetrics().horizontalAdvance(QString(8, u'D')) + 12);
    }
    cmdExtendTransferBytes = NamedButton("Extend Transfer bytes", "cmdExtendTransferBytes", FraDemokitTools);
    txtExtendTransferBytesAsnwer = AnswerBox("txtExtendTransferBytesAsnwer", "answer", FraDemokitTools);

    // ---- ISO14443-A register values ----
    FraIso14443AregisterValue = new QGroupBox(FraDemokitTools);
    FraIso14443AregisterValue->setObjectName("FraIso14443AregisterValue");
    cboIso14443AModulationDepth = new QComboBox(FraIso14443AregisterValue);
    cboIso14443AModulationDepth->setObjectName("cboIso14443AModulationDepth");
    cboIso14443AReceiverGain = new QComboBox(FraIso14443AregisterValue);
    cboIso14443AReceiverGain->setObjectName("cboIso14443AReceiverGain");
    txtISO14443AModDepthReceiverGain =
        AnswerBox("txtISO14443AModDepthReceiverGain", QString(), FraIso14443AregisterValue);
    txtISO14443AModDepthReceiverGain->setFixedWidth(
        txtISO14443AModDepthReceiverGain->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 8);
    cmdISO14443AchangeRegValue =
        NamedButton("Change Modulation depth* and Receiver Gain* for ISO14443-A reader mode", "cmdISO14443AchangeRegValue",
               FraIso14443AregisterValue);
    txtRegisterValue_Answer = AnswerBox("txtRegisterValue_Answer", "answer", FraIso14443AregisterValue);
    cboIso14443ATimerW = new QComboBox(FraIso14443AregisterValue);
    cboIso14443ATimerW->setObjectName("cboIso14443ATimerW");
    cmdISO14443AchangeTimerWValue = NamedButton("Change TimerW* value for ISO14443-A reader mode",
                                           "cmdISO14443AchangeTimerWValue", FraIso14443AregisterValue);
    txtTimerWValue_Answer = AnswerBox("txtTimerWValue_Answer", "answer", FraIso14443AregisterValue);
    labelIso14443Awarning = new QLabel(
        QStringLiteral("* These values will be applied to all ISO14443-A protocol select commands"),
        FraIso14443AregisterValue);
    labelIso14443Awarning->setObjectName("labelIso14443Awarning");
    {
        auto* g = new QGridLayout(FraIso14443AregisterValue);
        g->setVerticalSpacing(2);
        g->setContentsMargins(6, 2, 6, 2);
        g->addWidget(new QLabel(QStringLiteral("Modulation depth"), FraIso14443AregisterValue), 0, 0);
        g->addWidget(cboIso14443AModulationDepth, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Receiver gain"), FraIso14443AregisterValue), 0, 2);
        g->addWidget(cboIso14443AReceiverGain, 0, 3);
        g->addWidget(txtISO14443AModDepthReceiverGain, 0, 4);
        g->addWidget(new QLabel(QStringLiteral("TimerW"), FraIso14443AregisterValue), 0, 5);
        g->addWidget(cboIso14443ATimerW, 0, 6);
        g->addWidget(cmdISO14443AchangeRegValue, 1, 0, 1, 5);
        g->addWidget(txtRegisterValue_Answer, 1, 5, 1, 2);
        g->addWidget(cmdISO14443AchangeTimerWValue, 2, 0, 1, 3);
        g->addWidget(txtTimerWValue_Answer, 2, 3, 1, 2);
        g->addWidget(labelIso14443Awarning, 3, 0, 1, 8);
        // Column 7 holds no control of its own and takes the spare width, which keeps the lists
        // and boxes together on the left. The warning line reaches into it by spanning eight
        // columns.
        g->setColumnStretch(7, 1);
    }

    // ---- free request ----
    cmdSendAnyCVCmdRequest = NamedButton("Send any CV_Cmd request", "cmdSendAnyCVCmdRequest", FraDemokitTools);
    txtAnyCVCmdRequest = RequestBox("txtAnyCVCmdRequest", "request", FraDemokitTools);
    txtAnyCVCmdAnswer = AnswerBox("txtAnyCVCmdAnswer", "answer", FraDemokitTools);

    {
        auto* right = new QVBoxLayout;
        right->addWidget(FraSelfControl);
        auto* extend = new QHBoxLayout;
        extend->addWidget(cmdExtendTransferBytes);
        extend->addWidget(txtExtendTransferBytesAsnwer, 1);
        right->addLayout(extend);
        right->addWidget(FraPins);
        // The stretch takes the free height here, so the free request added after it sits at the
        // bottom of the column.
        right->addStretch();
        auto* request = new QGridLayout;
        request->addWidget(cmdSendAnyCVCmdRequest, 0, 0);
        request->addWidget(txtAnyCVCmdRequest, 1, 0);
        request->addWidget(txtAnyCVCmdAnswer, 2, 0);
        right->addLayout(request);
        auto* columns = new QHBoxLayout;
        // The stretch factors share the width 5 to 4 in favour of the library calls.
        columns->addLayout(callsGrid, 5);
        columns->addLayout(right, 4);
        auto* v = new QVBoxLayout(FraDemokitTools);
        v->setContentsMargins(6, 4, 6, 4);
        v->addLayout(columns);
        v->addWidget(FraIso14443AregisterValue);
    }

    // ---- log ----
    FraDemoKitToolsLog = new QGroupBox(this);
    FraDemoKitToolsLog->setObjectName("FraDemoKitToolsLog");
    // The pane is made by log_, not here; this function only names it and gives it a place in the
    // frame.
    rtfQA70NXDemoKitToolsEdit = log_.pane();
    rtfQA70NXDemoKitToolsEdit->setObjectName("rtfQA70NXDemoKitToolsEdit");
    cmdClearLog = NamedButton("Clear Log", "cmdClearLog", FraDemoKitToolsLog);
    cmdSaveLog = NamedButton("Save Log", "cmdSaveLog", FraDemoKitToolsLog);
    {
        auto* h = new QHBoxLayout(FraDemoKitToolsLog);
        h->setContentsMargins(6, 4, 6, 4);
        h->addWidget(rtfQA70NXDemoKitToolsEdit, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(cmdClearLog);
        buttons->addWidget(cmdSaveLog);
        buttons->addStretch();
        h->addLayout(buttons);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FraDemokitTools);
    // Only the log has a stretch factor, so a taller window gives its extra height to the log and
    // leaves the controls as they are.
    layout->addWidget(FraDemoKitToolsLog, 1);

    connect(cmdSendAnyCVCmdRequest, &QPushButton::clicked, this, &W::cmdSendAnyCVCmdRequest_Click);
    connect(cmdCalibrateTagDetection, &QPushButton::clicked, this, &W::cmdCalibrateTagDetection_Click);
    connect(cmdGotoTagDetectionState, &QPushButton::clicked, this, &W::cmdGotoTagDetectionState_Click);
    connect(cmdIsQa70nxWakeUp, &QPushButton::clicked, this, &W::cmdIsQa70nxWakeUp_Click);
    connect(cmdActiveTagTacking, &QPushButton::clicked, this, &W::cmdActiveTagTacking_Click);
    connect(cmdExtendTransferBytes, &QPushButton::clicked, this, &W::cmdExtendTransferBytes_Click);
    connect(cmdISO14443AchangeRegValue, &QPushButton::clicked, this, &W::cmdISO14443AchangeRegValue_Click);
    connect(cmdISO14443AchangeTimerWValue, &QPushButton::clicked, this, &W::cmdISO14443AchangeTimerWValue_Click);
    // Both lists share one handler, which reads the two of them again; the new index that the
    // signal carries is dropped.
    connect(cboIso14443AModulationDepth, &QComboBox::currentIndexChanged, this, &W::cboIso14443A_Click);
    connect(cboIso14443AReceiverGain, &QComboBox::currentIndexChanged, this, &W::cboIso14443A_Click);
    // The log is cleared and saved beside the board: at once while it waits inside a
    // call, and during the window's own run (the save going on in the run's turns).
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { log_.ClearLog(); });
    connect(cmdSaveLog, &QPushButton::clicked, this, [this] { log_.SaveLog(this); });
    tw::WorksWhileBoardWaits({cmdClearLog, cmdSaveLog});
    // The free request gets no callback for leaving the box, so its text is judged only at the
    // click, in AnyCVCmdRequest. The two DAC boxes are tidied each time the focus leaves them.
    new ndef::HexEntryFilter(txtAnyCVCmdRequest);
    new ndef::HexEntryFilter(txtDACdataLRequest, [this] { txtDACdataRequest_LostFocus(txtDACdataLRequest); });
    new ndef::HexEntryFilter(txtDACdataHRequest, [this] { txtDACdataRequest_LostFocus(txtDACdataHRequest); });
}

// Copies the program state into the controls. The library revision and the chip kind are read at
// this moment, so a later change of either does not show or hide anything until this runs again.
void frmQA70NX_DemoKit_tools::Form_Load()
{
    const tw::AppState& app = tw::App();
    move(100 / 15, 100 / 15);
    // Old libraries have neither the polling, the NSS pulse nor the USB connect;
    // the hardware version comes with revision 0.9.
    const bool newLibrary = app.gDllRevision >= 5;
    // The button and its answer box go together, or an empty box would be left in the grid.
    // Revision 4 hides the three calls, revision 5 shows them.
    for (int i : {PollingReading, NegativePulseOnNSS, USBconnect}) {
        calls_[size_t(i)].button->setVisible(newLibrary);
        calls_[size_t(i)].answer->setVisible(newLibrary);
    }
    // Disabled, not hidden: with revisions 5 to 8 the button stays in view greyed, and from 9 on
    // it can be clicked.
    calls_[HardwareVersion].button->setEnabled(newLibrary && app.gDllRevision >= 9);

    // With these start values an untouched form already makes a complete goto request, 02A30000.
    txtDACdataLRequest->setText(QStringLiteral("00"));
    txtDACdataHRequest->setText(QStringLiteral("00"));
    txtDACdataLAnswer->setText(QStringLiteral("00"));
    txtDACdataHAnswer->setText(QStringLiteral("00"));
    for (QCheckBox* c : chkIrqOut)
        c->setChecked(false);

    // ISO14443-A values as the program holds them.
    txtISO14443AModDepthReceiverGain->setText(app.gIso14443aModGain);
    // The first character of the stored pair chooses the depth and the second the gain: "D3"
    // selects 95% and 27dB. The size is tested before each access, and the null character used for
    // a missing one matches no code, so that list stays without a choice.
    FillCodeList(cboIso14443AModulationDepth, kDepths, app.gIso14443aModGain.size() > 0 ? app.gIso14443aModGain[0] : QChar());
    FillCodeList(cboIso14443AReceiverGain, kGains, app.gIso14443aModGain.size() > 1 ? app.gIso14443aModGain[1] : QChar());
    // Called by hand because the fills above held the signals back. The shown pair is now built
    // from the lists, so a stored character that its list does not offer drops out of the box.
    cboIso14443A_Click();
    {
        const QSignalBlocker block(cboIso14443ATimerW);
        cboIso14443ATimerW->clear();
        // Both bounds are hexadecimal and included, which gives 17 entries.
        for (int v = 0x50; v <= 0x60; ++v)
            cboIso14443ATimerW->addItem(tw::HexFormatN(v, 2));
        // findText gives -1 for a stored value that is not in the list, and the list then has no
        // selection.
        cboIso14443ATimerW->setCurrentIndex(cboIso14443ATimerW->findText(app.gIso14443aTimerW));
    }

    log_.ClearLog();
    // The register group is hidden for this chip, and the height below follows: 587 without the
    // group, 707 with it, at a width of 938 in both cases. The two tests must stay in step, or the
    // window would have a gap or too little room.
    FraIso14443AregisterValue->setVisible(!app.gChipIsQC70NX);
    resize(14070 / 15, (app.gChipIsQC70NX ? 8805 : 10605) / 15);
}

// ---- log ----------------------------------------------------------------------

void frmQA70NX_DemoKit_tools::CallEntry(const QString& keyword, const QString& request, const QString& answer,
                                        bool withRequest)
{
    // The entry opens with its own line break, so it starts on a fresh line whatever stands before
    // it. Arrows to the right mark what was sent, arrows to the left what came back.
    QString entry = QStringLiteral("\r\n") + tw::LogTimeStamp().left(10) + QStringLiteral(" \t>>> ") + keyword;
    // The flag decides, not the text: a refused free request passes true with an empty request, so
    // its line ends after the comma and the reason stands on the answer line.
    if (withRequest)
        entry += QStringLiteral(", ") + request;
    entry += QStringLiteral("\r\n\t\t<<< ") + answer;
    log_.Append(entry);
}

// Differs from CallEntry by a title line of its own above the command, so the log tells which
// register was changed.
void frmQA70NX_DemoKit_tools::RegisterEntry(const QString& title, const QString& request, const QString& answer)
{
    log_.Append(QStringLiteral("\r\n") + tw::LogTimeStamp().left(10) + QStringLiteral(" \t>>> ") + title +
                QStringLiteral("\r\n\t\t>>> QA70NXDLL_CVCmd, ") + request + QStringLiteral("\r\n\t\t<<< ") + answer);
}

// ---- library calls ------------------------------------------------------------

tw::ReaderResult frmQA70NX_DemoKit_tools::invoke(int index)
{
    // USB connect is the one index that does not use the function in its row. The repeat after a
    // reconnect calls invoke as well, so both tries take the same way.
    if (index == USBconnect)
        return tw::UsbConnectAsked();
    // The index must already be in range; LibraryCall_Click tests it. The parentheses around the
    // member pointer are needed because a call binds tighter than the pointer operator.
    return (tw::Reader().*kCalls[size_t(index)].fn)();
}

// Carries one table call from click to log: guard, wait, call, a second try if the row allows it,
// then the answer, its translation and the log entry. The raw answer is shown and logged whatever
// the status, the translation only follows a status of 0.
void frmQA70NX_DemoKit_tools::LibraryCall_Click(int index)
{
    if (index < 0 || index >= kCallCount)
        return;
    const CallRow& row = kCalls[size_t(index)];
    // An optional lets a Pin row go on without a guard while a USB row holds its guard to the end
    // of the function. It is declared outside the test because a guard made inside would be
    // released before the call.
    std::optional<tw::BusyGuard> run;
    // emplace builds the guard and gives it back to be tested; false means that another run holds
    // busy_, and the click is dropped without a log entry.
    if (row.path == Path::Usb && !run.emplace(busy_))
        return;
    CallControls& c = calls_[size_t(index)];
    // Status rows leave here, ahead of the repeat and the decoding.
    if (row.shows == Shows::Status) {
        tw::WaitYields(kCallYields);
        const tw::ReaderResult r = invoke(index);
        c.answer->setText(QString::number(r.status));
        CallEntry(QString::fromLatin1(row.keyword), QString(), c.answer->text(), false);
        return;
    }
    // The old translation goes before the call, so that after a failure it does not stand beside
    // an answer it does not belong to.
    if (index == IDN)
        txtIDn->clear();
    else if (index == MCUrevision)
        txtMCUrevision->clear();
    else if (index == HardwareVersion)
        txtHardwareVersion->clear();
    tw::WaitYields(kCallYields);
    tw::ReaderResult r = invoke(index);
    // The result of the repeat replaces r, so the lines below show, decode and log that one and
    // not the first try. The lambdas capture by reference, which holds because index and link
    // outlive the call.
    if (Repeats(row.repeat, r.status)) {
        tw::ReaderLink link(tw::LinkWindow::frmQA70NX_DemoKit_tools, &log_);
        r = tw::RepeatAfterReconnect([&] { return invoke(index); },
                                     [&link] { return link.DEMO_QA70NX_A_reconnect_Demokit_tools(); });
    } else if (r.status == 0 && (index == MCUrevision || index == HardwareVersion)) {
        // Reports the connection as up only when one of these two calls succeeds at the first try;
        // a result from the repeat does not pass here.
        tw::Connection().UpdateConnectionStatus(true);
    }
    c.answer->setText(r.answer);
    // A failed pin state call is still decoded, with an empty answer: InterfacePin then gives -1
    // and all three pin buttons go out, where skipping it would leave the last state lit.
    if (r.status == 0)
        decode(index, r.answer);
    else if (index == InterfacePinState)
        decode(index, QString());
    CallEntry(QString::fromLatin1(row.keyword), QString(), c.answer->text(), false);
}

// Fills the translated boxes and, for the identity and the firmware revision, the program state
// too. ExtendTransferAllowed judges by those two, so a change of their stored form has to be made
// there as well.
void frmQA70NX_DemoKit_tools::decode(int index, const QString& answer)
{
    tw::AppState& app = tw::App();
    switch (index) {
    case IDN:
        // An answer with another result code gives nothing: the box stays cleared, and the program
        // keeps the identity it had.
        if (const auto text = tw::tools::IdnText(answer)) {
            txtIDn->setText(*text);
            // The prefix stands in front, so the test for an identity ending in 4 still sees its
            // last character. An empty identity is stored as empty text, without the prefix.
            app.gReaderIdn = text->isEmpty() ? QString() : QStringLiteral("IDN = ") + *text;
        }
        break;
    case InterfacePinState: {
        const int pin = tw::tools::InterfacePin(answer);
        // Sets all three each time, so the former choice goes out; -1 equals no position and
        // clears them all.
        for (int i = 0; i < 3; ++i)
            OptPinState[size_t(i)]->setChecked(i == pin);
        break;
    }
    case DLLrevision: txtDLLrevision->setText(answer); break;
    case MCUrevision:
        // The box gets the dotted form and the program state the digits alone, "3.6.5" and "365"
        // for instance.
        if (const auto rev = tw::tools::McuRevision(answer)) {
            txtMCUrevision->setText(rev->shown);
            app.gMcuRevision = rev->stored;
        }
        break;
    // Shows "N.A." when the result code does not fit, while the firmware box would stay empty in
    // that case.
    case HardwareVersion: txtHardwareVersion->setText(tw::tools::HardwareVersion(answer)); break;
    default: break;
    }
}

void frmQA70NX_DemoKit_tools::cmdSendAnyCVCmdRequest_Click()
{
    // The guard lasts for the whole function, so each way out, the refusal below included, ends
    // the run.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::WaitYields(kCallYields);
    const tw::tools::AnyRequest any = tw::tools::AnyCVCmdRequest(txtAnyCVCmdRequest->text());
    // An empty request stands for a refusal: its reason is logged in the answer's place, the board
    // is not called, and the answer box keeps the last answer.
    if (any.request.isEmpty()) {
        CallEntry(QStringLiteral("QA70NXDLL_CVCMD"), QString(), any.refusal, true);
        return;
    }
    // Sent once: unlike the table calls, a failure starts no reconnect and no second try. A typed
    // "0A0B" goes out as "010A0B".
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(any.request);
    txtAnyCVCmdAnswer->setText(r.answer);
    CallEntry(QStringLiteral("QA70NXDLL_CVCMD"), any.request, r.answer, true);
}

// ---- board commands ------------------------------------------------------------

QString frmQA70NX_DemoKit_tools::BoardCommand(const QString& logged, QLineEdit* answerBox)
{
    // Takes no guard itself; the handlers that call it hold busy_ already, and each keeps it until
    // the returned answer is decoded.
    tw::WaitYields(kCallYields);
    // The caller's text is the form for the log, with a blank after the first byte; the reader
    // gets it without, so "02 A400" is sent as "02A400".
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(tw::RemoveBlanks(logged));
    answerBox->setText(r.answer);
    CallEntry(QStringLiteral("QA70NXDll_CVCmd"), logged, answerBox->text(), true);
    return r.answer;
}

void frmQA70NX_DemoKit_tools::cmdCalibrateTagDetection_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // An answer of 80026A74 would show 6A and 74. Any other kind of answer puts XX into both
    // boxes, so values of an earlier calibration do not stay on show.
    const auto dac = tw::tools::CalibrationDacValues(BoardCommand(QStringLiteral("02 A400"), txtCalibrateTagDetection));
    txtDACdataLAnswer->setText(dac.low);
    txtDACdataHAnswer->setText(dac.high);
}

void frmQA70NX_DemoKit_tools::cmdGotoTagDetectionState_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // The low byte goes ahead of the high byte. The parameters come from the request boxes alone:
    // what a calibration put into the answer boxes is not carried over, so the user has to enter
    // it.
    BoardCommand(QStringLiteral("02 A3") + txtDACdataLRequest->text() + txtDACdataHRequest->text(),
                 txtGotoTagDetectionState);
}

void frmQA70NX_DemoKit_tools::cmdIsQa70nxWakeUp_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // An answer that is no wake-up answer gives None, which unchecks both boxes below.
    const auto irq = tw::tools::WakeUpIrqOut(BoardCommand(QStringLiteral("02 A200"), txtIsQa70nxWakeUp));
    chkIrqOut[0]->setChecked(irq == tw::tools::IrqOut::Low);
    chkIrqOut[1]->setChecked(irq == tw::tools::IrqOut::High);
}

void frmQA70NX_DemoKit_tools::cmdActiveTagTacking_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // This answer is shown and logged without being decoded, so the returned text is not used.
    BoardCommand(QStringLiteral("02 C400"), txtActiveTagTacking);
}

void frmQA70NX_DemoKit_tools::cmdExtendTransferBytes_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const tw::AppState& app = tw::App();
    // Returns with no log entry and no change on screen. The identity and the firmware revision
    // come from the program state, which the IDN and MCU revision buttons update: 365 passes, 364
    // or an empty revision does not.
    if (!tw::tools::ExtendTransferAllowed(app.gReaderIdn, app.gDllRevision, app.gMcuRevision))
        return;
    // Cleared only after the test, so a refused click leaves the last answer in place.
    txtExtendTransferBytesAsnwer->clear();
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8"));
    txtExtendTransferBytesAsnwer->setText(r.answer);
    // Uses a titled log entry in place of CallEntry, and gives the command with a blank that the
    // sent text does not have.
    log_.ExchangeLogEntry(
        QStringLiteral("QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES"),
        QStringLiteral("QA70NXDLL_CVCMD"), QStringLiteral("02 A8"), r.answer);
}

// Serves both DAC request boxes; the argument tells which of them lost the focus.
void frmQA70NX_DemoKit_tools::txtDACdataRequest_LostFocus(QLineEdit* box)
{
    // Pasted text that is no hex stays as it is; the request then shows it.
    box->setText(tw::LowByteText(box->text()));
}

// ---- ISO14443-A register values ----------------------------------------------------

void frmQA70NX_DemoKit_tools::cboIso14443A_Click()
{
    // Depth first, then gain: the choices " D : 95% " and " 3 : 27dB " give "D3". The same order
    // is used when Form_Load splits the stored pair and when the change request is built.
    txtISO14443AModDepthReceiverGain->setText(CodeOf(cboIso14443AModulationDepth) + CodeOf(cboIso14443AReceiverGain));
}

void frmQA70NX_DemoKit_tools::cmdISO14443AchangeRegValue_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // The program keeps the new pair before the board is asked, so it stays stored whatever the
    // board answers, and Form_Load reads it back from there.
    tw::App().gIso14443aModGain = txtISO14443AModDepthReceiverGain->text();
    // The pair ends the request: with "D3" the whole text is 010904680101D3.
    const QString request = QStringLiteral("0109046801") + QStringLiteral("01") + tw::App().gIso14443aModGain;
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(request);
    txtRegisterValue_Answer->setText(r.answer);
    RegisterEntry(QStringLiteral("ISO14443A Register Value Changed (Modulation Depth & Receiver Gain)"), request,
                  r.answer);
}

void frmQA70NX_DemoKit_tools::cmdISO14443AchangeTimerWValue_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // As with the gain, the choice is stored ahead of the call and does not depend on its answer.
    tw::App().gIso14443aTimerW = cboIso14443ATimerW->currentText();
    // Kept apart from the leading 01 because the log shows a blank between them. With 58 chosen,
    // the data is 09043A005804 and the reader gets 0109043A005804.
    const QString data = QStringLiteral("09043A00") + tw::App().gIso14443aTimerW + QStringLiteral("04");
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("01") + data);
    txtTimerWValue_Answer->setText(r.answer);
    RegisterEntry(QStringLiteral("ISO14443A Register Value Changed (TimerW)"), QStringLiteral("01 ") + data, r.answer);
}

// A command under way runs to its end; the window closes then.
void frmQA70NX_DemoKit_tools::closeEvent(QCloseEvent* event)
{
    // The run flag is passed by address, so the state of a run under way can be read there and not
    // just a copy of it; the two empty entries keep their default values.
    tw::CloseStoppingRun(this, event, {&busy_, {}, {}});
}
