// Reading a whole ZT52A64 tag (2048 blocks) through the ISO15693 window's
// read procedure, against the simulated board without air time, the window
// shown with its log pane shown and hidden: the host time per block next to
// the time the frames of one block take on air at the high data rate. A
// second benchmark reads one block behind logs of growing length: the log
// entry of the 2048th block costs what the first did.

#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <dlfcn.h>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/AppState.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

namespace {

constexpr int kBlocks = 2048;

// One Read Single Block with a two-byte block number on air: flags, code, block and
// CRC (6 bytes) out; flags, 4 data bytes and CRC (7 bytes) back.
double AirMicrosecondsPerBlock() { return Iso15693AirMilliseconds(6, 7) * 1000.0; }

std::unique_ptr<frmQA70NX_ISO15693_UI> OpenWindow(benchmark::State& state)
{
    if (!LoadBenchField(state,
                        R"({"airTime":false,"tags":[{"type":"ISO15693","product":"ZT52A64","uid":"E002410012345678"}]})"))
        return nullptr;
    FillProduct(QStringLiteral("ZT52A64"), 64, 4, 4 * kBlocks, 4);
    return std::make_unique<frmQA70NX_ISO15693_UI>();
}

// The window as a user has it: shown at its size, the log pane shown or hidden.
void ReadWholeTag(benchmark::State& state, bool paneShown, double goal, const char* what)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    window->show();
    window->rtfISO15693LogEdit->setVisible(paneShown);
    QCoreApplication::processEvents();
    auto clear = SimFn<SimNoArgFn>("QA70NXSim_ClearTrace");
    const double best = BestCpuMicrosecondsPerBlock(
        state, kBlocks, [&] { window->cmdClearLog_Click(); },
        [&] { benchmark::DoNotOptimize(window->ISO15693_ReadSingleBlock(0, kBlocks, 4, 2)); }, [&] { clear(); });
    if (tw::App().gTagMemory.Size() != kBlocks || tw::App().gTagMemory.Contenu(kBlocks) != "00 00 00 00 "
        || window->LogText().count(QStringLiteral("READ SINGLE BLOCK")) != kBlocks)
        state.SkipWithError("the read did not return and log every block");
    bench::ReportRatio(state, {what, best, AirMicrosecondsPerBlock(), goal, "us_per_block"});
    if (paneShown) {
        // On air a frame of the screen passes every 3.6 blocks and the window
        // paints once in it: the paint of the whole window, next to the frame.
        double paint = 1e300;
        for (int i = 0; i < 20; ++i) {
            const bench::CpuTimer t;
            benchmark::DoNotOptimize(window->grab());
            paint = std::min(paint, t.us());
        }
        const double frame = 1000.0 * double(tw::ScreenFrameMs(window.get()));
        bench::ReportRatio(state, {"ISO15693 window, paint of all of the window (a frame where all of it changed), vs the frame",
                                   paint, frame, 0, "us"});
    }
}

void BM_ReadWholeZT52A64_PaneShown(benchmark::State& state)
{
    ReadWholeTag(state, true, 0.01, "ISO15693 window, read of 2048 blocks of a ZT52A64, log pane shown, vs air time");
}
BENCHMARK(BM_ReadWholeZT52A64_PaneShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadWholeZT52A64_PaneHidden(benchmark::State& state)
{
    ReadWholeTag(state, false, 0.005, "ISO15693 window, read of 2048 blocks of a ZT52A64, log pane hidden, vs air time");
}
BENCHMARK(BM_ReadWholeZT52A64_PaneHidden)->Unit(benchmark::kMillisecond)->Iterations(5);

// One block read behind a log that already holds `range(0)` entries.
void BM_ReadOneBlockBehindLog(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    auto clear = SimFn<SimNoArgFn>("QA70NXSim_ClearTrace");
    window->ISO15693_ReadSingleBlock(0, int(state.range(0)), 4, 2);
    clear();
    int block = 0;
    for (auto _ : state) {
        window->ISO15693_ReadSingleBlock(block, 1, 4, 2);
        block = (block + 1) % kBlocks;
        if ((state.iterations() & 1023) == 0)
            clear();
    }
    state.counters["log_entries"] = double(window->LogText().count(QStringLiteral("READ SINGLE BLOCK")));
}
BENCHMARK(BM_ReadOneBlockBehindLog)->Arg(1)->Arg(2048)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

