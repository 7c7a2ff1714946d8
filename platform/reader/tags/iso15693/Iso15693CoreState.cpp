// The field-file keys every ISO15693 tag reads and writes (see README.md).
#include <algorithm>
#include <string>

#include "Iso15693Core.h"
#include "Iso15693Json.h"

namespace sim::iso15693 {
namespace {

// The position of a name here must equal the numeric value of its TagState: loadCommon casts the
// found index to the enum, and saveCommon casts the enum back to an index. Reordering one side
// alone would give saved entries another meaning.
constexpr const char* kStateNames[] = {"Ready", "Selected", "Quiet", "Killed"};

}  // namespace

using namespace json;

void Iso15693Core::loadCommon(const nlohmann::json& entry) {
  const auto has = [&](const char* key) { return entry.contains(key); };
  if (has("uid")) {
    // The conversion comes before uid_ is cleared, so refused text leaves the old UID standing.
    const Bytes msbFirst = HexBytes(entry["uid"], "uid", 8);
    uid_ = 0;
    // The text starts with the most significant byte, so the first pair of digits ends up in bits
    // 56 to 63; AppendUid emits the opposite order.
    for (std::uint8_t b : msbFirst) uid_ = (uid_ << 8) | b;
  }
  if (has("dsfid")) dsfid_ = HexByte(entry["dsfid"], "dsfid");
  if (has("dsfidLocked")) dsfidLocked_ = Flag(entry["dsfidLocked"], "dsfidLocked");
  if (has("afi")) afi_ = HexByte(entry["afi"], "afi");
  if (has("afiLocked")) afiLocked_ = Flag(entry["afiLocked"], "afiLocked");
  if (has("icReference")) icReference_ = HexByte(entry["icReference"], "icReference");

  if (has("blocks")) {
    const int size = product_->blockBytes;
    const auto blocks = HexList(entry["blocks"], "blocks", static_cast<std::size_t>(product_->blocks),
                                static_cast<std::size_t>(size));
    // The list replaces the whole memory: blocks beyond a short list become zero. With four-byte
    // blocks, item 3 lands at bytes 12 to 15.
    std::fill(memory_.begin(), memory_.end(), 0);
    for (std::size_t i = 0; i < blocks.size(); ++i)
      std::copy(blocks[i].begin(), blocks[i].end(), memory_.begin() + static_cast<std::ptrdiff_t>(i * size));
  }
  if (has("lockedBlocks")) blockLocked_ = BlockSet(entry["lockedBlocks"], "lockedBlocks", product_->blocks);
  if (has("wornBlocks")) worn_ = BlockSet(entry["wornBlocks"], "wornBlocks", product_->blocks);

  // Volatile state, as save() reports it; the next power-off resets it.
  if (has("state")) {
    const auto& s = entry["state"];
    bool known = false;
    for (int i = 0; i < 4; ++i)
      if (s.is_string() && s.get<std::string>() == kStateNames[i]) {
        state_ = static_cast<TagState>(i);
        known = true;
      }
    if (!known) Refuse("state", "must be Ready, Selected, Quiet or Killed");
  }
  // Read after "state" so that it has the last word: Quiet with killed true becomes Killed, Killed
  // with killed false becomes Ready, and any other state stays when killed is false.
  if (has("killed")) {
    if (Flag(entry["killed"], "killed"))
      state_ = TagState::Killed;
    else if (state_ == TagState::Killed)
      state_ = TagState::Ready;
  }
  if (has("initiated")) initiated_ = Flag(entry["initiated"], "initiated");
}

nlohmann::json Iso15693Core::saveCommon() const {
  nlohmann::json j;
  j["type"] = type();
  j["product"] = std::string(product_->name);
  j["uid"] = id();
  j["dsfid"] = ByteText(dsfid_);
  j["dsfidLocked"] = dsfidLocked_;
  j["afi"] = ByteText(afi_);
  j["afiLocked"] = afiLocked_;
  j["icReference"] = ByteText(icReference_);
  const auto size = static_cast<std::size_t>(product_->blockBytes);
  std::vector<Bytes> blocks;
  // Relies on memory_ holding a whole number of blocks; a partial last block would make the end
  // iterator pass the end of memory.
  for (std::size_t at = 0; at < memory_.size(); at += size)
    blocks.emplace_back(memory_.begin() + static_cast<std::ptrdiff_t>(at),
                        memory_.begin() + static_cast<std::ptrdiff_t>(at + size));
  j["blocks"] = HexListOf(blocks);
  j["lockedBlocks"] = BlockList(blockLocked_);
  j["wornBlocks"] = BlockList(worn_);
  // Derived from the same state_ as "state", so the two keys agree when loadCommon reads them
  // back.
  j["killed"] = state_ == TagState::Killed;
  j["state"] = kStateNames[static_cast<int>(state_)];
  j["initiated"] = initiated_;
  return j;
}

}  // namespace sim::iso15693
