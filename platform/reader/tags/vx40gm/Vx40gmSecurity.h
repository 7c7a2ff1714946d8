// What a VX40GM tag keeps for its passwords and the commands they guard: the four
// passwords, the random number that Present Password and Enable Untraceable Mode are
// combined with, the kill password's lock, untraceable mode and the signature. README.md
// beside this file has the rules chosen.
#pragma once

#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "tags/iso15693/Iso15693Request.h"

namespace sim::vx40gm {

using Bytes = iso15693::Bytes;

// Password 00 guards Kill and untraceable mode, 01 and 02 the two areas, 03 the
// configuration.
inline constexpr int kKillPassword = 0;
inline constexpr int kPasswordCount = 4;

struct Secrets {
  // Non-volatile. Password 01 is 4 or 8 bytes long, the others 4.
  std::array<Bytes, kPasswordCount> passwords{Bytes(4, 0), Bytes(4, 0), Bytes(4, 0), Bytes(4, 0)};
  bool killLocked = false;
  bool untraceable = false;
  Bytes signature = Bytes(32, 0);
  std::uint16_t nextRandom = 0x3C5A;  // the random number the next Get Random Number draws

  // Volatile: lost when the field goes off.
  std::uint16_t random = 0;  // the last one drawn, 0000 before the first
  unsigned presented = 0;    // bit n: password n presented since the field came up

  // Draws a fresh random number: R1 (high byte) goes first on air, then R0.
  std::uint16_t draw();
  // The bytes as sent, combined again with the random number (R1, R0, R1, ...).
  Bytes uncombined(const Bytes& sent) const;
  bool isPresented(int number) const { return (presented >> number) & 1u; }
  // A kill password never written (00000000) opens neither Kill nor untraceable mode.
  bool killPasswordWritten() const;
  void powerOff();

  // Field-file keys (README.md); a refused value throws naming its key.
  void load(const nlohmann::json& entry);
  void save(nlohmann::json& entry) const;
};

}  // namespace sim::vx40gm
