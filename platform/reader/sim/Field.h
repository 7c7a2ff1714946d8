#pragma once

// The tags in the RF field.

#include "sim/TagModel.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string_view>
#include <vector>

namespace sim {

class Field {
public:
    // How a field file gives a desk of no tag, as a refusal of its "tags" says.
    static constexpr const char* kEmptyDesk = "(an empty desk is \"tags\": [])";

    // Replaces every tag from a field file's "tags" array (an empty one for
    // no tag, anything else refused); on a refused entry throws and keeps the
    // tags it had.
    void load(const nlohmann::json& tags);
    nlohmann::json save() const;
    // Tag i takes the JSON text `state` (what its save() gives, whole or in
    // part); a state its family refuses, one naming another family in its
    // "type" or moving the tag to another protocol, and a key its family does
    // not hold are refused naming where ("in the state of tags[2] (FeliCa, idm
    // ...): ..."), and a refused state leaves the tag as it was.
    void setState(size_t i, std::string_view state);
    void clear()
    {
        tags_.clear();
        leavesAt_.clear();
        onAntenna_.clear();
        waiting_.clear();
        idleCalls_ = 0;
        ++changes_;
    }

    size_t size() const { return tags_.size(); }
    TagModel& tag(size_t i) { return *tags_.at(i); }
    const TagModel& tag(size_t i) const { return *tags_.at(i); }
    void add(std::unique_ptr<TagModel> t)
    {
        tags_.push_back(std::move(t));
        leavesAt_.push_back(0);
        onAntenna_.push_back(true);
        ++changes_;
    }

    // The field file holds the whole desk; only the tags on the antenna are
    // powered and answer. A tag put on enters unpowered, in its power-on state,
    // and is powered at once when the reader's field is on, as a real tag laid
    // on a live antenna; one taken off loses power and hears nothing more.
    bool onAntenna(size_t i) const { return onAntenna_.at(i); }
    void setOnAntenna(size_t i, bool on, bool readerFieldOn);

    void powerOn();
    void powerOff();
    // The reader chip went to sleep with its idle command: counted from the
    // field's loading, the n-th call brings the tags whose entry says
    // "arrivesAtIdle": n into the field and takes those with "leavesAtIdle": n
    // out of it (both before the chip measures its antenna). A tag that comes
    // in arrives unpowered.
    void idleCall();
    void clockTo(uint64_t nowMicros);
    // Counts every change of the desk (tags come or go, are laid on or lifted
    // off), so a watcher of a large desk reads it again only when it moved.
    uint64_t changes() const { return changes_; }

private:
    struct Waiting {
        std::unique_ptr<TagModel> tag;
        int arrivesAt = 0;
        int leavesAt = 0;
        bool onAntenna = true;
    };
    std::vector<std::unique_ptr<TagModel>> tags_;
    std::vector<int> leavesAt_;  // per tag of tags_, 0 when it stays
    std::vector<bool> onAntenna_;  // per tag of tags_
    std::vector<Waiting> waiting_;
    int idleCalls_ = 0;
    uint64_t changes_ = 0;
};

}  // namespace sim
