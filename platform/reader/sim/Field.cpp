#include "sim/Field.h"

#include "sim/JsonInput.h"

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

// What a refusal says of a tag beside its place: its family and the number
// it gives, so that a person finds it among tags of one family.
std::string TagAbout(const nlohmann::json& entry)
{
    std::string about;
    if (!entry.is_object())
        return about;
    if (entry.contains("type") && entry["type"].is_string())
        about = entry["type"].get<std::string>().substr(0, 32);
    for (const char* key : {"uid", "idm", "serial", "id"}) {
        if (entry.contains(key) && entry[key].is_string()) {
            about += (about.empty() ? "" : ", ") + std::string(key) + " " + entry[key].get<std::string>().substr(0, 32);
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
    if (!tags.is_null()) {
        if (!tags.is_array())
            throw std::runtime_error("\"tags\" is not an array");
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
    }
    tags_ = std::move(made);
    leavesAt_ = std::move(leaves);
    onAntenna_ = std::move(antenna);
    waiting_ = std::move(waiting);
    idleCalls_ = 0;
    ++changes_;
}

void Field::setState(size_t i, const nlohmann::json& state)
{
    TagModel& t = tag(i);
    try {
        LoadTag(t, state);
    } catch (const UnknownKey& e) {
        throw e.within("the state of " + EntryPlace(i), TagAbout(t.save()));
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
