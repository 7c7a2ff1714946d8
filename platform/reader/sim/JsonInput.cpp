#include "sim/JsonInput.h"

#include "RegularFile.h"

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
            said_ = "\"" + k + "\" is given twice" + (place.empty() ? std::string() : " in " + place);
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
                place += (place.empty() ? "" : ".") + l.key;
        }
        return place;
    }

    std::vector<Level> levels_;
    std::string said_;
};

}  // namespace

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
