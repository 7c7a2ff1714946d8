#include "Iso15693Core.h"

#include <algorithm>

namespace sim::iso15693 {
namespace {

// Custom commands (A0 to DF) carry the maker code behind the command code; a tag ignores
// custom commands of other makers.
bool IsCustom(std::uint8_t code) { return code >= 0xA0 && code <= 0xDF; }

}  // namespace

// The commands every product of these lines shares; a family's rows come first.
const Iso15693Core::CommandRow* Iso15693Core::SharedCommand(std::uint8_t code) {
  using A = Addressing;
  using C = Iso15693Core;
  static const CommandRow kCommands[] = {
      {0x01, &C::cmdInventory, 0, A::Inventory, false},
      {0x02, &C::cmdStayQuiet, 0, A::AddressedOnly, false},
      {0x20, &C::readSingle, 0, A::Normal, false},
      {0x21, &C::writeSingle, 0, A::Normal, true},
      {0x22, &C::cmdLockBlock, kLockBlock, A::Normal, true},
      {0x23, &C::readMultiple, 0, A::Normal, false},
      {0x24, &C::writeMultiple, kWriteMultiple, A::Normal, true},
      {0x25, &C::cmdSelect, 0, A::AddressedOnly, false},
      {0x26, &C::cmdResetToReady, 0, A::Normal, false},
      {0x27, &C::cmdWriteAfi, 0, A::Normal, true},
      {0x28, &C::cmdLockAfi, 0, A::Normal, true},
      {0x29, &C::cmdWriteDsfid, 0, A::Normal, true},
      {0x2A, &C::cmdLockDsfid, 0, A::Normal, true},
      {0x2B, &C::cmdSystemInfo, 0, A::Normal, false},
      {0x2C, &C::cmdBlockSecurity, 0, A::Normal, false},
      // The extended commands of ISO/IEC 15693-3: block numbers and counts of two bytes,
      // least significant first, whatever the protocol-extension flag says.
      {0x30, &C::extReadSingle, kExtendedCommands, A::Normal, false},
      {0x31, &C::extWriteSingle, kExtendedCommands, A::Normal, true},
      {0x32, &C::extLockBlock, kExtendedCommands | kLockBlock, A::Normal, true},
      {0x33, &C::extReadMultiple, kExtendedCommands, A::Normal, false},
      {0x34, &C::extWriteMultiple, kExtendedCommands | kWriteMultiple, A::Normal, true},
      {0x3B, &C::extSystemInfo, kExtendedCommands, A::ParameterFirst, false},
      {0x3C, &C::extBlockSecurity, kExtendedCommands, A::Normal, false},
  };
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return nullptr;
}

Iso15693Core::Iso15693Core(const ProductInfo& product)
    : product_(&product),
      uid_(0xE002000000000000ull | (std::uint64_t{product.icReference} << 40) | 1),
      icReference_(product.icReference),
      memory_(static_cast<std::size_t>(product.blocks * product.blockBytes), 0),
      blockLocked_(static_cast<std::size_t>(product.blocks), false),
      worn_(static_cast<std::size_t>(product.blocks), false) {}

std::string Iso15693Core::id() const {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(uid_ >> shift) & 0x0F];
  return out;
}

// Protocol-select parameter byte of ISO15693: bits 5:4 the answer's data rate (00 high,
// 01 the doubled rate of the fast commands, 10 low), bit 1 two subcarriers.
std::optional<ReaderListening> Iso15693Core::ListeningOf(const std::vector<std::uint8_t>& selectParams) {
  if (selectParams.empty()) return std::nullopt;
  const std::uint8_t p = selectParams[0];
  const int rate = (p >> 4) & 0x03;
  return ReaderListening{rate != 2, (p & 0x02) != 0, rate == 1};
}

// A frame whose CRC did not arrive whole is not heard at all.
std::optional<std::vector<std::uint8_t>> Iso15693Core::onFrame(const Frame& in) {
  if (in.protocol != Protocol::ISO15693) return std::nullopt;
  const auto listening = ListeningOf(in.selectParams);
  if (in.eofOnly) return endOfFrame(listening);
  if (!in.crcSent || !in.crcOk) return std::nullopt;
  return request(in.bytes, listening);
}

