// Cost of one exchange-log entry in a log that already holds 100,000 entries
// next to one in a log of 10, measured by turns in the same run: appending
// must not grow with the log (no full re-set of the pane, no layout of what
// is out of view, no paint per entry). And Save Log of a long log: its rate,
// and the event loop's longest hold meanwhile, and at its start over a file
// there, at a Cancel halfway and at its window's close halfway (goal: 50 ms).
#include "BenchMain.h"
#include "SaveHolds.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "common/EnvironmentVariable.h"
#include "common/TempConfig.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"

namespace {

void addEntry(tw::ExchangeLog& log, int i)
{
    log.ExchangeLogEntry(QStringLiteral("READ SINGLE BLOCK"), QStringLiteral("QA70NXDLL_SENDRECEIVE"),
                         QStringLiteral("0220%1").arg(i & 0xFF, 2, 16, QLatin1Char('0')),
                         QStringLiteral("8008001122334455667700"));
}

void fill(tw::ExchangeLog& log, int entries)
{
    // The log grows to its size in one pane update.
    log.SetPaneUpdates(false);
    for (int i = 0; i < entries; ++i)
        addEntry(log, i);
    log.SetPaneUpdates(true);
    log.pane()->viewport()->repaint();
}

// One frame's worth of a run: entries, each followed by the window's yield,
// then the pane takes them all and paints.
double frameOfEntries(tw::ExchangeLog& log, int entries)
{
    const bench::CpuTimer t;
    for (int i = 0; i < entries; ++i) {
        addEntry(log, i);
        QCoreApplication::processEvents();
    }
    log.pane()->viewport()->repaint();
    const double perEntry = t.us() / entries;
    // What the frame left to paint elsewhere (scroll bars) is painted now,
    // so that it is not counted to the other log measured next.
    QCoreApplication::processEvents();
    return perEntry;
}

// Two shown logs, one of 100,000 entries and one of 10, measured by turns:
// `rounds` rounds of `measure` on each, the small log starting each round at
// 10 entries again; each keeps its best round (microseconds per entry).
template <typename Measure>
std::pair<double, double> BigAndSmallByTurns(int rounds, Measure measure)
{
    tw::ExchangeLog big;
    tw::ExchangeLog small;
    for (tw::ExchangeLog* log : {&big, &small}) {
        log->pane()->resize(800, 600);
        log->pane()->show();
    }
    fill(big, 100000);
    QCoreApplication::processEvents();
    double bestBig = 1e300;
    double bestSmall = 1e300;
    for (int round = 0; round < rounds; ++round) {
        small.ClearLog();
        fill(small, 10);
        QCoreApplication::processEvents();
        bestSmall = std::min(bestSmall, measure(small));
        bestBig = std::min(bestBig, measure(big));
    }
    if (big.pane()->toPlainText().size() != big.LogText().size() - big.LogText().count(u'\r'))
        return {0, 0};
    return {bestBig, bestSmall};
}

// A run as the program makes it: each entry followed by the window's yield,
// the pane taking what came each frame of the screen and painting it, in
// rounds of 20,000 entries (a hundred milliseconds and more, several frames).
void BM_Ratio_LogEntryAt100000VsAt10(benchmark::State& state)
{
    constexpr int kRound = 20000;
    for (auto _ : state) {
        const auto [big, small] = BigAndSmallByTurns(9, [](tw::ExchangeLog& log) {
            const bench::CpuTimer t;
            for (int i = 0; i < kRound; ++i) {
                addEntry(log, i);
                QCoreApplication::processEvents();
            }
            return t.us() / kRound;
        });
        if (big == 0)
            state.SkipWithError("the large log's pane does not hold every entry");
        bench::ReportRatio(state, {"log entry in a log of 100,000 entries vs of 10, pane shown, a run of entries", big,
                                   small, 1.2, "us_per_entry"});
    }
}
BENCHMARK(BM_Ratio_LogEntryAt100000VsAt10)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame of the screen at a time, its paint forced: range(0) entries per
// frame, 1 as in a click that sends one command, 4 as in a read on air (a
// block takes 4.7 ms, a frame 16.7 ms), 100 as in a burst of host-only
// exchanges. Shown beside the run: the pane's document looks entries up in
// trees that deepen with the log, so a frame of a very long log costs
// somewhat more to lay out and paint.
void BM_Ratio_LogFrameAt100000VsAt10(benchmark::State& state)
{
    const int perFrame = int(state.range(0));
    for (auto _ : state) {
        const auto [big, small] =
            BigAndSmallByTurns(40, [perFrame](tw::ExchangeLog& log) { return frameOfEntries(log, perFrame); });
        const std::string what = "log frame of " + std::to_string(perFrame)
            + " entries, painted, in a log of 100,000 entries vs of 10";
        bench::ReportRatio(state, {what, big, small, 0, "us_per_entry"});
    }
}
BENCHMARK(BM_Ratio_LogFrameAt100000VsAt10)->Arg(1)->Arg(4)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The figures alone: entry by entry, each followed by the window's yield.
void BM_LogAppendEntry(benchmark::State& state)
{
    tw::ExchangeLog log;
    log.pane()->resize(800, 600);
    log.pane()->show();
    fill(log, int(state.range(0)));
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        addEntry(log, i++);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["entries_at_start"] = double(state.range(0));
}
BENCHMARK(BM_LogAppendEntry)->Arg(10)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Save Log of a log of TAGWERK_SAVE_MB megabytes (default 512) of block-read
// entries, most of it on disk, a timer of 10 ms turning meanwhile: the save's
// rate, and the longest the event loop went without a turn. The file goes to
// the disk (range(0) 0), or to a memory file system (1, where /dev/shm is
// one), with the usage file Save Log writes: what the program itself holds
// the event loop, the disk's own delays (a disk others write to as well) left
// out.
void BM_SaveLongLog(benchmark::State& state)
{
    bool ok = false;
    const qint64 mb = qEnvironmentVariableIntValue("TAGWERK_SAVE_MB", &ok);
    const qint64 bytes = (ok && mb > 0 ? mb : 512) << 20;
    const bool toMemory = state.range(0) == 1;
    const QString shm = QStringLiteral("/dev/shm");
    if (toMemory && !(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable())) {
        state.SkipWithError("no memory file system at /dev/shm");
        return;
    }
    QTemporaryDir scratch;
    QTemporaryDir saves(toMemory ? shm + QStringLiteral("/tagwerk-bench-XXXXXX") : scratch.path() + QStringLiteral("/saves"));
    TempConfig config;
    // In memory, the usage file that Save Log writes goes there too.
    std::optional<EnvironmentVariable> configHome;
    if (toMemory)
        configHome.emplace("XDG_CONFIG_HOME", saves.path());
    EnvironmentVariable cacheHome("XDG_CACHE_HOME", scratch.path() + QStringLiteral("/cache"));
    tw::DialogDouble dialogs;
    const QString path = saves.path() + QStringLiteral("/run.log");
    const std::string to = toMemory ? " to memory" : " to the disk";
    for (auto _ : state) {
        tw::ExchangeLog log;
        log.pane()->resize(800, 600);
        log.pane()->show();
        QString entries;
        for (int i = 0; i < 2000; ++i)
            entries += QStringLiteral("\r\n12-29-2026 10:00:00\tREAD SINGLE BLOCK\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, 0220%1"
                                      "\r\n\t\t\t<<< 8008001122334455667700")
                           .arg(i & 0xFF, 2, 16, QLatin1Char('0'));
        const qint64 each = entries.toUtf8().size();
        for (qint64 done = 0; done < bytes; done += each) {
            log.Append(entries);
            log.pane();
        }
        // The log's window: its close halfway gives the last save up.
        QWidget window;
        window.show();
        const bench::SaveHolds h =
            bench::MeasureSaveHolds(log, &window, dialogs, path, [&window] { window.close(); });
        if (!h.saved) {
            state.SkipWithError("the log was not saved");
            return;
        }
        const double savedMb = double(h.savedBytes) / (1 << 20);
        state.counters["saved_MB"] = savedMb;
        state.counters["MB_per_s"] = savedMb / h.seconds;
        std::printf("\nSave Log of %.0f MB%s: %.2f s (%.0f MB/s), the event loop held at most %.1f ms\n", savedMb,
                    to.c_str(), h.seconds, savedMb / h.seconds, h.worstMs);
        const std::string what = "Save Log of " + std::to_string(int(savedMb)) + " MB" + to;
        bench::ReportRatio(state, {what + ": the event loop's longest hold against 50 ms", h.worstMs, 50, 1.0, "ms"});
        bench::ReportSaveHolds(state, what, h);
    }
}
BENCHMARK(BM_SaveLongLog)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
