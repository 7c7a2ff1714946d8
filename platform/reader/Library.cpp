// The library's exported functions: each hands its call to the one board and
// copies the answer into the caller's buffer, never past its 4097 characters.
// No exception leaves a function: a caller in C cannot catch it.

#include "QA70NX.h"
#include "sim/Board.h"
#include "sim/JsonInput.h"

#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

// Text of the latest failure from Run, CopyOut or Control. A later success does not clear it, so
// it says something about a call only when that call has just failed.
std::string gLastError;

// The way of the sixteen reader functions to the board. An exception becomes status 1 with an
// empty answer, and its text goes to gLastError.
int32_t Run(sim::Fn fn, const char* request, char* answer)
{
    sim::Answer a;
    try {
        a = sim::TheBoard().call(fn, request);
    } catch (const std::exception& e) {
        a.status = 1;
        a.text.clear();
        gLastError = e.what();
    } catch (...) {
        a.status = 1;
        a.text.clear();
        gLastError = "unexpected failure";
    }
    if (answer) {
        // No capacity is passed in, so the caller's buffer must hold kMaxAnswerDigits characters
        // and the NUL. Longer text is cut without a change of status.
        const size_t n = std::min(a.text.size(), sim::kMaxAnswerDigits);
        std::memcpy(answer, a.text.data(), n);
        answer[n] = '\0';
    }
    return a.status;
}

// With capacity 5, "ABCDEF" arrives as "ABCD" and the NUL. A null out or a capacity of 0 or less
// writes nothing.
void CopyText(const std::string& text, char* out, int32_t capacity)
{
    if (out && capacity > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
    }
}

// Text made by f, copied out; its full length is returned. A failure gives the
// empty text.
template <typename F>
int32_t CopyOut(F&& f, char* out, int32_t capacity)
{
    std::string text;
    try {
        text = f();
    } catch (const std::exception& e) {
        gLastError = e.what();
        text.clear();
    } catch (...) {
        gLastError = "unexpected failure";
        text.clear();
    }
    CopyText(text, out, capacity);
    // The length before any cut: ten characters into a capacity of 5 write four and return 10, so
    // a caller can size a second call. The limit keeps a huge size from turning negative.
    return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
}

// Runs an action on the board for its effect: 0 when f returns, -1 when it throws. The functions
// below therefore refuse an argument by throwing, and the message reaches QA70NXSim_LastError.
template <typename F>
int32_t Control(F&& f)
{
    try {
        f();
        return 0;
    } catch (const std::exception& e) {
        gLastError = e.what();
        return -1;
    } catch (...) {
        gLastError = "unexpected failure";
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
// A null request goes on as empty text here; the functions above pass nullptr because they have no
// request at all.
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
        // The text is parsed before loadField is entered, so an exception from the parser leaves
        // the field as it was.
        sim::TheBoard().loadField(sim::ParseJsonText(json ? json : ""));
    });
}

int32_t QA70NXSim_LoadFieldFile(const char* path)
{
    return Control([&] { sim::TheBoard().loadFieldFile(path ? path : ""); });
}

int32_t QA70NXSim_LoadDefaultField(void)
{
    return Control([] { sim::TheBoard().loadDefaultField(); });
}

int32_t QA70NXSim_SaveFieldJson(char* out, int32_t capacity)
{
    return CopyOut([] { return sim::DumpJson(sim::TheBoard().saveField()); }, out, capacity);
}

int32_t QA70NXSim_SetChip(const char* chip)
{
    return Control([&] {
        sim::Chip c;
        // A null chip is looked up as the empty name. The board is touched only when the lookup
        // succeeds.
        if (!sim::ChipFromName(chip ? chip : "", c))
            throw std::runtime_error(std::string("unknown chip ") + (chip ? chip : ""));
        sim::TheBoard().setChip(c);
    });
}

int32_t QA70NXSim_SetProfile(const char* json)
{
    return Control([&] { sim::TheBoard().setProfile(sim::ParseJsonText(json ? json : "")); });
}

int32_t QA70NXSim_SetAirTime(int32_t on)
{
    return Control([&] { sim::TheBoard().setAirTime(on != 0); });
}

int32_t QA70NXSim_SetUsbPresent(int32_t present)
{
    return Control([&] { sim::TheBoard().setUsbPresent(present != 0); });
}

int32_t QA70NXSim_UsbPresent(void)
{
    return sim::TheBoard().usbPresent() ? 1 : 0;
}

int32_t QA70NXSim_FailNextCalls(int32_t count, int32_t status)
{
    return Control([&] { sim::TheBoard().failNextCalls(count, status); });
}

