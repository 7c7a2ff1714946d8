#pragma once

#include <QPointer>

class QAbstractButton;
class QWidget;

#include <functional>
#include <optional>

namespace tw {

bool BoardLostInRun();  // below, with the run's other state

// Busy state of one window: busy while a command runs; the stop flag is what
// its STOP button sets and the running loop reads.
class BusyState {
public:
    bool busy() const { return busy_; }
    void RequestStop() { stop_ = true; }
    // A board found gone stops the run as its STOP does (see BoardLostInRun).
    bool StopRequested() const { return stop_ || BoardLostInRun(); }
    // The run's window closes: its waits on the board end at once until the
    // run has ended (see EndBoardWaitOf).
    void EndWaits() { waitsEnded_ = true; }
    bool WaitsEnded() const { return waitsEnded_; }

private:
    friend class BusyGuard;
    bool busy_ = false;
    bool stop_ = false;
    bool waitsEnded_ = false;
};

// For the life of the object the keyboard focus stays on the button that has
// it (the one clicked or pressed): a handler that switches its buttons off
// would otherwise have Qt move the focus on from each one it switches off to
// the next, through every control between them (painting each and running the
// boxes' leaving rules on the way). The button keeps the focus while it is off
// (the window's frame asks KeepsFocus), so most commands change no focus at
// all; at the end a button still off or hidden passes it on to the next
// control, as Qt would have done, and one that lost it meanwhile (to a dialog)
// has it again, unless the handler or the user put it somewhere. A box or list
// that has the focus is left as it is: the user may be in it.
class FocusOnButton {
public:
    FocusOnButton();
    ~FocusOnButton();
    FocusOnButton(const FocusOnButton&) = delete;
    FocusOnButton& operator=(const FocusOnButton&) = delete;

private:
    QPointer<QWidget> button_;
    bool keeps_ = false;
};

// For a window's focusNextPrevChild: true when the control that has the focus
// in `window` is a button a handler keeps it on and that is off or hidden now,
// so the focus stays where it is rather than moving on.
bool KeepsFocus(const QWidget* window);

// Held by a handler for the length of its run. A handler that finds the window
// busy gets a guard that is false and returns at once: the click is ignored.
//     tw::BusyGuard run(busy_);
//     if (!run) return;
// The guard keeps the focus on the button that started the command (see
// FocusOnButton).
// A click made while the board waited and carried out once its call had
// returned, that finds its window busy, waits (shown pressed) until no command
// runs instead (see BoardWait).
//
// A control its window leaves enabled during a run so that it acts between two
// steps of the run (a probe during a detection loop, a state command during an
// inventory loop) takes its guard with BetweenSteps: while the window's own
// run yields, outside any library call, the command runs nested there, the
// run going on after it; with no run it is a run of its own.
enum class BetweenSteps { Nested };

// For a handler that checks its window's run by hand (it must refuse before its
// guard would, or takes none): true while the run goes on, the refusal then
// told to the held input as a guard's is, so the user's click waits, drawn
// pressed, and is done once no command runs.
//     if (tw::RefusedInRun(busy_)) return;
bool RefusedInRun(const BusyState& state);

class BusyGuard {
public:
    explicit BusyGuard(BusyState& state);
    BusyGuard(BusyState& state, BetweenSteps);
    ~BusyGuard();
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    explicit operator bool() const { return owner_ || nested_; }
    // The command runs between two steps of its window's run.
    bool nested() const { return nested_; }

private:
    void take();

