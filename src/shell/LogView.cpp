#include "shell/BoardWait.h"
#include "shell/LogView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "shell/ExchangeLog.h"
#include "shell/PartWork.h"

namespace tw {
namespace {

// Layouts kept beyond the lines in view (those scrolled past are laid out
// again if they come back).
constexpr std::size_t kKeptLayouts = 256;

bool IsLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The bytes the character at `c` takes in UTF-8 (of text from `begin` to
// `end`): a surrogate pair takes four, counted at its first; a surrogate
// alone becomes '?'.
int Utf8Bytes(const QChar* c, const QChar* begin, const QChar* end)
{
    const char16_t u = c->unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (QChar::isHighSurrogate(u))
        return c + 1 != end && c[1].isLowSurrogate() ? 4 : 1;
    if (QChar::isLowSurrogate(u))
        return c != begin && c[-1].isHighSurrogate() ? 0 : 1;
    return 3;
}

// Lines as the pane shows them, from text as it came (`at` its place in all
// that came, in bytes of UTF-8): each line end one line feed, a CR LF one
// line end unless the pane took its two characters as two (`crThenLf`, the
// places of such line feeds), a no-break space a blank.
QString AsShown(QStringView text, qint64 at, const QVector<qint64>& crThenLf)
{
    const auto first = std::lower_bound(crThenLf.cbegin(), crThenLf.cend(), at);
    const bool splits = first != crThenLf.cend();
    QString out;
    out.reserve(text.size());
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    for (const QChar* c = begin; c != end; ++c) {
        at += Utf8Bytes(c, begin, end);
        if (IsLineEnd(*c)) {
            // `at` is now where a line feed after a CR would be.
            if (*c == u'\r' && c + 1 != end && c[1] == u'\n'
                && !(splits && std::binary_search(first, crThenLf.cend(), at))) {
                ++c;
                ++at;
            }
            out += u'\n';
            continue;
        }
        out += *c == QChar::Nbsp ? QChar(u' ') : *c;
    }
    return out;
}

// What a screen reader is told of a log pane: read-only text of many lines,
// the log's lines as its value.
class LogViewAccessible : public QAccessibleWidget {
public:
    explicit LogViewAccessible(QWidget* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const LogView*>(widget())->toPlainText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
};

QAccessibleInterface* LogViewAccessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(LogView::staticMetaObject.className()) && object && object->isWidgetType())
        return new LogViewAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent), metrics_(font())
{
    [[maybe_unused]] static const bool accessible = [] {
        QAccessible::installFactory(LogViewAccessibleFor);
        return true;
    }();
    setFocusPolicy(Qt::StrongFocus);
    // Selecting, copying and its context menu never need the board.
    WorksWhileBoardWaits(this);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    option_.setWrapMode(QTextOption::NoWrap);
    option_.setTabStopDistance(kTabStop);
    measureFont();
    updateBars();
}

LogView::~LogView() = default;

qsizetype LogView::lineStart(qsizetype line) const
{
    if (line >= heldFrom_)
        return starts_[line - heldFrom_];
    if (line >= storedLines_)   // the lines at the place of those left out
        return storedLength_ + blockLineStart(line - storedLines_);
    return pageOf(line).starts[line % kPageLines];
}

QString LogView::leftOutLine() const
{
    return QStringLiteral("... %1 lines left out: %2 ...").arg(leftOut_).arg(spill_.StoppedWords());
}

QString LogView::leftOutBlock() const { return leadIn_ + leftOutLine() + u'\n' + note_; }

qsizetype LogView::blockLineStart(qsizetype k) const
{
    const QString block = leftOutBlock();
    qsizetype at = 0;
    for (qsizetype i = 0; i < k; ++i)
        at = block.indexOf(u'\n', at) + 1;
    return at;
}

bool LogView::continuesAnEntry(qsizetype held) const
{
    // An entry's later lines (its request, its answer, a note's words) are
    // indented under its title.
    const qsizetype at = starts_[held] - heldOffset_;
    return at < text_.size() && text_.at(at) == u'\t';
}

qint64 LogView::HeldBytes() const
{
    return text_.size() * qint64(sizeof(QChar)) + raw_.size() + starts_.size() * qint64(sizeof(qsizetype))
           + rawStarts_.size() * qint64(sizeof(qint64)) + pages_.size() * qint64(sizeof(PageStart))
           + spill_.memoryBytes();
}

qsizetype LogView::lineEnd(qsizetype line) const
{
    return line + 1 < LineCount() ? lineStart(line + 1) - 1 : length();
}

LogView::Page LogView::readPage(qsizetype number) const
{
    Page page;
    page.number = number;
    const qint64 from = pages_[number].byte;
    const qint64 to = number + 1 < pages_.size() ? pages_[number + 1].byte : spill_.size();
    page.text = AsShown(QString::fromUtf8(spill_.Read(from, to - from)), from, crThenLf_);
    page.starts.reserve(kPageLines);
    qsizetype offset = pages_[number].offset;
    page.starts.append(offset);
    for (qsizetype i = 0; i + 1 < page.text.size(); ++i)
        if (page.text.at(i) == u'\n')
            page.starts.append(offset + i + 1);
    // A page that cannot be read back shows empty lines, never a crash.
    const qsizetype next = number + 1 < pages_.size() ? pages_[number + 1].offset : storedLength_;
    if (page.starts.size() != kPageLines || page.text.size() != next - offset) {
        page.text = QString(next - offset, u' ');
        page.starts.clear();
        const qsizetype width = (next - offset) / kPageLines;
        for (qsizetype i = 0; i < kPageLines; ++i)
            page.starts.append(offset + i * width);
    }
    return page;
}

const LogView::Page& LogView::pageOf(qsizetype line) const
{
    const qsizetype number = line / kPageLines;
    for (const Page& page : readBack_)
        if (page.number == number)
            return page;
    Page& slot = readBack_[nextReadBack_];
    nextReadBack_ = (nextReadBack_ + 1) % readBack_.size();
    slot = readPage(number);
    return slot;
}

QChar LogView::charAt(qsizetype offset) const
{
    if (offset >= heldOffset_)
        return text_.at(offset - heldOffset_);
    if (offset >= storedLength_) {
        const QString line = leftOutBlock();
        const qsizetype at = offset - storedLength_;
        return at < line.size() ? line.at(at) : QChar(u'\n');
    }
    const auto after = std::upper_bound(pages_.cbegin(), pages_.cend(), offset,
                                        [](qsizetype o, const PageStart& p) { return o < p.offset; });
    const qsizetype number = qsizetype(after - pages_.cbegin()) - 1;
    const Page& page = pageOf(number * kPageLines);
    return page.text.at(offset - pages_[number].offset);
}

QString LogView::textBetween(qsizetype from, qsizetype to) const
{
    from = std::clamp<qsizetype>(from, 0, length());
    to = std::clamp<qsizetype>(to, from, length());
    QString out;
    if (from < storedLength_) {
        out.reserve(to - from);
        const auto after = std::upper_bound(pages_.cbegin(), pages_.cend(), from,
                                            [](qsizetype o, const PageStart& p) { return o < p.offset; });
        for (qsizetype number = qsizetype(after - pages_.cbegin()) - 1;
             number < pages_.size() && pages_[number].offset < to; ++number) {
            const Page page = readPage(number);
            const qsizetype start = pages_[number].offset;
            const qsizetype a = std::max(from, start) - start;
            const qsizetype b = std::min(to, start + page.text.size()) - start;
            out += QStringView(page.text).mid(a, b - a);
        }
    }
    if (to > storedLength_ && from < heldOffset_) {
        const QString line = leftOutBlock() + u'\n';
        const qsizetype a = std::max(from, storedLength_) - storedLength_;
        out += QStringView(line).mid(a, std::min(to, heldOffset_) - storedLength_ - a);
    }
    if (to > heldOffset_) {
        const qsizetype a = std::max(from, heldOffset_) - heldOffset_;
        out += QStringView(text_).mid(a, to - heldOffset_ - a);
    }
    return out;
}

LogView::AppendedText LogView::TextAsAppended() const
{
    AppendedText text;
    text.stored_ = spill_.Hold();
    if (leftOut_ > 0)
        text.leftOut_ = leadInRaw_ + (leftOutLine() + QStringLiteral("\r\n") + note_ + QStringLiteral("\r\n")).toUtf8();
    text.held_ = raw_;
    return text;
}

std::optional<QByteArray> LogView::AppendedText::NextPart()
{
    const qint64 stored = stored_.size();
    if (read_ < stored) {
        const qint64 count = std::min(LogSpill::kReadPart, stored - read_);
        QByteArray bytes = stored_.Read(read_, count);
        if (bytes.isEmpty())
            return std::nullopt;
        read_ += count;
        return bytes;
    }
    qint64 at = read_ - stored;
    if (at < leftOut_.size()) {
        read_ += leftOut_.size();
        return leftOut_;
    }
    at -= leftOut_.size();
    if (at < held_.size()) {
        const qint64 count = std::min<qint64>(LogSpill::kReadPart, held_.size() - at);
        read_ += count;
        return held_.mid(at, count);
    }
    return QByteArray();
}

QString LogView::toPlainText() const { return heldFrom_ == 0 ? text_ : textBetween(0, length()); }

QString LogView::LineText(qsizetype line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    if (line >= heldFrom_)
        return text_.mid(lineStart(line) - heldOffset_, lineEnd(line) - lineStart(line));
    if (line >= storedLines_) {
        const QString block = leftOutBlock();
        const qsizetype start = blockLineStart(line - storedLines_);
        const qsizetype end = block.indexOf(u'\n', start);
        return block.mid(start, end < 0 ? -1 : end - start);
    }
    // The line's end can be on the next page: both are found before the page
    // is taken, as finding one can put another in the place of a page read back.
    const qsizetype start = lineStart(line);
    const qsizetype end = lineEnd(line);
    const Page& page = pageOf(line);
    return page.text.mid(start - page.starts.first(), end - start);
}

void LogView::spillOldLines()
{
    const qsizetype held = starts_.size();
    if (text_.size() <= kHeldCharactersBound && held <= kHeldLinesBound)
        return;
    // Down to half the bounds, in whole pages; the last line stays, as it can go on.
    const qsizetype keepFrom = length() - kHeldCharactersBound / 2;
    qsizetype cut = std::lower_bound(starts_.cbegin(), starts_.cend(), keepFrom) - starts_.cbegin();
    cut = std::max(cut, held - kHeldLinesBound / 2);
    cut = (cut + kPageLines - 1) / kPageLines * kPageLines;
    if (cut > held - 1)
        cut = (held - 1) / kPageLines * kPageLines;
    if (cut <= 0)
        return;

    // The pages go to disk as they came, while no line is left out before them.
    qsizetype stored = 0;
    if (leftOut_ == 0 && !spill_.failed()) {
        QVector<qsizetype> pageEnds;
        for (qsizetype line = kPageLines; line <= cut; line += kPageLines)
            pageEnds.append(qsizetype(rawStarts_[line] - rawStarts_[0]));
        const qsizetype pages = spill_.AppendParts(QByteArrayView(raw_).first(pageEnds.back()), pageEnds);
        for (qsizetype page = 0; page < pages; ++page)
            pages_.append({rawStarts_[page * kPageLines], starts_[page * kPageLines]});
        stored = pages * kPageLines;
        storedLines_ += stored;
        storedLength_ = starts_[stored];
    }
    // What the disk did not take is left out, unless a copy under way reads
    // the lines: they are left out once it is over. The place of the lines
    // left out falls between two entries: the entry the first part ends in
    // keeps its later lines before it, and the latest lines begin with an entry.
    qsizetype gone = copy_ ? stored : cut;
    qsizetype leadEnd = stored;
    if (gone > stored) {
        if (leftOut_ == 0)
            while (leadEnd < gone && continuesAnEntry(leadEnd))
                ++leadEnd;
        qsizetype next = gone;
        while (next > leadEnd && continuesAnEntry(next))
            --next;
        if (next == leadEnd) {
            next = gone;
            while (next < held - 1 && continuesAnEntry(next))
                ++next;
        }
        if (next <= leadEnd)
            next = leadEnd = stored;
        gone = next;
    }
    if (gone == 0)
        return;
    const qsizetype leftNow = gone - leadEnd;
    const bool firstLeftOut = leftOut_ == 0 && leftNow > 0;
    if (firstLeftOut) {
        leadIn_ = text_.mid(starts_[stored] - heldOffset_, starts_[leadEnd] - starts_[stored]);
        leadInRaw_ = raw_.mid(qsizetype(rawStarts_[stored] - rawStarts_[0]),
                              qsizetype(rawStarts_[leadEnd] - rawStarts_[stored]));
        leadInLines_ = leadEnd - stored;
        // Said where the user looks after the run: beside the line that says
        // how many are left out.
        // A disk limit the setting could not give as it is was said once,
        // in a note that may be among the lines left out (the first part
        // kept in memory ends before it): it is said here too, so that the
        // log keeps it whichever part stays.
        const QString detail = spill_.failure();
        const QString& replaced = spill_.limitReplacedWords();
        note_ = QStringLiteral("\t\t\t") + QLatin1String(kNoteMark)
                + QStringLiteral("From here on this log keeps its first part and its latest lines, the lines "
                                 "between left out: %1")
                      .arg(spill_.StoppedWords())
                + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + u')')
                + (replaced.isEmpty() ? QString() : QStringLiteral("; ") + replaced);
    }
    leftOut_ += leftNow;

