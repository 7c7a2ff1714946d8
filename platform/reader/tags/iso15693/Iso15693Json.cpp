/*
 * Converts between the JSON values of a tag entry and the bytes, flags and block sets the tag code
 * works with. Reading checks shape and size before returning a value, and its failures go through
 * Refuse with the key's name. Writing produces forms the readers accept again: upper-case hex
 * without blanks, and ascending block numbers. No state is kept between calls.
 */
#include "Iso15693Json.h"

#include <stdexcept>

#include "sim/JsonInput.h"

namespace sim::iso15693::json {
namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

void Refuse(const std::string& key, const std::string& what) {
  throw std::invalid_argument("ISO15693 tag: \"" + key + "\" " + what);
}

// Only the space character is dropped, wherever it stands; tabs or a "0x" prefix are refused. Both
// letter cases are accepted.
Bytes HexBytes(const nlohmann::json& v, const std::string& key, std::size_t count) {
  if (!v.is_string()) Refuse(key, "must be a text of hex digits");
  std::string digits;
  for (char ch : v.get<std::string>())
    if (ch != ' ') digits += ch;
  // An exact length also guarantees an even number of digits, which keeps digits[i + 1] in range
  // below.
  if (digits.size() != 2 * count) Refuse(key, "must hold " + sim::ByteCount(count) + " as hex digits");
  Bytes out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) Refuse(key, "holds a character that is not a hex digit");
    // The shift binds tighter than the OR: "A5" gives 10 << 4 | 5, which is 0xA5.
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

std::uint8_t HexByte(const nlohmann::json& v, const std::string& key) { return HexBytes(v, key, 1)[0]; }

std::string HexText(const Bytes& bytes) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

std::string ByteText(std::uint8_t b) { return HexText(Bytes{b}); }

bool Flag(const nlohmann::json& v, const std::string& key) {
  if (!v.is_boolean()) Refuse(key, "must be true or false");
  return v.get<bool>();
}

std::vector<bool> BlockSet(const nlohmann::json& v, const std::string& key, int limit) {
  if (!v.is_array()) Refuse(key, "must be a list of block numbers");
  std::vector<bool> set(static_cast<std::size_t>(limit), false);
  for (const auto& n : v) {
    // A std::runtime_error from WholeNumber becomes the std::invalid_argument that callers expect
    // from a refusal. Repeated numbers merely set the same bit again.
    try {
      set[static_cast<std::size_t>(WholeNumber(n, key, 0, limit - 1))] = true;
    } catch (const std::runtime_error&) {
      Refuse(key, "holds a block number that is not between 0 and " + std::to_string(limit - 1));
    }
  }
  return set;
}

nlohmann::json BlockList(const std::vector<bool>& set) {
  nlohmann::json list = nlohmann::json::array();
  // Walking the bits sorts and removes duplicates: a list 5, 2, 5 read by BlockSet comes back as
  // 2, 5.
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i]) list.push_back(i);
  return list;
}

std::vector<Bytes> HexList(const nlohmann::json& v, const std::string& key, std::size_t limit, std::size_t itemBytes) {
  // Fewer items than the limit are fine, so the caller decides what the missing ones mean.
  if (!v.is_array() || v.size() > limit)
    Refuse(key, "must be a list of at most " + std::to_string(limit) + " items");
  std::vector<Bytes> out;
  for (const auto& item : v) out.push_back(HexBytes(item, key, itemBytes));
  return out;
}

nlohmann::json HexListOf(const std::vector<Bytes>& items) {
  nlohmann::json list = nlohmann::json::array();
  for (const Bytes& b : items) list.push_back(HexText(b));
  return list;
}

}  // namespace sim::iso15693::json
