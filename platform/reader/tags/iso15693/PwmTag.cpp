/*
 * Answers requests for user blocks, PWM control blocks, configuration registers and passwords, and
 * converts the same state to and from a field-file entry. familyCommand() picks the handler by
 * command code; the block handlers first ask pwmBlockOf() whether a control block is meant and
 * otherwise pass the command on to the inherited block code. Access rests on allows(), which joins
 * a two-bit attribute from config_ with the bits in presented_. A password must therefore be
 * presented before a protected access or a register write, and powerOff() closes them all again.
 */
#include "PwmTag.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Iso15693Json.h"
#include "sim/JsonInput.h"

namespace sim::iso15693 {
namespace {

// applyEntry() tells products apart by the address of info, so a lookup must hand out the table's
// own entry and not a copy.
struct PwmProduct {
  ProductInfo info;
  int outputs;
};

// Both references have the same 64 blocks of 4 bytes with Lock Block; they differ in the
// number of PWM outputs, so the W1 has no block F9.
constexpr PwmProduct kPwmProducts[] = {
    {ProductInfo{"VX40GR02K-W1", 64, 0x61, kLockBlock}, 1},
    {ProductInfo{"VX40GR02K-W2", 64, 0x62, kLockBlock}, 2},
};

// The name must match exactly, including case. The result points into the constant table and so
// stays valid; nullptr means no such product.
const PwmProduct* FindPwmProduct(std::string_view name) {
  for (const PwmProduct& p : kPwmProducts)
    if (p.info.name == name) return &p;
  return nullptr;
}

}  // namespace

// Index 1 is the W2, so the order of the table decides the default product.
PwmTag::PwmTag() : PwmTag(kPwmProducts[1].info, kPwmProducts[1].outputs) {}

// Password 1 gets 8 bytes whatever ASIZE says, and the others 4. The storage never needs resizing
// when register 00 changes, and passwordBytes() never asks for more than is stored.
PwmTag::PwmTag(const ProductInfo& product, int outputs) : Iso15693Tag(product), outputs_(outputs) {
  for (int n = 0; n < 4; ++n) passwordValues_[static_cast<std::size_t>(n)] = Bytes(n == kArea1Password ? 8 : 4, 0);
}

void PwmTag::powerOff() {
  Iso15693Tag::powerOff();
  presented_ = 0;
}

// Both numbers are stored low byte first, and bit 7 of the last byte is the enable flag. The bytes
// E8 03 F4 81 give enabled, a period of 0x03E8 = 1000 and a pulse width of 0x01F4 = 500. The index
// is not checked and must be 0 or 1.
PwmOutput PwmTag::output(int index) const {
  const auto& b = pwmBlocks_[static_cast<std::size_t>(index)];
  return {(b[3] & 0x80) != 0, (b[1] & 0x7F) << 8 | b[0], (b[3] & 0x7F) << 8 | b[2]};
}

const Iso15693Core::CommandRow* PwmTag::familyCommand(std::uint8_t code) const {
  using A = Addressing;
  using T = PwmTag;
  // Codes 20, 21 and 22 lead to handlers of this class because F8 and F9 lie beyond the 64 user
  // blocks. The table is static, so the returned row outlives the call.
  static const CommandRow kCommands[] = {
      {0x20, Row(&T::cmdReadSingle), 0, A::Normal, false},
      {0x21, Row(&T::cmdWriteSingle), 0, A::Normal, true},
      {0x22, Row(&T::cmdLock), 0, A::Normal, true},
      {0xA0, Row(&T::cmdReadConfig), 0, A::Normal, false},
      {0xA1, Row(&T::cmdWriteConfig), 0, A::Normal, true},
      {0xB1, Row(&T::cmdWritePassword), 0, A::Normal, true},
      {0xB3, Row(&T::cmdPresentPassword), 0, A::Normal, false},
  };
  for (const CommandRow& row : kCommands)
    if (row.code == code) return &row;
  return nullptr;
}

// ---- Access rules -----------------------------------------------------------------------

// A security attribute (bits 1:0 of registers 00, 01 and 02):
//   00 read and write free            01 read free, write with the password
//   10 read and write with password   11 read with the password, write never
bool PwmTag::allows(std::uint8_t attribute, int password, bool write) const {
  // The mask matters for register 00, where bit 2 is ASIZE: a value of 06 still means attribute 2,
  // so reading and writing both need the password.
  switch (attribute & 0x03) {
  case 0: return true;
  case 1: return !write || presented(password);
  case 2: return presented(password);
  default: return !write && presented(password);
  }
}

std::uint8_t PwmTag::blockSecurityStatus(int block) const {
  const std::uint8_t area = config_[block < kAreaBlocks ? kArea1Sa : kArea2Sa] & 0x03;
  // The area's attribute goes into bits 2 and 1 on top of the inherited status; attribute 2 adds
  // 04.
  return static_cast<std::uint8_t>(Iso15693Core::blockSecurityStatus(block) | area << 1);
}

std::optional<TagError> PwmTag::readDenied(int block) const {
  // The inherited check goes first, so its error wins over the password rule. Block 31 is then
  // judged by register 01's neighbour 00 and password 1, block 32 by register 01 and password 2.
  if (auto err = Iso15693Core::readDenied(block)) return err;
  const bool area1 = block < kAreaBlocks;
  if (!allows(config_[area1 ? kArea1Sa : kArea2Sa], area1 ? kArea1Password : kArea2Password, false))
    return TagError::ReadProtected;
  return std::nullopt;
}

std::optional<TagError> PwmTag::writeDenied(int block) const {
  if (auto err = Iso15693Core::writeDenied(block)) return err;
  const bool area1 = block < kAreaBlocks;
  // Any refused write reports Locked, whether a password is missing or attribute 3 forbids writing
  // even with the password presented.
  if (!allows(config_[area1 ? kArea1Sa : kArea2Sa], area1 ? kArea1Password : kArea2Password, true))
    return TagError::Locked;
  return std::nullopt;
}

// ---- PWM control blocks -------------------------------------------------------------------

std::optional<int> PwmTag::pwmBlockOf(const Command& c) const {
  // Reads from a copy of the cursor, so the command still holds its block number when the
  // inherited handler or the caller parses it. A number that cannot be read also gives nullopt and
  // is left to the inherited handler. F9 gives 1 even on a W1, so callers must compare the result
  // with outputs_.
  ParamCursor peek = c.params;
  const auto block = peek.number(c.flags.protocolExtension());
  if (block && (*block == kFirstPwmBlock || *block == kFirstPwmBlock + 1)) return *block - kFirstPwmBlock;
  return std::nullopt;
}

PwmTag::Reply PwmTag::cmdReadSingle(Command& c) {
  const auto pwm = pwmBlockOf(c);
  if (!pwm) return readSingle(c);
  // Steps over the number that pwmBlockOf() only peeked at; without this, atEnd() would still see
  // it and refuse the request.
  c.params.number(c.flags.protocolExtension());
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*pwm >= outputs_) return Error(c, TagError::BlockNotAvailable);
  if (!allows(config_[kPwmSa], kPwmPassword, false)) return Error(c, TagError::ReadProtected);
  Bytes payload;
  // With the option flag a lock byte precedes the four data bytes; it can be 01 only for F8.
  if (c.flags.option()) payload.push_back(*pwm == 0 && pwmLocked_ ? 0x01 : 0x00);
  const auto& b = pwmBlocks_[static_cast<std::size_t>(*pwm)];
  payload.insert(payload.end(), b.begin(), b.end());
  return Ok(c, std::move(payload));
}

