#include "shell/HeldInput.h"

#include "shell/BoardWait.h"
#include "shell/Busy.h"
#include "shell/WindowClose.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QShortcutEvent>
#include <QStyle>
#include <QTabBar>

#include <QPointer>

#include <deque>
#include <memory>
#include <vector>

namespace tw {
namespace {

const char* const kWorksName = "tw_worksWhileBoardWaits";

// A popup with no parent of its own (a file name's completion list): it
// stands for the window the user works in now, a dialog's when one is open.
bool ParentlessPopup(const QWidget* w)
{
    return w->isWindow() && !w->parentWidget() && w->windowType() == Qt::Popup;
}

// Inside a dialog (its popups too), a window's own menu (move, size, close),
// or a widget marked as working while the board waits: what the user does
// there never reaches the board from inside its call, whatever waits.
bool AlwaysFree(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p->property(kWorksName).toBool() || qobject_cast<const QDialog*>(p)
            || (qobject_cast<const QMenu*>(p) && qobject_cast<const QMdiSubWindow*>(p->parentWidget())))
            return true;
        if (ParentlessPopup(p)) {
            const QWidget* owner = QApplication::activeModalWidget();
            if (!owner)
                owner = QApplication::activeWindow();
            return owner && owner != p && AlwaysFree(owner);
        }
    }
    return false;
}

// The above, and a tab bar (a page shown is the window's own): taken at once
// while nothing is held for its window.
bool Free(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QTabBar*>(p))
            return true;
    return AlwaysFree(w);
}

// The control an input at `w` acts on: `w` or the nearest of its parents
// within its window that commands or chooses (a button, an option, a box, a
// list, a tab bar, a spin box, a menu); null when none does. A scroll bar
// (a list's too) only scrolls.
QWidget* ActingControl(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QScrollBar*>(p))
            return nullptr;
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
    switch (key) {
    case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Select:
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
    case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool ItemFree(const QAction* item)
{
    if (item->property(kWorksName).toBool())
        return true;
    for (QObject* shown : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(shown); menu && Free(menu))
            return true;
    return false;
}

// An action's shortcut acts as the menu item or button that shows it does; one
// a window carries for itself (a frame's Close) acts on the window only.
bool ActionGated(const QAction* action)
{
    if (action->property(kWorksName).toBool())
        return false;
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

bool UserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress: case QEvent::MouseButtonRelease: case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: case QEvent::KeyPress: case QEvent::KeyRelease: case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// The window an input at `w` goes to: the frame inside the program's window
// that holds it, or its own top window. A menu's popup belongs to the window
// whose menu it is.
QWidget* WindowOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(p))
            return p;
        if (p->isWindow() && !(qobject_cast<QMenu*>(p) && p->parentWidget()))
            return p;
    }
    return nullptr;
}

// The window's own widget, whose close the window's close asks.
QWidget* Content(QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window);
    return frame && frame->widget() ? frame->widget() : window;
}

// The input held while the board waits, each event as it came and the object
// it came to, in the order the user made it; a menu's item chosen meanwhile
// has no event (it is triggered). It is carried out at the next turn of the
// program outside any library call: the run's next yield, or the event loop
// once the call's handler has returned. What its window's run turned away
// then (a command of a window whose run goes on) waits until no command runs.
struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> event;
    QPointer<QWidget> window;  // where later input waits behind it; null: a menu's item
    bool turnedAway = false;
};
std::deque<Held> gHeld;
std::deque<Held> gUntilRunsEnd;
// The held event being carried out now; how deep carrying goes, and whether
// a run turned the innermost away.
const QEvent* gCarrying = nullptr;
int gCarryDepth = 0;
bool gTurnedAway = false;
bool gCarryPosted = false;
QPointer<QLabel> gWords;

