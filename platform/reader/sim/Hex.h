#pragma once

// Hex text of the library's requests and answers, and the CRCs the board adds
// and checks on air.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// Request text as the library takes it: blanks (spaces, tabs, line breaks)
// removed, either case. Nothing for text that is not hex or has an odd number
// of digits.
std::optional<Bytes> ParseHex(std::string_view text);
// Upper-case hex, two digits per byte.
std::string ToHex(const Bytes& bytes);
std::string ToHex(const uint8_t* bytes, size_t n);
std::string HexByte(uint8_t b);

// ISO/IEC 13239 CRC-16 (ISO15693, also CRC_B of ISO/IEC 14443-3): reflected
// polynomial 8408, initial FFFF, final complement. Sent low byte first.
uint16_t Crc13239(const uint8_t* data, size_t n);
// CRC_A of ISO/IEC 14443-3: the same polynomial, initial 6363, no complement.
uint16_t CrcA(const uint8_t* data, size_t n);
// The PicoPass CRC-16: the same reflected polynomial, initial E012, no
// complement. Sent low byte first.
uint16_t CrcPicoPass(const uint8_t* data, size_t n);
// JIS X 6319-4 (FeliCa) CRC: CRC-16/CCITT, initial 0000, not reflected. Sent
// high byte first.
uint16_t CrcFelica(const uint8_t* data, size_t n);

// The CRC bytes in the order they go on air for a protocol's CRC kind.
enum class CrcKind { Iso13239, A, Felica, PicoPass };
void AppendCrc(Bytes& frame, CrcKind kind);
// True when the frame's last two bytes are its CRC of that kind (frames of at
// least minLength bytes, CRC included).
bool EndsWithCrc(const Bytes& frame, CrcKind kind, size_t minLength = 3);

}  // namespace sim
