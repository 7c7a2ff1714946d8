#pragma once

// The PicoPass request layer: the command table with the opcode of each
// subcarrier column, the card's CRC-16 as the window appends it, and the
// judges of the answers. Pure functions over hex text.

#include <QString>

#include <array>
#include <optional>

namespace cards {

// The column of a command button: 0 "One SC", 1 "Two SC".
enum SubCarrier { kOneSubCarrier = 0, kTwoSubCarriers = 1 };

struct PicoPassCommand {
    const char* label;   // the row's caption
    quint8 opcode[2];    // one subcarrier, two subcarriers
};

enum PicoPassRow {
    kActAll, kIdentify, kSelect, kReadBlock, kRead4Block, kAct, kDetect, kHalt, kPageSel, kCheck, kReadCheck,
    kUpdate, kUpdateSecure, kPicoPassRows
};

extern const std::array<PicoPassCommand, kPicoPassRows> kPicoPassCommands;

// The opcode of a row in a column, as two hex digits.
QString PicoPassOpcode(PicoPassRow row, int column);

// The PicoPass CRC (initial E012, reflected polynomial 8408, no complement)
// of the bytes written in hex text, as four digits, low byte first. Nothing
// for text that is not hex, holds an odd number of digits or more than 31
// bytes (62 digits): the window's frames are never longer.
std::optional<QString> CRC16_HexFrame(const QString& hex);
inline constexpr int kMostCrcFrameDigits = 62;

// What a block answer gives: the card's data bytes (without its CRC and the
// reader status) or nothing, and the CRC note for the log when the reader
// status asked for a check.
struct BlockAnswer {
    QString data;
    QString note;
};

// A block answer is "80", the length L, the card's bytes, two CRC bytes and
// the reader status S. With S 00 or 02 the data are taken as they are; with
// any other S the card's CRC of the data is compared with the two CRC bytes.
// An answer announcing fewer than three bytes holds no data.
BlockAnswer CheckBlockAnswer(qint32 status, const QString& answer);

// The result text of an UPDATE or UPDATE SECURE: the answer when it held no
// data, "(00) No error during Prog sequence" when the card answered the page
// written, else "(" + first byte + ") Answer format problem".
QString UpdateResultText(const QString& data, const QString& pageWritten, const QString& answer);

// The single commands fill their box with the 16 characters from the
// answer's 5th on when the call succeeded and the answer begins "80"; else
// the box is emptied, as it is when the reader flagged a collision.
QString SingleCommandBoxText(qint32 status, const QString& answer);

} // namespace cards