// The events being delivered now, innermost last (shell/Application); input
// is the user's input delivered while a command runs, not one carried out.
struct Live {
    QPointer<QObject> target;
    QEvent* event = nullptr;
    bool input = false;
    bool turnedAway = false;
    QPointer<QAction> item;  // a menu's item the input chooses
};
std::vector<Live> gDelivering;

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

// What the user counts as one click: a press of the mouse, a button's letter,
// a key that presses or chooses (text typed is no click), a menu's item.
bool Counts(const Held& h)
{
    if (!h.event)
        return true;  // a menu's item
    if (h.turnedAway && IsRelease(h.event.get()))
        return true;  // a click whose press was carried out, waiting for the run's end
    switch (h.event->type()) {
    case QEvent::MouseButtonPress: case QEvent::Shortcut:
        return true;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(h.event.get());
        switch (key->key()) {
        case Qt::Key_Space: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Select:
            return !key->isAutoRepeat();
        default:
            return false;
        }
    }
    default:
        return false;
    }
}

// A held press of the button, which shows it down until carried out or dropped.
bool PressesButton(const Held& h)
{
    if (!h.event || !qobject_cast<QAbstractButton*>(h.target.data()))
        return false;
    switch (h.event->type()) {
    case QEvent::MouseButtonPress: case QEvent::Shortcut:
        return true;
    case QEvent::KeyPress:
        return static_cast<const QKeyEvent*>(h.event.get())->key() == Qt::Key_Space;
    default:
        return false;
    }
}

bool HeldDown(const QObject* button)
{
    for (const std::deque<Held>* queue : {&gHeld, &gUntilRunsEnd})
        for (const Held& h : *queue)
            if (h.target == button && (PressesButton(h) || h.turnedAway))
                return true;
    return false;
}

void ShowWords()
{
    if (!gWords)
        return;
    const int n = HeldInputCount();
    if (n > 0)
        gWords->setText(n == 1 ? QStringLiteral("1 click waits for the reader board")
                               : QStringLiteral("%1 clicks wait for the reader board").arg(n));
    gWords->setVisible(n > 0);
}

bool WaitsForOthers(const Held& h, QWidget* window)
{
    return window && h.window == window;
}

// Whether input to the window comes after input held for it.
bool WindowHolds(QWidget* window)
{
    if (!window)
        return false;
    for (const Held& h : gHeld)
        if (WaitsForOthers(h, window))
            return true;
    return false;
}

void Hold(QObject* object, const QEvent* event, QWidget* window)
{
    Held held{object, std::unique_ptr<QEvent>(event->clone()), window};
    // A button held down shows the press taken while the board waits.
    if (PressesButton(held))
        static_cast<QAbstractButton*>(object)->setDown(true);
    gHeld.push_back(std::move(held));
    if (!BoardCallUnderWay())
        PostCarry();
    ShowWords();
}

// The menu's item chosen now, or null: a click on it, its Return, its letter.
QAction* ItemChosen(QMenu* menu, QEvent* event)
{
    QAction* item = nullptr;
    if (event->type() == QEvent::MouseButtonRelease) {
        item = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool spaceChooses = menu->style()->styleHint(QStyle::SH_Menu_SpaceActivatesItem, nullptr, menu);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
            || (key->key() == Qt::Key_Space && spaceChooses)) {
            item = menu->activeAction();
        } else if (!key->text().isEmpty() && !(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            // A letter chooses the one item it underlines (two such only move to the next).
            const QChar letter = key->text().at(0).toUpper();
            for (QAction* a : menu->actions()) {
                const QString text = a->text();
                const qsizetype at = text.indexOf(u'&');
                if (a->isVisible() && at >= 0 && at + 1 < text.size() && text.at(at + 1).toUpper() == letter) {
                    if (item)
                        return nullptr;
                    item = a;
                }
            }
        }
    }
    if (!item || !item->isEnabled() || !item->isVisible() || item->isSeparator() || item->menu())
        return nullptr;
    return item;
}

// Every menu open now closes, as choosing an item closes them.
void CloseMenus()
{
    for (int i = 0; i < 16; ++i) {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup || !popup->isVisible())
            return;
        popup->hide();
    }
}

