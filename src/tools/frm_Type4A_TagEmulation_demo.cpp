#include "tools/frm_Type4A_TagEmulation_demo.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "widgets/composer/HexEntry.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "shell/ReaderLink.h"
#include "shell/NoTagVerdict.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/SetIfChanged.h"
#include "shell/WindowClose.h"

namespace {

using W = frm_Type4A_TagEmulation_demo;

const QString kLogFileName = QStringLiteral("Type4ATagEmulationLogFile.txt");
const QString kActivateLog = QStringLiteral("Click to activate Log");
const QString kStopLog = QStringLiteral("Click to stop Log");
// Pixels between the log's tab stops past those that line its entries up (and all of
// them, in a font that leaves the entries no room to line up).
constexpr qreal kLogTabStop = 48;

// Tabs of the log entries: between the label and ">>> ", and before "<<< ".
struct EntryTabs {
    const char* label;
    int beforeRequest;
    int beforeAnswer;
};
const EntryTabs kTabs[] = {
    {"RESET SPI", 3, 7},
    {"ECHO", 4, 7},
    {"IDN", 4, 7},
    {"POLL FIELD", 3, 7},
    {"LISTEN MODE", 3, 7},
    {"SET TYPE 4A TAG EMULATION MODE", 2, 8},
    {"SET REGISTER ACCA", 2, 7},
    {"READ REGISTER ACCA", 2, 7},
    {"AC FILTER set ATQA SACK UID", 1, 7},
    {"AC FILTER return HALT state", 1, 7},
    {"AC FILTER return IDLE state", 1, 7},
    {"POLLING READING", 2, 7},
    {"SEND RESPONSE", 3, 7},
};

const EntryTabs& TabsOf(const char* label)
{
    for (const EntryTabs& t : kTabs)
        if (qstrcmp(t.label, label) == 0)
            return t;
    return kTabs[0];
}

// The stop every entry's label starts at, behind its time stamp and one tab: the stop the
// tab counts of the entries are made for.
constexpr int kLabelStop = 3;
// How far a stop past the requests' column stands behind it: a tab moves to the next stop
// strictly right of the text, and the text layout counts in 1/64 px.
constexpr qreal kBehindTheColumn = 0.25;
// Blanks between the longest label's end and the requests' column.
constexpr int kBlanksBehindTheLongestLabel = 2;

// Tab positions at which, in this font, every entry's request (its time stamp, a tab, its
// label and its tabs) reaches the stop its answer's tabs reach from the line's start, so
// that each "<<< " stands under its ">>> " and every ">>> " in one column: each label ends
// between the stops its tab count asks for, halfway between the widest label of one count
// and the narrowest of the next.
// Tabs past the last position stop every `spacing` pixels. None when two labels of
// different counts leave no room between them in this font.
std::optional<QList<QTextOption::Tab>> AlignedTabs(const QFont& font, qreal spacing)
{
    const QFontMetricsF fm(font);
    // The time stamp in its widest digits.
    qreal stamp = 0;
    for (const QChar digit : QStringLiteral("0123456789"))
        stamp = std::max(stamp, fm.horizontalAdvance(QStringLiteral("00-00-0000 00:00:00").replace(u'0', digit)));
    const qreal gap = fm.horizontalAdvance(u' ');
    // The room the widest label keeps before the requests' column: a single blank of a
    // proportional font reads as the label running into its ">>> ".
    const qreal labelRoom = fm.horizontalAdvance(QString(kBlanksBehindTheLongestLabel, u' '));
    // The stop each label's first tab reaches, and the narrowest and widest label ending
    // before it.
    struct Span {
        qreal narrowest = std::numeric_limits<qreal>::max();
        qreal widest = -1;
    };
    std::map<int, Span> spans;
    int lastStop = kLabelStop;
    for (const EntryTabs& t : kTabs) {
        const int stop = t.beforeAnswer - t.beforeRequest + 1;
        const qreal width = fm.horizontalAdvance(QString::fromLatin1(t.label));
        Span& span = spans[stop];
        span.narrowest = std::min(span.narrowest, width);
        span.widest = std::max(span.widest, width);
        lastStop = std::max(lastStop, t.beforeAnswer);
    }
    std::vector<qreal> at(lastStop + 1, 0);
    // The labels stand in the column the other logs give their titles: the
    // first of their tab stops past the time stamp. The stops before it lie
    // within the stamp's first characters, so its tab reaches the label's.
    at[kLabelStop] = (std::floor(stamp / tw::LogView::kTabStop) + 1) * tw::LogView::kTabStop;
    for (int stop = 1; stop < kLabelStop; ++stop)
        at[stop] = gap * stop;
    const int columnStop = spans.empty() ? kLabelStop : spans.rbegin()->first;
    for (int stop = kLabelStop + 1; stop <= lastStop; ++stop) {
        // A stop past the requests' column is reached only by an entry that counts one tab
        // more before its request and its answer (the emulation mode's): it stands right
        // behind the column, so that entry keeps to the column too.
        if (stop > columnStop) {
            at[stop] = at[stop - 1] + kBehindTheColumn;
            continue;
        }
        // Past the widest label that must end before it, at or before the narrowest label
        // that must end after it.
        qreal after = at[stop - 1] + gap;
        if (const auto own = spans.find(stop); own != spans.end())
            after = std::max(after, at[kLabelStop] + own->second.widest + (stop == columnStop ? labelRoom : gap));
        qreal before = std::numeric_limits<qreal>::max();
        for (auto later = spans.upper_bound(stop); later != spans.end(); ++later)
            before = std::min(before, at[kLabelStop] + later->second.narrowest);
        if (before == std::numeric_limits<qreal>::max())
            at[stop] = std::max(after, at[stop - 1] + spacing);
        else if (after < before)
            at[stop] = (after + before) / 2;
        else
            return std::nullopt;
    }
    QList<QTextOption::Tab> tabs;
    for (int stop = 1; stop <= lastStop; ++stop)
        tabs << QTextOption::Tab(at[stop], QTextOption::LeftTab);
    return tabs;
}

// Keeps a log box's tab stops where its entries line up, and its width that of a block
// read, in whatever font the box is given (the program's, once the window is laid out) and
// whatever text it is given: a text box lays its lines out by the tab positions of each
// line's block, so every block takes them.
class AlignedLogTabs : public QObject {
public:
    explicit AlignedLogTabs(QTextEdit* box) : QObject(box), box_(box)
    {
        box->setTabStopDistance(kLogTabStop);
        measure();
        box->installEventFilter(this);
        connect(box->document(), &QTextDocument::contentsChanged, this, [this] { applyToBlocks(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == box_ && event->type() == QEvent::FontChange)
            measure();
        return false;
    }

private:
    void measure()
    {
        tabs_ = AlignedTabs(box_->font(), kLogTabStop).value_or(QList<QTextOption::Tab>());
        applyToBlocks();
        tw::KeepLogWidth(box_);
    }
    void applyToBlocks()
    {
        const QTextDocument* doc = box_->document();
        if (applying_ || (doc->firstBlock().blockFormat().tabPositions() == tabs_
                          && doc->lastBlock().blockFormat().tabPositions() == tabs_))
            return;
        applying_ = true;
        QTextBlockFormat format;
        format.setTabPositions(tabs_);
        // One edit: the box lays its text out once, not once per block of a long log.
        QTextCursor all(box_->document());
        all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(format);
        all.endEditBlock();
        applying_ = false;
    }

    QTextEdit* box_;
    QList<QTextOption::Tab> tabs_;
    bool applying_ = false;
};

QLineEdit* HexBox(const QString& name, const QString& text, QWidget* parent)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 8);
    return box;
}

// LostFocus of the emulated tag's boxes: red while empty or an odd count.
void ColourBox(QLineEdit* box)
{
    QPalette p = box->palette();
    const QString text = box->text();
    p.setColor(QPalette::Text, text.isEmpty() || text.size() % 2 != 0 ? QColor(Qt::red)
                                                                      : box->parentWidget()->palette().color(QPalette::WindowText));
    box->setPalette(p);
}

const char* const kIntroLines[] = {
    "--- QC70NX & QB70NX TAG EMULATION DEMO :  ---",
    "This demo have to be used with EVAL-QB70NX or  EVAL-QC70NX board connected to your computer.",
    "As EVAL-QB70NX &  EVAL-QC70NX & ZT52A_VOYAGER (QA70NX Demo board) have the same USB driver, only one eval board "
    "can be used on a same PC.",
    "This demo has been developed for guidance only.",
    "The goal is to demonstrate the use of QB70NX & QC70NX as Tag Emulation. Another Tag Emulation demo is available "
    "on EVAL board, using embeded QMC32 firmware.",
    "With this demo, the Emulated Tag is NFC Type 4A Tag. Only some part of the ISO14443A & Type4A protocol have been "
    "coded (Anticollision, RATS, Select, Read && Write). Not all specification has been coded (PCB management, DID "
    "....). ",
    "This source code can be easily modified to develop your own application and emulate other RF protocol && NDEF "
    "type following QC70NX & QB70NX datasheet & NFC forum specifications.",
    "",
    "--- HOW TO USE EVAL-QB70NX board ? ---",
    "- Connect the Eval board to your PC through USB connection.",
    "- On the Eval board's menu displayed on the LCD, select PCD",
    "- Select 'PC ling mode'",
    "You can now drive the Eval board with this PC software",
    "In case of issues with this software to drive the Eva board, please close this software and restart it again",
    "Possible issue : RF comunication need short time between RF request && RF answer. Due to the fact that, in this "
    "demo, the RF communication is managed by USB requests, the latency of your computer or of the USB drivers can "
    "disturb RF communication.",
    "",
    "--- HOW TO GENERATE RF ACTIVITY LOG ? ---",
    "The log of RF activity can be displayed at screen. Click on 'Click to activate Log' button.",
    "The launch Tag emulation by clicking on ACTIVATE TAG TYPE 4A EMULATION",
    "The RF activity is logged in a file then displayed at screen as soon as the 'TAG EMULATION CLICK TO STOP' button "
    "is pushed.",
    "Warning : activating log can disturb RF communication due to latency of the computer.",
};

} // namespace

