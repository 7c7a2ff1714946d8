/*
 * Moves HEX, S-record and binary files to and from the tag's memory in blocks, and compares them
 * with it. A record file is first turned into a plan by a function that parses and judges all its
 * records without touching the tag; only a plan neither refused nor unreadable reaches the
 * transfer. MemoryTransfer then works through it with the callbacks of io_, which do the tag
 * traffic, the notices and the progress display. Each load or compare takes a fresh shape_ first,
 * because its helpers rely on it, and BeginLoad clears what earlier loads left. A result of 0
 * means success and negative values are refusals or stops; a positive one is the place where a
 * load lost the tag or the number of mismatches of a compare.
 */
#include "dyntag/MemoryFileEngine.h"

#include "shell/HexText.h"

#include <algorithm>
#include <limits>

namespace dyntag::memfile {

namespace {

// The last block that `bytes` bytes from `address` reach (one block at least).
qint32 LastBlockOf(quint32 address, qsizetype bytes)
{
    // The end is inclusive: 4 bytes from address 6 end at byte 9, in block 2. Counting no bytes as
    // one keeps the subtraction from wrapping below zero at address 0.
    return qint32((address + quint32(std::max<qsizetype>(bytes, 1)) - 1) / kBlockBytes);
}

// The four forms of a block write, by multiple and extended.
struct Form {
    // The command code as two hex digits, as it goes into the request.
    const char* code;
    // The log title that travels with the request in its BlockRequest.
    const char* title;
};
// Indexed by the two flags themselves, false as 0 and true as 1: multiple without extended is
// [1][0], code 24. The order of the rows is therefore part of the lookup.
constexpr Form kWriteForms[2][2] = {
    {{"21", "WRITE SINGLE BLOCK"}, {"31", "EXTENDED WRITE SINGLE BLOCK"}},
    {{"24", "WRITE MULTIPLE BLOCK"}, {"34", "EXTENDED WRITE MULTIPLE BLOCK"}},
};

// The eight forms of a chunk read, by fast, multiple and extended.
constexpr Form kReadForms[2][2][2] = {
    {{{"20", "READ SINGLE BLOCK"}, {"30", "EXTENDED READ SINGLE BLOCK"}},
     {{"23", "READ MULTIPLE BLOCK"}, {"33", "EXTENDED READ MULTIPLE BLOCK"}}},
    {{{"C0", "FAST READ SINGLE BLOCK"}, {"C4", "FAST EXTENDED READ SINGLE BLOCK"}},
     {{"C3", "FAST READ MULTIPLE BLOCK"}, {"C5", "FAST EXTENDED READ MULTIPLE BLOCK"}}},
};

// A block number or count in its field: one byte, or two bytes low byte first. No value
// when it does not fit.
std::optional<QString> NumberField(qint32 value, bool twoBytes)
{
    // Block 255 still fits one byte and 256 needs the extended form. Negative values are caught
    // here too, which is how a count of zero blocks, passed in as -1, is refused.
    if (value < 0 || value > (twoBytes ? 0xFFFF : 0xFF))
        return std::nullopt;
    return iso15693::BlockNumberText(value, twoBytes ? 2 : 1);
}

QString Spaced(const QByteArray& bytes)
{
    QString out;
    // The cast to quint8 matters where char is signed: without it a byte of 80 or more would reach
    // the formatter as a negative number. Each byte is followed by a blank, the last one too.
    for (char b : bytes)
        out += tw::HexFormatN(quint8(b), 2) + u' ';
    return out;
}

} // namespace

std::optional<BlockRequest> WriteBlocksRequest(const RequestContext& context, qint32 block, const QByteArray& data,
                                               bool extended, bool multiple)
{
    // Only whole blocks are counted, so the data has to be a multiple of 4 bytes. In the single
    // form its length is not tested, and the caller passes exactly one block.
    const qint32 blocks = qint32(data.size()) / kBlockBytes;
    const std::optional<QString> blockField = NumberField(block, extended);
    // The count goes out less one: 16 bytes are 4 blocks and give 03. The single form has no count
    // field, and the empty string that stands for it is still a value, so it does not read as a
    // refusal in the test below.
    const std::optional<QString> countField =
        multiple ? NumberField(blocks - 1, extended) : std::optional<QString>(QString());
    if (!blockField || !countField)
        return std::nullopt;
    const Form& form = kWriteForms[multiple][extended];
    // Block number, count and data follow each other without separators, so their order here is
    // the order on the wire.
    return BlockRequest{iso15693::BuildRequest(context.flags, QLatin1String(form.code), false, context.uidLsbFirst,
                                               *blockField + *countField + QString::fromLatin1(data.toHex().toUpper())),
                        QLatin1String(form.title)};
}

// An answer without a frame leaves the verdict at its defaults. Otherwise the flags decide: 00 is
// written, 01 is a refusal whose error code is the byte after the flags, and other flags are a
// format error. The reply length is kept in all three cases, since a tag that refused did answer.
WriteVerdict JudgeWrite(const iso15693::TagAnswer& answer)
{
    WriteVerdict v;
    if (!answer.hasFrame)
        return v;
    v.replyLength = qint32(answer.frame.size());
    v.flags = answer.ResponseFlags();
    if (v.flags == u"00") {
        v.outcome = WriteVerdict::Outcome::Written;
    } else if (v.flags == u"01") {
        v.outcome = WriteVerdict::Outcome::Refused;
        v.errorCode = answer.Byte(1);
    } else {
        v.outcome = WriteVerdict::Outcome::BadFormat;
    }
    return v;
}

// A failed status or another leading byte gives false, because this test is only about a frame
// that came but is too small. The length is the second byte of the answer: 8002 is too short, 8003
// is not, and a length that is not hex counts as too short.
bool TooShortFrame(int status, const QString& answer)
{
    if (status != 0 || !answer.startsWith(QStringLiteral("80")))
        return false;
    bool ok = false;
    const int length = answer.mid(2, 2).toInt(&ok, 16);
    return !ok || length < 3;
}

std::optional<BlockRequest> ReadBlocksRequest(const RequestContext& context, qint32 block, qint32 count,
                                              bool multiple, bool extended, bool fast)
{
    const std::optional<QString> blockField = NumberField(block, extended);
    // As in the block write, the count goes out less one, and it is ignored when multiple is
    // false. Reading 32 blocks sends 1F.
    const std::optional<QString> countField =
        multiple ? NumberField(count - 1, extended) : std::optional<QString>(QString());
    if (!blockField || !countField)
        return std::nullopt;
    // The fast flag both picks the code and goes to BuildRequest, so the two have to come from the
    // same argument.
    const Form& form = kReadForms[fast][multiple][extended];
    return BlockRequest{iso15693::BuildRequest(context.flags, QLatin1String(form.code), fast, context.uidLsbFirst,
                                               *blockField + *countField),
                        QLatin1String(form.title)};
}

// Two characters make a byte, so 4 bytes need 8 characters of data. A shorter answer gives no
// value rather than a partial block, and anything beyond the bytes asked for is cut off.
std::optional<QByteArray> ReadBlocksData(const iso15693::TagAnswer& answer, qint32 bytes)
{
    if (!answer.hasFrame || answer.ResponseFlags() != u"00" || answer.Data().size() < 2 * bytes)
        return std::nullopt;
    return HexBytes(answer.Data().left(2 * bytes).toLatin1());
}

std::optional<QString> SingleBlockRequest(const RequestContext& context, qint32 block, bool extended, bool fast)
{
    // The count of 1 is only a placeholder, as the single form sends no count.
    const std::optional<BlockRequest> read = ReadBlocksRequest(context, block, 1, false, extended, fast);
    if (!read)
        return std::nullopt;
    return read->request;
}

QString SingleBlockText(int status, const QString& answer, qint32 byteCount, const QString& noAnswer)
{
    const iso15693::TagAnswer a = iso15693::CheckAnswer(status, answer);
    // Three outcomes follow: enough data under flags 00 gives the spaced bytes, flags 01 give the
    // error text, and the rest, including a frame with too little data, gives the caller's
    // noAnswer text.
    if (a.hasFrame && a.ResponseFlags() == u"00" && a.Data().size() >= 2 * byteCount) {
        if (const std::optional<QByteArray> data = HexBytes(a.Data().left(2 * byteCount).toLatin1()))
            return Spaced(*data);
        return noAnswer;
    }
    // The error code with its CRC, as the tag sent them.
    if (a.hasFrame && a.ResponseFlags() == u"01")
        return QStringLiteral("error:") + answer.mid(4, a.frame.size() + 4);
    return noAnswer;
}

namespace {

const QString kNotStandardSRecord = QStringLiteral("Error : not a standard S-Record File");

} // namespace

namespace {

// Marks the plan refused; false, so that a judge can end the walk with it.
template <typename Record>
bool Refuse(TransferPlan<Record>& plan, QString text, qint32 result, std::optional<quint32> outside = std::nullopt)
{
    // Only the refusal is set here; the walk that called the judge clears the records.
    plan.refusal = FileRefusal{std::move(text), result, outside};
    return false;
}

// The records of an Intel HEX file up to its end record, each parsed and then judged with
// its line index: `judge` keeps what it takes and gives false once it has refused the file.
template <typename Record, typename Judge>
TransferPlan<Record> PlanHexRecords(const Lines& lines, Judge judge)
{
    TransferPlan<Record> plan;
    // The last line has to equal the end record exactly, so a trailing empty line is enough to
    // refuse the file before a record is parsed.
    if (lines.isEmpty() || lines.last() != kHexEndRecord) {
        Refuse(plan, QStringLiteral("End-of-File Record not found"), -1);
        return plan;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<HexRecord> rec = ParseHexRecord(lines[i]);
        plan.unreadable = !rec;
        // unreadable is set just above when the line does not parse; when the judge gives false,
        // it has filled in the refusal itself. In both cases the records are cleared, so a caller
        // cannot use the first half of a bad file.
        if (!rec || !judge(*rec, i, plan)) {
            plan.records.clear();
            return plan;
        }
        // The judge sees the end record before this test and has to return true for it. Lines
        // after the first end record are not parsed.
        if (rec->type == kHexEnd)
            break;
    }
    return plan;
}

} // namespace

// A load takes plain data records of exactly one block at a block boundary. Addresses past the
// memory are not judged here: LoadHex asks the user about them.
TransferPlan<HexLoadRecord> PlanHexLoad(const Lines& lines)
{
    struct TypeRefusal {
        int type;
        const char* text;
        qint32 result;
    };
    // The row with type -1 has to stay last, since it is what ends the search below.
    static constexpr TypeRefusal kRefusals[] = {
        {kHexSegment, "Transfer interrupt : Extended Segment Address Record (not supported) found inside the Hex file", -4},
        {kHexLinear, "Transfer interrupt : Extended Linear Address Record (not supported) found inside the Hex file", -5},
        {-1, "Transfer interrupt : Record Type not supported found inside the Hex file", -6},
    };
    return PlanHexRecords<HexLoadRecord>(lines, [](const HexRecord& rec, int i, TransferPlan<HexLoadRecord>& plan) {
        if (rec.type == kHexEnd)
            return true;
        if (rec.type != kHexData) {
            // The last row stands for every other type.
            const TypeRefusal* r = kRefusals;
            while (r->type != -1 && r->type != rec.type)
                ++r;
            return Refuse(plan, QString::fromLatin1(r->text), r->result);
        }
        // Data records without bytes are passed over and not refused, so they must be tested
        // before the size.
        if (rec.byteCount == 0)
            return true;
        if (rec.byteCount != kBlockBytes)
            return Refuse(plan, QStringLiteral("Transfer interrupt : Data Size Record has to be equal to 4"), -1);
        // A record across two blocks would be written to the wrong bytes.
        if (rec.address % kBlockBytes != 0)
            return Refuse(plan, QStringLiteral("Transfer interrupt : Data Record address has to be a multiple of 4"), -1);
        // Line numbers are kept counting from 1, because LoadHex returns one as the place where it
        // stopped, and 0 would read as success.
        plan.records.append({i + 1, rec});
        return true;
    });
}

// Unlike the load, the compare follows segment and linear address records, and it refuses an
// address past the memory itself.
TransferPlan<AddressedBytes> PlanHexCompare(const Lines& lines, quint32 lastByte)
{
    // Applies to the data records that follow, until the next address record replaces it; the
    // lambda captures it by reference so that it lasts from line to line.
    quint32 base = 0;
    return PlanHexRecords<AddressedBytes>(lines, [&](const HexRecord& rec, int, TransferPlan<AddressedBytes>& plan) {
        switch (rec.type) {
        case kHexEnd: return true;
        case kHexData: {
            if (rec.byteCount == 0)
                return true;
            if (rec.byteCount != kBlockBytes)
                return Refuse(plan, QStringLiteral("Data Size Record has to be equal to 4"), -1);
            // After a linear record of value 0001 the base is 10000 hex, and a data record at 0010
            // is compared at 10010.
            const quint32 address = base + rec.address;
            if (address % kBlockBytes != 0)
                return Refuse(plan, QString(), -1);
            // The address is handed over with the refusal, so that CompareHex can name it in its
            // message.
            if (address > lastByte)
                return Refuse(plan, QString(), -2, address);
            plan.records.append({address, rec.data});
            return true;
        }
        case kHexSegment:
        case kHexLinear: {
            // Exactly two data bytes are required before data[0] and data[1] are read below.
            if (rec.byteCount != 2 || rec.address != 0)
                return Refuse(plan, QString(), rec.type == kHexSegment ? -4 : -5);
            const quint32 value = quint32(quint8(rec.data[0])) << 8 | quint8(rec.data[1]);
            // A segment counts in steps of 16 bytes and a linear value is the upper half of the
            // address: 1000 as a segment and 0001 as a linear value both give 10000 hex. The
            // largest linear value, FFFF, still fits 32 bits.
            base = rec.type == kHexSegment ? value * 16 : value * 65536;
            return true;
        }
        default: return Refuse(plan, QString(), -6);
        }
    });
}

namespace {

// The data records between header and terminator, each parsed and then judged: `judge`
// gives the record to keep, or none once it has marked the plan refused or unreadable.
template <typename Record, typename Judge>
TransferPlan<Record> PlanSRecords(const Lines& lines, int addressBytes, Judge judge)
{
    // The judge either returns the record to keep or marks the plan before it returns none. One
    // record is kept for each line from first to last, and LoadSRecord relies on that to get from
    // a record back to its line.
    TransferPlan<Record> plan;
    const SRecordSpan span = FindSRecordData(lines, addressBytes);
    if (span.error != 0) {
        Refuse(plan, kNotStandardSRecord, span.error);
        return plan;
    }
    for (int i = span.first; i <= span.last; ++i) {
        const std::optional<SRecord> rec = ParseSRecord(lines[i], addressBytes);
        plan.unreadable = !rec;
        // The judge is not called for a line that did not parse; the missing value then ends the
        // walk in the same way as a judgement does.
        const std::optional<Record> kept = rec ? judge(*rec, plan) : std::nullopt;
        if (!kept) {
            plan.records.clear();
            return plan;
        }
        plan.records.append(*kept);
    }
    return plan;
}

// Two bytes at address 6 end exactly at the block's edge (2 + 2 = 4) and pass; three would cross
// it. Empty records are refused, which also keeps the end address worked out in PlanSRecordLoad
// from falling below the record's start.
bool InsideOneBlock(const SRecord& rec)
{
    return !rec.data.isEmpty() && rec.address % kBlockBytes + rec.data.size() <= kBlockBytes;
}

} // namespace

TransferPlan<SRecord> PlanSRecordLoad(const Lines& lines, int addressBytes, quint32 lastByte)
{
    return PlanSRecords<SRecord>(lines, addressBytes,
                                 [lastByte](const SRecord& rec, TransferPlan<SRecord>& plan) -> std::optional<SRecord> {
                                     // A record reaches past its block or past the memory: the
                                     // file is not an image of it.
                                     if (InsideOneBlock(rec) && rec.address + rec.data.size() - 1 <= lastByte)
                                         return rec;
                                     // Marked unreadable and not refused, so LoadSRecord throws
                                     // for it instead of returning a code with a notice.
                                     plan.unreadable = true;
                                     return std::nullopt;
                                 });
}

TransferPlan<AddressedBytes> PlanSRecordCompare(const Lines& lines, int addressBytes)
{
    return PlanSRecords<AddressedBytes>(
        lines, addressBytes,
        [](const SRecord& rec, TransferPlan<AddressedBytes>& plan) -> std::optional<AddressedBytes> {
            if (InsideOneBlock(rec))
                return AddressedBytes{rec.address, rec.data};
            // The empty text makes CompareSRecord return -1 without a notice. This plan does not
            // test records against the end of the memory.
            Refuse(plan, QString(), -1);
            return std::nullopt;
        });
}

// Gives one line for each differing block, however many of its bytes differ, and labels it with
// the block number: a difference in byte 9 is listed under block 2. If the memory is shorter than
// the file, the missing part counts as a difference.
QStringList BinaryMismatchLines(const QByteArray& memory, const QByteArray& file, int addressDigits)
{
    QStringList lines;
    for (qsizetype k = 0; k < file.size(); k += kBlockBytes) {
        const QByteArray mem = memory.mid(k, kBlockBytes);
        const QByteArray fil = file.mid(k, kBlockBytes);
        if (mem == fil)
            continue;
        lines << MismatchLine(tw::HexFormatN(qint32(k / kBlockBytes), addressDigits),
                              QString::fromLatin1(mem.toHex().toUpper()), QString::fromLatin1(fil.toHex().toUpper()));
    }
    return lines;
}

namespace {

const QString kNl = QStringLiteral("\n");

} // namespace

MemoryTransfer::MemoryTransfer(Io io) : io_(std::move(io)) {}

// compareRecords recognises a failed page read by comparing its text with this one, so the wording
// is part of the agreement with readPage and not just a message.
QString MemoryTransfer::NoTagAnswer() { return QStringLiteral("no Tag answer"); }

// To be called before a load: the loads themselves only add to refused_ and do not clear the stop
// texts. The report is left alone, because LoadBinary continues it.
void MemoryTransfer::BeginLoad()
{
    refused_ = 0;
    stoppedAt_.clear();
    loading_ = StopPlace{};
    stopPlace_.reset();
}

// Replaces the whole report; callers that continue it pass report_ plus the new lines.
void MemoryTransfer::SetReport(const QString& text)
{
    report_ = text;
    io_.showReport(report_, false);
}

void MemoryTransfer::ShowReportLocked() { io_.showReport(report_, true); }

void MemoryTransfer::AppendAndShowLocked(const QString& text)
{
    report_ += text;
    ShowReportLocked();
}

// Asks io_ for the shape instead of using shape_, so the width is right even before a transfer has
// taken its copy. Block 10 is 0A, or 000A on an extended memory.
QString MemoryTransfer::BlockText(qint32 block) const { return tw::HexFormatN(block, io_.shape().extended ? 4 : 2); }

QString MemoryTransfer::noAnswerAt(qint32 block) const
{
    return QStringLiteral("No tag answer at block 0x") + BlockText(block) + u'.';
}

// The value is remembered because the record loops advance the display by one from wherever it
// stands.
void MemoryTransfer::setProgress(int value)
{
    progress_ = value;
    io_.progress(value);
}

// Shared by the binary load and compare. With a memory of 8192 bytes, a file of 8193 gives -3
// without a notice, 8192 passes at once, 4098 gives -2 as it is no multiple of 4, and 4096 is put
// to the user, whose refusal gives -1.
qint32 MemoryTransfer::checkBinarySize(qint32 length)
{
    const qint32 m = shape_.memoryBytes;
    if (length > m)
        return -3;
    // Tested before the multiple of 4, so a file of exactly the memory's size passes without a
    // question.
    if (length == m)
        return 0;
    const QString mText = QString::number(m);
    const QString refusal = kNl + QStringLiteral(" File format error : ") + kNl +
                            QStringLiteral("   The Binary file has to have ") + mText + QStringLiteral(" bytes.");
    if (length % kBlockBytes != 0) {
        io_.notice(QStringLiteral("Bin File has less than ") + mText + QStringLiteral(" bytes") + kNl +
                       QStringLiteral("and has to be a multiple of 4 bytes."),
                   QStringLiteral("Bin File Integrity report"), Notice::Information);
        SetReport(report_ + refusal + kNl + QStringLiteral("and has to be a multiple of 4 bytes."));
        return -2;
    }
    if (!io_.notice(QStringLiteral("Bin File has less than ") + mText + QStringLiteral(" bytes.") + kNl +
                        QStringLiteral("Do you want to continue ?"),
                    QStringLiteral("Bin File format"), Notice::ContinueOrCancel)) {
        SetReport(report_ + refusal + kNl);
        return -1;
    }
    return 0;
}

// Writes one frame and tells the load whether to go on: no value means continue, otherwise the
// value is the load's result. That is `where` when the tag is silent and -8 when the user has
// stopped.
std::optional<qint32> MemoryTransfer::loadFrame(qint32 block, const QByteArray& data, qint32 where, int progress)
{
    const WriteResult w = io_.writeBlocks(block, data);
    // A refused write is only counted and the load goes on with the next frame. The test has to
    // come before the one for a missing reply, so that a refusal does not end the load.
    if (w.refused) {
        ++refused_;
    } else if (w.replyLength == 0) {
        io_.notice(QStringLiteral("no Tag Answer"), QStringLiteral("Transfer interrupt"), Notice::Information);
        stoppedAt_ = noAnswerAt(block);
        return where;
    }
    // Updated before the stop request is looked at, so the stop place includes the frame just
    // sent. A refused frame moves it on too.
    loading_.lastDone = LastBlockOf(quint32(block) * kBlockBytes, data.size());
    setProgress(progress);
    // A stop takes effect between frames, once the current one is dealt with. The place is copied
    // from loading_, so it is set only for a load that the user stopped.
    if (io_.stopRequested()) {
        stopPlace_ = loading_;
        setProgress(0);
        io_.yield();
        return -8;
    }
    return std::nullopt;
}

// Everything that can refuse the file or needs the user's consent comes before the first write.
// From then on the result is the file line of the record the tag did not answer, -8 for a stop, or
// 0.
qint32 MemoryTransfer::LoadHex(const Lines& lines)
{
    shape_ = io_.shape();
    const TransferPlan<HexLoadRecord> plan = PlanHexLoad(lines);
    // Thrown before any tag traffic, so the memory is still untouched.
    if (plan.unreadable)
        throw UnreadableFile{};
    if (plan.refusal) {
        io_.notice(plan.refusal->text, QStringLiteral("Hex File Integrity report"), Notice::Information);
        return plan.refusal->result;
    }
    const auto& records = plan.records;
    // Records past the memory are asked about once, before the first write, so "No"
    // leaves the tag as it was.
    const quint32 lastByte = quint32(shape_.lastByteAddress);
    for (const auto& [lineNumber, rec] : records) {
        if (rec.address <= lastByte)
            continue;
        if (!io_.notice(QStringLiteral("You're going to write Address : 0x") + tw::VbHex(qint32(rec.address)) + kNl +
                            QStringLiteral(" which is outside the current memory.") + kNl +
                            QStringLiteral(" Do you want to continue anyway ?"),
                        QStringLiteral("Error in S-Record File"), Notice::ContinueOrNot))
            return -2;
        // One consent covers all the records outside the memory, so the search ends at the first.
        break;
    }

    io_.progressShown(true);
    io_.progressRange(int(lines.size()));
    setProgress(0);
    // The largest number is the starting point for the minimum below. Without records it would
    // remain as the first block, hence the 0.
    loading_.first = records.isEmpty() ? 0 : std::numeric_limits<qint32>::max();
    loading_.last = 0;
    // Records may stand in any address order, so the range is found over all of them and not taken
    // from the first and last.
    for (const auto& [lineNumber, rec] : records) {
        loading_.first = std::min(loading_.first, qint32(rec.address / kBlockBytes));
        loading_.last = std::max(loading_.last, LastBlockOf(rec.address, rec.data.size()));
    }
    for (const auto& [lineNumber, rec] : records) {
        // Records outside the memory do not advance the progress.
        const bool outside = rec.address > lastByte;
        // Address 8 is written as block 2; the plan let only whole, aligned blocks through, so the
        // data fills the block.
        if (const std::optional<qint32> end =
                loadFrame(qint32(rec.address / kBlockBytes), rec.data, lineNumber, progress_ + (outside ? 0 : 1)))
            return *end;
    }
    setProgress(0);
    io_.yield();
    return 0;
}

// Differs from the HEX load in that a record may cover part of a block, which is then read,
// changed and written back whole.
qint32 MemoryTransfer::LoadSRecord(const Lines& lines, int addressBytes)
{
    shape_ = io_.shape();
    // Searched again beside the plan because only the span gives the line of the first data
    // record, needed for the line numbers returned below.
    const SRecordSpan span = FindSRecordData(lines, addressBytes);
    const TransferPlan<SRecord> plan = PlanSRecordLoad(lines, addressBytes, quint32(shape_.lastByteAddress));
    // A file without a proper frame of header and terminator ends here with the span's error code;
    // a bad record inside a proper one throws below.
    if (plan.refusal) {
        io_.notice(plan.refusal->text, QStringLiteral("Error in S-Record File"), Notice::Information);
        return plan.refusal->result;
    }
    if (plan.unreadable)
        throw UnreadableFile{};
    const QList<SRecord>& records = plan.records;

    io_.progressShown(true);
    io_.progressRange(int(records.size()));
    setProgress(0);
    loading_.first = records.isEmpty() ? 0 : std::numeric_limits<qint32>::max();
    loading_.last = 0;
    for (const SRecord& rec : records) {
        loading_.first = std::min(loading_.first, qint32(rec.address / kBlockBytes));
        loading_.last = std::max(loading_.last, LastBlockOf(rec.address, rec.data.size()));
    }
    for (int k = 0; k < records.size(); ++k) {
        const SRecord& rec = records[k];
        const qint32 block = qint32(rec.address / kBlockBytes);
        QByteArray data(kBlockBytes, '\0');
        // A full record skips the read, since the size is tested first. For a shorter one, 0 from
        // readBlocks means no answer, and the load stops before it could write zeros over bytes
        // the file does not mention.
        if (rec.data.size() < kBlockBytes && io_.readBlocks(data, block, 1, false) == 0) {
            // The bytes of the block that the record leaves out stay as the tag holds them.
            io_.notice(QStringLiteral("no Tag Answer"), QStringLiteral("Transfer interrupt"), Notice::Information);
            stoppedAt_ = noAnswerAt(block);
            return span.first + k + 1;
        }
        // Two bytes AA BB for address 6 turn a block of 01 02 03 04 into 01 02 AA BB. The plan has
        // made sure the record ends inside the block, so the data stays 4 bytes long.
        data.replace(int(rec.address % kBlockBytes), rec.data.size(), rec.data);
        if (const std::optional<qint32> end = loadFrame(block, data, span.first + k + 1, progress_ + 1))
            return *end;
    }
    setProgress(0);
    io_.yield();
    return 0;
}

qint32 MemoryTransfer::LoadBinary(const QByteArray& file)
{
    shape_ = io_.shape();
    const qint32 length = qint32(file.size());
    if (const qint32 refused = checkBinarySize(length))
        return refused;
    if (length == shape_.memoryBytes)
        io_.yield();
    SetReport(report_ + kNl + QStringLiteral(" Loading all the binary file to the EEPROM : On going ...") + kNl);
    // Four blocks, 16 bytes, by write where the tag takes multiple blocks, otherwise one block.
    const qint32 chunk = shape_.writeMultiple ? 4 * kBlockBytes : kBlockBytes;
    io_.progressShown(true);
    // Rounded up: 100 bytes in chunks of 16 make 99 / 16 + 1 = 7 steps.
    io_.progressRange((length - 1) / chunk + 1);
    loading_.first = 0;
    loading_.last = LastBlockOf(0, length);
    for (qint32 offset = 0; offset < length; offset += chunk) {
        // The last write carries only the blocks the file still has.
        const QByteArray data = file.mid(offset, chunk);
        // The place is the chunk's byte offset plus 1, so that silence at the very first chunk
        // gives 1 and not the 0 of success.
        if (const std::optional<qint32> end = loadFrame(offset / kBlockBytes, data, offset + 1, offset / chunk + 1))
            return *end;
        io_.yield();
    }
    setProgress(0);
    io_.yield();
    return 0;
}

// Gives an image only when every chunk was read. After a missing answer or a stop the result is
// empty, so a partly filled image does not reach the caller.
std::optional<QByteArray> MemoryTransfer::ReadImage()
{
    shape_ = io_.shape();
    QByteArray image(shape_.imageBytes, '\0');
    io_.progressShown(true);
    io_.yield();
    SetReport(QStringLiteral(" Saving MEMORY content into a FILE.") + kNl);
    io_.stopShown();
    io_.yield();
    // At least 1, because a limit of 0 would divide by zero below and keep the loop from
    // advancing.
    const qint32 b = std::max(1, shape_.readMultipleMaxBlocks);
    const qint32 c = kBlockBytes * b;
    io_.progressRange(shape_.lastByteAddress / c + 1);
    const qint32 lastBlock = shape_.lastByteAddress / kBlockBytes;
    bool whole = true;
    for (qint32 w = 0; w <= lastBlock; w += b) {
        QByteArray chunk(c, '\0');
        if (io_.readBlocks(chunk, w, b, true) == 0) {
            io_.notice(QStringLiteral("no Tag Answer"), QStringLiteral("Saving process interrupt"), Notice::Information);
            SetReport(report_ + QStringLiteral(" Save EEPROM in File interrupt : no Tag answer") + kNl);
            // Both ways out leave by break and not by return, so the progress is set back to 0 for
            // them as well.
            whole = false;
            break;
        }
        if (io_.stopRequested()) {
            whole = false;
            break;
        }
        image.replace(kBlockBytes * w, std::min<qint32>(c, qint32(image.size()) - kBlockBytes * w), chunk);
        setProgress(w / b);
        io_.yield();
    }
    setProgress(0);
    if (!whole)
        return std::nullopt;
    return image;
}

// Reads as much memory as the file is long and then compares in two steps: the library call
// decides whether all is equal, and the list of blocks is built only when it is not.
qint32 MemoryTransfer::CompareBinary(const QByteArray& file)
{
    shape_ = io_.shape();
    const qint32 n = qint32(file.size());
    // A file longer than the memory is refused before any read.
    if (const qint32 refused = checkBinarySize(n))
        return refused;
    SetReport(QStringLiteral(" comparing MEMORY content to the FILE.") + kNl);
    io_.stopShown();
    const qint32 b = std::max(1, shape_.readMultipleMaxBlocks);
    const qint32 chunkBytes = kBlockBytes * b;
    io_.progressShown(true);
    io_.progressRange(n / chunkBytes + 1);
    QByteArray image(n, '\0');
    for (qint32 block = 0; block <= (n - 1) / kBlockBytes; block += b) {
        QByteArray chunk(chunkBytes, '\0');
        if (io_.readBlocks(chunk, block, b, true) == 0) {
            io_.notice(QStringLiteral("no Tag Answer"), QStringLiteral("Comparaison process interrupt"),
                       Notice::Information);
            AppendAndShowLocked(QStringLiteral(" Comparaison interrupt : no Tag answer") + kNl);
            return -9;
        }
        if (io_.stopRequested())
            return -8;
        const qint32 at = block * kBlockBytes;
        // Both the replaced part and the chunk are cut to what is left, so the image stays as long
        // as the file: with 20 bytes and chunks of 16, the second read contributes 4.
        image.replace(at, std::min(chunkBytes, n - at), chunk.left(std::min(chunkBytes, n - at)));
        setProgress(block / b);
        io_.yield();
    }
    setProgress(0);
    io_.yield();
    const std::optional<quint32> equal = io_.compareMemory(file, image);
    // No value means that the comparison could not be made at all, which must not be taken for a
    // count of 0.
    if (!equal) {
        io_.notice(QStringLiteral("The SPI library is not available: ") + io_.compareLibraryError(),
                   QStringLiteral("Verify Result    "), Notice::Critical);
        return -9;
    }
    // Equal only when the count covers all n bytes of the file.
    if (*equal == quint32(n)) {
        io_.notice(QStringLiteral(" Verify OK    "), QStringLiteral("Verify Result    "), Notice::Information);
        return 0;
    }
    const QStringList mismatches = BinaryMismatchLines(image, file, shape_.addressDigits);
    QString text = kNl + QStringLiteral(" RESULT : ") + QString::number(mismatches.size()) +
                   QStringLiteral(" address failed detected : ") + kNl + kNl;
    for (const QString& line : mismatches)
        text += u' ' + line + kNl;
    AppendAndShowLocked(text);
    io_.yield();
    // The result counts blocks, not bytes.
    return qint32(mismatches.size());
}

// Shared by the HEX and S-record compares. It reads the page that starts at each record's block
// and goes on after a difference, so the report lists them all; the result is their number, -8 for
// a stop or -9 for a silent tag.
qint32 MemoryTransfer::compareRecords(const QList<AddressedBytes>& records, int progressMax)
{
    io_.progressShown(true);
    io_.progressRange(progressMax);
    setProgress(0);
    QStringList mismatches;
    // A page size that is not set falls back to one block, enough for the records, since both
    // plans keep each of them within a block.
    const qint32 pageSize = shape_.pageSize > 0 ? shape_.pageSize : kBlockBytes;
    for (const auto& [address, data] : records) {
        const QString text = io_.readPage(qint32(address / kBlockBytes), pageSize);
        // Tested before the text, so a read cut short by the user ends as a stop and not as a
        // missing answer.
        if (io_.stopRequested()) {
            setProgress(0);
            return -8;
        }
        if (text == NoTagAnswer()) {
            io_.notice(NoTagAnswer(), QStringLiteral("Comparaison process interrupt"), Notice::Information);
            report_ = QStringLiteral(" Comparaison interrupt : no Tag Answer") + kNl;
            ShowReportLocked();
            return -9;
        }
        // Compared by byte value: the record's bytes against the same bytes of the block.
        const QString memory = tw::RemoveBlanks(text);
        const QString fileHex = QString::fromLatin1(data.toHex().toUpper());
        // Skips the bytes before the record: address 6 is byte 2 of its block, so 4 digits are
        // passed over. A page that is too short gives a shorter part and so counts as a mismatch.
        const QString memoryPart = memory.mid(2 * int(address % kBlockBytes), fileHex.size());
        // The line shows the byte address and the whole page read, not only the part compared; the
        // binary compare shows block numbers instead.
        if (memoryPart.compare(fileHex, Qt::CaseInsensitive) != 0)
            mismatches << MismatchLine(tw::HexFormatN(qint32(address), shape_.addressDigits), memory, fileHex);
        io_.yield();
        setProgress(progress_ + 1);
    }
    setProgress(0);
    if (mismatches.isEmpty()) {
        report_ = kNl + QStringLiteral(" RESULT : 0 errors.") + kNl + kNl;
    } else {
        report_ = kNl + QStringLiteral(" RESULT : ") + QString::number(mismatches.size()) +
                  QStringLiteral(" address failed detected : ") + kNl + kNl;
        for (const QString& line : mismatches)
            report_ += u' ' + line + kNl;
    }
    ShowReportLocked();
    io_.yield();
    return qint32(mismatches.size());
}

// A refusal with an empty text is returned without a notice, so the caller has only the code to go
// by.
qint32 MemoryTransfer::CompareSRecord(const Lines& lines, int addressBytes)
{
    shape_ = io_.shape();
    const TransferPlan<AddressedBytes> plan = PlanSRecordCompare(lines, addressBytes);
    if (plan.unreadable)
        throw UnreadableFile{};
    if (plan.refusal) {
        if (!plan.refusal->text.isEmpty())
            io_.notice(plan.refusal->text, QStringLiteral("Error in S-Record File"), Notice::Information);
        return plan.refusal->result;
    }
    return compareRecords(plan.records, int(plan.records.size()));
}

// The plan is made against the last address of the shape just taken, so a file with a record past
// the memory is refused as a whole before the tag is read.
qint32 MemoryTransfer::CompareHex(const Lines& lines)
{
    shape_ = io_.shape();
    const TransferPlan<AddressedBytes> plan = PlanHexCompare(lines, quint32(shape_.lastByteAddress));
    if (plan.unreadable)
        throw UnreadableFile{};
    if (plan.refusal) {
        // The compare refuses the record whatever the answer.
        if (const std::optional<quint32> address = plan.refusal->outsideAddress)
            io_.notice(QStringLiteral("You're going to write Address : 0x") + tw::VbHex(qint32(*address)) + kNl +
                           QStringLiteral(" which is outside the current memory.") + kNl,
                       QStringLiteral("Error in S-Record File"), Notice::ContinueOrNot);
        else if (!plan.refusal->text.isEmpty())
            io_.notice(plan.refusal->text, QStringLiteral("Hex File Integrity report"), Notice::Information);
        return plan.refusal->result;
    }
    return compareRecords(plan.records, int(lines.size()));
}

} // namespace dyntag::memfile