PwmTag::Reply PwmTag::cmdWriteSingle(Command& c) {
  const auto pwm = pwmBlockOf(c);
  if (!pwm) return writeSingle(c);
  c.params.number(c.flags.protocolExtension());
  const auto data = c.params.bytes(4);
  if (!data || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*pwm >= outputs_) return Error(c, TagError::BlockNotAvailable);
  // The lock counts before the password, so a presented password does not reopen a locked F8.
  if ((*pwm == 0 && pwmLocked_) || !allows(config_[kPwmSa], kPwmPassword, true)) return Error(c, TagError::Locked);
  std::copy(data->begin(), data->end(), pwmBlocks_[static_cast<std::size_t>(*pwm)].begin());
  return Ok(c);
}

// Lock Block locks a user block or the PWM 1 control block; PWM 2's block cannot be locked.
PwmTag::Reply PwmTag::cmdLock(Command& c) {
  const auto pwm = pwmBlockOf(c);
  if (!pwm) return cmdLockBlock(c);
  c.params.number(c.flags.protocolExtension());
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  // F9 ends here on both products, before the lock state is looked at.
  if (*pwm != 0) return Error(c, TagError::BlockNotAvailable);
  if (pwmLocked_) return Error(c, TagError::AlreadyLocked);
  pwmLocked_ = true;
  return Ok(c);
}

