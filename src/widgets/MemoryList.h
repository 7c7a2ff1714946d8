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
    // The same over lines that stand `step` addresses apart, labelled (address AND mask) at
    // `width` digits: the mailbox's lines of four bytes page by 4 within one byte.
    void KeyDown(int keyCode, qint32 step, qint32 mask, int width);
    // How the lines stand apart now, for the mouse wheel: a step of 0 is the
    // window's own block labels, one block a line.
    struct LineRule {
        qint32 step = 0;
        qint32 mask = 0;
        int width = 0;
    };
    void setLineRule(std::function<LineRule()> rule) { rule_ = std::move(rule); }
    // Moves the sixteen lines by `lines` (down when positive), within the buffer:
    // what a turn of the mouse wheel over the list does.
    void Scroll(qint32 lines);
    // The Basic key code of a Qt key the list pages with, 0 for any other key.
    static int PagingKeyCode(int qtKey);

private:
    using Label = std::function<QString(qint32 address)>;
    void page(int keyCode, qint32 step, const Label& label);
    // The address the buffer's first item holds, read from the first line's
    // address; false when the first line is no address (a message).
    bool base(qint32 step, qint32& out) const;
    void refill(qint32 base, qint32 top, qint32 step, const Label& label);

    QListWidget* list_ = nullptr;
    std::function<QString(qint32)> address_;
    std::function<LineRule()> rule_;
};

} // namespace iso15693
