#pragma once

#include <QString>
#include <functional>

class QListWidget;

namespace iso15693 {

// The sixteen-line memory list of the ISO15693 windows over gTagMemory. A line is the
// block's address, three blanks and the block's item; of a range longer than sixteen
// blocks the last sixteen are shown, and the paging keys (End, Home, the arrows at the
// first or last line, Page Down, Page Up) move the sixteen lines over the whole buffer.
// gReadViewTop holds the buffer index of the first line shown.
class MemoryList {
public:
    // `address` writes a block number as the window labels its lines; the window hands
    // its list over once it has built it.
    explicit MemoryList(std::function<QString(qint32 block)> address);
    // The list answers the mouse wheel from then on.
    void setList(QListWidget* list);

    // The items of a range read from block `first` (count blocks).
    void Fill(qint32 first, qint32 count);
    // One paging key, by its Basic key code (33 Page Up to 40 Down); other codes do nothing.
    void KeyDown(int keyCode);
    // Moves the sixteen lines by `lines` (down when positive), within the buffer:
    // what a turn of the mouse wheel over the list does.
    void Scroll(qint32 lines);
    // The Basic key code of a Qt key the list pages with, 0 for any other key.
    static int PagingKeyCode(int qtKey);

private:
    // The buffer index of the item the first line holds less one, read from
    // the first line's address.
    qint32 base() const;
    void refill(qint32 base, qint32 top);

    QListWidget* list_ = nullptr;
    std::function<QString(qint32)> address_;
};

} // namespace iso15693
