// An ISO14443-B prime tag: it hears only frames the board sends in B-prime
// framing (after board command A5), answers in two-byte units, and keeps 32
// blocks and 8 EXT blocks of two bytes each and a two-byte serial number. The
// command byte carries the block address in its low bits; commands are told
// apart by code and length. The rules chosen are in README.md beside this file.

#include "sim/Hex.h"
#include "sim/JsonInput.h"
#include "sim/Names.h"
#include "sim/TagModel.h"

#include <optional>
#include <stdexcept>

namespace {

using sim::Bytes;

constexpr int kBlocks = 32;
constexpr int kExtBlocks = 8;

enum class State { Idle, Selected, Deactivated };

constexpr sim::Named<State> kStateNames[] = {
    {State::Idle, "Idle"}, {State::Selected, "Selected"}, {State::Deactivated, "Deactivated"},
};

const char* StateName(State s) { return sim::NameIn(kStateNames, s, "Idle"); }

State StateFromName(const std::string& n)
{
    if (const auto s = sim::ValueNamed(kStateNames, n))
        return *s;
    throw std::runtime_error("B-prime tag: unknown \"state\" " + n);
}

// Two bytes as the field file writes them: four hex digits, first byte first.
Bytes ParseUnit(const nlohmann::json& v, const char* key)
{
    auto b = v.is_string() ? sim::ParseHex(v.get<std::string>()) : std::nullopt;
    if (!b || b->size() != 2)
        throw std::runtime_error(std::string("B-prime tag: \"") + key + "\" must hold 4 hex digits");
    return *b;
}

class BPrimeTag : public sim::TagModel {
public:
    BPrimeTag() : blocks_(kBlocks * 2, 0), ext_(kExtBlocks * 2, 0) {}

    std::string type() const override { return "BPrime"; }
    sim::Protocol protocol() const override { return sim::Protocol::ISO14443B; }
    std::string id() const override { return serialText(); }

    void powerOff() override
    {
        state_ = State::Idle;
        authenticated_ = false;
    }

    std::optional<std::vector<uint8_t>> onFrame(const sim::Frame& in) override
    {
        if (!in.bPrime || in.bytes.empty() || state_ == State::Deactivated)
            return std::nullopt;
        const Bytes& b = in.bytes;
        const uint8_t c = b[0];
        const size_t n = b.size();

        // Detection and selection, heard in any awake state.
        if (c == 0xFF && n == 1)  // DETECT
            return serialLsbFirst();
        if (c == 0x10 && n == 1)  // REQT
            return serialLsbFirst();
        if (c == 0x00 && n == 3)  // IDENTIFY + NB (ignored: every awake tag answers)
            return serialLsbFirst();
        if (c == 0x90 && n == 3) {  // SELECT + serial, least significant byte first
            if (b[1] == serialLsbFirst()[0] && b[2] == serialLsbFirst()[1]) {
                state_ = State::Selected;
                return serialLsbFirst();
            }
            state_ = State::Idle;
            return std::nullopt;
        }
        // AUTHENTICATE + RND1..RND6: only the selected tag takes part, so that among
        // several awake tags the one SELECT named answers alone.
        if (c == 0x40 && n == 7) {
            if (state_ != State::Selected)
                return std::nullopt;
            authenticated_ = true;
            return serialLsbFirst();
        }
        if (c == 0xF0 && n == 1) {  // DESACTIVATE: silent until the field goes off
            state_ = State::Deactivated;
            return serialLsbFirst();
        }

        // Memory: only once selected.
        if (state_ != State::Selected)
            return std::nullopt;
        if (n == 1) {
            if ((c & 0xE0) == 0xC0)  // READ
                return unit(blocks_, c & 0x1F);
            if ((c & 0xF8) == 0x40)  // READ EXT
                return unit(ext_, c & 0x07);
            if ((c & 0xE0) == 0x20)  // MULTIREAD: four blocks, wrapping within 32
                return units(blocks_, kBlocks, c & 0x1F);
            if ((c & 0xF8) == 0x58)  // MULTIREAD EXT: four EXT blocks, wrapping within 8
                return units(ext_, kExtBlocks, c & 0x07);
            return std::nullopt;
        }
        if (n == 3) {
            const Bytes data(b.begin() + 1, b.end());
            if ((c & 0xE0) == 0xA0)  // WRITE sets bits
                return store(blocks_, c & 0x1F, data, false);
            if ((c & 0xE0) == 0x60)  // UPDATE replaces
                return store(blocks_, c & 0x1F, data, true);
            if ((c & 0xF8) == 0x48)  // WRITE EXT
                return store(ext_, c & 0x07, data, false);
            if ((c & 0xF8) == 0x50)  // UPDATE EXT
                return store(ext_, c & 0x07, data, true);
        }
        return std::nullopt;
    }

