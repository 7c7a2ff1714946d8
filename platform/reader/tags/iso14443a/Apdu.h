#pragma once

// ISO/IEC 7816-4 pieces the cards' applications share: status words and the
// data of a command APDU.

#include "sim/Hex.h"

#include <cstdint>
#include <optional>

namespace sim::iso14443a {

inline Bytes Sw(uint16_t sw) { return {static_cast<uint8_t>(sw >> 8), static_cast<uint8_t>(sw)}; }

inline Bytes WithSw(Bytes data, uint16_t sw)
{
    data.push_back(static_cast<uint8_t>(sw >> 8));
    data.push_back(static_cast<uint8_t>(sw));
    return data;
}

// Command data of a case 3/4 APDU (CLA INS P1 P2 Lc data [Le]); an APDU of five
// bytes carries Lc 00 and no data. Nothing when Lc does not match what follows.
inline std::optional<Bytes> CommandData(const Bytes& c)
{
    if (c.size() < 5)
        return std::nullopt;
    const size_t lc = c[4];
    if (c.size() != 5 + lc && c.size() != 6 + lc)
        return std::nullopt;
    return Bytes(c.begin() + 5, c.begin() + 5 + static_cast<long>(lc));
}

}  // namespace sim::iso14443a
