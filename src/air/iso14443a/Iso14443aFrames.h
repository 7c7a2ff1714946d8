#pragma once

// The pure request and answer layer of the ISO14443-A console: transmission
// flags, the reader's answer taken apart (result code, length, the card's
// bytes, the three-byte status trailer), the SENS_RES reading, the outcome of a
// type 2 write, the split of an ISO-DEP answer block and the status-word texts.
// Every split is bounds-checked: an answer too short for a field gives empty
// text for it.

#include <QString>
#include <QStringList>
#include <array>

namespace iso14443a {

// TransmissionFlag values the console sends.
constexpr int kFlagShortFrame = 0x07;  // REQA and WUPA: 7 bits, no CRC
constexpr int kFlagBytes = 0x08;       // whole bytes, no CRC from the reader
constexpr int kFlagCrc = 0x28;         // whole bytes, the reader appends CRC_A
constexpr int kFlagTopaz = 0xA8;       // Topaz framing, CRC appended

// The flag ISO14443A_TransmitFrame sends a frame with, and the frame text once
// the kind markers "26std" and "52std" are read.
struct FrameKind {
    QString frame;
    int flag = kFlagBytes;
};
FrameKind TransmitFrameKind(const QString& frameText);

// An answer text beginning "80" taken apart by position: result code 1-2,
// length 3-4, data 5 to L-6, trailer L-5 to L. Fields an answer is too short
// for are empty.
struct AnswerFields {
    QString resultCode;
    QString length;
    QString data;
    QString errorStatus;
    QString collisionByte;
    QString collisionBit;
};
AnswerFields SplitAnswer(const QString& answer);
// The Topaz form: result code, length, and everything after as data.
AnswerFields SplitTopazAnswer(const QString& answer);

// The card's bytes of a send of ISO14443A_TransmitFrame: the AnswerLength - 3
// bytes after the length, for an answer beginning "80" that is neither the
// empty "8000" nor the bare trailer "8003280000"; else empty.
QString TransmitFrameData(const QString& answer);
// The card's bytes of an APDU exchange (AnswerLength - 3 bytes); empty for
// "8000", "80032800..." and reader error codes.
QString ApduAnswerData(const QString& answer);

// SENS_RES (ATQA) panel texts from the first two answer bytes.
struct SensRes {
    QString frame;          // "SENS REP frame = ": four hex digits
    QString uidSize;        // "UID size [8:7] = "
    QString rfuBit;         // "RFU size [6] = "
    QString anticolBits;    // "bit frame anticollision [5:1] = "
    QString rfuBits;        // "RFU [16:9] = "
};
SensRes DecodeSensRes(const QString& atqaHex);
SensRes NoSensRes();
// Every text each field of the SENS_RES panel can show, in the order of
// SensRes's fields (the frame's digits stand for any answer): a panel gives
// its value labels the room of the widest.
std::array<QStringList, 5> SensResTexts();

// The outcome line of a type 2 WRITE or COMPATIBILITY WRITE: success only on
// the 4-bit ACK (A); a NAK is an error with its value.
QString Type2WriteOutcome(const QString& answer);
inline constexpr const char* kWriteOk = "(00) No error during Prog sequence";
inline constexpr const char* kWriteError = "Error code";

// Fields of an ISO-DEP answer block (PCB, [DID], data, SW1, SW2, CRC) as the
// APDU panel splits it; every field is empty when the block does not check.
struct ApduAnswer {
    QString pcb, did, data, sw1, sw2, crc;
    bool split = false;
};
ApduAnswer SplitApduAnswer(const QString& dataHex, bool withDid);

// The CRC box text of the APDU request fields joined (blanks kept, an odd last
// digit left out); empty when they hold no whole byte or a pair that is no hex.
QString RequestCrc(const QString& joinedFields);

// Width of the start page box from the memory size: log2(size - 1) rounded,
// halves to even, then (b - 1) \ 4 + 1 digits; 2 for a memory below 2 bytes.
int StartAddressDigits(qint32 memorySizeBytes);

}  // namespace iso14443a
