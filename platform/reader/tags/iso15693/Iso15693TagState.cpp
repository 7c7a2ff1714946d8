// The field-file entry of an ISO15693 tag: what load() reads and save() writes.
#include <stdexcept>
#include <string>

#include "Iso15693Tag.h"
#include "sim/JsonInput.h"

namespace sim::iso15693 {
namespace {

// Because this does not return, a caller may rely on the tested condition right after the check;
// HexBytes() reads its digits in pairs on the strength of the length test alone.
[[noreturn]] void Refuse(const std::string& key, const std::string& what) {
  throw std::invalid_argument("ISO15693 tag: \"" + key + "\" " + what);
}

// Returns 0 to 15, or -1 for a character outside the three ranges, which HexBytes() turns into a
// refusal that names the key.
int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// Hex text of exactly `count` bytes (blanks allowed between digits).
Bytes HexBytes(const nlohmann::json& v, const std::string& key, std::size_t count) {
  if (!v.is_string()) Refuse(key, "must be a text of hex digits");
  std::string digits;
  for (char ch : v.get<std::string>())
    if (ch != ' ') digits += ch;
  // The length is tested after the blanks are gone, so "12 34" and "1234" both give two bytes. An
  // odd count of digits never equals 2 * count, which keeps digits[i + 1] below in range.
  if (digits.size() != 2 * count) Refuse(key, "must hold " + std::to_string(count) + " bytes as hex digits");
  Bytes out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) Refuse(key, "holds a character that is not a hex digit");
    // The high digit comes first: 'A' and '5' give 10 << 4 | 5 = 0xA5.
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

std::string HexText(const Bytes& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// Index 0 exists because HexBytes() either returns exactly one byte or throws.
std::uint8_t HexByte(const nlohmann::json& v, const std::string& key) { return HexBytes(v, key, 1)[0]; }
std::string ByteText(std::uint8_t b) { return HexText(Bytes{b}); }

// Takes only a JSON boolean; 1, 0 and "true" are refused rather than converted.
bool Flag(const nlohmann::json& v, const std::string& key) {
  if (!v.is_boolean()) Refuse(key, "must be true or false");
  return v.get<bool>();
}

// A list of block numbers, each below `limit`.
std::vector<bool> BlockSet(const nlohmann::json& v, const std::string& key, int limit) {
  if (!v.is_array()) Refuse(key, "must be a list of block numbers");
  std::vector<bool> set(static_cast<std::size_t>(limit), false);
  for (const auto& n : v) {
    try {
      // The range 0 to limit - 1 keeps the index inside the vector. A repeated number sets the
      // same flag again, and an empty list gives a set with no block in it.
      set[static_cast<std::size_t>(WholeNumber(n, key, 0, limit - 1))] = true;
    } catch (const std::runtime_error&) {
      // WholeNumber() reports a bad number as std::runtime_error, while load() promises
      // std::invalid_argument, so the error is replaced here.
      Refuse(key, "holds a block number that is not between 0 and " + std::to_string(limit - 1));
    }
  }
  return set;
}

// The inverse of BlockSet(): the set blocks come out in rising order, so a list given as 5, 2, 5
// is saved as 2, 5.
nlohmann::json BlockList(const std::vector<bool>& set) {
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i]) list.push_back(i);
  return list;
}

// The position in this table is the numeric value of TagState. applyEntry() casts an index to the
// enum and save() indexes with the enum, so both orders must change together.
constexpr const char* kStateNames[] = {"Ready", "Selected", "Quiet", "Killed"};

}  // namespace

void Iso15693Tag::load(const nlohmann::json& entry) {
  // The whole entry is read into a copy first, so a value refused half way changes nothing.
  Iso15693Tag staged(*this);
  staged.applyEntry(entry);
  *this = std::move(staged);
}

