// The ISO15693 products of the maker's VLO, VLOQ and ZT52A lines, as rows of one table.
#pragma once

#include <cstdint>
#include <string_view>

namespace sim::iso15693 {

// Every product stores its user memory in blocks of four bytes.
inline constexpr int kBlockBytes = 4;
// Sector products group their blocks in sectors of 32 blocks (128 bytes); a sector shares
// one security status and one password, and a multiple-block read stays inside one sector.
inline constexpr int kSectorBlocks = 32;
// The longest Read Multiple Blocks the tags accept: 32 blocks keep even the answer with
// block security status (1 + 32 x 5 bytes) well inside the reader's one-byte answer length.
inline constexpr int kMaxReadMultipleBlocks = 32;

// What a product answers beyond the mandatory commands.
enum Feature : unsigned {
  kLockBlock = 1u << 0,           // Lock Block (22); block products
  kKillCode = 1u << 1,            // Write Kill, Lock Kill, Kill (B1/B2 with number 00, A6)
  kSectorPasswords = 1u << 2,     // Write/Lock/Present Sector Password (B1, B2, B3)
  kEnergyHarvesting = 1u << 3,    // the energy-harvesting registers (A0 to A4)
  kExtensionForSystemInfo = 1u << 4,  // Get System Info only with the protocol-extension flag
};

struct ProductInfo {
  std::string_view name;
  int blocks;
  std::uint8_t icReference;
  unsigned features;

  bool has(Feature f) const { return (features & f) != 0; }
  int sectors() const { return has(kSectorPasswords) ? (blocks + kSectorBlocks - 1) / kSectorBlocks : 0; }
};

// nullptr for a name that is none of the nine products.
const ProductInfo* FindProduct(std::string_view name);

}  // namespace sim::iso15693