int32_t QA70NXSim_SetHandleCheckResults(const int32_t* results, int32_t count)
{
    return Control([&] {
        std::vector<int32_t> r;
        // Null results, or a count of 0 or less, hand the board an empty list.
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
    // Only the low byte is kept: 0x187 becomes 0x87.
    return Control([&] { sim::TheBoard().statusByteNext(static_cast<uint8_t>(value)); });
}

int32_t QA70NXSim_SilenceNext(int32_t count)
{
    return Control([&] { sim::TheBoard().silenceNext(count); });
}

int32_t QA70NXSim_TruncateNext(int32_t chars)
{
    // A negative count is taken as 0, which cuts the answer to nothing.
    return Control([&] { sim::TheBoard().truncateNext(chars < 0 ? 0 : chars); });
}

int32_t QA70NXSim_ClearFaults(void)
{
    return Control([] { sim::TheBoard().clearFaults(); });
}

int32_t QA70NXSim_OverrideNext(const char* fn, int32_t status, const char* answer)
{
    return Control([&] { sim::TheBoard().overrideNext(fn ? fn : "", status, answer ? answer : ""); });
}

int32_t QA70NXSim_FailNextRequest(const char* requestStart, int32_t status)
{
    return Control([&] { sim::TheBoard().failNextRequest(requestStart ? requestStart : "", status); });
}

int32_t QA70NXSim_SetExternalField(int32_t on)
{
    return Control([&] { sim::TheBoard().setExternalField(on != 0); });
}

// The program's turn while the board waits (see sim::WaitHook), at most once
// a frame of the program's; null: none, the board then sleeps its waits whole.
int32_t QA70NXSim_SetWaitHook(int32_t (*hook)(int32_t micros), int32_t frameMicros)
{
    return Control([&] { sim::TheBoard().setWaitHook(hook, frameMicros); });
}

int32_t QA70NXSim_QueueListenFrame(const char* hex)
{
    return Control([&] { sim::TheBoard().queueListenFrame(hex ? hex : ""); });
}

int32_t QA70NXSim_TagCount(void)
{
    // The result is a number of tags, so Control's 0 and -1 do not fit. A failure reads as no tags
    // and leaves gLastError unchanged.
    try {
        return static_cast<int32_t>(sim::TheBoard().field().size());
    } catch (...) {
        return 0;  // the board could not be made
    }
}

int32_t QA70NXSim_TagList(char* out, int32_t capacity)
{
    return CopyOut([] { return sim::DumpJson(sim::TheBoard().tagList()); }, out, capacity);
}

int32_t QA70NXSim_TagState(int32_t index, char* out, int32_t capacity)
{
    return CopyOut([index]() -> std::string {
        auto& f = sim::TheBoard().field();
        // An index outside the field gives empty text and length 0, with nothing put in
        // gLastError; QA70NXSim_SetTagState refuses the same index with -1.
        if (index < 0 || static_cast<size_t>(index) >= f.size())
            return "";
        return sim::DumpJson(f.tag(index).save());
    }, out, capacity);
}

int32_t QA70NXSim_SetTagState(int32_t index, const char* json)
{
    return Control([&] {
        auto& f = sim::TheBoard().field();
        if (index < 0 || static_cast<size_t>(index) >= f.size())
            throw std::runtime_error("no tag at index " + std::to_string(index));
        f.setState(static_cast<size_t>(index), json ? json : "");
    });
}

int32_t QA70NXSim_SetTagOnAntenna(int32_t index, int32_t on)
{
    return Control([&] {
        // Tested before the cast to size_t, which would turn -1 into a huge index.
        if (index < 0)
            throw std::runtime_error("no tag at index " + std::to_string(index));
        sim::TheBoard().setTagOnAntenna(static_cast<size_t>(index), on != 0);
    });
}

int32_t QA70NXSim_WiredExchange(int32_t index, const char* request, char* out, int32_t capacity)
{
    // Kept outside the lambda because Control passes back only 0 or -1.
    std::string answer;
    const int32_t done = Control([&] {
        const auto bytes = sim::ParseHex(request ? request : "");
        if (!bytes)
            throw std::runtime_error("the wired request is not hex");
        if (index < 0)
            throw std::runtime_error("no tag at index " + std::to_string(index));
        const auto a = sim::TheBoard().wiredExchange(static_cast<size_t>(index), *bytes);
        // Without an answer from the tag the text stays empty and the call returns 0, which a
        // caller can tell from the -1 of a refusal.
        if (a)
            answer = sim::ToHex(*a);
    });
    if (done != 0) {
        // Empties the buffer on a refusal, so text from an earlier exchange is not taken for this
        // one's answer.
        CopyText("", out, capacity);
        return -1;
    }
    CopyText(answer, out, capacity);
    // Counts the characters of the hex text, not bytes, and gives the full length even when out
    // was too small for it.
    return static_cast<int32_t>(answer.size());
}

int32_t QA70NXSim_AdvanceClock(int32_t micros)
{
    return Control([&] {
        // The cast to uint64_t would turn -1 into a leap of 2^64 - 1 microseconds.
        if (micros < 0)
            throw std::runtime_error("the clock only moves on");
        sim::TheBoard().advanceClock(static_cast<uint64_t>(micros));
    });
}

int32_t QA70NXSim_BoardState(char* out, int32_t capacity)
{
    return CopyOut([] { return sim::DumpJson(sim::TheBoard().state()); }, out, capacity);
}

int32_t QA70NXSim_Trace(char* out, int32_t capacity)
{
    return CopyOut([] { return sim::DumpJson(sim::TheBoard().trace()); }, out, capacity);
}

int32_t QA70NXSim_ClearTrace(void)
{
    return Control([] { sim::TheBoard().clearTrace(); });
}

int32_t QA70NXSim_LastError(char* out, int32_t capacity)
{
    // Reading the text does not clear it, so a call for the length can be followed by one with a
    // buffer of that size.
    return CopyOut([] { return gLastError; }, out, capacity);
}

int32_t QA70NXSim_StartNotice(char* out, int32_t capacity)
{
    // Taking the notice uses it up, even with a null or short out. The first call therefore needs
    // a buffer large enough for the whole text; asking for the length first would lose it.
    return CopyOut([] { return sim::TheBoard().takeStartNotice(); }, out, capacity);
}

}  // extern "C"
