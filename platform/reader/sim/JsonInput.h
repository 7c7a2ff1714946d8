#pragma once

// Outside JSON as the board takes it: field files and profiles come from
// people and from disk, so they are read with bounds (a regular file of a
// bounded size, a bounded nesting depth) and every number is checked against
// the range of what it sets before it is converted.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <stdexcept>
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

// A key as a message names it: in quotes, its control characters, line and
// paragraph separators and bidirectional marks escaped ("a\u0000b",
// "a\u2028b", "a\u202eb"), and past kShownKeyLength characters cut and followed by its
// length ("kkkk..." (1048576 characters)), so that a key of a megabyte or one
// holding a NUL still makes a message of one line that says what it was.
// Unquoted, for a key that is a step of a place ("tags[1].host").
constexpr size_t kShownKeyLength = 60;
std::string KeyText(std::string_view key, bool quoted = true);

// A count of bytes as a refusal says it: "1 byte", "16 bytes".
std::string ByteCount(size_t n);

// The keys an object of a tag's entry (or of the field file) may hold. `place`
// is where the object stands: "" the entry itself, "host" the object under its
// key "host", "files[]" each object of the list "files", "applications[].files[]"
// each file of each application. `keys` lists the keys, separated by blanks; "*"
// takes every key (a map from block numbers, which the family reads one by one).
// A family lists every object it reads in one table; several rows may give one
// place (the keys of the air interface, then the family's own).
struct KeyRow {
    std::string_view place;
    std::string_view keys;
};

// A key that the object it stands in does not hold: a misspelt key would
// otherwise be passed over without a word, leaving the tag as it was
// ("OnAntenna" for "onAntenna"). Names the key and where it stands:
// unknown key "OnAntenna" in tags[16] (ISO15693, uid E002...).
class UnknownKey : public std::runtime_error {
public:
    // `key` as KeyText gives it, `place` where its object stands ("" the
    // object read), `about` what the object is, shown after the place.
    UnknownKey(std::string key, std::string place, std::string about = {});
    // The same key, the object read standing at `outer` ("tags[3]"), and
    // `about` that object (its family and number).
    UnknownKey within(const std::string& outer, const std::string& about = {}) const;

private:
    std::string key_;
    std::string place_;
};

// Refuses, with UnknownKey, the first key of `j` or of an object inside it
// that the table's rows for its place do not hold. An object the table has no
// row for, and a value of another kind where a row expects an object, are left
// to the reader of the entry, which refuses a value of the wrong kind in its
// own words.
void RefuseUnknownKeys(const nlohmann::json& j, std::span<const KeyRow> table);

}  // namespace sim
