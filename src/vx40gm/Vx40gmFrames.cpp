/*
 * Turns reader answers, held as hex text, into the list items, labels and explanations the VX40GM
 * window shows; no result depends on an earlier call. Raw answers are checked by status, result
 * code and length byte before their content is used. A TagAnswer is checked for a frame first,
 * then for its flags byte, and its data are read as data only under flags 00. Block reads share
 * BlocksOf: InventoryReadOf adds the tag to its result, and SecurityStatusOf hands it the
 * failures.
 */
#include "vx40gm/Vx40gmFrames.h"
#include "shell/AnswerJudgement.h"

#include "shell/HexText.h"

namespace vx40gm {

using iso15693::InventoryTag;
using iso15693::TagAnswer;

// The table is a function-local static, so the returned reference stays valid after the call.
const QList<iso15693::ErrorCodeRow>& ErrorRows()
{
    static const QList<iso15693::ErrorCodeRow> rows{{"01", "(01) Command is not supported"}};
    return rows;
}

QString ISO15693_ErrorCodeText(const QString& code)
{
    return iso15693::ISO15693_ErrorCodeText(code, ErrorRows());
}

namespace {

// Per tier: the VX40GM512 (16 blocks) and every other reference.
struct TierRow {
    int tier;
    ReadLimits small;
    ReadLimits other;
};
// ReadLimitsFor falls back to the third row by its index, so the row of tier 32 must keep that
// place when rows are added or moved.
constexpr TierRow kTiers[] = {
    {256, {64, 16}, {256, 64}},
    {251, {64, 16}, {251, 61}},
    {32, {32, 14}, {32, 14}},
};

} // namespace

ReadLimits ReadLimitsFor(int tier, const QString& productReference)
{
    const bool small = productReference == QLatin1String("VX40GM512");
    for (const TierRow& row : kTiers)
        if (row.tier == tier)
            return small ? row.small : row.other;
    // A tier without a row gets 32 blocks per read and 14 list entries, whatever the product.
    return kTiers[2].other;
}

bool IsUnreadableAnswer(int status, const QString& answer)
{
    // A failed status or another result code is not "unreadable": the Inventory loop then still
    // lists the pass as one without a tag.
    if (status != 0 || answer.left(2) != QLatin1String("80"))
        return false;
    bool ok = false;
    const int length = answer.mid(2, 2).toInt(&ok, 16);
    // The size test catches a cut length byte: in "805" the lone "5" parses as 5 and would pass
    // the other two tests.
    return !ok || answer.mid(2, 2).size() != 2 || length < 3;
}

std::optional<QList<InventoryTag>> BoardAnticollisionTags(int status, const QString& answer)
{
    // An empty list and nullopt differ for the caller: on an empty list it records "No detected
    // answer", on nullopt it leaves list and buffer alone.
    if (status != 0 || answer.left(2) != QLatin1String("80"))
        return QList<InventoryTag>{};
    bool ok = false;
    const int length = answer.mid(2, 2).toInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Length 01 is settled before the count field is looked at, so an answer that ends there
    // counts as no tags and not as unreadable.
    if (length == 1)
        return QList<InventoryTag>{};
    // Only whether the count parses matters here; its value is dropped, and
    // ParseBoardAnticollision gets the whole answer.
    answer.mid(4, 2).toInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return iso15693::ParseBoardAnticollision(status, answer);
}

InventoryTag InventoryAnswerTag(const TagAnswer& answer)
{
    // Characters 4 to 19 are frame bytes 2 to 9, the UID as sent, least significant byte first;
    // reversing gives the order the UID list shows and compares.
    return InventoryTag{answer.Byte(1), iso15693::ReverseBytes(answer.frame.mid(4, 16))};
}

QString BlockEntry(const QString& data, int index, int blockBytes, bool withSecurityStatus)
{
    const int stride = blockBytes + (withSecurityStatus ? 1 : 0);
    // Counted in bytes, not characters: block 2 of 4-byte blocks with status has stride 5 and
    // starts at byte 10, which is character 20.
    const qsizetype start = qsizetype(index) * stride;
    const auto byteAt = [&](qsizetype k) {
        const QString pair = data.mid(2 * k, 2);
        // Padding keeps each entry the same width when data run out; a lone last digit is kept and
        // followed by one blank.
        return pair.size() == 2 ? pair : pair.leftJustified(2, QLatin1Char(' '));
    };
    QString entry;
    // With status this is the exact length: 4-byte blocks give 2 + 3 + 4 * 3 = 17 = 3 * 5 + 2.
    entry.reserve(3 * stride + 2);
    qsizetype k = start;
    if (withSecurityStatus)
        entry += byteAt(k++) + QStringLiteral("   ");
    for (int j = 0; j < blockBytes; ++j)
        entry += byteAt(k++) + QLatin1Char(' ');
    return entry;
}

BlockRead BlocksOf(const TagAnswer& answer, int count, int blockBytes, bool withSecurityStatus, int skipBytes)
{
    BlockRead read;
    const auto each = [&](const QString& text) {
        for (int i = 0; i < count; ++i)
            read.items << text;
    };
    if (!answer.hasFrame) {
        const QString none = QStringLiteral("no detected answer");
        each(iso15693::WithCollisionLine(answer, none));
        return read;
    }
    const QString flags = answer.ResponseFlags();
    if (flags != QLatin1String("00")) {
        const QString text = flags == QLatin1String("01") ? ISO15693_ErrorCodeText(answer.Byte(1))
                                                          : QStringLiteral("no Tag answer");
        // The items hold the bare text; a collision is named only in the explanation.
        each(text);
        read.explanation = iso15693::WithCollisionLine(answer, text);
        return read;
    }
    // Two hex digits per byte: with skipBytes 9 the blocks start at character 2 + 18 = 20.
    const QString data = answer.frame.mid(2 + 2 * skipBytes);
    QString explanation = QStringLiteral("Data = ");
    for (int i = 0; i < count; ++i) {
        read.items << BlockEntry(data, i, blockBytes, withSecurityStatus);
        explanation += read.items.last();
    }
    read.explanation = iso15693::WithCollisionLine(answer, explanation);
    return read;
}

ShortOutcome ShortOutcomeOf(const TagAnswer& answer, const QString& rawAnswer, const QString& successLine)
{
    ShortOutcome out;
    if (!answer.hasFrame) {
        out.line = iso15693::WithCollisionLine(answer, rawAnswer);
        return out;
    }
    const QString flags = answer.ResponseFlags();
    if (flags == QLatin1String("00")) {
        out.line = successLine;
        out.label = QStringLiteral("OK");
        out.explanation = iso15693::WithCollisionLine(answer, QStringLiteral("Done"));
    } else if (flags == QLatin1String("01")) {
        out.line = ISO15693_ErrorCodeText(answer.Byte(1));
        out.label = QStringLiteral("HS");
        out.explanation = iso15693::WithCollisionLine(answer, out.line);
    } else {
        out.line = u'(' + flags + QStringLiteral(") Answer format problem");
        out.explanation = iso15693::WithCollisionLine(answer, out.line);
    }
    return out;
}

BlockRead SecurityStatusOf(const TagAnswer& answer, int count)
{
    // BlocksOf returns before it uses the block size in these cases, so the 1 passed here has no
    // effect on the result.
    if (!answer.hasFrame || answer.ResponseFlags() != QLatin1String("00"))
        return BlocksOf(answer, count, 1, false);
    BlockRead read;
    QString explanation = QStringLiteral("Data = ");
    for (int j = 0; j < count; ++j) {
        // Byte 0 is the flags byte, so the status of block j is byte j + 1.
        const QString status = answer.Byte(j + 1);
        read.items << (status.size() == 2 ? status : QStringLiteral("  "));
        explanation += u' ' + read.items.last();
    }
    read.explanation = iso15693::WithCollisionLine(answer, explanation);
    return read;
}

QString SingleBlockItem(const TagAnswer& answer, const QString& rawAnswer, int blockBytes, bool withSecurityStatus)
{
    if (!answer.hasFrame)
        return iso15693::WithCollisionLine(answer, rawAnswer);
    const QString flags = answer.ResponseFlags();
    if (flags == QLatin1String("00"))
        return BlockEntry(answer.Data(), 0, blockBytes, withSecurityStatus);
    if (flags == QLatin1String("01"))
        return ISO15693_ErrorCodeText(answer.Byte(1));
    return QStringLiteral("(") + flags + QStringLiteral(") Answer format problem");
}

InventoryReadPass InventoryReadOf(const TagAnswer& answer, int count, int blockBytes, bool withSecurityStatus)
{
    InventoryReadPass pass;
    // DSFID and eight UID bytes stand before the blocks.
    pass.blocks = BlocksOf(answer, count, blockBytes, withSecurityStatus, 9);
    // Under other flags byte 1 is an error code, which would otherwise be listed as a DSFID.
    if (answer.hasFrame && answer.ResponseFlags() == QLatin1String("00"))
        pass.tag = InventoryAnswerTag(answer);
    return pass;
}

namespace {

SystemInformation FrameSystemInfoOf(const TagAnswer& answer)
{
    SystemInformation info;
    if (!answer.hasFrame)
        return info;
    const QString head = answer.frame.left(4);
    const bool layout0F = head == QLatin1String("000F");
    if (!layout0F && head != QLatin1String("000B")) {
        info.errorText = ISO15693_ErrorCodeText(answer.Byte(1));
        return info;
    }
    // A value missing from a short answer shows as two blanks.
    const QString buffer = answer.frame.leftJustified(30, QLatin1Char(' '));
    const auto b = [&](int k) { return buffer.mid(2 * k, 2); };
    const QString tab = QStringLiteral("\t");
    const QString h = QStringLiteral("h");
    QString uid;
    // The UID is read from its last byte down, so bytes missing from a short answer become leading
    // blanks, which trimmed() removes.
    for (int k = 9; k >= 2; --k)
        uid += b(k);
    info.lines << QStringLiteral(" INFORMATION FLAG : ") + b(1) + h << QString()
               << QStringLiteral(" UID : ") + tab + tab + uid.trimmed()
               << QStringLiteral(" DSFID : ") + tab + tab + b(10) + h
               << QStringLiteral(" AFI : ") + tab + tab + b(11) + h;
    // Block number and size take bytes 12 and 13 in the 0F layout and push the IC reference to
    // byte 14; without them it stands at byte 12.
    if (layout0F)
        info.lines << QStringLiteral(" Block number : ") + tab + b(12) + h
                   << QStringLiteral(" Block size : ") + tab + b(13) + h
                   << QStringLiteral(" IC reference : ") + tab + b(14) + h;
    else
        info.lines << QStringLiteral(" IC reference : ") + tab + b(12) + h;
    return info;
}

} // namespace

SystemInformation SystemInfoOf(const TagAnswer& answer)
{
    SystemInformation info = FrameSystemInfoOf(answer);
    // After what a frame whose CRC held still gave, or alone: more than one tag answered.
    if (answer.collision) {
        if (info.errorText)
            info.errorText = tw::WithCollisionLine(*info.errorText);
        else
            info.lines << QLatin1String(tw::kCollisionLine);
    }
    return info;
}

QString UidLsbFirst(const QString& msbFirst)
{
    QString out;
    // Positions count from 1, so the first group is characters 15 and 16: "E004010203040506"
    // becomes "06050403020104E0".
    for (int start = 15; start >= 1; start -= 2)
        out += tw::Mid(msbFirst, start, 2);
    return out;
}

} // namespace vx40gm
