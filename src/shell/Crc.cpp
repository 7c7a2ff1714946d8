#include "shell/Crc.h"

#include <cmath>

#include "shell/HexText.h"

namespace tw {
namespace {

QString lowHighText(unsigned low, unsigned high)
{
    return HexFormatN(static_cast<qint32>(low & 0xFF), 2) + HexFormatN(static_cast<qint32>(high & 0xFF), 2);
}

// CRC_A and CRC_B of ISO/IEC 14443-3 share the register; they differ in the
// start value (6363 / FFFF, here bit-reversed) and the final complement of B.
QString crcAB(const quint8* bytes, qint32 count, bool typeB)
{
    qint16 h = typeB ? 0xFF : 0xC6;
    qint16 l = h;
    for (qint32 i = 0; i < count; ++i) {
        const qint16 x = static_cast<qint16>(h ^ ReverseByteBits(bytes[i]));
        h = l;
        l = x;
        l = static_cast<qint16>(l ^ ShiftRight4Bits(l));
        h = static_cast<qint16>(h ^ ShiftLeft4Bits(l));
        h = static_cast<qint16>(h ^ ShiftRight3Bits(l));
        l = static_cast<qint16>(l ^ ShiftLeft5Bits(l));
    }
    unsigned hr = static_cast<unsigned>(ReverseByteBits(static_cast<quint8>(h & 0xFF)));
    unsigned lr = static_cast<unsigned>(ReverseByteBits(static_cast<quint8>(l & 0xFF)));
    if (typeB) {
        hr = ~hr & 0xFF;
        lr = ~lr & 0xFF;
    }
    return HexFormatN(static_cast<qint32>(hr), 2) + HexFormatN(static_cast<qint32>(lr), 2);
}

QString crcABOfHex(const QString& hex, bool typeB)
{
    // Blanks removed; a last lone digit is ignored.
    const QString t = RemoveBlanks(hex);
    bool ok = false;
    const QByteArray bytes = HexToBytes(t, &ok);
    if (!ok)
        return QString();
    return crcAB(reinterpret_cast<const quint8*>(bytes.constData()), static_cast<qint32>(bytes.size()), typeB);
}

} // namespace

QString CRC16_HexString(const QString& hex)
{
    // Byte count: half the length, halves rounded to even (3 digits -> 2 bytes,
    // 5 -> 2); a lone last digit then counts as a byte of its own.
    const qsizetype n = static_cast<qsizetype>(RoundHalfEven(hex.size() / 2.0));
    unsigned crc = 0xFFFF;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype pos = 2 * i;
        int value;
        if (pos + 1 < hex.size()) {
            const int hi = HexDigitValue(hex.at(pos));
            const int lo = HexDigitValue(hex.at(pos + 1));
            if (hi < 0 || lo < 0)
                return QString();
            value = (hi << 4) | lo;
        } else {
            value = HexDigitValue(hex.at(pos));
            if (value < 0)
                return QString();
        }
        crc ^= static_cast<unsigned>(value);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1u) ? (crc >> 1) ^ 0x8408u : crc >> 1;
    }
    crc = ~crc & 0xFFFF;
    return lowHighText(crc, crc >> 8);
}

QString CRC_A_OfBytes(const quint8* bytes, qint32 count)
{
    if (!bytes || count < 1)
        return QString();
    return crcAB(bytes, count, false);
}

QString CRC_B_OfBytes(const quint8* bytes, qint32 count)
{
    if (!bytes || count < 1)
        return QString();
    return crcAB(bytes, count, true);
}

QString CRC_A_OfBytes(const QByteArray& bytes, qint32 count)
{
    if (count < 1 || count > bytes.size())
        return QString();
    return crcAB(reinterpret_cast<const quint8*>(bytes.constData()), count, false);
}

QString CRC_B_OfBytes(const QByteArray& bytes, qint32 count)
{
    if (count < 1 || count > bytes.size())
        return QString();
    return crcAB(reinterpret_cast<const quint8*>(bytes.constData()), count, true);
}

QString CRC_A_OfHexString(const QString& hex) { return crcABOfHex(hex, false); }
QString CRC_B_OfHexString(const QString& hex) { return crcABOfHex(hex, true); }

qint16 ReverseByteBits(quint8 b)
{
    unsigned r = 0;
    for (int k = 0; k < 8; ++k)
        if (b & (1u << k))
            r |= 0x80u >> k;
    return static_cast<qint16>(r);
}

qint16 ShiftRight4Bits(qint16 v)
{
    return static_cast<qint16>(static_cast<quint16>(v) >> 4);
}

qint16 ShiftLeft4Bits(qint16 v)
{
    return static_cast<qint16>(((static_cast<unsigned>(v) & 0x7FFF) << 4) & 0xFF);
}

qint16 ShiftRight3Bits(qint16 v)
{
    // Arithmetic shift (sign kept), then the low byte.
    return static_cast<qint16>((v >> 3) & 0xFF);
}

qint16 ShiftLeft5Bits(qint16 v)
{
    return static_cast<qint16>(((static_cast<unsigned>(v) & 0x7FFF) << 5) & 0xFF);
}

// ---- CRC32 ---------------------------------------------------------------

CRC32::CRC32() { BuildCRC32Table(); }

void CRC32::BuildCRC32Table()
{
    for (quint32 n = 0; n < 256; ++n) {
        quint32 v = n;
        for (int k = 0; k < 8; ++k)
            v = (v & 1u) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        CRCTable[n] = v;
    }
}

quint32 CRC32::ComputeCRC32(const QByteArray& bytes) const
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes)
        crc = (crc >> 8) ^ CRCTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF];
    return ~crc;
}

qint32 CRC32::CRC(const QByteArray& bytes)
{
    checkSum_ = static_cast<qint32>(ComputeCRC32(bytes));
    return checkSum_;
}

QString CRC32::Check() const
{
    return HexFormatN(static_cast<qint32>(ComputeCRC32(QByteArrayLiteral("123456789"))), 8);
}

QString CRC32::Poly() const { return QStringLiteral("EDB88320"); }

} // namespace tw
