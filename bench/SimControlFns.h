#pragma once

// The simulated board's control API (QA70NXSim_...) in the library that the
// program's binding loads, for benchmarks that set up a field.

#include <QFile>

#include <dlfcn.h>
#include <cstdint>

#include "shell/ReaderLibrary.h"

using SimTextFn = int32_t (*)(const char*);
using SimNoArgFn = int32_t (*)();

template <typename F>
F SimFn(const char* name)
{
    static void* handle = dlopen(QFile::encodeName(tw::Reader().libraryPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}
