// The non-volatile configuration of a VX40GM tag: its eight configuration registers and its
// electronic article surveillance (EAS) state with the 8-block EAS area. README.md beside
// this file has the rules chosen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "tags/iso15693/Iso15693Request.h"

namespace sim::vx40gm {

using Bytes = iso15693::Bytes;

struct Configuration {
  static constexpr int kRegisters = 8;
  static constexpr int kCounterRegister = 4;

  // Registers 0 to 7 as Write Configuration leaves them; register 4 is the counter below.
  std::array<std::uint8_t, kRegisters> registers{};
  std::uint16_t counter = 0;
  // The field file may ask for the configuration password before any register write.
  bool writesNeedPassword = false;

  // Access rights of area 1 (register 0) or area 2 (register 1): bit 0 writes, bit 1 reads
  // and writes need the area's password.
  bool writeNeedsPassword(int area) const { return registers[static_cast<std::size_t>(area - 1)] & 0x03; }
  bool readNeedsPassword(int area) const { return registers[static_cast<std::size_t>(area - 1)] & 0x02; }
  // Register 0 bit 2: the upper half of the user memory is area 2.
  bool twoAreas() const { return registers[0] & 0x04; }
  bool easWriteProtected() const { return registers[2] & 0x01; }
  bool counterEnabled() const { return registers[3] & 0x01; }
  bool locked() const { return registers[6] & 0x01; }

  // What Read Configuration answers behind the flags: one byte, two (least significant
  // first) for the counter; nullopt for a pointer past register 7.
  std::optional<Bytes> read(int pointer) const;
  // A power-on of an enabled counter: it counts on and its "cleared" bit drops.
  void countPowerOn();

  void load(const nlohmann::json& entry);
  void save(nlohmann::json& j) const;
};

struct Eas {
  static constexpr int kFirstBlock = 0xF8;
  static constexpr int kBlocks = 8;
  static constexpr int kBlockBytes = 4;

  bool set = false;     // the tag answers Enable EAS
  bool locked = false;  // Lock EAS: the EAS state, ID, configuration and area stay as they are
  std::array<std::uint8_t, 2> id{};
  std::uint8_t config = 0;  // bit 0: the short telegram
  Bytes area = Bytes(kBlocks * kBlockBytes, 0);

  static bool InArea(int block) { return block >= kFirstBlock && block < kFirstBlock + kBlocks; }
  // The telegram Enable EAS answers: the whole EAS area, or its first half when the
  // configuration asks for the short one.
  Bytes telegram() const;
  // Enable EAS with the option flag: a mask of 0, 8 or 16 bits, compared with the ID bytes
  // in the order they were written.
  bool matches(const Bytes& mask) const;

  void load(const nlohmann::json& entry);
  void save(nlohmann::json& j) const;
};

}  // namespace sim::vx40gm
