#include "shell/ExchangeLog.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Crc.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/SaveFile.h"
#include "shell/ScreenRate.h"
#include "shell/UsageFiles.h"

namespace tw {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("\r\n\t\t\t");
// Lines per paragraph of the pane: enough to keep the document's trees
// shallow, few enough that laying out the last paragraph again stays cheap.
constexpr int kLinesPerParagraph = 24;

// The log's pane. An entry goes in at the end, where the caret stands, and the
// caret moves on with it; the pane then scrolls down to the caret's line as
// showing the caret would, but leaves the pane's columns as they are: showing
// the caret itself would scroll the pane sideways to the end of a long line
// (and the log back to the start of its lines), painting the pane and its bars
// each time.
class LogPane : public QPlainTextEdit {
public:
    void ShowLastLine()
    {
        QTextBlock block = document()->lastBlock();
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return;
        const QRectF visible = QRectF(viewport()->rect()).translated(-contentOffset());
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        const QRectF lineRect = line.naturalTextRect().translated(blockBoundingGeometry(block).topLeft());
        QScrollBar* bar = verticalScrollBar();
        if (lineRect.top() < visible.top() && lineRect.bottom() < visible.bottom()) {
            bar->setValue(block.firstLineNumber() + line.lineNumber());
            return;
        }
        if (lineRect.bottom() < visible.bottom())
            return;
        // The top line is the highest from which the last line still shows whole.
        const qreal height = visible.height();
        qreal below = line.naturalTextRect().bottom();
        QTextBlock lastCounted = block;
        while (below < height && block.previous().isValid()) {
            lastCounted = block;
            do
                block = block.previous();
            while (!block.isVisible() && block.previous().isValid());
            below += blockBoundingRect(block).height();
        }
        const qreal margin = block.blockNumber() == 0 ? -document()->documentMargin() : 0;
        const int lines = block.layout()->lineCount();
        int top = 0;
        while (top < lines && below - margin - block.layout()->lineAt(top).naturalTextRect().top() > height)
            ++top;
        if (top >= lines) {
            block = lastCounted;
            top = 0;
        }
        bar->setValue(block.firstLineNumber() + top);
    }
};

QString stampLine(const QString& title)
{
    return kCrLf + LogTimeStamp() + u'\t' + title;
}

// Lone line feeds become CR LF (the saved log's line ends).
QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r'))
            out += u'\r';
        out += c;
    }
    return out;
}

} // namespace

QString MaskHexBytes(const QString& hex, const QVector<MaskRange>& ranges)
{
    if (ranges.isEmpty())
        return hex;
    QString out = hex;
    int digit = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (!IsHexDigit(out.at(i)))
            continue;
        const int byte = digit / 2;
        ++digit;
        for (const MaskRange& r : ranges) {
            if (byte >= r.firstByte && byte < r.firstByte + r.byteCount) {
                out[i] = u'*';
                break;
            }
        }
    }
    return out;
}

QString LogTimeStamp()
{
    // The local time is looked up (time zone included) once per second: a run
    // of exchanges writes hundreds of entries in a second.
    static qint64 second = -1;
    static QString stamp;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (now == second)
        return stamp;
    // Fixed layout on every locale: month-day-year and 24-hour time.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(now);
    const QDate d = local.date();
    const QTime t = local.time();
    stamp = QString::asprintf("%02d-%02d-%04d %02d:%02d:%02d", d.month(), d.day(), d.year(), t.hour(), t.minute(),
                              t.second());
    second = now;
    return stamp;
}

ExchangeLog::ExchangeLog(QObject* parent) : QObject(parent), pane_(new LogPane)
{
    pane_->setReadOnly(true);
    pane_->setUndoRedoEnabled(false); // an undo record per entry would grow without end
    pane_->setLineWrapMode(QPlainTextEdit::NoWrap);
    paneTimer_.setSingleShot(true);
    connect(&paneTimer_, &QTimer::timeout, this, &ExchangeLog::showPendingEntries);
}

ExchangeLog::~ExchangeLog()
{
    // A pane that no window took over is ours to delete.
    if (pane_ && !pane_->parent())
        delete pane_.data();
}

