#include "shell/Crc.h"

#include <array>

#include "shell/HexText.h"

namespace tw {
namespace {

// Reflected CRCs (the CRC-16 of ISO/IEC 13239 and its relatives) by table lookup,
// eight bytes per step ("slicing by eight"): table k holds the register change
// a byte causes when k more bytes follow it, so the eight lookups of one step
// are independent of each other and the processor runs them side by side.
template <typename Reg, Reg Poly>
struct ReflectedCrc {
    static constexpr int kBytes = int(sizeof(Reg));
    using Tables = std::array<std::array<Reg, 256>, 8>;

    static constexpr Tables build()
    {
        Tables t {};
        for (unsigned n = 0; n < 256; ++n) {
            Reg v = Reg(n);
            for (int k = 0; k < 8; ++k)
                v = (v & 1u) ? Reg((v >> 1) ^ Poly) : Reg(v >> 1);
            t[0][n] = v;
        }
        for (int k = 1; k < 8; ++k)
            for (unsigned n = 0; n < 256; ++n)
                t[k][n] = Reg((t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF]);
        return t;
    }
    static constexpr Tables kTables = build();

    static Reg update(Reg crc, const quint8* p, qsizetype n)
    {
        const auto& t = kTables;
        for (; n >= 8; p += 8, n -= 8) {
            Reg first = 0;
            for (int j = 0; j < kBytes; ++j)
                first |= Reg(Reg(p[j]) << (8 * j));
            const Reg x = Reg(crc ^ first);
            Reg next = 0;
            for (int j = 0; j < 8; ++j) {
                const unsigned byte = j < kBytes ? unsigned(x >> (8 * j)) & 0xFF : p[j];
                next ^= t[7 - j][byte];
            }
            crc = next;
        }
        for (; n > 0; ++p, --n)
            crc = Reg((crc >> 8) ^ t[0][(crc ^ *p) & 0xFF]);
        return crc;
    }
};

using Crc16 = ReflectedCrc<quint16, 0x8408>;

constexpr quint16 kCrcAStart = 0x6363;
constexpr quint16 kCrcBStart = 0xFFFF;

// The CRC as it goes on air: low byte first, then high byte.
QString lowHighText(quint16 crc)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString s(4, Qt::Uninitialized);
    QChar* d = s.data();
    d[0] = QLatin1Char(kDigits[(crc >> 4) & 0xF]);
    d[1] = QLatin1Char(kDigits[crc & 0xF]);
    d[2] = QLatin1Char(kDigits[(crc >> 12) & 0xF]);
    d[3] = QLatin1Char(kDigits[(crc >> 8) & 0xF]);
    return s;
}

} // namespace

quint16 CRC16_PicoPass(const quint8* bytes, qsizetype count)
{
    return Crc16::update(0xE012, bytes, count);
}

QString CRC_PicoPass_OfBytes(const quint8* bytes, qsizetype count)
{
    return lowHighText(CRC16_PicoPass(bytes, count));
}

namespace {

// CRC_A and CRC_B of ISO/IEC 14443-3 share the register; they differ in the
// start value (6363 / FFFF) and the final complement of B.
QString crcAB(const quint8* bytes, qsizetype count, bool typeB)
{
    const quint16 crc = Crc16::update(typeB ? kCrcBStart : kCrcAStart, bytes, count);
    return lowHighText(typeB ? quint16(~crc) : crc);
}

QString crcABOfHex(const QString& hex, bool typeB)
{
    // Blanks removed; a last lone digit is ignored.
    bool ok = false;
    const QByteArray bytes = HexToBytes(hex, &ok);
    if (!ok)
        return QString();
    return crcAB(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size(), typeB);
}

} // namespace

QString CRC16_HexString(const QString& hex)
{
    // Byte count: half the length, halves rounded to even (3 digits -> 2 bytes,
    // 5 -> 2); a lone last digit then counts as a byte of its own.
    const qsizetype n = static_cast<qsizetype>(RoundHalfEven(hex.size() / 2.0));
    const qsizetype whole = qMin(n, hex.size() / 2);
    // The text is read in pieces through a buffer on the stack: no copy of it.
    quint16 crc = kCrcBStart;
    quint8 chunk[256];
    for (qsizetype at = 0; at < whole; at += qsizetype(sizeof chunk)) {
        const qsizetype count = qMin<qsizetype>(sizeof chunk, whole - at);
        if (HexPairsInto(QStringView(hex).mid(2 * at, 2 * count), chunk) != count)
            return QString();
        crc = Crc16::update(crc, chunk, count);
    }
    if (n > whole) {
        const int lone = HexDigitValue(hex.at(hex.size() - 1));
        if (lone < 0)
            return QString();
        chunk[0] = quint8(lone);
        crc = Crc16::update(crc, chunk, 1);
    }
    return lowHighText(quint16(~crc));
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

} // namespace tw
