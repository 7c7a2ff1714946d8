#include "Iso15693Tag.h"

#include <algorithm>

namespace sim::iso15693 {

// A request as the command handlers see it: its flags, its code and a cursor standing on
// the first parameter (behind the maker code and the UID, when they were sent).
struct Iso15693Tag::Command {
  RequestFlags flags;
  std::uint8_t code;
  ParamCursor params;
  bool fast = false;
};

namespace {

// How a command is addressed.
enum class Addressing {
  Normal,         // non-addressed, addressed or selected, as the flags say
  AddressedOnly,  // silent unless the address flag names this tag (Stay Quiet, Select, Kill)
  Broadcast,      // to every tag that is not quiet; the address flag is not looked at (Initiate)
  Inventory,      // carries the inventory flag and an AFI/mask selection instead of a UID
};

// Custom commands (A0 to DF) carry the maker code behind the command code; a tag ignores
// custom commands of other makers.
bool IsCustom(std::uint8_t code) { return code >= 0xA0 && code <= 0xDF; }

}  // namespace

struct Iso15693Tag::CommandRow {
  std::uint8_t code;
  Handler handler;
  unsigned needs;  // Feature bits the product must have, else error 01
  Addressing addressing;
  // Writes and locks with the option flag answer only at the reader's next lone EOF,
  // so that one reader can time the programming of many tags (ISO/IEC 15693-3, option flag).
  bool holdsForEof;
};

const Iso15693Tag::CommandRow* Iso15693Tag::FindCommand(std::uint8_t code) {
  using A = Addressing;
  static const CommandRow kCommands[] = {
      {0x01, &Iso15693Tag::cmdInventory, 0, A::Inventory, false},
      {0x02, &Iso15693Tag::cmdStayQuiet, 0, A::AddressedOnly, false},
      {0x20, &Iso15693Tag::cmdReadSingle, 0, A::Normal, false},
      {0x21, &Iso15693Tag::cmdWriteSingle, 0, A::Normal, true},
      {0x22, &Iso15693Tag::cmdLockBlock, kLockBlock, A::Normal, true},
      {0x23, &Iso15693Tag::cmdReadMultiple, 0, A::Normal, false},
      {0x25, &Iso15693Tag::cmdSelect, 0, A::AddressedOnly, false},
      {0x26, &Iso15693Tag::cmdResetToReady, 0, A::Normal, false},
      {0x27, &Iso15693Tag::cmdWriteAfi, 0, A::Normal, true},
      {0x28, &Iso15693Tag::cmdLockAfi, 0, A::Normal, true},
      {0x29, &Iso15693Tag::cmdWriteDsfid, 0, A::Normal, true},
      {0x2A, &Iso15693Tag::cmdLockDsfid, 0, A::Normal, true},
      {0x2B, &Iso15693Tag::cmdSystemInfo, 0, A::Normal, false},
      {0x2C, &Iso15693Tag::cmdBlockSecurity, 0, A::Normal, false},
      {0xA0, &Iso15693Tag::cmdReadEhConfig, kEnergyHarvesting, A::Normal, false},
      {0xA1, &Iso15693Tag::cmdWriteEhConfig, kEnergyHarvesting, A::Normal, true},
      {0xA2, &Iso15693Tag::cmdSetResetEh, kEnergyHarvesting, A::Normal, true},
      {0xA3, &Iso15693Tag::cmdCheckEh, kEnergyHarvesting, A::Normal, false},
      {0xA4, &Iso15693Tag::cmdWriteDoConfig, kEnergyHarvesting, A::Normal, true},
      {0xA6, &Iso15693Tag::cmdKill, kKillCode, A::AddressedOnly, false},
      {0xB1, &Iso15693Tag::cmdWritePassword, 0, A::Normal, true},
      {0xB2, &Iso15693Tag::cmdLockSectorOrKill, 0, A::Normal, true},
      {0xB3, &Iso15693Tag::cmdPresentPassword, kSectorPasswords, A::Normal, false},
      {0xC0, &Iso15693Tag::cmdFastReadSingle, 0, A::Normal, false},
      {0xC1, &Iso15693Tag::cmdFastInventoryInitiated, 0, A::Inventory, false},
      {0xC2, &Iso15693Tag::cmdFastInitiate, 0, A::Broadcast, false},
      {0xC3, &Iso15693Tag::cmdFastReadMultiple, 0, A::Normal, false},
      {0xD1, &Iso15693Tag::cmdInventoryInitiated, 0, A::Inventory, false},
      {0xD2, &Iso15693Tag::cmdInitiate, 0, A::Broadcast, false},
  };
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return nullptr;
}

Iso15693Tag::Iso15693Tag() : Iso15693Tag(*FindProduct("VLO2K")) {}

Iso15693Tag::Iso15693Tag(const ProductInfo& product)
    : product_(&product),
      uid_(0xE002000000000000ull | (std::uint64_t{product.icReference} << 40) | 1),
      icReference_(product.icReference),
      memory_(static_cast<std::size_t>(product.blocks * kBlockBytes), 0),
      blockLocked_(static_cast<std::size_t>(product.blocks), false),
      worn_(static_cast<std::size_t>(product.blocks), false),
      sectorStatus_(static_cast<std::size_t>(product.sectors()), 0),
      passwords_(3, Bytes(kBlockBytes, 0)),
      killCode_(kBlockBytes, 0) {}

std::string Iso15693Tag::id() const {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(uid_ >> shift) & 0x0F];
  return out;
}

