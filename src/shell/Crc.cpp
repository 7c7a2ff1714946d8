#include "shell/Crc.h"

#include <array>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "shell/HexText.h"

namespace tw {
namespace {

// Reflected CRCs (ISO/IEC 13239 CRC-16, IEEE 802.3 CRC-32) by table lookup,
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
using Crc32 = ReflectedCrc<quint32, 0xEDB88320u>;

#if defined(__x86_64__) && defined(__GNUC__)
// CRC-32 of long buffers by carry-less multiplication (PCLMULQDQ): four lanes
// of 16 bytes are folded forward over 64 bytes at a time, then into one lane;
// that lane and the tail then go through the tables from a zero register,
// which gives the same remainder. The constants are x^(64*8+32), x^(64*8-32),
// x^(16*8+32) and x^(16*8-32) modulo the polynomial, bit-reflected.
__attribute__((target("pclmul,sse2"))) inline __m128i load(const quint8* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

__attribute__((target("pclmul,sse2"))) quint32 crc32Folded(quint32 crc, const quint8* p, qsizetype n)
{
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(crc)));
    __m128i x1 = load(p + 16);
    __m128i x2 = load(p + 32);
    __m128i x3 = load(p + 48);
    p += 64;
    n -= 64;
    const __m128i k64 = _mm_set_epi64x(0x1C6E41596, 0x154442BD4);
    for (; n >= 64; p += 64, n -= 64) {
        x0 = fold(x0, k64, load(p));
        x1 = fold(x1, k64, load(p + 16));
        x2 = fold(x2, k64, load(p + 32));
        x3 = fold(x3, k64, load(p + 48));
    }
    const __m128i k16 = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
    x0 = fold(x0, k16, x1);
    x0 = fold(x0, k16, x2);
    x0 = fold(x0, k16, x3);
    for (; n >= 16; p += 16, n -= 16)
        x0 = fold(x0, k16, load(p));
    alignas(16) quint8 lane[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), x0);
    return Crc32::update(Crc32::update(0, lane, 16), p, n);
}

quint32 crc32Update(quint32 crc, const quint8* p, qsizetype n)
{
    static const bool folding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return folding && n >= 64 ? crc32Folded(crc, p, n) : Crc32::update(crc, p, n);
}
#else
quint32 crc32Update(quint32 crc, const quint8* p, qsizetype n) { return Crc32::update(crc, p, n); }
#endif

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

// ---- CRC32 ---------------------------------------------------------------

CRC32::CRC32() = default;

quint32 CRC32::ComputeCRC32(const QByteArray& bytes) const
{
    return ~crc32Update(0xFFFFFFFFu, reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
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
