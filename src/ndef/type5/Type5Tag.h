#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "air/iso15693/Iso15693Link.h"
#include "codec/NdefTlv.h"
#include "shell/ReaderLink.h"

namespace tw {
class ExchangeLog;
}

// The NDEF side of an ISO15693 tag laid out as an NFC Forum type 5 tag (a
// capability container in block 0, or blocks 0 and 1, and a TLV area behind
// it, in blocks of 4 bytes): the one-slot inventory that decides how block
// numbers are sent, block reads and writes with their answer checks, and the
// NDEF message writer and reader. The vicinity-tag and type 5 NDEF windows
// both work through it; where they differ (labels, accepted magic numbers,
// fill bytes) is their row of Type5Rules.
namespace type5 {

struct Type5Rules {
    bool acceptE2;             // magic number E2 (extended commands) is accepted
    QChar padDigit;            // fill digit of the TLV's last block
    bool logCcLines;           // the reader logs the container bytes it read
    const char* writerCc0;     // labels of the writer's container reads
    const char* writerCc1;
    const char* readerCc0;     // labels of the reader's container reads
    const char* readerCc1;
    const char* ccLine0;       // captions of the reader's container lines
    const char* ccLine1;
    // Label of a data block write and of the final length write.
    QString (*dataWriteLabel)(int block, bool extended);  // up to " with DATA : "
    QString (*lengthWriteLabel)(int block);
};

// The vicinity-tag window's row and the type 5 window's row.
const Type5Rules& VicinityRules();
const Type5Rules& Type5WindowRules();

// UID manufacturer code 02 with one of these IC references takes two-byte
// block numbers (the protocol-extension flag).
bool TakesTwoByteBlockNumbers(const QString& uidMsbFirst);

// Block requests of the addressing mode: one-byte block numbers ("02"), or
// two bytes least significant first with the protocol-extension flag ("0A").
// One-byte mode reaches blocks above 255 with the extended commands (30 read,
// 31 write) of ISO/IEC 15693-3, block number in two bytes.
QString ReadBlockRequest(int block, bool twoByte);
QString WriteBlockRequest(int block, const QString& data, bool twoByte, bool optionFlag);
bool UsesExtendedCommand(int block, bool twoByte);

// The tag's memory in bytes from a Get System Information answer frame (flags,
// info flags, UID, then the fields the info flags announce: DSFID 01, AFI 02,
// memory size 04, block count - 1 in one byte, or two least significant first
// with the protocol-extension flag or the extended command, then block size - 1
// in its five low bits). None when the frame carries no memory size.
std::optional<int> SystemInfoMemoryBytes(const QString& frame, bool twoByteCount);

struct BlockRead {
    enum class Outcome { Ok, NoAnswer, TagError, Malformed };
    Outcome outcome = Outcome::NoAnswer;
    QByteArray data;  // the block's 4 bytes
    int status = 0;
};

struct BlockWrite {
    enum class Outcome { Ok, NoAnswer, WriteFail };
    Outcome outcome = Outcome::NoAnswer;
    int status = 0;
};

// Container and TLV area read by the reader up to the message.
struct NdefRead {
    bool found = false;
    QString message;  // from the first message byte to the end of the blocks read
};

class Type5Tag {
public:
    Type5Tag(tw::LinkWindow window, tw::ExchangeLog* log, const Type5Rules& rules);

    iso15693::Iso15693Link& link() { return link_; }
    tw::ExchangeLog* log() const { return log_; }

    // The tag found by the last inventory takes two-byte block numbers.
    bool twoByteBlockNumbers = false;

    // The window's load: echo, ISO15693 at high data rate with one subcarrier
    // (data-rate code 1, also selected again after a lost link) and the RF
    // register write of a revision-3 chip.
    void LoadSelect();

    // One-slot inventory; the UID (most significant byte first) or empty.
    QString Inventory();

    BlockRead ReadBlock(int block, const QString& label);
    // A read whose failure is in the log: "!!! NO ANSWER RECEIVED" without a
    // tag frame, the tag's error code for an error answer.
    std::optional<QByteArray> ReadBlockNoted(int block, const QString& label);
    BlockWrite WriteBlock(int block, const QString& data, bool optionFlag, const QString& label);

    // Writes the message (hex) as the tag's NDEF TLV: zero length first, the
    // real length last. "0" when written whole, else empty (the log says why).
    QString WriteNdefMessage(const QString& messageHex);

    // Reads the NDEF TLV; the log says why when nothing was found.
    NdefRead ReadNdefMessage();

    // The tag's memory in bytes as Get System Information gives it (the extended
    // command where the standard one leaves the size out); none when the tag does
    // not tell.
    std::optional<int> MemoryBytes();

    // A container with the magic number and an NDEF TLV with a message behind it:
    // what a new container would make unreadable.
    bool HoldsNdefMessage();

    // Log note: stamp, text, line break.
    void NoteLine(const QString& text);

private:
    // Reads the container (block 0 and, for the 8-byte form, block 1) with
    // the given labels; nullopt after logging why.
    std::optional<ndef::Type5Cc> readCc(const char* label0, const char* label1, bool forWrite);
    bool magicAccepted(quint8 magic) const;
    void logCcLine(const char* caption, const QByteArray& bytes);

    iso15693::Iso15693Link link_;
    tw::ExchangeLog* log_;
    const Type5Rules& rules_;
};

} // namespace type5