void Iso15693Core::powerOn() {
  if (powered_) return;
  powered_ = true;
  if (state_ != TagState::Killed) state_ = TagState::Ready;
}

void Iso15693Core::powerOff() {
  powered_ = false;
  if (state_ != TagState::Killed) state_ = TagState::Ready;
  initiated_ = false;
  heldForEof_.reset();
  slotWalk_.reset();
}

const Iso15693Core::CommandRow* Iso15693Core::MakerCommand(std::uint8_t code) {
  using A = Addressing;
  using C = Iso15693Core;
  static const CommandRow kCommands[] = {
      {0xC0, &C::cmdFastReadSingle, 0, A::Normal, false},
      {0xC1, &C::cmdFastInventoryInitiated, 0, A::Inventory, false},
      {0xC2, &C::cmdFastInitiate, 0, A::Broadcast, false},
      {0xC3, &C::cmdFastReadMultiple, 0, A::Normal, false},
      {0xD1, &C::cmdInventoryInitiated, 0, A::Inventory, false},
      {0xD2, &C::cmdInitiate, 0, A::Broadcast, false},
  };
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return nullptr;
}

Iso15693Core::Reply Iso15693Core::Ok(const Command& c, Bytes payload) {
  payload.insert(payload.begin(), 0x00);
  return Answer{std::move(payload), c.flags, c.fast};
}

Iso15693Core::Reply Iso15693Core::Error(const Command& c, TagError code) {
  return Answer{Bytes{0x01, static_cast<std::uint8_t>(code)}, c.flags, c.fast};
}

// The reader decodes an answer only at the rate it was set up for: the standard answers
// follow the data-rate and subcarrier flags of the request; the fast commands answer with
// one subcarrier at twice the high data rate, which only a reader set to its fast mode hears.
std::optional<Bytes> Iso15693Core::Deliver(const Reply& reply, const std::optional<ReaderListening>& reader) {
  if (!reply) return std::nullopt;
  if (reader) {
    const bool heard = reply->fast ? reader->fast && reply->flags.highDataRate()
                                   : !reader->fast && reader->highDataRate == reply->flags.highDataRate() &&
                                         reader->twoSubcarriers == reply->flags.twoSubcarriers();
    if (!heard) return std::nullopt;
  }
  return reply->frame;
}

// Non-addressed requests reach every tag that is not quiet; the select flag keeps them to
// the selected tag; an addressed request reaches the tag of that UID in any state (that is
// how a quiet tag is woken). A Select naming another tag sends the selected one back to Ready.
bool Iso15693Core::addressedToMe(const RequestFlags& flags, ParamCursor& params, std::uint8_t code) {
  if (flags.address()) {
    const auto uid = params.uid();
    if (!uid) return false;
    if (*uid != uid_) {
      if (code == 0x25 && state_ == TagState::Selected) state_ = TagState::Ready;
      return false;
    }
    return !flags.select() || state_ == TagState::Selected;
  }
  if (flags.select()) return state_ == TagState::Selected;
  return state_ != TagState::Quiet;
}

std::optional<Bytes> Iso15693Core::request(const Bytes& frame, const std::optional<ReaderListening>& reader) {
  if (!powered_ || state_ == TagState::Killed) return std::nullopt;
  // Any new request ends a slot walk and drops an answer still waiting for its EOF.
  heldForEof_.reset();
  slotWalk_.reset();
  if (frame.size() < 2) return std::nullopt;

  const RequestFlags flags{frame[0]};
  const std::uint8_t code = frame[1];
  std::size_t start = 2;
  if (IsCustom(code)) {
    if (frame.size() < 3 || frame[2] != makerCode()) return std::nullopt;
    start = 3;
  }
  const CommandRow* row = familyCommand(code);
  if (!row) row = SharedCommand(code);
  const Addressing addressing = row ? row->addressing : Addressing::Normal;
  // Extended Get System Info sends its request field before the UID.
  std::optional<std::uint8_t> leading;
  if (addressing == Addressing::ParameterFirst && frame.size() > start) leading = frame[start++];
  Command c{flags, code, ParamCursor(frame, start), false, leading};

  if (addressing == Addressing::Inventory) {
    if (!flags.inventory()) return std::nullopt;
  } else {
    if (flags.inventory()) return std::nullopt;
    if (addressing == Addressing::Broadcast) {
      if (state_ == TagState::Quiet || (flags.select() && state_ != TagState::Selected)) return std::nullopt;
    } else {
      if (!addressedToMe(flags, c.params, code)) return std::nullopt;
      if (addressing == Addressing::AddressedOnly && !flags.address()) return std::nullopt;
    }
  }
  if (!row || !product_->hasAll(row->needs)) return Deliver(Error(c, product_->unknownCommand), reader);

  Reply reply = (this->*(row->handler))(c);
  if (row->holdsForEof && flags.option() && reply) {
    heldForEof_ = std::move(reply);
    return std::nullopt;
  }
  return Deliver(reply, reader);
}

