#include "Iso14443aCard.h"

#include "sim/Names.h"

#include <algorithm>
#include <stdexcept>

namespace sim::iso14443a {

bool IsUidSize(size_t n) { return n == 4 || n == 7 || n == 10; }

int CascadeLevels(size_t uidSize) { return uidSize <= 4 ? 1 : uidSize <= 7 ? 2 : 3; }

uint8_t SelCode(int level) { return static_cast<uint8_t>(0x93 + 2 * level); }

uint8_t Bcc(const uint8_t* bytes, size_t n)
{
    uint8_t x = 0;
    for (size_t i = 0; i < n; ++i)
        x ^= bytes[i];
    return x;
}

Bytes UidPart(const Bytes& uid, int level)
{
    const int levels = CascadeLevels(uid.size());
    Bytes part;
    const size_t from = static_cast<size_t>(3 * level);
    if (level < levels - 1) {
        part.push_back(kCascadeTag);
        part.insert(part.end(), uid.begin() + from, uid.begin() + from + 3);
    } else {
        part.insert(part.end(), uid.begin() + from, uid.begin() + from + 4);
    }
    part.push_back(Bcc(part.data(), 4));
    return part;
}

Bytes DefaultAtqa(size_t uidSize)
{
    const uint8_t size = static_cast<uint8_t>(CascadeLevels(uidSize) - 1);
    return {static_cast<uint8_t>((size << 6) | 0x04), 0x00};
}

constexpr Named<State> kStateNames[] = {
    {State::Idle, "Idle"}, {State::Ready, "Ready"}, {State::Active, "Active"},
    {State::Halt, "Halt"}, {State::Protocol, "Protocol"},
};

std::string StateName(State s) { return NameIn(kStateNames, s, "Idle"); }

std::optional<State> StateFromName(const std::string& name) { return ValueNamed(kStateNames, name); }

void Refuse(const std::string& family, const std::string& key, const std::string& what)
{
    throw std::invalid_argument(family + " tag: \"" + key + "\" " + what);
}

Bytes EntryHex(const nlohmann::json& v, const std::string& family, const std::string& key)
{
    if (!v.is_string())
        Refuse(family, key, "must be a text of hex digits");
    auto bytes = ParseHex(v.get<std::string>());
    if (!bytes)
        Refuse(family, key, "must be whole bytes of hex digits");
    return *bytes;
}

// ---- the card ---------------------------------------------------------------

void Iso14443aCard::powerOff()
{
    state_ = State::Idle;
    fromHalt_ = false;
    level_ = 0;
    resetSession();
}

void Iso14443aCard::dropSelection()
{
    state_ = fromHalt_ ? State::Halt : State::Idle;
    level_ = 0;
    resetSession();
}

void Iso14443aCard::halt()
{
    state_ = State::Halt;
    fromHalt_ = true;
    level_ = 0;
    resetSession();
}

std::optional<Bytes> Iso14443aCard::onFrame(const Frame& in)
{
    shape_ = ReplyShape{};
    const bool shortFrame = in.bytes.size() == 1 && in.lastByteBits == 7 && !in.crcSent;
    if (shortFrame)
        return wakeUp(in);
    switch (state_) {
    case State::Idle:
    case State::Halt:
        return std::nullopt;
    case State::Ready:
        if (in.bytes.size() >= 2 && in.bytes[0] == SelCode(level_)) {
            if (in.bytes[1] == 0x70)
                return select(in);
            return anticollision(in);
        }
        dropSelection();
        return std::nullopt;
    case State::Active:
        // HLTA: 50 00 with CRC_A.
        if (!in.topaz && in.bytes.size() == 2 && in.bytes[0] == 0x50 && in.bytes[1] == 0x00) {
            if (in.crcSent && in.crcOk)
                halt();
            return std::nullopt;
        }
        return onSelected(in);
    case State::Protocol:
        return onSelected(in);
    }
    return std::nullopt;
}

// REQA wakes a card in IDLE, WUPA one in IDLE or HALT. Any other state takes a
// short frame as an error: the card falls back and stays silent.
std::optional<Bytes> Iso14443aCard::wakeUp(const Frame& in)
{
    const uint8_t code = in.bytes[0];
    const bool wakes = (code == kReqa && state_ == State::Idle) ||
                       (code == kWupa && (state_ == State::Idle || state_ == State::Halt));
    if (!wakes) {
        if (state_ != State::Idle && state_ != State::Halt)
            dropSelection();
        return std::nullopt;
    }
    fromHalt_ = state_ == State::Halt;
    level_ = 0;
    resetSession();
    state_ = anticollides() ? State::Ready : State::Active;
    answerWithoutCrc();
    return atqa_;
}

// ANTICOLLISION: SEL, NVB (bytes in the high nibble, SEL and NVB counted, extra
// bits in the low one) and the UID CLn bits the reader knows. A card whose
// UID CLn starts with those bits answers the rest of UID CLn and BCC, the first
// byte split where the reader's bits ended; the others keep quiet and stay READY.
std::optional<Bytes> Iso14443aCard::anticollision(const Frame& in)
{
    if (in.crcSent)
        return std::nullopt;
    const uint8_t nvb = in.bytes[1];
    const int wholeBytes = (nvb >> 4) - 2;
    const int extraBits = nvb & 0x0F;
    const int known = wholeBytes * 8 + extraBits;
    const size_t expected = static_cast<size_t>(2 + wholeBytes + (extraBits ? 1 : 0));
    if (wholeBytes < 0 || extraBits > 7 || known >= 40 || in.bytes.size() != expected)
        return std::nullopt;
    if (extraBits && in.lastByteBits != extraBits)
        return std::nullopt;
    const Bytes part = UidPart(uid_, level_);
    for (int bit = 0; bit < known; ++bit) {
        const int sent = (in.bytes[2 + bit / 8] >> (bit % 8)) & 1;
        const int mine = (part[bit / 8] >> (bit % 8)) & 1;
        if (sent != mine)
            return std::nullopt;
    }
    Bytes rest(part.begin() + known / 8, part.end());
    answerWithoutCrc();
    if (extraBits) {
        rest[0] = static_cast<uint8_t>(rest[0] & ~((1u << extraBits) - 1));
        shape_.firstByteBits = 8 - extraBits;
    }
    return rest;
}

// SELECT: SEL, 70, UID CLn, BCC and CRC_A. The card named answers its SAK:
// the cascade bit while levels remain, else its own SAK, and is ACTIVE. A
// card not named takes the frame as an error.
std::optional<Bytes> Iso14443aCard::select(const Frame& in)
{
    const Bytes part = UidPart(uid_, level_);
    const bool named = in.crcSent && in.crcOk && in.bytes.size() == 7 &&
                       std::equal(part.begin(), part.end(), in.bytes.begin() + 2);
    if (!named) {
        dropSelection();
        return std::nullopt;
    }
    const std::optional<uint8_t> misstated = sakAtLevel_[static_cast<size_t>(level_)];
    if (level_ < CascadeLevels(uid_.size()) - 1) {
        ++level_;
        return Bytes{misstated.value_or(kSakCascadeBit)};
    }
    state_ = State::Active;
    return Bytes{misstated.value_or(static_cast<uint8_t>(sak() & ~kSakCascadeBit))};
}

Iso14443aCard::Iso14443aCard(Bytes uid, uint8_t sak)
    : uid_(std::move(uid)), atqa_(DefaultAtqa(uid_.size())), sak_(sak)
{
}

void Iso14443aCard::loadCard(const nlohmann::json& entry, const std::string& family)
{
    if (entry.contains("uid")) {
        Bytes uid = EntryHex(entry["uid"], family, "uid");
        if (!IsUidSize(uid.size()))
            Refuse(family, "uid", "must hold 4, 7 or 10 bytes");
        if (uid[0] == kCascadeTag)
            Refuse(family, "uid", "cannot begin with the cascade tag 88");
        const bool sizeChanged = uid.size() != uid_.size();
        uid_ = std::move(uid);
        if (sizeChanged && !entry.contains("atqa"))
            atqa_ = DefaultAtqa(uid_.size());
    }
    if (entry.contains("atqa")) {
        Bytes atqa = EntryHex(entry["atqa"], family, "atqa");
        if (atqa.size() != 2)
            Refuse(family, "atqa", "must hold 2 bytes");
        atqa_ = atqa;
    }
    if (entry.contains("sak")) {
        Bytes sak = EntryHex(entry["sak"], family, "sak");
        if (sak.size() != 1)
            Refuse(family, "sak", "must hold 1 byte");
        sak_ = sak[0];
    }
    if (entry.contains("sakAtLevel")) {
        const auto& levels = entry["sakAtLevel"];
        if (!levels.is_object())
            Refuse(family, "sakAtLevel", "must map cascade levels 1 to 3 to a SAK");
        std::array<std::optional<uint8_t>, 3> saks{};
        for (const auto& [level, v] : levels.items()) {
            if (level != "1" && level != "2" && level != "3")
                Refuse(family, "sakAtLevel", "names cascade levels 1, 2 or 3");
            const Bytes sak = EntryHex(v, family, "sakAtLevel");
            if (sak.size() != 1)
                Refuse(family, "sakAtLevel", "gives one byte per level");
            saks[static_cast<size_t>(level[0] - '1')] = sak[0];
        }
        sakAtLevel_ = saks;
    }
    if (entry.contains("state")) {
        const auto& v = entry["state"];
        auto s = v.is_string() ? StateFromName(v.get<std::string>()) : std::nullopt;
        if (!s)
            Refuse(family, "state", "must be Idle, Ready, Active, Halt or Protocol");
        state_ = *s;
        level_ = 0;
    }
}

void Iso14443aCard::saveCard(nlohmann::json& out) const
{
    out["type"] = type();
    out["uid"] = ToHex(uid_);
    out["atqa"] = ToHex(atqa_);
    out["sak"] = HexByte(sak_);
    nlohmann::json levels = nlohmann::json::object();
    for (size_t i = 0; i < sakAtLevel_.size(); ++i)
        if (sakAtLevel_[i])
            levels[std::to_string(i + 1)] = HexByte(*sakAtLevel_[i]);
    if (!levels.empty())
        out["sakAtLevel"] = levels;
    out["state"] = StateName(state_);
}

}  // namespace sim::iso14443a
