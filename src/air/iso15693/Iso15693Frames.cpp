/*
 * Builds ISO15693 requests as hex text and turns the reader's answers into texts and list lines.
 * On the way out, a flags byte is composed first and BuildRequest joins it with the command code,
 * UID and parameters. On the way back, CheckAnswer reduces an answer to a TagAnswer, which the
 * label, block, inventory and system information functions then interpret; the board's own
 * anticollision answer has another layout and is parsed directly from its text. Further helpers
 * choose data-rate codes, grade the reader's revisions and split block ranges. The functions keep
 * no state between calls and share only constant tables.
 */
#include "air/iso15693/Iso15693Frames.h"

#include "shell/AnswerJudgement.h"

#include <cmath>

#include "shell/FirmwareRevision.h"
#include "shell/Crc.h"
#include "shell/HexText.h"

namespace iso15693 {

namespace {

quint8 SetBit(quint8 flags, quint8 bit, bool on)
{
    // The operands are promoted to int, so ~bit has high bits set; the cast brings the result back
    // to one byte.
    return on ? quint8(flags | bit) : quint8(flags & ~bit);
}

quint8 ApplyRule(quint8 flags, quint8 bit, const std::optional<bool>& rule)
{
    // An empty rule leaves the bit as the base had it, which differs from a rule of false, which
    // clears it.
    return rule ? SetBit(flags, bit, *rule) : flags;
}

// Tag error codes of ISO/IEC 15693-3 (table 7) that the tags of this family use.
struct ErrorText {
    const char* code;
    const char* text;
};
constexpr ErrorText kErrorTexts[] = {
    {"00", "No Error"},
    {"02", "(02) Command is not recognized"},
    {"03", "(03) Option is not supported"},
    {"0F", "(0F) Error with no information given"},
    {"10", "(10) Block address not available"},
    {"11", "(11) Block is already locked"},
    {"12", "(12) Block is locked, content cannot be changed"},
    {"13", "(13) Block was not successfully programmed"},
    {"14", "(14) Block was not successfully locked"},
    {"15", "(15) Block is read-protected"},
};

// The comparison is exact, so code has to be two upper-case digits. An unlisted code gives
// nullptr, and each caller picks its own wording for that case.
const char* KnownErrorText(const QString& code)
{
    for (const auto& e : kErrorTexts)
        if (code == QLatin1String(e.code))
            return e.text;
    return nullptr;
}

// Get System Info writes its error lines in its own words.
constexpr ErrorText kSystemInfoErrors[] = {
    {"00", "No Error"},
    {"03", "error code 03 : cmd option not supported"},
    {"0F", "error code 0F : other error"},
    {"10", "error code 10 : block address not available"},
    {"11", "error code 11 : block is already locked"},
    {"12", "error code 12 : block is locked"},
    {"13", "error code 13 : block not successfully programmed"},
    {"14", "error code 14 : block not successfully locked"},
};

// Each of the ten codes DataRateCodeFromOptions can return has a row here; a new code there needs
// a row too, or DataRateSelectFor finds nothing.
struct RateRow {
    int code;
    const char* request;
    const char* label;
};
// Parameter byte of the ISO15693 protocol select: 0x01 and 0x08 always, 0x04 for
// 10% modulation, 0x02 for two subcarriers, rate field 0x20 low, 0x00 high, 0x10 fast.
constexpr RateRow kRateRows[] = {
    {0, "012D", " : ISO15693 10% LOW DATARATE ONE SUBCARRIER"},
    {16, "0129", " : ISO15693 100% LOW DATARATE ONE SUBCARRIER"},
    {1, "010D", " : ISO15693 10% HIGH DATARATE ONE SUBCARRIER"},
    {17, "0109", " : ISO15693 100% HIGH DATARATE ONE SUBCARRIER"},
    {2, "012F", " : ISO15693 10% LOW DATARATE TWO SUBCARRIER"},
    {18, "012B", " : ISO15693 100% LOW DATARATE TWO SUBCARRIER"},
    {3, "010F", " : ISO15693 10% HIGH DATARATE TWO SUBCARRIER"},
    {19, "010B", " : ISO15693 100% HIGH DATARATE TWO SUBCARRIER"},
    {4, "011D", " : ISO15693 10% HIGH DATARATE ONE SUBCARRIER / FAST MODE"},
    {20, "0119", " : ISO15693 100% HIGH DATARATE ONE SUBCARRIER / FAST MODE"},
};

} // namespace

quint8 ApplyDataRateBits(quint8 flags, int dataRateOption)
{
    // Both bits are written whatever the base held. An option outside the four known ones ends up
    // as low rate with one subcarrier.
    const bool twoSc = dataRateOption == kRateLowTwoSc || dataRateOption == kRateHighTwoSc;
    const bool high = dataRateOption == kRateHigh || dataRateOption == kRateHighTwoSc;
    flags = SetBit(flags, kFlagTwoSubcarriers, twoSc);
    return SetBit(flags, kFlagHighDataRate, high);
}

// Inventory (0x04) and 0x80 pass through from base untouched, so base must not carry the inventory
// bit for an ordinary command. Example: base 0x00 with address true, the other rules empty and the
// high rate gives 0x20 | 0x02 = 0x22.
quint8 RequestFlags(quint8 base, const FlagRule& rule)
{
    quint8 flags = base;
    flags = ApplyRule(flags, kFlagSelect, rule.select);
    flags = ApplyRule(flags, kFlagAddress, rule.address);
    flags = ApplyRule(flags, kFlagOption, rule.option);
    flags = ApplyRule(flags, kFlagProtocolExtension, rule.protocolExtension);
    return ApplyDataRateBits(flags, rule.dataRateOption);
}

quint8 InventoryFlags(quint8 base, bool afi, bool oneSlot, int dataRateOption)
{
    quint8 flags = quint8(base | kFlagInventory);
    // With the inventory bit set, 0x10 and 0x20 mean AFI and one slot. Both are written outright
    // so that a select or address bit in base can't be taken for them. Base 0x00, no AFI, one slot
    // and high rate give 0x26.
    flags = SetBit(flags, kFlagAfi, afi);
    flags = SetBit(flags, kFlagOneSlot, oneSlot);
    return ApplyDataRateBits(flags, dataRateOption);
}

QString FlagsText(quint8 flags)
{
    return tw::HexFormatN(flags, 2);
}

QString BlockNumberText(qint32 block, int addressBytes)
{
    if (addressBytes == 1)
        return tw::HexFormatN(block, 2);
    // Low byte first: block 0x0123 becomes "2301". Any addressBytes other than 1 takes this form.
    // The one-byte form above does no masking, so it expects a block of 0 to 255.
    return tw::HexFormatN(block & 0xFF, 2) + tw::HexFormatN((block / 256) & 0xFF, 2);
}

QString ResetAllToReadyRequest(quint8 base, int dataRateOption)
{
    // Select and address are forced off so that no single tag is singled out; option and protocol
    // extension have no rule here and stay as base has them.
    FlagRule rule;
    rule.select = false;
    rule.address = false;
    rule.dataRateOption = dataRateOption;
    return BuildRequest(RequestFlags(base, rule), QStringLiteral("26"), false, {});
}

QString BuildRequest(quint8 flags, const QString& code, bool custom, const QString& uidLsbFirst,
                     const QString& parameters)
{
    // The order is fixed by the frame: flags, code, maker code for custom commands, UID,
    // parameters. Blanks go last, in one pass, so any part may contain them. An empty UID simply
    // leaves its place out.
    QString request = FlagsText(flags) + code;
    if (custom)
        request += QLatin1String(kMakerCode);
    request += uidLsbFirst + parameters;
    return tw::RemoveBlanks(request);
}

// Reads the flags and code at fixed positions, so the request must be free of blanks and its code
// in upper case, as the comparisons are exact.
bool NamesItsTag(const QString& request)
{
    bool ok = false;
    const quint8 flags = quint8(request.left(2).toUInt(&ok, 16));
    // This test has to precede the address test, because in an inventory 0x20 asks for one slot:
    // "2601..." has that bit and still names no tag.
    if (!ok || (flags & kFlagInventory))
        return false;
    const QStringView code = QStringView(request).mid(2, 2);
    if (code == u"25")
        return true;
    return (flags & kFlagAddress) && code != u"D2" && code != u"C2";
}

int MaskByteCount(int maskLengthBits)
{
    // Rounds up to whole bytes: 8 bits need 1 byte, 9 bits need 2. Zero is handled apart, since (0
    // - 1) / 8 + 1 would give 1.
    return maskLengthBits > 0 ? (maskLengthBits - 1) / 8 + 1 : 0;
}

// The AFI byte follows withAfi alone and is not compared with flags, so the caller must pass the
// same choice to InventoryFlags, or the tag reads the bytes after the code wrongly.
QString BuildInventoryRequest(quint8 flags, const QString& code, bool custom, bool withAfi,
                              const QString& afi, const QString& maskLength,
                              const QStringList& maskBytes)
{
    QString parameters;
    if (withAfi)
        parameters += afi;
    parameters += maskLength;
    bool ok = false;
    // The length is hex text in bits: "0C" is 12 bits and takes two mask bytes. Text that doesn't
    // parse adds no mask bytes, and the loop also stops at the end of the list.
    const int bits = tw::HexValue(tw::RemoveBlanks(maskLength), &ok);
    const int n = ok ? MaskByteCount(bits) : 0;
    for (int i = 0; i < n && i < maskBytes.size(); ++i)
        parameters += maskBytes[i];
    return BuildRequest(flags, code, custom, QString(), parameters);
}

TagAnswer CheckAnswer(int status, const QString& answerText, bool acceptLong)
{
    TagAnswer result;
    // Each early return hands back the default TagAnswer, with no frame, no status byte and no
    // collision, so callers treat a failed exchange like silence from the tag.
    if (status != 0)
        return result;
    const tw::AnswerJudgement j =
        tw::JudgeAnswer(answerText, tw::StatusTrailer::OneByte, tw::FrameCrc::Crc16, acceptLong);
    // A tag frame carries at least its two CRC bytes; the reader adds its status.
    if (!j.received || !j.crcCarried)
        return result;
    // Status and collision are filled in before the frame is decided, so they remain available
    // when the CRC check drops the frame.
    result.statusByte = tw::HexFormatN(j.status, 2);
    result.collision = j.collision;
    result.hasFrame = j.Taken();
    if (result.hasFrame)
        result.frame = j.frame;
    if (j.crcChecked)
        result.crcNote = QStringLiteral("  ") + result.statusByte
                         + (j.crcError ? QStringLiteral(" -> CRC HS (expected=") + j.expectedCrc + u')'
                                       : QStringLiteral(" -> CRC OK"));
    return result;
}

QString WithCollisionLine(const TagAnswer& answer, const QString& text)
{
    return answer.collision ? tw::WithCollisionLine(text) : text;
}

QStringList WithCollisionLine(const TagAnswer& answer, QStringList lines)
{
    if (answer.collision)
        lines << QLatin1String(tw::kCollisionLine);
    return lines;
}

QString ISO15693_ErrorCodeText(const QString& code)
{
    if (const char* text = KnownErrorText(code))
        return QString::fromLatin1(text);
    return QStringLiteral("(") + code + QStringLiteral(")") + QStringLiteral(" Unknown error code");
}

QString ISO15693_ErrorCodeText(const QString& code, const QList<ErrorCodeRow>& familyRows)
{
    // The family rows come first, so a family can replace the standard text of a code as well as
    // add new ones.
    for (const ErrorCodeRow& row : familyRows)
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.text);
    return ISO15693_ErrorCodeText(code);
}

