#include "shell/BoardWait.h"

#include "shell/Busy.h"
#include "shell/ReaderLibrary.h"
#include "shell/ScreenRate.h"
#include "shell/Wait.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>

#include <QPointer>

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>

namespace tw {
namespace {

int gWaiting = 0;
bool gEnding = false;
// The library call under way: how deep the binding is in it, the run that
// made it, and whether its wait is cut.
int gCalls = 0;
const BusyState* gCallRun = nullptr;
bool gCallCut = false;

const char* const kWorksName = "tw_worksWhileBoardWaits";

qint64 ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Inside a dialog, a window's own menu (move, size, close), a tab bar (a
// page shown is the window's own), or a widget marked as working while the
// board waits: what the user does there never reaches the board from inside
// its call.
bool Free(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->property(kWorksName).toBool() || qobject_cast<const QDialog*>(p) || qobject_cast<const QTabBar*>(p)
            || (qobject_cast<const QMenu*>(p) && qobject_cast<const QMdiSubWindow*>(p->parentWidget())))
            return true;
    return false;
}

// The control an input at `w` acts on: `w` or the nearest of its parents
// within its window that commands or chooses (a button, an option, a box, a
// list, a tab bar, a spin box, a menu); null when none does.
QWidget* ActingControl(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QAbstractButton*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QTabBar*>(p)
            || qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QMenu*>(p))
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

// Controls whose every key chooses (a list's letters look an item up).
bool ChoosesByAnyKey(const QWidget* c)
{
    return qobject_cast<const QComboBox*>(c) || qobject_cast<const QAbstractItemView*>(c)
           || qobject_cast<const QAbstractSpinBox*>(c);
}

// The text part of a box the user may type into (an editable combo box): what
// is typed there is text, as in a line edit; only its Return and its arrows choose.
bool TypesText(const QWidget* control)
{
    auto* combo = qobject_cast<const QComboBox*>(control);
    return combo && combo->isEditable();
}

bool KeyActs(const QWidget* control, const QWidget* target, const QKeyEvent& e)
{
    // Ctrl and Meta keys are the program's and the desktop's (Ctrl+F4 closes a
    // window, Ctrl+C copies); Tab and Escape move on or back out.
    if (e.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const int key = e.key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
        return false;
    if (!control)   // a box: its Return may send what it holds
        return qobject_cast<const QLineEdit*>(target) && (key == Qt::Key_Return || key == Qt::Key_Enter);
    if (TypesText(control))
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down
               || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    if (ChoosesByAnyKey(control))
        return true;
    // A menu's arrows move through it; its letters and Return choose.
    if (qobject_cast<const QMenu*>(control))
        return key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right;
    switch (key) {
    case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Select:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

// An action's shortcut acts as the menu item or button that shows it does; one
// a window carries for itself (a frame's Close) acts on the window only.
bool ActionGated(const QAction* action)
{
    for (QObject* shown : action->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(shown))
            if (QWidget* control = ActingControl(w); control && !Free(control))
                return true;
    return false;
}

// The user's input that would command or choose: a handler would talk to the
// board from inside its call, which it answers only once the call is over.
bool Acts(QObject* object, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* w = qobject_cast<QWidget*>(object);
        QWidget* control = w ? ActingControl(w) : nullptr;
        // A click into an editable combo box's text places the caret.
        if (control && TypesText(control) && w != control)
            return false;
        return control && !Free(control);
    }
    case QEvent::Wheel: {
        // The wheel turns a list's or a tab bar's choice; over the rest it scrolls.
        auto* w = qobject_cast<QWidget*>(object);
        QWidget* control = w ? ActingControl(w) : nullptr;
        return control && !qobject_cast<QAbstractItemView*>(control) && !qobject_cast<QAbstractButton*>(control)
               && !Free(control);
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* w = qobject_cast<QWidget*>(object);
        if (!w)
            return false;
        QWidget* control = ActingControl(w);
        return KeyActs(control, w, *static_cast<QKeyEvent*>(event)) && !Free(control ? control : w);
    }
    case QEvent::Shortcut:
        if (auto* action = qobject_cast<QAction*>(object))
            return ActionGated(action);
        if (auto* w = qobject_cast<QWidget*>(object)) {
            QWidget* control = ActingControl(w);
            return control && !Free(control);
        }
        return false;
    default:
        return false;
    }
}

// The input held while the board waits, each event as it came and the object
// it came to, in the order the user made it. It is carried out at the next
// turn of the program outside any library call: the run's next yield, or the
// event loop once the call's handler has returned. What its window's run
// turned away then (a command of a window whose run goes on) waits until no
// command runs.
struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
    bool turnedAway = false;
};
std::deque<Held> gHeld;
std::deque<Held> gUntilRunsEnd;
// The held event being carried out now, and whether a run turned it away.
const QEvent* gCarrying = nullptr;
bool gTurnedAway = false;
bool gCarryPosted = false;

void UpdateGate();
void CarryOutHeld();

QEvent::Type CarryEventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

class HeldInputCarrier : public QObject {
public:
    using QObject::QObject;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != CarryEventType())
            return QObject::event(e);
        gCarryPosted = false;
        CarryOutHeld();
        return true;
    }
};

