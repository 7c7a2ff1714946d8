#pragma once

// The tags in the RF field.

#include "sim/TagModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <vector>

namespace sim {

class Field {
public:
    // Replaces every tag from a field file's "tags" array; on a refused entry
    // throws and keeps the tags it had.
    void load(const nlohmann::json& tags);
    nlohmann::json save() const;
    void clear() { tags_.clear(); }

    size_t size() const { return tags_.size(); }
    TagModel& tag(size_t i) { return *tags_.at(i); }
    const TagModel& tag(size_t i) const { return *tags_.at(i); }
    void add(std::unique_ptr<TagModel> t) { tags_.push_back(std::move(t)); }

    void powerOn();
    void powerOff();
    void clockTo(uint64_t nowMicros);

private:
    std::vector<std::unique_ptr<TagModel>> tags_;
};

}  // namespace sim
