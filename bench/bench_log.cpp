// Cost of one exchange-log entry in a log that already holds 10 or 100,000
// entries: appending must not grow with the log (no full re-set of the pane).
#include "BenchMain.h"
#include <QApplication>
#include <QTextEdit>
#include <benchmark/benchmark.h>

#include "shell/ExchangeLog.h"

namespace {

void addEntry(tw::ExchangeLog& log, int i)
{
    log.ExchangeLogEntry(QStringLiteral("READ SINGLE BLOCK"), QStringLiteral("QA70NXDLL_SENDRECEIVE"),
                         QStringLiteral("0220%1").arg(i & 0xFF, 2, 16, QLatin1Char('0')),
                         QStringLiteral("8008001122334455667700"));
}

void BM_LogAppendEntry(benchmark::State& state)
{
    const int existing = static_cast<int>(state.range(0));
    tw::ExchangeLog log;
    log.pane()->resize(800, 600);
    log.pane()->show();
    // The log grows to its size in one pane update, then is measured entry by entry.
    log.SetPaneUpdates(false);
    for (int i = 0; i < existing; ++i)
        addEntry(log, i);
    log.SetPaneUpdates(true);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        addEntry(log, i++);
        // The window yields after each exchange: the pane lays out and paints.
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["entries_at_start"] = existing;
}

} // namespace

BENCHMARK(BM_LogAppendEntry)->Arg(10)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

