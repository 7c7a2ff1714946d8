#include "sim/Field.h"

#include "sim/JsonInput.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sim {

namespace {

// An idle-call number of a field entry: absent 0, else 1 or more.
int IdleCallNumber(nlohmann::json& entry, const char* key)
{
    if (!entry.is_object() || !entry.contains(key))
        return 0;
    const auto& v = entry[key];
    if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000000)
        throw std::runtime_error(std::string("\"") + key + "\" is not a whole number from 1 to 1000000");
    const int n = v.get<int>();
    entry.erase(key);
    return n;
}

// A field entry's "onAntenna": absent true (a tag of an older field file lies
// on the antenna).
bool OnAntenna(nlohmann::json& entry)
{
    if (!entry.is_object() || !entry.contains("onAntenna"))
        return true;
    if (!entry["onAntenna"].is_boolean())
        throw std::runtime_error("\"onAntenna\" is not true or false");
    const bool on = entry["onAntenna"].get<bool>();
    entry.erase("onAntenna");
    return on;
}

// A text of the file as a refusal shows it beside a tag's place: its first
// 32 bytes, cut between two characters, shown as a key is (a line separator
// or a right-to-left override in a number must not break the message or turn
// it around).
std::string AboutText(const std::string& text)
{
    size_t end = std::min<size_t>(text.size(), 32);
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return KeyText(std::string_view(text).substr(0, end), false);
}

// What a refusal says of a tag beside its place: its family and the number
// it gives, so that a person finds it among tags of one family.
std::string TagAbout(const nlohmann::json& entry)
{
    std::string about;
    if (!entry.is_object())
        return about;
    if (entry.contains("type") && entry["type"].is_string())
        about = AboutText(entry["type"].get<std::string>());
    for (const char* key : {"uid", "idm", "serial", "id"}) {
        if (entry.contains(key) && entry[key].is_string()) {
            about += (about.empty() ? "" : ", ") + std::string(key) + " " + AboutText(entry[key].get<std::string>());
            break;
        }
    }
    return about;
}

std::string EntryPlace(size_t index) { return "tags[" + std::to_string(index) + "]"; }

// How a refusal names a tag of the file: its place in "tags", its family and
// its number.
std::string TagPlace(size_t index, const nlohmann::json& entry)
{
    const std::string about = TagAbout(entry);
    return EntryPlace(index) + (about.empty() ? "" : " (" + about + ")");
}

}  // namespace

void Field::load(const nlohmann::json& tags)
{
    std::vector<std::unique_ptr<TagModel>> made;
    std::vector<int> leaves;
    std::vector<bool> antenna;
    std::vector<Waiting> waiting;
    if (!tags.is_array())
        throw std::runtime_error(std::string("\"tags\" is not a list of tags ") + kEmptyDesk);
    for (size_t i = 0; i < tags.size(); ++i) {
        nlohmann::json entry = tags[i];
        int arrives = 0;
        int leavesAt = 0;
        bool on = true;
        std::unique_ptr<TagModel> tag;
        try {
            arrives = IdleCallNumber(entry, "arrivesAtIdle");
            leavesAt = IdleCallNumber(entry, "leavesAtIdle");
            on = OnAntenna(entry);
            if (arrives && leavesAt && leavesAt <= arrives)
                throw std::runtime_error("a tag leaves at an idle call before the one it arrives at");
            tag = MakeTag(entry);
        } catch (const UnknownKey& e) {
            throw e.within(EntryPlace(i), TagAbout(tags[i]));
        } catch (const std::exception& e) {
            throw std::runtime_error(TagPlace(i, tags[i]) + ": " + e.what());
        }
        if (arrives) {
            waiting.push_back({std::move(tag), arrives, leavesAt, on});
        } else {
            made.push_back(std::move(tag));
            leaves.push_back(leavesAt);
            antenna.push_back(on);
        }
    }
    tags_ = std::move(made);
    leavesAt_ = std::move(leaves);
    onAntenna_ = std::move(antenna);
    waiting_ = std::move(waiting);
    idleCalls_ = 0;
    ++changes_;
}

