#include "shell/Busy.h"

#include "shell/ScreenRate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QScrollArea>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tw {
namespace {
int gRunning = 0;
QElapsedTimer gRunningSince;
std::vector<std::function<void()>> gWhenIdle;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> gAtEnd;

void RunIdleJobs()
{
    if (gRunning != 0)
        return;
    auto jobs = std::move(gWhenIdle);
    gWhenIdle.clear();
    for (auto& job : jobs)
        job();
}
// Holds back the enabled-state change notices (which repaint the control)
// that controls get while a command runs, with each control's state before
// the first of them.
class EnabledChangeHold : public QObject {
public:
    using QObject::QObject;

    void Show()
    {
        auto held = std::move(held_);
        held_.clear();
        known_.clear();
        showing_ = true;
        for (const Held& h : held)
            if (h.widget && h.widget->isEnabled() != h.wasEnabled) {
                QEvent e(QEvent::EnabledChange);
                QCoreApplication::sendEvent(h.widget, &e);
            }
        showing_ = false;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::EnabledChange || gRunning == 0 || showing_ || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        // A container switched off tells each of its controls, so the held list
        // is looked up by address rather than walked for every notice; an entry
        // whose widget is gone (its address maybe taken by a new one) is none.
        const auto at = known_.constFind(w);
        if (at == known_.cend() || held_[*at].widget != w) {
            known_.insert(w, held_.size());
            held_.push_back({w, !w->isEnabled()});
        }
        if (!armed_) {
            armed_ = true;
            QTimer::singleShot(int(ScreenFrameMs(w)), this, [this] {
                armed_ = false;
                Show();
            });
        }
        return true;
    }

private:
    struct Held {
        QPointer<QWidget> widget;
        bool wasEnabled;
    };
    std::vector<Held> held_;
    QHash<const QObject*, std::size_t> known_;   // where held_ holds a widget
    bool armed_ = false;
    bool showing_ = false;
};

EnabledChangeHold* gHold = nullptr;

// STOP buttons waiting for their command's first frame to end.
std::vector<QPointer<QWidget>> gStopsToShow;

bool TakeStopToShow(QWidget* stop)
{
    const auto at = std::find(gStopsToShow.begin(), gStopsToShow.end(), stop);
    if (at == gStopsToShow.end())
        return false;
    gStopsToShow.erase(at);
    return true;
}

// What is left of the first frame of the commands that run now (a whole
// frame when none runs): how long what a command shows only once it has run
// a frame still waits.
qint64 RestOfFirstFrame(const QWidget* widget)
{
    const qint64 frame = ScreenFrameMs(widget);
    const qint64 running = RunningCommandsMs();
    return running < 0 ? frame : std::max<qint64>(0, frame - running);
}

// The wait pointer: how many ask for it, and whether it shows.
int gWaitPointers = 0;
bool gWaitShown = false;
QPointer<QTimer> gWaitTimer;

void ShowWaitPointer()
{
    if (gWaitPointers == 0 || gWaitShown || !qApp)
        return;
    gWaitShown = true;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitPointerOn()
{
    if (gWaitPointers++ > 0 || !qApp)
        return;
    const qint64 wait = RestOfFirstFrame(nullptr);
    if (wait == 0) {
        ShowWaitPointer();
        return;
    }
    if (!gWaitTimer) {
        gWaitTimer = new QTimer(qApp);
        gWaitTimer->setSingleShot(true);
        QObject::connect(gWaitTimer, &QTimer::timeout, qApp, &ShowWaitPointer);
    }
    gWaitTimer->start(int(wait));
}

void WaitPointerOff()
{
    if (gWaitPointers == 0 || --gWaitPointers > 0)
        return;
    if (gWaitTimer)
        gWaitTimer->stop();
    if (gWaitShown) {
        gWaitShown = false;
        if (qApp)
            QApplication::restoreOverrideCursor();
    }
}

void ShowStopsToShow()
{
    auto stops = std::move(gStopsToShow);
    gStopsToShow.clear();
    for (const QPointer<QWidget>& stop : stops)
        if (stop)
            stop->setVisible(true);
}

// The widget a focus that leaves `w` stays within: its window, or the window
// inside the program's window that holds it.
QWidget* FocusScope(QWidget* w)
{
    while (!w->isWindow() && w->windowType() != Qt::SubWindow && w->parentWidget())
        w = w->parentWidget();
    return w;
}

// How many handlers keep the focus on their button now.
int gKeepingFocus = 0;

// Where a command keeps the focus while it runs: a control of no size that
// the Tab key and the mouse pass by and that paints nothing when it gets or
// loses the focus. The window, active again after a dialog, gives the focus
// back to it rather than to its first control. It hands the focus back to the
// button it was taken from at the end; got again once no handler keeps it (the
// window chosen again after another took the focus meanwhile), it hands it
// back then.
class FocusKeeper : public QWidget {
public:
    static QString KeeperName() { return QStringLiteral("focusKeeper"); }

    explicit FocusKeeper(QWidget* parent) : QWidget(parent)
    {
        setObjectName(KeeperName());
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Shown at no size without the move and resize notices a new control
        // gets: what watches the window's controls sees nothing come.
        setGeometry(0, 0, 0, 0);
        setAttribute(Qt::WA_PendingMoveEvent, false);
        setAttribute(Qt::WA_PendingResizeEvent, false);
        show();
    }

    void Keep(QWidget* button)
    {
        returnTo_ = button;
        setFocus(Qt::OtherFocusReason);
    }

    // To the button, or, when it is off or hidden, on to the next control that
    // takes the focus by the Tab key, as a focused control that goes off or
    // out of sight passes it.
    void HandBack()
    {
        QWidget* button = returnTo_;
        returnTo_ = nullptr;
        if (button && button->isEnabled() && button->isVisible()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget* scope = FocusScope(this);
        QWidget* from = button ? button : this;
        for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() && next->isEnabled()
                && scope->isAncestorOf(next) && next->isVisibleTo(scope) && FocusScope(next) == scope) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        clearFocus();
    }

protected:
    void focusInEvent(QFocusEvent*) override
    {
        if (gKeepingFocus == 0)
            QTimer::singleShot(0, this, [this] {
                if (hasFocus() && gKeepingFocus == 0)
                    HandBack();
            });
    }
    void focusOutEvent(QFocusEvent*) override {}

private:
    QPointer<QWidget> returnTo_;
};

// The keeper of the window that holds `button`, made the first time: a child
// of the window, or of the form a window inside the program's window shows.
FocusKeeper* KeeperFor(QWidget* button)
{
    QWidget* scope = FocusScope(button);
    QWidget* holder = scope;
    if (scope->windowType() == Qt::SubWindow && scope != button) {
        holder = button;
        while (holder->parentWidget() != scope)
            holder = holder->parentWidget();
        // A frame that scrolls the window: the window itself.
        auto* frame = qobject_cast<QScrollArea*>(holder);
        if (frame && frame->widget() && frame->widget()->isAncestorOf(button))
            holder = frame->widget();
    }
    for (QWidget* child : holder->findChildren<QWidget*>(FocusKeeper::KeeperName(), Qt::FindDirectChildrenOnly))
        if (auto* keeper = dynamic_cast<FocusKeeper*>(child))
            return keeper;
    return new FocusKeeper(holder);
}

// Takes the focus off the button that has it (the one clicked or pressed to
// start the command) to its window's keeper; a box or list keeps it, as the
// user may be in it.
QWidget* TakeFocusOffButton()
{
    QWidget* focus = QApplication::focusWidget();
    if (!qobject_cast<QAbstractButton*>(focus))
        return nullptr;
    KeeperFor(focus)->Keep(focus);
    return focus;
}

void GiveFocusBack(QWidget* button)
{
    QWidget* scope = FocusScope(button);
    FocusKeeper* keeper = KeeperFor(button);
    QWidget* now = scope->focusWidget();
    if ((now && now != keeper) || !scope->isVisible())
        return;   // the command or the user put the focus somewhere, or the window went
    QWidget* focus = button->window()->focusWidget();
    if (focus && focus != keeper && !scope->isAncestorOf(focus))
        return;   // another window has it now: the keeper hands it back when this one is chosen again
    keeper->HandBack();
}

void WatchEnabledChanges()
{
    if (!gHold && qApp) {
        gHold = new EnabledChangeHold(qApp);
        qApp->installEventFilter(gHold);
        QObject::connect(gHold, &QObject::destroyed, [] { gHold = nullptr; });
    }
}
} // namespace

int RunningCommands() { return gRunning; }

qint64 RunningCommandsMs() { return gRunning > 0 ? gRunningSince.elapsed() : -1; }

void ShowHeldEnabledChanges()
{
    if (gHold)
        gHold->Show();
    ShowStopsToShow();
}

void ShowStopOnceAFrameHasRun(QWidget* stop)
{
    if (!stop || !stop->isHidden() || std::find(gStopsToShow.begin(), gStopsToShow.end(), stop) != gStopsToShow.end())
        return;
    const qint64 wait = RestOfFirstFrame(stop);
    if (wait == 0) {
        stop->setVisible(true);
        return;
    }
    gStopsToShow.push_back(stop);
    QTimer::singleShot(int(wait), stop, [stop] {
        if (TakeStopToShow(stop))
            stop->setVisible(true);
    });
}

void HideStop(QWidget* stop)
{
    if (!stop)
        return;
    TakeStopToShow(stop);
    stop->setVisible(false);
}

void WhenCommandsEnd(QObject* context, std::function<void()> job)
{
    if (gRunning == 0) {
        job();
        return;
    }
    gAtEnd.push_back({context, std::move(job)});
}

void WhenNoCommandRuns(std::function<void()> job)
{
    if (gRunning == 0) {
        job();
        return;
    }
    gWhenIdle.push_back(std::move(job));
}

FocusOnButton::FocusOnButton()
{
    ++gKeepingFocus;
    button_ = TakeFocusOffButton();
}

FocusOnButton::~FocusOnButton()
{
    --gKeepingFocus;
    if (button_)
        GiveFocusBack(button_);
}

BusyGuard::BusyGuard(BusyState& state) : state_(state)
{
    if (state_.busy_)
        return;
    state_.busy_ = true;
    state_.stop_ = false;
    owner_ = true;
    WatchEnabledChanges();
    if (gRunning++ == 0)
        gRunningSince.start();
    focus_.emplace();
}

BusyGuard::~BusyGuard()
{
    if (!owner_)
        return;
    state_.busy_ = false;
    if (--gRunning == 0) {
        ShowHeldEnabledChanges();
        auto atEnd = std::move(gAtEnd);
        gAtEnd.clear();
        for (auto& [context, job] : atEnd)
            if (context)
                job();
    }
    if (gRunning == 0 && !gWhenIdle.empty())
        QTimer::singleShot(0, qApp, &RunIdleJobs);
}

void BusyPointer::set(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    if (on)
        WaitPointerOn();
    else
        WaitPointerOff();
}

BusyCursor::BusyCursor() { WaitPointerOn(); }
BusyCursor::~BusyCursor() { WaitPointerOff(); }

} // namespace tw
