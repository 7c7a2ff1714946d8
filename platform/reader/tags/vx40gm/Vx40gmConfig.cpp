// The VX40GM tag's configuration registers (Read and Write Configuration), its EAS commands
// (Set, Reset, Lock, Enable EAS, Write EAS ID and Configuration) and the block access of its
// EAS area, blocks F8 to FF.

#include "Vx40gmConfig.h"

#include <algorithm>

#include "Vx40gmTag.h"
#include "tags/iso15693/Iso15693Json.h"

namespace sim::vx40gm {

namespace jsn = iso15693::json;
using iso15693::TagError;

// ---- Configuration ----------------------------------------------------------------------

std::optional<Bytes> Configuration::read(int pointer) const {
  if (pointer < 0 || pointer >= kRegisters) return std::nullopt;
  if (pointer == kCounterRegister)
    return Bytes{static_cast<std::uint8_t>(counter & 0xFF), static_cast<std::uint8_t>(counter >> 8)};
  return Bytes{registers[static_cast<std::size_t>(pointer)]};
}

void Configuration::countPowerOn() {
  if (!counterEnabled()) return;
  ++counter;
  registers[3] &= static_cast<std::uint8_t>(~0x02);
}

// "registers": eight hex texts, register 4 as the tag sends it (two bytes, least
// significant first); "configurationPassword": true makes writes wait for password 03.
void Configuration::load(const nlohmann::json& entry) {
  if (entry.contains("registers")) {
    const auto& list = entry["registers"];
    if (!list.is_array() || list.size() != kRegisters) jsn::Refuse("registers", "must list the 8 registers");
    for (int i = 0; i < kRegisters; ++i) {
      const std::string key = "registers[" + std::to_string(i) + "]";
      if (i == kCounterRegister) {
        const Bytes b = jsn::HexBytes(list[static_cast<std::size_t>(i)], key, 2);
        counter = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
      } else {
        registers[static_cast<std::size_t>(i)] = jsn::HexByte(list[static_cast<std::size_t>(i)], key);
      }
    }
  }
  if (entry.contains("configurationPassword"))
    writesNeedPassword = jsn::Flag(entry["configurationPassword"], "configurationPassword");
}

void Configuration::save(nlohmann::json& j) const {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < kRegisters; ++i)
    list.push_back(i == kCounterRegister ? jsn::HexText(*read(i)) : jsn::ByteText(registers[static_cast<std::size_t>(i)]));
  j["registers"] = list;
  j["configurationPassword"] = writesNeedPassword;
}

// ---- EAS --------------------------------------------------------------------------------

Bytes Eas::telegram() const {
  const std::size_t size = (config & 0x01) ? area.size() / 2 : area.size();
  return Bytes(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(size));
}

bool Eas::matches(const Bytes& mask) const {
  return mask.size() <= id.size() && std::equal(mask.begin(), mask.end(), id.begin());
}

// "eas": {"set", "locked", "id" (two bytes as written), "config", "area" (8 blocks)}.
void Eas::load(const nlohmann::json& entry) {
  if (!entry.contains("eas")) return;
  const auto& e = entry["eas"];
  if (!e.is_object()) jsn::Refuse("eas", "is not an object");
  if (e.contains("set")) set = jsn::Flag(e["set"], "eas.set");
  if (e.contains("locked")) locked = jsn::Flag(e["locked"], "eas.locked");
  if (e.contains("id")) {
    const Bytes b = jsn::HexBytes(e["id"], "eas.id", 2);
    std::copy(b.begin(), b.end(), id.begin());
  }
  if (e.contains("config")) config = jsn::HexByte(e["config"], "eas.config");
  if (e.contains("area")) {
    const auto blocks = jsn::HexList(e["area"], "eas.area", kBlocks, kBlockBytes);
    for (std::size_t b = 0; b < blocks.size(); ++b)
      std::copy(blocks[b].begin(), blocks[b].end(), area.begin() + static_cast<std::ptrdiff_t>(b * kBlockBytes));
  }
}

