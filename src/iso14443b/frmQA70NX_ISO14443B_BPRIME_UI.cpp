// The B-prime window: controls, opening and reader set-up, RF OFF, RF ON and
// RF POR, the frame exchange for old and new board firmware, and the free frame.
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/BoxKeys.h"
#include "widgets/CaptionedBoxes.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "shell/ReaderSetUp.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Detection.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using namespace iso14443b;

namespace {

const QString kIso14443BSelect = QStringLiteral("03010180");
const QString kGainRequest = QStringLiteral("01090468010130");
const QString kXmv3Request = QStringLiteral("010903610005");
const QString kBPrimeConfiguration = QStringLiteral("02A5");
const QString kCVCmdKeyword = QStringLiteral("QA70NXDLL_CVCMD");

void Yield()
{
    tw::WaitYields(1);
}

QPushButton* Button(const char* caption, QWidget* parent)
{
    return new QPushButton(QString::fromLatin1(caption), parent);
}

// A button of a command frame and its cell; the buttons are made in the
// order of the rows, which is the order the focus goes through them.
struct PlacedButton {
    // A reference to the window's own member pointer, so PlaceButtons stores the new button in the
    // member itself; a plain pointer here would leave the member unset.
    QPushButton*& button;
    const char* caption;
    int row;
    int column;
};

void PlaceButtons(QGridLayout* l, QWidget* frame, std::initializer_list<PlacedButton> buttons)
{
    for (const PlacedButton& b : buttons) {
        b.button = Button(b.caption, frame);
        l->addWidget(b.button, b.row, b.column);
    }
}

// Limits the length to two characters but not which ones; the hex rule comes from a BoxKeys put on
// the box.
QLineEdit* ByteBox(QWidget* parent)
{
    auto* box = new QLineEdit(QStringLiteral("00"), parent);
    box->setMaxLength(2);
    box->setFixedWidth(36);
    return box;
}

} // namespace

