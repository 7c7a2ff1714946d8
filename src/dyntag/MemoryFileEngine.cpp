#include "dyntag/MemoryFileEngine.h"

#include "dyntag/MemoryFiles.h"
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

} // namespace dyntag::memfile