// A menu's item chosen while the board waits: the menu closes at once; an
// item that never needs the board acts then, the others wait their turn.
bool ChooseInMenu(QMenu* menu, QEvent* event)
{
    QAction* item = ItemChosen(menu, event);
    if (!item || ItemFree(item))
        return false;
    gHeld.push_back({item, nullptr, nullptr});
    CloseMenus();
    if (!BoardCallUnderWay())
        PostCarry();
    ShowWords();
    return true;
}

void SetDown(QObject* target, bool down)
{
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setDown(down);
}

// The window's close is asked: what is held for it goes with it.
void DropHeldFor(QWidget* closing)
{
    bool dropped = false;
    for (std::deque<Held>* queue : {&gHeld, &gUntilRunsEnd})
        for (auto it = queue->begin(); it != queue->end();) {
            auto* w = qobject_cast<QWidget*>(it->target.data());
            if (w && (w == closing || closing->isAncestorOf(w))) {
                SetDown(w, false);
                it = queue->erase(it);
                dropped = true;
            } else {
                ++it;
            }
        }
    if (dropped)
        ShowWords();
}

// The held input waits until no command runs, as a run turned it away.
void UntilRunsEnd(Held held)
{
    if (auto* button = qobject_cast<QAbstractButton*>(held.target.data()); button && button->isEnabled())
        button->setDown(true);  // taken, waiting for the run to end
    held.turnedAway = true;
    gUntilRunsEnd.push_back(std::move(held));
    ShowWords();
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
    if (!held.event) {
        // A menu's item: chosen as the user chose it, unless switched off meanwhile.
        auto* item = static_cast<QAction*>(target);
        if (item->isEnabled())
            item->trigger();
        return;
    }
    auto* w = qobject_cast<QWidget*>(target);
    auto* button = qobject_cast<QAbstractButton*>(target);
    if (w && (!w->isVisible() || !w->isEnabled())) {
        // Switched off or hidden by a run under way (one an earlier held click
        // started): the control's turn comes when the run has ended.
        if (RunningCommands() > 0 && !ClosePending(Content(WindowOf(w)))) {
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
    ++gCarryDepth;
    if (button && held.event->type() == QEvent::Shortcut) {
        // A button's letter: clicked at once (not animated), so a run that
        // turns it away is known here.
        button->setFocus(Qt::ShortcutFocusReason);
        button->click();
    } else {
        QCoreApplication::sendEvent(target, held.event.get());
    }
    --gCarryDepth;
    const bool turnedAway = gTurnedAway;
    gCarrying = outer;
    gTurnedAway = outerTurnedAway;
    if (turnedAway && held.target)
        UntilRunsEnd(std::move(held));
}

void CarryOutHeld()
{
    // Inside a call (a turn of another wait) the input waits for its end.
    while (!gHeld.empty() && !BoardCallUnderWay()) {
        Held next = std::move(gHeld.front());
        gHeld.pop_front();
        ShowWords();
        CarryOut(std::move(next));
    }
    UpdateGate();
    ShowWords();
}

bool Holding() { return BoardWaiting() || !gHeld.empty(); }

class InputHeld : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event == gCarrying)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Close) {
            if (object->isWidgetType())
                DropHeldFor(static_cast<QWidget*>(object));
            return false;
        }
        if (type == QEvent::FocusOut && object->isWidgetType() && HeldDown(object)) {
            // A button loses its press with the focus: one held stays down.
            object->event(event);
            if (static_cast<QWidget*>(object)->isEnabled())
                SetDown(object, true);
            return true;
        }
        if (!UserInput(type) || !Holding())
            return false;
        if (auto* menu = qobject_cast<QMenu*>(object); menu && !Free(menu))
            return ChooseInMenu(menu, event);
        QWidget* window = nullptr;
        if (auto* w = qobject_cast<QWidget*>(object)) {
            QWidget* control = ActingControl(w);
            QWidget* at = control ? control : w;
            // Qt drops input to a control switched off or hidden.
            if (!at->isEnabled() || !at->isVisible() || AlwaysFree(at))
                return false;
            window = WindowOf(w);
            if (qobject_cast<QMdiSubWindow*>(w))
                return false;  // a window's frame: moved, sized, closed
            if (window && ClosePending(Content(window)))
                return true;   // the window goes once its run has ended
            if (WindowHolds(window)) {
                Hold(object, event, window);
                return true;
            }
        }
        if (!Acts(object, event))
            return false;
        Hold(object, event, window);
        return true;
    }
};

