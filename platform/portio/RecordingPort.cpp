// libdlportio_recording.so: the recording port layer for tests.
#include "DlPortIo.h"
#include "RecordingPort.h"

#include <deque>
#include <vector>

namespace {

// The state that the port entries and the DlPortRec_ functions share: reads take bytes from the
// front of script, DlPortRec_ScriptReads adds at its end, and accesses keeps the order of the
// calls.
struct Recorder {
    std::vector<DlPortRecAccess> accesses;
    std::deque<uint8_t> script;
    int32_t openResult = 1;
    bool open = false;
};

Recorder& State()
{
    // Built on first use, so it is ready even for a call made while other static objects are still
    // being constructed.
    static Recorder recorder;
    return recorder;
}

} // namespace

extern "C" {

int32_t DlPortOpen(void)
{
    Recorder& r = State();
    // Only 1 counts as open. Any other result goes to the caller unchanged and marks the port
    // closed, even if it was open before.
    r.open = r.openResult == 1;
    return r.openResult;
}

void DlPortClose(void) { State().open = false; }

uint8_t DlPortReadPortUchar(uint32_t port)
{
    Recorder& r = State();
    uint8_t value = 0;
    if (!r.script.empty()) {
        value = r.script.front();
        r.script.pop_front();
    }
    // Recorded whether or not the port is open; a test that cares asks DlPortRec_IsOpen.
    r.accesses.push_back({port, value, 1});
    return value;
}

void DlPortWritePortUchar(uint32_t port, uint8_t value)
{
    State().accesses.push_back({port, value, 0});
}

void DlPortRec_Reset(void)
{
    // The port stays open or closed as its user left it.
    Recorder& r = State();
    r.accesses.clear();
    r.script.clear();
    r.openResult = 1;
}

void DlPortRec_ScriptReads(const uint8_t* bytes, uint32_t count)
{
    if (!bytes)
        return;
    State().script.insert(State().script.end(), bytes, bytes + count);
}

void DlPortRec_SetOpenResult(int32_t result) { State().openResult = result; }

int32_t DlPortRec_IsOpen(void) { return State().open ? 1 : 0; }

uint32_t DlPortRec_Count(void) { return static_cast<uint32_t>(State().accesses.size()); }

int32_t DlPortRec_Get(uint32_t index, DlPortRecAccess* access)
{
    const Recorder& r = State();
    if (!access || index >= r.accesses.size())
        return 0;
    *access = r.accesses[index];
    return 1;
}

}