// The order of the steps matters: buildControls creates the widgets whose pointers runControls_
// copies, connectHandlers connects them, and Form_Load writes to them. Form_Load comes last
// because it already talks to the reader, with rfOff and rfOn in place on link_.
frmQA70NX_ISO14443B_BPRIME_UI::frmQA70NX_ISO14443B_BPRIME_UI(QWidget* parent)
    : Iso14443bBlockWindow(parent, tw::LinkWindow::frmQA70NX_ISO14443B_BPRIME_UI)
{
    setObjectName(QStringLiteral("frmQA70NX_ISO14443B_BPRIME_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    buildControls();
    // EnableButtons switches just these. RF OFF, RF ON and the loop box are not among them and so
    // stay as they are during a run; a new command button has to be added here to be switched off
    // with the others.
    runControls_ = {cmd_ISO14443Bprime_REQT, cmd_ISO14443Bprime_IDENTIFY, cmd_ISO14443Bprime_Select,
                    cmd_ISO14443Bprime_Authenticate, cmd_ISO14443Bprime_Desactivate, cmd_ISO14443Bprime_Detect,
                    cmd_ISO14443Bprime_Read, cmd_ISO14443Bprime_Read_Ext, cmd_ISO14443Bprime_MultiRead,
                    cmd_ISO14443Bprime_MultiRead_Ext, cmd_ISO14443Bprime_Write, cmd_ISO14443Bprime_Write_Ext,
                    cmd_ISO14443Bprime_Update, cmd_ISO14443Bprime_Update_Ext, memory->txtUserAddress[0],
                    memory->txtUserAddress[1], cmd_ISO14443Bprime_SendFrame, txt_ISO14443Bprime_AnyFrame, cmdSaveLog,
                    cmdClearLog, cmdResetSetH2RF};
    connectHandlers();
    link_.rfOff = [this] { cmdRFoff_Click(); };
    link_.rfOn = [this] { cmdRFon_Click(); };
    Form_Load();
}

frmQA70NX_ISO14443B_BPRIME_UI::~frmQA70NX_ISO14443B_BPRIME_UI()
{
    // Deleted without a close (with the main window): unloaded without the
    // yield, which must not run on a window being taken apart.
    unload(false);
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ISO14443B_BPRIME_UI::buildControls()
{
    // Each group is filled first and set into this grid at the end. The memory panel has to exist
    // before the command frame takes its address row and stop place, and before its view column is
    // asked for.
    auto* root = new QGridLayout(this);

    // Selection frame
    auto* selection = new QGroupBox(this);
    {
        auto* l = new QGridLayout(selection);
        PlaceButtons(l, selection,
                     {{cmd_ISO14443Bprime_Detect, "DETECT", 0, 0},
                      {cmd_ISO14443Bprime_REQT, "REQT", 0, 1},
                      {cmd_ISO14443Bprime_IDENTIFY, "IDENTIFY", 1, 0},
                      {cmd_ISO14443Bprime_Select, "SELECT", 1, 2},
                      {cmd_ISO14443Bprime_Authenticate, "AUTHENTICATE", 2, 0},
                      {cmd_ISO14443Bprime_Desactivate, "DESACTIVATE", 0, 2}});
        // By reference, so the new box lands in the member array and not in a copy of its element.
        for (auto& b : txt_Identify_NB)
            b = ByteBox(selection);
        for (auto& b : txtSelect_Serial)
            b = ByteBox(selection);
        std::vector<std::pair<QWidget*, QString>> rnd;
        for (size_t i = 0; i < txt_Authenticate_RND.size(); ++i) {
            txt_Authenticate_RND[i] = ByteBox(selection);
            // The captions count from 1, the array from 0: element 0 is RND1.
            rnd.emplace_back(txt_Authenticate_RND[i], QStringLiteral("RND%1").arg(i + 1));
        }
        // Element 0 is the low byte and element 1 the high byte; SERIAL and the answer's DATA keep
        // the same order.
        l->addWidget(Captioned(selection, QStringLiteral("NB"),
                               {{txt_Identify_NB[0], QStringLiteral("LSB")}, {txt_Identify_NB[1], QStringLiteral("MSB")}}),
                     1, 1);
        l->addWidget(Captioned(selection, QStringLiteral("SERIAL"),
                               {{txtSelect_Serial[0], QStringLiteral("LSB")}, {txtSelect_Serial[1], QStringLiteral("MSB")}}),
                     1, 3);
        l->addWidget(Captioned(selection, QString(), rnd), 2, 1, 1, 3);
    }

    // Answer frame
    FraAnswer = new QGroupBox(QStringLiteral(" Answer "), this);
    {
        auto* l = new QHBoxLayout(FraAnswer);
        for (auto& b : txtAnswer)
            b = ByteBox(FraAnswer);
        l->addWidget(Captioned(FraAnswer, QStringLiteral("DATA"),
                               {{txtAnswer[0], QStringLiteral("LSB")}, {txtAnswer[1], QStringLiteral("MSB")}}));
        l->addWidget(Captioned(FraAnswer, QStringLiteral("CRC"), {{txtAnswer[2], QString()}, {txtAnswer[3], QString()}}));
        l->addStretch();
    }
    // A MULTIREAD hides the frame for its run: the panels under it stay where they are.
    KeepPlaceWhenHidden(FraAnswer);

    // Memory commands
    memory = new BlockMemoryPanel(this, this,
                                  BlockMemoryConfig{2, false, QStringLiteral(" RF block address ")});
    auto* memoryButtons = new QGroupBox(this);
    {
        auto* l = new QGridLayout(memoryButtons);
        // The row is the panel's, but it is placed in this frame, across all four button columns.
        l->addWidget(memory->FraAddressRow, 0, 0, 1, 4);
        PlaceButtons(l, memoryButtons,
                     {{cmd_ISO14443Bprime_Read, "READ", 1, 0},
                      {cmd_ISO14443Bprime_Read_Ext, "READ EXT", 1, 1},
                      {cmd_ISO14443Bprime_MultiRead, "MULTIREAD", 1, 2},
                      {cmd_ISO14443Bprime_MultiRead_Ext, "MULTIREAD EXT", 1, 3},
                      {cmd_ISO14443Bprime_Write, "WRITE", 2, 0},
                      {cmd_ISO14443Bprime_Write_Ext, "WRITE EXT", 2, 1},
                      {cmd_ISO14443Bprime_Update, "UPDATE", 2, 2},
                      {cmd_ISO14443Bprime_Update_Ext, "UPDATE EXT", 2, 3}});
        l->addWidget(memory->StopPlace, 3, 0);
    }

    // Request, answer, any frame
    auto* exchange = new QWidget(this);
    {
        auto* l = new QGridLayout(exchange);
        l->setContentsMargins(0, 0, 0, 0);
        txt_ISO14443Bprime_request = new QLineEdit(exchange);
        txt_ISO14443Bprime_answer = new QLineEdit(exchange);
        // Both boxes are written by the exchanges and by refusals, so typing into them is shut
        // off.
        txt_ISO14443Bprime_request->setReadOnly(true);
        txt_ISO14443Bprime_answer->setReadOnly(true);
        txt_ISO14443Bprime_AnyFrame = new QLineEdit(exchange);
        cmd_ISO14443Bprime_SendFrame = Button("Send any frame", exchange);
        chkAnticollisionLoop = new QCheckBox(QStringLiteral("Loop"), exchange);
        tw::LoopBox(chkAnticollisionLoop);
        l->addWidget(new QLabel(QStringLiteral("Request ="), exchange), 0, 0);
        l->addWidget(txt_ISO14443Bprime_request, 0, 1);
        l->addWidget(new QLabel(QStringLiteral("Answer ="), exchange), 1, 0);
        l->addWidget(txt_ISO14443Bprime_answer, 1, 1);
        l->addWidget(cmd_ISO14443Bprime_SendFrame, 2, 0);
        l->addWidget(txt_ISO14443Bprime_AnyFrame, 2, 1);
        l->addWidget(chkAnticollisionLoop, 3, 0);
    }

    QWidget* view = memory->ViewColumn(this);

    FraLog = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraLog);
        // The pane comes from log_, which goes on writing to it; here it only gets its place, with
        // the frame as its parent.
        rtfISO14443BprimeLogEdit = log_.pane();
        rtfISO14443BprimeLogEdit->setParent(FraLog);
        cmdRFoff = Button("RF OFF", FraLog);
        cmdRFon = Button("RF ON", FraLog);
        cmdResetSetH2RF = Button("RF POR", FraLog);
        cmdClearLog = Button("Clear Log", FraLog);
        cmdSaveLog = Button("Save Log", FraLog);
        l->addWidget(rtfISO14443BprimeLogEdit, 0, 0, 1, 5);
        l->addWidget(cmdRFoff, 1, 0);
        l->addWidget(cmdRFon, 1, 1);
        l->addWidget(cmdResetSetH2RF, 1, 2);
        l->addWidget(cmdClearLog, 1, 3);
        l->addWidget(cmdSaveLog, 1, 4);
    }

    root->addWidget(selection, 0, 0);
    root->addWidget(exchange, 0, 1);
    root->addWidget(FraAnswer, 1, 0);
    // Spans the three rows of the answer, memory and log frames on the left.
    root->addWidget(view, 1, 1, 3, 1);
    root->addWidget(memoryButtons, 2, 0);
    root->addWidget(FraLog, 3, 0);
    // The log's row takes the spare height, so a taller window shows more of the log while the
    // command frames keep their size.
    root->setRowStretch(3, 1);
    root->setColumnStretch(0, 1);
}

void frmQA70NX_ISO14443B_BPRIME_UI::connectHandlers()
{
    // With the window as context, Qt drops the connections when the window goes, so no handler
    // runs on a deleted one.
    auto on = [this](QPushButton* b, auto handler) { connect(b, &QPushButton::clicked, this, handler); };
    on(cmdRFoff, [this] { cmdRFoff_Click(); });
    on(cmdRFon, [this] { cmdRFon_Click(); });
    connectAlike();
    on(cmd_ISO14443Bprime_SendFrame, [this] { cmd_ISO14443Bprime_SendFrame_Click(); });
    on(cmd_ISO14443Bprime_Detect, [this] { cmd_ISO14443Bprime_Detect_Click(); });
    on(cmd_ISO14443Bprime_REQT, [this] { cmd_ISO14443Bprime_REQT_Click(); });
    on(cmd_ISO14443Bprime_IDENTIFY, [this] { cmd_ISO14443Bprime_IDENTIFY_Click(); });
    on(cmd_ISO14443Bprime_Select, [this] { cmd_ISO14443Bprime_Select_Click(); });
    on(cmd_ISO14443Bprime_Authenticate, [this] { cmd_ISO14443Bprime_Authenticate_Click(); });
    on(cmd_ISO14443Bprime_Desactivate, [this] { cmd_ISO14443Bprime_Desactivate_Click(); });
    // The place in the array is the mode handed to readButton: 0 READ, 1 MULTIREAD, 2 READ EXT, 3
    // MULTIREAD EXT. The writes below follow the same scheme with WRITE and UPDATE. This is not
    // the order of the buttons in the grid, so the two must not be matched up.
    const std::array<QPushButton*, 4> reads{cmd_ISO14443Bprime_Read, cmd_ISO14443Bprime_MultiRead,
                                            cmd_ISO14443Bprime_Read_Ext, cmd_ISO14443Bprime_MultiRead_Ext};
    const std::array<QPushButton*, 4> writes{cmd_ISO14443Bprime_Write, cmd_ISO14443Bprime_Update,
                                             cmd_ISO14443Bprime_Write_Ext, cmd_ISO14443Bprime_Update_Ext};
    for (int mode = 0; mode < 4; ++mode) {
        // mode is captured by value, as the loop variable is gone by the time a button is clicked.
        on(reads[static_cast<size_t>(mode)], [this, mode] { readButton(mode); });
        on(writes[static_cast<size_t>(mode)], [this, mode] { writeButton(mode); });
    }
    // The pointers are not kept: a BoxKeys makes itself a child of its box, and Qt deletes it with
    // the box.
    for (int i = 0; i < 2; ++i)
        new BoxKeys(txt_Identify_NB[static_cast<size_t>(i)], KeyRule::Hex, [this, i] { txt_Identify_NB_LostFocus(i); });
    new BoxKeys(txt_ISO14443Bprime_AnyFrame, KeyRule::Hex, [this] { txt_ISO14443Bprime_AnyFrame_LostFocus(); },
                [this] {
                    // Runs while the text is still without the new key, which is what the
                    // colouring counts on.
                    ColourAnyFrameBeforeKey(txt_ISO14443Bprime_AnyFrame);
                    cmd_ISO14443Bprime_SendFrame->setEnabled(true);
                });
}

// ---------------------------------------------------------------------------
// Opening, closing, reader set-up

void frmQA70NX_ISO14443B_BPRIME_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    // First of all, since it empties the log: after setUpReader it would wipe the entries of the
    // reader's set-up.
    loadAlike(rtfISO14443BprimeLogEdit);
    app.gBlockSizeBytes = 2;
    memory->txtUserAddress[0]->setText(QStringLiteral("00"));
    // The opening range is 00 to 1F, 32 blocks, which at two bytes each make 64 bytes.
    memory->txtUserAddress[1]->setText(QStringLiteral("1F"));
    setUpReader(txt_ISO14443Bprime_request, txt_ISO14443Bprime_answer,
                [this] { return DEMO_QA70NX_A_reconnect_iso14443Bprime(); });
    // The set-up leaves its last exchange in the boxes, so they are emptied before the
    // configuration shows its own answer.
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->clear();

    // Goes out after setUpReader has selected ISO14443-B; RF ON keeps the same order. The answer
    // is shown and logged without a look at the status.
    const tw::ReaderResult r = tw::Reader().QA70NXDll_CVCmd(kBPrimeConfiguration);
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntry(QStringLiteral("B PRIME CONFIGURATION : "), kCVCmdKeyword, QStringLiteral("02 A5"), r.answer);

    // The firmware revision decides whether the board takes a card frame as it stands. If it does
    // not, a free frame cannot be sent from this window, so its box and button are hidden.
    const bool direct = DirectBPrimeFrames(app.gMcuRevision);
    txt_ISO14443Bprime_AnyFrame->setVisible(direct);
    cmd_ISO14443Bprime_SendFrame->setVisible(direct);
}