std::optional<Bytes> Iso15693Core::endOfFrame(const std::optional<ReaderListening>& reader) {
  if (!powered_ || state_ == TagState::Killed) return std::nullopt;
  if (heldForEof_) {
    Reply held = std::move(heldForEof_);
    heldForEof_.reset();
    return Deliver(held, reader);
  }
  if (slotWalk_) {
    SlotWalk& walk = *slotWalk_;
    ++walk.current;
    if (walk.current == walk.mySlot) {
      Reply answer = walk.answer;
      slotWalk_.reset();
      return Deliver(answer, reader);
    }
    if (walk.current >= 15) slotWalk_.reset();
  }
  return std::nullopt;
}

// ---- Inventory ------------------------------------------------------------------------

// A quiet tag never takes part; the AFI (when the request names one) and the mask choose
// the tags; in 16-slot mode each tag waits for the EOF that opens its slot. Malformed
// selections get no error answer: errors from many tags would only collide.
Iso15693Core::Reply Iso15693Core::runInventory(Command& c, bool initiatedOnly, bool fast, InventoryTail tail) {
  if (state_ == TagState::Quiet || hiddenFromInventories()) return std::nullopt;
  if (initiatedOnly && !initiated_) return std::nullopt;
  if (fast && c.flags.twoSubcarriers()) return std::nullopt;
  c.fast = fast;
  const auto sel = ReadInventorySelection(c.params, c.flags, tail != nullptr);
  if (!sel) return std::nullopt;
  if (sel->afi && !AfiMatches(*sel->afi, afi_)) return std::nullopt;
  if (!MaskMatches(*sel, uid_)) return std::nullopt;
  Bytes payload{dsfid_};
  AppendUid(payload, uid_);
  Reply answer = Ok(c, std::move(payload));
  if (tail) {
    if (auto err = (this->*tail)(c, answer->frame)) answer = Error(c, *err);
  }
  if (c.flags.oneSlot()) return answer;
  const int slot = SlotOf(*sel, uid_);
  if (slot == 0) return answer;
  slotWalk_ = SlotWalk{slot, 0, *answer};
  return std::nullopt;
}

Iso15693Core::Reply Iso15693Core::cmdInventory(Command& c) { return runInventory(c, false, false); }
Iso15693Core::Reply Iso15693Core::cmdInventoryInitiated(Command& c) { return runInventory(c, true, false); }
Iso15693Core::Reply Iso15693Core::cmdFastInventoryInitiated(Command& c) { return runInventory(c, true, true); }

// Initiate marks the tag for the next Inventory Initiated (until the field goes off) and
// answers with its DSFID and UID, like a one-slot inventory without selection.
Iso15693Core::Reply Iso15693Core::cmdInitiate(Command& c) {
  if (!c.params.atEnd() || hiddenFromInventories()) return std::nullopt;
  initiated_ = true;
  Bytes payload{dsfid_};
  AppendUid(payload, uid_);
  return Ok(c, std::move(payload));
}

Iso15693Core::Reply Iso15693Core::cmdFastInitiate(Command& c) {
  if (c.flags.twoSubcarriers()) return std::nullopt;
  c.fast = true;
  return cmdInitiate(c);
}

// ---- State commands -------------------------------------------------------------------

