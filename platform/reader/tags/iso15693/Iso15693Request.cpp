/*
 * Takes request parameters apart in the order they arrive and answers the inventory questions of
 * who replies and in which slot. The takes of a ParamCursor share one position, so the order of
 * calls decides which field a byte belongs to. ReadInventorySelection builds the trimmed mask that
 * MaskMatches and SlotOf then apply to a UID.
 */
#include "Iso15693Request.h"

namespace sim::iso15693 {

std::optional<std::uint8_t> ParamCursor::byte() {
  if (atEnd()) return std::nullopt;
  return frame_[pos_++];
}

// All or nothing: when too few bytes remain, the position does not move.
std::optional<Bytes> ParamCursor::bytes(std::size_t n) {
  if (remaining() < n) return std::nullopt;
  Bytes out(frame_.begin() + static_cast<std::ptrdiff_t>(pos_),
            frame_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return out;
}

std::optional<std::uint64_t> ParamCursor::uid() {
  auto raw = bytes(8);
  if (!raw) return std::nullopt;
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | (*raw)[static_cast<std::size_t>(i)];
  return v;
}

// Bytes 34 12 give 0x1234. If the high byte is missing, the low one has already been consumed.
std::optional<int> ParamCursor::number(bool twoBytes) {
  auto lo = byte();
  if (!lo) return std::nullopt;
  if (!twoBytes) return *lo;
  auto hi = byte();
  if (!hi) return std::nullopt;
  return *lo | (*hi << 8);
}

std::optional<InventorySelection> ReadInventorySelection(ParamCursor& params, const RequestFlags& flags,
                                                          bool trailing) {
  InventorySelection sel;
  if (flags.afi()) {
    sel.afi = params.byte();
    if (!sel.afi) return std::nullopt;
  }
  auto len = params.byte();
  if (!len) return std::nullopt;
  sel.maskBits = *len;
  if (sel.maskBits > (flags.oneSlot() ? 64 : 60)) return std::nullopt;
  // Rounds up to whole bytes: a 12-bit mask occupies two.
  auto value = params.bytes(static_cast<std::size_t>((sel.maskBits + 7) / 8));
  if (!value || (!trailing && !params.atEnd())) return std::nullopt;
  for (std::size_t i = value->size(); i-- > 0;) sel.mask = (sel.mask << 8) | (*value)[i];
  // Clears padding bits so MaskMatches can compare directly: bytes 34 12 with 12 bits leave 0x234.
  // Shifting a 64-bit value by 64 is undefined, hence the guard.
  if (sel.maskBits < 64) sel.mask &= (std::uint64_t{1} << sel.maskBits) - 1;
  return sel;
}

bool AfiMatches(std::uint8_t requestAfi, std::uint8_t tagAfi) {
  if (requestAfi == 0) return true;
  // X0 reaches every sub-family of family X; XY and the proprietary 0Y only that value.
  if ((requestAfi & 0x0F) == 0) return (tagAfi & 0xF0) == requestAfi;
  return tagAfi == requestAfi;
}

bool MaskMatches(const InventorySelection& sel, std::uint64_t uid) {
  if (sel.maskBits == 0) return true;
  const std::uint64_t bits = sel.maskBits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << sel.maskBits) - 1;
  return (uid & bits) == sel.mask;
}

// Needs maskBits of at most 60, which ReadInventorySelection ensures for 16-slot requests. With an
// 8-bit mask, a UID ending in 5A3F answers in slot 10.
int SlotOf(const InventorySelection& sel, std::uint64_t uid) {
  return static_cast<int>((uid >> sel.maskBits) & 0x0F);
}

void AppendUid(Bytes& out, std::uint64_t uid) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(uid >> (8 * i)));
}

}  // namespace sim::iso15693