void frmQA70NX_ISO14443B_BPRIME_UI::readFirmwareRevision()
{
    // Changes gMcuRevision only for an answer that starts with "00" and can be decoded. After a
    // failed call or another answer the earlier revision stays, and with it the way in which
    // frames are sent.
    const tw::ReaderResult r = tw::Reader().QA70NXDLL_getMCUrev();
    if (r.status != 0) {
        Yield();
        return;
    }
    // Decoded into a local first, so a failed decoding cannot leave half a result in the
    // application state.
    QString revision;
    if (r.answer.startsWith(QLatin1String("00")) && tw::DecodeFirmwareRevision(r.answer, &revision))
        tw::App().gMcuRevision = revision;
}

void frmQA70NX_ISO14443B_BPRIME_UI::Form_Unload()
{
    unload(true);
}

void frmQA70NX_ISO14443B_BPRIME_UI::unload(bool yield)
{
    // A close unloads through Form_Unload and the destructor calls this again, so the flag lets
    // the reader be reset only once. It goes up before the reader calls and the yield, so a second
    // entry during those finds it set as well.
    if (unloaded_)
        return;
    unloaded_ = true;
    tw::Reader().QA70NXDll_ResetSPI();
    tw::Reader().QA70NXDll_Echo();
    // The flag lives in the application state and would outlast the window, and the next window's
    // anticollision would find it still on.
    tw::App().gIso14443BLoop = false;
    if (yield)
        Yield();
}

