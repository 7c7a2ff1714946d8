#pragma once

#include "common/DetectedReader.h"

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "SimControlApi.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <memory>
#include "shell/AppState.h"
#include "shell/HexText.h"

// What the benchmarks that drive the simulated board share.

// One ISO15693 exchange on air at the high data rate with one subcarrier (ISO/IEC
// 15693-2), in milliseconds. The request of requestBytes (CRC included), 1-out-of-4 coded:
// SOF 75.52 us, 8 x 37.76 us per byte, EOF 37.76 us; the tag's wait t1 = 4352/fc =
// 320.94 us; the answer of answerBytes: SOF 151.04 us, 8 x 37.76 us per byte, EOF 151.04 us.
inline double Iso15693AirMilliseconds(int requestBytes, int answerBytes)
{
    constexpr double bit = 37.76;
    const double request = 75.52 + requestBytes * 8 * bit + 37.76;
    const double t1 = 320.94;
    const double answer = 151.04 + answerBytes * 8 * bit + 151.04;
    return (request + t1 + answer) / 1000.0;
}

// The board back to its defaults with the field of `fieldJson`, and the program's state
// as after detecting a long-frame reader (QB70NX revision 4, library 1.5, firmware 3.7.1).
// False (the benchmark skipped with the reason) when the library or the field is missing.
inline bool LoadBenchField(benchmark::State& state, const char* fieldJson)
{
    auto reset = SimFn<int32_t (*)()>("QA70NXSim_Reset");
    auto load = SimFn<int32_t (*)(const char*)>("QA70NXSim_LoadFieldJson");
    if (!reset || !load) {
        state.SkipWithError("libQA70NX.so not found beside the benchmark");
        return false;
    }
    reset();
    if (load(fieldJson) != 0) {
        state.SkipWithError("field refused");
        return false;
    }
    StateAfterDetectingLongFrameReader();
    return true;
}

// The best processor time per block of a window's run over the benchmark's
// iterations: its log emptied (and whatever else the run wants set) and pending
// events handled before each, outside the time; the entries of its last frame
// shown and painted inside it; `after` (the board's trace read or cleared) after
// each, outside the time. A run timed whole counts as one block.
inline double BestCpuMicrosecondsPerBlock(benchmark::State& state, int blocks, const std::function<void()>& clearLog,
                                          const std::function<void()>& read, const std::function<void()>& after = {})
{
    double best = 1e300;
    for (auto _ : state) {
        if (clearLog)
            clearLog();
        QCoreApplication::processEvents();
        const bench::CpuTimer t;
        read();
        QCoreApplication::processEvents();
        best = std::min(best, t.us() / blocks);
        if (after)
            after();
    }
    return best;
}

// The head of one Text record in the long record form, `recordBytes` long in all: header
// C1, type length 01, the four-byte payload length, type "T", status 02 and "en"; the
// text follows.
inline QString LongTextRecordHead(int recordBytes)
{
    return QStringLiteral("C101") + tw::HexFormatN(recordBytes - 7, 8) + QStringLiteral("5402656E");
}

// A new window of the type, shown and painted.
template <typename Window>
std::unique_ptr<Window> ShownWindow()
{
    auto window = std::make_unique<Window>();
    window->show();
    QCoreApplication::processEvents();
    return window;
}

// The board with the field of `fieldJson` and the detected state, then a new window of the
// type, shown and painted; null (the benchmark skipped) when the field cannot be loaded.
template <typename Window>
std::unique_ptr<Window> ShownWindowOnField(benchmark::State& state, const char* fieldJson)
{
    if (!LoadBenchField(state, fieldJson))
        return nullptr;
    return ShownWindow<Window>();
}
