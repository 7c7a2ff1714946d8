#include "shell/OnePaintThread.h"

#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>

#include <functional>
#include <utility>

namespace tw {
namespace {

bool gOn = false;
QThread* gThread = nullptr;  // the thread that switched it on

using Start = void (*)(QThreadPool*, std::function<void()>, int);

// Qt's own QThreadPool::start(std::function<void()>, int), past this one.
Start QtsStart()
{
    static const Start start = [] {
        void* found = dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi");
        return reinterpret_cast<Start>(found);
    }();
    return start;
}

} // namespace

void PaintOnOneThread(bool on)
{
    gOn = on;
    gThread = on ? QThread::currentThread() : nullptr;
}

bool PaintsOnOneThread() { return gOn; }

} // namespace tw

// Qt's painting gives its pieces of a fill to the global pool through this
// overload and waits for all of them, so running each one as it is given
// ends the same. Work from any other thread, or with the switch off, goes to
// the pool as Qt has it.
void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (!functionToRun)
        return;
    if (tw::gOn && QThread::currentThread() == tw::gThread) {
        functionToRun();
        return;
    }
    if (const tw::Start start = tw::QtsStart()) {
        start(this, std::move(functionToRun), priority);
        return;
    }
    start(QRunnable::create(std::move(functionToRun)), priority);
}
