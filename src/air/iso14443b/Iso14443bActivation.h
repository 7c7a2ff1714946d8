#pragma once

// The type B activation of ISO/IEC 14443-3 as the NFC-B window shows it: the
// REQB/WUPB request from its AFI and PARAM bits, and the ATQB, ATTRIB and
// HLTB answers cut into the window's labels at their fixed positions. Answers
// are the reader's text: result code, length, the card's frame with its
// CRC_B, status byte.

#include <QString>

#include <array>

namespace iso14443b {

// PARAM of REQB/WUPB from the NFC-B window's bit boxes: box k holds bit k (b1
// is box 0); an empty box or one that is no number counts 0, a box counts its
// lowest bit. The byte, and its two hex digits.
quint8 ReqbParam(const std::array<QString, 8>& bits);
QString ReqbParamByte(const std::array<QString, 8>& bits);

// The ATQB labels; `decoded` is false when the answer holds no ATQB (a
// reader error, no card, or a clean answer shorter than the 12 ATQB bytes
// with their CRC and the status byte), and the labels then keep their resets.
struct AtqbView {
    bool decoded = false;
    QString answer, firstByte, pupi, applicationData, protocolInfo, crc;
};
AtqbView DecodeAtqb(const QString& readerAnswer);

// The ATTRIB labels: MBLI / CID, the optional higher-layer response and the
// CRC. A clean answer too short for a field stops there: that field and the
// ones after it keep their resets (`filled` counts the fields written, in
// the order answer, MBLI / CID, MBLI, CID, HLR, CRC).
struct AttribView {
    int filled = 0;
    bool hlrShown = false;
    QString answer, mbliCid, mbli, cid, hlr, crc;
};
AttribView DecodeAttrib(const QString& readerAnswer);

// The HLTB label's text after "Answer : ": the card's answer byte and its CRC.
QString HltbAnswerText(const QString& readerAnswer);

} // namespace iso14443b
