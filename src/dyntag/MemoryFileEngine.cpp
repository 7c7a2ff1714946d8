#include "dyntag/MemoryFileEngine.h"

#include "shell/HexText.h"

namespace dyntag::memfile {

namespace {

// The four forms of a block write, by multiple and extended.
struct Form {
    const char* code;
    const char* title;
};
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
    if (value < 0 || value > (twoBytes ? 0xFFFF : 0xFF))
        return std::nullopt;
    return iso15693::BlockNumberText(value, twoBytes ? 2 : 1);
}

QString Spaced(const QByteArray& bytes)
{
    QString out;
    for (char b : bytes)
        out += tw::HexFormatN(quint8(b), 2) + u' ';
    return out;
}

} // namespace

std::optional<BlockRequest> WriteBlocksRequest(const RequestContext& context, qint32 block, const QByteArray& data,
                                               bool extended, bool multiple)
{
    const qint32 blocks = qint32(data.size()) / kBlockBytes;
    const std::optional<QString> blockField = NumberField(block, extended);
    const std::optional<QString> countField =
        multiple ? NumberField(blocks - 1, extended) : std::optional<QString>(QString());
    if (!blockField || !countField)
        return std::nullopt;
    const Form& form = kWriteForms[multiple][extended];
    return BlockRequest{iso15693::BuildRequest(context.flags, QLatin1String(form.code), false, context.uidLsbFirst,
                                               *blockField + *countField + QString::fromLatin1(data.toHex().toUpper())),
                        QLatin1String(form.title)};
}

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
    const std::optional<QString> countField =
        multiple ? NumberField(count - 1, extended) : std::optional<QString>(QString());
    if (!blockField || !countField)
        return std::nullopt;
    const Form& form = kReadForms[fast][multiple][extended];
    return BlockRequest{iso15693::BuildRequest(context.flags, QLatin1String(form.code), fast, context.uidLsbFirst,
                                               *blockField + *countField),
                        QLatin1String(form.title)};
}

std::optional<QByteArray> ReadBlocksData(const iso15693::TagAnswer& answer, qint32 bytes)
{
    if (!answer.hasFrame || answer.ResponseFlags() != u"00" || answer.Data().size() < 2 * bytes)
        return std::nullopt;
    return HexBytes(answer.Data().left(2 * bytes).toLatin1());
}

std::optional<QString> SingleBlockRequest(const RequestContext& context, qint32 block, bool extended)
{
    const std::optional<QString> field = NumberField(block, extended);
    if (!field)
        return std::nullopt;
    return iso15693::BuildRequest(context.flags, QLatin1String(extended ? "30" : "20"), false, context.uidLsbFirst,
                                  *field);
}

QString SingleBlockText(int status, const QString& answer, qint32 byteCount, const QString& noAnswer)
{
    const iso15693::TagAnswer a = iso15693::CheckAnswer(status, answer);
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
    plan.refusal = FileRefusal{std::move(text), result, outside};
    return false;
}

// The records of an Intel HEX file up to its end record, each parsed and then judged with
// its line index: `judge` keeps what it takes and gives false once it has refused the file.
template <typename Record, typename Judge>
TransferPlan<Record> PlanHexRecords(const Lines& lines, Judge judge)
{
    TransferPlan<Record> plan;
    if (lines.isEmpty() || lines.last() != kHexEndRecord) {
        Refuse(plan, QStringLiteral("End-of-File Record not found"), -1);
        return plan;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<HexRecord> rec = ParseHexRecord(lines[i]);
        plan.unreadable = !rec;
        if (!rec || !judge(*rec, i, plan)) {
            plan.records.clear();
            return plan;
        }
        if (rec->type == kHexEnd)
            break;
    }
    return plan;
}

} // namespace

TransferPlan<HexLoadRecord> PlanHexLoad(const Lines& lines)
{
    struct TypeRefusal {
        int type;
        const char* text;
        qint32 result;
    };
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
        if (rec.byteCount == 0)
            return true;
        if (rec.byteCount != kBlockBytes)
            return Refuse(plan, QStringLiteral("Transfer interrupt : Data Size Record has to be equal to 4"), -1);
        // A record across two blocks would be written to the wrong bytes.
        if (rec.address % kBlockBytes != 0)
            return Refuse(plan, QStringLiteral("Transfer interrupt : Data Record address has to be a multiple of 4"), -1);
        plan.records.append({i + 1, rec});
        return true;
    });
}

TransferPlan<AddressedBytes> PlanHexCompare(const Lines& lines, quint32 lastByte)
{
    quint32 base = 0;
    return PlanHexRecords<AddressedBytes>(lines, [&](const HexRecord& rec, int, TransferPlan<AddressedBytes>& plan) {
        switch (rec.type) {
        case kHexEnd: return true;
        case kHexData: {
            if (rec.byteCount == 0)
                return true;
            if (rec.byteCount != kBlockBytes)
                return Refuse(plan, QStringLiteral("Data Size Record has to be equal to 4"), -1);
            const quint32 address = base + rec.address;
            if (address % kBlockBytes != 0)
                return Refuse(plan, QString(), -1);
            if (address > lastByte)
                return Refuse(plan, QString(), -2, address);
            plan.records.append({address, rec.data});
            return true;
        }
        case kHexSegment:
        case kHexLinear: {
            if (rec.byteCount != 2 || rec.address != 0)
                return Refuse(plan, QString(), rec.type == kHexSegment ? -4 : -5);
            const quint32 value = quint32(quint8(rec.data[0])) << 8 | quint8(rec.data[1]);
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
    TransferPlan<Record> plan;
    const SRecordSpan span = FindSRecordData(lines, addressBytes);
    if (span.error != 0) {
        Refuse(plan, kNotStandardSRecord, span.error);
        return plan;
    }
    for (int i = span.first; i <= span.last; ++i) {
        const std::optional<SRecord> rec = ParseSRecord(lines[i], addressBytes);
        plan.unreadable = !rec;
        const std::optional<Record> kept = rec ? judge(*rec, plan) : std::nullopt;
        if (!kept) {
            plan.records.clear();
            return plan;
        }
        plan.records.append(*kept);
    }
    return plan;
}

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
            Refuse(plan, QString(), -1);
            return std::nullopt;
        });
}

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

} // namespace dyntag::memfile
