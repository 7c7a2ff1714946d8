// The PWM dynamic tags VX40GR02K-W1 (one output) and VX40GR02K-W2 (two outputs): 64 user
// blocks in two areas, a PWM control block per output (F8, F9), six configuration
// registers (A0/A1) and four passwords (B1/B3) that open the areas, the PWM blocks and the
// configuration. README.md beside this file has the rules chosen.
#pragma once

#include <array>
#include <cstdint>

#include "Iso15693Tag.h"

namespace sim::iso15693 {

inline constexpr const char* kPwmFamilyType = "VX40GR-PWM";

// What one PWM output drives, decoded from its control block.
struct PwmOutput {
  bool enabled = false;
  int period = 0;      // resolution steps per period (15 bits)
  int pulseWidth = 0;  // resolution steps of the pulse (15 bits)
};

class PwmTag : public Iso15693Tag {
 public:
  // The configuration registers.
  enum Register : int { kArea1Sa = 0, kArea2Sa = 1, kPwmSa = 2, kPwmConfig = 3, kLockConfig = 4, kSecId = 5 };
  static constexpr int kRegisters = 6;
  // The passwords: 0 opens the PWM blocks, 1 and 2 the areas, 3 the configuration.
  static constexpr int kPwmPassword = 0, kArea1Password = 1, kArea2Password = 2, kConfigPassword = 3;
  static constexpr int kAreaBlocks = 32;  // area 1: blocks 00-1F, area 2: 20-3F
  static constexpr std::uint8_t kFirstPwmBlock = 0xF8;

  // A VX40GR02K-W2 with the delivered state until load() says otherwise.
  PwmTag();
  PwmTag(const ProductInfo& product, int outputs);

  std::string type() const override { return kPwmFamilyType; }
  void powerOff() override;
  void load(const nlohmann::json& entry) override;
  nlohmann::json save() const override;
  std::span<const KeyRow> keys() const override;

  int outputs() const { return outputs_; }
  PwmOutput output(int index) const;

 protected:
  const CommandRow* familyCommand(std::uint8_t code) const override;
  std::uint8_t blockSecurityStatus(int block) const override;
  std::optional<TagError> readDenied(int block) const override;
  std::optional<TagError> writeDenied(int block) const override;

 private:
  void applyEntry(const nlohmann::json& entry);
  // The PWM block a request names (F8, F9), or nullopt for a user block.
  std::optional<int> pwmBlockOf(const Command& c) const;
  // Access by the security attribute of the area and whether its password is presented.
  bool allows(std::uint8_t attribute, int password, bool write) const;
  bool presented(int password) const { return (presented_ >> password) & 1; }
  std::size_t passwordBytes(int number) const;

  Reply cmdReadSingle(Command& c);
  Reply cmdWriteSingle(Command& c);
  Reply cmdLock(Command& c);
  Reply cmdReadConfig(Command& c);
  Reply cmdWriteConfig(Command& c);
  Reply cmdWritePassword(Command& c);
  Reply cmdPresentPassword(Command& c);

  int outputs_ = 2;
  // Non-volatile.
  std::array<std::array<std::uint8_t, 4>, 2> pwmBlocks_{};
  bool pwmLocked_ = false;  // F8 (Lock Block); F9 cannot be locked
  std::array<std::uint8_t, kRegisters> config_{};
  std::array<Bytes, 4> passwordValues_{};  // number 1 holds 8 bytes (32-bit use: the first 4)
  // Volatile: the passwords presented since power-on, one bit each.
  unsigned presented_ = 0;
};

}  // namespace sim::iso15693
