// The ISO18092 card window: controls, load with the reader check and the
// ISO18092 select, the card command cycle of POLLING, READ and WRITE, the
// free frame and the request boxes' input rules.
#include "cards/frmQA70NX_ISO18092_UI.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/BoxKeys.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "cards/FelicaStatus.h"
#include "shell/BoardWait.h"
#include "shell/NoTagVerdict.h"
#include "shell/Busy.h"
#include "shell/ReaderSetUp.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using iso14443b::BoxKeys;
using iso14443b::KeyRule;
using namespace cards;

namespace {

// The pause between two cycles of a card command, in event-loop yields.
constexpr long long kCycleWaitYields = 10001;

// The label beside the POLLING answer shows this text, or the collision line after a poll that
// several cards answered; showPollingCollision switches between the two.
const char* const kPollingNote = "* Click to use this Manufacture ID";

// These texts are also keys: the request code handler and fillAnswer compare the chosen entry with
// them, blanks included, and PollingRequest sends what is left once the blanks are removed. The
// order matters as well, since entry 1 means system code and entry 2 performance there.
const char* const kRequestCodes[] = {"  00  ", "  01  ", "  02  "};
// PollingRequest sends characters 3 and 4 of the chosen entry, so the two leading blanks and the
// two digits must keep their places: "  03 : Max ..." sends 03.
const char* const kTimeSlots[] = {"  00 : Max number of slots = 1", "  01 : Max number of slots = 2",
                                  "  03 : Max number of slots = 4", "  07 : Max number of slots = 8",
                                  "  0F : Max number of slots = 16"};

// A box for a fixed number of hex digits, wide enough for that many letters D plus 10 pixels. The
// length limit holds for text set by the program too, so an answer field longer than its box is
// cut to fit.
QLineEdit* Box(const QString& text, int maxLength, QWidget* parent, bool readOnly = false)
{
    auto* box = new QLineEdit(text, parent);
    box->setMaxLength(maxLength);
    box->setReadOnly(readOnly);
    box->setFixedWidth(QFontMetrics(box->font()).horizontalAdvance(QString(maxLength, u'D')) + 10);
    return box;
}

QLabel* Caption(const char* text, QWidget* parent)
{
    return new QLabel(QString::fromLatin1(text), parent);
}

// The whole number the text starts with, as Basic's Val reads it.
int LeadingNumber(const QString& text)
{
    // "03" gives 3, "2A" gives 2, and an empty text or one that starts with a letter gives 0.
    int n = 0;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        // The stop above 1000 keeps the number from overflowing: the largest result is 10009,
        // however many digits follow.
        n = n * 10 + c.digitValue();
        if (n > 1000)
            break;
    }
    return n;
}

} // namespace

