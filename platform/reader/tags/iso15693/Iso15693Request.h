// Pure pieces of an ISO/IEC 15693-3 request as a tag reads it: the flags byte, the parameter
// cursor, the inventory selection by AFI and mask, and the slot of a 16-slot inventory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace sim::iso15693 {

using Bytes = std::vector<std::uint8_t>;

// The request flags byte. Bits 1 to 4 mean the same in every request; bits 5 and 6 change
// their meaning when the inventory flag is set (AFI present, one slot instead of select,
// address). Bit 8 is reserved by the standard; the kill-code lock uses it.
struct RequestFlags {
  std::uint8_t raw = 0;

  bool twoSubcarriers() const { return raw & 0x01; }
  bool highDataRate() const { return raw & 0x02; }
  bool inventory() const { return raw & 0x04; }
  bool protocolExtension() const { return raw & 0x08; }
  bool select() const { return !inventory() && (raw & 0x10); }
  bool address() const { return !inventory() && (raw & 0x20); }
  bool afi() const { return inventory() && (raw & 0x10); }
  bool oneSlot() const { return inventory() && (raw & 0x20); }
  bool option() const { return raw & 0x40; }
  bool rfu() const { return raw & 0x80; }
};

// Reads the parameters of a request in order; every take fails (nullopt) past the end.
class ParamCursor {
 public:
  ParamCursor(const Bytes& frame, std::size_t start) : frame_(frame), pos_(start) {}
  std::size_t remaining() const { return pos_ < frame_.size() ? frame_.size() - pos_ : 0; }
  bool atEnd() const { return remaining() == 0; }
  std::optional<std::uint8_t> byte();
  std::optional<Bytes> bytes(std::size_t n);
  // The UID field of an addressed request: 8 bytes, least significant first.
  std::optional<std::uint64_t> uid();
  // A block (or sector) number: one byte, or two bytes low byte first when the request
  // carries the protocol-extension flag.
  std::optional<int> number(bool twoBytes);

 private:
  const Bytes& frame_;
  std::size_t pos_;
};

// The selection part of an inventory request: optional AFI, the mask length in bits and
// the mask value, whose bytes are sent least significant first and padded with zero bits.
struct InventorySelection {
  std::optional<std::uint8_t> afi;
  int maskBits = 0;
  std::uint64_t mask = 0;
};

// nullopt when the selection is malformed (missing bytes, a mask longer than 64 bits, or
// longer than 60 bits in 16-slot mode where 4 UID bits must remain for the slot number);
// a tag stays silent on such a request rather than collide with an error.
// With `trailing` the command's own parameters follow the selection (Inventory Read).
std::optional<InventorySelection> ReadInventorySelection(ParamCursor& params, const RequestFlags& flags,
                                                          bool trailing = false);

// AFI matching (ISO/IEC 15693-3): a request AFI of 00 reaches every tag; X0 every tag of
// family X; XY only tags of that family and sub-family; 0Y only the proprietary
// sub-family Y (family 0), never sub-family Y of another family.
bool AfiMatches(std::uint8_t requestAfi, std::uint8_t tagAfi);

// The least significant maskBits bits of the UID must equal the mask.
bool MaskMatches(const InventorySelection& sel, std::uint64_t uid);

// In a 16-slot inventory a tag answers in the slot given by the four UID bits that
// follow the mask.
int SlotOf(const InventorySelection& sel, std::uint64_t uid);

// The UID as it goes on air: least significant byte first.
void AppendUid(Bytes& out, std::uint64_t uid);

}  // namespace sim::iso15693
