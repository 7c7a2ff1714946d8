#pragma once

// A tag in the simulated field. Each family of tags (ISO15693 products, type 2,
// type 4, FeliCa, ...) is one class derived from TagModel, registered under the
// "type" name the field file uses:
//
//     namespace {
//     class Vlo2k : public sim::TagModel { ... };
//     }
//     SIM_REGISTER_TAG_FAMILY("ISO15693", Vlo2k);
//
// The board owns the air interface: it frames, adds and checks CRCs, runs the
// slots of its own anticollision and merges the answers of several tags into
// one (collisions). A tag sees one frame at a time, without CRC, and answers
// with zero or one frame, without CRC.

#include "sim/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class Protocol {
    None,         // field off
    ISO15693,
    ISO14443A,
    ISO14443B,
    ISO18092,
    CardEmulation14443A,  // the chip is a tag; no tag of the field is spoken to
};

// Name used in field files and JSON ("ISO15693", "ISO14443A", ...); parsing
// gives Protocol::None for an unknown name.
std::string ProtocolName(Protocol p);
Protocol ProtocolFromName(const std::string& name);

// One frame from the reader to the tags.
struct Frame {
    Protocol protocol = Protocol::None;
    // The frame's bytes without CRC. Empty together with eofOnly for a lone
    // ISO15693 end-of-frame.
    std::vector<uint8_t> bytes;
    // ISO15693: the reader sent an EOF alone. It closes the current slot of a
    // 16-slot inventory (a tag that took part moves to its next slot) and asks
    // a tag that holds the answer of a write with the option flag for it.
    bool eofOnly = false;
    // ISO14443-A: significant bits of the last byte (7 for REQA/WUPA, 1..7 for
    // a bit-oriented anticollision frame whose UID part ends inside a byte).
    int lastByteBits = 8;
    // The reader sent a CRC after the bytes, and it was right. ISO14443-A short
    // and anticollision frames go without CRC (transmission flag bit 5 clear).
    // With the reader's CRC switched off in the protocol select, the bytes are
    // what the caller sent and crcSent/crcOk tell whether the last two bytes
    // were a valid CRC (they are then removed from bytes).
    bool crcSent = true;
    bool crcOk = true;
    // ISO14443-A Topaz mode (transmission flag bit 7).
    bool topaz = false;
    // ISO14443-B: the board frames ISO14443-B prime (after its board command A5).
    bool bPrime = false;
    // The frame exactly as the caller handed it to send/receive, CRC bytes
    // included (empty for the board's own frames). Tags that check a CRC of
    // their own (framesOwnCrc) read this.
    std::vector<uint8_t> sent;
    // The protocol select's parameter bytes, byte 0 first (data rates,
    // modulation, sub-carrier...).
    std::vector<uint8_t> selectParams;
};

// How the last answer goes on air, when it is not whole bytes followed by the
// tag's CRC. Needed for ISO14443-A: ATQA, the UID parts of the anticollision
// and the 4-bit ACK/NAK go without CRC; the answer to a bit-oriented
// anticollision frame starts inside a byte.
struct ReplyShape {
    bool crc = true;
    int firstByteBits = 8;  // significant (high) bits of the first byte
    int lastByteBits = 8;   // significant (low) bits of the last byte
};

class TagModel {
public:
    virtual ~TagModel() = default;

    // The field file's "type" of this family.
    virtual std::string type() const = 0;
    virtual Protocol protocol() const = 0;
    // A short identity for lists and logs (usually the UID as hex).
    virtual std::string id() const = 0;

    // The field comes on: the tag powers up into its power-on state.
    virtual void powerOn() {}
    // The field goes off (or the board resets its RF): every volatile state
    // (selected, quiet, inventory slot, session, pending answer) goes back to
    // power-on. Memory and locks stay.
    virtual void powerOff() = 0;

    // One frame in, zero or one frame out (no answer: std::nullopt).
    virtual std::optional<std::vector<uint8_t>> onFrame(const Frame& in) = 0;
    // The tag checks and adds a CRC of its own (a PicoPass card over ISO15693
    // framing with the reader's CRC off): it hears the frames the caller sent,
    // whatever their ISO CRC, and its answers go out as it returns them.
    virtual bool framesOwnCrc() const { return false; }
    // The shape of the answer just returned by onFrame.
    virtual ReplyShape lastReplyShape() const { return {}; }

    // The wired (I2C) side of a dual-interface tag: one request of the tag's own host, which
    // acts between RF frames. The answer, or std::nullopt when the tag has no wired side or
    // does not acknowledge the request.
    virtual std::optional<std::vector<uint8_t>> onWired(const std::vector<uint8_t>& request)
    {
        (void)request;
        return std::nullopt;
    }
    // The clock the tags see, in microseconds since the field was loaded: each exchange moves
    // it on by the time its frames take on air (whether or not the board waits that time),
    // and a test can move it on. Tags with timers (a mailbox watchdog) follow it here.
    virtual void onClock(uint64_t nowMicros) { (void)nowMicros; }

    // The tag's entry of the field file: load reads what save writes (load gets
    // the whole entry, "type" included, and keeps defaults for absent keys; a
    // refused entry throws std::exception with a message).
    virtual void load(const nlohmann::json& entry) = 0;
    virtual nlohmann::json save() const = 0;
    // Every key the family's entry and the objects inside it hold, "type"
    // included: one table a family (see RefuseUnknownKeys). An entry or a
    // state with another key is refused before load sees it.
    virtual std::span<const KeyRow> keys() const = 0;

    // How much the tag moves the level the reader chip's tag detector measures
    // on its antenna (the field file's "detectorShift", any family).
    static constexpr int kDefaultDetectorShift = -0x18;
    int detectorShift() const { return detectorShift_; }
    void setDetectorShift(int shift) { detectorShift_ = shift; }

private:
    int detectorShift_ = kDefaultDetectorShift;
};

using TagFactory = std::function<std::unique_ptr<TagModel>()>;

// Registers a family; returns true so it can initialise a static. A second
// registration of the same name replaces the first.
bool RegisterTagFamily(const std::string& type, TagFactory factory);
// The names registered so far.
std::vector<std::string> TagFamilies();
// A tag made and loaded from a field-file entry, by its "type". Throws
// std::runtime_error for an unknown type or a refused entry, UnknownKey for a
// key the family does not hold.
std::unique_ptr<TagModel> MakeTag(const nlohmann::json& entry);
// `entry` (a field file's entry or a tag state) loaded into `tag` once every
// key of it is one of the family's, so that a misspelt key is refused
// (UnknownKey) rather than passed over; a refused entry leaves the tag as it was.
void LoadTag(TagModel& tag, const nlohmann::json& entry);

}  // namespace sim

#define SIM_TAG_CONCAT2(a, b) a##b
#define SIM_TAG_CONCAT(a, b) SIM_TAG_CONCAT2(a, b)
#define SIM_REGISTER_TAG_FAMILY(typeName, Class)                                   \
    [[maybe_unused]] static const bool SIM_TAG_CONCAT(simTagFamily_, __LINE__) = \
        ::sim::RegisterTagFamily(typeName, [] { return std::make_unique<Class>(); })
