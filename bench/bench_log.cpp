// Cost of one exchange-log entry in a log that already holds 100,000 entries
// next to one in a log of 10, measured by turns in the same run: appending
// must not grow with the log (no full re-set of the pane, no layout of what
// is out of view).
#include "BenchMain.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "shell/ExchangeLog.h"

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
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < entries; ++i) {
        addEntry(log, i);
        QCoreApplication::processEvents();
    }
    log.pane()->viewport()->repaint();
    const double perEntry = double(t.nsecsElapsed()) / 1000.0 / entries;
    // What the frame left to paint elsewhere (scroll bars) is painted now,
    // so that it is not counted to the other log measured next.
    QCoreApplication::processEvents();
    return perEntry;
}

// range(0) entries per frame of the screen: 4 as in a read on air (a block
// takes 4.7 ms, a frame 16.7 ms), 100 as in a burst of host-only exchanges.
void BM_Ratio_LogEntryAt100000VsAt10(benchmark::State& state)
{
    const int perFrame = int(state.range(0));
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
    for (auto _ : state) {
        for (int round = 0; round < 40; ++round) {
            small.ClearLog();
            fill(small, 10);
            QCoreApplication::processEvents();
            bestSmall = std::min(bestSmall, frameOfEntries(small, perFrame));
            bestBig = std::min(bestBig, frameOfEntries(big, perFrame));
        }
    }
    if (big.pane()->document()->characterCount() < big.LogText().size() * 9 / 10)
        state.SkipWithError("the large log's pane does not hold every entry");
    const std::string what = "log entry in a log of 100,000 entries vs of 10, pane shown, " + std::to_string(perFrame)
        + " entries per frame";
    bench::ReportRatio(state, {what, bestBig, bestSmall, 1.2, "us_per_entry"});
}
BENCHMARK(BM_Ratio_LogEntryAt100000VsAt10)->Arg(4)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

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

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
