#include "sim/JsonInput.h"

#include "RegularFile.h"

#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

namespace sim {

namespace {

// Deepest nesting of arrays and objects, strings skipped; stops counting as
// soon as the limit is passed.
void CheckDepth(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// A pass over JSON text that stops at the first key an object gives twice.
// The parsed value keeps only one of them (the last), so a person who wrote
// "chip" twice would get a board they did not ask for without a word; the pass
// names the key and where it stands ("uid" given twice in tags[1]).
class DuplicateKeys : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override
    {
        levels_.push_back({});
        return true;
    }
    bool key(string_t& k) override
    {
        Level& object = levels_.back();
        if (!object.keys.insert(k).second) {
            levels_.pop_back();
            const std::string place = Place();
            said_ = KeyText(k) + " is given twice" + (place.empty() ? std::string() : " in " + place);
            return false;
        }
        object.key = k;
        return true;
    }
    bool end_object() override { return end(); }
    bool start_array(std::size_t) override
    {
        levels_.emplace_back();
        levels_.back().array = true;
        return true;
    }
    bool end_array() override { return end(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    const std::string& said() const { return said_; }

private:
    struct Level {
        bool array = false;
        size_t index = 0;        // an array's element being read
        std::string key;         // an object's member being read
        std::set<std::string> keys;
    };

    // An element of an array is done: the next one has the next index.
    bool value()
    {
        if (!levels_.empty() && levels_.back().array)
            ++levels_.back().index;
        return true;
    }
    bool end()
    {
        levels_.pop_back();
        return value();
    }
    // Where the innermost open level stands: tags[1].host
    std::string Place() const
    {
        std::string place;
        for (const Level& l : levels_) {
            if (l.array)
                place += "[" + std::to_string(l.index) + "]";
            else
                place += (place.empty() ? "" : ".") + KeyText(l.key, false);
        }
        return place;
    }

    std::vector<Level> levels_;
    std::string said_;
};

// Whether the blank-separated `keys` of a row hold `key` ("*" holds every key).
bool Holds(std::string_view keys, std::string_view key)
{
    size_t at = 0;
    while (at < keys.size()) {
        size_t end = keys.find(' ', at);
        if (end == std::string_view::npos)
            end = keys.size();
        const std::string_view listed = keys.substr(at, end - at);
        if (listed == "*" || listed == key)
            return true;
        at = end + 1;
    }
    return false;
}

// `object` stands at `rowPlace` of the table ("files[]") and at `shown` of the
// entry ("files[2]"); its keys are checked against its rows, then every object
// below it that has rows of its own.
void CheckObject(const nlohmann::json& object, const std::string& rowPlace, const std::string& shown,
                 std::span<const KeyRow> table)
{
    bool rows = false;
    for (const KeyRow& row : table)
        rows = rows || row.place == rowPlace;
    if (!rows)
        return;
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const KeyRow& row : table)
            known = known || (row.place == rowPlace && Holds(row.keys, key));
        if (!known)
            throw UnknownKey(KeyText(key), shown);
        const std::string below = rowPlace.empty() ? key : rowPlace + "." + key;
        const std::string shownBelow = shown.empty() ? key : shown + "." + key;
        if (value.is_object()) {
            CheckObject(value, below, shownBelow, table);
        } else if (value.is_array()) {
            for (size_t i = 0; i < value.size(); ++i)
                if (value[i].is_object())
                    CheckObject(value[i], below + "[]", shownBelow + "[" + std::to_string(i) + "]", table);
        }
    }
}

}  // namespace

namespace {
// The code point of a character at `at` of `text` that moves or breaks the
// text around it, or 0: the line and paragraph separators end a line as a
// newline does, and the bidirectional marks, embeddings, overrides and
// isolates turn what follows them around, so a key holding one would make a
// message that breaks or reads backwards. In UTF-8 they are E2 80 8E-8F
// (U+200E-U+200F), E2 80 A8-AE (U+2028-U+202E) and E2 81 A6-A9 (U+2066-U+2069).
unsigned LayoutMarkAt(std::string_view text, size_t at)
{
    if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xE2)
        return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    const unsigned code = 0x2000u | (second & 0x3Fu) << 6 | (third & 0x3Fu);
    if ((second & 0xC0) != 0x80 || (third & 0xC0) != 0x80)
        return 0;
    if (code == 0x200E || code == 0x200F || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))
        return code;
    return 0;
}
}  // namespace