// Protocol-select parameter byte of ISO15693: bits 5:4 the answer's data rate (00 high,
// 01 the doubled rate of the fast commands, 10 low), bit 1 two subcarriers.
std::optional<ReaderListening> Iso15693Tag::ListeningOf(const std::vector<std::uint8_t>& selectParams) {
  if (selectParams.empty()) return std::nullopt;
  const std::uint8_t p = selectParams[0];
  const int rate = (p >> 4) & 0x03;
  return ReaderListening{rate != 2, (p & 0x02) != 0, rate == 1};
}

// A frame whose CRC did not arrive whole is not heard at all.
std::optional<std::vector<std::uint8_t>> Iso15693Tag::onFrame(const Frame& in) {
  if (in.protocol != Protocol::ISO15693) return std::nullopt;
  const auto listening = ListeningOf(in.selectParams);
  if (in.eofOnly) return endOfFrame(listening);
  if (!in.crcSent || !in.crcOk) return std::nullopt;
  return request(in.bytes, listening);
}

void Iso15693Tag::powerOn() {
  if (powered_) return;
  powered_ = true;
  if (state_ != TagState::Killed) state_ = TagState::Ready;
}

void Iso15693Tag::powerOff() {
  powered_ = false;
  if (state_ != TagState::Killed) state_ = TagState::Ready;
  initiated_ = false;
  presentedPassword_ = 0;
  heldForEof_.reset();
  slotWalk_.reset();
}

Iso15693Tag::Reply Iso15693Tag::Ok(const Command& c, Bytes payload) {
  payload.insert(payload.begin(), 0x00);
  return Answer{std::move(payload), c.flags, c.fast};
}

Iso15693Tag::Reply Iso15693Tag::Error(const Command& c, TagError code) {
  return Answer{Bytes{0x01, static_cast<std::uint8_t>(code)}, c.flags, c.fast};
}