// Changes members as it goes and may throw between two of them, so it must run on a copy whose
// loss does no harm. A key that is absent leaves its member as it was. Product comes first because
// it sets the limits for the later lists, and "killed" comes after "state" because it corrects it.
void Iso15693Tag::applyEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("ISO15693 tag: the entry is not an object");
  if (entry.contains("product")) {
    const auto& p = entry["product"];
    const ProductInfo* product = p.is_string() ? FindProduct(p.get<std::string>()) : nullptr;
    if (!product)
      Refuse("product", "is none of VLO1K, VLO2K, VLOQ2K, ZT52A04E, VLOQ16KE, ZT52A16E, VLOQ64K, ZT52A64, ZT52A64E");
    // A different product starts again from its own delivered state, so nothing of the former
    // product's memory or settings carries over. Naming the product the tag already has keeps the
    // current state as the base for the other keys.
    if (product != product_) *this = Iso15693Tag(*product);
  }
  const auto has = [&](const char* key) { return entry.contains(key); };

  if (has("uid")) {
    const Bytes msbFirst = HexBytes(entry["uid"], "uid", 8);
    uid_ = 0;
    // The text has the most significant byte first, so each step moves the earlier bytes up by
    // eight bits, and the first of the eight bytes ends in bits 63 to 56.
    for (std::uint8_t b : msbFirst) uid_ = (uid_ << 8) | b;
  }
  if (has("dsfid")) dsfid_ = HexByte(entry["dsfid"], "dsfid");
  if (has("dsfidLocked")) dsfidLocked_ = Flag(entry["dsfidLocked"], "dsfidLocked");
  if (has("afi")) afi_ = HexByte(entry["afi"], "afi");
  if (has("afiLocked")) afiLocked_ = Flag(entry["afiLocked"], "afiLocked");
  if (has("icReference")) icReference_ = HexByte(entry["icReference"], "icReference");

  if (has("blocks")) {
    const auto& blocks = entry["blocks"];
    if (!blocks.is_array() || blocks.size() > static_cast<std::size_t>(product_->blocks))
      Refuse("blocks", "must be a list of at most " + std::to_string(product_->blocks) + " blocks");
    // Clearing first makes a short list mean zeros for the rest: with two blocks given, block 2
    // and those after it read as 00.
    std::fill(memory_.begin(), memory_.end(), 0);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const Bytes b = HexBytes(blocks[i], "blocks", kBlockBytes);
      std::copy(b.begin(), b.end(), memory_.begin() + static_cast<std::ptrdiff_t>(i * kBlockBytes));
    }
  }
  if (has("lockedBlocks")) blockLocked_ = BlockSet(entry["lockedBlocks"], "lockedBlocks", product_->blocks);
  if (has("wornBlocks")) worn_ = BlockSet(entry["wornBlocks"], "wornBlocks", product_->blocks);

  if (has("sectorSecurity")) {
    const auto& list = entry["sectorSecurity"];
    if (!list.is_array() || list.size() > sectorStatus_.size())
      Refuse("sectorSecurity", "must be a list of at most " + std::to_string(sectorStatus_.size()) + " status bytes");
    // Status bytes that the list leaves out become 0, and only bits 4 to 0 of a given one are
    // kept, so FF is stored as 1F.
    std::fill(sectorStatus_.begin(), sectorStatus_.end(), 0);
    for (std::size_t i = 0; i < list.size(); ++i)
      sectorStatus_[i] = HexByte(list[i], "sectorSecurity") & 0x1F;
  }
  if (has("passwords")) {
    const auto& list = entry["passwords"];
    if (!list.is_array() || list.size() > 3) Refuse("passwords", "must be a list of at most 3 passwords");
    // Unlike the blocks and the sector status, a short list leaves the later passwords as they
    // were; one entry replaces password number 1 at index 0 and no other.
    for (std::size_t i = 0; i < list.size(); ++i) passwords_[i] = HexBytes(list[i], "passwords", kBlockBytes);
  }
  if (has("killCode")) killCode_ = HexBytes(entry["killCode"], "killCode", kBlockBytes);
  if (has("killLocked")) killLocked_ = Flag(entry["killLocked"], "killLocked");
  if (has("killProtectStatus")) killProtectStatus_ = HexByte(entry["killProtectStatus"], "killProtectStatus");

  if (has("energyHarvesting")) {
    const auto& eh = entry["energyHarvesting"];
    if (!eh.is_object()) Refuse("energyHarvesting", "must be an object");
    // The four inner keys are independent, so an object holding only "enabled" leaves both
    // registers and vccOn_ alone.
    if (eh.contains("config")) ehConfig_ = HexByte(eh["config"], "energyHarvesting.config");
    if (eh.contains("enabled")) ehEnabled_ = Flag(eh["enabled"], "energyHarvesting.enabled");
    if (eh.contains("doConfig")) doConfig_ = HexByte(eh["doConfig"], "energyHarvesting.doConfig");
    if (eh.contains("vccOn")) vccOn_ = Flag(eh["vccOn"], "energyHarvesting.vccOn");
  }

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
  if (has("killed")) {
    // True overrides whatever "state" said. False only lifts a Killed state, to Ready, and leaves
    // Selected or Quiet untouched, so the pair "state": "Quiet", "killed": false stays Quiet.
    if (Flag(entry["killed"], "killed"))
      state_ = TagState::Killed;
    else if (state_ == TagState::Killed)
      state_ = TagState::Ready;
  }
  if (has("initiated")) initiated_ = Flag(entry["initiated"], "initiated");
  if (has("presentedPassword")) {
    const auto& n = entry["presentedPassword"];
    try {
      presentedPassword_ = static_cast<int>(WholeNumber(n, "presentedPassword", 0, 3));
    } catch (const std::runtime_error&) {
      Refuse("presentedPassword", "must be 0 (none) or 1 to 3");
    }
  }
}

