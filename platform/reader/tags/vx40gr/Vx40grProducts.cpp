#include "Vx40grProducts.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace sim::vx40gr {
namespace {

using iso15693::ProductInfo;
using R = RegisterRole;

// The static registers of the three maps, one row a pointer: what the register is and its
// name in each map, empty where that map has a gap there.
// - The VX40GR map: 00 to 0A, then 0D to 0F; 0B and 0C are gaps.
// - The earlier revision's map: all sixteen pointers; 0B and 0C are kept but reserved (they
//   read 00 and a write changes nothing).
// - The VX40GM map: 03 to 0A and 0F; 00 to 02 and 0B to 0E are gaps.
// The area ends are delivered at their largest value for the 2048-block memory; the model
// clips an area at the end of a smaller memory, so the first area is the whole memory as
// delivered.
enum MapColumn : std::size_t { kGr, kGrCut11, kGm };

struct LayoutRow {
  std::uint8_t pointer;
  std::uint8_t delivered;
  std::uint8_t writable;
  RegisterRole role;
  int area;
  std::array<std::string_view, 3> names;  // by MapColumn
};

constexpr LayoutRow kLayout[] = {
    {0x00, 0x88, 0xFF, R::Gpo, 0, {"GPO", "GPO", ""}},
    {0x01, 0x03, 0x07, R::Plain, 0, {"IT_TIME", "IT_DURATION", ""}},
    {0x02, 0x01, 0x01, R::EhMode, 0, {"EH_MODE", "EH", ""}},
    {0x03, 0x00, 0x03, R::Plain, 0, {"RF_MNGT", "RFMNGT", "KILL"}},
    {0x04, 0x00, 0x0F, R::AreaSecurity, 1, {"RFA1SS", "RFZ1SS", "A1SS"}},
    {0x05, 0xFF, 0xFF, R::AreaEnd, 1, {"ENDA1", "EndZ1", "ENDA1"}},
    {0x06, 0x00, 0x0F, R::AreaSecurity, 2, {"RFA2SS", "RFZ2SS", "A2SS"}},
    {0x07, 0xFF, 0xFF, R::AreaEnd, 2, {"ENDA2", "EndZ2", "ENDA2"}},
    {0x08, 0x00, 0x0F, R::AreaSecurity, 3, {"RFA3SS", "RFZ3SS", "A3SS"}},
    {0x09, 0xFF, 0xFF, R::AreaEnd, 3, {"ENDA3", "EndZ3", "ENDA3"}},
    {0x0A, 0x00, 0x0F, R::AreaSecurity, 4, {"RFA4SS", "RFZ4SS", "A4SS"}},
    {0x0B, 0x00, 0x00, R::Plain, 0, {"", "RFU", ""}},
    {0x0C, 0x00, 0x00, R::Plain, 0, {"", "RFU", ""}},
    {0x0D, 0x00, 0x01, R::MailboxMode, 0, {"MB_MODE", "MB", ""}},
    {0x0E, 0x03, 0x07, R::MailboxWatchdog, 0, {"MB_WDG", "MB_WDG", ""}},
    {0x0F, 0x00, 0x01, R::LockConfig, 0, {"LOCK_CFG", "LCK_CFG", "LOCK_CFG"}},
};

// One map: the rows that have a name in its column, in pointer order.
template <MapColumn column>
constexpr auto MapOf() {
  constexpr auto count = static_cast<std::size_t>(
      std::count_if(std::begin(kLayout), std::end(kLayout),
                    [](const LayoutRow& row) { return !row.names[column].empty(); }));
  std::array<StaticRegister, count> map{};
  std::size_t at = 0;
  for (const LayoutRow& row : kLayout)
    if (!row.names[column].empty())
      map[at++] = StaticRegister{row.pointer, row.names[column], row.delivered, row.writable, row.role, row.area};
  return map;
}

constexpr auto kGrRegisters = MapOf<kGr>();
constexpr auto kGrCut11Registers = MapOf<kGrCut11>();
constexpr auto kGmRegisters = MapOf<kGm>();
static_assert(kGrRegisters.size() == 14 && kGrCut11Registers.size() == 16 && kGmRegisters.size() == 9);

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
