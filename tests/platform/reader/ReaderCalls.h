/*
 * Lets a test call the reader library by function name while steering the simulated board beneath
 * it. ReaderTest owns one ReaderCalls per test, which opens the library on construction and closes
 * it on destruction. A call looks its symbol up, casts it to the expected signature and, where
 * text comes back, runs inside withBuffer. A missing symbol or bad buffer is recorded as a
 * non-fatal failure, so the test carries on.
 */
#pragma once

// The library's sixteen functions called directly, as the board's own library
// would be: resolved from libQA70NX.so in the program's folder, each answer
// read from a 4097-character buffer whose tail is checked for overruns.

#include "SimControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct Call {
    // Stays -1 with an empty answer when the function could not be found.
    int32_t status = -1;
    std::string answer;
};

class ReaderCalls {
public:
    ReaderCalls()
    {
        const QString path = sim_.libraryPath();
        // RTLD_NOW makes unresolved symbols fail here, as a null handle, instead of at a later
        // call.
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    }
    ~ReaderCalls()
    {
        if (handle_)
            dlclose(handle_);
    }

    bool ok() const { return handle_ != nullptr; }
    SimControl& sim() { return sim_; }

    int32_t linkCall(const char* name)
    {
        // dlsym knows no types, so this signature must match the exported function exactly.
        auto f = reinterpret_cast<int32_t (*)()>(sym(name));
        return f ? f() : -1;
    }

    Call answerCall(const char* name)
    {
        auto f = reinterpret_cast<int32_t (*)(char*)>(sym(name));
        if (!f)
            return {};
        return withBuffer([&](char* b) { return f(b); });
    }

    Call requestCall(const char* name, const std::string& request)
    {
        auto f = reinterpret_cast<int32_t (*)(const char*, char*)>(sym(name));
        if (!f)
            return {};
        return withBuffer([&](char* b) { return f(request.c_str(), b); });
    }

    Call CVCmd(const std::string& r) { return requestCall("QA70NXDll_CVCmd", r); }
    Call Select(const std::string& r) { return requestCall("QA70NXDll_Select", r); }
    Call SendReceive(const std::string& r) { return requestCall("QA70NXDll_SendReceive", r); }

private:
    static constexpr size_t kCapacity = 4097;
    static constexpr size_t kGuard = 64;

    template <typename F>
    Call withBuffer(F&& f)
    {
        // The non-zero fill also ensures that a NUL found below was written by the library.
        std::vector<char> buffer(kCapacity + kGuard, '\x5A');
        Call c;
        c.status = f(buffer.data());
        for (size_t i = kCapacity; i < buffer.size(); ++i)
            if (buffer[i] != '\x5A') {
                ADD_FAILURE() << "the library wrote past the 4097-character answer buffer";
                break;
            }
        const void* nul = std::memchr(buffer.data(), '\0', kCapacity);
        if (!nul) {
            ADD_FAILURE() << "answer without NUL inside the buffer";
            // Leaves before assign, which would read on past the buffer looking for a NUL.
            return c;
        }
        c.answer.assign(buffer.data());
        return c;
    }

    void* sym(const char* name)
    {
        void* p = handle_ ? dlsym(handle_, name) : nullptr;
        if (!p)
            ADD_FAILURE() << "library function missing: " << name;
        return p;
    }

    SimControl sim_;
    void* handle_ = nullptr;
};

// Each test starts from a board at its defaults with an empty field.
class ReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test runs without the library.
        ASSERT_TRUE(lib.ok());
        ASSERT_TRUE(lib.sim().Reset());
    }
    void TearDown() override { lib.sim().Reset(); }

    ReaderCalls lib;
    SimControl& sim() { return lib.sim(); }
};