// The reader decodes an answer only at the rate it was set up for: the standard answers
// follow the data-rate and subcarrier flags of the request; the fast commands answer with
// one subcarrier at twice the high data rate, which only a reader set to its fast mode hears.
std::optional<Bytes> Iso15693Tag::Deliver(const Reply& reply, const std::optional<ReaderListening>& reader) {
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
bool Iso15693Tag::addressedToMe(const RequestFlags& flags, ParamCursor& params, std::uint8_t code) {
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

std::optional<Bytes> Iso15693Tag::request(const Bytes& frame, const std::optional<ReaderListening>& reader) {
  if (!powered_ || state_ == TagState::Killed) return std::nullopt;
  // Any new request ends a slot walk and drops an answer still waiting for its EOF.
  heldForEof_.reset();
  slotWalk_.reset();
  if (frame.size() < 2) return std::nullopt;

  const RequestFlags flags{frame[0]};
  const std::uint8_t code = frame[1];
  std::size_t start = 2;
  if (IsCustom(code)) {
    if (frame.size() < 3 || frame[2] != kMakerCode) return std::nullopt;
    start = 3;
  }
  Command c{flags, code, ParamCursor(frame, start)};
  const CommandRow* row = FindCommand(code);
  const Addressing addressing = row ? row->addressing : Addressing::Normal;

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
  if (!row || (row->needs && !product_->has(static_cast<Feature>(row->needs))))
    return Deliver(Error(c, TagError::NotSupported), reader);

  Reply reply = (this->*(row->handler))(c);
  if (row->holdsForEof && flags.option() && reply) {
    heldForEof_ = std::move(reply);
    return std::nullopt;
  }
  return Deliver(reply, reader);
}

std::optional<Bytes> Iso15693Tag::endOfFrame(const std::optional<ReaderListening>& reader) {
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
Iso15693Tag::Reply Iso15693Tag::runInventory(Command& c, bool initiatedOnly, bool fast) {
  if (state_ == TagState::Quiet) return std::nullopt;
  if (initiatedOnly && !initiated_) return std::nullopt;
  if (fast && c.flags.twoSubcarriers()) return std::nullopt;
  c.fast = fast;
  const auto sel = ReadInventorySelection(c.params, c.flags);
  if (!sel) return std::nullopt;
  if (sel->afi && !AfiMatches(*sel->afi, afi_)) return std::nullopt;
  if (!MaskMatches(*sel, uid_)) return std::nullopt;
  Bytes payload{dsfid_};
  AppendUid(payload, uid_);
  Reply answer = Ok(c, std::move(payload));
  if (c.flags.oneSlot()) return answer;
  const int slot = SlotOf(*sel, uid_);
  if (slot == 0) return answer;
  slotWalk_ = SlotWalk{slot, 0, *answer};
  return std::nullopt;
}

Iso15693Tag::Reply Iso15693Tag::cmdInventory(Command& c) { return runInventory(c, false, false); }
Iso15693Tag::Reply Iso15693Tag::cmdInventoryInitiated(Command& c) { return runInventory(c, true, false); }
Iso15693Tag::Reply Iso15693Tag::cmdFastInventoryInitiated(Command& c) { return runInventory(c, true, true); }

// Initiate marks the tag for the next Inventory Initiated (until the field goes off) and
// answers with its DSFID and UID, like a one-slot inventory without selection.
Iso15693Tag::Reply Iso15693Tag::cmdInitiate(Command& c) {
  if (!c.params.atEnd()) return std::nullopt;
  initiated_ = true;
  Bytes payload{dsfid_};
  AppendUid(payload, uid_);
  return Ok(c, std::move(payload));
}

Iso15693Tag::Reply Iso15693Tag::cmdFastInitiate(Command& c) {
  if (c.flags.twoSubcarriers()) return std::nullopt;
  c.fast = true;
  return cmdInitiate(c);
}

// ---- State commands -------------------------------------------------------------------

// Stay Quiet is never answered: the reader cannot tell which tags heard it.
Iso15693Tag::Reply Iso15693Tag::cmdStayQuiet(Command& c) {
  if (c.params.atEnd()) state_ = TagState::Quiet;
  return std::nullopt;
}

Iso15693Tag::Reply Iso15693Tag::cmdSelect(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (c.flags.option()) return Error(c, TagError::OptionNotSupported);
  state_ = TagState::Selected;
  return Ok(c);
}

Iso15693Tag::Reply Iso15693Tag::cmdResetToReady(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (c.flags.option()) return Error(c, TagError::OptionNotSupported);
  state_ = TagState::Ready;
  return Ok(c);
}

// ---- Access rules ---------------------------------------------------------------------

// Sector security status (one byte per 32-block sector of the sector products):
//   bit 0     the sector is protected (bits 1 to 4 apply); 0: free access
//   bits 2:1  00 read free, write with password   01 read and write with password
//             10 read free, write never           11 read with password, write never
//   bits 4:3  the password (1 to 3) that opens the sector; 00: none, so it never opens
bool Iso15693Tag::sectorAllows(int block, bool write) const {
  if (!product_->has(kSectorPasswords)) return true;
  const std::uint8_t sss = sectorStatus_[static_cast<std::size_t>(block / kSectorBlocks)];
  if (!(sss & 0x01)) return true;
  const int mode = (sss >> 1) & 0x03;
  const int password = (sss >> 3) & 0x03;
  const bool opened = password != 0 && presentedPassword_ == password;
  if (write) return mode <= 1 && opened;
  return (mode == 0 || mode == 2) || opened;
}

// The block security status a read with the option flag and Get Multiple Block Security
// Status report: bit 0 set when the block is locked or its sector protected, bits 1 to 4
// the sector's access mode and password number (block products: bit 0 only).
std::uint8_t Iso15693Tag::blockSecurityStatus(int block) const {
  std::uint8_t bss = blockLocked_[static_cast<std::size_t>(block)] ? 0x01 : 0x00;
  if (product_->has(kSectorPasswords)) bss |= sectorStatus_[static_cast<std::size_t>(block / kSectorBlocks)] & 0x1F;
  return bss;
}

std::optional<TagError> Iso15693Tag::readDenied(int block) const {
  if (block < 0 || block >= product_->blocks) return TagError::BlockNotAvailable;
  if (!sectorAllows(block, false)) return TagError::ReadProtected;
  return std::nullopt;
}

std::optional<TagError> Iso15693Tag::writeDenied(int block) const {
  if (block < 0 || block >= product_->blocks) return TagError::BlockNotAvailable;
  if (blockLocked_[static_cast<std::size_t>(block)] || !sectorAllows(block, true)) return TagError::Locked;
  return std::nullopt;
}

// A multiple-block read takes at most 32 blocks, all inside the memory and, on the sector
// products, inside one sector (the tag reads one sector's page buffer per request).
std::optional<TagError> Iso15693Tag::readRangeError(int first, int count) const {
  if (count > kMaxReadMultipleBlocks || first + count > product_->blocks) return TagError::BlockNotAvailable;
  if (product_->has(kSectorPasswords) && first / kSectorBlocks != (first + count - 1) / kSectorBlocks)
    return TagError::BlockNotAvailable;
  return std::nullopt;
}

// ---- Blocks ---------------------------------------------------------------------------

// With the option flag each block comes with its security status byte in front.
Iso15693Tag::Reply Iso15693Tag::readBlocks(Command& c, int first, int count) {
  Bytes payload;
  for (int b = first; b < first + count; ++b) {
    if (auto err = readDenied(b)) return Error(c, *err);
    if (c.flags.option()) payload.push_back(blockSecurityStatus(b));
    const auto at = memory_.begin() + b * kBlockBytes;
    payload.insert(payload.end(), at, at + kBlockBytes);
  }
  return Ok(c, std::move(payload));
}

// Read Single Block and its fast form: the block number alone.
Iso15693Tag::Reply Iso15693Tag::readSingle(Command& c) {
  const auto block = c.params.number(c.flags.protocolExtension());
  if (!block || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return readBlocks(c, *block, 1);
}

// Read Multiple Blocks and its fast form: first block, then the block count less one.
Iso15693Tag::Reply Iso15693Tag::readMultiple(Command& c) {
  const auto first = c.params.number(c.flags.protocolExtension());
  const auto countLess1 = c.params.byte();
  if (!first || !countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = readRangeError(*first, *countLess1 + 1)) return Error(c, *err);
  return readBlocks(c, *first, *countLess1 + 1);
}

// The fast commands answer at twice the data rate, which the tags support with one
// subcarrier only.
Iso15693Tag::Reply Iso15693Tag::fast(Command& c, Handler standard) {
  c.fast = true;
  if (c.flags.twoSubcarriers()) return Error(c, TagError::OptionNotSupported);
  return (this->*standard)(c);
}

Iso15693Tag::Reply Iso15693Tag::cmdReadSingle(Command& c) { return readSingle(c); }
Iso15693Tag::Reply Iso15693Tag::cmdFastReadSingle(Command& c) { return fast(c, &Iso15693Tag::readSingle); }
Iso15693Tag::Reply Iso15693Tag::cmdReadMultiple(Command& c) { return readMultiple(c); }
Iso15693Tag::Reply Iso15693Tag::cmdFastReadMultiple(Command& c) { return fast(c, &Iso15693Tag::readMultiple); }

Iso15693Tag::Reply Iso15693Tag::cmdWriteSingle(Command& c) {
  const auto block = c.params.number(c.flags.protocolExtension());
  const auto data = c.params.bytes(kBlockBytes);
  if (!block || !data || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = writeDenied(*block)) return Error(c, *err);
  if (worn_[static_cast<std::size_t>(*block)]) return Error(c, TagError::NotProgrammed);
  std::copy(data->begin(), data->end(), memory_.begin() + *block * kBlockBytes);
  return Ok(c);
}

Iso15693Tag::Reply Iso15693Tag::cmdLockBlock(Command& c) {
  const auto block = c.params.number(c.flags.protocolExtension());
  if (!block || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*block >= product_->blocks) return Error(c, TagError::BlockNotAvailable);
  if (blockLocked_[static_cast<std::size_t>(*block)]) return Error(c, TagError::AlreadyLocked);
  if (worn_[static_cast<std::size_t>(*block)]) return Error(c, TagError::NotLocked);
  blockLocked_[static_cast<std::size_t>(*block)] = true;
  return Ok(c);
}

// First block and block count (less one) are one byte each, or two bytes each with the
// protocol-extension flag; the answer holds one security status byte per block.
Iso15693Tag::Reply Iso15693Tag::cmdBlockSecurity(Command& c) {
  const bool ext = c.flags.protocolExtension();
  const auto first = c.params.number(ext);
  const auto countLess1 = c.params.number(ext);
  if (!first || !countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*first + *countLess1 + 1 > product_->blocks) return Error(c, TagError::BlockNotAvailable);
  Bytes payload;
  for (int b = *first; b <= *first + *countLess1; ++b) payload.push_back(blockSecurityStatus(b));
  return Ok(c, std::move(payload));
}

// ---- AFI, DSFID, system information ---------------------------------------------------

namespace {

// Write or lock one of the two one-byte identifiers that have their own lock.
template <typename Ok, typename Err>
auto WriteLockedByte(ParamCursor& params, std::uint8_t& value, bool locked, Ok ok, Err err) {
  const auto v = params.byte();
  if (!v || !params.atEnd()) return err(TagError::NotRecognized);
  if (locked) return err(TagError::Locked);
  value = *v;
  return ok();
}

template <typename Ok, typename Err>
auto LockByte(ParamCursor& params, bool& locked, Ok ok, Err err) {
  if (!params.atEnd()) return err(TagError::NotRecognized);
  if (locked) return err(TagError::AlreadyLocked);
  locked = true;
  return ok();
}

}  // namespace

Iso15693Tag::Reply Iso15693Tag::cmdWriteAfi(Command& c) {
  return WriteLockedByte(c.params, afi_, afiLocked_, [&] { return Ok(c); }, [&](TagError e) { return Error(c, e); });
}
Iso15693Tag::Reply Iso15693Tag::cmdLockAfi(Command& c) {
  return LockByte(c.params, afiLocked_, [&] { return Ok(c); }, [&](TagError e) { return Error(c, e); });
}
Iso15693Tag::Reply Iso15693Tag::cmdWriteDsfid(Command& c) {
  return WriteLockedByte(c.params, dsfid_, dsfidLocked_, [&] { return Ok(c); }, [&](TagError e) { return Error(c, e); });
}
Iso15693Tag::Reply Iso15693Tag::cmdLockDsfid(Command& c) {
  return LockByte(c.params, dsfidLocked_, [&] { return Ok(c); }, [&](TagError e) { return Error(c, e); });
}

// Info flags 0F: DSFID, AFI, memory size and IC reference follow the UID. The memory size
// is (block count - 1) and (block size - 1); the block count takes two bytes, low byte
// first, with the protocol-extension flag. Without it a product of more than 256 blocks
// cannot state its size and answers info flags 0B (no memory size); the 64-kbit products
// without energy harvesting refuse that form altogether.
Iso15693Tag::Reply Iso15693Tag::cmdSystemInfo(Command& c) {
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
    payload.push_back(kBlockBytes - 1);
  }
  payload.push_back(icReference_);
  return Ok(c, std::move(payload));
}

// ---- Passwords, sectors, kill code ----------------------------------------------------

// Password number 00 is the kill code of the products that have one; 1 to 3 are the
// sector passwords. A sector password can be changed only while it is presented.
Iso15693Tag::Reply Iso15693Tag::cmdWritePassword(Command& c) {
  const auto number = c.params.byte();
  const auto value = c.params.bytes(kBlockBytes);
  if (!number || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number == 0) {
    if (!product_->has(kKillCode)) return Error(c, TagError::BlockNotAvailable);
    if (killLocked_) return Error(c, TagError::Locked);
    killCode_ = *value;
    return Ok(c);
  }
  if (!product_->has(kSectorPasswords) || *number > 3) return Error(c, TagError::BlockNotAvailable);
  if (presentedPassword_ != *number) return Error(c, TagError::Other);
  passwords_[static_cast<std::size_t>(*number - 1)] = *value;
  return Ok(c);
}

// With the reserved flag 0x80 and password number 00 this locks the kill code (the
// protect status byte is kept as sent); otherwise it sets a sector's security status,
// which is possible while the sector is unprotected or its password is presented.
Iso15693Tag::Reply Iso15693Tag::cmdLockSectorOrKill(Command& c) {
  if (c.flags.rfu()) {
    if (!product_->has(kKillCode)) return Error(c, TagError::NotSupported);
    const auto number = c.params.byte();
    const auto status = c.params.byte();
    if (!number || !status || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
    if (*number != 0) return Error(c, TagError::BlockNotAvailable);
    if (killLocked_) return Error(c, TagError::AlreadyLocked);
    killLocked_ = true;
    killProtectStatus_ = *status;
    return Ok(c);
  }
  if (!product_->has(kSectorPasswords)) return Error(c, TagError::NotSupported);
  const auto sector = c.params.number(c.flags.protocolExtension());
  const auto status = c.params.byte();
  if (!sector || !status || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*sector >= product_->sectors()) return Error(c, TagError::BlockNotAvailable);
  std::uint8_t& sss = sectorStatus_[static_cast<std::size_t>(*sector)];
  const int password = (sss >> 3) & 0x03;
  if ((sss & 0x01) && (password == 0 || presentedPassword_ != password)) return Error(c, TagError::AlreadyLocked);
  sss = *status & 0x1F;
  return Ok(c);
}

// Presenting opens the sectors of that password until the field goes off or another
// password is presented; a wrong password closes whatever was open.
Iso15693Tag::Reply Iso15693Tag::cmdPresentPassword(Command& c) {
  const auto number = c.params.byte();
  const auto value = c.params.bytes(kBlockBytes);
  if (!number || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number < 1 || *number > 3) return Error(c, TagError::BlockNotAvailable);
  if (*value != passwords_[static_cast<std::size_t>(*number - 1)]) {
    presentedPassword_ = 0;
    return Error(c, TagError::Other);
  }
  presentedPassword_ = *number;
  return Ok(c);
}

// Kill is addressed only and needs the kill code, which must have been written: a tag
// still holding the delivered code 00000000 cannot be killed by anyone. The tag answers
// once and is silent from then on, for good.
Iso15693Tag::Reply Iso15693Tag::cmdKill(Command& c) {
  const auto number = c.params.byte();
  const auto code = c.params.bytes(kBlockBytes);
  if (!number || !code || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number != 0) return Error(c, TagError::BlockNotAvailable);
  const bool neverWritten = std::all_of(killCode_.begin(), killCode_.end(), [](std::uint8_t b) { return b == 0; });
  if (neverWritten || *code != killCode_) return Error(c, TagError::Other);
  state_ = TagState::Killed;
  return Ok(c);
}

// ---- Energy-harvesting registers ------------------------------------------------------

Iso15693Tag::Reply Iso15693Tag::cmdReadEhConfig(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return Ok(c, {ehConfig_});
}

namespace {
std::optional<std::uint8_t> OneByteParameter(ParamCursor& params) {
  const auto v = params.byte();
  if (!v || !params.atEnd()) return std::nullopt;
  return v;
}
}  // namespace

Iso15693Tag::Reply Iso15693Tag::cmdWriteEhConfig(Command& c) {
  const auto v = OneByteParameter(c.params);
  if (!v) return Error(c, TagError::NotRecognized);
  ehConfig_ = *v;
  return Ok(c);
}

// Bit 0 of the parameter sets (1) or resets (0) the energy-harvesting enable.
Iso15693Tag::Reply Iso15693Tag::cmdSetResetEh(Command& c) {
  const auto v = OneByteParameter(c.params);
  if (!v) return Error(c, TagError::NotRecognized);
  ehEnabled_ = (*v & 0x01) != 0;
  return Ok(c);
}

// The control register: bit 0 harvesting enabled, bit 1 harvesting on (enabled while the
// field powers the tag), bit 2 RF field present, bit 3 VCC supply present.
Iso15693Tag::Reply Iso15693Tag::cmdCheckEh(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  std::uint8_t ctrl = 0x04;
  if (ehEnabled_) ctrl |= 0x03;
  if (vccOn_) ctrl |= 0x08;
  return Ok(c, {ctrl});
}

Iso15693Tag::Reply Iso15693Tag::cmdWriteDoConfig(Command& c) {
  const auto v = OneByteParameter(c.params);
  if (!v) return Error(c, TagError::NotRecognized);
  doConfig_ = *v;
  return Ok(c);
}

}  // namespace sim::iso15693
