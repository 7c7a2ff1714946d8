// The maker's short-range ISO14443-B tags (BRN, BRNQ, BRV and VX40GQ lines):
// ISO14443-B framing (CRC_B added and checked by the board), their own command
// set of one-byte codes, a 16-slot inventory of one-byte chip identifiers, and
// a memory of 4-byte blocks with a system area at block FF. The rules chosen
// where the products leave them open are in README.md beside this file.

#include "sim/Hex.h"
#include "sim/Names.h"
#include "sim/TagModel.h"

#include "sim/JsonInput.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

using sim::Bytes;

struct ShortRangeProduct {
    const char* name;
    int blocks;
};

// 512-bit products carry 16 blocks, 2-kbit ones 64, 4-kbit ones 128.
constexpr std::array<ShortRangeProduct, 9> kProducts{{
    {"BRN512", 16}, {"BRV512", 16}, {"VX40GQ512-AC", 16}, {"VX40GQ512-AT", 16},
    {"BRN2K", 64}, {"VX40GQ02K", 64},
    {"BRN4K", 128}, {"VX40GQ04K", 128}, {"BRNQ4K", 128},
}};

constexpr uint8_t kSystemBlock = 0xFF;

// Command codes (first byte of the frame).
constexpr uint8_t kInitiateOrPcall = 0x06;  // 06 00 INITIATE, 06 04 PCALL16, x6 SLOT MARKER
constexpr uint8_t kReadBlock = 0x08;
constexpr uint8_t kWriteBlock = 0x09;
constexpr uint8_t kGetUid = 0x0B;
constexpr uint8_t kResetToInventory = 0x0C;
constexpr uint8_t kSelect = 0x0E;
constexpr uint8_t kCompletion = 0x0F;

enum class State { Ready, Inventory, Selected, Deselected, Deactivated };

constexpr sim::Named<State> kStateNames[] = {
    {State::Ready, "Ready"},           {State::Inventory, "Inventory"},     {State::Selected, "Selected"},
    {State::Deselected, "Deselected"}, {State::Deactivated, "Deactivated"},
};

const char* StateName(State s) { return sim::NameIn(kStateNames, s, "Ready"); }

State StateFromName(const std::string& n)
{
    if (const auto s = sim::ValueNamed(kStateNames, n))
        return *s;
    throw std::runtime_error("short-range tag: unknown \"state\" " + n);
}

// The name a key gives, as a refusal shows it: its text, else what it holds.
std::string ShownName(const nlohmann::json& v)
{
    return v.is_string() ? v.get<std::string>() : sim::DumpJson(v);
}

uint8_t ParseByte(const nlohmann::json& v, const char* key)
{
    auto b = v.is_string() ? sim::ParseHex(v.get<std::string>()) : std::nullopt;
    if (!b || b->size() != 1)
        throw std::runtime_error(std::string("short-range tag: \"") + key + "\" must be 2 hex digits");
    return (*b)[0];
}

class ShortRangeTag : public sim::TagModel {
public:
    ShortRangeTag() { memory_.assign(static_cast<size_t>(blocks_) * 4, 0); }

    std::string type() const override { return "ShortRange14443B"; }
    sim::Protocol protocol() const override { return sim::Protocol::ISO14443B; }
    std::string id() const override { return uidText(); }

    void powerOff() override
    {
        state_ = State::Ready;
        slot_ = -1;
    }

