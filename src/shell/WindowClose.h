#pragma once

// The close of a window while one of its runs goes on, one body for every
// window. A run yields to the event loop between its exchanges, so the user can
// close the window under it; cutting the run short there would leave what it
// writes half written (an NDEF length erased and not written back, a range of
// blocks half copied) and the unload (RF off, protocol reset) would talk to the
// board in the middle of the run's exchange. So the close is never taken at once
// and never lost: the run is told to stop, it ends at its next stop check, and
// then the window closes, unloading as any close does. A run whose chip sleeps
// inside a call (an Idle of seconds) has that sleep ended as at the program's
// end, so the close comes at once (its exchanges are never cut); a window with no run of its own,
// closed while the board waits inside another window's call, closes at once
// and unloads once that call has returned.
//
//     void frmX::closeEvent(QCloseEvent* event)
//     {
//         tw::CloseStoppingRun(this, event, {&busy_, [this] { boolLoop = false; },
//                                            [this] { Form_Unload(); }});
//     }

#include <functional>

#include <QList>
#include <QString>

class QCloseEvent;
class QWidget;

namespace tw {

class BusyState;

// A window's row: how its run is found and told to stop, and its unload.
struct CloseRow {
    // The window's busy state: a run is under way while it is busy, and its
    // stop flag is set at the close. Null when the window tracks its run otherwise.
    BusyState* busy = nullptr;
    // What else the window's runs read to stop (its loop flags, the program's
    // stop flags). Runs at the close during a run.
    std::function<void()> stopRun{};
    // The window's unload; runs once no run of the window is under way.
    std::function<void()> unload{};
    // A run under way, for a window without a busy state (or beside it).
    std::function<bool()> running{};
};

// The window's closeEvent. With no run under way: the unload, and the close is
// accepted. During a run: the run is told to stop, the close is held (ignored)
// and made again once the run has ended. True when the close was accepted.
bool CloseStoppingRun(QWidget* window, QCloseEvent* event, const CloseRow& row);

// True while the window holds a close until its run has ended.
bool ClosePending(const QWidget* window);

// The program's end, for each of the windows: one whose run goes on is told
// what its own close would tell it (the run stops, a write under way finishes
// first) and closes once that run has ended, with its unload; one with no run
// under way is left as it is, unloaded by nothing: an unload then (RF off, a
// protocol reset) would land between another window's exchanges and cut its
// write short. A window that is not built on CloseStoppingRun takes the close
// as it takes any.
void StopRunsAtProgramEnd(const QList<QWidget*>& windows);
// True while the program's end tells the windows to stop their runs (the
// close a window gets then is that telling, not its own close).
bool StoppingRunsAtProgramEnd();

// A run of steps over a range of blocks (a block write, a block lock, a
// memory-file load) stops between two whole blocks at its window's close, as
// STOP stops it, and the window goes: where it stopped is said in the main
// window's status bar, since the window that would say it is gone ("VLO2K: the
// block write stopped after block 0C of 00-27 at its window's close"). Says
// nothing when no close of the window waits (a STOP: the window stays, and its
// log tells). `lastDone` empty: no block of the range was done.
void SayWhereTheCloseStoppedTheRun(const QWidget* window, const QString& run, const QString& lastDone,
                                   const QString& first, const QString& last);
// The status bar's label of those words.
inline constexpr const char* kRunStoppedLabelName = "StatusBarRunStopped";

} // namespace tw
