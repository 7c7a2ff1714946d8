#include "shell/BoardWait.h"

#include "shell/ReaderLibrary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <ctime>

namespace tw {
namespace {

int gWaiting = 0;
bool gEnding = false;

qint64 ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// One turn of the program inside the board's wait: the events that come
// within `micros` are processed (the dispatcher sleeps until one comes or the
// turn is over), then the board looks at what woke it. The processor time of
// the turn is the program's, not the library's, in the call tally.
int32_t BoardWaitTurn(int32_t micros)
{
    if (gEnding)
        return 1;
    const bool counting = ReaderCalls().counting;
    const qint64 start = counting ? ThreadNanos() : 0;
    ++gWaiting;
    if (micros <= 0) {
        QCoreApplication::processEvents();  // what is pending, no wait
    } else {
        QTimer end;
        end.setSingleShot(true);
        end.setTimerType(Qt::PreciseTimer);
        end.start(std::max<int32_t>(1, (micros + 999) / 1000));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    --gWaiting;
    if (counting && ReaderCalls().counting)
        ReaderCalls().libraryNanos -= ThreadNanos() - start;
    return gEnding ? 1 : 0;
}

using SetWaitHookFn = int32_t (*)(int32_t (*)(int32_t));

} // namespace

void RegisterBoardWait(ReaderLibrary& reader)
{
    if (auto set = reinterpret_cast<SetWaitHookFn>(reader.OptionalFunction("QA70NXSim_SetWaitHook")))
        set(&BoardWaitTurn);
}

bool BoardWaiting() { return gWaiting > 0; }

void EndBoardWaits() { gEnding = true; }
void ResumeBoardWaits() { gEnding = false; }

} // namespace tw