    std::optional<std::vector<uint8_t>> onFrame(const sim::Frame& in) override
    {
        // B-prime framing is another air interface: these chips do not hear it.
        if (in.bPrime || in.bytes.empty())
            return std::nullopt;
        const Bytes& b = in.bytes;
        const uint8_t code = b[0];
        if ((code & 0x0F) == kInitiateOrPcall)
            return inventoryCommand(b);
        switch (code) {
        case kSelect:
            return b.size() == 2 ? select(b[1]) : std::nullopt;
        case kGetUid:
            if (b.size() != 1 || state_ != State::Selected)
                return std::nullopt;
            return uid_;
        case kReadBlock:
            return b.size() == 2 && state_ == State::Selected ? readBlock(b[1]) : std::nullopt;
        case kWriteBlock:
            if (b.size() != 6 || state_ != State::Selected)
                return std::nullopt;
            return writeBlock(b[1], Bytes(b.begin() + 2, b.end()));
        case kCompletion:
            if (b.size() == 1 && state_ == State::Selected)
                state_ = State::Deactivated;
            return std::nullopt;
        case kResetToInventory:
            if (b.size() == 1 && state_ == State::Selected)
                state_ = State::Inventory;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    void load(const nlohmann::json& e) override
    {
        // The whole entry is read into a copy first, so a value refused half way changes nothing.
        ShortRangeTag next = *this;
        next.apply(e);
        *this = std::move(next);
    }

    std::span<const sim::KeyRow> keys() const override
    {
        static constexpr sim::KeyRow kKeys[] = {
            {"", "type product uid seed slot blocks systemArea writeAck state"},
            {"state", "state chipId"},
        };
        return kKeys;
    }

    nlohmann::json save() const override
    {
        nlohmann::json blocks = nlohmann::json::array();
        for (int i = 0; i < blocks_; ++i)
            blocks.push_back(blockText(memory_.data() + i * 4));
        nlohmann::json j = {{"type", type()},       {"product", product_},
                            {"uid", uidText()},     {"seed", seed_},
                            {"blocks", blocks},     {"systemArea", blockText(systemArea_.data())},
                            {"writeAck", writeAck_}};
        if (fixedSlot_ >= 0)
            j["slot"] = fixedSlot_;
        j["state"] = {{"state", StateName(state_)}, {"chipId", sim::HexByte(chipId_)}};
        return j;
    }

private:
    void apply(const nlohmann::json& e)
    {
        if (e.contains("product")) {
            const std::string name = ShownName(e["product"]);
            auto p = std::find_if(kProducts.begin(), kProducts.end(),
                                  [&](const ShortRangeProduct& x) { return name == x.name; });
            if (p == kProducts.end())
                throw std::runtime_error("short-range tag: unknown \"product\" " + name);
            product_ = p->name;
            blocks_ = p->blocks;
            memory_.assign(static_cast<size_t>(blocks_) * 4, 0);
        }
        if (e.contains("uid")) {
            auto uid = e["uid"].is_string() ? sim::ParseHex(e["uid"].get<std::string>()) : std::nullopt;
            if (!uid || uid->size() != 8)
                throw std::runtime_error("short-range tag: \"uid\" must be 16 hex digits");
            uid_.assign(uid->rbegin(), uid->rend());  // shown MSB first, sent LSB first
        }
        // Keys left out keep what the tag holds (a partial entry changes only what it names).
        if (e.contains("seed") || !seeded_) {
            seed_ = e.contains("seed") ? static_cast<uint32_t>(sim::WholeNumber(e["seed"], "seed", 0, UINT32_MAX))
                                    : defaultSeed();
            random_ = seed_;
            seeded_ = true;
        }
        if (e.contains("slot")) {
            fixedSlot_ = static_cast<int>(sim::WholeNumber(e["slot"], "slot", 0, 15));
        }
        if (e.contains("blocks")) {
            const auto& list = e["blocks"];
            if (!list.is_array() || list.size() > static_cast<size_t>(blocks_))
                throw std::runtime_error("short-range tag: \"blocks\" must list at most the product's blocks");
            for (size_t i = 0; i < list.size(); ++i) {
                // A block as the window shows it: most significant byte first.
                auto v = list[i].is_string() ? sim::ParseHex(list[i].get<std::string>()) : std::nullopt;
                if (!v || v->size() != 4)
                    throw std::runtime_error("short-range tag: each of \"blocks\" must be 8 hex digits");
                std::copy(v->rbegin(), v->rend(), memory_.begin() + static_cast<long>(i * 4));
            }
        }
        if (e.contains("systemArea")) {
            auto v = e["systemArea"].is_string() ? sim::ParseHex(e["systemArea"].get<std::string>()) : std::nullopt;
            if (!v || v->size() != 4)
                throw std::runtime_error("short-range tag: \"systemArea\" must be 8 hex digits");
            systemArea_.assign(v->rbegin(), v->rend());
        }
        if (e.contains("writeAck")) {
            if (!e["writeAck"].is_boolean())
                throw std::runtime_error("short-range tag: \"writeAck\" must be true or false");
            writeAck_ = e["writeAck"].get<bool>();
        }
        if (e.contains("state")) {
            const auto& s = e["state"];
            if (!s.is_object())
                throw std::runtime_error("short-range tag: \"state\" must be an object of \"state\" and \"chipId\"");
            if (s.contains("state"))
                state_ = StateFromName(ShownName(s["state"]));
            if (s.contains("chipId"))
                chipId_ = ParseByte(s["chipId"], "chipId");
        }
    }

    // INITIATE, PCALL16 and SLOT MARKER: only chips taking part in the inventory
    // answer, each with its chip identifier.
    std::optional<Bytes> inventoryCommand(const Bytes& b)
    {
        if (b.size() == 2 && b[0] == kInitiateOrPcall && b[1] == 0x00) {
            if (state_ != State::Ready && state_ != State::Inventory)
                return std::nullopt;
            state_ = State::Inventory;
            chipId_ = nextRandom();
            slot_ = -1;
            return Bytes{chipId_};
        }
        if (state_ != State::Inventory)
            return std::nullopt;
        if (b.size() == 2 && b[0] == kInitiateOrPcall && b[1] == 0x04) {
            // Each chip draws a slot; its identifier's low nibble is that slot.
            slot_ = fixedSlot_ >= 0 ? fixedSlot_ : nextRandom() & 0x0F;
            chipId_ = static_cast<uint8_t>((nextRandom() & 0xF0) | slot_);
            return slot_ == 0 ? std::optional<Bytes>(Bytes{chipId_}) : std::nullopt;
        }
        if (b.size() == 1 && slot_ >= 0 && (b[0] >> 4) == slot_)
            return Bytes{chipId_};
        return std::nullopt;
    }

    std::optional<Bytes> select(uint8_t id)
    {
        if (state_ == State::Ready || state_ == State::Deactivated)
            return std::nullopt;
        if (id == chipId_) {
            state_ = State::Selected;
            return Bytes{chipId_};
        }
        // Another chip is selected: the one selected so far steps aside.
        if (state_ == State::Selected)
            state_ = State::Deselected;
        return std::nullopt;
    }

    // Lock bits of the system area: bit k of its 32-bit value (byte 0 least
    // significant), when cleared, locks blocks k*g .. k*g+g-1, g = blocks / 16
    // (at least 1), for k = 0 to 15. Bits 16 to 31 are free system bits.
    bool locked(int block) const
    {
        const int g = std::max(1, blocks_ / 16);
        const int k = block / g;
        if (k > 15)
            return false;
        return !((systemArea_[static_cast<size_t>(k / 8)] >> (k % 8)) & 1);
    }

    std::optional<Bytes> readBlock(uint8_t a) const
    {
        if (a == kSystemBlock)
            return systemArea_;
        if (a >= blocks_)
            return std::nullopt;
        return Bytes(memory_.begin() + a * 4, memory_.begin() + a * 4 + 4);
    }

    std::optional<Bytes> writeBlock(uint8_t a, const Bytes& data)
    {
        if (a == kSystemBlock) {
            // One-time programmable: a write can clear bits (lock), never set them again.
            for (size_t i = 0; i < 4; ++i)
                systemArea_[i] &= data[i];
        } else {
            if (a >= blocks_ || locked(a))
                return std::nullopt;
            std::copy(data.begin(), data.end(), memory_.begin() + a * 4);
        }
        if (!writeAck_)
            return std::nullopt;
        return Bytes{a};
    }

    uint8_t nextRandom()
    {
        // A small linear congruential generator: the same seed gives the same
        // identifiers run after run.
        random_ = random_ * 1103515245u + 12345u;
        return static_cast<uint8_t>(random_ >> 16);
    }

    uint32_t defaultSeed() const
    {
        uint32_t s = 0x5EED;
        for (uint8_t b : uid_)
            s = s * 31 + b;
        return s;
    }

    static std::string blockText(const uint8_t* lsbFirst)
    {
        return sim::ToHex(Bytes{lsbFirst[3], lsbFirst[2], lsbFirst[1], lsbFirst[0]});
    }

    std::string uidText() const { return sim::ToHex(Bytes(uid_.rbegin(), uid_.rend())); }

    std::string product_ = "BRN4K";
    int blocks_ = 128;
    Bytes uid_{0x01, 0x00, 0x00, 0x00, 0x00, 0x33, 0x02, 0xD0};  // D002330000000001
    Bytes memory_;                  // block by block, each least significant byte first
    Bytes systemArea_{0xFF, 0xFF, 0xFF, 0xFF};
    uint32_t seed_ = 0;
    uint32_t random_ = 0;
    bool seeded_ = false;
    int fixedSlot_ = -1;
    bool writeAck_ = true;

    State state_ = State::Ready;
    uint8_t chipId_ = 0;
    int slot_ = -1;
};

}  // namespace

SIM_REGISTER_TAG_FAMILY("ShortRange14443B", ShortRangeTag);