QPlainTextEdit* ExchangeLog::pane() const
{
    const_cast<ExchangeLog*>(this)->showPendingEntries();
    return pane_;
}

void ExchangeLog::appendEntry(const QString& text)
{
    logText_ += text;
    schedulePaneUpdate();
}

void ExchangeLog::schedulePaneUpdate()
{
    if (!paneUpdates_ || !pane_ || paneTimer_.isActive() || shownLength_ == logText_.size())
        return;
    // An entry after a pause shows at once; entries that follow within the
    // same frame of the screen wait for the next frame and go in together.
    // So do the entries of a command in its first frame: most commands end
    // within it, and their entries then go in at once, at its end.
    const qint64 frameMs = ScreenFrameMs(pane_);
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : frameMs;
    const qint64 wait = FrameWaitMs(since, frameMs);
    if (wait == 0) {
        showPendingEntries();
        return;
    }
    paneTimer_.start(int(wait));
    if (since >= frameMs)  // held for a command's first frame: shown when it ends, if it ends sooner
        WhenCommandsEnd(this, [this] { showPendingEntries(); });
}

void ExchangeLog::showPendingEntries()
{
    paneTimer_.stop();
    if (!paneUpdates_ || !pane_ || shownLength_ == logText_.size())
        return;
    // Only the new part goes into the pane, at its end, in one insertion.
    QString part = logText_.mid(shownLength_);
    shownLength_ = logText_.size();
    // The pane's paragraphs hold several lines: every line break becomes a
    // line break inside a paragraph, and only every kLinesPerParagraph-th one
    // starts a new paragraph. A long log then holds a fraction of the blocks
    // the document must keep track of; the pane's plain text reads both kinds
    // as line feeds.
    //
    // The last line of each insertion starts a paragraph of its own: the next
    // insertion then lays out that one line again, not the many lines of the
    // paragraph before it.
    QChar* d = part.data();
    const QChar* const end = d + part.size();
    QChar* out = d;
    QChar* lastBreak = nullptr;
    for (const QChar* c = d; c != end; ++c) {
        if (*c == u'\r' && c + 1 != end && c[1] == u'\n') {
            ++c;
            const bool newParagraph = ++linesInParagraph_ >= kLinesPerParagraph;
            if (newParagraph)
                linesInParagraph_ = 0;
            lastBreak = out;
            *out++ = newParagraph ? QChar(u'\n') : QChar(QChar::LineSeparator);
            continue;
        }
        if (*c == u'\n') {
            linesInParagraph_ = 0;
            lastBreak = nullptr;
        }
        *out++ = *c;
    }
    if (lastBreak) {
        *lastBreak = QChar(u'\n');
        linesInParagraph_ = 0;
    }
    part.truncate(out - d);
    // A caret the user put elsewhere (a click in the pane) is brought back to the end.
    const bool caretAtEnd = pane_->textCursor().atEnd() && !pane_->textCursor().hasSelection();
    QTextCursor c(pane_->document());
    // In one edit block the cursor leaves its column to be found when asked,
    // instead of shaping the last line's text again before and after the
    // insertion, which the layout then does once more.
    c.beginEditBlock();
    c.movePosition(QTextCursor::End);
    c.insertText(part);
    c.endEditBlock();
    // Caret at the end: the last entry shows, seen from the start of its
    // lines (a long answer must not scroll the pane sideways out of view).
    if (caretAtEnd) {
        static_cast<LogPane*>(pane_.data())->ShowLastLine();
    } else {
        pane_->setTextCursor(c);
        pane_->ensureCursorVisible();
    }
    pane_->horizontalScrollBar()->setValue(0);
    sinceShown_.start();
}

