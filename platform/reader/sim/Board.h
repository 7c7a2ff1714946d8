#pragma once

// The simulated reader board: the board's microcontroller (USB link, identity,
// board commands), the reader chip behind it (command set of the chip variant,
// register file, protocol select, RF field, listen and tag emulation) and the
// field of tags. One Board serves every function of the library.

#include "sim/Field.h"
#include "sim/Hex.h"
#include "sim/OutsideReader.h"
#include "sim/TagModel.h"

#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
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
    std::string text;  // at most kMaxAnswerDigits characters
};

constexpr size_t kMaxAnswerDigits = 4096;

// Statuses of the library's functions.
constexpr int32_t kStatusOk = 0;
constexpr int32_t kStatusBadRequest = 1;  // request text the library cannot send
constexpr int32_t kStatusLinkLost = 5;
// A call made while the board still works on another (from inside that call's
// wait): the board answers one call at a time, as one USB pipe carries one
// transfer.
constexpr int32_t kStatusBusy = 6;

// The program's turn while the board waits: called between the slices of a
// wait longer than the program's frame (given with the hook), it may take up
// to `micros` (running the program's event loop) and returns sooner once it
// has something done; called with 0 once a frame has gone by in a run of short
// exchanges, it takes what is pending and returns.
// Nonzero: the program ends the wait (it ends, or the window that made the
// call closes). Only a sleep of the chip on its own time (an Idle: its
// time-out, its tag detector, its wait for an outside field or a pin) ends
// then, as a pulse on IRQ_IN would wake it, and its call with the lost-link
// status; an exchange on air goes on to its answer, since cutting it would
// leave what the run writes half written.
using WaitHook = int32_t (*)(int32_t micros);

// What the board tells about itself. Empty hardwareVersion or idn: the text
// that goes with the chip variant.
struct IdentityProfile {
    std::string dllRevision = "1.5";
    int32_t dllStatus = 0;
    Bytes mcuRevision{3, 7, 1};
    std::string hardwareVersion;
    std::string idn;
    uint8_t interfacePin = 0x01;  // low digit: 0 UART, 1 SPI, 2 TWI
};

// The chip's own registers.
struct Registers {
    std::array<uint8_t, 256> analog{};  // reached through index 0x68 and data port 0x69
    uint8_t analogIndex = 0;
    uint8_t wakeUpEvent = 0;            // 0x62
    Bytes timerW{0x58, 0x04};           // 0x3A
    Bytes autoDetectFilter{0x00, 0x00}; // 0x0A
    Bytes xmv3{0x00};                   // 0x61
    void reset();
};

class Board {
public:
    Board();

    // One library call. request is null for the functions without one.
    Answer call(Fn fn, const char* request);

