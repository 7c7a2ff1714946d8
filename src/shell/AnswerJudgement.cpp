#include "shell/AnswerJudgement.h"

#include "shell/Crc.h"
#include "shell/HexText.h"

#include <algorithm>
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

int CollisionMask(StatusTrailer t) { return t == StatusTrailer::OneByte ? 0x02 : 0x80; }
int CrcMask(StatusTrailer t) { return t == StatusTrailer::OneByte ? 0x01 : 0x20; }
int TrailerBytes(StatusTrailer t) { return t == StatusTrailer::OneByte ? 1 : 3; }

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

AnswerJudgement JudgeAnswer(const QString& answerText, StatusTrailer trailer, FrameCrc crc)
{
    AnswerJudgement j;
    const QString answer = RemoveBlanks(answerText).toUpper();
    const int extra = ResultCodeLengthOffset(answer.left(2), true);
    bool ok = false;
    const int lengthByte = answer.mid(2, 2).toInt(&ok, 16);
    if (extra < 0 || !ok || answer.mid(2, 2).size() != 2)
        return j;
    // An answer cut short still ends with its trailer: the bytes that came are judged.
    const int length = std::min<int>(lengthByte + extra, int(answer.size() - 4) / 2);
    const int trailerBytes = TrailerBytes(trailer);
    if (length < trailerBytes)
        return j;
    const QString data = answer.mid(4, 2 * length);
    const int statusAt = 2 * (length - trailerBytes);
    j.status = data.mid(statusAt, 2).toInt(&ok, 16);
    if (!ok)
        return j;
    j.received = true;
    j.collision = (j.status & CollisionMask(trailer)) != 0;
    const QString bytes = data.left(statusAt);
    const bool withCrc = crc != FrameCrc::None && bytes.size() >= 4;
    j.frame = withCrc ? bytes.left(bytes.size() - 4) : bytes;
    if (j.status & CrcMask(trailer)) {
        // The reader's CRC bit alone is not the last word: some frames carry no
        // CRC the reader knows. Where the caller knows it, recompute it.
        if (!withCrc) {
            j.crcError = crc != FrameCrc::None;
        } else {
            const QString expected = crc == FrameCrc::Crc16 ? CRC16_HexString(j.frame) : CRC_A_OfHexString(j.frame);
            j.crcError = expected != bytes.right(4);
        }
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
    const auto* begin = trailer == StatusTrailer::OneByte ? std::begin(kOneByteBits) : std::begin(kIso14443aBits);
    const auto* end = trailer == StatusTrailer::OneByte ? std::end(kOneByteBits) : std::end(kIso14443aBits);
    // The ISO14443-A low nibble counts bits; it is no flag.
    const int flags = trailer == StatusTrailer::OneByte ? 0xFF : 0xF0;
    for (int bit = 7; bit >= 0; --bit) {
        const int mask = 1 << bit;
        if (!(status & mask & flags))
            continue;
        QString name = QStringLiteral("bit %1").arg(bit);
        for (const auto* b = begin; b != end; ++b)
            if (b->mask == mask)
                name = QLatin1String(b->name);
        names << name;
    }
    return names;
}

} // namespace tw