void PostCarry()
{
    static QPointer<HeldInputCarrier> carrier;
    if (gCarryPosted || !qApp)
        return;
    if (!carrier)
        carrier = new HeldInputCarrier(qApp);
    gCarryPosted = true;
    QCoreApplication::postEvent(carrier, new QEvent(CarryEventType()));
}

bool IsRelease(const QEvent* e)
{
    return e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::KeyRelease;
}

void Hold(QObject* object, const QEvent* event)
{
    // A button held down shows the press taken while the board waits.
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* b = qobject_cast<QAbstractButton*>(object))
            b->setDown(true);
    gHeld.push_back({object, std::unique_ptr<QEvent>(event->clone())});
    if (gCalls == 0)
        PostCarry();
}

// The held input waits until no command runs, as a run turned it away.
void UntilRunsEnd(Held held)
{
    if (auto* button = qobject_cast<QAbstractButton*>(held.target.data()); button && button->isEnabled())
        button->setDown(true);  // taken, waiting for the run to end
    held.turnedAway = true;
    gUntilRunsEnd.push_back(std::move(held));
    WhenNoCommandRuns([] {
        while (!gUntilRunsEnd.empty()) {
            gHeld.push_front(std::move(gUntilRunsEnd.back()));
            gUntilRunsEnd.pop_back();
        }
        UpdateGate();
        PostCarry();
    });
}

void CarryOut(Held held)
{
    QObject* target = held.target;
    if (!target)
        return;  // its window closed meanwhile
    auto* w = qobject_cast<QWidget*>(target);
    auto* button = qobject_cast<QAbstractButton*>(target);
    if (w && (!w->isVisible() || !w->isEnabled())) {
        // Switched off or hidden by a run under way (one an earlier held click
        // started): the control's turn comes when the run has ended.
        if (RunningCommands() > 0) {
            UntilRunsEnd(std::move(held));
            return;
        }
        // Closed, hidden or switched off meanwhile: the control does not run now.
        if (button)
            button->setDown(false);
        return;
    }
    // A press turned away by a run came up as its handler refused it: it is
    // pressed again, so its release clicks.
    if (held.turnedAway && button && IsRelease(held.event.get()))
        button->setDown(true);
    const QEvent* outer = gCarrying;
    const bool outerTurnedAway = gTurnedAway;
    gCarrying = held.event.get();
    gTurnedAway = false;
    if (button && held.event->type() == QEvent::Shortcut) {
        // A button's letter: clicked at once (not animated), so a run that
        // turns it away is known here.
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    } else {
        QCoreApplication::sendEvent(target, held.event.get());
    }
    const bool turnedAway = gTurnedAway;
    gCarrying = outer;
    gTurnedAway = outerTurnedAway;
    if (turnedAway && held.target)
        UntilRunsEnd(std::move(held));
}

