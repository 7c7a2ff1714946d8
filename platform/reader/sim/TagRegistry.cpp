/*
 * Keeps one map from type name to factory and turns JSON entries into loaded tags.
 * RegisterTagFamily fills the map; MakeTag looks the type up, takes the detector shift out of a
 * copy of the entry, builds the tag and passes the rest to LoadTag.
 */
#include "sim/TagModel.h"
#include "sim/Names.h"

#include <map>
#include <stdexcept>

namespace sim {

namespace {
// Built on first use, so registrations from static initialisers of any
// translation unit find it ready.
std::map<std::string, TagFactory>& Families()
{
    static std::map<std::string, TagFactory> families;
    return families;
}
}  // namespace

// Protocol::None has no row: both directions reach it through their fallback, so the text "None"
// parses like an unknown name.
constexpr Named<Protocol> kProtocolNames[] = {
    {Protocol::ISO15693, "ISO15693"}, {Protocol::ISO14443A, "ISO14443A"},
    {Protocol::ISO14443B, "ISO14443B"}, {Protocol::ISO18092, "ISO18092"},
    {Protocol::CardEmulation14443A, "CardEmulation14443A"},
};

std::string ProtocolName(Protocol p) { return NameIn(kProtocolNames, p, "None"); }

Protocol ProtocolFromName(const std::string& name)
{
    return ValueNamed(kProtocolNames, name).value_or(Protocol::None);
}

bool RegisterTagFamily(const std::string& type, TagFactory factory)
{
    Families()[type] = std::move(factory);
    return true;
}

std::vector<std::string> TagFamilies()
{
    std::vector<std::string> names;
    // The map iterates in key order, so the names come out sorted, whatever the registration
    // order.
    for (const auto& [name, factory] : Families())
        names.push_back(name);
    return names;
}

std::unique_ptr<TagModel> MakeTag(const nlohmann::json& entry)
{
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        throw std::runtime_error("tag entry without a \"type\" text");
    const std::string type = entry["type"].get<std::string>();
    auto it = Families().find(type);
    if (it == Families().end())
        throw std::runtime_error("unknown tag type " + KeyText(type));
    // The detector shift belongs to every family: the board reads it, the
    // family never sees it.
    nlohmann::json own = entry;
    int shift = TagModel::kDefaultDetectorShift;
    if (own.contains("detectorShift")) {
        const auto& v = own["detectorShift"];
        // The type test comes first, so a text or 12.0 is refused here before any conversion.
        if (!v.is_number_integer() || v.get<int64_t>() < -255 || v.get<int64_t>() > 255)
            throw std::runtime_error("\"detectorShift\" is not a whole number from -255 to 255");
        shift = v.get<int>();
        // Must go before LoadTag, whose key check would refuse it for a family that doesn't list
        // it.
        own.erase("detectorShift");
    }
    std::unique_ptr<TagModel> tag = it->second();
    LoadTag(*tag, own);
    tag->setDetectorShift(shift);
    return tag;
}

void LoadTag(TagModel& tag, const nlohmann::json& entry)
{
    // Checked before load, so an unknown key throws while the tag is still untouched.
    RefuseUnknownKeys(entry, tag.keys());
    tag.load(entry);
}

}  // namespace sim
