// An ISO14443-A card that only takes part in the activation: wake-up,
// anticollision and SELECT of its cascade levels, HLTA. Its UID (4, 7 or 10
// bytes), ATQA and SAK come from the field file; it answers nothing once selected.

#include "Iso14443aCard.h"

namespace sim::iso14443a {

namespace {

class PlainCard : public Iso14443aCard {
public:
    PlainCard() : Iso14443aCard({0x08, 0x12, 0x34, 0x56}, 0x08) {}
    std::string type() const override { return "ISO14443A"; }

    void load(const nlohmann::json& entry) override
    {
        PlainCard next = *this;
        next.loadCard(entry, type());
        *this = std::move(next);
    }

    nlohmann::json save() const override
    {
        nlohmann::json out;
        saveCard(out);
        return out;
    }

    std::span<const KeyRow> keys() const override
    {
        static constexpr KeyRow kKeys[] = {kCardKeys, kSakAtLevelKeys};
        return kKeys;
    }

protected:
    std::optional<Bytes> onSelected(const Frame&) override { return std::nullopt; }
};

}  // namespace

}  // namespace sim::iso14443a

SIM_REGISTER_TAG_FAMILY("ISO14443A", sim::iso14443a::PlainCard);
