#include "Vx40grProducts.h"

#include <array>

namespace sim::vx40gr {
namespace {

using iso15693::ProductInfo;
using R = RegisterRole;

// The VX40GR map: 00 to 0A, then 0D to 0F; 0B and 0C are gaps. The area ends are
// delivered at their largest value for the 2048-block memory; the model clips an area at
// the end of a smaller memory, so the first area is the whole memory as delivered.
constexpr std::array kGrRegisters{
    StaticRegister{0x00, "GPO", 0x88, 0xFF, R::Gpo},
    StaticRegister{0x01, "IT_TIME", 0x03, 0x07, R::Plain},
    StaticRegister{0x02, "EH_MODE", 0x01, 0x01, R::EhMode},
    StaticRegister{0x03, "RF_MNGT", 0x00, 0x03, R::Plain},
    StaticRegister{0x04, "RFA1SS", 0x00, 0x0F, R::AreaSecurity, 1},
    StaticRegister{0x05, "ENDA1", 0xFF, 0xFF, R::AreaEnd, 1},
    StaticRegister{0x06, "RFA2SS", 0x00, 0x0F, R::AreaSecurity, 2},
    StaticRegister{0x07, "ENDA2", 0xFF, 0xFF, R::AreaEnd, 2},
    StaticRegister{0x08, "RFA3SS", 0x00, 0x0F, R::AreaSecurity, 3},
    StaticRegister{0x09, "ENDA3", 0xFF, 0xFF, R::AreaEnd, 3},
    StaticRegister{0x0A, "RFA4SS", 0x00, 0x0F, R::AreaSecurity, 4},
    StaticRegister{0x0D, "MB_MODE", 0x00, 0x01, R::MailboxMode},
    StaticRegister{0x0E, "MB_WDG", 0x03, 0x07, R::MailboxWatchdog},
    StaticRegister{0x0F, "LOCK_CFG", 0x00, 0x01, R::LockConfig},
};

// The earlier revision's map: all sixteen pointers; 0B and 0C are kept but reserved (they
// read 00 and a write changes nothing).
constexpr std::array kGrCut11Registers{
    StaticRegister{0x00, "GPO", 0x88, 0xFF, R::Gpo},
    StaticRegister{0x01, "IT_DURATION", 0x03, 0x07, R::Plain},
    StaticRegister{0x02, "EH", 0x01, 0x01, R::EhMode},
    StaticRegister{0x03, "RFMNGT", 0x00, 0x03, R::Plain},
    StaticRegister{0x04, "RFZ1SS", 0x00, 0x0F, R::AreaSecurity, 1},
    StaticRegister{0x05, "EndZ1", 0xFF, 0xFF, R::AreaEnd, 1},
    StaticRegister{0x06, "RFZ2SS", 0x00, 0x0F, R::AreaSecurity, 2},
    StaticRegister{0x07, "EndZ2", 0xFF, 0xFF, R::AreaEnd, 2},
    StaticRegister{0x08, "RFZ3SS", 0x00, 0x0F, R::AreaSecurity, 3},
    StaticRegister{0x09, "EndZ3", 0xFF, 0xFF, R::AreaEnd, 3},
    StaticRegister{0x0A, "RFZ4SS", 0x00, 0x0F, R::AreaSecurity, 4},
    StaticRegister{0x0B, "RFU", 0x00, 0x00, R::Plain},
    StaticRegister{0x0C, "RFU", 0x00, 0x00, R::Plain},
    StaticRegister{0x0D, "MB", 0x00, 0x01, R::MailboxMode},
    StaticRegister{0x0E, "MB_WDG", 0x03, 0x07, R::MailboxWatchdog},
    StaticRegister{0x0F, "LCK_CFG", 0x00, 0x01, R::LockConfig},
};

// The VX40GM map: 03 to 0A and 0F; 00 to 02 and 0B to 0E are gaps.
constexpr std::array kGmRegisters{
    StaticRegister{0x03, "KILL", 0x00, 0x03, R::Plain},
    StaticRegister{0x04, "A1SS", 0x00, 0x0F, R::AreaSecurity, 1},
    StaticRegister{0x05, "ENDA1", 0xFF, 0xFF, R::AreaEnd, 1},
    StaticRegister{0x06, "A2SS", 0x00, 0x0F, R::AreaSecurity, 2},
    StaticRegister{0x07, "ENDA2", 0xFF, 0xFF, R::AreaEnd, 2},
    StaticRegister{0x08, "A3SS", 0x00, 0x0F, R::AreaSecurity, 3},
    StaticRegister{0x09, "ENDA3", 0xFF, 0xFF, R::AreaEnd, 3},
    StaticRegister{0x0A, "A4SS", 0x00, 0x0F, R::AreaSecurity, 4},
    StaticRegister{0x0F, "LOCK_CFG", 0x00, 0x01, R::LockConfig},
};

// Blocks of 4 bytes; Read Multiple Blocks takes up to 256 blocks (the board frames the long
// answer), Write Multiple Blocks up to 4. The 0x02 unknown-command error keeps 01 for the
// mailbox. The IC references are this simulation's own values.
constexpr unsigned kGmFeatures = iso15693::kLockBlock | iso15693::kWriteMultiple | iso15693::kExtendedCommands;
constexpr unsigned kGrFeatures = kGmFeatures | iso15693::kDynamicSide;
constexpr ProductInfo Row(std::string_view name, int blocks, std::uint8_t ic, unsigned features) {
  return ProductInfo{name, blocks, ic, features, 4, 0, 256, 4, iso15693::TagError::NotRecognized};
}

const std::array kProducts{
    Product{Row("VX40GR04K", 128, 0x24, kGrFeatures), kGrRegisters},
    Product{Row("VX40GR16K", 512, 0x26, kGrFeatures), kGrRegisters},
    Product{Row("VX40GR64K", 2048, 0x27, kGrFeatures), kGrRegisters},
    Product{Row("VX40GR64K_cut1.1", 2048, 0x25, kGrFeatures), kGrCut11Registers, CodeMap::EarlierRevision},
    Product{Row("VX40GM16K", 512, 0x2A, kGmFeatures), kGmRegisters},
    Product{Row("VX40GM64K", 2048, 0x2B, kGmFeatures), kGmRegisters},
};

}  // namespace

const Product* FindProduct(std::string_view name) {
  for (const Product& p : kProducts)
    if (p.info.name == name) return &p;
  return nullptr;
}

const StaticRegister* FindRegister(const Product& product, std::uint8_t pointer) {
  for (const StaticRegister& r : product.registers)
    if (r.pointer == pointer) return &r;
  return nullptr;
}

}  // namespace sim::vx40gr
