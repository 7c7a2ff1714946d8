// Sequences of library calls with any request text: every answer fits the
// 4097-character buffer, ends with its NUL, and is upper-case hex of even
// length (the library revision excepted: it is the library's own text).

#include "FuzzInput.h"
#include "QA70NX.h"

#include <cstring>
#include <vector>

namespace {

using VoidFn = int32_t (*)();
using AnswerFn = int32_t (*)(char*);
using RequestFn = int32_t (*)(const char*, char*);

// The fuzz loop tests linkFn, then requestFn, and otherwise calls answerFn, so a row must set
// exactly one of the three pointers; a row with none would call through null.
struct Function {
    const char* name;
    VoidFn linkFn;
    AnswerFn answerFn;
    RequestFn requestFn;
};

// An input byte modulo the 16 rows picks the function: 0x1D is 29, and 29 % 16 = 13 is Select.
// Adding or moving a row therefore changes which calls a saved input makes.
const Function kFunctions[] = {
    {"USBconnect", QA70NXDLL_USBconnect, nullptr, nullptr},
    {"USBhandlecheck", QA70NXDLL_USBhandlecheck, nullptr, nullptr},
    {"GetDLLrev", nullptr, QA70NXDll_GetDLLrev, nullptr},
    {"getMCUrev", nullptr, QA70NXDLL_getMCUrev, nullptr},
    {"getHardwareVersion", nullptr, QA70NXDLL_getHardwareVersion, nullptr},
    {"Echo", nullptr, QA70NXDll_Echo, nullptr},
    {"Idn", nullptr, QA70NXDll_Idn, nullptr},
    {"ResetSPI", nullptr, QA70NXDll_ResetSPI, nullptr},
    {"FieldOff", nullptr, QA70NXDll_FieldOff, nullptr},
    {"SendIRQPulse", nullptr, QA70NXDll_SendIRQPulse, nullptr},
    {"SendNSSPulse", nullptr, QA70NXDll_SendNSSPulse, nullptr},
    {"Polling_Reading", nullptr, QA70NXDll_Polling_Reading, nullptr},
    {"getInterfacePinState", nullptr, QA70NXDLL_getInterfacePinState, nullptr},
    {"Select", nullptr, nullptr, QA70NXDll_Select},
    {"CVCmd", nullptr, nullptr, QA70NXDll_CVCmd},
    {"SendReceive", nullptr, nullptr, QA70NXDll_SendReceive},
};
constexpr size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

// Tags of several families and protocols, so requests reach their models.
const char* kField = R"({"chip":"QB70NX","tags":[
  {"type":"ISO15693","product":"VLO2K","uid":"E002410012345678","blocks":["11223344"]},
  {"type":"ISO15693","product":"VLOQ16KE","uid":"E002420012345679"},
  {"type":"Scripted","protocol":"ISO14443A","replies":[{"request":"26","reply":"4400","crc":false,"lastBits":8},
                                                       {"request":"*","reply":"00"}]},
  {"type":"Scripted","protocol":"ISO14443B","replies":[{"request":"*","reply":"50AABBCCDD"}]},
  {"type":"Scripted","protocol":"ISO18092","replies":[{"request":"*","reply":"01"}]}]})";

const char* kChips[] = {"QA70NX", "QB70NX", "QC70NX"};

// Expects a buffer filled with 'Z' before the call. The NUL is looked for first, because the
// string built from the buffer further down reads up to it.
void CheckAnswer(const Function& f, const std::vector<char>& buffer, const std::string& request)
{
    const void* nul = std::memchr(buffer.data(), '\0', QA70NX_ANSWER_CAPACITY);
    TWFUZZ_CHECK(nul != nullptr, std::string(f.name) + " " + request);
    // The characters past the capacity are the caller's 32 spare ones; one that is no longer 'Z'
    // was written by the call.
    for (size_t i = QA70NX_ANSWER_CAPACITY; i < buffer.size(); ++i)
        TWFUZZ_CHECK(buffer[i] == 'Z', std::string(f.name) + " wrote past the buffer");
    if (f.answerFn == QA70NXDll_GetDLLrev)
        return;
    const std::string answer(buffer.data());
    TWFUZZ_CHECK(answer.size() % 2 == 0, std::string(f.name) + " " + request + " -> " + answer);
    for (char c : answer)
        TWFUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'),
                     std::string(f.name) + " " + request + " -> " + answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    // The calls change the simulator's state, so it is reset and its field loaded again before an
    // input runs; otherwise a failure could depend on the inputs before it.
    QA70NXSim_Reset();
    QA70NXSim_LoadFieldJson(kField);
    const uint8_t setup = in.byte();
    // The same byte picks the chip and, by its high half, whether the trace is read at the end:
    // 0x85 is 133, 133 % 3 = 1 gives QB70NX, and its high half 8 reads the trace.
    QA70NXSim_SetChip(kChips[setup % 3]);
    std::vector<char> buffer(QA70NX_ANSWER_CAPACITY + 32);
    for (int call = 0; call < 24 && !in.empty(); ++call) {
        const Function& f = kFunctions[in.byte() % kFunctionCount];
        // Filled again before each call, so that the NUL and digits of the previous answer can't
        // pass for this one's.
        std::fill(buffer.begin(), buffer.end(), 'Z');
        if (f.linkFn) {
            f.linkFn();
            continue;
        }
        std::string request;
        if (f.requestFn) {
            // Mostly short requests; a long one now and then, past every limit.
            request = in.chunk((in.byte() & 0x0F) == 0);
            // Just a pointer goes over, so a zero byte inside the chunk ends the request there.
            f.requestFn(request.c_str(), buffer.data());
        } else {
            f.answerFn(buffer.data());
        }
        CheckAnswer(f, buffer, request);
    }
    // The trace of whatever was sent reads back (now and then: it is slow).
    if ((setup & 0xF0) == 0x80) {
        char trace[64];
        QA70NXSim_Trace(trace, sizeof trace);
    }
    return 0;
}