namespace {

// A value of a tag's state as a refusal names it: a text as a key is, anything
// else as its JSON.
std::string ValueText(const nlohmann::json& v)
{
    return v.is_string() ? KeyText(v.get<std::string>()) : KeyText(DumpJson(v), false);
}

// A state gives a tag new contents, never another identity: a "type" of another
// family would be passed over by the tag's own family without a word, and a
// scripted tag moved to another air interface would no longer be the tag the
// desk lists. `tried` is the tag as the state would make it.
void RefuseAnotherIdentity(const TagModel& tag, const TagModel& tried, const nlohmann::json& state)
{
    if (state.contains("type") && state["type"] != tag.type())
        throw std::runtime_error("\"type\" " + ValueText(state["type"]) + " is not the tag's (" + tag.type() + ")");
    if (tried.protocol() == tag.protocol())
        return;
    const std::string given = state.contains("protocol") ? ValueText(state["protocol"])
                                                         : "absent, which stands for " + ProtocolName(tried.protocol()) + ",";
    throw std::runtime_error("\"protocol\" " + given + " is not the tag's (" + ProtocolName(tag.protocol()) + ")");
}

}  // namespace

void Field::setState(size_t i, std::string_view stateText)
{
    TagModel& t = tag(i);
    const nlohmann::json now = t.save();
    const std::string place = "the state of " + EntryPlace(i);
    try {
        const nlohmann::json state = ParseJsonText(stateText);
        if (!state.is_object())
            throw std::runtime_error("a tag's state is not a JSON object");
        // Tried first on a copy of the tag, so that a state the family takes is
        // also checked for the tag's identity before the tag itself changes.
        const std::unique_ptr<TagModel> tried = MakeTag(now);
        LoadTag(*tried, state);
        RefuseAnotherIdentity(t, *tried, state);
        LoadTag(t, state);
    } catch (const UnknownKey& e) {
        throw e.within(place, TagAbout(now));
    } catch (const std::exception& e) {
        throw std::runtime_error("in the state of " + TagPlace(i, now) + ": " + e.what());
    }
}

void Field::setOnAntenna(size_t i, bool on, bool readerFieldOn)
{
    if (onAntenna_.at(i) == on)
        return;
    onAntenna_[i] = on;
    ++changes_;
    tags_[i]->powerOff();
    if (on && readerFieldOn)
        tags_[i]->powerOn();
}

void Field::idleCall()
{
    ++idleCalls_;
    for (size_t i = tags_.size(); i-- > 0;) {
        if (leavesAt_[i] == idleCalls_) {
            tags_.erase(tags_.begin() + static_cast<std::ptrdiff_t>(i));
            leavesAt_.erase(leavesAt_.begin() + static_cast<std::ptrdiff_t>(i));
            onAntenna_.erase(onAntenna_.begin() + static_cast<std::ptrdiff_t>(i));
            ++changes_;
        }
    }
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->arrivesAt == idleCalls_) {
            it->tag->powerOff();
            tags_.push_back(std::move(it->tag));
            leavesAt_.push_back(it->leavesAt);
            onAntenna_.push_back(it->onAntenna);
            it = waiting_.erase(it);
            ++changes_;
        } else {
            ++it;
        }
    }
}

nlohmann::json Field::save() const
{
    nlohmann::json tags = nlohmann::json::array();
    auto entryOf = [](const TagModel& t, int arrivesAt, int leavesAt, bool onAntenna) {
        nlohmann::json entry = t.save();
        if (!onAntenna)
            entry["onAntenna"] = false;
        if (t.detectorShift() != TagModel::kDefaultDetectorShift)
            entry["detectorShift"] = t.detectorShift();
        if (arrivesAt)
            entry["arrivesAtIdle"] = arrivesAt;
        if (leavesAt)
            entry["leavesAtIdle"] = leavesAt;
        return entry;
    };
    // The counts start again with the next loading, so what is left to come is
    // saved as counted from now.
    for (size_t i = 0; i < tags_.size(); ++i)
        tags.push_back(entryOf(*tags_[i], 0, leavesAt_[i] ? leavesAt_[i] - idleCalls_ : 0, onAntenna_[i]));
    for (const auto& w : waiting_)
        tags.push_back(entryOf(*w.tag, w.arrivesAt - idleCalls_, w.leavesAt ? w.leavesAt - idleCalls_ : 0, w.onAntenna));
    return tags;
}

void Field::powerOn()
{
    for (size_t i = 0; i < tags_.size(); ++i)
        if (onAntenna_[i])
            tags_[i]->powerOn();
}

void Field::powerOff()
{
    for (auto& t : tags_)
        t->powerOff();
}

void Field::clockTo(uint64_t nowMicros)
{
    for (auto& t : tags_)
        t->onClock(nowMicros);
}

}  // namespace sim
