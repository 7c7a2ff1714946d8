#pragma once

#include <QListWidget>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QScrollBar;

namespace iso15693 {

// The list widget of a sixteen-line memory list: the lines themselves, and at their right
// a scroll bar over the whole buffer (the list's own bar moves only the lines it holds, and
// shows only where the list is lower than they are).
class MemoryView : public QListWidget {
public:
    explicit MemoryView(QWidget* parent = nullptr);
    QScrollBar* bufferBar() const { return bar_; }
    // The view keeps at least the width that shows `line` whole in its font, beside
    // the buffer's bar, without scrolling sideways (and any larger least width it has).
    void keepLineWidth(const QString& line);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void placeBar();
    QScrollBar* bar_;
};

// The sixteen-line memory list of the memory windows over gTagMemory. A line is the
// block's address, three blanks and the block's item; of a range longer than sixteen
// items the last sixteen are shown, and the paging keys (End, Home, the arrows at the first or last
// line, Page Down, Page Up), the mouse wheel and the view's scroll bar move the sixteen
// lines over the whole buffer. gReadViewTop holds the buffer index of the first line shown.
class MemoryList {
public:
    // The lines a page of the list holds, and so the lines its view shows.
    static constexpr qint32 kLines = 16;
    // `address` writes a block number as the window labels its lines; the window hands
    // its list over once it has built it.
    explicit MemoryList(std::function<QString(qint32 block)> address);
    ~MemoryList();
    MemoryList(const MemoryList&) = delete;
    MemoryList& operator=(const MemoryList&) = delete;
    // A view for the lines with the buffer's scroll bar; hand it to setList.
    static QListWidget* NewView(QWidget* parent);
    // A view made by NewView keeps the width that shows `line` whole (the widest line
    // its window lists); another list is left as it is.
    static void KeepLineWidth(QListWidget* view, const QString& line);
    // The list answers the mouse wheel from then on, and the scroll bar of a view made
    // by NewView.
    void setList(QListWidget* list);

    // The items of a range read from block `first` (count blocks).
    void Fill(qint32 first, qint32 count);
    // The lines of `count` items of gTagMemory, item k after the address `label(k)` writes:
    // all of them up to sixteen, else the buffer's last sixteen with gReadViewTop at
    // count - 15. Lists whose addresses are no block numbers fill through it too.
    void FillItems(qint32 count, const std::function<QString(qint32 item)>& label);
    // One paging key, by its Basic key code (33 Page Up to 40 Down); other codes do nothing.
    void KeyDown(int keyCode);
    // The same over lines that stand `step` addresses apart, labelled (address AND mask) at
    // `width` digits: the mailbox's lines of four bytes page by 4 within one byte.
    void KeyDown(int keyCode, qint32 step, qint32 mask, int width);
    // How the lines stand apart now, for the keys without a rule of their own, the mouse
    // wheel and the scroll bar: a step of 0 is the window's own block labels, one block a line.
    struct LineRule {
        qint32 step = 0;
        qint32 mask = 0;
        int width = 0;
    };
    void setLineRule(std::function<LineRule()> rule) { rule_ = std::move(rule); }
    // Moves the sixteen lines by `lines` (down when positive), within the buffer:
    // what a turn of the mouse wheel over the list does. False when nothing moved.
    bool Scroll(qint32 lines);
    // The Basic key code of a Qt key the list pages with, 0 for any other key.
    static int PagingKeyCode(int qtKey);

private:
    using Label = std::function<QString(qint32 address)>;
    void page(int keyCode, qint32 step, const Label& label);
    // The address the buffer's first item holds, read from the first line's
    // address; false when the first line is no address (a message).
    bool base(qint32 step, qint32& out) const;
    void refill(qint32 base, qint32 top, qint32 step, const Label& label);
    void showLines(const QStringList& lines);
    // The step and the labels of the lines as they stand now.
    qint32 currentStep() const;
    Label currentLabel() const;
    // The scroll bar shows where the sixteen lines stand in the buffer.
    void showPlace();
    void barMoved(int top);

    QListWidget* list_ = nullptr;
    QScrollBar* bar_ = nullptr;
    QPointer<QObject> pager_;
    std::vector<QMetaObject::Connection> connections_;
    bool placing_ = false;
    std::function<QString(qint32)> address_;
    std::function<LineRule()> rule_;
};

} // namespace iso15693
