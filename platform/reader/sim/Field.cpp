#include "sim/Field.h"

namespace sim {

void Field::load(const nlohmann::json& tags)
{
    std::vector<std::unique_ptr<TagModel>> made;
    if (!tags.is_null()) {
        if (!tags.is_array())
            throw std::runtime_error("\"tags\" is not an array");
        for (const auto& entry : tags)
            made.push_back(MakeTag(entry));
    }
    tags_ = std::move(made);
}

nlohmann::json Field::save() const
{
    nlohmann::json tags = nlohmann::json::array();
    for (const auto& t : tags_) {
        nlohmann::json entry = t->save();
        if (t->detectorShift() != TagModel::kDefaultDetectorShift)
            entry["detectorShift"] = t->detectorShift();
        tags.push_back(std::move(entry));
    }
    return tags;
}

void Field::powerOn()
{
    for (auto& t : tags_)
        t->powerOn();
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
