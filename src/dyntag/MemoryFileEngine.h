#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "codec/MemoryFiles.h"
#include "air/iso15693/Iso15693Frames.h"

// The tag side of the FILE TRANSFER pane, with no widgets: the block writes and reads of
// a load, a save and a compare as requests over the ISO15693 frames, and what their
// answers say. The pane sends the requests over its window's link and shows the results.
namespace dyntag::memfile {

// What a request of the transfer carries besides its own fields.
struct RequestContext {
    quint8 flags = 0;
    QString uidLsbFirst;  // empty when not addressed
};

struct BlockRequest {
    QString request;
    QString title;  // the log title
};

// A block write of `data` (whole blocks) at `block`: Write Single or Multiple Block,
// extended with two-byte numbers. No value when the block number or count does not fit
// its field, since it would reach another block.
std::optional<BlockRequest> WriteBlocksRequest(const RequestContext& context, qint32 block, const QByteArray& data,
                                               bool extended, bool multiple);

// What a block write's answer says.
struct WriteVerdict {
    enum class Outcome { NoFrame, Written, Refused, BadFormat };
    Outcome outcome = Outcome::NoFrame;
    qint32 replyLength = 0;  // the tag frame's length in hex characters, 0 without one
    QString flags;           // the answer's response flags
    QString errorCode;       // the tag's error code when it refused
};
WriteVerdict JudgeWrite(const iso15693::TagAnswer& answer);

// "80" with a length byte below 3 has no room for a reply's CRC and status byte.
bool TooShortFrame(int status, const QString& answer);

// A read of `count` blocks from `block`: the eight forms by fast, multiple and extended.
// No value when a field does not fit.
std::optional<BlockRequest> ReadBlocksRequest(const RequestContext& context, qint32 block, qint32 count,
                                              bool multiple, bool extended, bool fast);
// The first `bytes` data bytes of a clean read; none when the tag refused or sent fewer.
std::optional<QByteArray> ReadBlocksData(const iso15693::TagAnswer& answer, qint32 bytes);

// Read Single Block of the compare, extended for two-byte block numbers; no value when the
// number does not fit.
std::optional<QString> SingleBlockRequest(const RequestContext& context, qint32 block, bool extended);
// The compare's text of a single-block answer: the data bytes spaced ("00 11 22 33 "),
// "error:" with the tag's error code and CRC, or `noAnswer`.
QString SingleBlockText(int status, const QString& answer, qint32 byteCount, const QString& noAnswer);

// Why a file is refused before the tag is touched: the message box's text (empty: the
// procedure ends without one) and the procedure's result.
struct FileRefusal {
    QString text;
    qint32 result = 0;
    // A compare record past the memory: the address the user is told of.
    std::optional<quint32> outsideAddress;
};

// The records a load or compare goes through, judged whole before the first exchange so
// that a refused file leaves the tag as it was. `unreadable`: a line is no record at all
// (the transfer's file-format failure). A refused or unreadable file has no records.
template <typename Record>
struct TransferPlan {
    std::optional<FileRefusal> refusal;
    bool unreadable = false;
    QList<Record> records;
    bool go() const { return !refusal && !unreadable; }
};

// An Intel HEX load: its four-byte data records on block bounds, each with its 1-based
// line number; address records and other types are refused, since the load writes the
// 16-bit addresses as they stand.
using HexLoadRecord = std::pair<int, HexRecord>;
TransferPlan<HexLoadRecord> PlanHexLoad(const Lines& lines);

// An S-record load: the data records between header and terminator, each inside one
// block and inside the memory (last byte `lastByte`).
TransferPlan<SRecord> PlanSRecordLoad(const Lines& lines, int addressBytes, quint32 lastByte);

// A record of a compare: its address and bytes.
using AddressedBytes = std::pair<quint32, QByteArray>;

// An Intel HEX compare: its four-byte data records, at the addresses the extended
// segment and linear address records give, inside the memory (last byte `lastByte`).
TransferPlan<AddressedBytes> PlanHexCompare(const Lines& lines, quint32 lastByte);

// An S-record compare: each record's address and bytes, each inside one block.
TransferPlan<AddressedBytes> PlanSRecordCompare(const Lines& lines, int addressBytes);

// The report lines of a binary compare: one per four-byte block that differs, its block
// number with `addressDigits` digits, then the memory's and the file's bytes.
QStringList BinaryMismatchLines(const QByteArray& memory, const QByteArray& file, int addressDigits);

} // namespace dyntag::memfile
