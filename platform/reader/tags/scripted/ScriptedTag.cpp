// A tag that answers from a table: for tests and for trying the board with a
// frame exchange no tag family models yet. It counts the frames it heard since
// it was powered, forgets them when the field goes off, and as an ISO15693 tag
// with a "uid" it takes part in inventories (slots and mask) like a real one.
//
//   {"type": "Scripted", "protocol": "ISO14443A", "id": "A1",
//    "replies": [{"request": "26", "reply": "4400", "crc": false},
//                {"request": "A2", "reply": "0A", "crc": false, "lastBits": 4},
//                {"request": "*", "reply": "00"}]}
//
// "request" is the frame without CRC as hex, "EOF" for a lone ISO15693 end of
// frame, "*" for any other frame. State read back: "powered", "frames".

#include "sim/Hex.h"
#include "sim/JsonInput.h"
#include "sim/TagModel.h"

#include <cstdint>
#include <stdexcept>

namespace {

using sim::Bytes;

class ScriptedTag : public sim::TagModel {
public:
    std::string type() const override { return "Scripted"; }
    sim::Protocol protocol() const override { return protocol_; }
    std::string id() const override { return id_; }

    void powerOn() override { powered_ = true; }
    void powerOff() override
    {
        powered_ = false;
        frames_ = 0;
        inventorySlot_ = -1;
    }

    std::optional<std::vector<uint8_t>> onFrame(const sim::Frame& in) override
    {
        ++frames_;
        shape_ = {};
        if (protocol_ == sim::Protocol::ISO15693 && !uid_.empty()) {
            if (auto r = inventory(in))
                return r;
        }
        const std::string key = in.eofOnly ? "EOF" : sim::ToHex(in.bytes);
        const Row* any = nullptr;
        for (const auto& row : rows_) {
            if (row.request == key)
                return answer(row);
            if (row.request == "*")
                any = &row;
        }
        if (any && !in.eofOnly)
            return answer(*any);
        return std::nullopt;
    }

    sim::ReplyShape lastReplyShape() const override { return shape_; }

    void load(const nlohmann::json& e) override
    {
        // The whole entry is read into a copy first, so a value refused half way changes nothing.
        ScriptedTag next = *this;
        try {
            next.apply(e);
        } catch (const std::exception& x) {
            throw std::runtime_error(std::string("Scripted tag: ") + x.what());
        }
        *this = std::move(next);
    }

    std::span<const sim::KeyRow> keys() const override
    {
        static constexpr sim::KeyRow kKeys[] = {
            {"", "type protocol id uid dsfid replies state"},
            {"replies[]", "request reply crc lastBits firstBits"},
            {"state", "powered frames"},
        };
        return kKeys;
    }

    nlohmann::json save() const override
    {
        nlohmann::json j = source_;
        j["type"] = type();
        j["state"] = {{"powered", powered_}, {"frames", frames_}};
        return j;
    }

private:
    void apply(const nlohmann::json& e)
    {
        protocol_ = sim::ProtocolFromName(e.contains("protocol") ? sim::Text(e["protocol"], "protocol") : "ISO14443A");
        if (protocol_ == sim::Protocol::None)
            throw std::runtime_error("unknown \"protocol\"");
        id_ = e.contains("id") ? sim::Text(e["id"], "id") : std::string();
        if (e.contains("uid")) {
            // most significant byte first, as UIDs are shown
            const std::string text = sim::Text(e["uid"], "uid");
            auto uid = sim::ParseHex(text);
            if (!uid || uid->size() != 8)
                throw std::runtime_error("\"uid\" must be 8 bytes of hex");
            uid_.assign(uid->rbegin(), uid->rend());
            if (id_.empty())
                id_ = text;
        }
        dsfid_ = static_cast<uint8_t>(Number(e, "dsfid", 0, 0, 255));
        rows_.clear();
        const nlohmann::json replies = e.contains("replies") ? e["replies"] : nlohmann::json::array();
        if (!replies.is_array())
            throw std::runtime_error("\"replies\" must be a list of request and reply rows");
        for (const auto& r : replies) {
            if (!r.is_object() || !r.contains("request") || !r.contains("reply"))
                throw std::runtime_error("each of \"replies\" must have a \"request\" and a \"reply\"");
            Row row;
            row.request = sim::Text(r["request"], "request");
            if (row.request != "EOF" && row.request != "*") {
                auto req = sim::ParseHex(row.request);
                if (!req)
                    throw std::runtime_error("\"request\" is not hex");
                row.request = sim::ToHex(*req);
            }
            auto reply = sim::ParseHex(sim::Text(r["reply"], "reply"));
            if (!reply)
                throw std::runtime_error("\"reply\" is not hex");
            row.reply = *reply;
            row.shape.crc = !r.contains("crc") || sim::Truth(r["crc"], "crc");
            row.shape.lastByteBits = static_cast<int>(Number(r, "lastBits", 8, 1, 8));
            row.shape.firstByteBits = static_cast<int>(Number(r, "firstBits", 8, 1, 8));
            rows_.push_back(row);
        }
        if (e.contains("state")) {
            const auto& s = e["state"];
            if (!s.is_object())
                throw std::runtime_error("\"state\" must be an object of \"powered\" and \"frames\"");
            if (s.contains("powered"))
                powered_ = sim::Truth(s["powered"], "powered");
            frames_ = static_cast<int>(Number(s, "frames", frames_, 0, INT32_MAX));
        }
        source_ = e;
        source_.erase("state");
    }