// The order counts. The controls must exist before the handlers are connected and before the
// link's callbacks can write to them, and the callbacks must be in place before Form_Load, which
// already runs the reader check and the ISO18092 select through the link.
frmQA70NX_ISO18092_UI::frmQA70NX_ISO18092_UI(QWidget* parent)
    : QWidget(parent), log_(this), link_(tw::LinkWindow::frmQA70NX_ISO18092_UI, &log_)
{
    setObjectName(QStringLiteral("frmQA70NX_ISO18092_UI"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    buildControls();
    connectHandlers();
    link_.showRequest = [this](const QString& t) { txt_ISO18092_request->setText(t); };
    link_.showAnswer = [this](const QString& t) { txt_ISO18092_answer->setText(t); };
    // The link asks for the rate through this callback when it needs it, so it reads the radio
    // button as it stands at that moment and no copy has to be kept in step.
    link_.iso18092Rate212 = [this] { return optIso18092datarate[0]->isChecked(); };
    Form_Load();
}

// Covers a window destroyed without passing through Form_Unload. The loop flag belongs to the
// whole application, so it must not stay set once the window that set it is gone. Unlike
// Form_Unload, this does not yield to the event loop, since the object is already going away.
frmQA70NX_ISO18092_UI::~frmQA70NX_ISO18092_UI()
{
    if (!unloaded_) {
        unloaded_ = true;
        tw::App().gFelicaLoop = false;
    }
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ISO18092_UI::buildControls()
{
    // Builds the widgets only; no handler is connected yet, so the values set here start nothing.
    // The index of a box within its array is its place in the frame, and the other methods rely on
    // that, for example on index 1 being the Manufacture ID in both READ and WRITE.
    auto* root = new QVBoxLayout(this);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("fraMode_4"));
    auto* p = new QGridLayout(panel);
    p->setContentsMargins(0, 0, 0, 0);

    auto* title = new QLabel(QStringLiteral("ISO18092 Cards user interface :"), panel);
    QFont big = title->font();
    big.setBold(true);
    title->setFont(big);

    FraIso18092DataRateSetting = new QGroupBox(panel);
    {
        auto* l = new QHBoxLayout(FraIso18092DataRateSetting);
        rateGroup_ = new QButtonGroup(this);
        optIso18092datarate[0] = new QRadioButton(QStringLiteral("datarate 212k"), FraIso18092DataRateSetting);
        optIso18092datarate[1] = new QRadioButton(QStringLiteral("datarate 424k"), FraIso18092DataRateSetting);
        for (int i = 0; i < 2; ++i) {
            rateGroup_->addButton(optIso18092datarate[i], i);
            l->addWidget(optIso18092datarate[i]);
        }
        // Checked before the group's signal is connected, so this choice starts no select. The
        // frame stays hidden until Form_Load has run the reader check.
        optIso18092datarate[0]->setChecked(true);
        FraIso18092DataRateSetting->setVisible(false);
    }

    auto* exchange = new QWidget(panel);
    {
        auto* l = new QGridLayout(exchange);
        l->setContentsMargins(0, 0, 0, 0);
        txt_ISO18092_AnyFrame = new QLineEdit(exchange);
        cmd_ISO18092_SendFrame = new QPushButton(QStringLiteral("Send any frame"), exchange);
        txt_ISO18092_request = new QLineEdit(exchange);
        txt_ISO18092_answer = new QLineEdit(exchange);
        txt_ISO18092_request->setReadOnly(true);
        txt_ISO18092_answer->setReadOnly(true);
        l->addWidget(cmd_ISO18092_SendFrame, 0, 0);
        l->addWidget(txt_ISO18092_AnyFrame, 0, 1);
        l->addWidget(Caption("request =", exchange), 1, 0);
        l->addWidget(txt_ISO18092_request, 1, 1);
        l->addWidget(Caption("answer =", exchange), 2, 0);
        l->addWidget(txt_ISO18092_answer, 2, 1);
    }

    Fra_18092_ReqBWupB = new QGroupBox(panel);
    {
        QWidget* f = Fra_18092_ReqBWupB;
        auto* g = new QGridLayout(f);
        // Lines the given widgets up from the left, with an optional last one behind them. The
        // layout is made without a parent and gets one when addLayout puts it into the grid.
        auto row = [f](std::initializer_list<QWidget*> widgets, QWidget* tail = nullptr) {
            auto* h = new QHBoxLayout;
            h->setSpacing(2);
            for (QWidget* w : widgets)
                h->addWidget(w);
            if (tail)
                h->addWidget(tail);
            h->addStretch();
            (void)f;
            return h;
        };

        // POLLING
        cmd_ISO18092_Polling = new QPushButton(QStringLiteral("POLLING command"), f);
        fraPollingCommand = new QGroupBox(f);
        {
            auto* l = new QGridLayout(fraPollingCommand);
            // The three boxes are the start of the POLLING frame: the command code, then the two
            // bytes of the system code. FFFF is the wildcard that lets cards of different systems
            // answer.
            txtPollingRequest[0] = Box(QStringLiteral("00"), 2, fraPollingCommand);
            txtPollingRequest[1] = Box(QStringLiteral("FF"), 2, fraPollingCommand);
            txtPollingRequest[2] = Box(QStringLiteral("FF"), 2, fraPollingCommand);
            cboISO18092_RequestCode = new QComboBox(fraPollingCommand);
            cboISO18092_TimeSlot = new QComboBox(fraPollingCommand);
            l->addWidget(Caption("Command code", fraPollingCommand), 0, 0);
            l->addWidget(Caption("System code", fraPollingCommand), 0, 1, 1, 2);
            l->addWidget(Caption("Request code", fraPollingCommand), 0, 3);
            l->addWidget(Caption("Time slot", fraPollingCommand), 0, 4);
            l->addWidget(txtPollingRequest[0], 1, 0);
            l->addWidget(txtPollingRequest[1], 1, 1);
            l->addWidget(txtPollingRequest[2], 1, 2);
            l->addWidget(cboISO18092_RequestCode, 1, 3);
            l->addWidget(cboISO18092_TimeSlot, 1, 4);
            auto* legend = new QHBoxLayout;
            legend->addWidget(Caption("00 : no request", fraPollingCommand));
            legend->addWidget(Caption("01 : System Code request", fraPollingCommand));
            legend->addWidget(Caption("02 : Performance Parameter request", fraPollingCommand));
            legend->addStretch();
            l->addLayout(legend, 2, 0, 1, 6);
            l->setColumnStretch(5, 1);
        }
        txtPollingAnswer[0] = Box(QString(), 2, f, true);
        txtPollingAnswer[0]->setToolTip(QStringLiteral("Respose code"));
        txtPollingAnswer[1] = Box(QString(), 16, f, true);
        txtPollingAnswer[1]->setToolTip(QStringLiteral("Manufacture ID = click on to copy on Read && Write fields"));
        txtPollingAnswer[2] = Box(QString(), 16, f, true);
        txtPollingAnswer[2]->setToolTip(QStringLiteral("Manufacture parameters"));
        txtPollingAnswer[3] = Box(QString(), 4, f, true);
        // Hidden because the first request code, 00, asks for no extra data;
        // cboISO18092_RequestCode_Click shows the box for codes 01 and 02.
        txtPollingAnswer[3]->setVisible(false);
        lblPollingNote = Caption(kPollingNote, f);

        // READ
        cmd_ISO18092_Read = new QPushButton(QStringLiteral("READ command"), f);
        // In frame order: command code, Manufacture ID, number of services, service code, number
        // of blocks, then up to four block list elements. The service code goes low byte first, so
        // 0900 is service 0009. An element such as 8001 is 80 followed by the block number.
        const std::array<std::pair<const char*, int>, 9> read = {{{"06", 2}, {"0000000000000000", 16}, {"01", 2},
                                                                  {"0900", 4}, {"01", 2}, {"8000", 4}, {"8001", 4},
                                                                  {"8002", 4}, {"8003", 4}}};
        for (size_t i = 0; i < read.size(); ++i)
            txtReadRequest[i] = Box(QString::fromLatin1(read[i].first), read[i].second, f);
        const std::array<std::pair<const char*, int>, 4> readAnswer = {
            {{"Response code", 2}, {"Manufacture ID", 16}, {"Status", 4}, {"Nb Blocks", 2}}};
        for (size_t i = 0; i < readAnswer.size(); ++i) {
            txtReadAnswer[i] = Box(QString(), readAnswer[i].second, f, true);
            txtReadAnswer[i]->setToolTip(QString::fromLatin1(readAnswer[i].first));
        }
        // Each data box holds one block of 16 bytes, which is 32 digits. Box 4 + b belongs to the
        // element in request box 5 + b.
        for (size_t i = 4; i < 8; ++i) {
            txtReadAnswer[i] = Box(QString(), 32, f, true);
            txtReadAnswer[i]->setToolTip(QStringLiteral("Data"));
        }
        // Only the first element and the first data box start visible, matching the count 01 set
        // above. txtReadRequest4_LostFocus shows more of them when the count changes.
        for (size_t i = 6; i < 9; ++i)
            txtReadRequest[i]->setVisible(false);
        for (size_t i = 5; i < 8; ++i)
            txtReadAnswer[i]->setVisible(false);

        // WRITE
        cmd_ISO18092_Write = new QPushButton(QStringLiteral("WRITE command"), f);
        // The same frame order as READ with one element, followed by the 16 data bytes of that
        // block. There are boxes for one block only.
        const std::array<std::pair<const char*, int>, 7> write = {{{"08", 2}, {"0000000000000000", 16}, {"01", 2},
                                                                   {"0900", 4}, {"01", 2}, {"8000", 4},
                                                                   {"00000000000000000000000000000000", 32}}};
        for (size_t i = 0; i < write.size(); ++i)
            txtWriteRequest[i] = Box(QString::fromLatin1(write[i].first), write[i].second, f);
        const std::array<std::pair<const char*, int>, 3> writeAnswer = {
            {{"Response code", 2}, {"Manufacture ID", 16}, {"Status", 4}}};
        for (size_t i = 0; i < writeAnswer.size(); ++i) {
            txtWriteAnswer[i] = Box(QString(), writeAnswer[i].second, f, true);
            txtWriteAnswer[i]->setToolTip(QString::fromLatin1(writeAnswer[i].first));
        }
        chkReqCLoop = new QCheckBox(QStringLiteral("Loop"), f);
        tw::LoopBox(chkReqCLoop);

        g->addWidget(cmd_ISO18092_Polling, 0, 0);
        g->addWidget(fraPollingCommand, 0, 1);
        g->addWidget(Caption("Answer : ", f), 1, 0, Qt::AlignRight);
        g->addLayout(row({txtPollingAnswer[0], txtPollingAnswer[1], txtPollingAnswer[2], txtPollingAnswer[3]},
                         lblPollingNote),
                     1, 1);
        g->addWidget(cmd_ISO18092_Read, 2, 0);
        g->addLayout(row({txtReadRequest[0], txtReadRequest[1], txtReadRequest[2], txtReadRequest[3], txtReadRequest[4],
                          txtReadRequest[5], txtReadRequest[6], txtReadRequest[7], txtReadRequest[8]}),
                     2, 1);
        g->addWidget(Caption("Answer : ", f), 3, 0, Qt::AlignRight);
        g->addLayout(row({txtReadAnswer[0], txtReadAnswer[1], txtReadAnswer[2], txtReadAnswer[3]}), 3, 1);
        g->addLayout(row({txtReadAnswer[4], txtReadAnswer[5]}), 4, 1);
        g->addLayout(row({txtReadAnswer[6], txtReadAnswer[7]}), 5, 1);
        g->addWidget(cmd_ISO18092_Write, 6, 0);
        g->addLayout(row({txtWriteRequest[0], txtWriteRequest[1], txtWriteRequest[2], txtWriteRequest[3],
                          txtWriteRequest[4], txtWriteRequest[5], txtWriteRequest[6]}),
                     6, 1);
        g->addWidget(Caption("Answer : ", f), 7, 0, Qt::AlignRight);
        g->addLayout(row({txtWriteAnswer[0], txtWriteAnswer[1], txtWriteAnswer[2]}), 7, 1);
        g->addWidget(chkReqCLoop, 8, 0);
        g->setColumnStretch(1, 1);
    }

    p->addWidget(title, 0, 0);
    p->addWidget(FraIso18092DataRateSetting, 0, 1);
    p->addWidget(exchange, 1, 0, 1, 2);
    p->addWidget(Fra_18092_ReqBWupB, 2, 0, 1, 2);
    p->setColumnStretch(0, 1);

    FraLog = new QGroupBox(this);
    {
        auto* l = new QGridLayout(FraLog);
        rtfISO18092LogEdit = log_.pane();
        rtfISO18092LogEdit->setParent(FraLog);
        cmdResetSetH2RF = new QPushButton(QStringLiteral("Launch RF POR"), FraLog);
        cmdSaveLog = new QPushButton(QStringLiteral("Save Log"), FraLog);
        cmdClearLog = new QPushButton(QStringLiteral("Clear Log"), FraLog);
        // A log is saved or cleared beside the board: at once, while it waits too.
        tw::WorksWhileBoardWaits({cmdSaveLog, cmdClearLog});
        l->addWidget(rtfISO18092LogEdit, 0, 0, 1, 4);
        l->addWidget(cmdClearLog, 1, 0);
        l->addWidget(cmdSaveLog, 1, 1);
        l->addWidget(cmdResetSetH2RF, 1, 3);
    }
    root->addWidget(panel);
    root->addWidget(FraLog, 1);
}

void frmQA70NX_ISO18092_UI::connectHandlers()
{
    auto on = [this](QPushButton* b, auto handler) { connect(b, &QPushButton::clicked, this, handler); };
    on(cmd_ISO18092_Polling, [this] { cmd_ISO18092_Polling_Click(); });
    on(cmd_ISO18092_Read, [this] { cmd_ISO18092_Read_Click(); });
    on(cmd_ISO18092_Write, [this] { cmd_ISO18092_Write_Click(); });
    on(cmd_ISO18092_SendFrame, [this] { cmd_ISO18092_SendFrame_Click(); });
    on(cmdResetSetH2RF, [this] { cmdResetSetH2RF_Click(); });
    on(cmdClearLog, [this] { cmdClearLog_Click(); });
    on(cmdSaveLog, [this] { cmdSaveLog_Click(); });
    connect(chkReqCLoop, &QCheckBox::toggled, this, [this](bool) { chkReqCLoop_Click(); });
    // This signal also comes when the program changes the index, which is why Form_Load blocks it
    // while filling the list.
    connect(cboISO18092_RequestCode, &QComboBox::currentIndexChanged, this, [this] { cboISO18092_RequestCode_Click(); });
    // A change of rate toggles two buttons, the one switched off and the one switched on. Acting
    // only on the latter gives one select per change.
    connect(rateGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            optIso18092datarate_Click(id);
    });
    // A line edit has no clicked signal, so the filter catches the mouse release on the
    // Manufacture ID box.
    txtPollingAnswer[1]->installEventFilter(this);

    // Leaving a request box rewrites it: two or four upper-case digits, or the text as typed.
    auto rewrite = [](QLineEdit* box, int digits) {
        // The mask and the zero text follow from the number of digits: two digits give FF and
        // "00", four give FFFF and "0000".
        new BoxKeys(box, KeyRule::Hex, [box, digits] {
            const qint32 mask = digits == 2 ? 0xFF : 0xFFFF;
            box->setText(iso14443b::NormaliseHexBox(box->text(), mask, digits, tw::HexFormatN(0, digits)));
        });
    };
    for (QLineEdit* box : txtPollingRequest)
        rewrite(box, 2);
    for (QLineEdit* box : {txtReadRequest[0], txtReadRequest[2], txtWriteRequest[0], txtWriteRequest[2], txtWriteRequest[4]})
        rewrite(box, 2);
    for (QLineEdit* box : {txtReadRequest[3], txtReadRequest[5], txtReadRequest[6], txtReadRequest[7], txtReadRequest[8],
                           txtWriteRequest[3], txtWriteRequest[5]})
        rewrite(box, 4);
    // The Manufacture ID and the data are longer than the four digits the rewrite handles, so
    // these boxes get the hex key rule and nothing happens when they are left.
    for (QLineEdit* box : {txtReadRequest[1], txtWriteRequest[1], txtWriteRequest[6]})
        new BoxKeys(box, KeyRule::Hex, [] {});
    // The block count has its own leave handler, because it also decides which element and data
    // boxes are visible.
    new BoxKeys(txtReadRequest[4], KeyRule::Hex, [this] { txtReadRequest4_LostFocus(); });
    new BoxKeys(txt_ISO18092_AnyFrame, KeyRule::Hex,
                [this] {
                    iso14443b::ColourAnyFrameOnLeave(txt_ISO18092_AnyFrame);
                    cmd_ISO18092_SendFrame->setEnabled(true);
                },
                [this] {
                    iso14443b::ColourAnyFrameBeforeKey(txt_ISO18092_AnyFrame);
                    cmd_ISO18092_SendFrame->setEnabled(true);
                });
}

bool frmQA70NX_ISO18092_UI::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on to the base class afterwards and not swallowed, so the box still
    // handles the release itself and its text can be selected as usual.
    if (watched == txtPollingAnswer[1] && event->type() == QEvent::MouseButtonRelease)
        txtPollingAnswer_Click(1);
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Load, unload, reader set-up

void frmQA70NX_ISO18092_UI::Form_Load()
{
    // Both loop flags are shared by the whole application. They are cleared first, so that a loop
    // left over from elsewhere does not carry on into this window's first command.
    tw::AppState& app = tw::App();
    app.gScriptLoop = false;
    app.gFelicaLoop = false;
    // Whole-number divisions: the window goes to 6, 6 and gets a size of 912 by 704.
    move(100 / 15, 100 / 15);
    resize(13680 / 15, 10560 / 15);
    log_.ClearLog();
    // Save Log starts where the last log of the run was saved.
    log_.SetRemembersLogFolder(true);
    rtfISO18092LogEdit->setVisible(true);

    // Lives until the end of the method and keeps the filling of the list from calling the request
    // code handler. No call is needed, since entry 0 matches the hidden fourth answer box from
    // buildControls. The time slot list has no handler, so it needs no blocker.
    const QSignalBlocker blockCodes(cboISO18092_RequestCode);
    cboISO18092_RequestCode->clear();
    for (const char* code : kRequestCodes)
        cboISO18092_RequestCode->addItem(QString::fromLatin1(code));
    cboISO18092_RequestCode->setCurrentIndex(0);
    cboISO18092_TimeSlot->clear();
    for (const char* slot : kTimeSlots)
        cboISO18092_TimeSlot->addItem(QString::fromLatin1(slot));
    cboISO18092_TimeSlot->setCurrentIndex(0);

    // The echo check comes before the select, with the reconnect at hand for it. Its result is not
    // looked at here: the rate frame is shown and the select is made either way.
    iso14443b::CheckReaderByEcho(log_, txt_ISO18092_answer, [this] { return DEMO_QA70NX_A_reconnect_iso18092(); });
    FraIso18092DataRateSetting->setVisible(true);
    DEMO_QA70NX_A_select_iso18092();
}

void frmQA70NX_ISO18092_UI::Form_Unload()
{
    // The work is done once, however often the method is called; the destructor tests the same
    // flag. The flag is set before the yield, so a card command that gets its turn during the
    // yield already finds the window unloaded and leaves its loop.
    if (unloaded_)
        return;
    unloaded_ = true;
    tw::App().gFelicaLoop = false;
    tw::WaitYields(1);
}

// Closing may come in the middle of a run, because the waits between cycles let events through.
// The helper gets the busy flag, the action that stops the loop and the unload step.
void frmQA70NX_ISO18092_UI::closeEvent(QCloseEvent* event)
{
    // The polling loop ends after its current exchange.
    tw::CloseStoppingRun(this, event, {&busy_, [] { tw::App().gFelicaLoop = false; }, [this] { Form_Unload(); }});
}

int frmQA70NX_ISO18092_UI::DEMO_QA70NX_A_reconnect_iso18092()
{
    return link_.DEMO_QA70NX_A_reconnect_iso18092();
}

void frmQA70NX_ISO18092_UI::DEMO_QA70NX_A_select_iso18092()
{
    link_.DEMO_QA70NX_A_select_iso18092();
}

void frmQA70NX_ISO18092_UI::POR_ResetSet_HF2RF()
{
    link_.POR_ResetSet_HF2RF();
}

// The index is not needed: the select asks for the rate through the link's iso18092Rate212
// callback, which reads the radio button itself.
void frmQA70NX_ISO18092_UI::optIso18092datarate_Click(int)
{
    DEMO_QA70NX_A_select_iso18092();
}

void frmQA70NX_ISO18092_UI::cmdResetSetH2RF_Click()
{
    POR_ResetSet_HF2RF();
}

void frmQA70NX_ISO18092_UI::cmdClearLog_Click()
{
    log_.ClearLog();
}

void frmQA70NX_ISO18092_UI::cmdSaveLog_Click()
{
    log_.SaveLog(this);
}

// ---------------------------------------------------------------------------
// Request boxes

void frmQA70NX_ISO18092_UI::txtReadRequest4_LostFocus()
{
    // The count as typed picks the block elements and data boxes shown; a
    // count other than 01 to 03 becomes 01.
    const QString typed = txtReadRequest[4]->text();
    // The comparison is with the exact text, so "3" without its zero counts as 1 and is rewritten
    // to "01".
    const int n = typed == u"02" ? 2 : typed == u"03" ? 3 : 1;
    txtReadRequest[6]->setVisible(n >= 2);
    txtReadRequest[7]->setVisible(n >= 3);
    // The fourth element and the fourth data box stay hidden for every count, as the highest count
    // accepted here is 3.
    txtReadRequest[8]->setVisible(false);
    txtReadAnswer[5]->setVisible(n >= 2);
    txtReadAnswer[6]->setVisible(n >= 3);
    txtReadAnswer[7]->setVisible(false);
    // Written back as two digits because this text goes into the frame as it stands, and
    // readBlockCount reads it again for the request and for the answer.
    txtReadRequest[4]->setText(tw::HexFormatN(n, 2));
}

void frmQA70NX_ISO18092_UI::cboISO18092_RequestCode_Click()
{
    // Only the visibility and the tooltip change. The text in the box stays until the next POLLING
    // clears it.
    const QString code = cboISO18092_RequestCode->currentText();
    if (code == QLatin1String(kRequestCodes[0])) {
        txtPollingAnswer[3]->setVisible(false);
    } else if (code == QLatin1String(kRequestCodes[1])) {
        txtPollingAnswer[3]->setVisible(true);
        txtPollingAnswer[3]->setToolTip(QStringLiteral("System code"));
    } else if (code == QLatin1String(kRequestCodes[2])) {
        txtPollingAnswer[3]->setVisible(true);
        txtPollingAnswer[3]->setToolTip(QStringLiteral("Communication performance"));
    }
}

// Copies the Manufacture ID of the last POLLING into the READ and WRITE requests. If that poll
// gave none, the click empties both boxes, and READ and WRITE are then refused until an ID is
// entered or copied.
void frmQA70NX_ISO18092_UI::txtPollingAnswer_Click(int index)
{
    if (index != 1)
        return;
    txtReadRequest[1]->setText(txtPollingAnswer[1]->text());
    txtWriteRequest[1]->setText(txtPollingAnswer[1]->text());
}

// The flag, not the box, is what runCardCommand tests first after a cycle, so unticking takes
// effect at the next test and not in the middle of an exchange.
void frmQA70NX_ISO18092_UI::chkReqCLoop_Click()
{
    tw::App().gFelicaLoop = chkReqCLoop->isChecked();
}

// ---------------------------------------------------------------------------
// Card commands

int frmQA70NX_ISO18092_UI::readBlockCount() const
{
    return LeadingNumber(txtReadRequest[4]->text());
}

// Example: boxes 00, FF, FF with request code "  01  " and time slot "  03 : ..." give
// "00FFFF0103".
QString frmQA70NX_ISO18092_UI::PollingRequest() const
{
    QString code = cboISO18092_RequestCode->currentText();
    code.remove(u' ');
    return txtPollingRequest[0]->text() + txtPollingRequest[1]->text() + txtPollingRequest[2]->text() + code +
           tw::Mid(cboISO18092_TimeSlot->currentText(), 3, 2);
}

// With the default boxes and a count of 01 this is 06, the Manufacture ID, 01, 0900, 01, 8000; a
// count of 02 adds 8001 at the end.
QString frmQA70NX_ISO18092_UI::ReadRequest() const
{
    return requestBoxTexts(CardCommand::Read).join(QString());
}

QString frmQA70NX_ISO18092_UI::WriteRequest() const
{
    return requestBoxTexts(CardCommand::Write).join(QString());
}

// The boxes one by one, in frame order. READ and WRITE join them into the request, while
// runCardCommand also needs them apart, to find a box that holds half a byte and to take the
// Manufacture ID from index 1. For POLLING the two lists are left out, as their entries are fixed;
// PollingRequest adds them.
QStringList frmQA70NX_ISO18092_UI::requestBoxTexts(CardCommand command) const
{
    QStringList texts;
    switch (command) {
    case CardCommand::Polling:
        for (QLineEdit* box : txtPollingRequest)
            texts << box->text();
        break;
    case CardCommand::Read: {
        for (int i = 0; i <= 5; ++i)
            texts << txtReadRequest[i]->text();
        const int n = readBlockCount();
        // Box 6 is the second element, so it takes part from a count of 2, box 7 from 3 and box 8
        // from 4. Box 5 is always sent.
        for (int i = 6; i <= 8; ++i)
            if (n > i - 5)
                texts << txtReadRequest[i]->text();
        break;
    }
    case CardCommand::Write:
        for (QLineEdit* box : txtWriteRequest)
            texts << box->text();
        break;
    }
    return texts;
}

// Lets the refusal helpers write to the same request box, answer box and log as a real exchange.
// The callbacks hold this window's pointer, so the view must not outlive the window; the callers
// here use it within one call.
tw::RefusalView frmQA70NX_ISO18092_UI::refusalView()
{
    return {[this](const QString& t) { txt_ISO18092_request->setText(t); },
            [this](const QString& t) { txt_ISO18092_answer->setText(t); }, &log_};
}

// Expects an answer that begins with 80 and ends with 00, which runCardCommand checks first.
// Positions count from 1: the response code is at 5 and 6 and the Manufacture ID at 7 to 22 for
// all three commands; what follows depends on the command.
void frmQA70NX_ISO18092_UI::fillAnswer(CardCommand command, const QString& answer)
{
    switch (command) {
    case CardCommand::Polling: {
        txtPollingAnswer[0]->setText(tw::Mid(answer, 5, 2));
        txtPollingAnswer[1]->setText(tw::Mid(answer, 7, 16));
        txtPollingAnswer[2]->setText(tw::Mid(answer, 23, 16));
        // The extra two bytes are there only when the request asked for them. With request code 00
        // the reader's status byte stands at character 39 and would be shown as data.
        const QString code = cboISO18092_RequestCode->currentText();
        if (code == QLatin1String(kRequestCodes[1]) || code == QLatin1String(kRequestCodes[2]))
            txtPollingAnswer[3]->setText(tw::Mid(answer, 39, 4));
        break;
    }
    case CardCommand::Read: {
        txtReadAnswer[0]->setText(tw::Mid(answer, 5, 2));
        txtReadAnswer[1]->setText(tw::Mid(answer, 7, 16));
        txtReadAnswer[2]->setText(tw::Mid(answer, 23, 4));
        // A refusal ends after its status flags: what follows them is the
        // reader's status byte, no block count and no data.
        if (FelicaRefused(answer)) {
            logRefusal(QStringLiteral("READ"), answer);
            break;
        }
        txtReadAnswer[3]->setText(tw::Mid(answer, 27, 2));
        // Block b starts at character 29 + 32 * b, so the second block is at 61 to 92. The count
        // comes from the request box and not from the answer, and the four data boxes limit it.
        const int n = readBlockCount();
        for (int b = 0; b < 4 && b < n; ++b)
            txtReadAnswer[4 + b]->setText(tw::Mid(answer, 29 + 32 * b, 32));
        break;
    }
    case CardCommand::Write:
        txtWriteAnswer[0]->setText(tw::Mid(answer, 5, 2));
        txtWriteAnswer[1]->setText(tw::Mid(answer, 7, 16));
        txtWriteAnswer[2]->setText(tw::Mid(answer, 23, 4));
        // The three fields are filled for a refusal too, so the status box shows the flags that
        // the log line explains.
        if (FelicaRefused(answer))
            logRefusal(QStringLiteral("WRITE"), answer);
        break;
    }
}

void frmQA70NX_ISO18092_UI::showPollingCollision(bool collided)
{
    // Worked out on every poll, so the first poll without a collision brings the usual note back.
    // The label is set only when its text differs, which leaves it alone during a loop with
    // unchanged results.
    const QString note = collided ? QLatin1String(tw::kCollisionLine) : QString::fromLatin1(kPollingNote);
    if (lblPollingNote->text() != note)
        lblPollingNote->setText(note);
    if (!collided)
        return;
    log_.Note(QStringLiteral("POLLING COMMAND"), QLatin1String(tw::kCollisionLine));
    // The merged IDm is no card's, and the Manufacture ID copied from an earlier
    // POLLING may be either card's: READ and WRITE wait for a POLLING one card answers.
    txtReadRequest[1]->clear();
    // With an empty Manufacture ID, runCardCommand refuses READ and WRITE before anything is sent.
    // The old READ and WRITE answers go as well, since they may come from a different card than
    // the next ones.
    txtWriteRequest[1]->clear();
    for (QLineEdit* box : txtReadAnswer)
        box->clear();
    for (QLineEdit* box : txtWriteAnswer)
        box->clear();
}

void frmQA70NX_ISO18092_UI::logRefusal(const QString& command, const QString& answer)
{
    // Example: flags 01A8 after a READ give "!!! READ REFUSED BY THE CARD : status flags 01 A8 :
    // illegal block number".
    log_.EventLine(QStringLiteral("!!! ") + command + QStringLiteral(" REFUSED BY THE CARD : ") +
                   FelicaStatusText(FelicaStatusFlags(answer)));
}

// One cycle after another while "Loop" is ticked; clicks meanwhile are
// ignored, and unticking the box ends the run after its current cycle.
void frmQA70NX_ISO18092_UI::runCardCommand(CardCommand command)
{
    // The waits inside the loop run the event loop, so another button can be clicked while a
    // command is still running. Such a click must return right here: going on to the end of the
    // method would clear the loop flag and stop the run already in progress.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    // The test stands at the end, so a click without "Loop" still makes one cycle.
    do {
        switch (command) {
        case CardCommand::Polling:
            // All four, the request data too: a poll without answer never shows the
            // system code or performance of the poll before it.
            for (QLineEdit* box : txtPollingAnswer)
                box->clear();
            break;
        case CardCommand::Read:
            for (QLineEdit* box : txtReadAnswer)
                box->clear();
            break;
        case CardCommand::Write:
            for (QLineEdit* box : txtWriteAnswer)
                box->clear();
            break;
        }
        // Built anew in every cycle, so a box edited during a loop counts from the next cycle on,
        // and the checks below are repeated for the new text.
        const QString request = command == CardCommand::Polling ? PollingRequest()
                                : command == CardCommand::Read  ? ReadRequest()
                                                                : WriteRequest();
        const QString label = command == CardCommand::Polling ? QStringLiteral("POLLING COMMAND")
                              : command == CardCommand::Read  ? QStringLiteral("READ")
                                                              : QStringLiteral("WRITE");
        // Each box is bytes of its own: a request with a box of half a byte is not sent,
        // nor a READ or WRITE without the Manufacture ID that names its card.
        if ((command != CardCommand::Polling
             && tw::RefusesMissingPart(requestBoxTexts(command).value(1), QStringLiteral("Manufacture ID"),
                                       QStringLiteral("a POLLING"), label, refusalView()))
            || tw::RefusesParts(requestBoxTexts(command), label, refusalView())
            || tw::RefusesFrame(request, label, refusalView()))
            break;
        // The reconnect is passed along with the exchange, so the helper can restore the ISO18092
        // link without this method handling a lost reader itself.
        const tw::ReaderResult r = tw::WithReconnect(
            [&] { return tw::Reader().QA70NXDll_SendReceive(request); },
            [this] { return DEMO_QA70NX_A_reconnect_iso18092(); });
        // Shown after the exchange, together with its answer, so the two boxes and the log entry
        // belong to the same cycle.
        txt_ISO18092_request->setText(request);
        txt_ISO18092_answer->setText(r.answer);
        log_.ExchangeLogEntry(label, app.gDllKwSendReceive, request, r.answer);
        if (command == CardCommand::Polling)
            showPollingCollision(tw::AnswerShowsCollision(r.answer, tw::StatusTrailer::OneByte));
        // Other answers leave the boxes as emptied at the start of the cycle, so a failed exchange
        // does not show the data of the one before; its raw text is still in the answer box and
        // the log.
        if (r.answer.startsWith(QLatin1String("80")) && r.answer.endsWith(QLatin1String("00")))
            fillAnswer(command, r.answer);
        // Gives the window time to handle an unticked box or a close request. Either may have
        // happened when the wait returns, hence the tests of the loop flag and of unloaded_ right
        // after it.
        tw::WaitYields(kCycleWaitYields);
        tw::WaitYields(1);
    } while (app.gFelicaLoop && !unloaded_ && tw::RunGoesOn(chkReqCLoop));
    // Once the window is unloaded its boxes are left alone, so unloaded_ is tested first.
    if (!unloaded_ && tw::BoardLostInRun())
        txt_ISO18092_answer->setText(QString::fromLatin1(tw::kBoardLostReason));
    // Reached after a refused request as well as after a finished loop, so no run leaves the
    // shared flag set behind it.
    app.gFelicaLoop = false;
}

void frmQA70NX_ISO18092_UI::cmd_ISO18092_Polling_Click()
{
    runCardCommand(CardCommand::Polling);
}

void frmQA70NX_ISO18092_UI::cmd_ISO18092_Read_Click()
{
    runCardCommand(CardCommand::Read);
}

void frmQA70NX_ISO18092_UI::cmd_ISO18092_Write_Click()
{
    runCardCommand(CardCommand::Write);
}

void frmQA70NX_ISO18092_UI::cmd_ISO18092_SendFrame_Click()
{
    // Sends the text as typed, once, whatever the loop box says. The answer appears only as raw
    // text in the answer box and the log; the fields of the three card commands stay unchanged,
    // since nothing is known here about the layout of a free frame.
    const QString frame = txt_ISO18092_AnyFrame->text();
    if (frame.isEmpty()) {
        tw::WaitYields(1);
        return;
    }
    // Checked before the exchange, so a refused frame does not reach the reader.
    if (tw::RefusesFrame(frame, QStringLiteral("SEND FRAME"), refusalView()))
        return;
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(frame); },
                                                 [this] { return DEMO_QA70NX_A_reconnect_iso18092(); });
    txt_ISO18092_request->setText(frame);
    txt_ISO18092_answer->setText(r.answer);
    log_.ExchangeLogEntry(QStringLiteral("SEND FRAME"), tw::App().gDllKwSendReceive, frame, r.answer);
}
