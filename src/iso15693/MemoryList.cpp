/*
 * Shows a window of sixteen lines over the one-based tag buffer and moves it by key. Fill writes
 * the lines after a read and records the first index in gReadViewTop; page works out the buffer's
 * start address from that index and the first line's text, then redraws. Fill therefore has to
 * come before paging, and the line format must stay readable as hex.
 */
#include "iso15693/MemoryList.h"

#include <QListWidget>

#include <algorithm>

#include "shell/AppState.h"
#include "shell/HexText.h"

namespace iso15693 {

namespace {

// Also the mark page() cuts the address at, so writer and reader must share it.
const QString kThreeBlanks = QStringLiteral("   ");
constexpr qint32 kLines = 16;

} // namespace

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
    // k counts from 1, hence the -1. The mask wraps addresses: with a last index of 63, first 60
    // and k 5 give 64, shown as 0.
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

void MemoryList::page(int keyCode, qint32 step, const std::function<QString(qint32)>& label)
{
    tw::AppState& app = tw::App();
    if (!list_ || list_->count() == 0)
        return;
    const qint32 size = app.gTagMemory.Size();
    // The first line's address tells which address the buffer's first item holds; a view
    // whose first line is no address (a message) does not page.
    const QString firstLine = list_->item(0)->text();
    bool ok = false;
    // Without the blanks, indexOf gives -1 and left(-1) keeps the whole text for HexValue to
    // judge.
    const qint32 shown = tw::HexValue(firstLine.left(firstLine.indexOf(kThreeBlanks)), &ok);
    if (!ok)
        return;
    // Address of item 1: 24 shown at top 25 with step 1 gives 0. A negative base after a wrap is
    // put right by the label's mask.
    const qint32 base = shown - step * (app.gReadViewTop - 1);
    // Taken before refill, whose clear() drops the current row.
    const int row = list_->currentRow();
    auto refill = [&](qint32 top) {
        app.gReadViewTop = top;
        list_->clear();
        for (qint32 k = top; k <= top + kLines - 1 && k <= size; ++k)
            list_->addItem(label(base + step * (k - 1)) + kThreeBlanks + app.gTagMemory.Contenu(k));
    };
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
            // With 40 items, top goes 1, 17, 25: the last step is shortened to keep sixteen lines
            // filled.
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
    // These codes must match the cases in page().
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