// Stay Quiet is never answered: the reader cannot tell which tags heard it.
Iso15693Core::Reply Iso15693Core::cmdStayQuiet(Command& c) {
  if (c.params.atEnd()) state_ = TagState::Quiet;
  return std::nullopt;
}

Iso15693Core::Reply Iso15693Core::cmdSelect(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (c.flags.option()) return Error(c, TagError::OptionNotSupported);
  state_ = TagState::Selected;
  return Ok(c);
}

Iso15693Core::Reply Iso15693Core::cmdResetToReady(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (c.flags.option()) return Error(c, TagError::OptionNotSupported);
  state_ = TagState::Ready;
  return Ok(c);
}

// ---- Access rules ---------------------------------------------------------------------

// Without a family's own rules a block's security status is its lock bit.
std::uint8_t Iso15693Core::blockSecurityStatus(int block) const {
  return blockLocked_[static_cast<std::size_t>(block)] ? 0x01 : 0x00;
}

std::optional<TagError> Iso15693Core::readDenied(int block) const {
  if (block < 0 || block >= product_->blocks) return TagError::BlockNotAvailable;
  return std::nullopt;
}

std::optional<TagError> Iso15693Core::writeDenied(int block) const {
  if (block < 0 || block >= product_->blocks) return TagError::BlockNotAvailable;
  if (blockLocked_[static_cast<std::size_t>(block)]) return TagError::Locked;
  return std::nullopt;
}

// A multiple-block read takes at most the product's number of blocks, all inside the memory
// and, on the sector products, inside one sector (the tag reads one sector's page buffer
// per request).
std::optional<TagError> Iso15693Core::readRangeError(int first, int count) const {
  if (count > product_->maxReadMultiple || first + count > product_->blocks) return TagError::BlockNotAvailable;
  const int sector = product_->sectorBlocks;
  if (sector > 0 && first / sector != (first + count - 1) / sector) return TagError::BlockNotAvailable;
  return std::nullopt;
}

// ---- Blocks ---------------------------------------------------------------------------

// With the option flag each block comes with its security status byte in front.
std::optional<TagError> Iso15693Core::appendBlocks(const Command& c, int first, int count, Bytes& payload) const {
  const int size = product_->blockBytes;
  for (int b = first; b < first + count; ++b) {
    if (auto err = readDenied(b)) return err;
    if (c.flags.option()) payload.push_back(blockSecurityStatus(b));
    const auto at = memory_.begin() + b * size;
    payload.insert(payload.end(), at, at + size);
  }
  return std::nullopt;
}

Iso15693Core::Reply Iso15693Core::readBlocks(Command& c, int first, int count) {
  Bytes payload;
  if (auto err = appendBlocks(c, first, count, payload)) return Error(c, *err);
  return Ok(c, std::move(payload));
}

