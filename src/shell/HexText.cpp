#include "shell/HexText.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <limits>

#include "shell/Dialogs.h"

namespace tw {
namespace {

QString padded(qint32 value, int width, int maxPad)
{
    const QString h = VbHex(value);
    const qsizetype pad = width - h.size();
    if (pad >= 1 && pad <= maxPad)
        return QString(pad, u'0') + h;
    return h;
}

// Slices of two characters from the first on; each must be hex digits.
bool pairsAreHex(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); i += 2) {
        if (!IsHexDigit(text.at(i)))
            return false;
        if (i + 1 < text.size() && !IsHexDigit(text.at(i + 1)))
            return false;
    }
    return true;
}

constexpr char kUpperDigits[] = "0123456789ABCDEF";

} // namespace

QString VbHex(qint32 value)
{
    return QString::number(static_cast<quint32>(value), 16).toUpper();
}

QString HexFormatN(qint32 value, int width) { return padded(value, width, 7); }
QString HexFormat4(qint32 value) { return HexFormatN(value, 4); }
QString HexFormat8(qint32 value, int width) { return padded(value, width, 8); }

quint8 IsBitSet(quint8 value, quint8 bit)
{
    if (bit > 7)
        return 0;
    const unsigned mask = 1u << bit;
    return (value & mask) == mask ? 1 : 0;
}

QString HexByteToBinString(const QString& hexByte)
{
    QString result;
    bool ok = false;
    const qint32 v = HexValue(hexByte, &ok);
    if (ok && v >= 0 && v <= 0xFF)
        result = ByteToBinString(static_cast<quint8>(v));
    QCoreApplication::processEvents();
    return result;
}

bool CheckHexAddress(const QString& text)
{
    if (!text.isEmpty() && pairsAreHex(text))
        return true;
    Dialogs::MsgBox(QStringLiteral("Invalid Address: check for Hexadecimal format or Adress value"),
                    vbExclamation | vbOKOnly, QStringLiteral("Hexadecimal Data Required"));
    return false;
}

bool CheckHexData(const QString& text, bool spaced)
{
    bool ok = !text.isEmpty();
    if (ok && !spaced) {
        ok = pairsAreHex(text);
    } else if (ok) {
        // Groups of two digits and one separator; the separator and a last
        // incomplete group are not examined.
        const qsizetype groups = text.size() / 3;
        for (qsizetype g = 0; g < groups && ok; ++g)
            ok = IsHexDigit(text.at(3 * g)) && IsHexDigit(text.at(3 * g + 1));
    }
    if (ok)
        return true;
    Dialogs::MsgBox(QStringLiteral("Invalid Data: check for Hexadecimal format or # of data"),
                    vbExclamation | vbOKOnly, QStringLiteral("Hexadecimal data required "));
    return false;
}

bool IsWholeHexBytes(const QString& text)
{
    return !text.isEmpty() && text.size() % 2 == 0 && IsHexText(text);
}

bool CheckWholeHexData(const QString& text)
{
    return IsWholeHexBytes(text) || CheckHexData(QString());
}

QString ByteToBinString(quint8 value)
{
    QString s(8, u'0');
    for (int k = 0; k < 8; ++k)
        if (value & (0x80u >> k))
            s[k] = u'1';
    return s;
}

quint8 BinStringToByte(const QString& text)
{
    // Only "1" counts; any other character, and missing ones, count 0.
    unsigned sum = 0;
    for (int k = 0; k < 8 && k < text.size(); ++k)
        if (text.at(k) == u'1')
            sum |= 0x80u >> k;
    return static_cast<quint8>(sum);
}

QString convert_ByteToBin(quint8 value) { return ByteToBinString(value); }
quint8 convert_BinToByte(const QString& text) { return BinStringToByte(text); }

quint8 convert_BinToByteWithParity(const QString& text)
{
    unsigned sum = 0;
    for (int k = 0; k < 8 && k < text.size(); ++k)
        if (text.at(k) == u'1')
            sum |= 1u << k;
    return static_cast<quint8>(sum);
}

QString Mid(const QString& text, int start, int length)
{
    if (start < 1)
        start = 1;
    if (start > text.size())
        return QString();
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

QString Left(const QString& text, int length) { return length <= 0 ? QString() : text.left(length); }
QString Right(const QString& text, int length) { return length <= 0 ? QString() : text.right(length); }

double RoundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(value);
}

