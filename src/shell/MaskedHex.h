#pragma once

#include <QString>
#include <QVector>

// Masks over hex text and the log's time stamp: plain text helpers, usable by layers that
// have no log pane of their own.
namespace tw {

// A byte range of a hex text (0-based byte index, counted over hex digits,
// blanks skipped) whose digits are masked: passwords and keys never reach a log.
struct MaskRange {
    int firstByte = 0;
    int byteCount = 0;
};

// Masks the digits of the given byte ranges of a hex text with '*', keeping
// blanks and every other character. Used for log entries and request boxes.
QString MaskHexBytes(const QString& hex, const QVector<MaskRange>& ranges);

// The entry's date and time stamp: "MM-dd-yyyy HH:mm:ss", on every locale.
QString LogTimeStamp();

} // namespace tw
