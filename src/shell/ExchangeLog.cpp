#include "shell/ExchangeLog.h"

#include "shell/ReaderLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFontMetricsF>
#include <QStringDecoder>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/PartWork.h"
#include "shell/SaveFile.h"
#include "shell/ScreenRate.h"
#include "shell/UsageFiles.h"

namespace tw {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kIndent = QStringLiteral("\r\n\t\t\t");
QString stampLine(const QString& title)
{
    return kCrLf + LogTimeStamp() + u'\t' + title;
}

// Lone line feeds become CR LF (the saved log's line ends), in text as UTF-8,
// where a CR or a LF is one byte and never part of another character.
// `previous` is the byte before the text (none at the log's start), and then
// its last.
QByteArray withCrLf(QByteArrayView text, char& previous)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) {
        if ((at > 0 ? text[at - 1] : previous) == '\r')
            continue;
        out += text.sliced(from, at - from);
        out += '\r';
        from = at;
    }
    out += text.sliced(from);
    if (!text.isEmpty())
        previous = text.back();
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

ExchangeLog::ExchangeLog(QObject* parent) : QObject(parent), pane_(new LogView)
{
    paneTimer_.setSingleShot(true);
    connect(&paneTimer_, &QTimer::timeout, this, &ExchangeLog::paneUpdateDue);
}

ExchangeLog::~ExchangeLog()
{
    // A pane that no window took over is ours to delete.
    if (pane_ && !pane_->parent())
        delete pane_.data();
}

LogView* ExchangeLog::pane() const
{
    const_cast<ExchangeLog*>(this)->showPendingEntries();
    return pane_;
}

