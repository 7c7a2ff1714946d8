#pragma once

// The ISO/IEC 14443-3 type A part that every ISO14443-A card of the field
// shares: its UID of 4, 7 or 10 bytes split into cascade levels, ATQA and SAK,
// the states IDLE, READY, ACTIVE and HALT (READY* and ACTIVE* remembered as
// "woken from HALT"), REQA, WUPA and HLTA, and the bit-oriented anticollision
// and SELECT of each cascade level. A family derives from Iso14443aCard and
// answers the frames that reach the card once it is selected.

#include "sim/Hex.h"
#include "sim/TagModel.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace sim::iso14443a {

// ---- pure pieces of ISO/IEC 14443-3 ---------------------------------------

constexpr uint8_t kReqa = 0x26;
constexpr uint8_t kWupa = 0x52;
constexpr uint8_t kCascadeTag = 0x88;
constexpr uint8_t kSakCascadeBit = 0x04;  // UID not complete
constexpr uint8_t kSakIsoDepBit = 0x20;   // ISO/IEC 14443-4 compliant

// 4 (single), 7 (double) and 10 (triple size) bytes.
bool IsUidSize(size_t n);
// 1, 2 or 3.
int CascadeLevels(size_t uidSize);
// SEL code of cascade level 0, 1, 2: 93, 95, 97.
uint8_t SelCode(int level);
// The four bytes of UID CLn (level 0-based) followed by their BCC: the cascade
// tag 88 and three UID bytes while more levels follow, else the last four.
Bytes UidPart(const Bytes& uid, int level);
// Exclusive-or of the bytes.
uint8_t Bcc(const uint8_t* bytes, size_t n);
// ATQA that a card of this UID size sends by default: the UID size in b8:b7 and
// one bit of the bit-frame anticollision field (b5:b1) set.
Bytes DefaultAtqa(size_t uidSize);

enum class State { Idle, Ready, Active, Halt, Protocol };
std::string StateName(State s);
std::optional<State> StateFromName(const std::string& name);

// An entry loaded whole or not at all: `apply` checks it and takes it on a copy, which
// replaces the tag only once the whole entry is taken.
template <typename Tag, typename Apply>
void LoadWhole(Tag& tag, Apply apply)
{
    Tag next = tag;
    apply(next);
    tag = std::move(next);
}

// Hex text of a field-file entry (blanks allowed); throws std::invalid_argument
// naming the family and key.
Bytes EntryHex(const nlohmann::json& v, const std::string& family, const std::string& key);
[[noreturn]] void Refuse(const std::string& family, const std::string& key, const std::string& what);
// The keys every ISO14443-A entry has (Iso14443aCard::loadCard), the first
// rows of each family's table of keys.
inline constexpr KeyRow kCardKeys{"", "type uid atqa sak sakAtLevel state"};
inline constexpr KeyRow kSakAtLevelKeys{"sakAtLevel", "1 2 3"};

// ---- the card ---------------------------------------------------------------

class Iso14443aCard : public TagModel {
public:
    Protocol protocol() const override { return Protocol::ISO14443A; }
    std::string id() const override { return ToHex(uid_); }
    void powerOff() override;
    std::optional<Bytes> onFrame(const Frame& in) final;
    ReplyShape lastReplyShape() const override { return shape_; }

    const Bytes& uid() const { return uid_; }
    State state() const { return state_; }

protected:
    Iso14443aCard(Bytes uid, uint8_t sak);

    // The final SAK (after the last cascade level).
    virtual uint8_t sak() const { return sak_; }
    // False for a card without anticollision (Topaz): the wake-up makes it
    // active at once, and its commands carry its UID.
    virtual bool anticollides() const { return true; }
    // A frame received while ACTIVE (or in the ISO/IEC 14443-4 protocol state);
    // HLTA is taken care of. No answer: std::nullopt.
    virtual std::optional<Bytes> onSelected(const Frame& in) = 0;
    // Volatile state of the family back to power-on (field off, HALT, IDLE).
    virtual void resetSession() {}

    // The answer being built is sent without CRC / with this many bits of its
    // only byte (the 4-bit ACK and NAK).
    void answerWithoutCrc() { shape_.crc = false; }
    void answerBits(int bits)
    {
        shape_.crc = false;
        shape_.lastByteBits = bits;
    }
    // A frame the card cannot take while ACTIVE: back to IDLE, or HALT when it
    // was woken from HALT (ISO/IEC 14443-3, the PICC states).
    void dropSelection();
    void enterProtocolState() { state_ = State::Protocol; }
    void halt();

    // The keys every ISO14443-A entry has: "uid" (transmission order, UID0
    // first), "atqa", "sak", "sakAtLevel" (cascade level to the SAK it answers
    // instead), "state". Called by the family's load and save.
    void loadCard(const nlohmann::json& entry, const std::string& family);
    void saveCard(nlohmann::json& out) const;

private:
    std::optional<Bytes> wakeUp(const Frame& in);
    std::optional<Bytes> anticollision(const Frame& in);
    std::optional<Bytes> select(const Frame& in);

    Bytes uid_;
    Bytes atqa_;
    uint8_t sak_ = 0x00;
    // The SAK a cascade level answers in place of the rule (a card that
    // misstates whether its UID is complete); index 0 is cascade level 1.
    std::array<std::optional<uint8_t>, 3> sakAtLevel_{};
    State state_ = State::Idle;
    bool fromHalt_ = false;  // READY* / ACTIVE*
    int level_ = 0;          // cascade level being resolved in READY
    ReplyShape shape_;
};

}  // namespace sim::iso14443a
