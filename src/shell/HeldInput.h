#pragma once

// The user's input while the reader board waits inside a library call (see
// shell/BoardWait): what would reach the board from inside that call is held
// and carried out once the call has returned, in the order the user made it;
// the rest is taken at once.
//
// - Held: the input that commands or chooses (a button, an option, a box's
//   Return, a list's choice, their keys and letters, a menu's item), and
//   once anything is held for a window every later input to it (clicks,
//   keys, text typed, a tab, a scroll bar, the wheel), so a held command meets
//   its window as it was when the user made it: the boxes it reads, its tab,
//   its options. A button held shows it down until it is carried out or
//   dropped, and the main window's status bar counts what waits.
// - Taken at once: what works beside the call (WorksWhileBoardWaits: a run's
//   STOP and loop box, the chip's pins, the simulated desk, Help, a log's
//   copy), every dialog and its popups, a window's own frame and menu, moving
//   windows; and while nothing is held for a window, text typed, tabs and
//   scrolling there.
// - Left to Qt, which drops it: input to a control switched off or hidden
//   when it comes; never held, never shown pressed.
// - Dropped: what is held for a window whose close is asked (its close box,
//   Ctrl+F4, a close by the program): the close is the user's later word.
// - A menu's item chosen meanwhile closes its menu at once; one that never
//   needs the board opens then, the others are held in their place.
// A command that its window's run turns away when it is carried out (the run
// goes on) waits, pressed, until no command runs.

#include <initializer_list>

class QAction;
class QEvent;
class QObject;
class QLabel;
class QWidget;

namespace tw {

// The widget, and every control inside it, works while the board waits: its
// input is taken as at any time (what it does never needs the board's USB
// pipe: a STOP sets a flag, the chip's IRQ_IN and NSS pins are wires beside the
// transfer, the simulated desk is the board's own).
void WorksWhileBoardWaits(QWidget* widget);
void WorksWhileBoardWaits(std::initializer_list<QWidget*> widgets);
// A menu's item that never needs the board (a tool that computes, a window
// of notes): chosen while the board waits, it acts at once.
void WorksWhileBoardWaits(QAction* item);
// Whether the user's input to the widget is taken while the board waits: it
// works beside the call (above), or stands in a dialog or a window's own menu.
bool TakesInputWhileBoardWaits(const QWidget* widget);

// For BusyGuard: a command refused because its window's run goes on. When
// the user's input is being delivered now (a click or key that fell into a
// yield of the run), or held input is being carried out, that click waits,
// drawn pressed, until no command runs (the user sees it taken), rather than
// being lost; a command that code started (a timer, another handler) is not.
void HeldInputTurnedAway();

// For the program's QApplication (shell/Application): an event being
// delivered, for the length of its delivery. The user's input delivered
// while a command runs is the one a refusal (above) keeps; what the program
// delivers meanwhile (a timer, a posted call) shadows it.
class DeliveredEvent {
public:
    DeliveredEvent(QObject* receiver, QEvent* event);
    ~DeliveredEvent();
    DeliveredEvent(const DeliveredEvent&) = delete;
    DeliveredEvent& operator=(const DeliveredEvent&) = delete;
    // A button's letter while a command runs and nothing is held: clicked at
    // once rather than animated (a click from a timer later would be the
    // program's, not the user's), so a run that refuses it is known. True
    // when it was clicked so.
    bool ClickAtOnce();

private:
    bool pushed_ = false;
};
// True while input held during a wait has still to be carried out.
bool HeldInputWaiting();
// How many of the user's clicks, keys and menu items wait now.
int HeldInputCount();

// The label of the main window's status bar that says, while anything is
// held, how much waits for the reader board; hidden otherwise.
void ShowHeldInputIn(QLabel* label);

// For shell/BoardWait: the board's wait began or ended (the hold stands
// while it waits), and the last library call under way has returned (what
// is held is carried out at the program's next turn).
void UpdateInputHold();
void CarryOutHeldInputSoon();

} // namespace tw
