// The cost of one SendReceive round trip through the reader library's C
// functions (request text in, framed answer text out), without air time, to
// compare with the time a frame takes on air (an ISO15693 inventory is about
// 5 ms at 26 kbit/s, an ISO14443-A REQA/ATQA about 0.3 ms at 106 kbit/s).

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using RequestFn = int32_t (*)(const char*, char*);
using NoArgFn = int32_t (*)();
using TextFn = int32_t (*)(const char*);

// The library beside this program, as the program loads it.
void* Library()
{
    static void* handle = [] {
        char self[PATH_MAX] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
        dir = dir.substr(0, dir.rfind('/'));
        return dlopen((dir + "/libQA70NX.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    }();
    return handle;
}

template <typename F>
F Fn(const char* name)
{
    void* h = Library();
    return h ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
}

bool Prepare(benchmark::State& state, const char* field, const char* select)
{
    auto reset = Fn<NoArgFn>("QA70NXSim_Reset");
    auto load = Fn<TextFn>("QA70NXSim_LoadFieldJson");
    auto sel = Fn<RequestFn>("QA70NXDll_Select");
    if (!reset || !load || !sel) {
        state.SkipWithError("libQA70NX.so not found beside the benchmark");
        return false;
    }
    reset();
    if (load(field) != 0) {
        state.SkipWithError("field refused");
        return false;
    }
    std::vector<char> answer(4097);
    sel(select, answer.data());
    return true;
}

void RoundTrip(benchmark::State& state, const char* field, const char* select, const char* request)
{
    if (!Prepare(state, field, select))
        return;
    auto sendReceive = Fn<RequestFn>("QA70NXDll_SendReceive");
    auto clearTrace = Fn<NoArgFn>("QA70NXSim_ClearTrace");
    std::vector<char> answer(4097);
    for (auto _ : state) {
        sendReceive(request, answer.data());
        benchmark::DoNotOptimize(answer.data());
        if ((state.iterations() & 1023) == 0)
            clearTrace();
    }
    if (std::strncmp(answer.data(), "80", 2) != 0)
        state.SkipWithError(("unexpected answer " + std::string(answer.data())).c_str());
}

const char* kIso15693Field =
    R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E002410012345678"}]})";
const char* kIso14443aField =
    R"({"tags":[{"type":"Scripted","protocol":"ISO14443A","replies":[{"request":"26","reply":"4400","crc":false}]}]})";

void BM_SendReceive_Iso15693Inventory(benchmark::State& state)
{
    RoundTrip(state, kIso15693Field, "010D", "260100");
}

void BM_SendReceive_Iso15693ReadSingleBlock(benchmark::State& state)
{
    RoundTrip(state, kIso15693Field, "010D", "022000");
}

void BM_SendReceive_Iso14443aReqa(benchmark::State& state)
{
    RoundTrip(state, kIso14443aField, "02000280", "2607");
}

}  // namespace

BENCHMARK(BM_SendReceive_Iso15693Inventory);
BENCHMARK(BM_SendReceive_Iso15693ReadSingleBlock);
BENCHMARK(BM_SendReceive_Iso14443aReqa);

BENCHMARK_MAIN();