void frmQA70NX_ISO14443B_BPRIME_UI::closeEvent(QCloseEvent* event)
{
    // The run under way ends after its current exchange.
    tw::CloseStoppingRun(this, event, {&busy_, &StopRuns, [this] { Form_Unload(); }});
}

int frmQA70NX_ISO14443B_BPRIME_UI::DEMO_QA70NX_A_reconnect_iso14443Bprime()
{
    return link_.DEMO_QA70NX_A_reconnect_iso14443Bprime();
}

// Resets the board and checks by echo that it answers again, with each step shown and logged. No
// protocol is selected afterwards, which is the difference from RF ON.
void frmQA70NX_ISO14443B_BPRIME_UI::cmdRFoff_Click()
{
    pickedSerial_ = {};  // the reset drops the field: no card stays selected
    tw::AppState& app = tw::App();
    tw::ReaderResult r = tw::Reader().QA70NXDll_ResetSPI();
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntryNoRequest(app.gDllKwResetSPI, app.gDllKwResetSPI, r.answer);
    r = tw::Reader().QA70NXDll_Echo();
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntryNoRequest(app.gDllKwEcho, app.gDllKwEcho, r.answer);
}

// Sets the reader up from the start: reset, echo, firmware revision, ISO14443-B select, gain and,
// last, the B-prime configuration. The steps run on whatever the one before answered, so a failure
// shows only in the answer box and the log.
void frmQA70NX_ISO14443B_BPRIME_UI::cmdRFon_Click()
{
    // The reset below drops the field here too, so no earlier serial may stand as the picked card.
    pickedSerial_ = {};
    tw::AppState& app = tw::App();
    tw::ReaderResult r = tw::Reader().QA70NXDll_ResetSPI();
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.UntitledEntry(QStringLiteral("QA70NXDLL_RESETSPI"), r.answer);
    r = tw::Reader().QA70NXDll_Echo();
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.UntitledEntry(QStringLiteral("QA70NXDLL_ECHO"), r.answer);
    // Read before any card frame goes out again, as BPrimeFrameExchange chooses its way by the
    // revision.
    readFirmwareRevision();
    r = tw::Reader().QA70NXDll_Select(kIso14443BSelect);
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntry(QStringLiteral("QA70NXDLL_SELECT"), QStringLiteral("QA70NXDLL_SELECT"), kIso14443BSelect,
                          r.answer);
    r = tw::Reader().QA70NXDll_CVCmd(kGainRequest);
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntry(app.gLogLabelConfiguration, kCVCmdKeyword, kGainRequest, r.answer);
    // Only a reader whose identification ends in 3 gets this request. Its answer is neither shown
    // nor logged, so the log goes from the gain straight to the B-prime configuration.
    if (app.gReaderIdn.endsWith(u'3'))
        tw::Reader().QA70NXDll_CVCmd(kXmv3Request);
    r = tw::Reader().QA70NXDll_CVCmd(kBPrimeConfiguration);
    txt_ISO14443Bprime_request->clear();
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntry(app.gLogLabelConfiguration, kCVCmdKeyword, kBPrimeConfiguration, r.answer);
}

