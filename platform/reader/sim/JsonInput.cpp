#include "sim/JsonInput.h"

#include "RegularFile.h"

#include <limits>
#include <stdexcept>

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

}  // namespace

nlohmann::json ParseJsonText(std::string_view text)
{
    CheckDepth(text);
    return nlohmann::json::parse(text.begin(), text.end());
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
