#include "Vx40gmTag.h"

#include <array>
#include <stdexcept>
#include <string>

#include "tags/iso15693/Iso15693Json.h"

namespace sim::vx40gm {

using iso15693::ProductInfo;

namespace {

// Both products keep 4-byte blocks with one-byte block numbers; a Read Multiple Blocks may
// ask for the whole memory (64 blocks with their status bytes is a 321-byte answer, which
// the reader carries only in its long-frame mode). The IC references are this simulation's
// own values.
constexpr std::array kProducts{
    ProductInfo{"VX40GM512", 16, 0x50, iso15693::kLockBlock, 4, 0, 16, 1},
    ProductInfo{"VX40GM02K", 64, 0x51, iso15693::kLockBlock, 4, 0, 64, 1},
};

}  // namespace

const ProductInfo* FindProduct(std::string_view name) {
  for (const ProductInfo& p : kProducts)
    if (p.name == name) return &p;
  return nullptr;
}

const iso15693::Iso15693Core::CommandRow* Vx40gmTag::familyCommand(std::uint8_t code) const {
  using A = Addressing;
  using T = Vx40gmTag;
  static const CommandRow kCommands[] = {
      {0x20, Row(&T::cmdReadSingleBlock), 0, A::Normal, false},
      {0x21, Row(&T::cmdWriteSingleBlock), 0, A::Normal, true},
      {0x23, Row(&T::cmdReadMultipleBlocks), 0, A::Normal, false},
      {0x2B, Row(&T::cmdSystemInformation), 0, A::Normal, false},
      {0xA0, Row(&T::cmdReadConfiguration), 0, A::Normal, false},
      {0xA1, Row(&T::cmdWriteConfiguration), 0, A::Normal, true},
      {0xA2, Row(&T::cmdSetEas), 0, A::Normal, true},
      {0xA3, Row(&T::cmdResetEas), 0, A::Normal, true},
      {0xA4, Row(&T::cmdLockEas), 0, A::Normal, true},
      {0xA5, Row(&T::cmdEnableEas), 0, A::Normal, false},
      {0xA6, Row(&T::cmdKill), 0, A::Normal, false},
      {0xA7, Row(&T::cmdWriteEasId), 0, A::Normal, true},
      {0xA8, Row(&T::cmdWriteEasConfig), 0, A::Normal, true},
      {0xB1, Row(&T::cmdWritePassword), 0, A::Normal, true},
      {0xB2, Row(&T::cmdLockKill), 0, A::Normal, true},
      {0xB3, Row(&T::cmdPresentPassword), 0, A::Normal, false},
      {0xB4, Row(&T::cmdGetRandomNumber), 0, A::Normal, false},
      {0xBA, Row(&T::cmdEnableUntraceableMode), 0, A::Normal, false},
      {0xC0, Row(&T::cmdFastReadSingleBlock), 0, A::Normal, false},
      {0xC3, Row(&T::cmdFastReadMultipleBlocks), 0, A::Normal, false},
      {0xD3, Row(&T::cmdFastInventoryRead), 0, A::Inventory, false},
      {0xD4, Row(&T::cmdInventoryRead), 0, A::Inventory, false},
      {0xDB, Row(&T::cmdReadSignature), 0, A::Normal, false},
  };
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return MakerCommand(code);
}

Vx40gmTag::Vx40gmTag() : Vx40gmTag(*FindProduct("VX40GM02K")) {}

Vx40gmTag::Vx40gmTag(const ProductInfo& product) : Iso15693Core(product) {}

// ---- Inventory Read -------------------------------------------------------------------

// Inventory Read: the inventory selection (AFI, mask), then the first block and the block
// count less one. The tag that the selection picks answers its DSFID and UID followed by
// the blocks, each behind its security status byte under the option flag.
std::optional<iso15693::TagError> Vx40gmTag::inventoryReadBlocks(Command& c, Bytes& payload) {
  const auto first = c.params.byte();
  const auto countLess1 = c.params.byte();
  if (!first || !countLess1 || !c.params.atEnd()) return TagError::NotRecognized;
  if (auto err = readRangeError(*first, *countLess1 + 1)) return err;
  return appendBlocks(c, *first, *countLess1 + 1, payload);
}

Vx40gmTag::Reply Vx40gmTag::cmdInventoryRead(Command& c) {
  return runInventory(c, false, false, static_cast<InventoryTail>(&Vx40gmTag::inventoryReadBlocks));
}

Vx40gmTag::Reply Vx40gmTag::cmdFastInventoryRead(Command& c) {
  return runInventory(c, false, true, static_cast<InventoryTail>(&Vx40gmTag::inventoryReadBlocks));
}

// ---- System information -----------------------------------------------------------------

// The standard answer has information flags 0F; a field file may ask for the 0B layout,
// which leaves out the two memory-size bytes in front of the IC reference.
Vx40gmTag::Reply Vx40gmTag::cmdSystemInformation(Command& c) {
  Reply r = cmdSystemInfo(c);
  if (!shortSystemInfo_ || !r || r->frame.size() < 4 || r->frame[0] != 0x00) return r;
  Bytes& f = r->frame;
  f[1] = 0x0B;
  f.erase(f.end() - 3, f.end() - 1);
  return r;
}

// An enabled counter counts each time the field comes up.
void Vx40gmTag::powerOn() {
  const bool wasOff = !powered_;
  Iso15693Core::powerOn();
  if (wasOff) config_.countPowerOn();
}

// ---- Field-file entry -------------------------------------------------------------------

void Vx40gmTag::load(const nlohmann::json& entry) {
  Vx40gmTag staged(*this);
  staged.applyEntry(entry);
  *this = std::move(staged);
}

void Vx40gmTag::applyEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("VX40GM tag: the entry is not an object");
  if (entry.contains("product")) {
    const auto& p = entry["product"];
    const ProductInfo* product = p.is_string() ? FindProduct(p.get<std::string>()) : nullptr;
    if (!product) iso15693::json::Refuse("product", "is neither VX40GM512 nor VX40GM02K");
    if (product != product_) *this = Vx40gmTag(*product);
  }
  loadCommon(entry);
  config_.load(entry);
  eas_.load(entry);
  secrets_.load(entry);
  if (entry.contains("systemInfoFlags")) {
    const std::uint8_t flags = iso15693::json::HexByte(entry["systemInfoFlags"], "systemInfoFlags");
    if (flags != 0x0F && flags != 0x0B) iso15693::json::Refuse("systemInfoFlags", "must be 0F or 0B");
    shortSystemInfo_ = flags == 0x0B;
  }
}

namespace {
constexpr KeyRow kVx40gmKeys[] = {
    {"", iso15693::kCommonKeys},
    {"", "systemInfoFlags registers configurationPassword eas passwords killLocked untraceable signature nextRandom"},
    {"eas", "set locked id config area"},
    {"passwords", "00 01 02 03"},
};
}  // namespace

std::span<const KeyRow> Vx40gmTag::keys() const { return kVx40gmKeys; }

nlohmann::json Vx40gmTag::save() const {
  nlohmann::json j = saveCommon();
  j["systemInfoFlags"] = shortSystemInfo_ ? "0B" : "0F";
  config_.save(j);
  eas_.save(j);
  secrets_.save(j);
  return j;
}

}  // namespace sim::vx40gm

SIM_REGISTER_TAG_FAMILY(sim::vx40gm::kFamilyType, sim::vx40gm::Vx40gmTag);
