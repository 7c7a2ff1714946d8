#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include "shell/Wait.h"

// The main of every benchmark program that touches Qt: an offscreen
// application (no display needed), waits scaled to zero so only the work
// itself is measured, then Google Benchmark with its own arguments.
inline int RunBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tw::SetWaitScale(0.0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
