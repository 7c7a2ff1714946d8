#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <array>

// Text helpers every window uses: hexadecimal formatting and validation, byte
// to binary text and back, and the few Basic-style string and number rules the
// windows rely on (1-based positions, halves rounded to even, Hex of negatives).
namespace tw {

// ---- hexadecimal formatting ---------------------------------------------

// Upper-case hex of a 32-bit value without leading zeros ("0" for zero); a
// negative value gives its eight-digit two's-complement form (-1 -> FFFFFFFF).
QString VbHex(qint32 value);

// Hex of the value left-padded with zeros to `width` (1..8), never cut.
QString HexFormatN(qint32 value, int width);
QString HexFormat4(qint32 value);
// As HexFormatN; a padding of 8 zeros is accepted too (only width 8 matters).
QString HexFormat8(qint32 value, int width);

// 1 when bit `bit` (0 = least significant) of value is set, else 0.
quint8 IsBitSet(quint8 value, quint8 bit);

// Eight binary characters of a one-byte hex text ("A5" -> "10100101"), or the
// empty text when the text is no byte. Lets pending events run once.
QString HexByteToBinString(const QString& hexByte);

// ---- validation with the standard warning box ---------------------------

// Address text: non-empty, two-character slices of hex digits. On failure shows
// "Invalid Address: check for Hexadecimal format or Adress value" and returns false.
bool CheckHexAddress(const QString& text);
// Data text: as CheckHexAddress, or (spaced) groups of two digits and one
// separator. On failure shows "Invalid Data: check for Hexadecimal format or # of data".
bool CheckHexData(const QString& text, bool spaced = false);

// A request's text: as CheckHexData, and besides whole bytes only (an even number of
// digits, no blank), so that no frame goes out with half a byte.
bool CheckWholeHexData(const QString& text);
// True when the text is whole hex bytes (non-empty, an even number of hex digits).
bool IsWholeHexBytes(const QString& text);

// ---- binary text ----------------------------------------------------------

QString ByteToBinString(quint8 value);          // bit 7 first
quint8 BinStringToByte(const QString& text);    // character 1 is bit 7
QString convert_ByteToBin(quint8 value);
quint8 convert_BinToByte(const QString& text);
quint8 convert_BinToByteWithParity(const QString& text); // character 1 is bit 0

// ---- Basic-style helpers ----------------------------------------------------

// Mid$(text, start, length): start is 1-based; length < 0 means "to the end".
// A start beyond the text gives the empty text; start < 1 is treated as 1.
QString Mid(const QString& text, int start, int length = -1);
QString Left(const QString& text, int length);
QString Right(const QString& text, int length);

// Rounding of halves to the even neighbour (CInt/CLng, Round): 2.5 -> 2, 3.5 -> 4.
double RoundHalfEven(double value);
// CLng: the value rounded half to even. NaN, the infinities and values outside
// the Long range are the overflow error: ok=false, and the result is 0 for NaN,
// else the nearest Long.
qint32 CLngRound(double value, bool* ok = nullptr);

// Value of hex digits ("1A", "ff"; blanks not allowed). ok=false on an empty
// text, a non-hex character or a value beyond 32 bits.
qint32 HexValue(const QString& hex, bool* ok = nullptr);

// Reads a number written as Basic writes it: "&h" / "&H" followed by hex digits
// (up to 8, two's complement) or a decimal integer. ok=false otherwise.
qint32 VbTextToLong(const QString& text, bool* ok = nullptr);

// What a one-byte box shows once left: empty stays empty, hex text becomes
// its low byte as two digits ("5" -> "05", "1ff" -> "FF"), other text stays.
QString LowByteText(const QString& text);

// Text with every blank (space) removed.
QString RemoveBlanks(const QString& text);

// Hex text (blanks removed first) to bytes. A lone last digit is ignored.
// ok=false (and an empty result) when a pair is not a hex byte.
QByteArray HexToBytes(const QString& hex, bool* ok = nullptr);
// Hex text that is pairs of digits and nothing else (no blanks) to bytes; a
// last lone digit is ignored. ok=false (and an empty result) on any other
// character.
QByteArray HexPairsToBytes(QStringView hex, bool* ok = nullptr);
// The same into `out` (room for hex.size() / 2 bytes). Returns how many
// pairs from the start are hex bytes: hex.size() / 2 when all are.
qsizetype HexPairsInto(QStringView hex, quint8* out);
// Bytes as upper-case hex, two digits each; `separator` between bytes.
QString BytesToHex(const QByteArray& bytes, const QString& separator = QString());
QString BytesToHex(const quint8* bytes, qsizetype count, QStringView separator = {});

namespace detail {
// Value of each ASCII character as a hex digit, -1 for the others.
inline constexpr std::array<qint8, 128> kHexValue = [] {
    std::array<qint8, 128> t {};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 10; ++i)
        t[size_t('0' + i)] = qint8(i);
    for (int i = 0; i < 6; ++i) {
        t[size_t('A' + i)] = qint8(10 + i);
        t[size_t('a' + i)] = qint8(10 + i);
    }
    return t;
}();
} // namespace detail

// Value of one hex digit (either case), or -1 when the character is none.
inline int HexDigitValue(QChar c)
{
    return c.unicode() < 128 ? detail::kHexValue[c.unicode()] : -1;
}
inline bool IsHexDigit(QChar c) { return HexDigitValue(c) >= 0; }

// True when every character is a hex digit (and the text is not empty).
bool IsHexText(const QString& text);

} // namespace tw
