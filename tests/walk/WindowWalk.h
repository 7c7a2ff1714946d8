#pragma once

// Opens every window of the program as a user would, through the main
// window's menus, on a screen of a laptop's size, against the simulated board
// with the default field, and shows each of its states in turn: its tabs, its
// command list, its option buttons, and a few states named per window below.
// The layout test checks every state it visits; the screenshot program
// grabs a picture of each.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MainForm;
class QMdiSubWindow;
class QWidget;

namespace walk {

inline constexpr QSize kLaptopScreen{1366, 768};
// What a window manager takes of that screen for the main window's title bar:
// the main window's client area is the screen less this (its MDI area is then
// about 700 px high, as on a laptop).
inline constexpr int kTitleBarHeight = 30;
// The fewest lines a log pane shows in view.
inline constexpr int kLeastLogLines = 8;
// The lines a memory list shows in view.
inline constexpr int kMemoryListLines = 16;

struct Step {
    QString item;          // the menu item chosen ("" for the start-up window)
    QString windowName;    // registry name
    QString state;         // "" for the window as it opened
    QWidget* window = nullptr;
    QMdiSubWindow* frame = nullptr;   // nullptr for a dialog of its own
    // A short unique label for files and messages.
    QString label() const;
};

class WindowWalk {
public:
    explicit WindowWalk(QSize screen = kLaptopScreen);
    ~WindowWalk();

    MainForm& main();
    // Visits every window and state; a window that opens nothing is skipped.
    void run(const std::function<void(const Step&)>& visit);
    // Items chosen whose window is not available yet (said so by a message).
    const QStringList& unavailable() const { return unavailable_; }
    // Named states the walk could not reach (a field the board refused, a
    // window that did not open again).
    const QStringList& problems() const { return problems_; }
    // Controls a user clicks that moved when the walk chose an option button or
    // started a run: a click meant for one of them lands elsewhere.
    const QStringList& moves() const { return moves_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QStringList unavailable_;
    QStringList problems_;
    QStringList moves_;
};

// What a person would see as broken in the window as it stands: controls that
// lie over one another or outside their frame, captions wider than their
// control, a frame that shows less than the window without scroll bars.
// Each text names the controls by their object names.
QStringList LayoutFaults(const QWidget* window, const QMdiSubWindow* frame);

// What a person would miss in a framed window on the screen it stands on,
// without scrolling: a least size larger than the size the window loads at or
// than its frame shows, a command button or request/answer box out of view,
// a log (its pane, or a read-only text box that keeps one) of fewer than
// kLeastLogLines lines in view or narrower than a block read's lines at its
// own tab stops, a read-only box whose text is cut, a list line that is cut, a
// table's cell or heading cut across (by its column, by the table's edge,
// elided) or out of view down where the table's own scroll bar does not reach
// it, a memory list of fewer than kMemoryListLines lines in view. Nothing for a
// dialog of its own (frame nullptr).
QStringList ScreenFaults(const QWidget* window, const QMdiSubWindow* frame);

} // namespace walk
