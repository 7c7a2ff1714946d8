// NFC Forum type 4 tag on ISO14443-B: the type B card with the type 4
// application the maker's type-4A tags carry (NDEF files, capability container,
// passwords, system file). The system file holds the card's "uid" (7 or 10
// bytes), which type B never sends on air.

#include "Iso14443bCard.h"
#include "tags/iso14443a/Iso14443aCard.h"
#include "tags/iso14443a/Type4Application.h"

namespace sim::iso14443b {

namespace {

class Type4BTag : public iso14443a::Type4ApplicationCard<Iso14443bCard> {
public:
    std::string type() const override { return "Type4B"; }

    void load(const nlohmann::json& entry) override
    {
        iso14443a::LoadWhole(*this, [&](Type4BTag& next) { next.apply(entry); });
    }

    std::span<const KeyRow> keys() const override
    {
        // The "uid" the system file holds beside the card's own keys.
        static constexpr KeyRow kKeys[] = {
            kCardKeys,
            {"", "uid"},
            iso14443a::kType4ApplicationKeys[0],
            iso14443a::kType4ApplicationKeys[1],
            iso14443a::kType4ApplicationKeys[2],
            iso14443a::kType4ApplicationKeys[3],
        };
        return kKeys;
    }

    nlohmann::json save() const override
    {
        nlohmann::json out;
        saveCard(out);
        out["uid"] = ToHex(uid_);
        application_.save(out);
        return out;
    }

private:
    void apply(const nlohmann::json& entry)
    {
        const std::string family = type();
        loadCard(entry, family);
        if (entry.contains("uid")) {
            Bytes uid = iso14443a::EntryHex(entry["uid"], family, "uid");
            if (uid.size() != 7 && uid.size() != 10)
                iso14443a::Refuse(family, "uid", "must hold 7 or 10 bytes");
            uid_ = std::move(uid);
        }
        application_.load(entry, family, uid_);
    }

    Bytes uid_{0x02, 0x84, 0x00, 0x4B, 0x34, 0x01, 0x23};
};

}  // namespace

}  // namespace sim::iso14443b

SIM_REGISTER_TAG_FAMILY("Type4B", sim::iso14443b::Type4BTag);