    // The held lines after them are numbered, and placed, anew: after the
    // line that says what is left out.
    const qsizetype oldFirst = starts_[gone];
    const qsizetype newOffset = storedLength_ + (leftOut_ > 0 ? leftOutBlock().size() + 1 : 0);
    const qsizetype shift = newOffset - oldFirst;
    text_.remove(0, oldFirst - heldOffset_);
    starts_.remove(0, gone);
    raw_.remove(0, qsizetype(rawStarts_[gone] - rawStarts_[0]));
    rawStarts_.remove(0, gone);
    if (shift != 0)
        for (qsizetype& start : starts_)
            start += shift;
    const auto moved = [&](qsizetype offset) {
        return offset >= oldFirst ? offset + shift : std::min(offset, storedLength_);
    };
    anchor_ = moved(anchor_);
    position_ = moved(position_);
    heldOffset_ = newOffset;
    heldFrom_ = storedLines_ + (leftOut_ > 0 ? leadInLines_ + 2 : 0);
    // The places of CR LF taken as two line ends matter where lines are read
    // back: on disk.
    crThenLf_.erase(std::lower_bound(crThenLf_.begin(), crThenLf_.end(), spill_.size()),
                    std::lower_bound(crThenLf_.begin(), crThenLf_.end(), rawStarts_[0]));
    if (leftNow > 0) {
        layouts_.clear();
        for (const QString& line : leftOutBlock().split(u'\n'))
            widest_ = std::max(widest_, lineWidth(line));
    }
    // A string emptied at its front keeps its room: a new one of the held
    // size lets the rest go.
    text_.squeeze();
    starts_.squeeze();
    raw_.squeeze();
    rawStarts_.squeeze();
    if (firstLeftOut)
        emit LeavesLinesOut(spill_.StoppedWords(), spill_.failure());
}

qreal LogView::lineWidth(QStringView line) const
{
    qreal x = 0;
    for (const QChar c : line)
        x = advance(x, c);
    return x;
}

qreal LogView::advance(qreal x, QChar c) const
{
    if (c == u'\t')
        return (std::floor(x / kTabStop) + 1) * kTabStop;
    if (c.unicode() < asciiAdvance_.size())
        return x + asciiAdvance_[c.unicode()];
    return x + metrics_.horizontalAdvance(c);
}

void LogView::measureFont()
{
    // The log's text is Latin script drawn without shaping: a line is as wide
    // as its characters' advances.
    metrics_ = QFontMetricsF(font());
    for (std::size_t c = 0; c < asciiAdvance_.size(); ++c)
        asciiAdvance_[c] = c < 32 ? 0 : metrics_.horizontalAdvance(QChar(char16_t(c)));
}

void LogView::remeasureLines()
{
    widest_ = 0;
    qreal x = 0;
    const auto measure = [&](QStringView text) {
        for (const QChar c : text) {
            if (c == u'\n') {
                widest_ = std::max(widest_, x);
                x = 0;
            } else {
                x = advance(x, c);
            }
        }
    };
    for (qsizetype number = 0; number < pages_.size(); ++number)
        measure(readPage(number).text);
    if (leftOut_ > 0)
        measure(leftOutBlock() + u'\n');
    measure(text_);
    lastLineWidth_ = x;
    widest_ = std::max(widest_, x);
}

void LogView::AppendText(QStringView text)
{
    if (text.isEmpty())
        return;
    const qsizetype oldLines = LineCount();
    // The last line may go on: its layout is made again when it is next shown.
    layouts_.erase(oldLines - 1);

    // As it came, for Save Log; where each line starts in it, to write the
    // older lines to disk as they came.
    qint64 at = rawStarts_.first() + raw_.size();
    if (endedOnCr_ && text.front() == u'\n')
        crThenLf_.append(at);
    endedOnCr_ = text.back() == u'\r';
    raw_ += text.toUtf8();

    qsizetype out = text_.size();
    text_.resize(out + text.size());
    QChar* d = text_.data();
    qreal x = lastLineWidth_;
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    for (const QChar* c = begin; c != end; ++c) {
        at += Utf8Bytes(c, begin, end);
        if (IsLineEnd(*c)) {
            if (*c == u'\r' && c + 1 != end && c[1] == u'\n') {
                ++c;
                ++at;
            }
            d[out++] = u'\n';
            starts_.append(heldOffset_ + out);
            rawStarts_.append(at);
            widest_ = std::max(widest_, x);
            x = 0;
            continue;
        }
        d[out++] = *c == QChar::Nbsp ? QChar(u' ') : *c;
        x = advance(x, *c);
    }
    text_.truncate(out);
    lastLineWidth_ = x;
    widest_ = std::max(widest_, x);
    spillOldLines();

    updateBars();
    showEnd();
    // The line that went on and the new ones repaint; the lines before them
    // have only moved, if the view scrolled.
    const int spacing = fontMetrics().lineSpacing();
    const int top = kMargin + int(oldLines - 1 - verticalScrollBar()->value()) * spacing;
    viewport()->update(0, std::max(0, top), viewport()->width(), viewport()->height());
    emit TextAppended(text.size());
}

void LogView::Clear()
{
    if (copy_)
        copy_->GiveUp();   // the clipboard stays as it was
    copy_ = nullptr;
    text_.clear();
    text_.squeeze();
    starts_ = {0};
    raw_.clear();
    raw_.squeeze();
    rawStarts_ = {0};
    endedOnCr_ = false;
    crThenLf_.clear();
    heldFrom_ = 0;
    heldOffset_ = 0;
    pages_.clear();
    storedLines_ = 0;
    storedLength_ = 0;
    leftOut_ = 0;
    leadIn_.clear();
    leadInRaw_.clear();
    leadInLines_ = 0;
    note_.clear();
    readBack_ = {};
    spill_.Clear();
    widest_ = 0;
    lastLineWidth_ = 0;
    layouts_.clear();
    anchor_ = position_ = 0;
    selecting_ = false;
    updateBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString LogView::SelectedText() const
{
    return textBetween(std::min(anchor_, position_), std::max(anchor_, position_));
}

void LogView::Select(qsizetype anchor, qsizetype position)
{
    anchor_ = std::clamp<qsizetype>(anchor, 0, length());
    position_ = std::clamp<qsizetype>(position, 0, length());
    viewport()->update();
}

void LogView::SelectAll() { Select(0, length()); }

void LogView::Copy()
{
    if (!HasSelection() || copy_)
        return;
    const qsizetype from = std::min(anchor_, position_);
    const qsizetype to = std::max(anchor_, position_);
    if (to - from <= kCopyInOneGo) {
        QApplication::clipboard()->setText(SelectedText());
        return;
    }
    // A part at a time: the lines on disk come back a page at a time.
    struct Copying {
        QString text;
        qsizetype at = 0;
        qsizetype to = 0;
    };
    auto copying = std::make_shared<Copying>();
    copying->at = from;
    copying->to = to;
    PartWork::Row row;
    row.label = tr("Copying the selected lines...");
    row.title = tr("Copy");
    row.total = to - from;
    row.inOneGo = kCopyInOneGo;
    row.step = [this, copying] {
        const qsizetype end = std::min(copying->to, copying->at + kCopyInOneGo);
        copying->text += textBetween(copying->at, end);
        copying->at = end;
        return end == copying->to ? PartWork::Step::Done : PartWork::Step::More;
    };
    row.done = [copying, from] { return copying->at - from; };
    row.ended = [this, copying](PartWork::End end) {
        copy_ = nullptr;
        if (end == PartWork::End::Done)
            QApplication::clipboard()->setText(copying->text);
    };
    copy_ = new PartWork(this, this, std::move(row));
    copy_->Run();
}

int LogView::FirstLineInView() const { return verticalScrollBar()->value(); }

int LogView::LinesInView() const
{
    return std::max(0, viewport()->height() - 2 * kMargin) / std::max(1, fontMetrics().lineSpacing());
}

void LogView::updateBars()
{
    const int lines = std::max(1, LinesInView());
    QScrollBar* v = verticalScrollBar();
    v->setPageStep(lines);
    v->setRange(0, int(std::max<qsizetype>(0, LineCount() - lines)));
    QScrollBar* h = horizontalScrollBar();
    const int width = viewport()->width();
    h->setPageStep(std::max(1, width));
    h->setRange(0, std::max(0, int(std::ceil(widest_)) + 2 * kMargin - width));
}

void LogView::showEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    horizontalScrollBar()->setValue(0);
}

QTextLayout* LogView::layoutOf(qsizetype line) const
{
    auto found = layouts_.find(line);
    if (found != layouts_.end())
        return found->second.get();
    if (layouts_.size() >= kKeptLayouts) {
        // Keep the lines in view, forget the rest.
        const qsizetype first = verticalScrollBar()->value();
        const qsizetype last = first + LinesInView() + 1;
        for (auto it = layouts_.begin(); it != layouts_.end();)
            it = it->first < first || it->first > last ? layouts_.erase(it) : std::next(it);
    }
    auto layout = std::make_unique<QTextLayout>(LineText(line), font());
    layout->setTextOption(option_);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine row = layout->createLine();
    if (row.isValid()) {
        row.setLineWidth(std::max<qreal>(widest_, 1) + kTabStop);
        row.setPosition(QPointF(0, 0));
    }
    layout->endLayout();
    QTextLayout* made = layout.get();
    layouts_.emplace(line, std::move(layout));
    return made;
}

void LogView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int spacing = std::max(1, fontMetrics().lineSpacing());
    const qsizetype first = verticalScrollBar()->value();
    const qsizetype from = first + std::max(0, area.top() - kMargin) / spacing;
    const qsizetype to = std::min<qsizetype>(LineCount() - 1, first + std::max(0, area.bottom() - kMargin) / spacing);
    const qreal left = kMargin - horizontalScrollBar()->value();
    const qsizetype selFrom = std::min(anchor_, position_);
    const qsizetype selTo = std::max(anchor_, position_);
    painter.setPen(palette().color(QPalette::Text));
    for (qsizetype line = from; line <= to; ++line) {
        const qsizetype start = lineStart(line);
        const qsizetype stop = lineEnd(line);
        QList<QTextLayout::FormatRange> selection;
        if (selFrom < selTo && selFrom <= stop && selTo > start) {
            QTextLayout::FormatRange range;
            range.start = int(std::max(selFrom, start) - start);
            range.length = int(std::min(selTo, stop) - start) - range.start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            if (range.length > 0)
                selection.append(range);
        }
        const qreal top = kMargin + qreal(line - first) * spacing;
        layoutOf(line)->draw(&painter, QPointF(left, top), selection, area);
    }
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const bool atEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    updateBars();
    if (atEnd)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogView::scrollContentsBy(int dx, int dy)
{
    // Scrolled by whole lines, the lines still in view move and only those
    // that come into view are drawn.
    if (dx != 0 || std::abs(dy) >= LinesInView()) {
        viewport()->update();
        return;
    }
    viewport()->scroll(0, dy * fontMetrics().lineSpacing());
    // The margin above the first line keeps no part of a line moved into it.
    viewport()->update(0, 0, viewport()->width(), kMargin);
}

void LogView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        measureFont();
        remeasureLines();
        layouts_.clear();
        updateBars();
        viewport()->update();
    }
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        Copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (event == QKeySequence::MoveToStartOfDocument) {
        v->triggerAction(QAbstractSlider::SliderToMinimum);
        h->triggerAction(QAbstractSlider::SliderToMinimum);
        return;
    }
    if (event == QKeySequence::MoveToEndOfDocument) {
        v->triggerAction(QAbstractSlider::SliderToMaximum);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: v->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Down: v->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_PageUp: v->triggerAction(QAbstractSlider::SliderPageStepSub); return;
    case Qt::Key_PageDown: v->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
    case Qt::Key_Left: h->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
    case Qt::Key_Right: h->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
    case Qt::Key_Home: h->triggerAction(QAbstractSlider::SliderToMinimum); return;
    case Qt::Key_End: h->triggerAction(QAbstractSlider::SliderToMaximum); return;
    default: break;
    }
    event->ignore();
}