    void load(const nlohmann::json& e) override
    {
        // The whole entry is read into a copy first, so a value refused half way changes nothing.
        BPrimeTag next = *this;
        if (e.contains("serial")) {
            const Bytes s = ParseUnit(e["serial"], "serial");
            next.serial_ = static_cast<uint16_t>(s[0] << 8 | s[1]);
        }
        loadUnits(e, "blocks", next.blocks_, kBlocks);
        loadUnits(e, "ext", next.ext_, kExtBlocks);
        if (e.contains("state")) {
            const auto& s = e["state"];
            if (!s.is_object())
                throw std::runtime_error("B-prime tag: \"state\" must be an object of \"state\" and \"authenticated\"");
            try {
                if (s.contains("state"))
                    next.state_ = StateFromName(sim::Text(s["state"], "state"));
                if (s.contains("authenticated"))
                    next.authenticated_ = sim::Truth(s["authenticated"], "authenticated");
            } catch (const std::exception& x) {
                throw std::runtime_error(std::string("B-prime tag: ") + x.what());
            }
        }
        *this = std::move(next);
    }

    std::span<const sim::KeyRow> keys() const override
    {
        static constexpr sim::KeyRow kKeys[] = {{"", "type serial blocks ext state"}, {"state", "state authenticated"}};
        return kKeys;
    }

    nlohmann::json save() const override
    {
        return {{"type", type()},
                {"serial", serialText()},
                {"blocks", unitsText(blocks_)},
                {"ext", unitsText(ext_)},
                {"state", {{"state", StateName(state_)}, {"authenticated", authenticated_}}}};
    }

private:
    Bytes serialLsbFirst() const
    {
        return Bytes{static_cast<uint8_t>(serial_ & 0xFF), static_cast<uint8_t>(serial_ >> 8)};
    }

    static Bytes unit(const Bytes& area, int block)
    {
        return Bytes(area.begin() + block * 2, area.begin() + block * 2 + 2);
    }

    static Bytes units(const Bytes& area, int count, int first)
    {
        Bytes out;
        for (int i = 0; i < 4; ++i) {
            const Bytes u = unit(area, (first + i) % count);
            out.insert(out.end(), u.begin(), u.end());
        }
        return out;
    }

    // The answer to a write is the block as it now stands.
    static Bytes store(Bytes& area, int block, const Bytes& data, bool replace)
    {
        for (int i = 0; i < 2; ++i) {
            uint8_t& cell = area[static_cast<size_t>(block * 2 + i)];
            cell = replace ? data[static_cast<size_t>(i)] : static_cast<uint8_t>(cell | data[static_cast<size_t>(i)]);
        }
        return unit(area, block);
    }

    static void loadUnits(const nlohmann::json& e, const char* key, Bytes& area, int count)
    {
        if (!e.contains(key))
            return;
        const auto& list = e[key];
        if (!list.is_array() || list.size() > static_cast<size_t>(count))
            throw std::runtime_error(std::string("B-prime tag: \"") + key + "\" lists too many blocks");
        for (size_t i = 0; i < list.size(); ++i) {
            const Bytes u = ParseUnit(list[i], key);
            area[i * 2] = u[0];
            area[i * 2 + 1] = u[1];
        }
    }

    static nlohmann::json unitsText(const Bytes& area)
    {
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < area.size(); i += 2)
            list.push_back(sim::ToHex(Bytes{area[i], area[i + 1]}));
        return list;
    }

    std::string serialText() const
    {
        return sim::ToHex(Bytes{static_cast<uint8_t>(serial_ >> 8), static_cast<uint8_t>(serial_ & 0xFF)});
    }

    uint16_t serial_ = 0x1234;
    Bytes blocks_;  // block by block, two bytes each in the order they go on air
    Bytes ext_;
    State state_ = State::Idle;
    bool authenticated_ = false;
};

}  // namespace

SIM_REGISTER_TAG_FAMILY("BPrime", BPrimeTag);