void ExchangeLog::ExchangeLogEntry(const QString& title, const QString& functionKeyword,
                                   const QString& request, const QString& answer)
{
    const QString req = MaskHexBytes(request, maskRequest_);
    const QString ans = MaskHexBytes(answer, maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(title) + kIndent + QStringLiteral(">>> ") + functionKeyword + QStringLiteral(", ")
                + req + kIndent + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::ExchangeLogEntryNoRequest(const QString& title, const QString& functionKeyword,
                                            const QString& answer)
{
    const QString ans = MaskHexBytes(answer, maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(title) + kIndent + QStringLiteral(">>> ") + functionKeyword + kIndent
                + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::UntitledEntry(const QString& functionKeyword, const QString& answer)
{
    const QString ans = MaskHexBytes(answer, maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(QStringLiteral(">>> ") + functionKeyword) + kIndent + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::UntitledEntry(const QString& functionKeyword, const QString& request,
                                const QString& answer)
{
    const QString req = MaskHexBytes(request, maskRequest_);
    const QString ans = MaskHexBytes(answer, maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(QStringLiteral(">>> ") + functionKeyword + QStringLiteral(", ") + req) + kIndent
                + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::EventLine(const QString& title) { appendEntry(stampLine(title)); }

void ExchangeLog::Note(const QString& title, const QString& message)
{
    appendEntry(stampLine(title) + kIndent + QStringLiteral(">>> ") + message);
}

bool ExchangeLog::CrcNote(const QString& answer)
{
    // Result code, length, frame, two CRC bytes, status byte. A reader status
    // other than 00 flags a frame error: the CRC is checked here to tell the
    // engineer whether the frame itself arrived intact.
    const QString a = RemoveBlanks(answer).toUpper();
    if (a.size() < 10 || a.size() % 2 != 0 || !a.startsWith(QStringLiteral("80")))
        return false;
    const QString status = a.right(2);
    if (status == QStringLiteral("00"))
        return false;
    const QString frame = a.mid(4, a.size() - 4 - 6);
    const QString received = a.mid(a.size() - 6, 4);
    const QString expected = CRC16_HexString(frame);
    QString note = QStringLiteral("  ") + status;
    if (expected == received)
        note += QStringLiteral(" -> CRC OK");
    else
        note += QStringLiteral(" -> CRC HS (expected=") + expected + u')';
    appendEntry(note);
    return true;
}

void ExchangeLog::Append(const QString& text) { appendEntry(text); }

void ExchangeLog::MaskNext(const QVector<MaskRange>& request, const QVector<MaskRange>& answer)
{
    maskRequest_ = request;
    maskAnswer_ = answer;
}

void ExchangeLog::SetPaneUpdates(bool on)
{
    paneUpdates_ = on;
    if (on)
        schedulePaneUpdate();
    else
        paneTimer_.stop();
}

void ExchangeLog::ClearLog()
{
    logText_.clear();
    shownLength_ = 0;
    linesInParagraph_ = 0;
    paneTimer_.stop();
    if (pane_) {
        pane_->clear();
        pane_->moveCursor(QTextCursor::Start);
    }
}

bool ExchangeLog::SaveLog(QWidget* parent)
{
    if (logText_.isEmpty())
        return false;
    BusyCursor busy;
    AppState& app = App();
    const QString name = Dialogs::GetSaveFileName(parent, QString(), app.gLastLogFolder,
                                                  QStringLiteral("log File (*.log)|*.log"))
                             .trimmed();
    if (name.isEmpty())
        return false;
    if (!SaveWholeFile(name, withCrLf(logText_).toUtf8(), QStringLiteral("The log could not be saved"),
                       QStringLiteral("Save Log")))
        return false;
    // Only a folder a log was saved into is worth starting the next dialog in.
    const QString folder = FolderOfFile(name);
    if (folder != app.gLastLogFolder)
        SaveLogFolder(folder);
    if (remembersLogFolder_)
        app.gLastLogFolder = folder;
    return true;
}

int LogPaneHeight(const QPlainTextEdit* pane, int lines)
{
    const int text = lines * pane->fontMetrics().lineSpacing() + 2 * int(pane->document()->documentMargin());
    const int bar = pane->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pane);
    return text + 2 * pane->frameWidth() + bar;
}

void KeepLogLines(QPlainTextEdit* pane, int lines)
{
    pane->setMinimumHeight(LogPaneHeight(pane, lines));
}

} // namespace tw