std::optional<QString> CommandResultLabel(const TagAnswer& answer)
{
    if (!answer.hasFrame)
        return std::nullopt;
    const QString flags = answer.ResponseFlags();
    if (flags == QLatin1String("00"))
        return QStringLiteral("OK");
    if (flags == QLatin1String("01")) {
        const QString code = answer.Byte(1);
        if (const char* text = KnownErrorText(code))
            return QString::fromLatin1(text);
        return code + QStringLiteral(" : unknown error code");
    }
    // Response flags other than 00 and 01 give no verdict, and the label stays as it was.
    return std::nullopt;
}

// Missing bytes shorten the text without failing: their digits are left out, but the separating
// blanks are still written.
QString BlockDataText(const QString& dataText, int blockBytes, bool withSecurityStatus, int record)
{
    const QString data = tw::RemoveBlanks(dataText);
    const QStringView digits(data);
    QString text;
    // Three characters per data byte, plus five for the status digits and the three blanks after
    // them.
    text.reserve(3 * qMax(0, blockBytes) + 5);
    // The two digits of byte k, or what the answer holds of them.
    const auto appendByte = [&](qint64 k) {
        if (2 * k < digits.size())
            text += digits.mid(2 * k, 2);
    };
    qint64 start = qint64(record) * blockBytes;
    if (withSecurityStatus) {
        // With security status each record is one byte longer. For 4-byte blocks, record 2 starts
        // at byte 2 * 5 = 10: byte 10 is the status and bytes 11 to 14 are the data.
        start = qint64(record) * (blockBytes + 1);
        appendByte(start++);
        text += QLatin1String("   ");
    }
    for (int j = 0; j < blockBytes; ++j) {
        appendByte(start + j);
        text += QLatin1Char(' ');
    }
    return text;
}

