// Reading a type 2 tag of 256 pages through the ISO14443-A console's READ
// procedure, window and log pane shown, against the simulated board without
// air time: the host time per READ (16 bytes) next to the time the READ takes
// on air at 106 kbit/s.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <dlfcn.h>
#include <algorithm>
#include <cstdint>
#include <memory>

#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "shell/AppState.h"
#include "shell/ReaderLibrary.h"

namespace {

constexpr int kReads = 252;  // pages 0 to 251, four pages each

// READ on air (ISO/IEC 14443-2 and -3, 106 kbit/s, 9 bits a byte with parity):
// 30, page, CRC_A (4 bytes) with start and end of frame, the frame delay time
// of 1172/fc, then 16 data bytes and CRC_A (18 bytes).
double AirMillisecondsPerRead()
{
    const double bit = 1.0 / 105940.0;
    const double request = (4 * 9 + 2) * bit;
    const double fdt = 1172.0 / 13.56e6;
    const double answer = (18 * 9 + 2) * bit;
    return (request + fdt + answer) * 1000.0;
}

void BM_Type2ReadThroughTheConsole(benchmark::State& state)
{
    if (!LoadBenchField(state, R"({"airTime":false,"tags":[{"type":"Type2","uid":"02A1B2C3D4E5F6","pageCount":256}]})"))
        return;
    auto clear = SimFn<int32_t (*)()>("QA70NXSim_ClearTrace");
    FillProduct(QStringLiteral("ISO14443-A"), 8, 4, 1024, 4);
    tw::AppState& app = tw::App();
    auto window = std::make_unique<frmQA70NX_ISO14443A_UI>();
    window->show();
    if (!window->ISO14443A_AnticollisionProcess()) {
        state.SkipWithError("the tag was not selected");
        return;
    }
    QCoreApplication::processEvents();
    const double best = BestCpuMicrosecondsPerBlock(
        state, kReads, [&] { window->cmdClearLog_Click(); },
        [&] { benchmark::DoNotOptimize(window->ISO14443A_Type2Read(0, kReads, 4, 1)); }, [&] { clear(); });
    if (app.gTagMemory.Size() != 4 * kReads || app.gTagMemory.Contenu(4 * kReads).startsWith(u'e')
        || window->LogText().count(QStringLiteral("ISO14443-A READ")) != kReads)
        state.SkipWithError("the read did not return and log every page");
    bench::ReportRatio(state, {"ISO14443-A console, READ of 252 x 16 bytes of a type 2 tag, log pane shown, vs air time",
                               best, 1000.0 * AirMillisecondsPerRead(), 0.01, "us_per_read"});
}
BENCHMARK(BM_Type2ReadThroughTheConsole)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
