// The VX40GM tag's password commands: Get Random Number (B4), Present Password (B3),
// Write Password (B1), Kill (A6), Lock Kill (B2), Enable Untraceable Mode (BA) and Read
// Signature (DB), and the field-file keys of what they keep.

#include <algorithm>
#include <string>

#include "Vx40gmSecurity.h"
#include "Vx40gmTag.h"
#include "sim/JsonInput.h"
#include "tags/iso15693/Iso15693Json.h"

namespace sim::vx40gm {

namespace json = iso15693::json;

// ---- Secrets ------------------------------------------------------------------------------

std::uint16_t Secrets::draw() {
  random = nextRandom;
  // A 16-bit linear congruential step: good enough to give a different number each time.
  nextRandom = static_cast<std::uint16_t>(nextRandom * 25173u + 13849u);
  return random;
}

Bytes Secrets::uncombined(const Bytes& sent) const {
  const std::uint8_t r1 = static_cast<std::uint8_t>(random >> 8), r0 = static_cast<std::uint8_t>(random);
  Bytes out(sent);
  for (std::size_t k = 0; k < out.size(); ++k) out[k] ^= k % 2 == 0 ? r1 : r0;
  return out;
}

bool Secrets::killPasswordWritten() const {
  const Bytes& p = passwords[kKillPassword];
  return std::any_of(p.begin(), p.end(), [](std::uint8_t b) { return b != 0; });
}

void Secrets::powerOff() {
  random = 0;
  presented = 0;
}

namespace {
const char* const kPasswordKeys[kPasswordCount] = {"00", "01", "02", "03"};
}

void Secrets::load(const nlohmann::json& entry) {
  if (entry.contains("passwords")) {
    const auto& p = entry["passwords"];
    if (!p.is_object()) json::Refuse("passwords", "must map password numbers 00 to 03 to hex texts");
    for (auto it = p.begin(); it != p.end(); ++it) {
      const auto* key = std::find(std::begin(kPasswordKeys), std::end(kPasswordKeys), it.key());
      if (key == std::end(kPasswordKeys)) json::Refuse("passwords", "has no password " + KeyText(it.key(), false));
      const int n = static_cast<int>(key - std::begin(kPasswordKeys));
      const std::string name = "passwords." + it.key();
      std::string digits = it->is_string() ? it->get<std::string>() : std::string();
      digits.erase(std::remove(digits.begin(), digits.end(), ' '), digits.end());
      const bool long64 = n == 1 && digits.size() == 16;
      passwords[static_cast<std::size_t>(n)] = json::HexBytes(*it, name, long64 ? 8 : 4);
    }
  }
  if (entry.contains("killLocked")) killLocked = json::Flag(entry["killLocked"], "killLocked");
  if (entry.contains("untraceable")) untraceable = json::Flag(entry["untraceable"], "untraceable");
  if (entry.contains("signature")) signature = json::HexBytes(entry["signature"], "signature", 32);
  if (entry.contains("nextRandom")) {
    const Bytes r = json::HexBytes(entry["nextRandom"], "nextRandom", 2);
    nextRandom = static_cast<std::uint16_t>(r[0] << 8 | r[1]);
  }
}

void Secrets::save(nlohmann::json& entry) const {
  nlohmann::json p = nlohmann::json::object();
  for (int n = 0; n < kPasswordCount; ++n) p[kPasswordKeys[n]] = json::HexText(passwords[static_cast<std::size_t>(n)]);
  entry["passwords"] = p;
  entry["killLocked"] = killLocked;
  entry["untraceable"] = untraceable;
  entry["signature"] = json::HexText(signature);
  entry["nextRandom"] = json::HexText(Bytes{static_cast<std::uint8_t>(nextRandom >> 8),
                                            static_cast<std::uint8_t>(nextRandom)});
}

// ---- Commands -------------------------------------------------------------------------------

bool Vx40gmTag::passwordPresented(int number) const { return secrets_.isPresented(number); }

void Vx40gmTag::powerOff() {
  Iso15693Core::powerOff();
  secrets_.powerOff();
}

Vx40gmTag::Reply Vx40gmTag::cmdGetRandomNumber(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  const std::uint16_t r = secrets_.draw();
  return Ok(c, {static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r)});
}