    // ---- control
    void reset();                                // defaults, empty field
    void loadField(const nlohmann::json& file);  // from defaults; throws std::exception
    void loadDefaultField();                     // QA70NX_FIELD, else data/field.json beside the library
    // The field file at path; a refusal throws naming the file and the reason.
    void loadFieldFile(const std::string& path);
    // The absolute path of the field file the desk was loaded from; empty when
    // it came from text, or after a reset.
    const std::string& fieldFile() const { return fieldFile_; }
    // Why the field file was refused when the library loaded ("" when it was
    // not); read once.
    std::string takeStartNotice();
    nlohmann::json saveField() const;
    void setChip(Chip c) { chip_ = c; }
    Chip chip() const { return chip_; }
    void setProfile(const nlohmann::json& overrides);  // throws std::exception
    const IdentityProfile& profile() const { return profile_; }
    void setAirTime(bool on) { airTime_ = on; }
    void setUsbPresent(bool present);
    bool usbPresent() const { return usbPresent_; }
    void setExternalField(bool on) { externalField_ = on; }
    // The hook and the program's frame, how often it wants its turn; a frame
    // that is not above 0 throws.
    void setWaitHook(WaitHook hook, int32_t frameMicros);
    void failNextCalls(int count, int32_t status);
    void setHandleCheckResults(std::vector<int32_t> results);
    void badCrcNext() { badCrcNext_ = true; }
    void statusByteNext(uint8_t v) { statusByteNext_ = v; hasStatusByteNext_ = true; }
    void silenceNext(int count) { silenceNext_ = count; }
    void truncateNext(int chars) { truncateNext_ = chars; }
    void clearFaults();  // every fault set above that has not struck yet
    void queueListenFrame(const std::string& hex);  // throws on text that is not hex
    void overrideNext(const std::string& fnName, int32_t status, const std::string& answer);  // throws
    // The next call whose request, blanks removed and in capitals, begins with
    // requestStart returns status with no answer; the board does not see it.
    void failNextRequest(const std::string& requestStart, int32_t status);
    Field& field() { return field_; }
    // Lays a tag of the desk on the antenna or lifts it off, between two
    // exchanges; throws for an index out of range.
    void setTagOnAntenna(size_t tag, bool on);
    // The level the tag detector measures on the antenna: kNoTagLevel moved by
    // each tag in the field, held within one byte.
    static constexpr uint8_t kNoTagLevel = 0xA2;
    uint8_t detectorLevel() const;
    // The tags' clock: moved on by each exchange's air time, or by a test.
    uint64_t clockMicros() const { return clockMicros_; }
    void advanceClock(uint64_t micros);
    // Library calls that put frames on air (a request to the tags, an EOF or a
    // reply of the emulated tag), whatever function carried them.
    uint64_t airExchanges() const { return airExchanges_; }
    // One request of a tag's wired host, now; throws for a tag index out of range. The
    // answer, or nullopt when the tag has no wired side.
    std::optional<Bytes> wiredExchange(size_t tag, const Bytes& request);
    nlohmann::json state() const;
    nlohmann::json tagList() const;
    nlohmann::json trace() const;
    void clearTrace() { trace_.clear(); }

private:
    struct TraceEntry {
        Fn fn;
        std::string request;
        int32_t status;
        std::string answer;
    };

    Answer dispatch(Fn fn, const std::string& request);

    // reader chip
    std::string chipCommand(const Bytes& cmd);  // code, length, parameters
    std::string chipIdn() const;
    // What getHardwareVersion answers: the board's hardware text, the chip's own by default.
    std::string hardwareAnswer() const;
    std::string protocolSelect(const Bytes& params);
    std::string pollField(const Bytes& params);
    std::string sendReceive(const Bytes& data);
    std::string listen(const Bytes& params);
    std::string send(const Bytes& params);
    std::string idle(const Bytes& params);
    std::string readRegister(const Bytes& params);
    std::string writeRegister(const Bytes& params);
    std::string baudRate(const Bytes& params);
    std::string acFilter(const Bytes& params);
    std::string pollingReading();
    bool acFilterTakes(const Bytes& frame);
    std::string outsideReaderFrame();
    bool chipHas(uint8_t code) const;
    bool chipHasProtocol(uint8_t code) const;
    void resetChip();

    // board's microcontroller
    std::string boardCommand(const Bytes& cmd);
    std::string tagDetectorCommand(const Bytes& cmd);
    std::string boardInventory15693(uint8_t flags);
    std::string boardAnticollision14443A(bool next);
    bool longFramesAllowed() const;

    // RF
    void updateField();
    bool readerFieldOn() const { return fieldOn_; }
    std::string frameAnswer(const Bytes& frame, bool crcError, bool collision,
                            uint8_t extraStatus, int firstByteBits, int collisionByte, int collisionBit);
    std::string lengthCoded(uint8_t code, const Bytes& payload) const;
    void spendAirTime(size_t requestBytes, size_t answerBytes);
    // The chip sleeps this long: the tags' clock moves on, and the host waits
    // with the air-time model.
    void spendSeconds(double seconds);
    // The host's wait of up to `seconds` with the air-time model, the tags'
    // clock moved on as it goes. A wait longer than the program's frame is
    // made in slices, the program's wait hook run between them; it ends early
    // when `woken` says so (looked at after each slice), when the USB link goes
    // or, while the chip sleeps, the program ends it (linkCut_ then set). The
    // seconds that passed.
    double waitOnBoard(double seconds, const std::function<bool()>& woken);
    // A wait can last until something wakes it: the air time runs and the
    // program takes its turn meanwhile (the field window, a pulse, an unplug).
    bool sleepsUntilWoken() const { return airTime_ && waitHook_ != nullptr; }
    // The field file's wired-host actions that are due before the next RF frame.
    void runDueWiredActions();