void ExchangeLog::appendEntry(const QString& text)
{
    logText_ += text;
    // A burst of entries within a frame goes to the pane once it is long,
    // so that the log itself holds little.
    if (logText_.size() - shownLength_ >= kHeldCharactersBound && paneUpdates_ && pane_)
        showPendingEntries();
    else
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

void ExchangeLog::paneUpdateDue()
{
    // The timer can fire before a command's first frame is over when the
    // command time is scaled: the entries then still wait for it.
    if (pane_) {
        const qint64 frameMs = ScreenFrameMs(pane_);
        const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : frameMs;
        if (const qint64 wait = FrameWaitMs(since, frameMs); wait > 0) {
            paneTimer_.start(int(wait));
            return;
        }
    }
    showPendingEntries();
}

void ExchangeLog::showPendingEntries()
{
    paneTimer_.stop();
    if (!paneUpdates_ || !pane_ || shownLength_ == logText_.size())
        return;
    // Only the new part goes into the pane, at its end, in one insertion.
    pane_->AppendText(QStringView(logText_).mid(shownLength_));
    shownLength_ = logText_.size();
    // Once the pane keeps older lines on disk, the text is the pane's alone:
    // the log holds only what the pane has not taken yet.
    if (!pane_->HoldsEveryLine()) {
        logText_ = QString();
        shownLength_ = 0;
    }
    sinceShown_.start();
    // A disk limit the setting could not give as it is, said once.
    if (const QString replaced = pane_->TakeSettingNote(); !replaced.isEmpty())
        Note(QStringLiteral("LOG"), replaced);
}

bool ExchangeLog::isEmpty() const { return logText_.isEmpty() && (!pane_ || pane_->isEmpty()); }

const QString& ExchangeLog::LogText() const
{
    if (!pane_ || pane_->HoldsEveryLine())
        return logText_;
    LogView::AppendedText text = pane_->TextAsAppended();
    QStringDecoder utf8(QStringDecoder::Utf8);
    whole_.clear();
    whole_.reserve(text.size() + logText_.size());
    while (const std::optional<QByteArray> part = text.NextPart()) {
        if (part->isEmpty())
            break;
        whole_ += utf8(*part);
    }
    whole_ += QStringView(logText_).mid(shownLength_);
    return whole_;
}

void ExchangeLog::ExchangeLogEntry(const QString& title, const QString& functionKeyword,
                                   const QString& request, const QString& answer)
{
    const QString req = MaskHexBytes(request, maskRequest_);
    const QString ans = MaskHexBytes(AnswerOrNotSent(answer), maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(title) + kIndent + QStringLiteral(">>> ") + functionKeyword + QStringLiteral(", ")
                + req + kIndent + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::ExchangeLogEntryNoRequest(const QString& title, const QString& functionKeyword,
                                            const QString& answer)
{
    const QString ans = MaskHexBytes(AnswerOrNotSent(answer), maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(title) + kIndent + QStringLiteral(">>> ") + functionKeyword + kIndent
                + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::UntitledEntry(const QString& functionKeyword, const QString& answer)
{
    const QString ans = MaskHexBytes(AnswerOrNotSent(answer), maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(QStringLiteral(">>> ") + functionKeyword) + kIndent + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::UntitledEntry(const QString& functionKeyword, const QString& request,
                                const QString& answer)
{
    const QString req = MaskHexBytes(request, maskRequest_);
    const QString ans = MaskHexBytes(AnswerOrNotSent(answer), maskAnswer_);
    maskRequest_.clear();
    maskAnswer_.clear();
    appendEntry(stampLine(QStringLiteral(">>> ") + functionKeyword + QStringLiteral(", ") + req) + kIndent
                + QStringLiteral("<<< ") + ans);
}

void ExchangeLog::EventLine(const QString& title) { appendEntry(stampLine(title)); }

void ExchangeLog::Note(const QString& title, const QString& message)
{
    // A note is no frame: it never takes the ">>> " of a request, so a reader
    // of the log (or of a saved log) tells what was sent from what was said.
    appendEntry(stampLine(title) + kIndent + QLatin1String(kNoteMark) + message);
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
    logText_.squeeze();
    shownLength_ = 0;
    whole_ = QString();
    paneTimer_.stop();
    if (pane_)
        pane_->Clear();
}

bool ExchangeLog::SaveLog(QWidget* parent)
{
    if (isEmpty() || save_)
        return false;
    auto busy = std::make_shared<BusyCursor>();
    AppState& app = App();
    const QString name = Dialogs::GetSaveFileName(parent, QString(), app.gLastLogFolder,
                                                  QStringLiteral("log File (*.log)|*.log"))
                             .trimmed();
    if (name.isEmpty() || isEmpty())
        return false;
    // The log as it is now, the pane's part first (its older lines from
    // disk), then what the pane has not taken yet; what comes meanwhile waits
    // for the next save.
    struct Saving {
        explicit Saving(const QString& path) : writer(path) {}
        WholeFileWriter writer;
        LogView::AppendedText text;
        QByteArray tail;
        bool tailGiven = false;
        bool committing = false;
        char previous = 0;
        qint64 done = 0;
    };
    auto saving = std::make_shared<Saving>(name);
    if (pane_) {
        saving->text = pane_->TextAsAppended();
        saving->tail = QStringView(logText_).mid(shownLength_).toUtf8();
    } else {
        saving->tail = logText_.toUtf8();
    }
    PartWork::Row row;
    row.label = QStringLiteral("Saving the log to %1...").arg(QDir::toNativeSeparators(name));
    row.title = QStringLiteral("Save Log");
    row.total = saving->text.size() + saving->tail.size();
    row.inOneGo = kSaveInOneGo;
    row.step = [saving] {
        Saving& s = *saving;
        // The writer's thread writes and syncs beside the event loop; the
        // save gives it the next part once it has room, and waits for its commit.
        if (s.committing) {
            const std::optional<SaveOutcome> outcome = s.writer.Committed();
            if (!outcome)
                return PartWork::Step::Waits;
            return *outcome ? PartWork::Step::Done : PartWork::Step::Failed;
        }
        if (s.writer.failed())
            return PartWork::Step::Failed;
        if (!s.writer.TakesMore())
            return PartWork::Step::Waits;
        std::optional<QByteArray> part = s.text.NextPart();
        if (!part) {
            s.writer.Cancel(QStringLiteral("the log's older lines cannot be read back from the cache folder"));
            return PartWork::Step::Failed;
        }
        if (part->isEmpty() && !s.tailGiven) {
            s.tailGiven = true;
            part = s.tail;
        }
        if (part->isEmpty()) {
            s.writer.StartCommit();
            s.committing = true;
            return PartWork::Step::Waits;
        }
        s.done += part->size();
        if (!s.writer.Write(withCrLf(*part, s.previous)))
            return PartWork::Step::Failed;
        return PartWork::Step::More;
    };
    row.done = [saving] { return saving->done; };
    row.ended = [this, saving, name, busy](PartWork::End end) {
        save_ = nullptr;
        if (end == PartWork::End::Done) {
            // Only a folder a log was saved into is worth starting the next dialog in.
            AppState& app = App();
            const QString folder = FolderOfFile(name);
            const bool newFolder = folder != app.gLastLogFolder;
            if (remembersLogFolder_)
                app.gLastLogFolder = folder;
            // Written last, beside the event loop: its sync waits behind the
            // disk's write of the log.
            if (newFolder)
                SaveLogFolder(folder, WriteWholeFileBeside);
        } else if (end == PartWork::End::Failed) {
            // A cancelled save leaves the file as it was, as the user asked;
            // a failed one says why.
            SayNotSaved(QStringLiteral("The log could not be saved"), saving->writer.reason(),
                        QStringLiteral("Save Log"));
        }
    };
    save_ = new PartWork(this, parent, std::move(row));
    const std::optional<PartWork::End> end = save_->Run();
    return end == PartWork::End::Done;
}

namespace {

// The widest of a block read's lines (one block of an ISO15693 tag read: the
// longest lines of the usual entry) in that font, with tabs at that distance.
qreal BlockReadWidth(const QFont& font, qreal tabStop)
{
    static const QString kBlockRead[] = {kIndent.mid(2) + QStringLiteral(">>> QA70NXDLL_SENDRECEIVE, 02200F"),
                                         kIndent.mid(2) + QStringLiteral("<<< 8008000000000000077CF00")};
    const QFontMetricsF fm(font);
    qreal widest = 0;
    for (const QString& line : kBlockRead)
        widest = std::max(widest, fm.size(Qt::TextExpandTabs, line, int(tabStop)).width());
    return widest;
}

int ScrollBarExtent(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w); }

// The dynamic property that marks a text box as a log.
const char* const kLogBoxProperty = "twLogBox";

} // namespace

int LogPaneHeight(const LogView* pane, int lines)
{
    const int text = lines * pane->fontMetrics().lineSpacing() + 2 * LogView::kMargin;
    return text + 2 * pane->frameWidth() + ScrollBarExtent(pane);
}

void KeepLogLines(LogView* pane, int lines)
{
    pane->setMinimumHeight(LogPaneHeight(pane, lines));
}

int LogPaneWidth(const LogView* pane)
{
    const qreal widest = BlockReadWidth(pane->font(), LogView::kTabStop);
    return int(std::ceil(widest)) + 2 * LogView::kMargin + 2 * pane->frameWidth() + ScrollBarExtent(pane);
}

void KeepLogWidth(LogView* pane)
{
    pane->setMinimumWidth(LogPaneWidth(pane));
}

void MakeLogBox(QTextEdit* box, qreal tabStop)
{
    box->setReadOnly(true);
    box->setAcceptRichText(false);
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setTabStopDistance(tabStop);
    box->setProperty(kLogBoxProperty, true);
}

bool IsLogBox(const QWidget* w) { return w->property(kLogBoxProperty).toBool(); }

int LogBoxHeight(const QTextEdit* box, int lines)
{
    const int margin = int(std::ceil(box->document()->documentMargin()));
    const int text = lines * QFontMetrics(box->font()).lineSpacing() + 2 * margin;
    return text + 2 * box->frameWidth() + ScrollBarExtent(box);
}

int LogBoxWidth(const QTextEdit* box)
{
    const qreal widest = BlockReadWidth(box->font(), box->tabStopDistance());
    return int(std::ceil(widest + 2 * box->document()->documentMargin())) + 2 * box->frameWidth()
           + ScrollBarExtent(box);
}

void KeepLogLines(QTextEdit* box, int lines)
{
    box->setMinimumHeight(LogBoxHeight(box, lines));
}

void KeepLogWidth(QTextEdit* box)
{
    box->setMinimumWidth(LogBoxWidth(box));
}

} // namespace tw