frm_Type4A_TagEmulation_demo::frm_Type4A_TagEmulation_demo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frm_Type4A_TagEmulation_demo"));
    setWindowTitle(QStringLiteral("   Type 4A Tag Emulation demo"));
    buildControls();
    Form_Load();
}

frm_Type4A_TagEmulation_demo::~frm_Type4A_TagEmulation_demo() { closeLogFile(); }

QString frm_Type4A_TagEmulation_demo::LogFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/' + kLogFileName;
}

void frm_Type4A_TagEmulation_demo::buildControls()
{
    auto* title = new QLabel(QStringLiteral("QC70NX & QB70NX - Type 4A Tag Emulation demo"), this);
    title->setTextFormat(Qt::PlainText);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);

    FraType4Aconfig = new QGroupBox(QStringLiteral("Configure your Type 4A Emulated Tag"), this);
    FraType4Aconfig->setObjectName("FraType4Aconfig");
    {
        auto* g = new QGridLayout(FraType4Aconfig);
        g->setContentsMargins(6, 2, 6, 2);
        g->addWidget(new QLabel(QStringLiteral("Define the UID "), FraType4Aconfig), 0, 0);
        const std::array<const char*, 7> uid{"02", "84", "12", "CE", "14", "44", "3A"};
        for (size_t i = 0; i < uid.size(); ++i) {
            txtEmulatedTagUID[i] = HexBox(QStringLiteral("txtEmulatedTagUID_%1").arg(i), QString::fromLatin1(uid[i]),
                                          FraType4Aconfig);
            g->addWidget(txtEmulatedTagUID[i], 0, 1 + int(i));
        }
        g->addWidget(new QLabel(QStringLiteral("Define ATQA answer "), FraType4Aconfig), 1, 0);
        txtEmulatedTagATQA[0] = HexBox("txtEmulatedTagATQA_0", "42", FraType4Aconfig);
        txtEmulatedTagATQA[1] = HexBox("txtEmulatedTagATQA_1", "00", FraType4Aconfig);
        g->addWidget(txtEmulatedTagATQA[0], 1, 1);
        g->addWidget(txtEmulatedTagATQA[1], 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Define SACK answer "), FraType4Aconfig), 2, 0);
        txtEmulatedTagSACK = HexBox("txtEmulatedTagSACK", "20", FraType4Aconfig);
        g->addWidget(txtEmulatedTagSACK, 2, 1);
        g->setColumnStretch(8, 1);
    }
    for (QLineEdit* box : txtEmulatedTagUID)
        new ndef::HexEntryFilter(box, [box] { ColourBox(box); });
    for (QLineEdit* box : txtEmulatedTagATQA)
        new ndef::HexEntryFilter(box, [box] { ColourBox(box); });
    new ndef::HexEntryFilter(txtEmulatedTagSACK, [this] { ColourBox(txtEmulatedTagSACK); });

    panel_ = new NdefComposerPanel(*this, {NdefPanelVariant::EmulatedTag, false, QStringLiteral("rtfNdefLog")}, this);

    cmd_Activate_TagEmulation = new QPushButton(QStringLiteral("ACTIVATE TAG TYPE 4A EMULATION"), this);
    cmd_Activate_TagEmulation->setObjectName("cmd_Activate_TagEmulation");
    // The widest caption of the run's column, with room around it.
    cmd_Activate_TagEmulation->setMinimumWidth(
        cmd_Activate_TagEmulation->fontMetrics().horizontalAdvance(cmd_Activate_TagEmulation->text()) + 24);
    cmdStopEmergency = new QPushButton(QStringLiteral("TAG EMULATION CLICK TO STOP"), this);
    tw::StopButton(cmdStopEmergency);
    cmdStopEmergency->setObjectName("cmdStopEmergency");
    cmdLogDisplayOnOff = new QPushButton(kActivateLog, this);
    cmdLogDisplayOnOff->setObjectName("cmdLogDisplayOnOff");
    cmdLogDisplayOnOff->setMinimumWidth(cmdLogDisplayOnOff->fontMetrics().horizontalAdvance(kActivateLog) + 24);
    lblWarningLogDisplay = new QLabel(
        QStringLiteral("Warning : Displaying Log can slow down USB communication and  disrupt process"), this);
    lblWarningLogDisplay->setObjectName("lblWarningLogDisplay");
    lblWarningLogDisplay->setWordWrap(true);
    lblWarningNoAnswerFromQC70NX = new QLabel(
        QStringLiteral("WARNING : issue on USB communication with Eval board has been detected. Please close this "
                       "software and verify your USB connections."),
        this);
    lblWarningNoAnswerFromQC70NX->setObjectName("lblWarningNoAnswerFromQC70NX");
    lblWarningNoAnswerFromQC70NX->setWordWrap(true);
    lblWarningNoAnswerFromQC70NX->setStyleSheet(QStringLiteral("color: red"));

    FraTagEmulationStart = new QGroupBox(this);
    FraTagEmulationStart->setObjectName("FraTagEmulationStart");
    txtRequest = new QLineEdit(FraTagEmulationStart);
    txtRequest->setObjectName("txtRequest");
    txtRequest->setReadOnly(true);
    txtAnswer = new QLineEdit(FraTagEmulationStart);
    txtAnswer->setObjectName("txtAnswer");
    txtAnswer->setReadOnly(true);
    {
        auto* g = new QGridLayout(FraTagEmulationStart);
        g->setContentsMargins(6, 2, 6, 2);
        // Request and answer side by side, each with half the window's width.
        g->addWidget(new QLabel(QStringLiteral("request"), FraTagEmulationStart), 0, 0);
        g->addWidget(txtRequest, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("Answer"), FraTagEmulationStart), 0, 2);
        g->addWidget(txtAnswer, 0, 3);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }
    RichTextBoxLog = new QTextEdit(this);
    RichTextBoxLog->setObjectName("RichTextBoxLog");
    // The log's columns are made with tabs: its lines do not wrap, and its
    // tab stops are those at which its entries' tab counts line them up.
    tw::MakeLogBox(RichTextBoxLog, kLogTabStop);

    // The tag's settings over the composer, beside them the run's buttons and
    // its warnings in a column; under both the last exchange and the log,
    // across the whole window, so that the log's lines read whole whichever
    // record kind the composer shows.
    auto* left = new QVBoxLayout;
    left->addWidget(FraType4Aconfig);
    left->addWidget(panel_, 1);
    auto* right = new QVBoxLayout;
    // The stop button has a row of its own, kept while it is hidden: a run
    // that shows it never makes the window larger.
    right->addWidget(cmd_Activate_TagEmulation);
    QSizePolicy keep = cmdStopEmergency->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdStopEmergency->setSizePolicy(keep);
    right->addWidget(cmdStopEmergency);
    right->addWidget(cmdLogDisplayOnOff);
    // The warnings wrap in the buttons' width, so that the column, and the
    // composer beside it, keep their widths when the USB warning shows.
    for (QLabel* warning : {lblWarningLogDisplay, lblWarningNoAnswerFromQC70NX}) {
        QSizePolicy wrap = warning->sizePolicy();
        wrap.setHorizontalPolicy(QSizePolicy::Ignored);
        warning->setSizePolicy(wrap);
        right->addWidget(warning);
    }
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right);
    tw::KeepLogLines(RichTextBoxLog);
    new AlignedLogTabs(RichTextBoxLog);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(title);
    layout->addLayout(columns, 1);
    layout->addWidget(FraTagEmulationStart);
    layout->addWidget(RichTextBoxLog);

    connect(cmd_Activate_TagEmulation, &QPushButton::clicked, this, &W::cmd_Activate_TagEmulation_Click);
    connect(cmdStopEmergency, &QPushButton::clicked, this, &W::cmdStopEmergency_Click);
    connect(cmdLogDisplayOnOff, &QPushButton::clicked, this, &W::cmdLogDisplayOnOff_Click);
}