// ---- Configuration registers ----------------------------------------------------------------

PwmTag::Reply PwmTag::cmdReadConfig(Command& c) {
  const auto id = c.params.byte();
  if (!id || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*id >= kRegisters) return Error(c, TagError::BlockNotAvailable);
  return Ok(c, {config_[*id]});
}

// A register changes only while the configuration password is presented, and never again
// once LOCKCFG (bit 0 of register 04) is set.
PwmTag::Reply PwmTag::cmdWriteConfig(Command& c) {
  const auto id = c.params.byte();
  const auto value = c.params.byte();
  if (!id || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*id >= kRegisters) return Error(c, TagError::BlockNotAvailable);
  // Tests the value before this write, so the write that sets LOCKCFG itself goes through and the
  // next one is refused, register 04 included.
  if (config_[kLockConfig] & 0x01) return Error(c, TagError::Locked);
  if (!presented(kConfigPassword)) return Error(c, TagError::Other);
  // Takes effect at once, since allows() and passwordBytes() read config_ on each call; setting
  // ASIZE makes the very next password 1 request expect 8 bytes.
  config_[*id] = *value;
  return Ok(c);
}

// ---- Passwords ----------------------------------------------------------------------------

// The area 1 password is 64 bits while ASIZE (bit 2 of register 00) is set, else 32 bits
// like the others.
std::size_t PwmTag::passwordBytes(int number) const {
  return number == kArea1Password && (config_[kArea1Sa] & 0x04) ? 8 : 4;
}

// Presenting adds that password to the ones presented until the field goes off; a wrong
// one closes them all.
PwmTag::Reply PwmTag::cmdPresentPassword(Command& c) {
  const auto number = c.params.byte();
  if (!number) return Error(c, TagError::NotRecognized);
  if (*number > 3) return Error(c, TagError::BlockNotAvailable);
  // The number has to be checked before the value is read, because it decides how many bytes
  // belong to the value.
  const std::size_t n = passwordBytes(*number);
  const auto value = c.params.bytes(n);
  if (!value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  const Bytes& stored = passwordValues_[*number];
  // Compares only the bytes received, so with ASIZE clear password 1 is matched against the first
  // 4 of its 8 stored bytes.
  if (!std::equal(value->begin(), value->end(), stored.begin())) {
    presented_ = 0;
    return Error(c, TagError::Other);
  }
  presented_ |= 1u << *number;
  return Ok(c);
}

// A password changes only while it is presented.
PwmTag::Reply PwmTag::cmdWritePassword(Command& c) {
  const auto number = c.params.byte();
  if (!number) return Error(c, TagError::NotRecognized);
  if (*number > 3) return Error(c, TagError::BlockNotAvailable);
  const auto value = c.params.bytes(passwordBytes(*number));
  if (!value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (!presented(*number)) return Error(c, TagError::Other);
  // With ASIZE clear this replaces bytes 0 to 3 of password 1 and keeps bytes 4 to 7. The
  // presented bit stays set, so the new value need not be presented before the next protected
  // access.
  std::copy(value->begin(), value->end(), passwordValues_[*number].begin());
  return Ok(c);
}

// ---- Field-file entry -----------------------------------------------------------------------

using namespace json;

void PwmTag::load(const nlohmann::json& entry) {
  // The copy has to be a PwmTag: the inherited load() would stage only the base part and run the
  // base class's own applyEntry().
  PwmTag staged(*this);
  staged.applyEntry(entry);
  *this = std::move(staged);
}

void PwmTag::applyEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("PWM tag: the entry is not an object");
  if (entry.contains("product")) {
    const auto& p = entry["product"];
    const PwmProduct* product = p.is_string() ? FindPwmProduct(p.get<std::string>()) : nullptr;
    if (!product) Refuse("product", "is none of VX40GR02K-W1, VX40GR02K-W2");
    // Must come before the other keys, since it resets the whole tag to the new product and sets
    // outputs_, which limits the list of PWM blocks.
    if (&product->info != product_) *this = PwmTag(product->info, product->outputs);
  }
  loadCommon(entry);
  const auto has = [&](const char* key) { return entry.contains(key); };
  if (has("pwmBlocks")) {
    const auto list = HexList(entry["pwmBlocks"], "pwmBlocks", static_cast<std::size_t>(outputs_), 4);
    // Both blocks are cleared, so an output missing from the list ends up with zeros and thus
    // disabled.
    for (auto& b : pwmBlocks_) b.fill(0);
    for (std::size_t i = 0; i < list.size(); ++i) std::copy(list[i].begin(), list[i].end(), pwmBlocks_[i].begin());
  }
  if (has("pwmLocked")) pwmLocked_ = Flag(entry["pwmLocked"], "pwmLocked");
  if (has("config")) {
    const auto list = HexList(entry["config"], "config", kRegisters, 1);
    config_.fill(0);
    for (std::size_t i = 0; i < list.size(); ++i) config_[i] = list[i][0];
  }
  if (has("passwords")) {
    const auto& list = entry["passwords"];
    if (!list.is_array() || list.size() > 4) Refuse("passwords", "must be a list of at most 4 passwords");
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Only password 1 may be given as 8 bytes, and a text of 16 characters selects that. A
      // 4-byte value fills the first half and the rest becomes zero; passwords after the end of
      // the list keep their values.
      const bool wide = i == kArea1Password && list[i].is_string() && list[i].get<std::string>().size() == 16;
      const Bytes value = HexBytes(list[i], "passwords", wide ? 8 : 4);
      Bytes& stored = passwordValues_[i];
      std::fill(stored.begin(), stored.end(), 0);
      std::copy(value.begin(), value.end(), stored.begin());
    }
  }
  if (has("presentedPasswords")) {
    const auto& list = entry["presentedPasswords"];
    if (!list.is_array()) Refuse("presentedPasswords", "must be a list of password numbers");
    presented_ = 0;
    // Each number sets its own bit, so 1 and 3 give 2 | 8 = 10, a repeated number changes nothing,
    // and an empty list closes all passwords.
    for (const auto& n : list) presented_ |= 1u << WholeNumber(n, "presentedPasswords", 0, 3);
  }
}

