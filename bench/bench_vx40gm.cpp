// The VX40GM window's block access against a simulated VX40GM02K without air time, the
// window shown with its log pane: the host time per block of Read Single Block, Write
// Single Block, one Read Multiple Blocks of all 64 blocks and Get N BSS over the whole tag,
// next to the time the frames of one block take on air at the high data rate.

#include "BenchMain.h"
#include "BenchSim.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

#include "shell/AppState.h"
#include "shell/LogView.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

namespace {

constexpr int kBlocks = 64;

std::unique_ptr<frmQA70NX_VX40GM_UI> OpenWindow(benchmark::State& state)
{
    if (!LoadBenchField(state, R"({"airTime":false,"tags":[{"type":"VX40GM","product":"VX40GM02K","uid":"E002A10000002048"}]})"))
        return nullptr;
    FillProduct(QStringLiteral("VX40GM02K"), 2, 4, 4 * kBlocks, 4);
    auto window = std::make_unique<frmQA70NX_VX40GM_UI>();
    window->show();
    window->rtfVX40GMLogEdit->setVisible(true);
    QCoreApplication::processEvents();
    return window;
}

// Runs `pass` (which handles `blocks` blocks) for each iteration and reports the best host
// time per block against `airMs` per block.
template <typename Pass>
void Measure(benchmark::State& state, frmQA70NX_VX40GM_UI& window, int blocks, double airMs, const char* what,
             Pass pass)
{
    auto clear = SimFn<int32_t (*)()>("QA70NXSim_ClearTrace");
    double best = 1e300;
    for (auto _ : state) {
        window.cmdClearLog_Click();
        QCoreApplication::processEvents();
        const bench::CpuTimer t;
        pass();
        // The last frame of entries reaches the pane and is painted.
        QCoreApplication::processEvents();
        best = std::min(best, t.us() / blocks);
        if (clear)
            clear();
    }
    bench::ReportRatio(state, {what, best, 1000.0 * airMs, 0.01, "us_per_block"});
}

void BM_ReadSingleBlocks(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    Measure(state, *window, kBlocks, Iso15693AirMilliseconds(5, 7),
            "VX40GM window, Read Single Block of 64 blocks, log pane shown, vs air time",
            [&] { benchmark::DoNotOptimize(window->ISO15693_ReadSingleBlock(0, kBlocks, 4)); });
    if (tw::App().gTagMemory.Size() != kBlocks || tw::App().gTagMemory.Contenu(kBlocks) != "00 00 00 00 ")
        state.SkipWithError("the read did not return every block");
}
BENCHMARK(BM_ReadSingleBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WriteSingleBlocks(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    Measure(state, *window, kBlocks, Iso15693AirMilliseconds(9, 3),
            "VX40GM window, Write Single Block of 64 blocks, log pane shown, vs air time", [&] {
                tw::App().gTagMemory.Clear();
                for (int b = 0; b < kBlocks; ++b)
                    window->ISO15693_WriteSingleBlock(b, QStringLiteral("CA FE F0 0D "));
            });
    if (tw::App().gTagMemory.Contenu(kBlocks) != "(00) No error during Prog sequence")
        state.SkipWithError("a write failed");
}
BENCHMARK(BM_WriteSingleBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReadMultipleBlocksOfTheWholeTag(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    // One request for the 64 blocks: flags, code, first block, count and CRC; the answer of
    // flags, 256 data bytes and CRC. Per block its share of that exchange.
    Measure(state, *window, kBlocks, Iso15693AirMilliseconds(6, 259) / kBlocks,
            "VX40GM window, one Read Multiple Blocks of 64 blocks, log pane shown, vs air time", [&] {
                tw::App().gTagMemory.Clear();
                benchmark::DoNotOptimize(window->ISO15693_ReadMultipleBlocks(0, kBlocks, 4));
            });
    if (tw::App().gTagMemory.Size() != kBlocks || tw::App().gTagMemory.Contenu(kBlocks) != "00 00 00 00 ")
        state.SkipWithError("the read did not return every block");
}
BENCHMARK(BM_ReadMultipleBlocksOfTheWholeTag)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GetNBssOfTheWholeTag(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    // Blocks 00 to 3F as "Get N BSS" reads them: two requests of 32 blocks (flags, code,
    // first block, count and CRC), each answered by flags, 32 status bytes and CRC.
    Measure(state, *window, kBlocks, Iso15693AirMilliseconds(6, 35) / 32,
            "VX40GM window, Get N BSS of 64 blocks, log pane shown, vs air time", [&] {
                tw::App().gTagMemory.Clear();
                for (int first = 0; first < kBlocks; first += 32)
                    benchmark::DoNotOptimize(window->ISO15693_GetMultipleBlockSecurityStatus(first, 32));
            });
    if (tw::App().gTagMemory.Size() != kBlocks || tw::App().gTagMemory.Contenu(kBlocks) != "00")
        state.SkipWithError("the status of every block did not come back");
}
BENCHMARK(BM_GetNBssOfTheWholeTag)->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole "Get N BSS" press over blocks 00 to 3F: the commands disabled and enabled
// again around the read, and the statuses listed in the view.
void BM_GetNBssButtonOfTheWholeTag(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    window->txtUserSingleAddress[0]->setText(QStringLiteral("00"));
    window->txtUserSingleAddress[1]->setText(QStringLiteral("3F"));
    Measure(state, *window, kBlocks, Iso15693AirMilliseconds(6, 35) / 32,
            "VX40GM window, Get N BSS press over 64 blocks with the view filled, log pane shown, vs air time",
            [&] { window->cmdGetMultipleBlockSecurityStatus->click(); });
    if (tw::App().gTagMemory.Size() != kBlocks || tw::App().gTagMemory.Contenu(kBlocks) != "00")
        state.SkipWithError("the status of every block did not come back");
}
BENCHMARK(BM_GetNBssButtonOfTheWholeTag)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