void frm_Type4A_TagEmulation_demo::Form_Load()
{
    tw::AppState& app = tw::App();
    move(1325 / 15, 0);
    resize(15015 / 15, 10650 / 15);
    app.gEmulationStop = true;
    gLogActive = false;
    setLogWarningRed(false);
    tag_ = tw::tools::Type4AEmulatedTag{};
    tag_.AcFilterReturnHalt = [this] { AcFilterReturnHalt(); };
    cmdStopEmergency->hide();
    lblWarningNoAnswerFromQC70NX->hide();

    panel_->LoadPanel();
    app.gVcardTextBox = panel_->rtfVCARDTextEdit;
    panel_->optNDEFformat_Click(0);
    RichTextBoxLog->setPlainText(IntroText());
}

QString frm_Type4A_TagEmulation_demo::IntroText() const
{
    QString text;
    for (const char* line : kIntroLines)
        text += QStringLiteral("\r\n") + QString::fromLatin1(line);
    return text + QStringLiteral("\r\n\r\n");
}

void frm_Type4A_TagEmulation_demo::closeEvent(QCloseEvent* event)
{
    // The loop ends at its next test of the stop.
    tw::CloseStoppingRun(this, event, {&busy_, [] {
                                           tw::App().gEmulationStop = true;
                                           tw::App().gAutoLoop = false;
                                       },
                                       {}});
}

