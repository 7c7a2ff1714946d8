#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>

// A B-prime tag of the field file: block n holds n and A0 + n % 16, EXT block n E0 and n.
inline nlohmann::json BPrimeCard()
{
    nlohmann::json blocks = nlohmann::json::array();
    for (int i = 0; i < 32; ++i) {
        char t[5];
        std::snprintf(t, sizeof t, "%02X%02X", i, 0xA0 + i % 16);
        blocks.push_back(t);
    }
    nlohmann::json ext = nlohmann::json::array();
    for (int i = 0; i < 8; ++i) {
        char t[5];
        std::snprintf(t, sizeof t, "E0%02X", i);
        ext.push_back(t);
    }
    return {{"type", "BPrime"}, {"serial", "1234"}, {"blocks", blocks}, {"ext", ext}};
}
