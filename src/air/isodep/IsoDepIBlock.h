#pragma once

// One ISO/IEC 14443-4 I-block through the reader, for every window that
// sends them one at a time (the password and GPO sequences, the type 4 NDEF
// windows): the request with the air interface's transmission flag, the
// lost-link retry, the window's log entry, and the tag's frame taken out of
// the reader's answer. Where the windows differ (what a damaged or cut-short
// answer leaves, who adds the CRC), that is their row. No widgets: the
// window writes the entry into its log and the result into its boxes.

#include <QString>

#include <functional>
#include <optional>

#include "shell/ReaderLibrary.h"

namespace isodep {

struct IBlockRow {
    // Appended to every block: ISO14443-A asks the reader for CRC_A with the
    // transmission flag 28; under ISO14443-B the protocol select already has
    // the reader add CRC_B, so the block goes as it is.
    const char* transmissionFlag;
    // ISO14443-A answers carry the tag's CRC_A inside the frame data (the
    // reader's three trailer bytes are status); ISO14443-B answers end in
    // CRC_B and one status byte, all three dropped by the reader's length.
    bool crcInData;
    // A frame whose CRC_A fails: kept whole, CRC and all (true), or no frame.
    bool damagedFrameKept;
    // An answer shorter than its length byte says: no frame (true), or the
    // characters there are.
    bool cutShortIsNoFrame;
};

// The password and GPO windows' sequences.
inline constexpr IBlockRow kSequenceIBlocks{"28", true, true, true};

// The frame of a reader answer "80" LL frame trailer: the LL bytes after the
// length byte less the reader's three-byte trailer (ISO14443-A: status bytes;
// ISO14443-B: CRC_B and a status byte). No frame for any result code but 80;
// a broken answer when the length is not two hex digits or leaves no room for
// the trailer, or (cutShortIsBroken) runs past the answer's end; else the
// characters there are.
struct ReaderFrame {
    enum class Kind { None, Broken, Frame };
    Kind kind = Kind::None;
    QString data;  // empty unless a frame
};
ReaderFrame CutReaderFrame(const QString& readerAnswer, bool cutShortIsBroken);

// The tag's frame in a reader answer "80" LL data trailer, its CRC_A dropped
// when the row has it in the data and it verifies: nothing when the reader
// reports no usable frame (the empty answer 8000, the CRC-error flag with no
// bytes 80032800, a time-out or any result code but 80, a length that is not
// hex or shorter than the trailer). An empty frame is an empty text.
std::optional<QString> TagFrameOfAnswer(const QString& readerAnswer, const IBlockRow& row);

struct IBlockSent {
    QString request;              // the block and the transmission flag, as sent
    QString answer;               // the reader's answer (to the cap), as logged
    std::optional<QString> frame; // TagFrameOfAnswer of it
};

// The exchange's log entry, given the request and the answer as they go into the log.
using IBlockLogEntry = std::function<void(const QString& request, const QString& answer)>;

// Sends one block (PCB + INF, hex, no CRC); on a lost link (status 5) the
// window's reconnect (when it has one) and the block once more. answerCap > 0
// keeps that many characters of the answer (the length of the box it shows in).
IBlockSent SendIBlock(const QString& block, const IBlockRow& row, const std::function<int()>& reconnect,
                      const IBlockLogEntry& logEntry, int answerCap = -1);

}  // namespace isodep