QString ReadSingleBlockItem(const TagAnswer& answer, const QString& rawAnswer, int blockBytes,
                            bool withSecurityStatus)
{
    // Without a frame there are no response flags to interpret, so this test comes before the
    // reads of the frame's bytes.
    if (!answer.hasFrame)
        return WithCollisionLine(answer, rawAnswer);
    const QString flags = answer.ResponseFlags();
    if (flags == QLatin1String("00"))
        return BlockDataText(answer.Data(), blockBytes, withSecurityStatus);
    if (flags == QLatin1String("01"))
        return ISO15693_ErrorCodeText(answer.Byte(1));
    return QStringLiteral("(") + flags + QStringLiteral(") Answer format problem");
}

// The one text every block of a multi-block request gets when the request
// failed; empty when the tag sent its records. Tags that answered together
// merged their frames into none: each block's line says so beside its text.
static QString MultiBlockFailureText(const TagAnswer& answer)
{
    if (!answer.hasFrame)
        return WithCollisionLine(answer, QStringLiteral("no detected answer"));
    if (answer.ResponseFlags() == QLatin1String("01"))
        return ISO15693_ErrorCodeText(answer.Byte(1));
    if (answer.ResponseFlags() != QLatin1String("00"))
        return QStringLiteral("no Tag answer");
    // The empty text is the success signal for both callers, so every failure above must return a
    // non-empty one.
    return QString();
}