void frm_Type4A_TagEmulation_demo::EnableButtons(bool enabled)
{
    FraType4Aconfig->setEnabled(enabled);
    for (QLineEdit* box : txtEmulatedTagUID)
        box->setEnabled(enabled);
    for (QLineEdit* box : txtEmulatedTagATQA)
        box->setEnabled(enabled);
    txtEmulatedTagSACK->setEnabled(enabled);
    panel_->EnablePanelControls(enabled);
    cmd_Activate_TagEmulation->setEnabled(enabled);
    cmdLogDisplayOnOff->setEnabled(enabled);
}

void frm_Type4A_TagEmulation_demo::setLogWarningRed(bool red)
{
    tw::SetStyleSheetIfChanged(lblWarningLogDisplay, red ? QStringLiteral("color: red") : QString());
}

void frm_Type4A_TagEmulation_demo::cmdLogDisplayOnOff_Click()
{
    gLogActive = cmdLogDisplayOnOff->text() == kActivateLog;
    cmdLogDisplayOnOff->setText(gLogActive ? kStopLog : kActivateLog);
    setLogWarningRed(gLogActive);
}

void frm_Type4A_TagEmulation_demo::cmdStopEmergency_Click()
{
    tw::App().gEmulationStop = true;
    cmdStopEmergency->hide();
}