void Eas::save(nlohmann::json& j) const {
  std::vector<Bytes> blocks;
  for (int b = 0; b < kBlocks; ++b)
    blocks.emplace_back(area.begin() + b * kBlockBytes, area.begin() + (b + 1) * kBlockBytes);
  j["eas"] = {{"set", set},
              {"locked", locked},
              {"id", jsn::HexText(Bytes(id.begin(), id.end()))},
              {"config", jsn::ByteText(config)},
              {"area", jsn::HexListOf(blocks)}};
}

// ---- Configuration commands -------------------------------------------------------------

// Read Configuration: the register pointer alone.
Vx40gmTag::Reply Vx40gmTag::cmdReadConfiguration(Command& c) {
  const auto pointer = c.params.byte();
  if (!pointer || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  const auto value = config_.read(*pointer);
  if (!value) return Error(c, TagError::BlockNotAvailable);
  return Ok(c, *value);
}

// Write Configuration: pointer and value. The counter and the tamper state are the tag's
// own; a set lock bit (register 6) freezes every register for good. Writing the counter's
// "cleared" bit (register 3 bit 1) sets the counter back to 0.
Vx40gmTag::Reply Vx40gmTag::cmdWriteConfiguration(Command& c) {
  const auto pointer = c.params.byte();
  const auto value = c.params.byte();
  if (!pointer || !value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (*pointer >= Configuration::kRegisters) return Error(c, TagError::BlockNotAvailable);
  if (config_.locked() || *pointer == Configuration::kCounterRegister || *pointer == 5) return Error(c, TagError::Locked);
  if (config_.writesNeedPassword && !configurationPasswordOpen()) return Error(c, TagError::Locked);
  config_.registers[*pointer] = *value;
  if (*pointer == 3 && (*value & 0x02)) config_.counter = 0;
  return Ok(c);
}

// ---- EAS commands -----------------------------------------------------------------------

// Password 03 opens the configuration, passwords 01 and 02 their areas.
bool Vx40gmTag::configurationPasswordOpen() const { return passwordPresented(3); }

int Vx40gmTag::areaOf(int block) const { return config_.twoAreas() && block >= product_->blocks / 2 ? 2 : 1; }

std::optional<TagError> Vx40gmTag::readDenied(int block) const {
  if (auto err = Iso15693Core::readDenied(block)) return err;
  const int area = areaOf(block);
  if (config_.readNeedsPassword(area) && !passwordPresented(area)) return TagError::ReadProtected;
  return std::nullopt;
}

std::optional<TagError> Vx40gmTag::writeDenied(int block) const {
  if (auto err = Iso15693Core::writeDenied(block)) return err;
  const int area = areaOf(block);
  if (config_.writeNeedsPassword(area) && !passwordPresented(area)) return TagError::Locked;
  return std::nullopt;
}

std::optional<TagError> Vx40gmTag::easChangeDenied() const {
  if (eas_.locked) return TagError::Locked;
  if (config_.easWriteProtected() && !configurationPasswordOpen()) return TagError::Locked;
  return std::nullopt;
}

Vx40gmTag::Reply Vx40gmTag::setEas(Command& c, bool on) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = easChangeDenied()) return Error(c, *err);
  eas_.set = on;
  return Ok(c);
}

Vx40gmTag::Reply Vx40gmTag::cmdSetEas(Command& c) { return setEas(c, true); }
Vx40gmTag::Reply Vx40gmTag::cmdResetEas(Command& c) { return setEas(c, false); }

Vx40gmTag::Reply Vx40gmTag::cmdLockEas(Command& c) {
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (eas_.locked) return Error(c, TagError::AlreadyLocked);
  if (auto err = easChangeDenied()) return Error(c, *err);
  eas_.locked = true;
  return Ok(c);
}