namespace {
// "pwm" is what the outputs make of the PWM blocks, written for a person to
// read and taken back as the blocks give it.
constexpr KeyRow kPwmKeys[] = {
    {"", kCommonKeys},
    {"", "pwmBlocks pwmLocked config passwords presentedPasswords pwm"},
    {"pwm[]", "enabled period pulseWidth"},
};
}  // namespace

std::span<const KeyRow> PwmTag::keys() const { return kPwmKeys; }

nlohmann::json PwmTag::save() const {
  nlohmann::json j = Iso15693Tag::save();
  nlohmann::json blocks = nlohmann::json::array(), outputs = nlohmann::json::array();
  for (int i = 0; i < outputs_; ++i) {
    const auto& b = pwmBlocks_[static_cast<std::size_t>(i)];
    blocks.push_back(HexText(Bytes(b.begin(), b.end())));
    // Derived from the block just written, so the two keys cannot disagree; a W1 writes one
    // element to each list.
    const PwmOutput o = output(i);
    outputs.push_back({{"enabled", o.enabled}, {"period", o.period}, {"pulseWidth", o.pulseWidth}});
  }
  j["pwmBlocks"] = std::move(blocks);
  j["pwm"] = std::move(outputs);
  j["pwmLocked"] = pwmLocked_;
  nlohmann::json config = nlohmann::json::array();
  for (std::uint8_t v : config_) config.push_back(ByteText(v));
  j["config"] = std::move(config);
  j["passwords"] = HexListOf(std::vector<Bytes>(passwordValues_.begin(), passwordValues_.end()));
  nlohmann::json open = nlohmann::json::array();
  for (int n = 0; n < 4; ++n)
    if (presented(n)) open.push_back(n);
  j["presentedPasswords"] = std::move(open);
  return j;
}

}  // namespace sim::iso15693

SIM_REGISTER_TAG_FAMILY(sim::iso15693::kPwmFamilyType, sim::iso15693::PwmTag);
