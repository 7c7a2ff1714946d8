#include "widgets/MemoryList.h"

#include <QListWidget>
#include <QObject>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"

namespace iso15693 {

namespace {

const QString kThreeBlanks = QStringLiteral("   ");
// Lines a notch of the wheel moves, as a list of the desktop moves them.
constexpr qint32 kWheelLines = 3;

// Turns the wheel over the list's lines into moves of the sixteen lines over the
// buffer. A turn that moves nothing (the end of the buffer, lines that are no
// block lines) is the list's own: a list lower than its lines scrolls them.
class WheelPager : public QObject {
public:
    WheelPager(MemoryList& lines, QObject* parent) : QObject(parent), lines_(lines) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        auto* wheel = static_cast<QWheelEvent*>(event);
        eighths_ += wheel->angleDelta().y();
        const int notches = eighths_ / 120;
        eighths_ -= notches * 120;
        return notches == 0 || lines_.Scroll(-notches * kWheelLines);
    }

private:
    MemoryList& lines_;
    int eighths_ = 0;
};

} // namespace

MemoryView::MemoryView(QWidget* parent)
    : QListWidget(parent), bar_(new QScrollBar(Qt::Vertical, this))
{
    setViewportMargins(0, 0, bar_->sizeHint().width(), 0);
    bar_->setEnabled(false);
}

bool MemoryView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
        placeBar();
    return QListWidget::viewportEvent(event);
}

// In the margin at the viewport's right, as high as the viewport.
void MemoryView::placeBar()
{
    const QRect lines = viewport()->geometry();
    bar_->setGeometry(lines.right() + 1, lines.top(), bar_->sizeHint().width(), lines.height());
}

void MemoryView::keepLineWidth(const QString& line)
{
    // The room the line has: the viewport less the item's margins.
    const QMargins margins = viewportMargins();
    const int need = fontMetrics().horizontalAdvance(line) + 2 * spacing() + 4 + 2 * frameWidth() + margins.left()
                     + margins.right();
    setMinimumWidth(std::max(minimumWidth(), need));
}

QListWidget* MemoryList::NewView(QWidget* parent)
{
    return new MemoryView(parent);
}

void MemoryList::KeepLineWidth(QListWidget* view, const QString& line)
{
    if (auto* memory = dynamic_cast<MemoryView*>(view))
        memory->keepLineWidth(line);
}

MemoryList::~MemoryList()
{
    for (const QMetaObject::Connection& c : connections_)
        QObject::disconnect(c);
    delete pager_;
}

void MemoryList::setList(QListWidget* list)
{
    list_ = list;
    if (!list_)
        return;
    pager_ = new WheelPager(*this, list_);
    list_->viewport()->installEventFilter(pager_);
    auto* view = dynamic_cast<MemoryView*>(list_);
    bar_ = view ? view->bufferBar() : nullptr;
    if (!bar_)
        return;
    bar_->setSingleStep(1);
    bar_->setPageStep(kLines);
    connections_.push_back(QObject::connect(bar_, &QScrollBar::valueChanged, list_, [this](int top) {
        if (!placing_)
            barMoved(top);
    }));
    // Whoever fills the list, the bar shows where its lines stand.
    QAbstractItemModel* model = list_->model();
    const auto place = [this] { showPlace(); };
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::rowsInserted, list_, place));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::rowsRemoved, list_, place));
    connections_.push_back(QObject::connect(model, &QAbstractItemModel::modelReset, list_, place));
    showPlace();
}

void MemoryList::showPlace()
{
    if (!bar_)
        return;
    const tw::AppState& app = tw::App();
    const qint32 size = app.gTagMemory.Size();
    qint32 first = 0;
    const bool lines = list_->count() > 0 && base(1, first);
    placing_ = true;
    bar_->setRange(1, std::max<qint32>(1, size - (kLines - 1)));
    bar_->setValue(app.gReadViewTop);
    bar_->setEnabled(lines && size > kLines);
    placing_ = false;
}

// Dragging the slider, a click in the trough (sixteen lines, as Page Down and Page Up)
// or on an arrow (one line): the bar has held its value within the buffer already.
void MemoryList::barMoved(int top)
{
    Scroll(top - tw::App().gReadViewTop);
    showPlace();
}

bool MemoryList::base(qint32 step, qint32& out) const
{
    const QString firstLine = list_->item(0)->text();
    bool ok = false;
    const qint32 shown = tw::HexValue(firstLine.left(firstLine.indexOf(kThreeBlanks)), &ok);
    out = shown - step * (tw::App().gReadViewTop - 1);
    return ok;
}

