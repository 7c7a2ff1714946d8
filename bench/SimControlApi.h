#pragma once

// The simulated board's control API (QA70NXSim_...) of the library the
// program's binding loads, for the benchmarks that drive windows.

#include <QFile>

#include <dlfcn.h>
#include <cstdint>

#include "shell/ReaderLibrary.h"

using SimTextFn = int32_t (*)(const char*);
using SimNoArgFn = int32_t (*)();

// The named function, or null when the library is not beside the program.
template <typename F>
F SimFn(const char* name)
{
    static void* handle = dlopen(QFile::encodeName(tw::Reader().libraryPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}
