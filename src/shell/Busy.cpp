#include "shell/Busy.h"

#include "shell/BoardWait.h"
#include "shell/ScreenRate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPointer>
#include <QHash>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tw {
namespace {
int gRunning = 0;
int gRunSerial = 0;
int gBoardLostSerial = 0;   // the run that found the board gone; 0: none
QElapsedTimer gRunningSince;
double gCommandTimeScale = 1.0;
std::vector<std::function<void()>> gWhenIdle;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> gAtEnd;

// The states of the commands that run now, in the order they began.
std::vector<const BusyState*> gRuns;

void RunIdleJobs()
{
    if (gRunning != 0 || BoardCallUnderWay())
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
            QTimer::singleShot(int(ScreenFrameMs(w)), this, [this] { showOnceTheFirstFrameIsOver(); });
        }
        return true;
    }

private:
    void showOnceTheFirstFrameIsOver();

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

// What is still left of the first frame of a command that runs now: 0 once it
// is over or when no command runs (a timer armed for the rest of that frame
// can fire before it is over when the command time is scaled).
qint64 FirstFrameLeft(const QWidget* widget)
{
    return RunningCommandsMs() < 0 ? 0 : RestOfFirstFrame(widget);
}

void EnabledChangeHold::showOnceTheFirstFrameIsOver()
{
    if (const qint64 left = FirstFrameLeft(nullptr); left > 0) {
        QTimer::singleShot(int(left), this, [this] { showOnceTheFirstFrameIsOver(); });
        return;
    }
    armed_ = false;
    Show();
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
        QObject::connect(gWaitTimer, &QTimer::timeout, qApp, [] {
            if (const qint64 left = FirstFrameLeft(nullptr); left > 0)
                gWaitTimer->start(int(left));
            else
                ShowWaitPointer();
        });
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

// Shows the STOP button `ms` from now, unless its command has ended by then
// or is still in its first frame (then once that is over).
void ShowStopAfter(QWidget* stop, qint64 ms)
{
    QTimer::singleShot(int(ms), stop, [stop] {
        if (const qint64 left = FirstFrameLeft(stop); left > 0) {
            ShowStopAfter(stop, left);
            return;
        }
        if (TakeStopToShow(stop))
            stop->setVisible(true);
    });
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

// The buttons that handlers keep the focus on now, one entry a handler.
std::vector<QPointer<QWidget>> gKeptButtons;

bool Kept(const QWidget* w)
{
    return std::find(gKeptButtons.begin(), gKeptButtons.end(), w) != gKeptButtons.end();
}

// At the end of the handler that kept it: the button has the focus again when
// it lost it meanwhile (to a dialog, or with a container switched off), or,
// when it is off or hidden now, passes it on to the next control that takes
// the focus by the Tab key, as Qt would have done when it went off.
void GiveFocusBack(QWidget* button)
{
    QWidget* scope = FocusScope(button);
    QWidget* now = scope->focusWidget();
    if ((now && now != button) || !scope->isVisible())
        return;   // the handler or the user put the focus somewhere, or the window went
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != button && !scope->isAncestorOf(focus))
        return;   // another window has it now
    if (button->isEnabled() && button->isVisible()) {
        if (focus != button)
            button->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* next = button->nextInFocusChain(); next && next != button; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() && next->isEnabled()
            && scope->isAncestorOf(next) && next->isVisibleTo(scope) && FocusScope(next) == scope) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    button->clearFocus();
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

qint64 RunningCommandsMs()
{
    return gRunning > 0 ? qint64(double(gRunningSince.elapsed()) * gCommandTimeScale) : -1;
}

void SetCommandTimeScale(double scale) { gCommandTimeScale = scale; }
double CommandTimeScale() { return gCommandTimeScale; }

int CommandRunSerial() { return gRunSerial; }

void NoteBoardLost()
{
    if (gRunning > 0)
        gBoardLostSerial = gRunSerial;
}

void NoteBoardFound() { gBoardLostSerial = 0; }

bool BoardLostInRun() { return gRunning > 0 && gBoardLostSerial == gRunSerial; }

bool RunGoesOn(QAbstractButton* loopBox)
{
    if (!BoardLostInRun())
        return true;
    if (loopBox && loopBox->isCheckable())
        loopBox->setChecked(false);
    return false;
}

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
    ShowStopAfter(stop, wait);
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
    if (gRunning == 0 && !BoardCallUnderWay()) {
        job();
        return;
    }
    gWhenIdle.push_back(std::move(job));
}

const BusyState* InnermostRun() { return gRuns.empty() ? nullptr : gRuns.back(); }

void BoardCallReturned()
{
    if (gRunning == 0 && !gWhenIdle.empty())
        QTimer::singleShot(0, qApp, &RunIdleJobs);
}

void LoopBox(QAbstractButton* loop) { WorksWhileBoardWaits(loop); }

void StopButton(QAbstractButton* stop)
{
    if (!stop)
        return;
    WorksWhileBoardWaits(stop);
    QObject::connect(stop, &QAbstractButton::clicked, stop, [stop] {
        if (!BoardWaiting() || !stop->isEnabled())
            return;
        stop->setEnabled(false);
        WhenNoCommandRuns([taken = QPointer<QAbstractButton>(stop)] {
            if (taken)
                taken->setEnabled(true);
        });
    });
}

bool KeepsFocus(const QWidget* window)
{
    const QWidget* focus = window->focusWidget();
    return focus && (!focus->isEnabled() || !focus->isVisible()) && Kept(focus);
}

FocusOnButton::FocusOnButton()
{
    QWidget* focus = QApplication::focusWidget();
    if (!qobject_cast<QAbstractButton*>(focus))
        return;
    button_ = focus;
    keeps_ = true;
    gKeptButtons.push_back(button_);
}

FocusOnButton::~FocusOnButton()
{
    if (!keeps_)
        return;
    const auto at = std::find(gKeptButtons.begin(), gKeptButtons.end(), button_.data());
    if (at != gKeptButtons.end())
        gKeptButtons.erase(at);
    std::erase_if(gKeptButtons, [](const QPointer<QWidget>& b) { return !b; });
    if (button_ && !Kept(button_))
        GiveFocusBack(button_);
}

bool RefusedInRun(const BusyState& state)
{
    if (!state.busy())
        return false;
    HeldInputTurnedAway();
    return true;
}

BusyGuard::BusyGuard(BusyState& state) : state_(state)
{
    // While the board waits inside a call, a command started meanwhile would
    // talk to it from inside that call: it is refused as a busy window's is.
    if (BoardWaiting())
        return;
    if (state_.busy_) {
        HeldInputTurnedAway();
        return;
    }
    take();
}

BusyGuard::BusyGuard(BusyState& state, BetweenSteps) : state_(state)
{
    if (BoardWaiting() || BoardCallUnderWay())
        return;
    if (state_.busy_) {
        nested_ = true;
        return;
    }
    take();
}

void BusyGuard::take()
{
    state_.busy_ = true;
    state_.stop_ = false;
    state_.waitsEnded_ = false;
    owner_ = true;
    gRuns.push_back(&state_);
    WatchEnabledChanges();
    if (gRunning++ == 0) {
        gRunningSince.start();
        ++gRunSerial;
    }
    focus_.emplace();
}

BusyGuard::~BusyGuard()
{
    if (!owner_)
        return;
    state_.busy_ = false;
    if (const auto at = std::find(gRuns.rbegin(), gRuns.rend(), &state_); at != gRuns.rend())
        gRuns.erase(std::next(at).base());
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
