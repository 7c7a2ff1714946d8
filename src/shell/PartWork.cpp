#include "shell/PartWork.h"

#include <QElapsedTimer>
#include <QWidget>

#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/Wait.h"

namespace tw {
namespace {

// The most a turn of the work holds the event loop, in parts: well under the
// 50 ms a window may go without painting.
constexpr qint64 kTurnMs = 15;
// A wait between the turns, in yields; ended early by the work's end.
constexpr long long kWaitYields = 100000;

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
    if (row_.total <= row_.inOneGo) {
        Step step = Step::More;
        while (step == Step::More)
            step = row_.step();
        finish(step == Step::Done ? End::Done : End::Failed);
        return *end;
    }
    progress_ = Dialogs::Progress(window_, row_.label, row_.title, row_.total);
    turns_.start();
    if (RunningCommands() > 0)
        return std::nullopt;
    // Through the one wait of the program, until the work's end or its owner's.
    const QPointer<PartWork> self(this);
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
    do {
        const Step step = row_.step();
        if (step != Step::More) {
            finish(step == Step::Done ? End::Done : End::Failed);
            return;
        }
    } while (held.elapsed() < kTurnMs);
    // A progress dialog that shows takes its events here (its Cancel button,
    // a close of the window meanwhile).
    progress_->setDone(row_.done());
    if (!self || givenUp_)
        return;
    inTurn_ = false;
    if (progress_->canceled())
        finish(End::Cancelled);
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
