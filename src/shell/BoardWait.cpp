#include "shell/BoardWait.h"

#include "shell/Busy.h"
#include "shell/ReaderLibrary.h"
#include "shell/ScreenRate.h"
#include "shell/Wait.h"

#include <QApplication>

#include <cstdint>
#include <ctime>

namespace tw {
namespace {

int gWaiting = 0;
bool gEnding = false;
// The library call under way: how deep the binding is in it, the run that
// made it, and whether its wait is cut.
int gCalls = 0;
const BusyState* gCallRun = nullptr;
bool gCallCut = false;

qint64 ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool Cut() { return gEnding || gCallCut; }

// One turn of the program inside the board's wait, through the one primitive
// that sleeps the event loop: a turn that sleeps (micros > 0) takes the events
// that come within it, the user's input under the hold (shell/HeldInput); the turn of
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
    UpdateInputHold();
    EventLoopTurn(micros, micros > 0 ? TurnInput::Taken : TurnInput::Held);
    --gWaiting;
    UpdateInputHold();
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
    CarryOutHeldInputSoon();
    BoardCallReturned();
}

bool BoardCall::cut() const { return Cut(); }

} // namespace tw