// The filter stands while the board waits, and while held input waits to be
// carried out (what the user does meanwhile comes after it).
void UpdateGate()
{
    static InputHeld* gate = nullptr;
    static QPointer<QCoreApplication> on;
    const bool wanted = qApp && (Holding() || !gUntilRunsEnd.empty());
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

} // namespace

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

void WorksWhileBoardWaits(QAction* item)
{
    if (item)
        item->setProperty(kWorksName, true);
}

bool TakesInputWhileBoardWaits(const QWidget* widget) { return widget && Free(widget); }

void HeldInputTurnedAway()
{
    if (!gDelivering.empty() && gDelivering.back().input) {
        gDelivering.back().turnedAway = true;
        return;
    }
    if (gCarryDepth > 0)
        gTurnedAway = true;
}

DeliveredEvent::DeliveredEvent(QObject* receiver, QEvent* event)
{
    // Only while a command runs can a run refuse what is delivered.
    if (RunningCommands() == 0 && gDelivering.empty())
        return;
    Live live;
    live.target = receiver;
    live.event = event;
    // A held event carried out is CarryOut's to keep.
    live.input = RunningCommands() > 0 && event != gCarrying && UserInput(event->type());
    if (live.input)
        if (auto* menu = qobject_cast<QMenu*>(receiver))
            live.item = ItemChosen(menu, event);
    gDelivering.push_back(std::move(live));
    pushed_ = true;
}

DeliveredEvent::~DeliveredEvent()
{
    if (!pushed_)
        return;
    Live live = std::move(gDelivering.back());
    gDelivering.pop_back();
    if (!live.turnedAway || !live.target)
        return;
    if (qobject_cast<QMenu*>(live.target.data())) {
        // The menu has closed: its item waits, chosen again once no command runs.
        if (live.item)
            UntilRunsEnd({live.item.data(), nullptr, nullptr});
    } else {
        auto* w = qobject_cast<QWidget*>(live.target.data());
        UntilRunsEnd({live.target, std::unique_ptr<QEvent>(live.event->clone()), w ? WindowOf(w) : nullptr});
    }
    UpdateGate();
}

bool DeliveredEvent::ClickAtOnce()
{
    if (!pushed_ || !gDelivering.back().input || gDelivering.back().event->type() != QEvent::Shortcut
        || BoardWaiting() || !gHeld.empty())
        return false;
    auto* button = qobject_cast<QAbstractButton*>(gDelivering.back().target.data());
    if (!button || !button->isEnabled() || !button->isVisible()
        || static_cast<const QShortcutEvent*>(gDelivering.back().event)->isAmbiguous())
        return false;
    button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

bool HeldInputWaiting() { return !gHeld.empty() || !gUntilRunsEnd.empty(); }

int HeldInputCount()
{
    int n = 0;
    for (const std::deque<Held>* queue : {&gHeld, &gUntilRunsEnd})
        for (const Held& h : *queue)
            n += Counts(h) ? 1 : 0;
    return n;
}

void ShowHeldInputIn(QLabel* label)
{
    gWords = label;
    ShowWords();
}

void UpdateInputHold() { UpdateGate(); }

void CarryOutHeldInputSoon()
{
    if (!gHeld.empty())
        PostCarry();
}

} // namespace tw
