/*
 * Drives the simulated reader board by looking up the reader library's control functions by name
 * and calling them through C function pointers. Library() opens the library once, Sym() finds a
 * function at each call, and the Call helpers turn a zero status into true. Text answers pass
 * through ReadText and, where they are JSON, through ParseOrNull. A function that cannot be found
 * fails the running test and then yields false, zero, null or empty text, so a test goes on to its
 * own checks without a crash. The board's state lives in the library, not in SimControl, so two
 * SimControl objects act on the same board.
 */
#include "SimControl.h"

#include "shell/ReaderLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

// The library stays open for the whole test run, like the program's binding.
void* Library()
{
    // The static is filled on the first call, and a failed open stays null for the rest of the
    // run, with no second try. The path comes from the application object, which has to exist
    // before this first call.
    static void* handle = [] {
        const QString path = QDir(QCoreApplication::applicationDirPath())
                                 .absoluteFilePath(tw::ReaderLibrary::LibraryFileName());
        // RTLD_NOW makes a library with unresolved symbols fail here and not in the middle of a
        // test. RTLD_LOCAL keeps its symbols out of the global scope, so they are reached through
        // this handle.
        return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    }();
    return handle;
}

// F must match the C signature of the named function exactly, as the cast below checks nothing. A
// missing function is recorded as a test failure that does not stop the test, so callers test the
// returned pointer before they use it.
template <typename F>
F Sym(const char* name)
{
    void* h = Library();
    void* p = h ? dlsym(h, name) : nullptr;
    if (!p)
        ADD_FAILURE() << "reader library control function missing: " << name;
    return reinterpret_cast<F>(p);
}

using NoArg = int32_t (*)();
using IntArg = int32_t (*)(int32_t);
using TextArg = int32_t (*)(const char*);
using TextOut = int32_t (*)(char*, int32_t);

bool CallNoArg(const char* name)
{
    auto f = Sym<NoArg>(name);
    return f && f() == 0;
}

bool CallInt(const char* name, int32_t v)
{
    auto f = Sym<IntArg>(name);
    return f && f(v) == 0;
}

bool CallText(const char* name, const std::string& text)
{
    auto f = Sym<TextArg>(name);
    return f && f(text.c_str()) == 0;
}

// The call returns the length of its text, which needs one more byte for the terminator: 4095 fits
// the first buffer, while 5000 grows it to 5001 and asks again. The call may therefore run twice
// and must be a plain read. The buffer starts zeroed, so a call that writes nothing gives an empty
// string.
template <typename F>
std::string ReadText(F&& call)
{
    std::vector<char> buf(4096);
    int32_t n = call(buf.data(), static_cast<int32_t>(buf.size()));
    if (n >= static_cast<int32_t>(buf.size())) {
        buf.resize(static_cast<size_t>(n) + 1);
        n = call(buf.data(), static_cast<int32_t>(buf.size()));
    }
    return std::string(buf.data());
}

std::string ReadNamed(const char* name)
{
    auto f = Sym<TextOut>(name);
    if (!f)
        return {};
    return ReadText([f](char* out, int32_t cap) { return f(out, cap); });
}

// Parsing runs with exceptions off: malformed text comes back as a discarded value and does not
// throw. Empty text, which a missing function also gives, becomes a null value.
nlohmann::json ParseOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

}  // namespace

SimControl::SimControl()
{
    ok_ = Library() != nullptr;
    if (!ok_)
        ADD_FAILURE() << "reader library not loaded from " << libraryPath().toStdString()
                      << ": " << dlerror();
}

QString SimControl::libraryPath() const
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(tw::ReaderLibrary::LibraryFileName());
}

std::string SimControl::LastError() const { return ReadNamed("QA70NXSim_LastError"); }

bool SimControl::Reset() { return CallNoArg("QA70NXSim_Reset"); }
bool SimControl::LoadField(const std::string& json) { return CallText("QA70NXSim_LoadFieldJson", json); }
bool SimControl::LoadField(const nlohmann::json& field) { return LoadField(field.dump()); }
bool SimControl::LoadFieldFile(const QString& path)
{
    return CallText("QA70NXSim_LoadFieldFile", QFile::encodeName(path).toStdString());
}
bool SimControl::ClearFaults() { return CallNoArg("QA70NXSim_ClearFaults"); }
bool SimControl::LoadDefaultField() { return CallNoArg("QA70NXSim_LoadDefaultField"); }
// The load has to come first, because the desk's own file asks for the air time and would turn it
// on again. If the load fails, the air time is left alone.
bool SimControl::LoadDefaultFieldWithoutAirTime() { return LoadDefaultField() && SetAirTime(false); }
nlohmann::json SimControl::SaveField() const { return ParseOrNull(ReadNamed("QA70NXSim_SaveFieldJson")); }
bool SimControl::SetChip(const std::string& chip) { return CallText("QA70NXSim_SetChip", chip); }
bool SimControl::SetProfile(const nlohmann::json& overrides) { return SetProfileText(overrides.dump()); }
bool SimControl::SetProfileText(const std::string& text) { return CallText("QA70NXSim_SetProfile", text); }
bool SimControl::SetAirTime(bool on) { return CallInt("QA70NXSim_SetAirTime", on ? 1 : 0); }
bool SimControl::SetUsbPresent(bool present) { return CallInt("QA70NXSim_SetUsbPresent", present ? 1 : 0); }

