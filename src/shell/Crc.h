#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// CRCs of the air interfaces. Every text result is four upper-case hex digits
// in transmission order: low byte first, then high byte, ready to be appended to
// a frame or compared with the two CRC bytes of an answer.
namespace tw {

// CRC-16 of ISO/IEC 13239 (ISO15693; also CRC_B of ISO/IEC 14443-3) over hex
// text without blanks. Any length; an odd last digit counts as a byte of its own
// when the half length rounds up. Empty result when a pair is not hex.
QString CRC16_HexString(const QString& hex);

// The PicoPass CRC-16: the ISO/IEC 13239 register (reflected polynomial
// 8408) started at E012, without the final complement, over `count` bytes;
// as a number and as four hex digits, low byte first.
quint16 CRC16_PicoPass(const quint8* bytes, qsizetype count);
QString CRC_PicoPass_OfBytes(const quint8* bytes, qsizetype count);

// CRC_A / CRC_B of ISO/IEC 14443-3 over bytes 0..count-1. Empty result when
// count is below 1 or beyond the array.
QString CRC_A_OfBytes(const QByteArray& bytes, qint32 count);
QString CRC_B_OfBytes(const QByteArray& bytes, qint32 count);
QString CRC_A_OfBytes(const quint8* bytes, qint32 count);
QString CRC_B_OfBytes(const quint8* bytes, qint32 count);
// Over hex text, blanks removed; a last lone digit is ignored. Empty result when
// a pair is not hex. The empty text gives 6363 (CRC_A) and 0000 (CRC_B).
QString CRC_A_OfHexString(const QString& hex);
QString CRC_B_OfHexString(const QString& hex);

// The byte-wise steps of CRC_A/CRC_B (the CRC calculator shows them).
qint16 ReverseByteBits(quint8 b);
qint16 ShiftRight4Bits(qint16 v);
qint16 ShiftLeft4Bits(qint16 v);
qint16 ShiftRight3Bits(qint16 v);
qint16 ShiftLeft5Bits(qint16 v);

} // namespace tw
