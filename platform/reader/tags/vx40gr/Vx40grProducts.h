// The dynamic tags of the VX40GR line and the VX40GM16K/64K, as rows: the ISO15693 product
// row (whose kDynamicSide feature gives the dynamic registers, the mailbox and the GPO) and
// the static register map of the product's layout.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tags/iso15693/Iso15693Products.h"

namespace sim::vx40gr {

// What a static register is to the model: its pointer, its delivered value, the bits a
// write may change (reserved bits are dropped), and what the register stands for.
enum class RegisterRole {
  Plain,
  AreaSecurity,  // RFAxSS / AxSS: bits 1:0 the password, bits 3:2 the access (README)
  AreaEnd,       // ENDAx: the area's last block is ENDAx x 8 + 7
  Gpo,           // GPO: the dynamic GPO_CTRL_Dyn starts from it
  EhMode,        // EH_MODE: 0 energy harvesting on at power-on
  MailboxMode,   // MB_MODE: 1 lets MB_EN be set
  MailboxWatchdog,  // MB_WDG: the watchdog of a message nobody reads
  LockConfig,    // LOCK_CFG: 1 freezes every static register for good
};

struct StaticRegister {
  std::uint8_t pointer;
  std::string_view name;
  std::uint8_t delivered;
  std::uint8_t writable;
  RegisterRole role;
  int area = 0;  // 1 to 4 for the area registers
};

// Which custom codes the silicon answers: the current line, or the earlier 64-kbit revision
// whose dynamic registers sit at AE/AF, whose AD is its fast mailbox read, and which has no
// other fast custom command (README).
enum class CodeMap { Current, EarlierRevision };

struct Product {
  iso15693::ProductInfo info;
  std::span<const StaticRegister> registers;
  CodeMap codes = CodeMap::Current;
};

// nullptr for a name that is none of the six products.
const Product* FindProduct(std::string_view name);
// The pointer's row of the product's map, or nullptr where the map has a gap.
const StaticRegister* FindRegister(const Product& product, std::uint8_t pointer);

}  // namespace sim::vx40gr