// Enable EAS: silent unless EAS is set. With the option flag a mask length in bits (0, 8
// or 16) and its bytes pick the tags whose EAS ID begins with them; a tag that does not
// match keeps silent, so only the wanted articles raise the alarm.
Vx40gmTag::Reply Vx40gmTag::cmdEnableEas(Command& c) {
  if (!eas_.set) return std::nullopt;
  if (c.flags.option()) {
    const auto bits = c.params.byte();
    if (!bits || (*bits != 0 && *bits != 8 && *bits != 16)) return Error(c, TagError::NotRecognized);
    const auto mask = c.params.bytes(*bits / 8u);
    if (!mask || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
    if (!eas_.matches(*mask)) return std::nullopt;
  } else if (!c.params.atEnd()) {
    return Error(c, TagError::NotRecognized);
  }
  return Ok(c, eas_.telegram());
}

Vx40gmTag::Reply Vx40gmTag::cmdWriteEasId(Command& c) {
  const auto id = c.params.bytes(2);
  if (!id || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = easChangeDenied()) return Error(c, *err);
  std::copy(id->begin(), id->end(), eas_.id.begin());
  return Ok(c);
}

Vx40gmTag::Reply Vx40gmTag::cmdWriteEasConfig(Command& c) {
  const auto value = c.params.byte();
  if (!value || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = easChangeDenied()) return Error(c, *err);
  eas_.config = *value;
  return Ok(c);
}

// ---- The EAS area -----------------------------------------------------------------------

// The first block number of a request, read ahead so that the user-memory requests go on
// to the shared handlers untouched.
std::optional<int> Vx40gmTag::easAreaBlock(const Command& c) {
  if (c.flags.protocolExtension()) return std::nullopt;
  iso15693::ParamCursor peek = c.params;
  const auto block = peek.byte();
  if (!block || !Eas::InArea(*block)) return std::nullopt;
  return *block;
}

Vx40gmTag::Reply Vx40gmTag::easAreaRead(Command& c, int first, int count) {
  if (first + count > Eas::kFirstBlock + Eas::kBlocks) return Error(c, TagError::BlockNotAvailable);
  Bytes payload;
  for (int b = first; b < first + count; ++b) {
    if (c.flags.option()) payload.push_back(eas_.locked ? 0x01 : 0x00);
    const auto at = eas_.area.begin() + (b - Eas::kFirstBlock) * Eas::kBlockBytes;
    payload.insert(payload.end(), at, at + Eas::kBlockBytes);
  }
  return Ok(c, std::move(payload));
}

Vx40gmTag::Reply Vx40gmTag::cmdReadSingleBlock(Command& c) {
  const auto block = easAreaBlock(c);
  if (!block) return readSingle(c);
  c.params.byte();
  if (!c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return easAreaRead(c, *block, 1);
}

Vx40gmTag::Reply Vx40gmTag::cmdReadMultipleBlocks(Command& c) {
  const auto block = easAreaBlock(c);
  if (!block) return readMultiple(c);
  c.params.byte();
  const auto countLess1 = c.params.byte();
  if (!countLess1 || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  return easAreaRead(c, *block, *countLess1 + 1);
}

Vx40gmTag::Reply Vx40gmTag::cmdWriteSingleBlock(Command& c) {
  const auto block = easAreaBlock(c);
  if (!block) return writeSingle(c);
  c.params.byte();
  const auto data = c.params.bytes(Eas::kBlockBytes);
  if (!data || !c.params.atEnd()) return Error(c, TagError::NotRecognized);
  if (auto err = easChangeDenied()) return Error(c, *err);
  std::copy(data->begin(), data->end(), eas_.area.begin() + (*block - Eas::kFirstBlock) * Eas::kBlockBytes);
  return Ok(c);
}

Vx40gmTag::Reply Vx40gmTag::cmdFastReadSingleBlock(Command& c) { return fast(c, Row(&Vx40gmTag::cmdReadSingleBlock)); }
Vx40gmTag::Reply Vx40gmTag::cmdFastReadMultipleBlocks(Command& c) {
  return fast(c, Row(&Vx40gmTag::cmdReadMultipleBlocks));
}

}  // namespace sim::vx40gm