// ---------------------------------------------------------------------------
// Frames

tw::RefusalView frmQA70NX_ISO14443B_BPRIME_UI::refusalView()
{
    // A refusal is written to the same boxes and log as an exchange, so the user finds it where
    // the answer would have been. The lambdas hold this window and the log's address, so the view
    // must not be kept beyond the window.
    return {[this](const QString& t) { memory->SetBoxText(txt_ISO14443Bprime_request, t); },
            [this](const QString& t) { memory->SetBoxText(txt_ISO14443Bprime_answer, t); }, &log_};
}

// Sends one card frame and returns the board's answer, or an empty text if the frame was refused
// before sending. With direct firmware the frame goes out as it is through SendReceive; otherwise
// TransparentRequest wraps it and it goes through CVCmd. Callers pass the plain frame in both
// cases.
QString frmQA70NX_ISO14443B_BPRIME_UI::BPrimeFrameExchange(const QString& frame, const QString& label,
                                                          const QStringList& boxes)
{
    // The boxes are judged one by one before the joined frame: "1" and "2" from two boxes join to
    // "12", which looks like a whole byte, so the frame alone would not show that digits are
    // missing.
    if (tw::RefusesParts(boxes, label, refusalView()) || tw::RefusesFrame(frame, label, refusalView()))
        return {};
    const bool direct = DirectBPrimeFrames(tw::App().gMcuRevision);
    const QString request = direct ? frame : TransparentRequest(frame);
    // The send and the reconnect go in as callables, so WithReconnect decides when each runs; r is
    // the result it ends with.
    const tw::ReaderResult r = tw::WithReconnect(
        [&] { return direct ? tw::Reader().QA70NXDll_SendReceive(request) : tw::Reader().QA70NXDll_CVCmd(request); },
        [this] { return DEMO_QA70NX_A_reconnect_iso14443Bprime(); });
    memory->SetBoxText(txt_ISO14443Bprime_request, request);
    memory->SetBoxText(txt_ISO14443Bprime_answer, r.answer);
    // Logged under the call that was really made. For a wrapped frame the box shows the request as
    // sent, the log the form that TransparentLogged gives it.
    log_.ExchangeLogEntry(label, direct ? tw::App().gDllKwSendReceive : kCVCmdKeyword,
                          direct ? frame : TransparentLogged(frame), r.answer);
    // Cards answering together merge their frames: no card's answer.
    if (tw::AnswerShowsCollision(r.answer, tw::StatusTrailer::OneByte))
        log_.Note(label, QLatin1String(tw::kCollisionLine));
    // A merged answer is returned like any other, with just the note in the log, so a caller that
    // uses the content has to judge it itself.
    return r.answer;
}

