#pragma once

// The simulated reader board: the board's microcontroller (USB link, identity,
// board commands), the reader chip behind it (command set of the chip variant,
// register file, protocol select, RF field, listen and tag emulation) and the
// field of tags. One Board serves every function of the library.

#include "sim/Field.h"
#include "sim/TagModel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace sim {

enum class Chip { QA70NX, QB70NX, QC70NX };
std::string ChipName(Chip c);
bool ChipFromName(const std::string& name, Chip& out);

// The sixteen functions of the library.
enum class Fn {
    USBconnect, USBhandlecheck, GetDLLrev, getMCUrev, getHardwareVersion, Echo, Idn,
    ResetSPI, FieldOff, SendIRQPulse, SendNSSPulse, Polling_Reading,
    getInterfacePinState, Select, CVCmd, SendReceive,
};
const char* FnName(Fn fn);

struct Answer {
    int32_t status = 0;
    std::string text;  // upper-case hex, at most kMaxAnswerDigits
};

constexpr size_t kMaxAnswerDigits = 4096;

// What the board tells about itself. Empty hardwareVersion or idn: the text
// that goes with the chip variant.
struct IdentityProfile {
    std::string dllRevision = "1.5";
    int32_t dllStatus = 0;
    std::vector<uint8_t> mcuRevision{3, 7, 1};
    std::string hardwareVersion;
    std::string idn;
};

class Board {
public:
    Board();

    // One library call. request is null for the functions without one.
    Answer call(Fn fn, const char* request);

    // ---- control
    void reset();                                   // defaults, empty field
    void loadField(const nlohmann::json& file);     // throws std::exception
    // The file QA70NX_FIELD names, else data/field.json beside the library.
    void loadDefaultField();
    nlohmann::json saveField() const;
    void setChip(Chip c) { chip_ = c; }
    Chip chip() const { return chip_; }
    void setProfile(const nlohmann::json& overrides);  // throws std::exception
    const IdentityProfile& profile() const { return profile_; }
    void setAirTime(bool on) { airTime_ = on; }
    void setUsbPresent(bool present);
    void failNextCalls(int count, int32_t status);
    void setHandleCheckResults(std::vector<int32_t> results);
    void badCrcNext() { badCrcNext_ = true; }
    void statusByteNext(uint8_t v) { statusByteNext_ = v; hasStatusByteNext_ = true; }
    void silenceNext(int count) { silenceNext_ = count; }
    void truncateNext(int chars) { truncateNext_ = chars; }
    void queueListenFrame(const std::string& hex);  // throws on text that is not hex
    Field& field() { return field_; }
    nlohmann::json state() const;
    nlohmann::json tagList() const;
    nlohmann::json trace() const { return trace_; }
    void clearTrace() { trace_ = nlohmann::json::array(); }

private:
    Answer dispatch(Fn fn, const std::string& request);

    Chip chip_ = Chip::QB70NX;
    IdentityProfile profile_;
    bool airTime_ = false;
    bool usbPresent_ = true;
    bool usbOpen_ = true;
    int failCalls_ = 0;
    int32_t failStatus_ = 5;
    std::deque<int32_t> handleChecks_;
    bool badCrcNext_ = false;
    bool hasStatusByteNext_ = false;
    uint8_t statusByteNext_ = 0;
    int silenceNext_ = 0;
    int truncateNext_ = -1;
    std::deque<std::vector<uint8_t>> listenQueue_;
    Field field_;
    nlohmann::json trace_ = nlohmann::json::array();
};

// The board behind the library's functions.
Board& TheBoard();

}  // namespace sim
