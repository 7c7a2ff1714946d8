// Field files and identity profiles of any text: the board takes them or
// refuses them with a message; one it takes saves to a text that loads back
// and saves to the same text again.

#include "FuzzInput.h"
#include "QA70NX.h"

#include <vector>

namespace {

std::string Saved()
{
    std::vector<char> out(1 << 16);
    int32_t n = QA70NXSim_SaveFieldJson(out.data(), static_cast<int32_t>(out.size()));
    if (n >= static_cast<int32_t>(out.size())) {
        out.resize(static_cast<size_t>(n) + 1);
        n = QA70NXSim_SaveFieldJson(out.data(), static_cast<int32_t>(out.size()));
    }
    return std::string(out.data(), static_cast<size_t>(n));
}

std::string LastError()
{
    char text[512];
    QA70NXSim_LastError(text, sizeof text);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    twfuzz::FuzzInput in(data, size);
    const uint8_t mode = in.byte();
    const std::string text = in.rest();
    QA70NXSim_Reset();
    const bool taken = (mode & 1) ? QA70NXSim_SetProfile(text.c_str()) == 0
                                  : QA70NXSim_LoadFieldJson(text.c_str()) == 0;
    if (!taken) {
        TWFUZZ_CHECK(!LastError().empty(), text);
        return 0;
    }
    // The long-frame command reads the firmware revision the profile gave.
    char answer[QA70NX_ANSWER_CAPACITY];
    QA70NXDll_CVCmd("02A8", answer);
    const std::string first = Saved();
    TWFUZZ_CHECK(QA70NXSim_LoadFieldJson(first.c_str()) == 0, first + "\n" + LastError());
    const std::string second = Saved();
    TWFUZZ_CHECK(first == second, first + "\n" + second);
    return 0;
}
