#include "Iso15693Products.h"

#include <array>

namespace sim::iso15693 {
namespace {

// Every product stores its user memory in blocks of four bytes. Sector products group them
// in sectors of 32 blocks (128 bytes): a sector shares one security status and one
// password, and a multiple-block read stays inside one sector. Read Multiple Blocks takes at
// most 32 blocks: even the answer with block security status (1 + 32 x 5 bytes) stays well
// inside the reader's one-byte answer length.
constexpr int kSector = 32;

// The VLO tags are block products with a kill code; the VLOQ2K adds sector passwords; the
// larger VLOQ and ZT52A tags replace Lock Block by sector passwords, and the "E" references
// add the energy-harvesting registers. The 64-kbit references without "E" describe their
// 2048 blocks only with the two-byte memory-size field, so they need the extension flag.
// The IC references are this simulation's own values (one per product, so a reader can tell
// them apart); a field file may give another one.
constexpr std::array kProducts{
    ProductInfo{"VLO1K", 32, 0x40, kLockBlock | kKillCode},
    ProductInfo{"VLO2K", 64, 0x41, kLockBlock | kKillCode},
    ProductInfo{"VLOQ2K", 64, 0x42, kLockBlock | kKillCode | kSectorPasswords, 4, kSector},
    ProductInfo{"ZT52A04E", 128, 0x5A, kSectorPasswords | kEnergyHarvesting, 4, kSector},
    ProductInfo{"VLOQ16KE", 512, 0x4E, kSectorPasswords | kEnergyHarvesting, 4, kSector},
    ProductInfo{"ZT52A16E", 512, 0x4F, kSectorPasswords | kEnergyHarvesting, 4, kSector},
    ProductInfo{"VLOQ64K", 2048, 0x2C, kSectorPasswords | kExtensionForSystemInfo, 4, kSector},
    ProductInfo{"ZT52A64", 2048, 0x2D, kSectorPasswords | kExtensionForSystemInfo, 4, kSector},
    ProductInfo{"ZT52A64E", 2048, 0x5E, kSectorPasswords | kEnergyHarvesting, 4, kSector},
};

}  // namespace

const ProductInfo* FindProduct(std::string_view name) {
  for (const ProductInfo& p : kProducts)
    if (p.name == name) return &p;
  return nullptr;
}

}  // namespace sim::iso15693
