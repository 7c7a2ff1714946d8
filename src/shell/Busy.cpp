#include "shell/Busy.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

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
} // namespace

int RunningCommands() { return gRunning; }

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
    ++gRunning;
}

BusyGuard::~BusyGuard()
{
    if (!owner_)
        return;
    state_.busy_ = false;
    if (--gRunning == 0 && !gWhenIdle.empty())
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
