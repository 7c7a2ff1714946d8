#pragma once

// Request frames of the console: the text the send buttons hand to the reader
// library, built from the panels' byte boxes, and the rules by which a box is
// rewritten when the user leaves it. Pure functions over texts.

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tw::console {

// The command-call prefix: the reader library passes "01" frames to the chip unchanged.
inline const QString kRequestPrefix = QStringLiteral("01 ");

// The chip's length byte is one byte: the data of a send command holds at most this many.
constexpr int kMaxDataBytes = 255;

// A request as the console logs it ("01 " then the boxes), or why it cannot be sent.
struct Request {
    QString text;       // "01 " + frame digits; empty when refused
    QString refusal;    // message for the user when the frame cannot be sent
    bool ok() const { return refusal.isEmpty(); }
};

// The request without blanks, as the reader library receives it.
QString WireRequest(const QString& requestText);

// Frames whose box 1 counts the parameter boxes after it (protocol select and
// anticollision filter): box 0, box 1, then as many boxes as box 1 says. The
// length must name boxes that exist.
Request AssembleCounted(const QStringList& boxes);

// The idle frame always carries all sixteen boxes, whatever box 1 announces.
Request AssembleIdle(const QStringList& boxes);

// What the generic panel's send reads besides its five boxes.
struct GenericFrame {
    std::array<QString, 5> boxes;
    QString data;               // data of 04 and 06, value byte of 09
    int pollFieldOption = 0;    // 03: 0 no option ... 3 flags + prescaler + timer
    bool presetCarriesValue = false;    // 09: the selected preset sends the value byte
};

// The generic command by the code in box 0 (compared as text).
Request AssembleGeneric(const GenericFrame& frame);

// Byte box rule when the box loses the focus: the low eight bits of its
// hexadecimal value as two upper-case digits. An empty box becomes "00" where
// emptyIsZero, else stays empty. Text that is not hexadecimal (it can only be
// pasted) gives back the box's previous byte.
QString RewriteByteBox(const QString& text, bool emptyIsZero, const QString& previous);

// A bit box on losing the focus: empty gives "0", otherwise the lowest bit of its
// content read as hexadecimal; text that is not hexadecimal gives back the previous bit.
QString RewriteBitBox(const QString& text, const QString& previous);

// The data box holds whole bytes: an odd count of digits gets a "0" in front
// (or, where a chip's console pads the other way, at the end).
QString PadDataBox(const QString& text, bool padAtEnd);

// The value of a register write is one byte: one or two hex digits, a single
// digit going out with a "0" in front ("5" is 05) in every chip's console.
// None for anything else (no digit, more than two, not hex).
std::optional<QString> WriteValueByte(const QString& text);
QString WriteValueMessage();
// The value box of a register write takes no more digits than its byte has.
inline constexpr int kWriteValueDigits = 2;

// Data box text that is not only hex digits (pasted text).
bool IsHexDigits(const QString& text);

// The length byte for the data of 04 and 06; none when the data holds more bytes
// than one length byte can count.
std::optional<QString> DataLengthByte(const QString& data);
QString DataTooLongMessage(const QString& data);

// Key filters of the byte and bit boxes: the typed character's code passes, or
// becomes 0 (the key is dropped, with a beep). Control keys (codes below 32:
// backspace, the clipboard keys) always pass.
int FilterHexKey(int keyAscii);
int FilterBitKey(int keyAscii);

// Bits folded into a byte, bit 7 first: each step doubles and adds the bit.
quint8 FoldBits(const std::array<QString, 8>& bits);
// Two hex digits.
QString ByteText(unsigned value);

// A list item's code ("10" of " 10 : 6k ") written into the field's bits:
// the first digit of a two-digit code into the higher bit, a hex digit of a
// four-bit field bit by bit.
void ApplyListCode(const QString& item, int highBit, int lowBit, std::array<QString, 8>& bits);

} // namespace tw::console
