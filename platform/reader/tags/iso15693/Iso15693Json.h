// Reading and writing the values of an ISO15693 tag's field-file entry. Every refusal
// throws std::invalid_argument naming the key, which becomes the board's last error.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "Iso15693Request.h"

namespace sim::iso15693::json {

[[noreturn]] void Refuse(const std::string& key, const std::string& what);

// Hex text of exactly `count` bytes (blanks allowed between digits).
Bytes HexBytes(const nlohmann::json& v, const std::string& key, std::size_t count);
std::uint8_t HexByte(const nlohmann::json& v, const std::string& key);
std::string HexText(const Bytes& bytes);
std::string ByteText(std::uint8_t b);
bool Flag(const nlohmann::json& v, const std::string& key);
// A list of block numbers, each below `limit`, and back.
std::vector<bool> BlockSet(const nlohmann::json& v, const std::string& key, int limit);
nlohmann::json BlockList(const std::vector<bool>& set);
// A list of at most `limit` items, each of `itemBytes` bytes as hex text.
std::vector<Bytes> HexList(const nlohmann::json& v, const std::string& key, std::size_t limit, std::size_t itemBytes);
nlohmann::json HexListOf(const std::vector<Bytes>& items);

}  // namespace sim::iso15693::json
