// The field-file entry of a dynamic tag: the ISO15693 keys and its own (README.md).
#include <stdexcept>
#include <string>

#include "Vx40grTag.h"
#include "sim/JsonInput.h"
#include "tags/iso15693/Iso15693Json.h"

namespace sim::vx40gr {

using namespace iso15693::json;

void Vx40grTag::load(const nlohmann::json& entry) {
  // The whole entry is read into a copy first, so a value refused half way changes nothing.
  Vx40grTag staged(*this);
  staged.applyEntry(entry);
  *this = std::move(staged);
}

void Vx40grTag::applyEntry(const nlohmann::json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("VX40GR tag: the entry is not an object");
  if (entry.contains("product")) {
    const auto& p = entry["product"];
    const Product* product = p.is_string() ? FindProduct(p.get<std::string>()) : nullptr;
    if (!product) Refuse("product", "is none of VX40GR04K, VX40GR16K, VX40GR64K, VX40GR64K_cut1.1, VX40GM16K, VX40GM64K");
    if (product != family_) *this = Vx40grTag(*product);
  }
  loadCommon(entry);
  const auto has = [&](const char* key) { return entry.contains(key); };

  if (has("vcc")) vcc_ = Flag(entry["vcc"], "vcc");
  if (has("host")) host_.load(entry["host"]);
  if (has("staticRegisters")) {
    const auto& regs = entry["staticRegisters"];
    if (!regs.is_object()) Refuse("staticRegisters", "must be an object of register pointers and values");
    for (const auto& [key, value] : regs.items()) {
      const std::uint8_t pointer = HexByte(nlohmann::json(key), "staticRegisters");
      const StaticRegister* r = FindRegister(*family_, pointer);
      if (!r) Refuse("staticRegisters", "names " + key + ", a pointer without a register");
      static_[pointer] = HexByte(value, "staticRegisters." + key) & r->writable;
    }
    powerOnDynamics();
  }
  if (has("passwords")) {
    const auto list = HexList(entry["passwords"], "passwords", passwords_.size(), 8);
    std::copy(list.begin(), list.end(), passwords_.begin());
  }
  if (has("dynamicRegisters")) {
    const auto& d = entry["dynamicRegisters"];
    if (!d.is_object()) Refuse("dynamicRegisters", "must be an object");
    if (d.contains("GPO_CTRL_Dyn")) gpoCtrl_ = HexByte(d["GPO_CTRL_Dyn"], "dynamicRegisters.GPO_CTRL_Dyn");
    if (d.contains("EH_CTRL_Dyn")) {
      const std::uint8_t eh = HexByte(d["EH_CTRL_Dyn"], "dynamicRegisters.EH_CTRL_Dyn");
      ehCtrl_ = eh & bits::kEhEnable;
      // FIELD_ON tells whether the reader's field powered the tag when the entry was
      // saved: a tag lifted off the antenna with the field on (powered from VCC alone)
      // comes back unpowered, and its status bits read as they were saved.
      powered_ = eh & bits::kFieldOn;
    }
    if (d.contains("MB_CTRL_Dyn")) mbCtrl_ = HexByte(d["MB_CTRL_Dyn"], "dynamicRegisters.MB_CTRL_Dyn");
  }
  if (has("mailbox")) {
    const auto& m = entry["mailbox"];
    if (!m.is_string() || m.get<std::string>().size() > 512 || m.get<std::string>().size() % 2)
      Refuse("mailbox", "must be a message of at most 256 bytes as hex digits");
    message_ = HexBytes(m, "mailbox", m.get<std::string>().size() / 2);
  }
  if (has("gpo")) {
    const auto& g = entry["gpo"];
    if (!g.is_object()) Refuse("gpo", "must be an object");
    if (g.contains("set")) gpoLevel_ = Flag(g["set"], "gpo.set");
    if (g.contains("interrupts")) {
      gpoPulses_ = static_cast<int>(WholeNumber(g["interrupts"], "gpo.interrupts", 0, 1 << 30));
    }
  }
  // A withdrawn host file leaves no frame of it unread in the mailbox.
  if (has("host")) host_.takeBack([this](const Bytes& request) { return onWired(request); });
  if (has("presentedPassword")) {
    const auto& n = entry["presentedPassword"];
    if (n.is_null())
      presented_.reset();
    else
      presented_ = static_cast<int>(WholeNumber(n, "presentedPassword", 0, 3));
  }
}

namespace {
// The host's counters of what it took and sent are its report, taken back as
// they were saved.
constexpr KeyRow kVx40grKeys[] = {
    {"", iso15693::kCommonKeys},
    {"", "vcc host staticRegisters passwords dynamicRegisters mailbox gpo presentedPassword"},
    {"host", "password crcFault silent slow function frameSize sending waiting send framesTaken acknowledgesTaken "
             "framesSent"},
    {"host.sending", "data function frameSize next read unread lost"},
    {"staticRegisters", "*"},
    {"dynamicRegisters", "GPO_CTRL_Dyn EH_CTRL_Dyn MB_CTRL_Dyn"},
    {"gpo", "set interrupts"},
};
}  // namespace

std::span<const KeyRow> Vx40grTag::keys() const { return kVx40grKeys; }

nlohmann::json Vx40grTag::save() const {
  nlohmann::json j = saveCommon();
  j["vcc"] = vcc_;
  if (host_.enabled()) j["host"] = host_.save();
  nlohmann::json regs = nlohmann::json::object();
  for (const StaticRegister& r : family_->registers) regs[ByteText(r.pointer)] = ByteText(static_[r.pointer]);
  j["staticRegisters"] = std::move(regs);
  j["passwords"] = HexListOf(std::vector<Bytes>(passwords_.begin(), passwords_.end()));
  if (product_->has(iso15693::kDynamicSide)) {
    j["dynamicRegisters"] = {{"GPO_CTRL_Dyn", ByteText(gpoCtrl_)},
                             {"EH_CTRL_Dyn", ByteText(*dynamicValue(0x02))},
                             {"MB_CTRL_Dyn", ByteText(mbCtrl_)}};
    j["mailbox"] = HexText(message_);
    j["gpo"] = {{"set", gpoLevel_}, {"interrupts", gpoPulses_}};
  }
  j["presentedPassword"] = presented_ ? nlohmann::json(*presented_) : nlohmann::json(nullptr);
  return j;
}

}  // namespace sim::vx40gr

SIM_REGISTER_TAG_FAMILY(sim::vx40gr::kFamilyType, sim::vx40gr::Vx40grTag);
