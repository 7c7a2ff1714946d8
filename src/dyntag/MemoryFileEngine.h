#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

#include "codec/MemoryFiles.h"
#include "air/iso15693/Iso15693Frames.h"

// The tag side of the FILE TRANSFER pane, with no widgets: the block writes and reads of
// a load, a save and a compare as requests over the ISO15693 frames, what their answers
// say, and the transfers' runs over them (MemoryTransfer). The pane sends the requests over
// its window's link and shows the results.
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

// Read Single Block of the compare, extended for two-byte block numbers, in the maker's fast
// form at the fast rate (where the reader hears no other answer); no value when the number
// does not fit.
std::optional<QString> SingleBlockRequest(const RequestContext& context, qint32 block, bool extended,
                                          bool fast = false);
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

// A file that is no file of its kind (a line that is no record, a field that is not hex):
// the transfer ends in its file-format failure.
struct UnreadableFile {};
// The tag or the reader link failed under a block write: not the file's fault.
struct TagFailure {
    qint32 block;
    QString what;
};

// What a transfer knows of the tag's memory and of the window's options.
struct MemoryShape {
    qint32 memoryBytes = 0;      // the user memory a binary file must fill
    qint32 lastByteAddress = 0;  // the last byte the transfers reach
    qint32 imageBytes = 0;       // the saved image
    qint32 pageSize = kBlockBytes;  // the bytes of a compare's block read
    int addressDigits = 2;       // a mismatch's address
    bool extended = false;       // two-byte block numbers
    bool writeMultiple = false;  // four blocks per write
    int readMultipleMaxBlocks = 1;
};

// The runs of the loads, the save and the compares: which request follows which answer,
// when the user is asked, when a run ends and with which result, and the report it leaves.
// The results are those the transfer's report table gives: 0 done, a positive count of
// mismatches or the file line where a load stopped, negative for a refused file (-1 to
// -3), a stop (-8) or a compare that could not read the tag (-9).
class MemoryTransfer {
public:
    struct WriteResult {
        qint32 replyLength = 0;  // 0: no usable reply
        bool refused = false;    // the tag refused the blocks, or they were not sent
    };
    // The questions and notices of a transfer, by the buttons they offer.
    enum class Notice { Information, Critical, ContinueOrCancel, ContinueOrNot };
    struct Io {
        std::function<MemoryShape()> shape;
        std::function<WriteResult(qint32 block, const QByteArray& data)> writeBlocks;
        // Blocks into `buffer`: the reply's length, 0 on failure (the buffer holds FF).
        std::function<qint32(QByteArray& buffer, qint32 block, qint32 count, bool multiple)> readBlocks;
        // One block as spaced bytes, or `NoTagAnswer()`.
        std::function<QString(qint32 block, qint32 bytes)> readPage;
        // A message box: false when the user chose Cancel or No.
        std::function<bool(const QString& text, const QString& title, Notice notice)> notice;
        std::function<void(bool shown)> progressShown;
        std::function<void(int maximum)> progressRange;
        std::function<void(int value)> progress;
        std::function<void()> stopShown;
        std::function<bool()> stopRequested;
        std::function<void(const QString& text, bool locked)> showReport;
        std::function<void()> yield;
        // Two binary images compared: the bytes equal from the start, none without the library.
        std::function<std::optional<quint32>(const QByteArray& file, const QByteArray& image)> compareMemory;
        std::function<QString()> compareLibraryError;
    };

    explicit MemoryTransfer(Io io);

    static QString NoTagAnswer();

    qint32 LoadHex(const Lines& lines);
    qint32 LoadSRecord(const Lines& lines, int addressBytes);
    qint32 LoadBinary(const QByteArray& file);
    qint32 CompareBinary(const QByteArray& file);
    qint32 CompareSRecord(const Lines& lines, int addressBytes);
    qint32 CompareHex(const Lines& lines);
    // The whole memory read for the save; none when the tag stopped answering or STOP.
    std::optional<QByteArray> ReadImage();

    // A load starts with nothing refused and nowhere stopped.
    void BeginLoad();
    // Blocks the tag refused during the last load, and where it stopped for want of an
    // answer (empty when it did not).
    int RefusedBlocks() const { return refused_; }
    const QString& StoppedAt() const { return stoppedAt_; }
    // Where a STOP (or the window's close) ended the last load, between two
    // whole writes: the last block written and the first and last blocks of
    // what the file loads. None when the load was not stopped so.
    struct StopPlace {
        qint32 lastDone = -1;   // -1: none written yet
        qint32 first = 0;
        qint32 last = 0;
    };
    const std::optional<StopPlace>& StoppedBetweenBlocks() const { return stopPlace_; }

    // The report pane's text.
    const QString& Report() const { return report_; }
    void SetReport(const QString& text);
    void ShowReportLocked();
    void AppendAndShowLocked(const QString& text);
    // A block number as the requests carry it.
    QString BlockText(qint32 block) const;

private:
    // A binary file's length against the memory: 0 to go on (the user agreed to a shorter
    // file), else -1 shorter and cancelled, -2 not whole blocks, -3 longer.
    qint32 checkBinarySize(qint32 length);
    // One frame of a load, written and a refusal counted: the load's result when it ends
    // here (`where` when no answer came, -8 for a stop), else none.
    std::optional<qint32> loadFrame(qint32 block, const QByteArray& data, qint32 where, int progress);
    qint32 compareRecords(const QList<AddressedBytes>& records, int progressMax);
    QString noAnswerAt(qint32 block) const;
    void setProgress(int value);

    Io io_;
    MemoryShape shape_;
    QString report_;
    int refused_ = 0;
    QString stoppedAt_;
    // The blocks the load under way writes, and the last one written.
    StopPlace loading_;
    std::optional<StopPlace> stopPlace_;
    int progress_ = 0;
};

} // namespace dyntag::memfile
