// What sets one ISO15693 product apart from another: its memory shape, its limits and the
// commands it answers beyond the mandatory ones. Each family keeps its products as rows of
// a table of these.
#pragma once

#include <cstdint>
#include <string_view>

#include "Iso15693Errors.h"

namespace sim::iso15693 {

// What a product answers beyond the mandatory commands.
enum Feature : unsigned {
  kLockBlock = 1u << 0,               // Lock Block (22, and 32 with the extended commands)
  kKillCode = 1u << 1,                // Write Kill, Lock Kill, Kill (B1/B2 with number 00, A6)
  kSectorPasswords = 1u << 2,         // Write/Lock/Present Sector Password (B1, B2, B3)
  kEnergyHarvesting = 1u << 3,        // the energy-harvesting registers (A0 to A4)
  kExtensionForSystemInfo = 1u << 4,  // Get System Info only with the protocol-extension flag
  kWriteMultiple = 1u << 5,           // Write Multiple Blocks (24, and 34 with the extended commands)
  kExtendedCommands = 1u << 6,        // the commands 30 to 3C of ISO/IEC 15693-3 (two-byte block numbers)
  kDynamicSide = 1u << 7,             // dynamic registers, mailbox and GPO of the dual-interface tags
};

struct ProductInfo {
  std::string_view name;
  int blocks;
  std::uint8_t icReference;
  unsigned features;
  int blockBytes = 4;
  // Sector products group their blocks in sectors (a multiple-block read stays inside one);
  // 0 for products without sectors.
  int sectorBlocks = 0;
  // The longest Read Multiple Blocks and Write Multiple Blocks the product accepts.
  int maxReadMultiple = 32;
  int maxWriteMultiple = 4;
  // The error answered to a command code the product does not have.
  TagError unknownCommand = TagError::NotSupported;

  bool has(Feature f) const { return (features & f) != 0; }
  bool hasAll(unsigned f) const { return (features & f) == f; }
  int sectors() const { return sectorBlocks > 0 ? (blocks + sectorBlocks - 1) / sectorBlocks : 0; }
};

// The VLO, VLOQ and ZT52A products; nullptr for a name that is none of them.
const ProductInfo* FindProduct(std::string_view name);

}  // namespace sim::iso15693
