#pragma once

// What the reader's status trailer says about the frame it passed on. The
// reader reads the OR of what every tag in the field sends: when two tags
// answer together their bits differ somewhere and the reader flags a collision
// in its status byte. A flagged frame is judged by its own CRC: where the CRC
// recomputed over it holds, the frame is taken, and a window shows it with the
// collision line beside it, for more than one tag answered; where it does not
// hold, the frame is no tag's answer and a window shows none of its bytes. An
// answer cut short of what its length byte announces carries no frame and no
// trailer: it is neither a tag's answer nor a collision. Every window judges an
// answer here, whatever air interface it speaks.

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

// The CRC a frame of the air interface ends with, recomputed over a flagged answer.
enum class FrameCrc {
    None,   // not judged here (a FeliCa or PicoPass answer, or a frame without CRC)
    Crc16,  // ISO/IEC 13239: ISO15693 and CRC_B
    CrcA,
};

struct AnswerJudgement {
    // A whole answer came: "80" (or "A0"/"C0" for long answers), the length byte, and
    // every byte the length counts, the trailer the last of them.
    bool received = false;
    bool collision = false;   // the trailer's collision bit, whether the frame is taken or not
    bool crcCarried = false;  // the frame is long enough for the CRC the caller named
    bool crcChecked = false;  // the trailer flagged the frame and its CRC was recomputed
    // The trailer flagged the frame and its CRC does not hold (or it has no room for
    // one): no tag sent this frame.
    bool crcError = false;
    int status = 0;           // the status byte (ErrorStatus for ISO14443-A)
    QString frame;            // the frame's bytes without its CRC and the trailer
    QString expectedCrc;      // the CRC recomputed over `frame`, when crcChecked
    // A frame the caller may read as a tag's answer (with `collision`, not one tag's alone).
    bool Taken() const { return received && !crcError; }
};

// What the reader's result code adds to the length byte of the frame it passes on:
// "80" nothing; after long-frame mode "A0" and "C0" carry the length's ninth and
// tenth bit (only when `acceptLong`). -1: the code announces no frame.
int ResultCodeLengthOffset(const QString& code, bool acceptLong);

// Judges one answer of the reader (hex text as the library returns it, blanks
// allowed). `crc` says which CRC the frame carries; with FrameCrc::None the
// whole frame is kept and only the trailer's bits are read. The CRC is
// recomputed, once, when the trailer calls for it: for one status byte any
// status but 00, for ISO14443-A the CRC error bit. `acceptLong` false takes
// "80" answers only.
AnswerJudgement JudgeAnswer(const QString& answer, StatusTrailer trailer, FrameCrc crc = FrameCrc::None,
                            bool acceptLong = true);

// Whether the reader flagged a collision in the answer's trailer.
bool AnswerShowsCollision(const QString& answer, StatusTrailer trailer);

// The names of the bits set in a status byte, most significant first
// ("collision", "CRC error", ...); bits the trailer leaves unnamed are "bit N".
QStringList StatusBitNames(int status, StatusTrailer trailer);

} // namespace tw
