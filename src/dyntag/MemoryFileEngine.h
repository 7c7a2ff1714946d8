#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "iso15693/Iso15693Frames.h"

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

} // namespace dyntag::memfile