    BusyState& state_;
    bool owner_ = false;
    bool nested_ = false;
    std::optional<FocusOnButton> focus_;
};

// How many commands run now, in any window. A command yields to the event loop
// while it waits, so a window can be closed under a running handler; the window
// registry holds such windows back and deletes them once no command runs.
int RunningCommands();
// Runs the job as the last of the commands that run now ends, from the end of
// its handler (at once when none runs), unless `context` is gone by then.
void WhenCommandsEnd(QObject* context, std::function<void()> job);
// Milliseconds since the first of the commands that run now began; -1 when
// none runs.
qint64 RunningCommandsMs();
// A number that changes each time a command starts while none runs: the
// commands that run together (a loop and a click made during it) share it.
int CommandRunSerial();
// The reader board found gone during the commands that run now. An unplugged
// board answers every request at once with nothing, so a run that goes on by
// itself (a loop, a repeat count, a demo, a long read or write) would go on
// logging empty answers as fast as the machine allows. The reconnect that finds
// the USB link absent notes it (NoteBoardFound when one finds the link again);
// each such run asks BoardLostInRun between its passes and ends as at STOP,
// its window saying the board is not connected. The next run (a click once no
// command runs) starts without it, and its reconnect looks for the board anew.
void NoteBoardLost();
void NoteBoardFound();
bool BoardLostInRun();
// Whether a run that goes on by itself makes another pass: false once the
// board is found gone in it, its loop box (when it has one) then unticked as
// the user's stop unticks it.
bool RunGoesOn(QAbstractButton* loopBox = nullptr);
// Factor applied to the time RunningCommandsMs tells; 1.0 by default. At 0.0
// every command stays in its first frame of the screen until it ends, however
// slow the machine: tests that watch what a command that ends within that
// frame shows set it for their length (CommandsInTheirFirstFrame).
void SetCommandTimeScale(double scale);
double CommandTimeScale();
// Runs the job at once when no command runs, else when the last one ends
// (from the event loop, after that handler has returned). A library call under
// way counts as a command: the board may be waiting inside it, and the job
// (a window's unload, its RF off) would talk to it from inside the call.
void WhenNoCommandRuns(std::function<void()> job);
// The run innermost now: of the commands that run, the one begun last (the
// others wait under it, in their yields); null when none runs.
const BusyState* InnermostRun();
// For the binding: its library call has returned (see WhenNoCommandRuns).
void BoardCallReturned();

// A run's STOP button: it works while the board waits inside a call (it sets
// the flag the run reads once the call has returned; see BoardWait), and one
// pressed then goes grey at once, so the user sees it taken while the exchange
// runs to its end. It is enabled again once no command runs.
void StopButton(QAbstractButton* stop);
// A run's loop box (untick it and the loop makes no other pass): it works
// while the board waits inside a call as STOP does; its tick shows it taken.
void LoopBox(QAbstractButton* loop);

// While a command runs, a control switched off or on announces it (and so
// repaints) only once it has stayed so for a frame of the screen: a command
// that ends within the frame (most single exchanges) and switches its lists
// off and on again paints nothing for them, a longer one shows them off once.
// The state itself changes at once, so what the user can click and what the
// code reads are as the window set them; the busy state refuses other clicks
// meanwhile. What is held is shown when the frame is over, when the last
// command ends and before a dialog asks the user.
void ShowHeldEnabledChanges();

// The STOP button of a command that starts now comes up once the command has
// run a frame of the screen: one that ends within it (most reads) would only
// flash it, and lay its window out twice to do so. It comes up at once when a
// command has run that long already, and with what is held (above) before a
// dialog asks the user. HideStop at the command's end takes it away, or keeps
// it from coming.
void ShowStopOnceAFrameHasRun(QWidget* stop);
void HideStop(QWidget* stop);

// The busy (wait) mouse pointer a window switches on and off around its long
// operations; it is off again at the latest when the object goes. Like STOP,
// the pointer changes only once the operation has run a frame of the screen
// (at once when a command has run that long already): one that ends within
// it would only flicker it, and each change of the pointer goes to every
// window.
class BusyPointer {
public:
    BusyPointer() = default;
    ~BusyPointer() { set(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    void set(bool on);

private:
    bool on_ = false;
};

// The busy (wait) mouse pointer for the life of the object.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace tw
