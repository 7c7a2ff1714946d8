#pragma once

// Outside JSON as the board takes it: field files and profiles come from
// people and from disk, so they are read with bounds (a regular file of a
// bounded size, a bounded nesting depth) and every number is checked against
// the range of what it sets before it is converted.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// Field files are a few kilobytes; anything near this is no field file.
constexpr size_t kMaxFieldFileBytes = 16u * 1024 * 1024;
// Arrays and objects nested deeper than this are refused before parsing.
constexpr int kMaxJsonDepth = 64;

// JSON text with at most kMaxJsonDepth levels of nesting and no key given
// twice in one object. Throws std::exception with a message on text that is
// not JSON, nests too deep or repeats a key (naming it and where it stands).
nlohmann::json ParseJsonText(std::string_view text);

// The JSON of a regular file of at most kMaxFieldFileBytes. A FIFO, a device or
// a folder is refused without blocking on it. Throws std::exception with a
// message (without the path: the caller names the file).
nlohmann::json ReadJsonFile(const std::string& path);

// The whole number `v` stands for, when it lies in [lo, hi]. Floats, texts
// and out-of-range integers throw std::runtime_error naming the key.
int64_t WholeNumber(const nlohmann::json& v, const std::string& key, int64_t lo, int64_t hi);

// The true or false `v` holds; anything else throws std::runtime_error naming the key.
bool Truth(const nlohmann::json& v, const std::string& key);

// The text `v` holds; anything else throws std::runtime_error naming the key.
std::string Text(const nlohmann::json& v, const std::string& key);

// A text for messages and traces: bytes that are not UTF-8 never make a dump throw.
std::string DumpJson(const nlohmann::json& j);

}  // namespace sim
