/*
 * Turns hex text into bytes and back, and computes four 16-bit CRCs with two bit loops. Reflected
 * serves the three that shift right, each with its own start value, while CrcFelica shifts left in
 * a loop of its own. AppendCrc picks the calculation and the byte order for a kind, and
 * EndsWithCrc checks a frame by running AppendCrc on a copy, so both follow the same rules. No
 * function keeps state between calls.
 */
#include "sim/Hex.h"

namespace sim {

namespace {
int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint16_t Reflected(const uint8_t* data, size_t n, uint16_t crc)
{
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0x8408) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}
}  // namespace

std::optional<Bytes> ParseHex(std::string_view text)
{
    Bytes out;
    out.reserve(text.size() / 2);
    // The first digit of a byte waits in high until the second arrives; -1 means none is waiting.
    // Blanks do not disturb it, so "2 6" gives the byte 26 just as "26" does, and empty text gives
    // an empty list rather than nothing.
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        const int v = Nibble(c);
        if (v < 0)
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

std::string ToHex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 0x0F]);
    }
    return s;
}

std::string ToHex(const Bytes& bytes) { return ToHex(bytes.data(), bytes.size()); }

std::string HexByte(uint8_t b) { return ToHex(&b, 1); }

uint16_t Crc13239(const uint8_t* data, size_t n)
{
    // ~ works on a value widened to int, so the cast keeps its low 16 bits.
    return static_cast<uint16_t>(~Reflected(data, n, 0xFFFF));
}

uint16_t CrcA(const uint8_t* data, size_t n) { return Reflected(data, n, 0x6363); }

uint16_t CrcPicoPass(const uint8_t* data, size_t n) { return Reflected(data, n, 0xE012); }

uint16_t CrcFelica(const uint8_t* data, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= static_cast<uint16_t>(data[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

void AppendCrc(Bytes& frame, CrcKind kind)
{
    switch (kind) {
    case CrcKind::Iso13239: {
        const uint16_t c = Crc13239(frame.data(), frame.size());
        frame.push_back(static_cast<uint8_t>(c & 0xFF));
        frame.push_back(static_cast<uint8_t>(c >> 8));
        break;
    }
    case CrcKind::A:
    case CrcKind::PicoPass: {
        const uint16_t c = kind == CrcKind::A ? CrcA(frame.data(), frame.size())
                                              : CrcPicoPass(frame.data(), frame.size());
        // Low byte first: a CRC of 1234 is appended as 34 12. The Felica case below appends 12 34.
        frame.push_back(static_cast<uint8_t>(c & 0xFF));
        frame.push_back(static_cast<uint8_t>(c >> 8));
        break;
    }
    case CrcKind::Felica: {
        const uint16_t c = CrcFelica(frame.data(), frame.size());
        frame.push_back(static_cast<uint8_t>(c >> 8));
        frame.push_back(static_cast<uint8_t>(c & 0xFF));
        break;
    }
    }
}

bool EndsWithCrc(const Bytes& frame, CrcKind kind, size_t minLength)
{
    // The second test protects the cut of two bytes below when a caller passes a minLength under
    // 2.
    if (frame.size() < minLength || frame.size() < 2)
        return false;
    Bytes body(frame.begin(), frame.end() - 2);
    AppendCrc(body, kind);
    return body[body.size() - 2] == frame[frame.size() - 2] && body.back() == frame.back();
}

}  // namespace sim