    Chip chip_ = Chip::QB70NX;
    IdentityProfile profile_;
    bool airTime_ = false;

    // The program's wait hook, and the wait of the call under way: calls made
    // from inside it, the chip asleep, the pins pulsed meanwhile, and whether
    // the link went before the call's answer.
    WaitHook waitHook_ = nullptr;
    double frameSeconds_ = 0;  // the program's frame: waits up to it are made whole
    int callDepth_ = 0;
    bool asleep_ = false;
    bool irqPulsed_ = false;
    bool nssPulsed_ = false;
    bool linkCut_ = false;
    bool waited_ = false;  // the call under way waited (air time or sleep)
    // When the program last had its turn: at its hook, or when it left the
    // board alone for a while between two calls. A click of many short
    // exchanges in a row gives it a turn once a frame has gone by.
    std::chrono::steady_clock::time_point lastTurn_{};
    std::chrono::steady_clock::time_point lastCallEnd_{};
    void turnIfAFrameWent();
    // Whether the program's "ending" answer ends the wait under way: only a sleep.
    bool cutByProgram(bool ending) const;
    Answer nestedCall(Fn fn);

    // USB link and faults
    bool usbPresent_ = true;
    bool usbOpen_ = true;
    int failCalls_ = 0;
    int32_t failStatus_ = kStatusLinkLost;
    std::deque<int32_t> handleChecks_;
    bool badCrcNext_ = false;
    bool hasStatusByteNext_ = false;
    uint8_t statusByteNext_ = 0;
    int silenceNext_ = 0;
    int truncateNext_ = -1;
    std::deque<std::pair<Fn, Answer>> overrides_;
    std::deque<std::pair<std::string, int32_t>> failRequests_;

    // chip state
    uint8_t protocol_ = 0x00;  // protocol code of the last accepted select (00 none / field off)
    Bytes selectParams_;
    // The chip went to sleep with an Idle and no select has given it a protocol since.
    bool wokeFromIdle_ = false;
    bool fieldOn_ = false;
    bool longFrames_ = false;
    bool bPrime_ = false;
    uint8_t baudRate_ = 0;
    Registers regs_;
    bool listening_ = false;
    bool externalField_ = false;
    bool acFilterOn_ = false;
    Bytes acFilterData_;
    uint8_t emulationState_ = 0x00;
    OutsideReader outsideReader_;
    bool outsideFieldPresent() const;
    std::deque<Bytes> listenQueue_;
    std::deque<Bytes> sentFrames_;
    size_t framesSent_ = 0;  // every frame the chip sent, kept or not

    // the board's tag detector (board commands A2 to A4)
    bool detectorArmed_ = false;
    bool detectorFired_ = false;
    uint8_t detectorLow_ = 0;
    uint8_t detectorHigh_ = 0xFF;

    std::vector<Bytes> listedLater14443A_;  // UIDs the board command D1 lists

    Field field_;
    // Fields loaded (or emptied by a reset) since the library loaded its own
    // at start, so that a watcher of the desk can tell another was loaded.
    int fieldLoads_ = 0;
    std::string fieldFile_;
    // The last frame sent to the tags and which of them answered it.
    struct Heard {
        std::string request;
        std::vector<size_t> tags;
    };
    Heard lastHeard_;
    // A RATS or an ATTRIB was answered since the last wake-up, halt, deselect or
    // field change: the frames that follow are ISO/IEC 14443-4 blocks.
    bool isoDepSession_ = false;
    std::deque<TraceEntry> trace_;
    std::string startNotice_;

    // The tags' clock and the wired hosts' plan from the field file: each action runs
    // before the RF frame that follows the first afterFrames frames since the load.
    uint64_t clockMicros_ = 0;
    uint64_t airExchanges_ = 0;
    bool onAir_ = false;  // the call under way spent air time
    struct WiredAction {
        size_t tag;
        int afterFrames;
        Bytes request;
    };
    std::deque<WiredAction> wiredPlan_;
    static std::deque<WiredAction> WiredPlanOf(const nlohmann::json& list, size_t tagCount);
    int rfFrames_ = 0;
    struct WiredDone {
        size_t tag;
        Bytes request;
        std::optional<Bytes> answer;
    };
    std::vector<WiredDone> wiredDone_;
};

// The board behind the library's functions.
Board& TheBoard();

}  // namespace sim
