// A dynamic tag of the VX40GR line (or a VX40GM16K/64K) on the ISO15693 core: static
// registers with their areas and lock, dynamic registers, the fast-transfer mailbox shared
// with the wired (I2C) host, Manage GPO, four 64-bit passwords and the maker's fast
// commands. README.md beside this file has the rules chosen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tags/iso15693/Iso15693Core.h"
#include "HostApplication.h"
#include "Vx40grProducts.h"

namespace sim::vx40gr {

inline constexpr const char* kFamilyType = "VX40GR";

// Bits of the dynamic registers.
namespace bits {
inline constexpr std::uint8_t kGpoEnable = 0x80, kRfUserEnable = 0x01, kRfInterruptEnable = 0x04;
inline constexpr std::uint8_t kEhEnable = 0x01, kEhOn = 0x02, kFieldOn = 0x04, kVccOn = 0x08;
inline constexpr std::uint8_t kMbEnable = 0x01, kHostPutMsg = 0x02, kRfPutMsg = 0x04, kHostMissMsg = 0x10,
                              kRfMissMsg = 0x20, kHostCurrentMsg = 0x40, kRfCurrentMsg = 0x80;
}  // namespace bits

class Vx40grTag : public iso15693::Iso15693Core {
 public:
  // A VX40GR04K with the delivered state until load() says otherwise.
  Vx40grTag();
  explicit Vx40grTag(const Product& product);

  std::string type() const override { return kFamilyType; }
  void powerOff() override;
  std::optional<std::vector<std::uint8_t>> onWired(const std::vector<std::uint8_t>& request) override;
  void onClock(std::uint64_t nowMicros) override;

  // Field-file state (README.md); a refused entry throws and leaves the tag unchanged.
  void load(const nlohmann::json& entry) override;
  nlohmann::json save() const override;
  std::span<const KeyRow> keys() const override;

 protected:
  const CommandRow* familyCommand(std::uint8_t code) const override;
  std::uint8_t blockSecurityStatus(int block) const override;
  std::optional<iso15693::TagError> readDenied(int block) const override;
  std::optional<iso15693::TagError> writeDenied(int block) const override;
  iso15693::Bytes commandList() const override;

 private:
  using TagError = iso15693::TagError;
  using Bytes = iso15693::Bytes;

  // Applies an entry key by key; load() runs it on a copy.
  void applyEntry(const nlohmann::json& entry);

  // Registers.
  std::uint8_t staticValue(RegisterRole role, int area = 0) const;
  int areaOf(int block) const;
  bool areaOpened(int area) const;
  std::optional<std::uint8_t> dynamicValue(std::uint8_t pointer) const;
  std::optional<TagError> writeDynamic(std::uint8_t pointer, std::uint8_t value);
  std::optional<TagError> writeStatic(std::uint8_t pointer, std::uint8_t value);
  void powerOnDynamics();

  // Mailbox, for both sides: `fromRf` says who acts.
  std::optional<TagError> putMessage(const Bytes& message, bool fromRf);
  std::optional<Bytes> readMessage(int pointer, int count, bool fromRf, TagError& err);
  std::uint64_t watchdogMicros() const;

  Reply cmdReadConfig(Command& c);
  Reply cmdWriteConfig(Command& c);
  Reply cmdManageGpo(Command& c);
  Reply cmdWriteMessage(Command& c);
  Reply cmdReadMessageLength(Command& c);
  Reply cmdReadMessage(Command& c);
  Reply cmdReadDynamic(Command& c);
  Reply cmdWriteDynamic(Command& c);
  Reply cmdWritePassword(Command& c);
  Reply cmdPresentPassword(Command& c);
  Reply cmdFastExtReadSingle(Command& c);
  Reply cmdFastExtReadMultiple(Command& c);
  Reply cmdFastWriteMessage(Command& c);
  Reply cmdFastReadMessageLength(Command& c);
  Reply cmdFastReadMessage(Command& c);
  Reply cmdFastReadDynamic(Command& c);
  Reply cmdFastWriteDynamic(Command& c);

  const Product* family_;

  // Non-volatile.
  std::vector<std::uint8_t> static_;  // by pointer, 00 to 0F
  std::array<Bytes, 4> passwords_;    // 00 (configuration) to 03, 8 bytes each
  bool vcc_ = false;                  // the wired host powers the tag
  HostApplication host_;              // the board's application on the wired side

  // Dynamic registers and mailbox: kept while VCC powers the tag, else reset at field off.
  std::uint8_t gpoCtrl_ = 0, ehCtrl_ = 0, mbCtrl_ = 0;
  Bytes message_;
  std::optional<std::uint64_t> watchdogDeadline_;
  bool gpoLevel_ = false;  // Manage GPO: set (true) or reset
  int gpoPulses_ = 0;      // interrupts sent
  std::uint64_t now_ = 0;

  // Volatile: the password presented (none before the first good Present Password).
  std::optional<int> presented_;
};

}  // namespace sim::vx40gr