void MemoryList::refill(qint32 base, qint32 top, qint32 step, const Label& label)
{
    tw::AppState& app = tw::App();
    const qint32 size = app.gTagMemory.Size();
    app.gReadViewTop = top;
    QStringList lines;
    for (qint32 k = top; k <= top + kLines - 1 && k <= size; ++k)
        lines << label(base + step * (k - 1)) + kThreeBlanks + app.gTagMemory.Contenu(k);
    showLines(lines);
}

// The lines go in in one step, those the list shows already left alone (a read of
// what the list shows repaints nothing); the bar shows where they stand either way.
void MemoryList::showLines(const QStringList& lines)
{
    tw::ShowLines(list_, lines);
    showPlace();
}

qint32 MemoryList::currentStep() const
{
    const LineRule rule = rule_ ? rule_() : LineRule{};
    return rule.step > 0 ? rule.step : 1;
}

MemoryList::Label MemoryList::currentLabel() const
{
    const LineRule rule = rule_ ? rule_() : LineRule{};
    if (rule.step > 0)
        return [rule](qint32 address) { return tw::HexFormatN(address & rule.mask, rule.width); };
    return [this](qint32 address) { return address_(address & tw::App().gLastPageIndex); };
}

bool MemoryList::Scroll(qint32 lines)
{
    if (!list_ || list_->count() == 0)
        return false;
    const qint32 step = currentStep();
    const qint32 size = tw::App().gTagMemory.Size();
    const qint32 top = tw::App().gReadViewTop;
    const qint32 to = std::clamp<qint32>(top + lines, 1, std::max<qint32>(1, size - (kLines - 1)));
    qint32 first = 0;
    if (to == top || !base(step, first))
        return false;
    const int row = list_->currentRow();
    refill(first, to, step, currentLabel());
    if (row >= 0)
        list_->setCurrentRow(std::min(row, list_->count() - 1));
    return true;
}

MemoryList::MemoryList(std::function<QString(qint32)> address)
    : address_(std::move(address))
{
}

void MemoryList::Fill(qint32 first, qint32 count)
{
    FillItems(count, [this, first](qint32 item) { return address_((first + item - 1) & tw::App().gLastPageIndex); });
}

// A range longer than the sixteen lines is listed with its end in view, the block the
// run reached last; Home, Page Up, the wheel or the bar's top bring its start back.
void MemoryList::FillItems(qint32 count, const std::function<QString(qint32 item)>& label)
{
    if (!list_)
        return;
    tw::AppState& app = tw::App();
    const qint32 size = app.gTagMemory.Size();
    qint32 from = 1;
    qint32 to = std::min(count, size);
    app.gReadViewTop = 1;
    if (count > kLines) {
        app.gReadViewTop = count - (kLines - 1);
        from = std::max<qint32>(1, size - (kLines - 1));
        to = size;
    }
    QStringList lines;
    for (qint32 k = from; k <= to; ++k)
        lines << label(k) + kThreeBlanks + app.gTagMemory.Contenu(k);
    showLines(lines);
}

void MemoryList::KeyDown(int keyCode)
{
    page(keyCode, currentStep(), currentLabel());
}

void MemoryList::KeyDown(int keyCode, qint32 step, qint32 mask, int width)
{
    page(keyCode, step, [mask, width](qint32 address) { return tw::HexFormatN(address & mask, width); });
}

void MemoryList::page(int keyCode, qint32 step, const Label& label)
{
    tw::AppState& app = tw::App();
    if (!list_ || list_->count() == 0)
        return;
    const qint32 size = app.gTagMemory.Size();
    qint32 first = 0;
    if (!base(step, first))
        return;
    const int row = list_->currentRow();
    auto refill = [&](qint32 top) { this->refill(first, top, step, label); };
    const qint32 top = app.gReadViewTop;
    switch (keyCode) {
    case 35: // End
        if (top < size - (kLines - 1))
            refill(size - (kLines - 1));
        break;
    case 36: // Home
        if (top != 1)
            refill(1);
        break;
    case 39: // Right
    case 40: // Down
        if (row == kLines - 1) {
            if (size >= top + kLines)
                refill(top + 1);
            list_->setCurrentRow(kLines - 1);
        }
        break;
    case 37: // Left
    case 38: // Up
        if (row == 0) {
            if (top > 1)
                refill(top - 1);
            list_->setCurrentRow(0);
        }
        break;
    case 34: // PageDown
        if (size >= top + kLines) {
            refill(size - 2 * kLines < top ? size - (kLines - 1) : top + kLines);
            list_->setCurrentRow(row);
        }
        break;
    case 33: // PageUp
        if (top > 1) {
            refill(top < kLines + 1 ? 1 : top - kLines);
            list_->setCurrentRow(row);
        }
        break;
    default:
        break;
    }
}

int MemoryList::PagingKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

} // namespace iso15693