nlohmann::json Iso15693Tag::save() const {
  nlohmann::json j;
  j["type"] = kFamilyType;
  j["product"] = std::string(product_->name);
  j["uid"] = id();
  j["dsfid"] = ByteText(dsfid_);
  j["dsfidLocked"] = dsfidLocked_;
  j["afi"] = ByteText(afi_);
  j["afiLocked"] = afiLocked_;
  j["icReference"] = ByteText(icReference_);
  nlohmann::json blocks = nlohmann::json::array();
  // Cuts the flat memory into one text per block, in block order, so the position in the list is
  // the block number that applyEntry() uses.
  for (std::size_t at = 0; at < memory_.size(); at += kBlockBytes)
    blocks.push_back(HexText(Bytes(memory_.begin() + static_cast<std::ptrdiff_t>(at),
                                   memory_.begin() + static_cast<std::ptrdiff_t>(at + kBlockBytes))));
  j["blocks"] = std::move(blocks);
  j["lockedBlocks"] = BlockList(blockLocked_);
  j["wornBlocks"] = BlockList(worn_);
  // The keys from here to the energy-harvesting group depend on the product's features, so a
  // product without a feature has no keys for it in its entry.
  if (product_->has(kSectorPasswords)) {
    nlohmann::json sss = nlohmann::json::array();
    for (std::uint8_t s : sectorStatus_) sss.push_back(ByteText(s));
    j["sectorSecurity"] = std::move(sss);
    nlohmann::json pw = nlohmann::json::array();
    for (const Bytes& p : passwords_) pw.push_back(HexText(p));
    j["passwords"] = std::move(pw);
    j["presentedPassword"] = presentedPassword_;
  }
  if (product_->has(kKillCode)) {
    j["killCode"] = HexText(killCode_);
    j["killLocked"] = killLocked_;
    j["killProtectStatus"] = ByteText(killProtectStatus_);
  }
  if (product_->has(kEnergyHarvesting))
    j["energyHarvesting"] = {{"config", ByteText(ehConfig_)},
                             {"enabled", ehEnabled_},
                             {"doConfig", ByteText(doConfig_)},
                             {"vccOn", vccOn_}};
  // This follows from "state" and is written beside it; applyEntry() reads both, and the two agree
  // when they come from here.
  j["killed"] = state_ == TagState::Killed;
  j["state"] = kStateNames[static_cast<int>(state_)];
  j["initiated"] = initiated_;
  return j;
}

}  // namespace sim::iso15693

SIM_REGISTER_TAG_FAMILY(sim::iso15693::kFamilyType, sim::iso15693::Iso15693Tag);
