#include "Vx40grTag.h"

#include <algorithm>
#include <span>

namespace sim::vx40gr {

using iso15693::AppendUid;
using iso15693::Bytes;
using iso15693::TagError;

const iso15693::Iso15693Core::CommandRow* Vx40grTag::familyCommand(std::uint8_t code) const {
  using A = Addressing;
  using T = Vx40grTag;
  using iso15693::kDynamicSide;
  // Writes hold their answer to the EOF under the option flag, as the standard's writes do.
  // Both revisions share these codes.
  static const CommandRow kShared[] = {
      {0xA0, Row(&T::cmdReadConfig), 0, A::Normal, false},
      {0xA1, Row(&T::cmdWriteConfig), 0, A::Normal, true},
      {0xA9, Row(&T::cmdManageGpo), kDynamicSide, A::Normal, false},
      {0xAA, Row(&T::cmdWriteMessage), kDynamicSide, A::Normal, true},
      {0xAB, Row(&T::cmdReadMessageLength), kDynamicSide, A::Normal, false},
      {0xAC, Row(&T::cmdReadMessage), kDynamicSide, A::Normal, false},
      {0xB1, Row(&T::cmdWritePassword), 0, A::Normal, true},
      {0xB3, Row(&T::cmdPresentPassword), 0, A::Normal, false},
      {0xC0, Row(&T::cmdFastReadSingle), 0, A::Normal, false},
      {0xC3, Row(&T::cmdFastReadMultiple), 0, A::Normal, false},
      {0xC4, Row(&T::cmdFastExtReadSingle), 0, A::Normal, false},
      {0xC5, Row(&T::cmdFastExtReadMultiple), 0, A::Normal, false},
  };
  static const CommandRow kCurrent[] = {
      {0xAD, Row(&T::cmdReadDynamic), kDynamicSide, A::Normal, false},
      {0xAE, Row(&T::cmdWriteDynamic), kDynamicSide, A::Normal, true},
      {0xCA, Row(&T::cmdFastWriteMessage), kDynamicSide, A::Normal, true},
      {0xCB, Row(&T::cmdFastReadMessageLength), kDynamicSide, A::Normal, false},
      {0xCC, Row(&T::cmdFastReadMessage), kDynamicSide, A::Normal, false},
      {0xCD, Row(&T::cmdFastReadDynamic), kDynamicSide, A::Normal, false},
      {0xCE, Row(&T::cmdFastWriteDynamic), kDynamicSide, A::Normal, true},
  };
  // The earlier revision: AD is its fast Read Message, AE and AF its dynamic registers;
  // the later fast mailbox and register forms (CA to CE) are unknown to it.
  static const CommandRow kEarlier[] = {
      {0xAD, Row(&T::cmdFastReadMessage), kDynamicSide, A::Normal, false},
      {0xAE, Row(&T::cmdReadDynamic), kDynamicSide, A::Normal, false},
      {0xAF, Row(&T::cmdWriteDynamic), kDynamicSide, A::Normal, true},
  };
  const std::span<const CommandRow> own = family_->codes == CodeMap::EarlierRevision
                                              ? std::span<const CommandRow>(kEarlier)
                                              : std::span<const CommandRow>(kCurrent);
  for (const auto table : {own, std::span<const CommandRow>(kShared)})
    for (const CommandRow& row : table)
      if (row.code == code) return &row;
  return nullptr;
}

Vx40grTag::Vx40grTag() : Vx40grTag(*FindProduct("VX40GR04K")) {}

Vx40grTag::Vx40grTag(const Product& product)
    : Iso15693Core(product.info), family_(&product), static_(16, 0) {
  for (const StaticRegister& r : product.registers) static_[r.pointer] = r.delivered;
  passwords_.fill(Bytes(8, 0));
  powerOnDynamics();
}

// ---- Registers --------------------------------------------------------------------------

std::uint8_t Vx40grTag::staticValue(RegisterRole role, int area) const {
  for (const StaticRegister& r : family_->registers)
    if (r.role == role && r.area == area) return static_[r.pointer];
  return 0;
}

// The dynamic registers start from the static configuration: GPO_CTRL_Dyn takes the GPO
// register, EH_EN is on when EH_MODE asks harvesting at power-on (0), the mailbox is off and
// empty.
void Vx40grTag::powerOnDynamics() {
  gpoCtrl_ = staticValue(RegisterRole::Gpo);
  ehCtrl_ = staticValue(RegisterRole::EhMode) == 0 ? bits::kEhEnable : 0;
  mbCtrl_ = 0;
  message_.clear();
  watchdogDeadline_.reset();
}

void Vx40grTag::powerOff() {
  Iso15693Core::powerOff();
  presented_.reset();
  if (!vcc_) powerOnDynamics();
}

// The status bits of EH_CTRL_Dyn follow the supplies: the RF field while the tag is powered
// by it, VCC from the wired side; harvesting is on while enabled and the field is there.
std::optional<std::uint8_t> Vx40grTag::dynamicValue(std::uint8_t pointer) const {
  switch (pointer) {
    case 0x00: return gpoCtrl_;
    case 0x02: {
      std::uint8_t v = ehCtrl_ & bits::kEhEnable;
      if (powered_) v |= bits::kFieldOn;
      if (powered_ && (v & bits::kEhEnable)) v |= bits::kEhOn;
      if (vcc_) v |= bits::kVccOn;
      return v;
    }
    case 0x0D: return mbCtrl_;
    default: return std::nullopt;
  }
}

// Only the enable bits change: GPO_EN of GPO_CTRL_Dyn, EH_EN, and MB_EN, which needs
// MB_MODE and, going either way, empties the mailbox and clears its status bits.
std::optional<TagError> Vx40grTag::writeDynamic(std::uint8_t pointer, std::uint8_t value) {
  switch (pointer) {
    case 0x00:
      gpoCtrl_ = static_cast<std::uint8_t>((gpoCtrl_ & ~bits::kGpoEnable) | (value & bits::kGpoEnable));
      return std::nullopt;
    case 0x02:
      ehCtrl_ = value & bits::kEhEnable;
      return std::nullopt;
    case 0x0D: {
      const bool enable = value & bits::kMbEnable;
      if (enable && staticValue(RegisterRole::MailboxMode) == 0) return TagError::Other;
      if (enable != bool(mbCtrl_ & bits::kMbEnable)) {
        mbCtrl_ = enable ? bits::kMbEnable : 0;
        message_.clear();
        watchdogDeadline_.reset();
      }
      return std::nullopt;
    }
    default: return TagError::BlockNotAvailable;
  }
}

// A static register changes only while the configuration password (00) is presented and
// LOCK_CFG is 0; reserved bits are dropped. Setting LOCK_CFG freezes the map for good.
std::optional<TagError> Vx40grTag::writeStatic(std::uint8_t pointer, std::uint8_t value) {
  const StaticRegister* r = FindRegister(*family_, pointer);
  if (!r) return TagError::BlockNotAvailable;
  if (presented_ != 0) return TagError::Other;
  if (staticValue(RegisterRole::LockConfig) & 0x01) return TagError::Locked;
  static_[pointer] = value & r->writable;
  return std::nullopt;
}

// Areas: area 1 runs from block 0 to ENDA1 x 8 + 7, area n + 1 from there to ENDAn+1 x 8 + 7,
// area 4 to the end of memory; an end past the memory is the memory's end.
int Vx40grTag::areaOf(int block) const {
  for (int area = 1; area <= 3; ++area)
    if (block <= staticValue(RegisterRole::AreaEnd, area) * 8 + 7) return area;
  return 4;
}

// An area opens with the password its security register names (1 to 3); 0 names none.
bool Vx40grTag::areaOpened(int area) const {
  const int password = staticValue(RegisterRole::AreaSecurity, area) & 0x03;
  return password != 0 && presented_ == password;
}

// RW_PROTECTION (bits 3:2): 00 read and write free; 01 read free, write with the password;
// 10 read and write with the password; 11 write never, read free in area 1 and with the
// password elsewhere.
std::optional<TagError> Vx40grTag::readDenied(int block) const {
  if (auto err = Iso15693Core::readDenied(block)) return err;
  const int area = areaOf(block);
  const int protection = (staticValue(RegisterRole::AreaSecurity, area) >> 2) & 0x03;
  const bool allowed = protection <= 1 || (protection == 3 && area == 1) || areaOpened(area);
  if (!allowed) return TagError::ReadProtected;
  return std::nullopt;
}

std::optional<TagError> Vx40grTag::writeDenied(int block) const {
  if (auto err = Iso15693Core::writeDenied(block)) return err;
  const int area = areaOf(block);
  const int protection = (staticValue(RegisterRole::AreaSecurity, area) >> 2) & 0x03;
  const bool allowed = protection == 0 || (protection != 3 && areaOpened(area));
  if (!allowed) return TagError::Locked;
  return std::nullopt;
}

// Bit 0: the block is locked or its area refuses writing now; bits 4:1 the area's
// security register.
std::uint8_t Vx40grTag::blockSecurityStatus(int block) const {
  std::uint8_t bss = writeDenied(block) ? 0x01 : 0x00;
  bss |= static_cast<std::uint8_t>((staticValue(RegisterRole::AreaSecurity, areaOf(block)) & 0x0F) << 1);
  return bss;
}

// The command list of Extended Get System Info (ISO/IEC 15693-3, byte 1 to 4 bits): read
// and write multiple, select, reset to ready, system info, security status, the extended
// commands.
Bytes Vx40grTag::commandList() const { return Bytes{0x3F, 0x08, 0x00, 0x00}; }

// ---- Static and dynamic register commands -------------------------------------------------

// With the option flag the value comes after one status byte: 01 while LOCK_CFG freezes the
// register, else 00 (dynamic registers: always 00).
Vx40grTag::Reply Vx40grTag::cmdReadConfig(Command& c) {
  const auto pointer = c.params.byte();
  if (!pointer || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (!FindRegister(*family_, *pointer)) return Error(c, TagError::BlockNotAvailable);
  Bytes payload;
  if (c.flags.option()) payload.push_back(staticValue(RegisterRole::LockConfig) & 0x01);
  payload.push_back(static_[*pointer]);
  return Ok(c, std::move(payload));
}

Vx40grTag::Reply Vx40grTag::cmdWriteConfig(Command& c) {
  const auto pointer = c.params.byte();
  const auto value = c.params.byte();
  if (!pointer || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return Outcome(c, writeStatic(*pointer, *value));
}

Vx40grTag::Reply Vx40grTag::cmdReadDynamic(Command& c) {
  const auto pointer = c.params.byte();
  if (!pointer || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  const auto value = dynamicValue(*pointer);
  if (!value) return Error(c, TagError::BlockNotAvailable);
  Bytes payload;
  if (c.flags.option()) payload.push_back(0x00);
  payload.push_back(*value);
  return Ok(c, std::move(payload));
}

Vx40grTag::Reply Vx40grTag::cmdWriteDynamic(Command& c) {
  const auto pointer = c.params.byte();
  const auto value = c.params.byte();
  if (!pointer || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return Outcome(c, writeDynamic(*pointer, *value));
}

// Manage GPO: 00 sets the GPO, 01 resets it (both with RF_USER_EN), 80 sends one interrupt
// pulse (with RF_INTERRUPT_EN); GPO_EN must be on.
Vx40grTag::Reply Vx40grTag::cmdManageGpo(Command& c) {
  const auto value = c.params.byte();
  if (!value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*value != 0x00 && *value != 0x01 && *value != 0x80) return Error(c, TagError::NotRecognized);
  const std::uint8_t needs = *value == 0x80 ? bits::kRfInterruptEnable : bits::kRfUserEnable;
  if (!(gpoCtrl_ & bits::kGpoEnable) || !(gpoCtrl_ & needs)) return Error(c, TagError::Other);
  if (*value == 0x80)
    ++gpoPulses_;
  else
    gpoLevel_ = *value == 0x00;
  return Ok(c);
}

// ---- Mailbox ------------------------------------------------------------------------------

// MB_WDG n (1 to 7): a message not read within 2^(n - 1) x 30 ms is given up; 0: no watchdog.
std::uint64_t Vx40grTag::watchdogMicros() const {
  const int n = staticValue(RegisterRole::MailboxWatchdog) & 0x07;
  return n == 0 ? 0 : (std::uint64_t{1} << (n - 1)) * 30000;
}

// One side puts a message: the mailbox must be on and free (no message of either side
// waiting to be read).
std::optional<TagError> Vx40grTag::putMessage(const Bytes& message, bool fromRf) {
  if (!(mbCtrl_ & bits::kMbEnable) || (mbCtrl_ & (bits::kHostPutMsg | bits::kRfPutMsg)))
    return TagError::NotSupported;
  message_ = message;
  mbCtrl_ = bits::kMbEnable | (fromRf ? bits::kRfPutMsg | bits::kRfCurrentMsg : bits::kHostPutMsg | bits::kHostCurrentMsg);
  const std::uint64_t wdg = watchdogMicros();
  if (wdg) watchdogDeadline_ = now_ + wdg; else watchdogDeadline_.reset();
  return std::nullopt;
}

// A read reaching the message's last byte hands the other side's message over: the mailbox
// is free again (the current-message bit keeps telling who wrote it).
std::optional<Bytes> Vx40grTag::readMessage(int pointer, int count, bool fromRf, TagError& err) {
  if (!(mbCtrl_ & bits::kMbEnable) || message_.empty()) {
    err = TagError::NotSupported;
    return std::nullopt;
  }
  if (pointer + count > static_cast<int>(message_.size())) {
    err = TagError::Other;
    return std::nullopt;
  }
  Bytes out(message_.begin() + pointer, message_.begin() + pointer + count);
  const std::uint8_t othersPut = fromRf ? bits::kHostPutMsg : bits::kRfPutMsg;
  if (pointer + count == static_cast<int>(message_.size()) && (mbCtrl_ & othersPut)) {
    mbCtrl_ &= static_cast<std::uint8_t>(~othersPut);
    watchdogDeadline_.reset();
  }
  return out;
}

// The watchdog gives a message nobody read back: the mailbox is free and the reader side
// is told it missed a message.
void Vx40grTag::onClock(std::uint64_t nowMicros) {
  now_ = nowMicros;
  // The board's application looks at the mailbox between the reader's exchanges.
  host_.step([this](const Bytes& request) { return onWired(request); });
  if (!watchdogDeadline_ || now_ < *watchdogDeadline_) return;
  watchdogDeadline_.reset();
  if (mbCtrl_ & bits::kRfPutMsg) mbCtrl_ = (mbCtrl_ & ~bits::kRfPutMsg) | bits::kHostMissMsg;
  if (mbCtrl_ & bits::kHostPutMsg) mbCtrl_ = (mbCtrl_ & ~bits::kHostPutMsg) | bits::kRfMissMsg;
}

// Write Message: length less one, then the message.
Vx40grTag::Reply Vx40grTag::cmdWriteMessage(Command& c) {
  const auto lengthLess1 = c.params.byte();
  if (!lengthLess1) return Error(c, TagError::NotRecognized);
  const auto message = c.params.bytes(static_cast<std::size_t>(*lengthLess1) + 1);
  if (!message || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return Outcome(c, putMessage(*message, true));
}

// The length byte is the message length less one; an empty mailbox answers 00 too (MB_CTRL_Dyn
// tells them apart).
Vx40grTag::Reply Vx40grTag::cmdReadMessageLength(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (!(mbCtrl_ & bits::kMbEnable)) return Error(c, TagError::NotSupported);
  const auto length = static_cast<std::uint8_t>(message_.empty() ? 0 : message_.size() - 1);
  return Ok(c, {length});
}

// Read Message: pointer, then the byte count less one (00 reads one byte, FF 256); pointer
// 00 with count 00 reads the whole message.
Vx40grTag::Reply Vx40grTag::cmdReadMessage(Command& c) {
  const auto pointer = c.params.byte();
  const auto countLess1 = c.params.byte();
  if (!pointer || !countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  // An enabled mailbox with no message yet is busy for the reader: it answers 0F until the
  // host puts one.
  if ((mbCtrl_ & bits::kMbEnable) && message_.empty()) return Error(c, TagError::Other);
  TagError err = TagError::Other;
  const bool whole = *pointer == 0 && *countLess1 == 0 && !message_.empty();
  const auto bytes = readMessage(*pointer, whole ? static_cast<int>(message_.size()) : *countLess1 + 1, true, err);
  return bytes ? Ok(c, *bytes) : Error(c, err);
}

// ---- Passwords ----------------------------------------------------------------------------

// Present Password opens the session of one password (00 configuration, 01 to 03 areas)
// until the field goes off; a wrong one closes any session.
Vx40grTag::Reply Vx40grTag::cmdPresentPassword(Command& c) {
  const auto number = c.params.byte();
  const auto value = c.params.bytes(8);
  if (!number || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number > 3) return Error(c, TagError::BlockNotAvailable);
  if (*value != passwords_[*number]) {
    presented_.reset();
    return Error(c, TagError::Other);
  }
  presented_ = *number;
  return Ok(c);
}

// Write Password changes the password whose session is open.
Vx40grTag::Reply Vx40grTag::cmdWritePassword(Command& c) {
  const auto number = c.params.byte();
  const auto value = c.params.bytes(8);
  if (!number || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*number > 3) return Error(c, TagError::BlockNotAvailable);
  if (presented_ != *number) return Error(c, TagError::Other);
  passwords_[*number] = *value;
  return Ok(c);
}

// ---- Fast forms ---------------------------------------------------------------------------

Vx40grTag::Reply Vx40grTag::cmdFastExtReadSingle(Command& c) { return fast(c, &Vx40grTag::extReadSingle); }
Vx40grTag::Reply Vx40grTag::cmdFastExtReadMultiple(Command& c) { return fast(c, &Vx40grTag::extReadMultiple); }
Vx40grTag::Reply Vx40grTag::cmdFastWriteMessage(Command& c) { return fast(c, Row(&Vx40grTag::cmdWriteMessage)); }
Vx40grTag::Reply Vx40grTag::cmdFastReadMessageLength(Command& c) {
  return fast(c, Row(&Vx40grTag::cmdReadMessageLength));
}
Vx40grTag::Reply Vx40grTag::cmdFastReadMessage(Command& c) { return fast(c, Row(&Vx40grTag::cmdReadMessage)); }
Vx40grTag::Reply Vx40grTag::cmdFastReadDynamic(Command& c) { return fast(c, Row(&Vx40grTag::cmdReadDynamic)); }
Vx40grTag::Reply Vx40grTag::cmdFastWriteDynamic(Command& c) { return fast(c, Row(&Vx40grTag::cmdWriteDynamic)); }

// ---- The wired side -------------------------------------------------------------------

// The host's requests (README.md): 20 ptr read a dynamic register, 21 ptr value write one,
// 30 len-1 data put a message, 31 ptr count-1 read the message, 32 read its length byte,
// 10 ptr read a static register, 01 addrLo addrHi count-1 read memory bytes. Answer 00 and
// the data, or 01 and an error code; nothing without VCC.
std::optional<Bytes> Vx40grTag::onWired(const Bytes& request) {
  if (!vcc_ || request.empty()) return std::nullopt;
  const auto fail = [](TagError e) { return Bytes{0x01, static_cast<std::uint8_t>(e)}; };
  const auto ok = [](Bytes data = {}) {
    data.insert(data.begin(), 0x00);
    return data;
  };
  const auto arg = [&](std::size_t i) { return i < request.size() ? int(request[i]) : -1; };
  const std::size_t size = request.size();
  switch (request[0]) {
    case 0x01: {
      if (size != 4) return fail(TagError::NotRecognized);
      const int at = arg(1) | arg(2) << 8, count = arg(3) + 1;
      if (at + count > static_cast<int>(memory_.size())) return fail(TagError::BlockNotAvailable);
      return ok(Bytes(memory_.begin() + at, memory_.begin() + at + count));
    }
    case 0x10: {
      if (size != 2) return fail(TagError::NotRecognized);
      if (!FindRegister(*family_, request[1])) return fail(TagError::BlockNotAvailable);
      return ok({static_[request[1]]});
    }
    default: break;
  }
  if (!product_->has(iso15693::kDynamicSide)) return fail(TagError::NotRecognized);
  switch (request[0]) {
    case 0x20: {
      const auto v = size == 2 ? dynamicValue(request[1]) : std::nullopt;
      return v ? ok({*v}) : fail(size == 2 ? TagError::BlockNotAvailable : TagError::NotRecognized);
    }
    case 0x21: {
      if (size != 3) return fail(TagError::NotRecognized);
      const auto err = writeDynamic(request[1], request[2]);
      return err ? fail(*err) : ok();
    }
    case 0x30: {
      if (size < 2 || size != static_cast<std::size_t>(arg(1)) + 3) return fail(TagError::NotRecognized);
      const auto err = putMessage(Bytes(request.begin() + 2, request.end()), false);
      return err ? fail(*err) : ok();
    }
    case 0x31: {
      if (size != 3) return fail(TagError::NotRecognized);
      TagError err = TagError::Other;
      const auto bytes = readMessage(arg(1), arg(2) + 1, false, err);
      return bytes ? ok(*bytes) : fail(err);
    }
    case 0x32:
      if (size != 1) return fail(TagError::NotRecognized);
      return ok({static_cast<std::uint8_t>(message_.empty() ? 0 : message_.size() - 1)});
    default: return fail(TagError::NotRecognized);
  }
}

}  // namespace sim::vx40gr