qsizetype LogView::offsetAt(QPoint point) const
{
    const int spacing = std::max(1, fontMetrics().lineSpacing());
    const int row = point.y() < kMargin ? -1 : (point.y() - kMargin) / spacing;
    const qsizetype line = std::clamp<qsizetype>(verticalScrollBar()->value() + row, 0, LineCount() - 1);
    const QTextLine text = layoutOf(line)->lineAt(0);
    const qreal x = point.x() - (kMargin - horizontalScrollBar()->value());
    const int column = text.isValid() ? text.xToCursor(x) : 0;
    return std::min(lineStart(line) + column, lineEnd(line));
}

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const qsizetype at = offsetAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = at;
    position_ = at;
    selecting_ = true;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* event)
{
    if (!selecting_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    // Dragged past the top or the bottom, the view follows a line at a time.
    if (at.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (at.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    position_ = offsetAt(at);
    viewport()->update();
}

void LogView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    QClipboard* clipboard = QApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    qsizetype from = offsetAt(event->position().toPoint());
    qsizetype to = from;
    while (from > 0 && IsWordCharacter(charAt(from - 1)))
        --from;
    while (to < length() && IsWordCharacter(charAt(to)))
        ++to;
    Select(from, to);
    selecting_ = false;
}

void LogView::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy") + u'\t' + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this, [this] { Copy(); });
    menu->addSeparator();
    QAction* all = menu->addAction(tr("Select All") + u'\t' +
                                   QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    all->setEnabled(length() > 0);
    connect(all, &QAction::triggered, this, [this] { SelectAll(); });
    menu->popup(event->globalPos());
}

} // namespace tw
