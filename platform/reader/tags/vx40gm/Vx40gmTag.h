// One tag of the VX40GM512 or VX40GM02K on the ISO15693 core: one-byte block numbers, a
// security status byte per block, Initiate and Inventory Initiated, the maker's Inventory
// Read and the fast forms of its reads. README.md beside this file has the rules chosen.
#pragma once

#include <cstdint>
#include <string_view>

#include "Vx40gmConfig.h"
#include "Vx40gmSecurity.h"
#include "tags/iso15693/Iso15693Core.h"

namespace sim::vx40gm {

inline constexpr const char* kFamilyType = "VX40GM";

// nullptr for a name that is neither product.
const iso15693::ProductInfo* FindProduct(std::string_view name);

class Vx40gmTag : public iso15693::Iso15693Core {
 public:
  // A VX40GM02K with the delivered state until load() says otherwise.
  Vx40gmTag();
  explicit Vx40gmTag(const iso15693::ProductInfo& product);

  std::string type() const override { return kFamilyType; }

  // Field-file state (README.md); a refused entry throws and leaves the tag unchanged.
  void load(const nlohmann::json& entry) override;
  nlohmann::json save() const override;
  std::span<const KeyRow> keys() const override;

 protected:
  const CommandRow* familyCommand(std::uint8_t code) const override;
  void powerOn() override;
  // The areas' access rights of the configuration registers.
  std::optional<iso15693::TagError> readDenied(int block) const override;
  std::optional<iso15693::TagError> writeDenied(int block) const override;
  void powerOff() override;
  bool hiddenFromInventories() const override { return secrets_.untraceable; }
  // Password n (00 to 03) presented since the field came up.
  bool passwordPresented(int number) const;

 private:
  using TagError = iso15693::TagError;
  using Bytes = iso15693::Bytes;

  void applyEntry(const nlohmann::json& entry);

  Reply cmdInventoryRead(Command& c);
  Reply cmdFastInventoryRead(Command& c);
  std::optional<TagError> inventoryReadBlocks(Command& c, Bytes& payload);
  Reply cmdSystemInformation(Command& c);

  // Configuration registers, EAS and the EAS area (Vx40gmConfig.cpp).
  Reply cmdReadConfiguration(Command& c);
  Reply cmdWriteConfiguration(Command& c);
  Reply cmdSetEas(Command& c);
  Reply cmdResetEas(Command& c);
  Reply cmdLockEas(Command& c);
  Reply cmdEnableEas(Command& c);
  Reply cmdWriteEasId(Command& c);
  Reply cmdWriteEasConfig(Command& c);
  Reply setEas(Command& c, bool on);
  std::optional<TagError> easChangeDenied() const;
  bool configurationPasswordOpen() const;
  // Area 1, or 2 for the upper half of the memory when register 0 splits it.
  int areaOf(int block) const;
  Reply cmdReadSingleBlock(Command& c);
  Reply cmdReadMultipleBlocks(Command& c);
  Reply cmdWriteSingleBlock(Command& c);
  Reply cmdFastReadSingleBlock(Command& c);
  Reply cmdFastReadMultipleBlocks(Command& c);
  static std::optional<int> easAreaBlock(const Command& c);
  Reply easAreaRead(Command& c, int first, int count);

  // Passwords, kill, untraceable mode and signature (Vx40gmSecurity.cpp).
  Reply cmdGetRandomNumber(Command& c);
  Reply cmdPresentPassword(Command& c);
  Reply cmdWritePassword(Command& c);
  Reply cmdKill(Command& c);
  Reply cmdLockKill(Command& c);
  Reply cmdEnableUntraceableMode(Command& c);
  Reply cmdReadSignature(Command& c);

  // Get System Info answers information flags 0B (no memory size) instead of 0F.
  bool shortSystemInfo_ = false;
  Secrets secrets_;
  Configuration config_;
  Eas eas_;
};

}  // namespace sim::vx40gm