// ---- the emulated tag's message ----------------------------------------------------

void frm_Type4A_TagEmulation_demo::cmd_ConfigureTag_NDEFmessage_Click() { panel_->cmd_Write_NDEF_message_Click(); }

QString frm_Type4A_TagEmulation_demo::WriteNDEFMessage(QString& message)
{
    const QByteArray bytes = tw::HexToBytes(message);
    if (!tag_.ConfigureNdefMessage(bytes)) {
        tw::Dialogs::MsgBox(QStringLiteral("The NDEF message has %1 bytes: the emulated tag's NDEF file holds at most "
                                           "%2 bytes. The emulated tag keeps its message.")
                                .arg(bytes.size())
                                .arg(tw::tools::Type4AEmulatedTag::kMaxNdefMessageBytes),
                            tw::vbOKOnly | tw::vbInformation, QStringLiteral("Bin File Integrity report"));
        return {};
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return {};
}

// ---- log file ---------------------------------------------------------------------

bool frm_Type4A_TagEmulation_demo::ResetLogFile()
{
    closeLogFile();
    idleLogged_.clear();
    const QString path = LogFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = file.write("\r\n") == 2;
    file.close();
    return ok;
}

QString frm_Type4A_TagEmulation_demo::LogFileTail(const QString& path, int lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // From the end backwards, a chunk at a time, until `lines` line ends are
    // behind the start; the file's own last line end closes the last line.
    constexpr qint64 kChunk = 1 << 16;
    const qint64 size = file.size();
    qint64 start = size;
    int ends = 0;
    bool cut = false;
    QByteArray chunk;
    while (start > 0 && !cut) {
        const qint64 from = std::max<qint64>(0, start - kChunk);
        if (!file.seek(from))
            return {};
        chunk = file.read(start - from);
        for (qsizetype i = chunk.size() - 1; i >= 0; --i) {
            if (chunk[i] != '\n' || from + i == size - 1)
                continue;
            if (++ends >= lines) {
                start = from + i + 1;
                cut = true;
                break;
            }
        }
        if (!cut)
            start = from;
    }
    if (!file.seek(start))
        return {};
    const QString tail = QString::fromLatin1(file.readAll());
    if (!cut)
        return tail;
    // How many lines are left out: the line ends before the start.
    if (!file.seek(0))
        return tail;
    qint64 leftOut = 0;
    for (qint64 read = 0; read < start;) {
        chunk = file.read(std::min(kChunk, start - read));
        if (chunk.isEmpty())
            break;
        leftOut += chunk.count('\n');
        read += chunk.size();
    }
    return QStringLiteral("[... %1 earlier lines of the log are not shown here; the whole log is in %2 ...]\r\n")
               .arg(leftOut)
               .arg(QDir::toNativeSeparators(path)) +
           tail;
}

void frm_Type4A_TagEmulation_demo::showLogFile()
{
    RichTextBoxLog->setPlainText(LogFileTail(LogFilePath(), kPaneLines));
}

void frm_Type4A_TagEmulation_demo::closeLogFile()
{
    if (logFile_.isOpen())
        logFile_.close();
}

void frm_Type4A_TagEmulation_demo::Exchange(const char* label, Word word, const QString& request,
                                            const QString& answer, const QString& requestNote,
                                            const QString& answerNote, Entry kind)
{
    txtRequest->setText(request);
    txtAnswer->setText(answer);
    if (!gLogActive || !logFile_.isOpen())
        return;
    // An idle loop polls thousands of times a second: its entries are
    // written when they change, not at every call.
    if (kind == Entry::OncePerChange) {
        const QString key = QString::fromLatin1(label);
        const QString seen = request + requestNote + u'\n' + answer + answerNote;
        const auto last = idleLogged_.constFind(key);
        if (last != idleLogged_.cend() && *last == seen)
            return;
        idleLogged_.insert(key, seen);
    } else {
        idleLogged_.clear();
    }
    static const char* const kWords[] = {"QA70NXDll_CVCMD", "QA70NXDll_IDN", "QA70NXDll_SELECT", "QA70NXDll_RESETSPI",
                                         "QA70NXDll_POLLING_READING"};
    const EntryTabs& tabs = TabsOf(label);
    const QString entry = tw::LogTimeStamp() + u'\t' + QString::fromLatin1(label) +
                          QString(tabs.beforeRequest, u'\t') + QStringLiteral(">>> ") +
                          QString::fromLatin1(kWords[int(word)]) + QStringLiteral(", ") + request + requestNote +
                          QStringLiteral("\r\n") + QString(tabs.beforeAnswer, u'\t') + QStringLiteral("<<< ") +
                          answer + answerNote + QStringLiteral("\r\n");
    logFile_.write(entry.toLatin1());
    logFile_.flush();
}

// ---- reader-chip procedures ---------------------------------------------------------

// The demo passes over the status of its calls and makes none of them again: a
// call answered "link lost" once, with the board still there, is one more empty
// answer of the loop. Only when the reconnect (the USB connect and its handle
// checks, nothing selected again) finds the link absent is the board gone, and the
// run ends on it (its warning says so) rather than polling on.
QString frm_Type4A_TagEmulation_demo::AnswerOf(const tw::ReaderResult& result)
{
    if (result.status == tw::kLinkAbsent)
        tw::ReaderLink(tw::LinkWindow::frm_Type4A_TagEmulation_demo).DEMO_QA70NX_A_reconnect();
    return result.answer;
}

QString frm_Type4A_TagEmulation_demo::CVCmd(const char* label, const QString& request, Entry entry)
{
    const QString answer = AnswerOf(tw::Reader().QA70NXDll_CVCmd(request));
    Exchange(label, Word::CVCmd, request, answer, {}, {}, entry);
    return answer;
}

QString frm_Type4A_TagEmulation_demo::ReaderResetSpi()
{
    tw::ReaderResult reset = tw::Reader().QA70NXDll_ResetSPI();
    // The demo has no reconnect while it runs, so a board plugged back in since
    // a run that lost it is opened here, before the set-up, as a USB connect
    // opens it; else every run after a pull would end at once on the old link.
    if (reset.status == tw::kLinkAbsent && tw::UsbConnectAsked().status == 0)
        reset = tw::Reader().QA70NXDll_ResetSPI();
    const QString answer = reset.answer;
    Exchange("RESET SPI", Word::ResetSpi, QString(), answer);
    lblWarningNoAnswerFromQC70NX->setVisible(answer.isEmpty());
    return answer;
}

QString frm_Type4A_TagEmulation_demo::ReaderEcho() { return CVCmd("ECHO", QStringLiteral("0155")); }

void frm_Type4A_TagEmulation_demo::ReaderIdn()
{
    Exchange("IDN", Word::Idn, QString(), tw::Reader().QA70NXDll_Idn().answer);
}

void frm_Type4A_TagEmulation_demo::SetTagEmulationMode()
{
    // Card emulation ISO14443-A, parameter 08.
    const QString request = QStringLiteral("1208");
    Exchange("SET TYPE 4A TAG EMULATION MODE", Word::Select, request, tw::Reader().QA70NXDll_Select(request).answer);
}

void frm_Type4A_TagEmulation_demo::SetRegisterAccA()
{
    CVCmd("SET REGISTER ACCA", QStringLiteral("010903680004"));
    CVCmd("READ REGISTER ACCA", QStringLiteral("010803690100"));
}

void frm_Type4A_TagEmulation_demo::SetAcFilter()
{
    // ATQA, SAK, the cascade tag 88 and the seven UID bytes, each box as typed.
    QString data = txtEmulatedTagATQA[0]->text() + txtEmulatedTagATQA[1]->text() + txtEmulatedTagSACK->text() +
                   QStringLiteral("88");
    for (QLineEdit* box : txtEmulatedTagUID)
        data += box->text();
    CVCmd("AC FILTER set ATQA SACK UID", QStringLiteral("010D") + tw::HexFormatN(int(data.size() / 2), 2) + data);
}

void frm_Type4A_TagEmulation_demo::AcFilterReturnHalt() { CVCmd("AC FILTER return HALT state", QStringLiteral("010D0180")); }

void frm_Type4A_TagEmulation_demo::AcFilterReturnIdle() { CVCmd("AC FILTER return IDLE state", QStringLiteral("010D0100")); }

bool frm_Type4A_TagEmulation_demo::ReaderPollField()
{
    const QString answer = CVCmd("POLL FIELD", QStringLiteral("010300"), Entry::OncePerChange);
    if (answer == QLatin1String("000100") || answer == QLatin1String("000101")) {
        lblWarningNoAnswerFromQC70NX->hide();
        return answer == QLatin1String("000101");
    }
    lblWarningNoAnswerFromQC70NX->show();
    QCoreApplication::processEvents();
    return !answer.isEmpty();
}

void frm_Type4A_TagEmulation_demo::ListenMode(Entry entry) { CVCmd("LISTEN MODE", QStringLiteral("010500"), entry); }

QString frm_Type4A_TagEmulation_demo::ReaderPollingReading()
{
    const QString answer = AnswerOf(tw::Reader().QA70NXDll_Polling_Reading());
    QString note;
    if (answer.startsWith(QLatin1String("80")) && answer.endsWith(QLatin1String("08")) && answer.size() >= 10)
        note = QStringLiteral("\t\t [> ") + answer.mid(4, answer.size() - 10) + QStringLiteral(" ] ");
    // A frame is always logged; a poll that brought none is idle.
    Exchange("POLLING READING", Word::PollingReading, QStringLiteral("010300"), answer, note, {},
             answer.startsWith(QLatin1String("80")) ? Entry::Always : Entry::OncePerChange);
    if (answer.isEmpty())
        lblWarningNoAnswerFromQC70NX->show();
    else if (answer.endsWith(QLatin1String("08")))
        lblWarningNoAnswerFromQC70NX->hide();
    else
        QCoreApplication::processEvents();
    return answer;
}

void frm_Type4A_TagEmulation_demo::SendResponse(const QString& answer)
{
    // The answer and the transmission flag 28: the chip appends the CRC_A.
    if (answer.isEmpty()) {
        QCoreApplication::processEvents();
        return;
    }
    const QString data = answer + QStringLiteral("28");
    const QString request = QStringLiteral("0106") + tw::HexFormatN(int(data.size() / 2), 2) + data;
    const QString reply = tw::Reader().QA70NXDll_CVCmd(request).answer;
    Exchange("SEND RESPONSE", Word::CVCmd, request, reply, {},
             QStringLiteral("\t\t\t\t\t [< ") + answer + QStringLiteral(" ] "));
}

// ---- the emulation ---------------------------------------------------------------------

void frm_Type4A_TagEmulation_demo::cmd_Activate_TagEmulation_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    app.gEmulationStop = false;
    cmdStopEmergency->show();
    tag_.ResetProtocolState();
    EnableButtons(false);
    lblWarningNoAnswerFromQC70NX->hide();

    auto end = [this] {
        // A board found gone ended the run: the answer box says why, not the last empty answer.
        if (tw::BoardLostInRun())
            txtAnswer->setText(QString::fromLatin1(tw::kBoardLostReason));
        closeLogFile();
        if (gLogActive)
            showLogFile();
        QCoreApplication::processEvents();
        EnableButtons(true);
        cmdStopEmergency->hide();
    };

    if (gLogActive) {
        if (!ResetLogFile()) {
            tw::Dialogs::MsgBox(QStringLiteral("File Type4ATagEmulationLogFile.txt is corrupted, please delete it and "
                                               "try again"),
                                tw::vbOKOnly | tw::vbExclamation, QStringLiteral("Temporary Log file corrupted"));
            QCoreApplication::processEvents();
            closeLogFile();
            QCoreApplication::processEvents();
            EnableButtons(true);
            cmdStopEmergency->hide();
            return;
        }
        showLogFile();
        logFile_.setFileName(LogFilePath());
        if (!logFile_.open(QIODevice::Append)) {
            end();
            return;
        }
    }

    ReaderResetSpi();
    if (ReaderEcho() != QLatin1String("5500")) {
        lblWarningNoAnswerFromQC70NX->show();
        cmdStopEmergency_Click();
        end();
        return;
    }
    ReaderIdn();
    SetTagEmulationMode();
    SetRegisterAccA();
    SetAcFilter();

    // Field wait.
    while (!app.gEmulationStop && tw::RunGoesOn()) {
        const bool field = ReaderPollField();
        QCoreApplication::processEvents();
        if (field)
            break;
    }
    if (!app.gEmulationStop && tw::RunGoesOn()) {
        ListenMode();
        EmulationLoop();
    }
    end();
}

