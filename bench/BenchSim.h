#pragma once

#include <QFile>

#include <dlfcn.h>

#include <benchmark/benchmark.h>

#include "shell/AppState.h"
#include "shell/ReaderLibrary.h"

// What the benchmarks that drive the simulated board share.

// A function of the library the program's binding loads (the board's control API).
template <typename F>
F SimFn(const char* name)
{
    static void* handle = dlopen(QFile::encodeName(tw::Reader().libraryPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

// One ISO15693 exchange on air at the high data rate with one subcarrier (ISO/IEC
// 15693-2), in milliseconds: the request of requestBytes (CRC included) in 1-of-4 coding
// at 26.48 kbit/s with SOF and EOF, the tag's wait t1, and the answer of answerBytes at
// 26.48 kbit/s with its SOF and EOF.
inline double Iso15693AirMilliseconds(int requestBytes, int answerBytes)
{
    const double bit = 1.0 / 26480.0;
    const double request = requestBytes * 8 * bit + 75.52e-6 + 37.76e-6;
    const double t1 = 320.9e-6;
    const double answer = answerBytes * 8 * bit + 2 * 56.64e-6 + 2 * 18.88e-6;
    return (request + t1 + answer) * 1000.0;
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
    tw::AppState& app = tw::App();
    app.Reset();
    app.SetLogLabels();
    app.gReaderIdn = "IDN = QB70NX REV 4";
    app.gDllRevision = 15;
    app.gMcuRevision = "3.7.1";
    return true;
}
