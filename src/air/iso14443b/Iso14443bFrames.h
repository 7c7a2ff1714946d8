#pragma once

// Frames and answers of the short-range ISO14443-B tags and of ISO14443-B prime
// tags, as pure functions over hex text. Answers are the reader's text:
// result code, length, frame, CRC, status byte.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace iso14443b {

// ---- short-range tags ------------------------------------------------------

// A short-range answer counts when a frame came ("80") and the status byte
// reports no error ("00").
bool CleanShortRangeAnswer(const QString& answer);

// SLOT MARKER of the slot whose four bits the boxes hold, SN(3) first:
// the slot number in the high nibble, 6 in the low one ("06" ... "F6"). A box
// that holds no 0 or 1 (only pasting puts one there) counts as 0.
QString SlotMarkerFrame(const std::array<QString, 4>& snBits);

// The chip identifier of an INITIATE, PCALL16 or SLOT MARKER answer
// (characters 5 and 6; fewer when the answer is shorter).
QString ChipIdOf(const QString& answer);

// GET UID: the eight bytes after result code and length, least significant
// first on air, shown most significant first (only the characters present).
QString UidOf(const QString& answer);

// One READ BLOCK item: the `bytes` data bytes from the last received to the
// first, each followed by a blank ("44 33 22 11 " for 11 22 33 44 received).
QString ShortRangeBlockItem(const QString& answer, int bytes);

// The rewrite of a one-byte box on focus loss: empty stays empty (or becomes
// `emptyAs`), hex text is taken to `mask` and written in `width` digits, and
// text that is no hex (pasted) counts as empty.
QString NormaliseHexBox(const QString& text, qint32 mask, int width, const QString& emptyAs = QString());

// The range of a block command: from `first` upwards to `last`, wrapping from
// `wrap` back to 0 (count of blocks).
qint32 WrappedCount(qint32 first, qint32 last, qint32 wrap);

// ---- B-prime tags ------------------------------------------------------------

// Board firmware before this revision carries B-prime frames only inside the
// chip's send/receive command 04.
constexpr const char* kDirectBPrimeFirmware = "3.6.3";
// Whether the board's firmware (tw::FirmwareAtLeast: compared by its parts;
// an unknown revision is the oldest) sends B-prime frames directly.
bool DirectBPrimeFrames(const QString& mcuRevision);

// The transparent form of a frame for old firmware: "01", "04", the length
// (whole bytes of the frame's digits) and the frame, and that request as the
// log writes it ("01 04 01 FF").
QString TransparentRequest(const QString& frame);
QString TransparentLogged(const QString& frame);

// A B-prime answer is good when it begins with "80" or "83" and ends with "00".
bool GoodBPrimeAnswer(const QString& answer);

// Answer bytes 0 to 3 after result code and length; a byte past the answer's
// end reads empty.
std::array<QString, 4> AnswerBytes(const QString& answer);

// The memory commands of a B-prime tag, by the mode code the buttons store.
struct BPrimeCommand {
    const char* label;
    quint8 base;        // command byte without the address
    quint8 addressMask; // 1F for the 32 blocks, 07 for the 8 EXT blocks
};
// mode 0 READ, 1 MULTIREAD, 2 READ EXT, 3 MULTIREAD EXT
const BPrimeCommand& BPrimeReadCommand(int mode);
// mode 0 WRITE, 1 UPDATE, 2 WRITE EXT, 3 UPDATE EXT
const BPrimeCommand& BPrimeWriteCommand(int mode);
bool IsExtMode(int mode);
// The command byte for a block, two hex digits.
QString BPrimeCommandByte(const BPrimeCommand& command, qint32 address);

// A B-prime read item: `bytes` answer bytes from character 5 on, each with a
// blank after it (missing characters read as nothing).
QString BPrimeItem(const QString& answer, int firstByte, int bytes);

// The most bytes one Read Binary of the NFC-B window asks for: the card's MLe
// (from its CC, when read: text such as " 003B"), and what fits in a frame of
// the FSD the ATTRIB announced (its parameter 2's low four bits, FSDI; ISO/IEC
// 14443-3) after the PCB, the optional DID, the status word and the CRC_B;
// never more than the 255 of a one-byte Le.
int ReadBinaryChunk(const QString& attribParam2, bool withDid, const QString& mleText);

} // namespace iso14443b