// The password goes combined with the last random number; the right one opens what it
// guards until the field goes off, a wrong one closes it again. Password 00 also ends
// untraceable mode.
Vx40gmTag::Reply Vx40gmTag::cmdPresentPassword(Command& c) {
  const auto number = c.params.byte();
  if (!number) return Error(c, TagError::NotRecognized);
  if (*number >= kPasswordCount) return Error(c, TagError::BlockNotAvailable);
  const Bytes sent = *c.params.bytes(c.params.remaining());
  const unsigned bit = 1u << *number;
  if (secrets_.uncombined(sent) != secrets_.passwords[*number]) {
    secrets_.presented &= ~bit;
    return Error(c, TagError::Other);
  }
  secrets_.presented |= bit;
  if (*number == kKillPassword) secrets_.untraceable = false;
  return Ok(c);
}

// The new password goes plain, once its old one has been presented. Password 01 takes 4
// or 8 bytes (its length changes with it), the others 4; a locked kill password stays.
Vx40gmTag::Reply Vx40gmTag::cmdWritePassword(Command& c) {
  const auto number = c.params.byte();
  if (!number) return Error(c, TagError::NotRecognized);
  if (*number >= kPasswordCount) return Error(c, TagError::BlockNotAvailable);
  const std::size_t length = c.params.remaining();
  if (length != 4 && !(length == 8 && *number == 1)) return Error(c, TagError::NotRecognized);
  if (!secrets_.isPresented(*number)) return Error(c, TagError::Other);
  if (*number == kKillPassword && secrets_.killLocked) return Error(c, TagError::Locked);
  secrets_.passwords[*number] = *c.params.bytes(length);
  return Ok(c);
}

namespace {
// Password number 00 and `length` more bytes, nothing else.
std::optional<iso15693::TagError> KillFrameError(iso15693::ParamCursor& params, std::size_t length) {
  const auto number = params.byte();
  if (!number || params.remaining() != length) return iso15693::TagError::NotRecognized;
  if (*number != kKillPassword) return iso15693::TagError::BlockNotAvailable;
  return std::nullopt;
}
}  // namespace

// The kill password goes plain. The tag answers once and is silent from then on, for good.
Vx40gmTag::Reply Vx40gmTag::cmdKill(Command& c) {
  if (auto err = KillFrameError(c.params, 4)) return Error(c, *err);
  if (!secrets_.killPasswordWritten() || *c.params.bytes(4) != secrets_.passwords[kKillPassword])
    return Error(c, TagError::Other);
  state_ = iso15693::TagState::Killed;
  return Ok(c);
}

Vx40gmTag::Reply Vx40gmTag::cmdLockKill(Command& c) {
  if (auto err = KillFrameError(c.params, 1)) return Error(c, *err);
  if (secrets_.killLocked) return Error(c, TagError::AlreadyLocked);
  // The protection byte is taken as it comes: the lock itself is what the tag keeps.
  secrets_.killLocked = true;
  return Ok(c);
}

// The kill password, combined with the random number as Present Password sends it.
Vx40gmTag::Reply Vx40gmTag::cmdEnableUntraceableMode(Command& c) {
  if (auto err = KillFrameError(c.params, 4)) return Error(c, *err);
  if (!secrets_.killPasswordWritten() ||
      secrets_.uncombined(*c.params.bytes(4)) != secrets_.passwords[kKillPassword])
    return Error(c, TagError::Other);
  secrets_.untraceable = true;
  return Ok(c);
}

Vx40gmTag::Reply Vx40gmTag::cmdReadSignature(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return Ok(c, secrets_.signature);
}

}  // namespace sim::vx40gm