qint32 CLngRound(double value, bool* ok)
{
    if (ok)
        *ok = false;
    // NaN compares false with everything: it is caught before any conversion.
    if (std::isnan(value))
        return 0;
    const double r = RoundHalfEven(value);
    if (r > static_cast<double>(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (r < static_cast<double>(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    if (ok)
        *ok = true;
    return static_cast<qint32>(r);
}

qint32 HexValue(const QString& hex, bool* ok)
{
    if (ok)
        *ok = false;
    if (hex.isEmpty())
        return 0;
    quint64 v = 0;
    int significant = 0;
    for (QChar c : hex) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return 0;
        if (v != 0 || d != 0)
            ++significant;
        if (significant > 8)
            return 0;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    if (ok)
        *ok = true;
    return static_cast<qint32>(static_cast<quint32>(v));
}

qint32 VbTextToLong(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    if (t.size() > 2 && t.at(0) == u'&' && (t.at(1) == u'h' || t.at(1) == u'H'))
        return HexValue(t.mid(2), ok);
    bool good = false;
    const qint32 v = t.toInt(&good, 10);
    if (ok)
        *ok = good;
    return good ? v : 0;
}

QString RemoveBlanks(const QString& text)
{
    QString r = text;
    r.remove(u' ');
    return r;
}

QByteArray HexToBytes(const QString& hex, bool* ok)
{
    // One pass: blanks are skipped, digits taken in pairs; a last lone
    // character (whatever it is) is ignored.
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    char* d = out.data();
    const QChar* c = hex.constData();
    const QChar* const end = c + hex.size();
    const QChar* high = nullptr;
    for (; c != end; ++c) {
        if (*c == u' ')
            continue;
        if (!high) {
            high = c;
            continue;
        }
        const int hi = HexDigitValue(*high);
        const int lo = HexDigitValue(*c);
        high = nullptr;
        if ((hi | lo) < 0) {
            if (ok)
                *ok = false;
            return QByteArray();
        }
        *d++ = char((hi << 4) | lo);
    }
    out.truncate(d - out.constData());
    if (ok)
        *ok = true;
    return out;
}

qsizetype HexPairsInto(QStringView hex, quint8* out)
{
    const QChar* c = hex.data();
    const qsizetype pairs = hex.size() / 2;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Sixteen digits at a time: narrowed to bytes (a character beyond 255
    // becomes FF, no digit), each checked to be 0-9, A-F or a-f, then the
    // pairs joined. A block with any other character is left to the loop
    // below, which finds the first pair that is no hex.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= pairs; i += 8, c += 16) {
        const __m128i lo8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        const __m128i hi8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8));
        const __m128i x = _mm_packus_epi16(lo8, hi8);
        const __m128i digit = _mm_sub_epi8(x, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const __m128i letter = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
        const __m128i isLetter = _mm_cmpeq_epi8(_mm_min_epu8(letter, _mm_set1_epi8(5)), letter);
        if (_mm_movemask_epi8(_mm_or_si128(isDigit, isLetter)) != 0xFFFF)
            break;
        const __m128i value = _mm_or_si128(_mm_and_si128(digit, isDigit),
                                           _mm_and_si128(_mm_add_epi8(letter, _mm_set1_epi8(10)), isLetter));
        // Each 16-bit lane holds a pair: high digit in its low byte.
        const __m128i high = _mm_slli_epi16(_mm_and_si128(value, _mm_set1_epi16(0x00FF)), 4);
        const __m128i low = _mm_srli_epi16(value, 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_or_si128(high, low), zero));
    }
#endif
    for (; i < pairs; ++i, c += 2) {
        const int hi = HexDigitValue(c[0]);
        const int lo = HexDigitValue(c[1]);
        if ((hi | lo) < 0)
            return i;
        out[i] = quint8((hi << 4) | lo);
    }
    return pairs;
}

QByteArray HexPairsToBytes(QStringView hex, bool* ok)
{
    QByteArray out(hex.size() / 2, Qt::Uninitialized);
    const bool good = HexPairsInto(hex, reinterpret_cast<quint8*>(out.data())) == out.size();
    if (ok)
        *ok = good;
    return good ? out : QByteArray();
}

QString BytesToHex(const QByteArray& bytes, const QString& separator)
{
    return BytesToHex(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size(), separator);
}

QString BytesToHex(const quint8* bytes, qsizetype count, QStringView separator)
{
    if (count <= 0)
        return QString();
    const qsizetype sep = separator.size();
    QString s(count * 2 + (count - 1) * sep, Qt::Uninitialized);
    QChar* d = s.data();
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0) {
            std::copy_n(separator.data(), sep, d);
            d += sep;
        }
        d[0] = QLatin1Char(kUpperDigits[bytes[i] >> 4]);
        d[1] = QLatin1Char(kUpperDigits[bytes[i] & 0x0F]);
        d += 2;
    }
    return s;
}

bool IsHexText(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!IsHexDigit(c))
            return false;
    return true;
}

QString LowByteText(const QString& text)
{
    bool ok = false;
    const qint32 value = HexValue(text, &ok);
    return ok ? HexFormatN(value & 0xFF, 2) : text;
}

} // namespace tw