QStringList ReadMultipleBlockItems(const TagAnswer& answer, int count, int blockBytes,
                                   bool withSecurityStatus)
{
    QStringList items;
    const QString same = MultiBlockFailureText(answer);
    // The loop follows the requested count, not the answer's length, so the items stay in step
    // with the block numbers even when records are missing.
    for (int i = 0; i < count; ++i)
        items << (same.isEmpty() ? BlockDataText(answer.Data(), blockBytes, withSecurityStatus, i)
                                 : same);
    return items;
}

QStringList SecurityStatusItems(const TagAnswer& answer, int count)
{
    QStringList items;
    const QString same = MultiBlockFailureText(answer);
    const QString data = tw::RemoveBlanks(answer.Data());
    // One status byte per block: block i has digits 2i and 2i + 1. Past the end of the data the
    // item is empty.
    for (int i = 0; i < count; ++i)
        items << (same.isEmpty() ? data.mid(2 * i, 2) : same);
    return items;
}

QString ReverseBytes(const QString& hex)
{
    // Pairs from the last to the first; a lone first digit stays last.
    QString out(hex.size(), Qt::Uninitialized);
    QChar* d = out.data();
    // Every character of the uninitialized buffer gets written: "12345" gives "45", then "23", and
    // the leftover "1" below completes "45231". Empty text skips both the loop and the last step.
    for (qsizetype i = hex.size() - 2; i >= 0; i -= 2) {
        *d++ = hex[i];
        *d++ = hex[i + 1];
    }
    if (hex.size() % 2)
        *d = hex[0];
    return out;
}

std::optional<InventoryTag> ParseInventoryFrame(const TagAnswer& answer)
{
    if (!answer.hasFrame || answer.ResponseFlags() != QLatin1String("00"))
        return std::nullopt;
    // Byte 0 holds the flags and byte 1 the DSFID, so the eight UID bytes start at digit 4. They
    // arrive least significant byte first and are reversed for display.
    return InventoryTag{answer.Byte(1), ReverseBytes(answer.frame.mid(4, 16))};
}