bool SimControl::FailNextCalls(int count, int32_t status)
{
    auto f = Sym<int32_t (*)(int32_t, int32_t)>("QA70NXSim_FailNextCalls");
    return f && f(count, status) == 0;
}

bool SimControl::SetHandleCheckResults(const std::vector<int32_t>& results)
{
    auto f = Sym<int32_t (*)(const int32_t*, int32_t)>("QA70NXSim_SetHandleCheckResults");
    return f && f(results.data(), static_cast<int32_t>(results.size())) == 0;
}

bool SimControl::BadCrcNext() { return CallNoArg("QA70NXSim_BadCrcNext"); }
bool SimControl::StatusByteNext(int value) { return CallInt("QA70NXSim_StatusByteNext", value); }
bool SimControl::SilenceNext(int count) { return CallInt("QA70NXSim_SilenceNext", count); }
bool SimControl::TruncateNext(int chars) { return CallInt("QA70NXSim_TruncateNext", chars); }
bool SimControl::QueueListenFrame(const std::string& hex) { return CallText("QA70NXSim_QueueListenFrame", hex); }

bool SimControl::OverrideNext(const std::string& function, int32_t status, const std::string& answer)
{
    auto f = Sym<int32_t (*)(const char*, int32_t, const char*)>("QA70NXSim_OverrideNext");
    return f && f(function.c_str(), status, answer.c_str()) == 0;
}

bool SimControl::FailNextRequest(const std::string& requestStart, int32_t status)
{
    auto f = Sym<int32_t (*)(const char*, int32_t)>("QA70NXSim_FailNextRequest");
    return f && f(requestStart.c_str(), status) == 0;
}

bool SimControl::SetExternalField(bool on) { return CallInt("QA70NXSim_SetExternalField", on ? 1 : 0); }

int SimControl::TagCount() const
{
    auto f = Sym<NoArg>("QA70NXSim_TagCount");
    return f ? f() : 0;
}

nlohmann::json SimControl::TagList() const { return ParseOrNull(ReadNamed("QA70NXSim_TagList")); }

nlohmann::json SimControl::TagState(int index) const
{
    auto f = Sym<int32_t (*)(int32_t, char*, int32_t)>("QA70NXSim_TagState");
    if (!f)
        return {};
    // The lambda binds the index, so that ReadText sees the two-argument shape it expects.
    return ParseOrNull(ReadText([f, index](char* out, int32_t cap) { return f(index, out, cap); }));
}

bool SimControl::SetTagState(int index, const nlohmann::json& state) { return SetTagStateText(index, state.dump()); }

bool SimControl::SetTagStateText(int index, const std::string& text)
{
    auto f = Sym<int32_t (*)(int32_t, const char*)>("QA70NXSim_SetTagState");
    return f && f(index, text.c_str()) == 0;
}

bool SimControl::SetTagOnAntenna(int index, bool on)
{
    auto f = Sym<int32_t (*)(int32_t, int32_t)>("QA70NXSim_SetTagOnAntenna");
    return f && f(index, on ? 1 : 0) == 0;
}

nlohmann::json SimControl::BoardState() const { return ParseOrNull(ReadNamed("QA70NXSim_BoardState")); }
nlohmann::json SimControl::Trace() const { return ParseOrNull(ReadNamed("QA70NXSim_Trace")); }
std::optional<std::string> SimControl::Wired(int index, const std::string& hex)
{
    auto f = Sym<int32_t (*)(int32_t, const char*, char*, int32_t)>("QA70NXSim_WiredExchange");
    if (!f)
        return std::nullopt;
    // The exchange runs once into a fixed buffer. ReadText is not used here, since its second call
    // for a long text would send the request to the tag again.
    std::vector<char> buf(4096);
    if (f(index, hex.c_str(), buf.data(), static_cast<int32_t>(buf.size())) < 0)
        return std::nullopt;
    return std::string(buf.data());
}

bool SimControl::AdvanceClock(int micros) { return CallInt("QA70NXSim_AdvanceClock", micros); }

bool SimControl::ClearTrace() { return CallNoArg("QA70NXSim_ClearTrace"); }

QStringList SimControl::RequestsOf(const std::string& function) const
{
    QStringList out;
    // A null trace has no elements and gives an empty list. An entry without a "fn" or "request"
    // key counts as having an empty one.
    for (const auto& e : Trace())
        if (e.value("fn", "") == function)
            out << QString::fromStdString(e.value("request", ""));
    return out;
}

QStringList SimControl::CallNames() const
{
    QStringList out;
    for (const auto& e : Trace())
        out << QString::fromStdString(e.value("fn", ""));
    return out;
}
