#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The files that hold an image of a dynamic tag's user memory: a plain binary image
// (byte 0 first), Intel HEX and Motorola S-record text whose addresses are byte
// addresses in tag memory. Reading, recognising and writing them, without any window.
// Tag memory goes in 4-byte blocks; a data record lies inside one block.
namespace dyntag::memfile {

inline constexpr int kBlockBytes = 4;

enum class Kind { IntelHex, SRecord, Binary, RamImage, Unknown };

// A text file as lines: one character per byte, every blank and carriage return
// removed, split at line feeds; one empty last line (the file's final line feed) dropped.
using Lines = QList<QByteArray>;
Lines SplitLines(QByteArrayView bytes);

struct Recognition {
    Kind kind = Kind::Unknown;
    int addressBytes = 0;  // S-record: bytes of the data records' address field
};

// The kind of a file from its first lines, else from the end of its name (".BIN", ".BED",
// ".RAM", any letter case). A file beginning with "S" or ":" is always judged as text.
// No value when the lines do not carry what the judgement reads (no line at all, an
// S-record of a single line): the file is malformed.
std::optional<Recognition> Recognise(const Lines& lines, const QString& fileName);

// Value of the hex digits (either case); no value for an empty text or a non-hex digit.
std::optional<quint32> HexField(QByteArrayView digits);
// Bytes of a hex text, two digits each; no value when a pair is not hex.
std::optional<QByteArray> HexBytes(QByteArrayView digits);

// ---- Intel HEX ---------------------------------------------------------------------

// ":" count(2) address(4) type(2) data(2 x count) checksum(2); the checksum is not read.
struct HexRecord {
    int byteCount = 0;
    quint32 address = 0;
    int type = 0;
    QByteArray data;
};
enum HexRecordType : int { kHexData = 0, kHexEnd = 1, kHexSegment = 2, kHexLinear = 4 };

// No value when the line is too short for its fields or a field is not hex.
std::optional<HexRecord> ParseHexRecord(QByteArrayView line);
// The one end-of-file record accepted as a file's last line.
inline constexpr const char* kHexEndRecord = ":00000001FF";

// ---- S-record ----------------------------------------------------------------------

// "S" type(1) count(2) address(2 x addressBytes) data checksum(2); the count covers
// address, data and checksum; the checksum is not read.
struct SRecord {
    quint32 address = 0;
    QByteArray data;
};
std::optional<SRecord> ParseSRecord(QByteArrayView line, int addressBytes);

// The data record type for an address width: S1 for 2 bytes, S2 for 3, S3 for 4.
QByteArray SRecordDataType(int addressBytes);

// The lines that carry data: one header line may stand before them, a terminator (with
// an S5 count line before it) after them. error -1: no data record at the start, -2: none
// at the end.
struct SRecordSpan {
    int first = 0;
    int last = -1;
    int error = 0;
};
SRecordSpan FindSRecordData(const Lines& lines, int addressBytes);

// ---- whole images ----------------------------------------------------------------------

// The image of `size` bytes (00 where no record lies) that the data records of an Intel
// HEX (extended addresses taken) or S-record text describe; no value for a malformed
// record or one that reaches past the image.
std::optional<QByteArray> ImageFromText(const Lines& lines, const Recognition& kind, qsizetype size);

// ---- writing -------------------------------------------------------------------------

// The image as Intel HEX records of `recordBytes` data bytes (16-bit addresses, an
// extended linear address record where the upper address half changes), then the end
// record; lines end with a line feed.
QByteArray WriteIntelHex(QByteArrayView image, int recordBytes = kBlockBytes);
// The image as S-records: an empty S0 header, data records with `addressBytes` address
// bytes and the record count (S5, or S6 past 65535 records); no terminator, as the image
// has no start address.
QByteArray WriteSRecords(QByteArrayView image, int addressBytes, int recordBytes = kBlockBytes);

// ---- comparison report ----------------------------------------------------------------

// "MEMORY(0x" address ") = " memory " <--> FILE(0x" address ") = " file.
QString MismatchLine(const QString& address, const QString& memoryHex, const QString& fileHex);

} // namespace dyntag::memfile