QList<InventoryTag> ParseBoardAnticollision(int status, const QString& answerText)
{
    QList<InventoryTag> tags;
    const QString answer = answerText.toUpper();
    // A negative offset marks a result code that is not accepted; otherwise it is what the long
    // forms add to the length byte.
    const qint32 extra = tw::ResultCodeLengthOffset(answer.left(2), true);
    if (status != 0 || extra < 0)
        return tags;
    bool ok = false;
    const int length = answer.mid(2, 2).toInt(&ok, 16) + extra;
    if (!ok || length == 1)
        return tags;
    const int count = answer.mid(4, 2).toInt(&ok, 16);
    if (!ok)
        return tags;
    for (int k = 0; k < count; ++k) {
        // Three bytes (result code, length, count) precede the records, and each record takes 18
        // digits: 2 of DSFID and 16 of UID. Record 1 thus starts at digit 24.
        const int at = 6 + 18 * k;
        if (answer.size() < at + 18)
            break;   // the answer holds fewer records than it counts
        tags << InventoryTag{answer.mid(at, 2), ReverseBytes(answer.mid(at + 2, 16))};
    }
    return tags;
}

bool BoardAnticollisionOverflowed(int status, const QString& answer)
{
    return status == 0 && answer.left(2) == QLatin1String("89");
}

namespace {

QStringList FrameSystemInfoLines(const TagAnswer& answer, int addressBytes)
{
    QStringList lines;
    if (!answer.hasFrame)
        return lines;
    // Flags 00 followed by 0F or 0B selects the layout. Anything else is reported as a single
    // error line.
    const QString head = answer.frame.left(4);
    const bool layout0F = head == QLatin1String("000F");
    const bool layout0B = head == QLatin1String("000B");
    if (!layout0F && !layout0B) {
        const QString code = answer.Byte(1);
        for (const auto& e : kSystemInfoErrors)
            if (code == QLatin1String(e.code))
                return {QString::fromLatin1(e.text)};
        // Error codes the command's own table does not name keep their standard text.
        if (answer.ResponseFlags() == QLatin1String("01") && KnownErrorText(code))
            return {QString::fromLatin1(KnownErrorText(code))};
        return {code + QStringLiteral(" : unknown error code")};
    }
    // Bytes missing from a short answer read as blanks.
    const QString buffer = answer.frame.leftJustified(32, QLatin1Char(' '));
    auto b = [&](int k) { return buffer.mid(2 * k, 2); };
    const QString tab = QStringLiteral("\t");
    QString uid;
    // The UID occupies bytes 2 to 9, least significant first, so counting down prints it most
    // significant first.
    for (int k = 9; k >= 2; --k)
        uid += b(k);
    lines << QStringLiteral(" UID : ") + tab + tab + uid;
    lines << QStringLiteral(" DSFID : ") + tab + tab + b(10) + QStringLiteral("h");
    lines << QStringLiteral(" AFI : ") + tab + tab + b(11) + QStringLiteral("h");
    if (layout0F) {
        // A two-byte block count, low byte first, moves block size and IC reference one byte on,
        // to bytes 14 and 15. Byte 15 is the last one the 32-digit padding covers.
        const bool two = addressBytes == 2;
        lines << QStringLiteral(" Block number : ") + tab + (two ? b(13) + b(12) : b(12))
                     + QStringLiteral("h");
        lines << QStringLiteral(" Block size : ") + tab + b(two ? 14 : 13) + QStringLiteral("h");
        lines << QStringLiteral(" IC reference : ") + tab + b(two ? 15 : 14) + QStringLiteral("h");
    } else {
        lines << QStringLiteral(" Block number : ") + tab + QStringLiteral("N.A.");
        lines << QStringLiteral(" Block size : ") + tab + QStringLiteral("N.A.");
        // Layout 0B has no memory size fields, so the IC reference directly follows the AFI, at
        // byte 12.
        lines << QStringLiteral(" IC reference : ") + tab + b(12) + QStringLiteral("h");
    }
    return lines;
}

} // namespace

QStringList SystemInfoLines(const TagAnswer& answer, int addressBytes)
{
    // An answer without a frame gives no lines, so after a collision the collision line stands
    // alone.
    return WithCollisionLine(answer, FrameSystemInfoLines(answer, addressBytes));
}

