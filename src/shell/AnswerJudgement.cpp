#include "shell/AnswerJudgement.h"

#include "shell/Crc.h"
#include "shell/HexText.h"

#include <iterator>

namespace tw {

namespace {

struct StatusBit {
    int mask;
    const char* name;
};

// One table per trailer: the bits the reader sets.
constexpr StatusBit kOneByteBits[] = {{0x02, "collision"}, {0x01, "CRC error"}};
constexpr StatusBit kIso14443aBits[] = {{0x80, "collision"}, {0x20, "CRC error"}, {0x10, "parity error"}};

// What one kind of trailer is.
struct TrailerRow {
    int bytes;          // trailer bytes at the end of the frame
    int collisionMask;  // the collision bit
    // The status bits under which the frame's CRC is recomputed. The one status byte of
    // ISO15693 flags a frame the reader doubts with any bit, and the frame's own CRC has
    // the last word; the ISO14443-A low nibble counts bits and calls for no check.
    int recomputeMask;
    int flagMask;       // the bits that are flags (named, or "bit N")
    const StatusBit* namesBegin;
    const StatusBit* namesEnd;
};

constexpr TrailerRow kOneByte{1, 0x02, 0xFF, 0xFF, std::begin(kOneByteBits), std::end(kOneByteBits)};
constexpr TrailerRow kIso14443a{3, 0x80, 0x20, 0xF0, std::begin(kIso14443aBits), std::end(kIso14443aBits)};

const TrailerRow& RowOf(StatusTrailer t) { return t == StatusTrailer::OneByte ? kOneByte : kIso14443a; }

// The CRC a frame of the air interface ends with, over the frame's bytes.
QString RecomputedCrc(FrameCrc crc, const QString& frame)
{
    return crc == FrameCrc::Crc16 ? CRC16_HexString(frame) : CRC_A_OfHexString(frame);
}

} // namespace

int ResultCodeLengthOffset(const QString& code, bool acceptLong)
{
    if (code == QLatin1String("80"))
        return 0;
    if (acceptLong && code == QLatin1String("A0"))
        return 256;
    if (acceptLong && code == QLatin1String("C0"))
        return 512;
    return -1;
}

QString WithCollisionLine(const QString& text)
{
    const QString line = QLatin1String(kCollisionLine);
    return text.isEmpty() ? line : text + QStringLiteral(" - ") + line;
}

AnswerJudgement JudgeAnswer(const QString& answerText, StatusTrailer trailer, FrameCrc crc, bool acceptLong)
{
    AnswerJudgement j;
    const QString answer = RemoveBlanks(answerText).toUpper();
    const int extra = ResultCodeLengthOffset(answer.left(2), acceptLong);
    const QString lengthDigits = answer.mid(2, 2);
    if (extra < 0 || lengthDigits.size() != 2 || !IsHexText(lengthDigits))
        return j;
    const TrailerRow& row = RowOf(trailer);
    const int length = lengthDigits.toInt(nullptr, 16) + extra;
    // The length byte counts the frame, its CRC and the trailer. An answer cut short of
    // what it announces ends somewhere inside the frame: its last byte is no trailer.
    if (length < row.bytes || answer.size() < 4 + 2 * qsizetype(length))
        return j;
    const int statusAt = 4 + 2 * (length - row.bytes);
    const QString statusDigits = answer.mid(statusAt, 2);
    if (!IsHexText(statusDigits))
        return j;
    j.received = true;
    j.status = statusDigits.toInt(nullptr, 16);
    j.collision = (j.status & row.collisionMask) != 0;
    j.crcCarried = crc != FrameCrc::None && length - row.bytes >= 2;
    const int frameDigits = statusAt - 4 - (j.crcCarried ? 4 : 0);
    j.frame = answer.mid(4, frameDigits);
    if (crc != FrameCrc::None && (j.status & row.recomputeMask)) {
        // A frame too short for its CRC holds none that could.
        j.crcChecked = j.crcCarried;
        if (j.crcCarried)
            j.expectedCrc = RecomputedCrc(crc, j.frame);
        j.crcError = j.expectedCrc.isEmpty() || j.expectedCrc != QStringView(answer).mid(4 + frameDigits, 4);
    }
    return j;
}

bool AnswerShowsCollision(const QString& answer, StatusTrailer trailer)
{
    return JudgeAnswer(answer, trailer).collision;
}

QStringList StatusBitNames(int status, StatusTrailer trailer)
{
    QStringList names;
    const TrailerRow& row = RowOf(trailer);
    for (int bit = 7; bit >= 0; --bit) {
        const int mask = 1 << bit;
        if (!(status & mask & row.flagMask))
            continue;
        QString name = QStringLiteral("bit %1").arg(bit);
        for (const StatusBit* b = row.namesBegin; b != row.namesEnd; ++b)
            if (b->mask == mask)
                name = QLatin1String(b->name);
        names << name;
    }
    return names;
}

} // namespace tw
