// NFC Forum type 1 tag (Topaz): no anticollision, ATQA 00 0C on air (bit
// frame anticollision 00000b in the first byte, platform 1100b in the
// second), then commands
// sent in Topaz framing that name the tag by its four first UID bytes: RID,
// READ ALL, READ, WRITE-E and WRITE-NE of one byte. 120 bytes of static memory
// in blocks of 8: block 0 the UID (read only), blocks 1 to C data, block D
// reserved, block E the lock bytes (0x70, 0x71) and the OTP bytes.

#include "Iso14443aCard.h"

#include <array>

namespace sim::iso14443a {

namespace {

constexpr size_t kTopazBytes = 120;
constexpr uint8_t kRid = 0x78, kRall = 0x00, kRead = 0x01, kWriteE = 0x53, kWriteNe = 0x1A;

class TopazTag : public Iso14443aCard {
public:
    TopazTag() : Iso14443aCard({0x02, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60}, 0x00)
    {
        memory_.fill(0);
        memory_[0x70] = 0x01;  // block 0 is locked from manufacture
        writeUid();
        // An empty NDEF area: capability container E1 10 0C 00 and an NDEF TLV.
        const uint8_t cc[] = {0xE1, 0x10, 0x0C, 0x00, 0x03, 0x00, 0xFE};
        std::copy(std::begin(cc), std::end(cc), memory_.begin() + 8);
        loadCard({{"atqa", "000C"}}, "Topaz");
    }
    std::string type() const override { return "Topaz"; }

    void load(const nlohmann::json& entry) override
    {
        LoadWhole(*this, [&](TopazTag& next) { next.apply(entry); });
    }

    std::span<const KeyRow> keys() const override
    {
        static constexpr KeyRow kKeys[] = {kCardKeys, kSakAtLevelKeys, {"", "hr memory data"}};
        return kKeys;
    }

    nlohmann::json save() const override
    {
        nlohmann::json out;
        saveCard(out);
        out["hr"] = ToHex(Bytes{hr0_, hr1_});
        out["memory"] = ToHex(memory_.data(), memory_.size());
        return out;
    }

protected:
    bool anticollides() const override { return false; }

    std::optional<Bytes> onSelected(const Frame& in) override
    {
        const Bytes& b = in.bytes;
        if (!in.topaz || !in.crcSent || !in.crcOk || b.size() != 7)
            return std::nullopt;
        const uint8_t add = b[1];
        if (b[0] == kRid)
            return Bytes{hr0_, hr1_, memory_[0], memory_[1], memory_[2], memory_[3]};
        if (!std::equal(b.begin() + 3, b.end(), memory_.begin()))
            return std::nullopt;  // for another tag
        if (b[0] == kRall) {
            Bytes out{hr0_, hr1_};
            out.insert(out.end(), memory_.begin(), memory_.end());
            return out;
        }
        if (add >= kTopazBytes)
            return std::nullopt;
        switch (b[0]) {
        case kRead: return Bytes{add, memory_[add]};
        case kWriteE:
        case kWriteNe:
            if (!writable(add))
                return std::nullopt;  // a refused write gets no answer
            // Lock and OTP bytes only ever set bits; WRITE-NE sets bits anywhere.
            if (b[0] == kWriteNe || add >= 0x70)
                memory_[add] |= b[2];
            else
                memory_[add] = b[2];
            return Bytes{add, memory_[add]};
        default: return std::nullopt;
        }
    }

private:
    bool writable(uint8_t add) const
    {
        const int block = add >> 3;
        if (block == 0 || block == 0x0D)
            return false;
        if (block == 0x0E)
            return true;
        const uint16_t locks = static_cast<uint16_t>(memory_[0x70] | (memory_[0x71] << 8));
        return !(locks & (1u << block));
    }

    void writeUid()
    {
        const Bytes& u = uid();
        for (size_t i = 0; i < 7 && i < u.size(); ++i)
            memory_[i] = u[i];
    }

    void apply(const nlohmann::json& entry)
    {
        const std::string family = type();
        loadCard(entry, family);
        if (uid().size() != 7)
            Refuse(family, "uid", "must hold 7 bytes");
        if (entry.contains("hr")) {
            const Bytes hr = EntryHex(entry["hr"], family, "hr");
            if (hr.size() != 2)
                Refuse(family, "hr", "must hold HR0 and HR1");
            hr0_ = hr[0];
            hr1_ = hr[1];
        }
        if (entry.contains("memory")) {
            const Bytes m = EntryHex(entry["memory"], family, "memory");
            if (m.size() != kTopazBytes)
                Refuse(family, "memory", "must hold the 120 bytes");
            std::copy(m.begin(), m.end(), memory_.begin());
        }
        if (entry.contains("data")) {  // blocks 1 to C, from byte 8
            const Bytes d = EntryHex(entry["data"], family, "data");
            if (d.size() > 96)
                Refuse(family, "data", "must hold at most the 96 data bytes");
            std::copy(d.begin(), d.end(), memory_.begin() + 8);
        }
        writeUid();
    }

    std::array<uint8_t, kTopazBytes> memory_{};
    uint8_t hr0_ = 0x11;  // static memory, NDEF capable
    uint8_t hr1_ = 0x48;
};

}  // namespace

}  // namespace sim::iso14443a

SIM_REGISTER_TAG_FAMILY("Topaz", sim::iso14443a::TopazTag);
