// Reading a whole ZT52A64 tag (2048 blocks) through the ISO15693 window's
// read procedure, against the simulated board without air time: the host time
// per block next to the time the frames of one block take on air at the high
// data rate (26.48 kbit/s). A second benchmark reads one block behind logs of
// growing length: the log entry of the 2048th block costs what the first did.

#include "BenchMain.h"
#include "SimControlApi.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <dlfcn.h>
#include <cstdint>
#include <memory>
#include <string>

#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/AppState.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

namespace {

constexpr int kBlocks = 2048;

// One Read Single Block with a two-byte block number on air, high data rate,
// one subcarrier (ISO/IEC 15693-2): request flags, code, block, CRC (6 bytes)
// in 1-of-4 coding at 26.48 kbit/s with SOF and EOF, the tag's wait t1, and
// the answer flags, 4 data bytes, CRC (7 bytes) at 26.48 kbit/s with SOF/EOF.
double AirMillisecondsPerBlock()
{
    const double bit = 1.0 / 26480.0;
    const double request = 6 * 8 * bit + 75.52e-6 + 37.76e-6;
    const double t1 = 320.9e-6;
    const double answer = 7 * 8 * bit + 2 * 56.64e-6 + 2 * 18.88e-6;
    return (request + t1 + answer) * 1000.0;
}

std::unique_ptr<frmQA70NX_ISO15693_UI> OpenWindow(benchmark::State& state)
{
    auto reset = SimFn<SimNoArgFn>("QA70NXSim_Reset");
    auto load = SimFn<SimTextFn>("QA70NXSim_LoadFieldJson");
    auto clear = SimFn<SimNoArgFn>("QA70NXSim_ClearTrace");
    if (!reset || !load || !clear) {
        state.SkipWithError("libQA70NX.so not found beside the benchmark");
        return nullptr;
    }
    reset();
    if (load(R"({"airTime":false,"tags":[{"type":"ISO15693","product":"ZT52A64","uid":"E002410012345678"}]})")
        != 0) {
        state.SkipWithError("field refused");
        return nullptr;
    }
    tw::AppState& app = tw::App();
    app.Reset();
    app.SetLogLabels();
    app.gReaderIdn = "IDN = QB70NX REV 4";
    app.gDllRevision = 15;
    app.gMcuRevision = "3.7.1";
    app.gProduct.Reference = "ZT52A64";
    app.gProduct.Density = 64;
    app.gProduct.PageSize = 4;
    app.gMemorySizeBytes = 8192;
    app.gBlockSizeBytes = 4;
    app.gLastPageIndex = kBlocks - 1;
    return std::make_unique<frmQA70NX_ISO15693_UI>();
}

void BM_ReadWholeZT52A64(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    auto clear = SimFn<SimNoArgFn>("QA70NXSim_ClearTrace");
    for (auto _ : state) {
        window->cmdClearLog_Click();
        const qint32 r = window->ISO15693_ReadSingleBlock(0, kBlocks, 4, 2);
        benchmark::DoNotOptimize(r);
        clear();
    }
    if (tw::App().gTagMemory.Size() != kBlocks || tw::App().gTagMemory.Contenu(kBlocks) != "00 00 00 00 ")
        state.SkipWithError("the read did not return every block");
    state.counters["host_ms_per_block"] =
        benchmark::Counter(double(kBlocks), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
    state.counters["air_ms_per_block"] = AirMillisecondsPerBlock();
}
BENCHMARK(BM_ReadWholeZT52A64)->Unit(benchmark::kMillisecond)->Iterations(3);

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