std::string KeyText(std::string_view key, bool quoted)
{
    std::string shown;
    size_t characters = 0;
    for (size_t at = 0; at < key.size(); ++at) {
        const char ch = key[at];
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80)  // a UTF-8 character starts here
            ++characters;
        if (characters > kShownKeyLength)
            continue;  // counted, not shown
        if (const unsigned mark = LayoutMarkAt(key, at); c < 0x20 || c == 0x7F || mark) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", mark ? mark : c);
            shown += escaped;
            if (mark)
                at += 2;  // the mark's other two bytes, shown in its escape
        } else if (quoted && (c == '"' || c == '\\')) {
            shown += '\\';
            shown += ch;
        } else {
            shown += ch;
        }
    }
    const bool cut = characters > kShownKeyLength;
    if (cut)
        shown += "...";
    if (quoted)
        shown = "\"" + shown + "\"";
    if (cut)
        shown += " (" + std::to_string(characters) + " characters)";
    return shown;
}

std::string ByteCount(size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

namespace {
std::string UnknownKeyText(const std::string& key, const std::string& place, const std::string& about)
{
    return "unknown key " + key + (place.empty() ? "" : " in " + place) + (about.empty() ? "" : " (" + about + ")");
}
}  // namespace

UnknownKey::UnknownKey(std::string key, std::string place, std::string about)
    : std::runtime_error(UnknownKeyText(key, place, about)), key_(std::move(key)), place_(std::move(place))
{
}

UnknownKey UnknownKey::within(const std::string& outer, const std::string& about) const
{
    return UnknownKey(key_, place_.empty() ? outer : outer + "." + place_, about);
}

void RefuseUnknownKeys(const nlohmann::json& j, std::span<const KeyRow> table)
{
    if (j.is_object())
        CheckObject(j, std::string(), std::string(), table);
}

nlohmann::json ParseJsonText(std::string_view text)
{
    CheckDepth(text);
    nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
    DuplicateKeys duplicates;
    if (!nlohmann::json::sax_parse(text.begin(), text.end(), &duplicates) && !duplicates.said().empty())
        throw std::runtime_error(duplicates.said());
    return parsed;
}

nlohmann::json ReadJsonFile(const std::string& path)
{
    const files::RegularFileRead file = files::ReadRegularFile(path, kMaxFieldFileBytes);
    if (!file)
        throw std::runtime_error(file.reason);
    return ParseJsonText(file.bytes);
}

int64_t WholeNumber(const nlohmann::json& v, const std::string& key, int64_t lo, int64_t hi)
{
    const auto refuse = [&] {
        throw std::runtime_error("\"" + key + "\" must be a whole number from " + std::to_string(lo) +
                                 " to " + std::to_string(hi));
    };
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (hi < 0 || u > static_cast<uint64_t>(hi))
            refuse();
        const auto n = static_cast<int64_t>(u);
        if (n < lo)
            refuse();
        return n;
    }
    if (v.is_number_integer()) {
        const int64_t n = v.get<int64_t>();
        if (n < lo || n > hi)
            refuse();
        return n;
    }
    refuse();
    return 0;
}

bool Truth(const nlohmann::json& v, const std::string& key)
{
    if (!v.is_boolean())
        throw std::runtime_error("\"" + key + "\" must be true or false");
    return v.get<bool>();
}

std::string Text(const nlohmann::json& v, const std::string& key)
{
    if (!v.is_string())
        throw std::runtime_error("\"" + key + "\" must be a text");
    return v.get<std::string>();
}

std::string DumpJson(const nlohmann::json& j)
{
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sim
