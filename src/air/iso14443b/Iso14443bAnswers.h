#pragma once

// The ISO/IEC 14443-3 type B activation answers cut into their fields, once
// for every window that activates a type B card: the ATQB (50, PUPI,
// application data, protocol info, CRC_B) and the ATTRIB answer (MBLI / CID,
// the optional higher-layer response, CRC_B), both as the reader returns
// them: result code 80, length, the card's frame with its CRC_B, status byte.
// Where windows differ in what a short answer still shows, that is their row.
// No widgets: the windows move the fields into their labels.

#include <QString>

#include <optional>

namespace iso14443b {

// The AFI byte a REQB carries, from the AFI box's text: its low byte in two
// hex digits. An empty box (or text that is no hex) is AFI 00, every
// application family: a REQB without its AFI byte is no REQB.
QString ReqbAfiByte(const QString& afi);

// REQB/WUPB (ISO/IEC 14443-3): APf 05, the AFI byte (ReqbAfiByte of the AFI
// box's text) and PARAM. Every window reads PARAM from its own boxes.
QString ReqbRequest(const QString& afi, quint8 param);

struct AtqbFields {
    QString answer, firstByte, pupi, applicationData, protocolInfo, crc;
};
// Only an answer that begins 80, ends in status 00 and whose length byte
// counts the 12 ATQB bytes with their CRC_B and the status byte is cut; an
// extended ATQB is cut at the same places.
std::optional<AtqbFields> CutAtqb(const QString& readerAnswer);

// What a window shows of an ATTRIB answer whose frame is too short to hold
// even its first byte (the bare "8000").
struct AttribRule {
    // true: the answer and MBLI / CID fields are filled (empty); false: no field is.
    bool emptyFrameShown;
};
inline constexpr AttribRule kAttribEmptyFrameShown{true};
inline constexpr AttribRule kAttribEmptyFrameHidden{false};

struct AttribFields {
    QString answer, mbliCid, hlr, crc;
    bool complete = false;  // a CRC_B follows the first byte: hlr (maybe empty) and crc are set
    bool withHlr = false;   // a higher-layer response stands between the first byte and the CRC_B
};
// Nothing for an answer that is not clean (result code 80, status 00), or
// under the hidden rule for one with no frame byte.
std::optional<AttribFields> CutAttrib(const QString& readerAnswer, const AttribRule& rule);

}  // namespace iso14443b
