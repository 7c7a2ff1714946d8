#include "widgets/MemoryList.h"

#include <QListWidget>
#include <QObject>
#include <QWheelEvent>

#include <algorithm>

#include "shell/AppState.h"
#include "shell/HexText.h"

namespace iso15693 {

namespace {

const QString kThreeBlanks = QStringLiteral("   ");
constexpr qint32 kLines = 16;
// Lines a notch of the wheel moves, as a list of the desktop moves them.
constexpr qint32 kWheelLines = 3;

// Turns the wheel over the list's lines into moves of the sixteen lines: the
// list holds only the lines shown, so its own scrolling has nothing to move.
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
        if (notches)
            lines_.Scroll(-notches * kWheelLines);
        return true;
    }

private:
    MemoryList& lines_;
    int eighths_ = 0;
};

} // namespace

void MemoryList::setList(QListWidget* list)
{
    list_ = list;
    if (list_)
        list_->viewport()->installEventFilter(new WheelPager(*this, list_));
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
    list_->clear();
    for (qint32 k = top; k <= top + kLines - 1 && k <= size; ++k)
        list_->addItem(label(base + step * (k - 1)) + kThreeBlanks + app.gTagMemory.Contenu(k));
}

void MemoryList::Scroll(qint32 lines)
{
    if (!list_ || list_->count() == 0)
        return;
    const LineRule rule = rule_ ? rule_() : LineRule{};
    const qint32 step = rule.step > 0 ? rule.step : 1;
    const Label label = rule.step > 0
        ? Label([rule](qint32 address) { return tw::HexFormatN(address & rule.mask, rule.width); })
        : Label([this](qint32 address) { return address_(address & tw::App().gLastPageIndex); });
    const qint32 size = tw::App().gTagMemory.Size();
    const qint32 top = tw::App().gReadViewTop;
    const qint32 to = std::clamp<qint32>(top + lines, 1, std::max<qint32>(1, size - (kLines - 1)));
    qint32 first = 0;
    if (to == top || !base(step, first))
        return;
    const int row = list_->currentRow();
    refill(first, to, step, label);
    if (row >= 0)
        list_->setCurrentRow(std::min(row, list_->count() - 1));
}

MemoryList::MemoryList(std::function<QString(qint32)> address)
    : address_(std::move(address))
{
}

void MemoryList::Fill(qint32 first, qint32 count)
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
    list_->clear();
    for (qint32 k = from; k <= to; ++k)
        list_->addItem(address_((first + k - 1) & app.gLastPageIndex) + kThreeBlanks + app.gTagMemory.Contenu(k));
}

void MemoryList::KeyDown(int keyCode)
{
    page(keyCode, 1, [this](qint32 address) { return address_(address & tw::App().gLastPageIndex); });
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
