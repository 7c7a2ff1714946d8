#pragma once

#include "shell/Application.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/Drawing.h"
#include "shell/ScreenRate.h"
#include "shell/Wait.h"

namespace bench {

// One line of the ratio table: what our side costs next to its peer (another
// implementation of the same work, or the air time the work stands beside),
// both measured or computed in the same run, and the goal for their ratio.
struct Ratio {
    std::string what;
    double ours = 0;
    double peer = 0;
    double goal = 0;      // the ratio must stay at or below it; 0: no goal, shown only
    std::string unit;     // of ours and peer
};

inline std::vector<Ratio>& Ratios()
{
    static std::vector<Ratio> rows;
    return rows;
}

// Records a row (a benchmark run again replaces its earlier row) and shows the
// ratio among the benchmark's counters.
inline void ReportRatio(benchmark::State& state, Ratio row)
{
    state.counters["ours_" + row.unit] = row.ours;
    state.counters["peer_" + row.unit] = row.peer;
    state.counters["ratio"] = row.peer > 0 ? row.ours / row.peer : 0;
    auto& rows = Ratios();
    const auto same = std::find_if(rows.begin(), rows.end(), [&](const Ratio& r) { return r.what == row.what; });
    if (same != rows.end())
        *same = std::move(row);
    else
        rows.push_back(std::move(row));
}

// The processor time this thread has used, in nanoseconds: what the host
// spends, whatever else the machine runs meanwhile.
inline double ThreadCpuNs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Measures the processor time of what it wraps, from construction on.
class CpuTimer {
public:
    CpuTimer() : start_(ThreadCpuNs()) {}
    double ns() const { return ThreadCpuNs() - start_; }
    double us() const { return ns() / 1000.0; }

private:
    double start_;
};

// Processor nanoseconds per call of each side, measured by turns: `rounds` rounds of
// `calls` calls of ours, then of the peer; each side keeps its best round, so
// a machine loaded by others slows both sides alike and spoils no single figure.
template <typename Ours, typename Peer>
std::pair<double, double> TimeByTurns(Ours&& ours, Peer&& peer, int calls, int rounds)
{
    const auto round = [calls](auto& fn) {
        const CpuTimer t;
        for (int i = 0; i < calls; ++i)
            fn();
        return t.ns() / calls;
    };
    double bestOurs = 1e300;
    double bestPeer = 1e300;
    for (int r = 0; r < rounds; ++r) {
        bestOurs = std::min(bestOurs, round(ours));
        bestPeer = std::min(bestPeer, round(peer));
    }
    return {bestOurs, bestPeer};
}

// The table, one line per row, each line starting with "RATIO" so that
// scripts/bench can gather the rows of every program.
inline bool PrintRatios()
{
    bool allMet = true;
    for (const Ratio& r : Ratios()) {
        const double ratio = r.peer > 0 ? r.ours / r.peer : 0;
        const bool met = r.goal <= 0 || ratio <= r.goal;
        allMet = allMet && met;
        char goal[32] = "-";
        if (r.goal > 0)
            std::snprintf(goal, sizeof goal, "<= %.3g", r.goal);
        std::printf("RATIO\t%s\t%.4g %s\t%.4g %s\t%.4g\t%s\t%s\n", r.what.c_str(), r.ours, r.unit.c_str(), r.peer,
                    r.unit.c_str(), ratio, goal, r.goal <= 0 ? "shown" : met ? "met" : "NOT MET");
    }
    std::fflush(stdout);
    return allMet;
}

} // namespace bench

// The main of every benchmark program that touches Qt: an offscreen
// application (no display needed) that paints as the program does, waits
// scaled to zero so only the work itself is measured, then Google Benchmark
// with its own arguments, then the ratio table. The exit code is 2 when a
// ratio misses its goal.
inline int RunBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tw::Application app(argc, argv);
    tw::DrawAsTheProgramDoes();
    tw::PaceRepaintsToScreenRate();
    tw::SetWaitScale(0.0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::PrintRatios() ? 0 : 2;
}
