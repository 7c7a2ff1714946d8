#include "shell/Busy.h"

#include "shell/ScreenRate.h"

#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTimerEvent>
#include <QCursor>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace tw {
namespace {
int gRunning = 0;
std::vector<std::function<void()>> gWhenIdle;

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
        bool known = false;
        for (const Held& h : held_)
            known = known || h.widget == w;
        if (!known)
            held_.push_back({w, !w->isEnabled()});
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
    bool armed_ = false;
    bool showing_ = false;
};

EnabledChangeHold* gHold = nullptr;

// Holds back the windows' repaints during the first frame of a command. A
// command yields to the event loop between its exchanges, and each yield
// would paint what it changed so far; one that ends within the frame (most
// single exchanges) is then painted once, as it ended, instead of once half
// done and again at its end. A longer one is painted when its first frame is
// over and from then on as often as the screen shows frames.
class PaintHold : public QObject {
public:
    using QObject::QObject;

    void CommandStarts()
    {
        sinceStart_.start();
        released_ = false;
    }

    // What is held is painted, and the rest of the command paints as it comes.
    void Release()
    {
        released_ = true;
        timer_.stop();
        auto held = std::move(held_);
        held_.clear();
        for (const QPointer<QWidget>& w : held)
            if (w)
                QCoreApplication::postEvent(w, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::UpdateRequest || gRunning == 0 || released_ || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        const qint64 left = ScreenFrameMs(w) - sinceStart_.elapsed();
        if (left <= 0)
            return false;
        bool known = false;
        for (const QPointer<QWidget>& h : held_)
            known = known || h == w;
        if (!known)
            held_.push_back(w);
        if (!timer_.isActive())
            timer_.start(int(left), this);
        return true;
    }

    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == timer_.timerId())
            Release();  // Release stops it: it fires once
    }

private:
    QElapsedTimer sinceStart_;
    QBasicTimer timer_;
    std::vector<QPointer<QWidget>> held_;
    bool released_ = false;
};

PaintHold* gPaintHold = nullptr;

void WatchEnabledChanges()
{
    if (!gHold && qApp) {
        gHold = new EnabledChangeHold(qApp);
        qApp->installEventFilter(gHold);
        QObject::connect(gHold, &QObject::destroyed, [] { gHold = nullptr; });
    }
    if (!gPaintHold && qApp) {
        gPaintHold = new PaintHold(qApp);
        qApp->installEventFilter(gPaintHold);
        QObject::connect(gPaintHold, &QObject::destroyed, [] { gPaintHold = nullptr; });
    }
}
} // namespace

int RunningCommands() { return gRunning; }

void ShowHeldEnabledChanges()
{
    if (gHold)
        gHold->Show();
    if (gPaintHold)
        gPaintHold->Release();
}

void WhenNoCommandRuns(std::function<void()> job)
{
    if (gRunning == 0) {
        job();
        return;
    }
    gWhenIdle.push_back(std::move(job));
}

BusyGuard::BusyGuard(BusyState& state) : state_(state)
{
    if (state_.busy_)
        return;
    state_.busy_ = true;
    state_.stop_ = false;
    owner_ = true;
    WatchEnabledChanges();
    if (gRunning++ == 0 && gPaintHold)
        gPaintHold->CommandStarts();
}

BusyGuard::~BusyGuard()
{
    if (!owner_)
        return;
    state_.busy_ = false;
    if (--gRunning == 0)
        ShowHeldEnabledChanges();
    if (gRunning == 0 && !gWhenIdle.empty())
        QTimer::singleShot(0, qApp, &RunIdleJobs);
}

void BusyPointer::set(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

} // namespace tw
