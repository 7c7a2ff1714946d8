// The library's exported functions: each hands its call to the one board and
// copies the answer into the caller's buffer, never past its 4097 characters.

#include "QA70NX.h"
#include "sim/Board.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string gLastError;

int32_t Run(sim::Fn fn, const char* request, char* answer)
{
    sim::Answer a;
    try {
        a = sim::TheBoard().call(fn, request);
    } catch (const std::exception& e) {
        a.status = 1;
        a.text.clear();
        gLastError = e.what();
    }
    if (answer) {
        const size_t n = std::min(a.text.size(), sim::kMaxAnswerDigits);
        std::memcpy(answer, a.text.data(), n);
        answer[n] = '\0';
    }
    return a.status;
}

int32_t CopyOut(const std::string& text, char* out, int32_t capacity)
{
    if (out && capacity > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

template <typename F>
int32_t Control(F&& f)
{
    try {
        f();
        return 0;
    } catch (const std::exception& e) {
        gLastError = e.what();
        return -1;
    }
}

}  // namespace

extern "C" {

int32_t QA70NXDLL_USBconnect(void) { return Run(sim::Fn::USBconnect, nullptr, nullptr); }
int32_t QA70NXDLL_USBhandlecheck(void) { return Run(sim::Fn::USBhandlecheck, nullptr, nullptr); }
int32_t QA70NXDll_GetDLLrev(char* a) { return Run(sim::Fn::GetDLLrev, nullptr, a); }
int32_t QA70NXDLL_getMCUrev(char* a) { return Run(sim::Fn::getMCUrev, nullptr, a); }
int32_t QA70NXDLL_getHardwareVersion(char* a) { return Run(sim::Fn::getHardwareVersion, nullptr, a); }
int32_t QA70NXDll_Echo(char* a) { return Run(sim::Fn::Echo, nullptr, a); }
int32_t QA70NXDll_Idn(char* a) { return Run(sim::Fn::Idn, nullptr, a); }
int32_t QA70NXDll_ResetSPI(char* a) { return Run(sim::Fn::ResetSPI, nullptr, a); }
int32_t QA70NXDll_FieldOff(char* a) { return Run(sim::Fn::FieldOff, nullptr, a); }
int32_t QA70NXDll_SendIRQPulse(char* a) { return Run(sim::Fn::SendIRQPulse, nullptr, a); }
int32_t QA70NXDll_SendNSSPulse(char* a) { return Run(sim::Fn::SendNSSPulse, nullptr, a); }
int32_t QA70NXDll_Polling_Reading(char* a) { return Run(sim::Fn::Polling_Reading, nullptr, a); }
int32_t QA70NXDLL_getInterfacePinState(char* a) { return Run(sim::Fn::getInterfacePinState, nullptr, a); }
int32_t QA70NXDll_Select(const char* r, char* a) { return Run(sim::Fn::Select, r ? r : "", a); }
int32_t QA70NXDll_CVCmd(const char* r, char* a) { return Run(sim::Fn::CVCmd, r ? r : "", a); }
int32_t QA70NXDll_SendReceive(const char* r, char* a) { return Run(sim::Fn::SendReceive, r ? r : "", a); }

int32_t QA70NXSim_Reset(void)
{
    return Control([] { sim::TheBoard().reset(); });
}

int32_t QA70NXSim_LoadFieldJson(const char* json)
{
    return Control([&] {
        sim::TheBoard().loadField(nlohmann::json::parse(json ? json : ""));
    });
}

int32_t QA70NXSim_LoadFieldFile(const char* path)
{
    return Control([&] {
        std::ifstream in(path ? path : "");
        if (!in)
            throw std::runtime_error(std::string("cannot open field file ") + (path ? path : ""));
        sim::TheBoard().loadField(nlohmann::json::parse(in));
    });
}

int32_t QA70NXSim_LoadDefaultField(void)
{
    return Control([] { sim::TheBoard().loadDefaultField(); });
}

int32_t QA70NXSim_SaveFieldJson(char* out, int32_t capacity)
{
    return CopyOut(sim::TheBoard().saveField().dump(), out, capacity);
}

int32_t QA70NXSim_SetChip(const char* chip)
{
    return Control([&] {
        sim::Chip c;
        if (!sim::ChipFromName(chip ? chip : "", c))
            throw std::runtime_error(std::string("unknown chip ") + (chip ? chip : ""));
        sim::TheBoard().setChip(c);
    });
}

int32_t QA70NXSim_SetProfile(const char* json)
{
    return Control([&] { sim::TheBoard().setProfile(nlohmann::json::parse(json ? json : "")); });
}

int32_t QA70NXSim_SetAirTime(int32_t on)
{
    return Control([&] { sim::TheBoard().setAirTime(on != 0); });
}

int32_t QA70NXSim_SetUsbPresent(int32_t present)
{
    return Control([&] { sim::TheBoard().setUsbPresent(present != 0); });
}

int32_t QA70NXSim_FailNextCalls(int32_t count, int32_t status)
{
    return Control([&] { sim::TheBoard().failNextCalls(count, status); });
}

int32_t QA70NXSim_SetHandleCheckResults(const int32_t* results, int32_t count)
{
    return Control([&] {
        std::vector<int32_t> r;
        for (int32_t i = 0; results && i < count; ++i)
            r.push_back(results[i]);
        sim::TheBoard().setHandleCheckResults(std::move(r));
    });
}

int32_t QA70NXSim_BadCrcNext(void)
{
    return Control([] { sim::TheBoard().badCrcNext(); });
}

int32_t QA70NXSim_StatusByteNext(int32_t value)
{
    return Control([&] { sim::TheBoard().statusByteNext(static_cast<uint8_t>(value)); });
}

int32_t QA70NXSim_SilenceNext(int32_t count)
{
    return Control([&] { sim::TheBoard().silenceNext(count); });
}

int32_t QA70NXSim_TruncateNext(int32_t chars)
{
    return Control([&] { sim::TheBoard().truncateNext(chars < 0 ? 0 : chars); });
}

int32_t QA70NXSim_OverrideNext(const char* fn, int32_t status, const char* answer)
{
    return Control([&] { sim::TheBoard().overrideNext(fn ? fn : "", status, answer ? answer : ""); });
}

int32_t QA70NXSim_SetExternalField(int32_t on)
{
    return Control([&] { sim::TheBoard().setExternalField(on != 0); });
}

int32_t QA70NXSim_QueueListenFrame(const char* hex)
{
    return Control([&] { sim::TheBoard().queueListenFrame(hex ? hex : ""); });
}

int32_t QA70NXSim_TagCount(void)
{
    return static_cast<int32_t>(sim::TheBoard().field().size());
}

int32_t QA70NXSim_TagList(char* out, int32_t capacity)
{
    return CopyOut(sim::TheBoard().tagList().dump(), out, capacity);
}

int32_t QA70NXSim_TagState(int32_t index, char* out, int32_t capacity)
{
    auto& f = sim::TheBoard().field();
    if (index < 0 || static_cast<size_t>(index) >= f.size())
        return CopyOut("", out, capacity);
    return CopyOut(f.tag(index).save().dump(), out, capacity);
}

int32_t QA70NXSim_SetTagState(int32_t index, const char* json)
{
    return Control([&] {
        auto& f = sim::TheBoard().field();
        if (index < 0 || static_cast<size_t>(index) >= f.size())
            throw std::runtime_error("no tag at index " + std::to_string(index));
        f.tag(index).load(nlohmann::json::parse(json ? json : ""));
    });
}

int32_t QA70NXSim_WiredExchange(int32_t index, const char* request, char* out, int32_t capacity)
{
    std::string answer;
    const int32_t done = Control([&] {
        const auto bytes = sim::ParseHex(request ? request : "");
        if (!bytes)
            throw std::runtime_error("the wired request is not hex");
        if (index < 0)
            throw std::runtime_error("no tag at index " + std::to_string(index));
        const auto a = sim::TheBoard().wiredExchange(static_cast<size_t>(index), *bytes);
        if (a)
            answer = sim::ToHex(*a);
    });
    if (done != 0) {
        CopyOut("", out, capacity);
        return -1;
    }
    return CopyOut(answer, out, capacity);
}

int32_t QA70NXSim_AdvanceClock(int32_t micros)
{
    return Control([&] {
        if (micros < 0)
            throw std::runtime_error("the clock only moves on");
        sim::TheBoard().advanceClock(static_cast<uint64_t>(micros));
    });
}

int32_t QA70NXSim_BoardState(char* out, int32_t capacity)
{
    return CopyOut(sim::TheBoard().state().dump(), out, capacity);
}

int32_t QA70NXSim_Trace(char* out, int32_t capacity)
{
    return CopyOut(sim::TheBoard().trace().dump(), out, capacity);
}

int32_t QA70NXSim_ClearTrace(void)
{
    return Control([] { sim::TheBoard().clearTrace(); });
}

int32_t QA70NXSim_LastError(char* out, int32_t capacity)
{
    return CopyOut(gLastError, out, capacity);
}

}  // extern "C"