std::optional<DataRateSelect> DataRateSelectFor(int code)
{
    for (const auto& row : kRateRows)
        if (row.code == code)
            return DataRateSelect{QString::fromLatin1(row.request), QString::fromLatin1(row.label)};
    return std::nullopt;
}

int DataRateCodeFromOptions(int dataRateOption, bool hundredPercent, bool fast)
{
    const int base = hundredPercent ? 16 : 0;
    switch (dataRateOption) {
    case kRateLow: return base;
    // Fast mode exists only for the high rate with one subcarrier; for the other options the flag
    // is ignored. High, 100% and fast give 16 + 4 = 20.
    case kRateHigh: return base + (fast ? 4 : 1);
    case kRateLowTwoSc: return base + 2;
    default: return base + 3;
    }
}

bool IsFastDataRateCode(int code)
{
    // Clearing the 100% offset of 16 maps 20 onto 4, so one comparison covers both modulations.
    return (code & ~16) == 4;
}

qint32 McuRevisionNumber(const QString& mcuRevision)
{
    bool ok = false;
    // Dropping the dots makes this a plain digit string, not an ordered version: "3.6.10" becomes
    // 3610. Text that is not a number gives 0.
    const qint32 n = QString(mcuRevision).remove(QLatin1Char('.')).toInt(&ok);
    return ok ? n : 0;
}

bool IsLongFrameReader(const QString& readerIdn, qint32 dllRevision, const QString& mcuRevision,
                       qint32 leastDllRevision)
{
    return readerIdn.endsWith(QLatin1Char('4')) && dllRevision >= leastDllRevision
           && tw::FirmwareAtLeast(mcuRevision, QStringLiteral("3.6.5"));
}

int CapabilityTier(const QString& readerIdn, const QString& mcuRevision, qint32 dllRevision)
{
    const QString chip = readerIdn.right(1);
    const bool recent = tw::FirmwareAtLeast(mcuRevision, QStringLiteral("3.6.5")) && dllRevision >= 2;
    if (chip == u"4" && recent)
        return 256;
    if (chip == u"2" && recent)
        return 251;
    return 32;
}

qint32 RangeCount(qint32 first, qint32 last, qint32 lastIndex)
{
    // In the wrapped case the blocks from first to lastIndex and from 0 to last are added. First
    // FE, last 01 and lastIndex FF give 1 + 255 + 2 - 254 = 4 blocks.
    return last >= first ? last - first + 1 : last + lastIndex + 2 - first;
}

QList<Chunk> SplitRange(qint32 first, qint32 count, qint32 chunkSize, qint32 lastIndex, bool aligned)
{
    QList<Chunk> chunks;
    // A chunk size below 1 would make no progress in the loop or divide by zero, so it yields an
    // empty list.
    if (chunkSize < 1 || lastIndex < 0)
        return chunks;
    // Masking puts the start within 0..lastIndex. With that, every n below is at least 1 and the
    // loop ends.
    qint32 start = first & lastIndex;
    qint32 remaining = count;
    while (remaining > 0) {
        qint32 n = remaining;
        if (aligned) {
            // The first request only reaches the next multiple. Start 5, count 10 and chunk size 4
            // give 5-7, 8-11 and 12-14.
            const qint32 r = start % chunkSize;
            if (r + remaining > chunkSize)
                n = chunkSize - r;
        } else {
            n = std::min(n, chunkSize);
        }
        // Applied after either rule, so a request ends at the last block and the rest goes on at
        // block 0.
        n = std::min(n, lastIndex - start + 1);
        chunks << Chunk{start, n};
        remaining -= n;
        start = start + n > lastIndex ? 0 : start + n;
    }
    return chunks;
}

int AddressBoxDigits(qint32 memoryBytes)
{
    // Also keeps log2 below from being given zero or a negative number.
    if (memoryBytes <= 2)
        return 1;
    // The rounded logarithm serves as the number of address bits, at four bits per digit: 256
    // bytes give log2(255), rounded to 8, and so 2 digits; 8192 bytes give 13 and so 4.
    const int n = int(std::nearbyint(std::log2(double(memoryBytes - 1))));
    return (n - 1) / 4 + 1;
}

} // namespace iso15693