void frm_Type4A_TagEmulation_demo::EmulationLoop()
{
    tw::AppState& app = tw::App();
    do {
        const QString a = ReaderPollingReading();
        if (a.startsWith(QLatin1String("80"))) {
            // The frame, its CRC_A and the chip's status byte.
            bool ok = false;
            const int length = tw::HexValue(tw::Mid(a, 3, 2), &ok);
            const QString received = tw::Mid(a, 5, 2 * (ok ? length : 0));
            SendResponse(tag_.Type4A_Request_Response_stateMachine(received));
            ListenMode();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        } else if (a.startsWith(QLatin1String("8F00"))) {
            // The reader's field is gone: wait for it, then start over at RATS.
            AcFilterReturnIdle();
            bool field = false;
            while (!field && !app.gEmulationStop && tw::RunGoesOn()) {
                QCoreApplication::processEvents();
                field = ReaderPollField();
            }
            if (app.gEmulationStop)
                break;
            ListenMode();
            QCoreApplication::processEvents();
            tag_.ResetProtocolState();
            QCoreApplication::processEvents();
        } else if (a.startsWith(QLatin1String("FD00"))) {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        } else {
            if (app.gEmulationStop)
                break;
            ListenMode(Entry::OncePerChange);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    } while (!app.gEmulationStop && tw::RunGoesOn());
}
