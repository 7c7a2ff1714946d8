#include "shell/PartWork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

namespace tw {
namespace {

// The most a turn of the work holds the event loop, in parts: well under the
// 50 ms a window may go without painting.
constexpr qint64 kTurnMs = 15;
// A wait between the turns, in yields; ended early by the work's end.
constexpr long long kWaitYields = 100000;
// The sleep of the event loop while the work waits for what goes on beside it.
constexpr int kWaitsMs = 2;

// While the work runs on the stack of its window's handler, the window's
// close (and the delete that would follow it) is held: the work is given up
// at the close, and the close made once the work has returned. Deleting the
// window under the handler would leave the handler's stack on freed memory.
class WindowHold : public QObject {
public:
    WindowHold(QWidget* window, std::function<void()> closed) : closed_(std::move(closed))
    {
        if (!window)
            return;
        // The window, what holds it, and its frame in the program's window
        // (or its own top-level window).
        QWidget* top = window;
        for (QWidget* w = window; w; w = w->parentWidget()) {
            held_.emplace_back(w);
            top = w;
            if (qobject_cast<QMdiSubWindow*>(w))
                break;
            if (w->isWindow())
                break;
        }
        if (!qobject_cast<QMdiSubWindow*>(top) && top != window->window())
            held_.emplace_back(window->window());
        for (const Held& h : held_)
            h.widget->installEventFilter(this);
    }

    ~WindowHold() override
    {
        for (Held& h : held_) {
            if (!h.widget)
                continue;
            h.widget->removeEventFilter(this);
            if (h.deleteHeld)
                h.widget->deleteLater();
        }
        // Made from the event loop, once the handler under the work has
        // returned too.
        if (closeAgain_)
            QTimer::singleShot(0, closeAgain_.data(), [w = closeAgain_] {
                if (w)
                    w->close();
            });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Close && event->type() != QEvent::DeferredDelete)
            return false;
        for (Held& h : held_) {
            if (h.widget != watched)
                continue;
            if (event->type() == QEvent::DeferredDelete) {
                h.deleteHeld = true;
            } else {
                // The program's end tells the windows to stop their runs: it
                // closes none of them.
                if (!closeAgain_ && !StoppingRunsAtProgramEnd())
                    closeAgain_ = h.widget;
                event->ignore();
            }
            if (closed_)
                std::exchange(closed_, {})();
            return true;
        }
        return false;
    }

private:
    struct Held {
        explicit Held(QWidget* w) : widget(w) {}
        QPointer<QWidget> widget;
        bool deleteHeld = false;
    };
    std::vector<Held> held_;
    QPointer<QWidget> closeAgain_;
    std::function<void()> closed_;
};

} // namespace

PartWork::PartWork(QObject* owner, QWidget* window, Row row) : window_(window), row_(std::move(row))
{
    turns_.setInterval(0);
    connect(&turns_, &QTimer::timeout, this, &PartWork::turn);
    // Not the owner's child: the owner can go while the work's progress
    // takes events, which must not delete the progress under itself.
    connect(owner, &QObject::destroyed, this, &PartWork::GiveUp);
}

PartWork::~PartWork() = default;

std::optional<PartWork::End> PartWork::Run()
{
    const std::shared_ptr<std::optional<End>> end = end_;
    const QPointer<PartWork> self(this);
    if (row_.total <= row_.inOneGo) {
        // At once; what it waits for beside the event loop, in turns that
        // take no input.
        WindowHold hold(window_, [self] {
            if (self)
                self->GiveUp();
        });
        Step step = Step::More;
        while (self && !givenUp_ && (step == Step::More || step == Step::Waits)) {
            step = row_.step();
            if (step == Step::Waits)
                EventLoopTurn(kWaitsMs * 1000, TurnInput::Held);
        }
        if (self && !givenUp_)
            finish(step == Step::Done ? End::Done : End::Failed);
        return *end;
    }
    progress_ = Dialogs::Progress(window_, row_.label, row_.title, row_.total);
    turns_.start();
    if (RunningCommands() > 0)
        return std::nullopt;
    // Through the one wait of the program, until the work's end or its owner's.
    WindowHold hold(window_, [self] {
        if (self)
            self->GiveUp();
    });
    while (self && !*end)
        WaitYields(kWaitYields, [&] { return !self || end->has_value(); });
    return *end;
}

void PartWork::GiveUp()
{
    if (givenUp_)
        return;
    givenUp_ = true;
    turns_.stop();
    progress_.reset();
    row_ = {};
    if (!end_->has_value())
        *end_ = End::Cancelled;
    deleteLater();
}

void PartWork::turn()
{
    if (inTurn_ || end_->has_value())
        return;
    inTurn_ = true;
    const QPointer<PartWork> self(this);
    QElapsedTimer held;
    held.start();
    Step step = Step::More;
    do {
        step = row_.step();
        if (step == Step::Done || step == Step::Failed) {
            finish(step == Step::Done ? End::Done : End::Failed);
            return;
        }
    } while (step == Step::More && held.elapsed() < kTurnMs);
    // The progress follows; its Cancel button is taken between the turns.
    progress_->setDone(row_.done());
    if (!self || givenUp_)
        return;
    inTurn_ = false;
    if (progress_->canceled()) {
        finish(End::Cancelled);
        return;
    }
    // A work that waits sleeps the event loop a little before it looks again.
    turns_.setInterval(step == Step::Waits ? kWaitsMs : 0);
}

void PartWork::finish(End end)
{
    turns_.stop();
    progress_.reset();
    *end_ = end;
    // The end is told last: it may ask the user (a failure), during which
    // this work's owner can go; the work has nothing left to do by then.
    const std::function<void(End)> ended = std::move(row_.ended);
    row_ = {};
    deleteLater();
    if (ended)
        ended(end);
}

} // namespace tw
