/*
 * Works out, from hex text alone, which blocks to read and write for an NDEF message in a type 2
 * data area. ByteAt supplies single bytes to the other functions and turns bad positions into -1.
 * A caller walks the image it has read, then either extracts the message at the found offset or
 * plans a write at the insert offset. No state is kept between calls.
 */
#include "ndef/type2a/Type2Layout.h"

#include <algorithm>

#include "shell/HexText.h"

namespace type2a {

namespace {

constexpr int kReadBytes = 16;
constexpr int kBlockBytes = 4;
constexpr int kMaxReadBytes = 1024;
constexpr int kShortLengthMax = 254;

}  // namespace

int DataAreaReads(int sizeBytes)
{
    const int covered = std::clamp(sizeBytes, 0, kMaxReadBytes);
    // Rounds up, so 144 bytes need 9 reads. The full 1024 would need 64, but the limit below
    // allows 255 / 4 = 63, the last one starting at block 252.
    const int reads = (covered + kReadBytes - 1) / kReadBytes;
    // READ i starts at block 4i.
    return std::min(reads, kLastBlock / kBlockBytes);
}

int ByteAt(const QString& image, int index)
{
    if (index < 0 || 2 * index + 2 > image.size())
        return -1;
    bool ok = false;
    const int value = image.mid(2 * index, 2).toInt(&ok, 16);
    return ok ? value : -1;
}

TlvWalk WalkTlvs(const QString& image, int sizeBytes)
{
    TlvWalk walk;
    int p = 0;
    while (p < sizeBytes) {
        const int tag = ByteAt(image, p);
        if (tag == 0x00) {
            p += 1;
        } else if ((tag == 0x01 || tag == 0x02) && ByteAt(image, p + 1) == 0x03) {
            // Tag, length and three value bytes make 5, so an NDEF TLV right behind one control
            // TLV is found at offset 5. A NULL TLV moves p but not insertAt.
            p += 5;
            walk.insertAt = p;
        } else if (tag == 0xFD && ByteAt(image, p + 1) >= 0) {
            p += 2 + ByteAt(image, p + 1);
            walk.insertAt = p;
        } else if (tag == 0x03) {
            walk.found = true;
            walk.ndefAt = p;
            walk.insertAt = p;
            return walk;
        } else {
            return walk;  // terminator, unknown byte or the end of the image
        }
    }
    return walk;
}

StoredMessage MessageAt(const QString& image, int at)
{
    StoredMessage stored;
    const int first = ByteAt(image, at + 1);
    // ByteAt's -1 for a length byte beyond the image also counts as empty.
    if (first <= 0) {
        stored.empty = true;
        return stored;
    }
    int length = first;
    int start = at + 2;
    if (first == 0xFF) {
        length = std::max(ByteAt(image, at + 2), 0) * 256 + std::max(ByteAt(image, at + 3), 0);
        start = at + 4;
    }
    stored.message = image.mid(2 * start, 2 * length);
    return stored;
}

WritePlan PlanWrite(const QString& message, int insertAt, const QString& blockPrefix, int sizeBytes)
{
    WritePlan plan;
    // Offset 5 is byte 1 of block 5. A 10-byte message there takes 1 kept byte, tag, length, 10
    // bytes and terminator, 14 in all, padded to 16 for blocks 5 to 8.
    const int b = insertAt / kBlockBytes + kFirstDataBlock;
    const int m = insertAt % kBlockBytes;
    plan.firstBlock = b;
    const int n = int(message.size() / 2);
    const bool shortLength = n <= kShortLengthMax;
    const QString lengthField = shortLength ? tw::HexFormatN(n, 2) : QStringLiteral("FF") + tw::HexFormatN(n, 4);
    const QString zeroLength = shortLength ? QStringLiteral("00") : QStringLiteral("000000");
    const int total = n + (shortLength ? 1 : 3) + 2;

    const QString kept = blockPrefix.left(2 * m).leftJustified(2 * m, u'0');
    const QString finalImage = kept + QStringLiteral("03") + lengthField + message + QStringLiteral("FE");
    QString provisional = kept + QStringLiteral("03") + zeroLength + message + QStringLiteral("FE");
    while (provisional.size() % (2 * kBlockBytes) != 0)
        provisional += QStringLiteral("00");
    const int w = int(provisional.size() / 2);
    const int lastBlock = b + w / kBlockBytes - 1;
    if (kBlockBytes * (b - kFirstDataBlock) + w > sizeBytes || lastBlock > kLastBlock) {
        plan.tooBig = true;
        return plan;
    }
    for (int i = 0; i < w / kBlockBytes; ++i)
        plan.provisional.push_back({b + i, provisional.mid(8 * i, 8)});
    // A very short message gives fewer than 16 digits; the padding keeps both length blocks whole.
    const QString finalPadded = finalImage.leftJustified(16, u'0');
    if (m <= 2)
        plan.length.push_back({b, finalPadded.mid(0, 8)});
    // The length field reaches the second block when the tag is the last byte of the first (m =
    // 3), or when the three-byte form follows a tag at m = 1 or 2.
    if (m == 3 || ((m == 1 || m == 2) && total >= 255))
        plan.length.push_back({b + 1, finalPadded.mid(8, 8)});
    return plan;
}

}  // namespace type2a
