#pragma once

#include <QString>

// The NDEF message decoder: a forgiving single walk over the message bytes
// that lists each record it can read as a block of text lines, and stops
// quietly, keeping what it listed, on anything it cannot read.
namespace ndef {

// Why the walk stopped.
enum class DecodeStop {
    EndOfData,            // every byte was read
    Terminator,           // the byte after a record was the terminator FE
    RecordLimit,          // 20 records listed
    Truncated,            // a record needed a byte after the last one
    NotHex,               // a byte that is no pair of hex digits
    VcardLineWithoutColon, // a named vCard line had no value
    MediaRecord           // the compact listing ends with a media-type record
};

// How the listing writes its records. Standard: a heading before every
// record and the record's kind named. Compact (the NFC-B window): no heading,
// the bare text of a Text record, each record followed by two line breaks;
// the listing ends with the first media-type record, and a record the walk
// cannot finish is left out whole.
enum class ListingForm { Standard, Compact };

// Most records (headers read, nested ones included) one listing shows.
inline constexpr int kMaxListedRecords = 20;

struct DecodeResult {
    QString listing;
    DecodeStop stop = DecodeStop::EndOfData;
    int records = 0;
    qsizetype bytesRead = 0;   // of the message, up to where the walk stopped
    QString lastRecord;        // the text of the last record listed (compact form)
};

// The listing of a message given as hex text without blanks (upper or lower
// case). A lone last digit is ignored.
DecodeResult DecodeNdefMessage(const QString& hex, ListingForm form = ListingForm::Standard);

// The decoder as the windows call it: removes every blank from the caller's
// text, then returns the listing.
QString NDEFMessageDecoding(QString& message);

} // namespace ndef
