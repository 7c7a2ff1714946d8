/*
 * Joins three parts into one type-4A card, each part reading and writing its own keys of the same
 * entry: the card, its ISO-DEP settings and the NDEF application.
 */
#include "Type4Tag.h"

namespace sim::iso14443a {

Type4Tag::Type4Tag() : Type4ApplicationCard({0x02, 0x84, 0x00, 0x11, 0x22, 0x33, 0x44}, kSakIsoDepBit) {}

void Type4Tag::apply(const nlohmann::json& entry)
{
    const std::string family = type();
    loadCard(entry, family);
    loadIsoDep(entry, family);
    // Comes after loadCard, so that uid() gives the entry's UID, which the application needs for
    // its system file.
    application_.load(entry, family, uid());
}

void Type4Tag::load(const nlohmann::json& entry)
{
    LoadWhole(*this, [&](Type4Tag& next) { next.apply(entry); });
}

std::span<const KeyRow> Type4Tag::keys() const
{
    static constexpr KeyRow kKeys[] = {
        kCardKeys,
        kSakAtLevelKeys,
        {"", "ats"},
        kType4ApplicationKeys[0],
        kType4ApplicationKeys[1],
        kType4ApplicationKeys[2],
        kType4ApplicationKeys[3],
    };
    return kKeys;
}

nlohmann::json Type4Tag::save() const
{
    nlohmann::json out;
    saveCard(out);
    saveIsoDep(out);
    application_.save(out);
    return out;
}

}  // namespace sim::iso14443a

SIM_REGISTER_TAG_FAMILY("Type4A", sim::iso14443a::Type4Tag);
