#include "Iso15693Tag.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Iso15693Json.h"
#include "sim/JsonInput.h"

namespace sim::iso15693 {

const Iso15693Core::CommandRow* Iso15693Tag::familyCommand(std::uint8_t code) const {
  using A = Addressing;
  using T = Iso15693Tag;
  static const CommandRow kCommands[] = {
      {0xA0, Row(&T::cmdReadEhConfig), kEnergyHarvesting, A::Normal, false},
      {0xA1, Row(&T::cmdWriteEhConfig), kEnergyHarvesting, A::Normal, true},
      {0xA2, Row(&T::cmdSetResetEh), kEnergyHarvesting, A::Normal, true},
      {0xA3, Row(&T::cmdCheckEh), kEnergyHarvesting, A::Normal, false},
      {0xA4, Row(&T::cmdWriteDoConfig), kEnergyHarvesting, A::Normal, true},
      {0xA6, Row(&T::cmdKill), kKillCode, A::AddressedOnly, false},
      {0xB1, Row(&T::cmdWritePassword), 0, A::Normal, true},
      {0xB2, Row(&T::cmdLockSectorOrKill), 0, A::Normal, true},
      {0xB3, Row(&T::cmdPresentPassword), kSectorPasswords, A::Normal, false},
  };
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return MakerCommand(code);
}

Iso15693Tag::Iso15693Tag() : Iso15693Tag(*FindProduct("VLO2K")) {}

Iso15693Tag::Iso15693Tag(const ProductInfo& product)
    : Iso15693Core(product),
      sectorStatus_(static_cast<std::size_t>(product.sectors()), 0),
      passwords_(3, Bytes(static_cast<std::size_t>(product.blockBytes), 0)),
      killCode_(static_cast<std::size_t>(product.blockBytes), 0) {}

void Iso15693Tag::powerOff() {
  Iso15693Core::powerOff();
  presentedPassword_ = 0;
}

// ---- Access rules ---------------------------------------------------------------------

// Sector security status (one byte per 32-block sector of the sector products):
//   bit 0     the sector is protected (bits 1 to 4 apply); 0: free access
//   bits 2:1  00 read free, write with password   01 read and write with password
//             10 read free, write never           11 read with password, write never
//   bits 4:3  the password (1 to 3) that opens the sector; 00: none, so it never opens
bool Iso15693Tag::sectorAllows(int block, bool write) const {
  if (!product_->has(kSectorPasswords)) return true;
  const std::uint8_t sss = sectorStatus_[static_cast<std::size_t>(block / product_->sectorBlocks)];
  if (!(sss & 0x01)) return true;
  const int mode = (sss >> 1) & 0x03;
  const int password = (sss >> 3) & 0x03;
  const bool opened = password != 0 && presentedPassword_ == password;
  if (write) return mode <= 1 && opened;
  return (mode == 0 || mode == 2) || opened;
}

// The block security status a read with the option flag and Get Multiple Block Security
// Status report: bit 0 set when the block is locked or its sector protected, bits 1 to 4
// the sector's access mode and password number (block products: bit 0 only).
std::uint8_t Iso15693Tag::blockSecurityStatus(int block) const {
  std::uint8_t bss = Iso15693Core::blockSecurityStatus(block);
  if (product_->has(kSectorPasswords)) bss |= sectorStatus_[static_cast<std::size_t>(block / product_->sectorBlocks)] & 0x1F;
  return bss;
}

std::optional<TagError> Iso15693Tag::readDenied(int block) const {
  if (auto err = Iso15693Core::readDenied(block)) return err;
  if (!sectorAllows(block, false)) return TagError::ReadProtected;
  return std::nullopt;
}

std::optional<TagError> Iso15693Tag::writeDenied(int block) const {
  if (auto err = Iso15693Core::writeDenied(block)) return err;
  if (!sectorAllows(block, true)) return TagError::Locked;
  return std::nullopt;
}


// ---- Passwords, sectors, kill code ----------------------------------------------------

// Password number 00 is the kill code of the products that have one; 1 to 3 are the
// sector passwords. A sector password can be changed only while it is presented.
Iso15693Tag::Reply Iso15693Tag::cmdWritePassword(Command& c) {
  const auto number = c.params.byte();
  const auto value = c.params.bytes(passwords_[0].size());
  if (!number || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number == 0) {
    if (!product_->has(kKillCode)) return Error(c, TagError::BlockNotAvailable);
    if (killLocked_) return Error(c, TagError::Locked);
    killCode_ = *value;
    return Ok(c);
  }
  if (!product_->has(kSectorPasswords) || *number > 3) return Error(c, TagError::BlockNotAvailable);
  if (presentedPassword_ != *number) return Error(c, TagError::Other);
  passwords_[static_cast<std::size_t>(*number - 1)] = *value;
  return Ok(c);
}

// With the reserved flag 0x80 and password number 00 this locks the kill code (the
// protect status byte is kept as sent); otherwise it sets a sector's security status,
// which is possible while the sector is unprotected or its password is presented.
Iso15693Tag::Reply Iso15693Tag::cmdLockSectorOrKill(Command& c) {
  if (c.flags.rfu()) {
    if (!product_->has(kKillCode)) return Error(c, TagError::NotSupported);
    const auto number = c.params.byte();
    const auto status = c.params.byte();
    if (!number || !status || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
    if (*number != 0) return Error(c, TagError::BlockNotAvailable);
    if (killLocked_) return Error(c, TagError::AlreadyLocked);
    killLocked_ = true;
    killProtectStatus_ = *status;
    return Ok(c);
  }
  if (!product_->has(kSectorPasswords)) return Error(c, TagError::NotSupported);
  const auto sector = c.params.number(c.flags.protocolExtension());
  const auto status = c.params.byte();
  if (!sector || !status || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*sector >= product_->sectors()) return Error(c, TagError::BlockNotAvailable);
  std::uint8_t& sss = sectorStatus_[static_cast<std::size_t>(*sector)];
  const int password = (sss >> 3) & 0x03;
  if ((sss & 0x01) && (password == 0 || presentedPassword_ != password)) return Error(c, TagError::AlreadyLocked);
  sss = *status & 0x1F;
  return Ok(c);
}

// Presenting opens the sectors of that password until the field goes off or another
// password is presented; a wrong password closes whatever was open.
Iso15693Tag::Reply Iso15693Tag::cmdPresentPassword(Command& c) {
  const auto number = c.params.byte();
  const auto value = c.params.bytes(passwords_[0].size());
  if (!number || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number < 1 || *number > 3) return Error(c, TagError::BlockNotAvailable);
  if (*value != passwords_[static_cast<std::size_t>(*number - 1)]) {
    presentedPassword_ = 0;
    return Error(c, TagError::Other);
  }
  presentedPassword_ = *number;
  return Ok(c);
}

// Kill is addressed only and needs the kill code, which must have been written: a tag
// still holding the delivered code 00000000 cannot be killed by anyone. The tag answers
// once and is silent from then on, for good.
Iso15693Tag::Reply Iso15693Tag::cmdKill(Command& c) {
  const auto number = c.params.byte();
  const auto code = c.params.bytes(passwords_[0].size());
  if (!number || !code || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number != 0) return Error(c, TagError::BlockNotAvailable);
  const bool neverWritten = std::all_of(killCode_.begin(), killCode_.end(), [](std::uint8_t b) { return b == 0; });
  if (neverWritten || *code != killCode_) return Error(c, TagError::Other);
  state_ = TagState::Killed;
  return Ok(c);
}

// ---- Energy-harvesting registers ------------------------------------------------------

Iso15693Tag::Reply Iso15693Tag::cmdReadEhConfig(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return Ok(c, {ehConfig_});
}

namespace {
std::optional<std::uint8_t> OneByteParameter(ParamCursor& params) {
  const auto v = params.byte();
  if (!v || !params.atEnd()) return std::nullopt;
  return v;
}
}  // namespace

Iso15693Tag::Reply Iso15693Tag::cmdWriteEhConfig(Command& c) {
  const auto v = OneByteParameter(c.params);
  if (!v) return Error(c, TagError::NotRecognized);
  ehConfig_ = *v;
  return Ok(c);
}

// Bit 0 of the parameter sets (1) or resets (0) the energy-harvesting enable.
Iso15693Tag::Reply Iso15693Tag::cmdSetResetEh(Command& c) {
  const auto v = OneByteParameter(c.params);
  if (!v) return Error(c, TagError::NotRecognized);
  ehEnabled_ = (*v & 0x01) != 0;
  return Ok(c);
}

// The control register: bit 0 harvesting enabled, bit 1 harvesting on (enabled while the
// field powers the tag), bit 2 RF field present, bit 3 VCC supply present.
Iso15693Tag::Reply Iso15693Tag::cmdCheckEh(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  std::uint8_t ctrl = 0x04;
  if (ehEnabled_) ctrl |= 0x03;
  if (vccOn_) ctrl |= 0x08;
  return Ok(c, {ctrl});
}

Iso15693Tag::Reply Iso15693Tag::cmdWriteDoConfig(Command& c) {
  const auto v = OneByteParameter(c.params);
  if (!v) return Error(c, TagError::NotRecognized);
  doConfig_ = *v;
  return Ok(c);
}

// ---- Field-file entry -------------------------------------------------------------------

using namespace json;

void Iso15693Tag::load(const nlohmann::json& entry) {
  // The whole entry is read into a copy first, so a value refused half way changes nothing.
  Iso15693Tag staged(*this);
  staged.applyEntry(entry);
  *this = std::move(staged);
}

void Iso15693Tag::applyEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("ISO15693 tag: the entry is not an object");
  if (entry.contains("product")) {
    const auto& p = entry["product"];
    const ProductInfo* product = p.is_string() ? FindProduct(p.get<std::string>()) : nullptr;
    if (!product)
      Refuse("product", "is none of VLO1K, VLO2K, VLOQ2K, ZT52A04E, VLOQ16KE, ZT52A16E, VLOQ64K, ZT52A64, ZT52A64E");
    if (product != product_) *this = Iso15693Tag(*product);
  }
  loadCommon(entry);
  const auto has = [&](const char* key) { return entry.contains(key); };
  const std::size_t passwordBytes = passwords_[0].size();

  if (has("sectorSecurity")) {
    const auto list = HexList(entry["sectorSecurity"], "sectorSecurity", sectorStatus_.size(), 1);
    std::fill(sectorStatus_.begin(), sectorStatus_.end(), 0);
    for (std::size_t i = 0; i < list.size(); ++i) sectorStatus_[i] = list[i][0] & 0x1F;
  }
  if (has("passwords")) {
    const auto list = HexList(entry["passwords"], "passwords", 3, passwordBytes);
    std::copy(list.begin(), list.end(), passwords_.begin());
  }
  if (has("killCode")) killCode_ = HexBytes(entry["killCode"], "killCode", passwordBytes);
  if (has("killLocked")) killLocked_ = Flag(entry["killLocked"], "killLocked");
  if (has("killProtectStatus")) killProtectStatus_ = HexByte(entry["killProtectStatus"], "killProtectStatus");

  if (has("energyHarvesting")) {
    const auto& eh = entry["energyHarvesting"];
    if (!eh.is_object()) Refuse("energyHarvesting", "must be an object");
    if (eh.contains("config")) ehConfig_ = HexByte(eh["config"], "energyHarvesting.config");
    if (eh.contains("enabled")) ehEnabled_ = Flag(eh["enabled"], "energyHarvesting.enabled");
    if (eh.contains("doConfig")) doConfig_ = HexByte(eh["doConfig"], "energyHarvesting.doConfig");
    if (eh.contains("vccOn")) vccOn_ = Flag(eh["vccOn"], "energyHarvesting.vccOn");
  }
  if (has("presentedPassword")) {
    const auto& n = entry["presentedPassword"];
    try {
      presentedPassword_ = static_cast<int>(WholeNumber(n, "presentedPassword", 0, 3));
    } catch (const std::runtime_error&) {
      Refuse("presentedPassword", "must be 0 (none) or 1 to 3");
    }
  }
}

namespace {
constexpr KeyRow kTagKeys[] = {
    {"", kCommonKeys},
    {"", "sectorSecurity passwords killCode killLocked killProtectStatus energyHarvesting presentedPassword"},
    {"energyHarvesting", "config enabled doConfig vccOn"},
};
}  // namespace

std::span<const KeyRow> Iso15693Tag::keys() const { return kTagKeys; }

nlohmann::json Iso15693Tag::save() const {
  nlohmann::json j = saveCommon();
  if (product_->has(kSectorPasswords)) {
    nlohmann::json sss = nlohmann::json::array();
    for (std::uint8_t s : sectorStatus_) sss.push_back(ByteText(s));
    j["sectorSecurity"] = std::move(sss);
    j["passwords"] = HexListOf(passwords_);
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
  return j;
}

}  // namespace sim::iso15693

SIM_REGISTER_TAG_FAMILY(sim::iso15693::kFamilyType, sim::iso15693::Iso15693Tag);
