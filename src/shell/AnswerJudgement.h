#pragma once

// What the reader's status trailer says about the frame it passed on. The
// reader reads the OR of what every tag in the field sends: when two tags
// answer together their bits differ somewhere, the reader flags a collision
// in its status byte, and the CRC of the merged bytes no longer holds. Such a
// frame is no tag's answer: a window names the collision and shows none of
// its bytes as tag data, and never reads it as "no tag" either. Every window
// judges an answer here, whatever air interface it speaks.

#include <QString>
#include <QStringList>

namespace tw {

// The line a window shows where its result would be when more than one tag answered.
inline constexpr const char* kCollisionLine = "collision: more than one tag answered";

// A result text the window would show anyway, with the collision line after it
// (the line alone when there is no such text).
QString WithCollisionLine(const QString& text);

// How the reader ends a received frame.
enum class StatusTrailer {
    // ISO15693, ISO14443-B, ISO18092: one status byte, bit 0 CRC error, bit 1 collision.
    OneByte,
    // ISO14443-A: ErrorStatus (bit 7 collision, bit 5 CRC error, bit 4 parity error,
    // bits 3:0 the significant bits of the first byte), collision byte and bit index.
    Iso14443a,
};

// The CRC a frame of the air interface ends with, recomputed over a merged answer.
enum class FrameCrc {
    None,   // not judged here (a FeliCa or PicoPass answer, or a frame without CRC)
    Crc16,  // ISO/IEC 13239: ISO15693 and CRC_B
    CrcA,
};

struct AnswerJudgement {
    bool received = false;   // a frame came ("80", or "A0"/"C0" for long answers), trailer and all
    bool collision = false;  // the trailer's collision bit
    bool crcError = false;   // the trailer's CRC bit, and the CRC recomputed does not hold either
    int status = 0;          // the status byte (ErrorStatus for ISO14443-A)
    QString frame;           // the frame's bytes without its CRC and the trailer
    // A frame the caller may read as one tag's answer.
    bool Sound() const { return received && !collision && !crcError; }
};

// What the reader's result code adds to the length byte of the frame it passes on:
// "80" nothing; after long-frame mode "A0" and "C0" carry the length's ninth and
// tenth bit (only when `acceptLong`). -1: the code announces no frame.
int ResultCodeLengthOffset(const QString& code, bool acceptLong);

// Judges one answer of the reader (hex text as the library returns it, blanks
// allowed). `crc` says which CRC the frame carries; with FrameCrc::None the
// whole frame is kept and only the trailer's bits are read.
AnswerJudgement JudgeAnswer(const QString& answer, StatusTrailer trailer, FrameCrc crc = FrameCrc::None);

// Whether the reader flagged a collision in the answer's trailer.
bool AnswerShowsCollision(const QString& answer, StatusTrailer trailer);

// The names of the bits set in a status byte, most significant first
// ("collision", "CRC error", ...); bits the trailer leaves unnamed are "bit N".
QStringList StatusBitNames(int status, StatusTrailer trailer);

} // namespace tw
