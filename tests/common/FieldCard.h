#pragma once

#include <nlohmann/json.hpp>

#include <string>

// A card entry of a field file: its type and UID, and whatever else `extra` names.
inline nlohmann::json Card(const std::string& type, const std::string& uid, nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json t = {{"type", type}, {"uid", uid}};
    t.update(extra);
    return t;
}
