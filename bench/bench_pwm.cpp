// The PWM window against a simulated VX40GR02K-W2 without air time, its log pane shown:
// Read Single Block and Write Single Block over all 64 user blocks. Each reports the host time per block next to the time the
// block's frames take on air at the high data rate (ISO/IEC 15693-2).

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <memory>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "shell/AppState.h"

namespace {

// Also the divisor for the per-block time and the size both checks expect. The end address "3F" in
// UserArea is the same count written by hand, so the two must change together.
constexpr int kBlocks = 64;

// Gives null when the field does not load, and each benchmark then returns before touching the
// window.
std::unique_ptr<frmQA70NX_VX40GR_PWM_UI> OpenWindow(benchmark::State& state)
{
    const char* field = R"({"airTime":false,"tags":[{"type":"VX40GR-PWM","product":"VX40GR02K-W2",)"
                        R"("uid":"E00262A1B2C30002"}]})";
    if (!LoadBenchField(state, field))
        return nullptr;
    // The product name repeats the one in the field above, and the memory size comes to 4 * 64 =
    // 256 bytes. This and the separator are set before the window is constructed.
    FillProduct(QStringLiteral("VX40GR02K-W2"), 2, 4, 4 * kBlocks, 4);
    tw::App().gDecimalSeparator = QStringLiteral(".");
    auto window = ShownWindow<frmQA70NX_VX40GR_PWM_UI>();
    return window;
}

// Selects the whole user area by its first and last block, both in hex and inclusive: 00 to 3F is
// 0 to 63, 64 blocks.
void UserArea(frmQA70NX_VX40GR_PWM_UI& window)
{
    window.tabStripchoice->setCurrentIndex(2);
    window.txtUserSingleAddress[0]->setText(QStringLiteral("00"));
    window.txtUserSingleAddress[1]->setText(QStringLiteral("3F"));
}

void BM_PwmWindowReadsAllBlocks(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    UserArea(*window);
    // The log is cleared in the first callback, apart from the click being measured, so that its
    // text does not pile up from run to run.
    const double best = BestCpuMicrosecondsPerBlock(
        state, kBlocks, [&] { window->log().ClearLog(); }, [&] { window->cmdReadSingleBlock->click(); });
    // Looked at once, after the last run. 64 blocks in 16 rows is four blocks a row; rows left
    // over from earlier runs would push the count past 16.
    if (tw::App().gTagMemory.Size() != kBlocks || window->lstReadView->count() != 16)
        state.SkipWithError("the read did not list every block");
    // 02 20 nn + CRC; 00 and 4 bytes + CRC
    bench::ReportRatio(state, {"PWM window, Read Single Block of all 64 blocks of a VX40GR02K-W2, log pane shown, "
                               "vs each block's air time",
                               best, Iso15693AirMilliseconds(5, 7) * 1000.0, 0.01, "us_per_block"});
}
// A fixed count of ten iterations replaces the library's own choice by elapsed time. The
// millisecond unit applies to the library's time columns, while the ratio is given in microseconds
// per block.
BENCHMARK(BM_PwmWindowReadsAllBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PwmWindowWritesAllBlocks(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    UserArea(*window);
    const double best = BestCpuMicrosecondsPerBlock(
        state, kBlocks,
        [&] {
            window->log().ClearLog();
            // The write panel is opened and its data entered anew before each click on
            // cmdWriteUser. The text holds four hex bytes, one block's worth, which matches the 4
            // data bytes counted in the 9-byte request below.
            window->cmdShowWriteSingleBlockData->click();
            window->fraPageWrite->PWData[0]->setText(QStringLiteral("A5 5A C3 3C "));
        },
        [&] { window->fraPageWrite->cmdWriteUser->click(); });
    if (tw::App().gTagMemory.Size() != kBlocks)
        state.SkipWithError("the write did not reach every block");
    // 02 21 nn and 4 bytes + CRC; 00 + CRC
    bench::ReportRatio(state, {"PWM window, Write Single Block over all 64 blocks of a VX40GR02K-W2, log pane shown, "
                               "vs each block's air time",
                               best, Iso15693AirMilliseconds(9, 3) * 1000.0, 0.01, "us_per_block"});
}
BENCHMARK(BM_PwmWindowWritesAllBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