// Sends the typed frame without wrapping, which is why it needs firmware that takes direct frames.
// It does not go through BPrimeFrameExchange, so it adds no collision note to the log.
void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_SendFrame_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const QString text = txt_ISO14443Bprime_AnyFrame->text();
    if (text.isEmpty()) {
        Yield();
        return;
    }
    // Asked again although the button is hidden without direct frames: that was settled at the
    // opening, and RF ON may have read another revision since.
    if (!DirectBPrimeFrames(tw::App().gMcuRevision))
        return;
    // One box holds the whole frame, so there are no parts to judge, only the frame itself.
    if (tw::RefusesFrame(text, QStringLiteral("SEND FRAME"), refusalView()))
        return;
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(text); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso14443Bprime(); });
    txt_ISO14443Bprime_request->setText(text);
    txt_ISO14443Bprime_answer->setText(r.answer);
    log_.ExchangeLogEntry(QStringLiteral("SEND FRAME"), tw::App().gDllKwSendReceive, text, r.answer);
}

void frmQA70NX_ISO14443B_BPRIME_UI::txt_ISO14443Bprime_AnyFrame_LostFocus()
{
    // On leaving, the text is complete, so the colour goes by the length as it stands: three
    // digits are red, four are not, and an empty box is red.
    ColourAnyFrameOnLeave(txt_ISO14443Bprime_AnyFrame);
    cmd_ISO14443Bprime_SendFrame->setEnabled(true);
}