void CarryOutHeld()
{
    // Inside a call (a turn of another wait) the input waits for its end.
    while (!gHeld.empty() && gCalls == 0) {
        Held next = std::move(gHeld.front());
        gHeld.pop_front();
        CarryOut(std::move(next));
    }
    UpdateGate();
}

class InputHeld : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event == gCarrying || (gWaiting == 0 && gHeld.empty()) || !Acts(object, event))
            return false;
        Hold(object, event);
        return true;
    }
};

// The filter stands while the board waits, and while held input waits to be
// carried out (what the user does meanwhile comes after it).
void UpdateGate()
{
    static InputHeld* gate = nullptr;
    static QPointer<QCoreApplication> on;
    const bool wanted = qApp && (gWaiting > 0 || !gHeld.empty());
    if (wanted && on != qApp) {
        if (!gate)
            gate = new InputHeld;
        qApp->installEventFilter(gate);
        on = qApp;
    } else if (!wanted && on) {
        on->removeEventFilter(gate);
        on = nullptr;
    }
}

bool Cut() { return gEnding || gCallCut; }

// One turn of the program inside the board's wait, through the one primitive
// that sleeps the event loop: a turn that sleeps (micros > 0) takes the events
// that come within it, the user's input under the hold above; the turn of
// a run of short exchanges (0) takes what is pending and leaves the input
// queued. The processor time of the turn is the program's, not the library's,
// in the call tally. Nonzero: the program ends the wait; the board then ends a
// sleep of the chip, and an exchange goes on to its answer, the windows still
// turning meanwhile (so the turn is taken even once the wait is ended).
int32_t BoardWaitTurn(int32_t micros)
{
    const bool counting = ReaderCalls().counting;
    const qint64 start = counting ? ThreadNanos() : 0;
    ++gWaiting;
    UpdateGate();
    EventLoopTurn(micros, micros > 0 ? TurnInput::Taken : TurnInput::Held);
    --gWaiting;
    UpdateGate();
    if (counting && ReaderCalls().counting)
        ReaderCalls().libraryNanos -= ThreadNanos() - start;
    return Cut() ? 1 : 0;
}

using SetWaitHookFn = int32_t (*)(int32_t (*)(int32_t), int32_t);

} // namespace

void RegisterBoardWait(ReaderLibrary& reader)
{
    if (auto set = reinterpret_cast<SetWaitHookFn>(reader.OptionalFunction("QA70NXSim_SetWaitHook")))
        set(&BoardWaitTurn, int32_t(ScreenFrameMs(nullptr) * 1000));
}

bool BoardWaiting() { return gWaiting > 0; }

void EndBoardWaits()
{
    gEnding = true;
    WhenNoCommandRuns([] { gEnding = false; });
}

void EndBoardWaitOf(BusyState& run)
{
    run.EndWaits();
    if (gCalls > 0 && gCallRun == &run)
        gCallCut = true;
}

void WorksWhileBoardWaits(QWidget* widget)
{
    if (widget)
        widget->setProperty(kWorksName, true);
}

void WorksWhileBoardWaits(std::initializer_list<QWidget*> widgets)
{
    for (QWidget* w : widgets)
        WorksWhileBoardWaits(w);
}

bool TakesInputWhileBoardWaits(const QWidget* widget) { return widget && Free(widget); }

void HeldInputTurnedAway()
{
    if (gCarrying)
        gTurnedAway = true;
}

bool HeldInputWaiting() { return !gHeld.empty() || !gUntilRunsEnd.empty(); }

bool BoardCallUnderWay() { return gCalls > 0; }

BoardCall::BoardCall()
{
    if (gCalls++ == 0) {
        gCallRun = InnermostRun();
        gCallCut = gCallRun && gCallRun->WaitsEnded();
    }
}

BoardCall::~BoardCall()
{
    if (--gCalls > 0)
        return;
    gCallRun = nullptr;
    gCallCut = false;
    if (!gHeld.empty())
        PostCarry();
    BoardCallReturned();
}

bool BoardCall::cut() const { return Cut(); }

} // namespace tw
