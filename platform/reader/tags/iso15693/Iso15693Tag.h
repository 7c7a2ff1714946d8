// One tag of the VLO, VLOQ or ZT52A lines on the ISO15693 core: sector passwords and their
// access rules, the kill code, the energy-harvesting registers, Initiate and the fast
// commands of these lines.
#pragma once

#include <cstdint>
#include <vector>

#include "Iso15693Core.h"

namespace sim::iso15693 {

// The field file's "type" of every product of this family; "product" names the product.
inline constexpr const char* kFamilyType = "ISO15693";

class Iso15693Tag : public Iso15693Core {
 public:
  // A VLO2K with the delivered state until load() says otherwise.
  Iso15693Tag();
  explicit Iso15693Tag(const ProductInfo& product);

  std::string type() const override { return kFamilyType; }
  void powerOff() override;

  // Field-file state (see README.md for the keys). load() throws std::invalid_argument
  // with a readable message on a malformed value and then leaves the tag unchanged;
  // save() writes every key load() reads.
  void load(const nlohmann::json& entry) override;
  nlohmann::json save() const override;
  std::span<const KeyRow> keys() const override;

 protected:
  const CommandRow* familyCommand(std::uint8_t code) const override;
  std::uint8_t blockSecurityStatus(int block) const override;
  std::optional<TagError> readDenied(int block) const override;
  std::optional<TagError> writeDenied(int block) const override;

 private:
  bool sectorAllows(int block, bool write) const;
  // Applies an entry key by key; load() runs it on a copy.
  void applyEntry(const nlohmann::json& entry);

  Reply cmdWritePassword(Command& c);
  Reply cmdLockSectorOrKill(Command& c);
  Reply cmdPresentPassword(Command& c);
  Reply cmdKill(Command& c);

  Reply cmdReadEhConfig(Command& c);
  Reply cmdWriteEhConfig(Command& c);
  Reply cmdSetResetEh(Command& c);
  Reply cmdCheckEh(Command& c);
  Reply cmdWriteDoConfig(Command& c);

  // Non-volatile.
  std::vector<std::uint8_t> sectorStatus_;
  std::vector<Bytes> passwords_;  // numbers 1 to 3 at index 0 to 2
  Bytes killCode_;
  bool killLocked_ = false;
  std::uint8_t killProtectStatus_ = 0;
  std::uint8_t ehConfig_ = 0, doConfig_ = 0;
  bool ehEnabled_ = false;
  bool vccOn_ = false;

  // Volatile.
  int presentedPassword_ = 0;  // 0: none
};

}  // namespace sim::iso15693