    // The entry's number under key, or fallback when it has none.
    static int64_t Number(const nlohmann::json& e, const char* key, int64_t fallback, int64_t lo, int64_t hi)
    {
        if (!e.is_object() || !e.contains(key))
            return fallback;
        return sim::WholeNumber(e[key], key, lo, hi);
    }

    struct Row {
        std::string request;
        Bytes reply;
        sim::ReplyShape shape;
    };

    std::optional<std::vector<uint8_t>> answer(const Row& row)
    {
        shape_ = row.shape;
        return row.reply;
    }

    Bytes inventoryAnswer() const
    {
        Bytes a{0x00, dsfid_};
        a.insert(a.end(), uid_.begin(), uid_.end());
        return a;
    }

    // ISO15693 Inventory: flags, 01, [AFI], mask length, mask.
    std::optional<std::vector<uint8_t>> inventory(const sim::Frame& in)
    {
        if (in.eofOnly) {
            if (inventorySlot_ < 0)
                return std::nullopt;
            ++slotCounter_;
            if (slotCounter_ > 15) {
                inventorySlot_ = -1;
                return std::nullopt;
            }
            if (slotCounter_ == inventorySlot_)
                return inventoryAnswer();
            return std::nullopt;
        }
        const Bytes& b = in.bytes;
        if (b.size() < 3 || !(b[0] & 0x04) || b[1] != 0x01)
            return std::nullopt;
        inventorySlot_ = -1;
        size_t p = 2;
        if (b[0] & 0x10)
            ++p;  // AFI: this tag's family is 00, it answers every AFI
        if (p >= b.size())
            return std::nullopt;
        const int maskLength = b[p++];
        if (maskLength > 60 || p + (maskLength + 7) / 8 > b.size())
            return std::nullopt;
        uint64_t uid = 0;
        for (int i = 7; i >= 0; --i)
            uid = uid << 8 | uid_[i];
        uint64_t mask = 0;
        for (int i = 0; i < (maskLength + 7) / 8; ++i)
            mask |= static_cast<uint64_t>(b[p + i]) << (8 * i);
        const uint64_t bits = maskLength == 0 ? 0 : (~0ull >> (64 - maskLength));
        if ((uid & bits) != (mask & bits))
            return std::nullopt;
        if (b[0] & 0x20)
            return inventoryAnswer();  // one slot
        inventorySlot_ = static_cast<int>((uid >> maskLength) & 0x0F);
        slotCounter_ = 0;
        if (inventorySlot_ == 0)
            return inventoryAnswer();
        return std::nullopt;
    }

    sim::Protocol protocol_ = sim::Protocol::ISO14443A;
    std::string id_;
    Bytes uid_;  // least significant byte first
    uint8_t dsfid_ = 0;
    std::vector<Row> rows_;
    nlohmann::json source_;
    sim::ReplyShape shape_;
    bool powered_ = false;
    int frames_ = 0;
    int inventorySlot_ = -1;
    int slotCounter_ = 0;
};

}  // namespace

SIM_REGISTER_TAG_FAMILY("Scripted", ScriptedTag);