// Read Single Block and its fast form: the block number alone (two bytes with the
// protocol-extension flag).
Iso15693Core::Reply Iso15693Core::readSingle(Command& c) {
  const auto block = c.params.number(c.flags.protocolExtension());
  if (!block || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return readBlocks(c, *block, 1);
}

// Read Multiple Blocks and its fast form: first block, then the block count less one.
Iso15693Core::Reply Iso15693Core::readMultiple(Command& c) {
  const auto first = c.params.number(c.flags.protocolExtension());
  const auto countLess1 = c.params.byte();
  if (!first || !countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = readRangeError(*first, *countLess1 + 1)) return Error(c, *err);
  return readBlocks(c, *first, *countLess1 + 1);
}

Iso15693Core::Reply Iso15693Core::extReadSingle(Command& c) {
  const auto block = c.params.number(true);
  if (!block || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return readBlocks(c, *block, 1);
}

Iso15693Core::Reply Iso15693Core::extReadMultiple(Command& c) {
  const auto first = c.params.number(true);
  const auto countLess1 = c.params.number(true);
  if (!first || !countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = readRangeError(*first, *countLess1 + 1)) return Error(c, *err);
  return readBlocks(c, *first, *countLess1 + 1);
}

// The maker's fast commands answer at twice the data rate, which the tags support with one
// subcarrier only.
Iso15693Core::Reply Iso15693Core::fast(Command& c, Handler standard) {
  c.fast = true;
  if (c.flags.twoSubcarriers()) return Error(c, TagError::OptionNotSupported);
  return (this->*standard)(c);
}

Iso15693Core::Reply Iso15693Core::cmdFastReadSingle(Command& c) { return fast(c, &Iso15693Core::readSingle); }
Iso15693Core::Reply Iso15693Core::cmdFastReadMultiple(Command& c) { return fast(c, &Iso15693Core::readMultiple); }

// Writes check every block before they change any, so a refused write leaves the memory
// as it was.
Iso15693Core::Reply Iso15693Core::writeBlocks(Command& c, int first, int count) {
  const int size = product_->blockBytes;
  if (count > product_->maxWriteMultiple) return Error(c, TagError::BlockNotAvailable);
  const auto data = c.params.bytes(static_cast<std::size_t>(count * size));
  if (!data || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  for (int b = first; b < first + count; ++b) {
    if (auto err = writeDenied(b)) return Error(c, *err);
    if (worn_[static_cast<std::size_t>(b)]) return Error(c, TagError::NotProgrammed);
  }
  std::copy(data->begin(), data->end(), memory_.begin() + first * size);
  return Ok(c);
}

Iso15693Core::Reply Iso15693Core::writeSingle(Command& c) {
  const auto block = c.params.number(c.flags.protocolExtension());
  if (!block) return Error(c, TagError::NotRecognized);
  return writeBlocks(c, *block, 1);
}

Iso15693Core::Reply Iso15693Core::writeMultiple(Command& c) {
  const auto first = c.params.number(c.flags.protocolExtension());
  const auto countLess1 = c.params.byte();
  if (!first || !countLess1) return Error(c, TagError::NotRecognized);
  return writeBlocks(c, *first, *countLess1 + 1);
}

Iso15693Core::Reply Iso15693Core::extWriteSingle(Command& c) {
  const auto block = c.params.number(true);
  if (!block) return Error(c, TagError::NotRecognized);
  return writeBlocks(c, *block, 1);
}

Iso15693Core::Reply Iso15693Core::extWriteMultiple(Command& c) {
  const auto first = c.params.number(true);
  const auto countLess1 = c.params.number(true);
  if (!first || !countLess1) return Error(c, TagError::NotRecognized);
  return writeBlocks(c, *first, *countLess1 + 1);
}

Iso15693Core::Reply Iso15693Core::lockBlock(Command& c, std::optional<int> block) {
  if (!block || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*block >= product_->blocks) return Error(c, TagError::BlockNotAvailable);
  if (blockLocked_[static_cast<std::size_t>(*block)]) return Error(c, TagError::AlreadyLocked);
  if (worn_[static_cast<std::size_t>(*block)]) return Error(c, TagError::NotLocked);
  blockLocked_[static_cast<std::size_t>(*block)] = true;
  return Ok(c);
}

Iso15693Core::Reply Iso15693Core::cmdLockBlock(Command& c) {
  return lockBlock(c, c.params.number(c.flags.protocolExtension()));
}
Iso15693Core::Reply Iso15693Core::extLockBlock(Command& c) { return lockBlock(c, c.params.number(true)); }

// First block and block count (less one); the answer holds one security status byte per
// block.
Iso15693Core::Reply Iso15693Core::blockSecurity(Command& c, bool twoByteFields) {
  const auto first = c.params.number(twoByteFields);
  const auto countLess1 = c.params.number(twoByteFields);
  if (!first || !countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*first + *countLess1 + 1 > product_->blocks) return Error(c, TagError::BlockNotAvailable);
  Bytes payload;
  for (int b = *first; b <= *first + *countLess1; ++b) payload.push_back(blockSecurityStatus(b));
  return Ok(c, std::move(payload));
}

Iso15693Core::Reply Iso15693Core::cmdBlockSecurity(Command& c) {
  return blockSecurity(c, c.flags.protocolExtension());
}
Iso15693Core::Reply Iso15693Core::extBlockSecurity(Command& c) { return blockSecurity(c, true); }

// ---- AFI, DSFID, system information ---------------------------------------------------

namespace {

// Write or lock one of the two one-byte identifiers that have their own lock.
std::optional<TagError> WriteLockedByte(ParamCursor& params, std::uint8_t& value, bool locked) {
  const auto v = params.byte();
  if (!v || !params.atEnd()) return TagError::NotRecognized;
  if (locked) return TagError::Locked;
  value = *v;
  return std::nullopt;
}

std::optional<TagError> LockByte(ParamCursor& params, bool& locked) {
  if (!params.atEnd()) return TagError::NotRecognized;
  if (locked) return TagError::AlreadyLocked;
  locked = true;
  return std::nullopt;
}

}  // namespace

Iso15693Core::Reply Iso15693Core::Outcome(const Command& c, std::optional<TagError> err) {
  return err ? Error(c, *err) : Ok(c);
}

Iso15693Core::Reply Iso15693Core::cmdWriteAfi(Command& c) { return Outcome(c, WriteLockedByte(c.params, afi_, afiLocked_)); }
Iso15693Core::Reply Iso15693Core::cmdLockAfi(Command& c) { return Outcome(c, LockByte(c.params, afiLocked_)); }
Iso15693Core::Reply Iso15693Core::cmdWriteDsfid(Command& c) {
  return Outcome(c, WriteLockedByte(c.params, dsfid_, dsfidLocked_));
}
Iso15693Core::Reply Iso15693Core::cmdLockDsfid(Command& c) { return Outcome(c, LockByte(c.params, dsfidLocked_)); }

// Info flags 0F: DSFID, AFI, memory size and IC reference follow the UID. The memory size
// is (block count - 1) and (block size - 1); the block count takes two bytes, low byte
// first, with the protocol-extension flag. Without it a product of more than 256 blocks
// cannot state its size and answers info flags 0B (no memory size); products that need the
// extension flag refuse that form altogether.
Iso15693Core::Reply Iso15693Core::cmdSystemInfo(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (c.flags.option()) return Error(c, TagError::OptionNotSupported);
  const bool ext = c.flags.protocolExtension();
  if (!ext && product_->has(kExtensionForSystemInfo)) return Error(c, TagError::OptionNotSupported);
  const int countLess1 = product_->blocks - 1;
  const bool withSize = ext || countLess1 <= 0xFF;
  Bytes payload{static_cast<std::uint8_t>(withSize ? 0x0F : 0x0B)};
  AppendUid(payload, uid_);
  payload.push_back(dsfid_);
  payload.push_back(afi_);
  if (withSize) {
    payload.push_back(static_cast<std::uint8_t>(countLess1 & 0xFF));
    if (ext) payload.push_back(static_cast<std::uint8_t>(countLess1 >> 8));
    payload.push_back(static_cast<std::uint8_t>(product_->blockBytes - 1));
  }
  payload.push_back(icReference_);
  return Ok(c, std::move(payload));
}

// Extended Get System Info (ISO/IEC 15693-3): the request field chooses the fields, and the
// answer's info flags say which ones follow the UID, in this order: DSFID (01), AFI (02),
// memory size (04: block count - 1 in two bytes, low byte first, then block size - 1), IC
// reference (08), command list (20, four bytes). The MOI bit (10) reads 0, block
// addressing; CSI (40) and further flags (80) are not offered and their bits stay 0.
Iso15693Core::Reply Iso15693Core::extSystemInfo(Command& c) {
  if (!c.leading || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  const std::uint8_t info = *c.leading & 0x2F;
  Bytes payload{info};
  AppendUid(payload, uid_);
  if (info & 0x01) payload.push_back(dsfid_);
  if (info & 0x02) payload.push_back(afi_);
  if (info & 0x04) {
    const int countLess1 = product_->blocks - 1;
    payload.push_back(static_cast<std::uint8_t>(countLess1 & 0xFF));
    payload.push_back(static_cast<std::uint8_t>(countLess1 >> 8));
    payload.push_back(static_cast<std::uint8_t>(product_->blockBytes - 1));
  }
  if (info & 0x08) payload.push_back(icReference_);
  if (info & 0x20) {
    const Bytes list = commandList();
    payload.insert(payload.end(), list.begin(), list.end());
  }
  return Ok(c, std::move(payload));
}

}  // namespace sim::iso15693
