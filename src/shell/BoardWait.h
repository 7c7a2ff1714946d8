#pragma once

// The program's turn while the reader board waits. A library call that waits
// long (an Idle that sleeps seconds, a long frame at a slow rate) would hold
// the windows still: the simulated board sleeps such a wait in slices and, in
// between, calls the hook registered here, which sleeps the event loop for the
// slice through the one primitive the program's own waits use (shell/Wait), so
// the windows repaint, the simulated field window lays tags on and pulls the
// cable, STOP is taken. A run of short exchanges gets a turn once a frame of
// the screen has gone by: that turn repaints and runs the timers but leaves the
// user's clicks and keys queued, so they reach their handlers at the run's
// next yield, as they would without the turn.
//
// The board is inside that call meanwhile and answers one call at a time. What
// would reach it from inside the call is kept out, decided here:
// - during the sleep the user's input that commands or chooses (a button, an
//   option, a box, a list's choice, a menu's item, their keys and shortcuts)
//   is held, not refused: the option or box stays as the board has it, the
//   caption as it was, a button pressed shows it down; once the call has
//   returned, at the program's next turn outside any call (the run's next
//   yield, or once the call's handler has returned), the held input is
//   carried out in the order it was made, as the user's own clicks and keys,
//   each command with its own call and log entry. What was held for a window
//   closed meanwhile, or for a control switched off meanwhile, is dropped. A
//   command that its window's run turns away then (the run goes on) waits,
//   pressed, until no command runs. Dialogs, text typed into boxes, tabs,
//   scrolling and moving windows go on; so do the controls that work beside
//   the call (WorksWhileBoardWaits: a run's STOP, the chip's pins, the
//   simulated desk, Help, what never needs the board such as a log's copy,
//   Save Log and Clear Log);
// - a library call made from inside the call (a timer's, a handler's that no
//   input started) is not sent (the binding asks BoardCallUnderWay) and the
//   window's log names the refusal; BusyGuard refuses a command then too;
// - a window closed meanwhile closes at once, its unload (an RF off, a reset)
//   made once the call has returned (WhenNoCommandRuns waits for it too).
// At the program's end a sleep of the chip (an Idle, the tag detector's
// sleep, a wait for an outside field) is cut short, as the host's pulse ends
// it, and so is the sleep of a window that closes; an exchange under way and
// the run's later exchanges are not cut: the run stops at its next stop point
// as STOP stops it, so a write in steps ends with the tag whole (an NDEF
// length erased is written back) before its window goes or the program ends.

#include <QtGlobal>

#include <initializer_list>

class QWidget;

namespace tw {

class BusyState;
class ReaderLibrary;

// Gives the board the hook and the frame of the screen it turns at, when the
// loaded library is the simulated board's (the real board's library has no
// such function and blocks as it does).
void RegisterBoardWait(ReaderLibrary& reader);

// True while the board waits inside a library call and the event loop runs.
bool BoardWaiting();

// The program ends: a sleep of the chip under way, and those of the runs
// still under way, end at once (their calls return kWaitCut); their exchanges
// go on to their answers. Once no command runs, calls wait as usual again: the
// program's own last calls (the reset and echo) go out.
void EndBoardWaits();
// The window of `run` closes: the chip's sleep inside a call of that run, and
// every one after until the run has ended, ends as at the program's end (the
// call returns kWaitCut, so nothing repeats it); the run's exchanges are
// answered, and the run ends at its next stop point.
void EndBoardWaitOf(BusyState& run);

// The widget, and every control inside it, works while the board waits: its
// input is taken as at any time (what it does never needs the board's USB
// pipe: a STOP sets a flag, the chip's IRQ_IN and NSS pins are wires beside the
// transfer, the simulated desk is the board's own).
void WorksWhileBoardWaits(QWidget* widget);
void WorksWhileBoardWaits(std::initializer_list<QWidget*> widgets);
// Whether the user's input to the widget is taken while the board waits: it
// works beside the call (above), or stands in a dialog or a window's own menu.
bool TakesInputWhileBoardWaits(const QWidget* widget);

// For BusyGuard: a command refused because its window's run goes on. When
// held input is being carried out, its click waits until no command runs
// (the user sees it taken), rather than being lost.
void HeldInputTurnedAway();
// True while input held during a wait has still to be carried out.
bool HeldInputWaiting();

// True while a library call is under way (the board may be waiting inside it).
bool BoardCallUnderWay();

// The binding holds one for each library call it sends: the call is under way
// for its life, made by the run innermost when it began.
class BoardCall {
public:
    BoardCall();
    ~BoardCall();
    BoardCall(const BoardCall&) = delete;
    BoardCall& operator=(const BoardCall&) = delete;
    // The program ends the call's sleep, should the chip sleep in it (its
    // window closes, the program ends).
    bool cut() const;
};

} // namespace tw
