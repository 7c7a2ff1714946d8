#include "air/iso14443b/Iso14443bFrames.h"

#include <algorithm>

#include "shell/FirmwareRevision.h"
#include "shell/HexText.h"

namespace iso14443b {

bool CleanShortRangeAnswer(const QString& answer)
{
    return answer.startsWith(QLatin1String("80")) && answer.endsWith(QLatin1String("00"));
}

QString SlotMarkerFrame(const std::array<QString, 4>& snBits)
{
    int sn = 0;
    for (int i = 3; i >= 0; --i)
        sn = sn * 2 + (snBits[static_cast<size_t>(i)] == u"1" ? 1 : 0);
    return tw::HexFormatN(sn * 16 + 6, 2);
}

QString ChipIdOf(const QString& answer)
{
    return tw::Mid(answer, 5, 2);
}

QString UidOf(const QString& answer)
{
    QString uid;
    for (int i = 0; i < 8; ++i)
        uid += tw::Mid(answer, 19 - 2 * i, 2);
    return uid;
}

QString ShortRangeBlockItem(const QString& answer, int bytes)
{
    QString item;
    for (int i = 0; i < bytes; ++i)
        item += tw::Mid(answer, 11 - 2 * i, 2) + u' ';
    return item;
}

QString NormaliseHexBox(const QString& text, qint32 mask, int width, const QString& emptyAs)
{
    bool ok = false;
    const qint32 value = tw::HexValue(text, &ok);
    if (text.isEmpty() || !ok)
        return emptyAs;
    return tw::HexFormatN(value & mask, width);
}

qint32 WrappedCount(qint32 first, qint32 last, qint32 wrap)
{
    return last >= first ? last - first + 1 : wrap + last - first + 2;
}

bool DirectBPrimeFrames(const QString& mcuRevision)
{
    return tw::FirmwareAtLeast(mcuRevision, QLatin1String(kDirectBPrimeFirmware));
}

QString TransparentRequest(const QString& frame)
{
    return QStringLiteral("0104") + tw::HexFormatN(static_cast<qint32>(frame.size() / 2), 2) + frame;
}

QString TransparentLogged(const QString& frame)
{
    return QStringLiteral("01 04 ") + tw::HexFormatN(static_cast<qint32>(frame.size() / 2), 2) + u' ' + frame;
}

bool GoodBPrimeAnswer(const QString& answer)
{
    // Only result code 80 carries a card's frame; 82 to 8F are the reader's
    // error codes (83 after the field went off), whatever their last byte.
    return answer.startsWith(QLatin1String("80")) && answer.endsWith(QLatin1String("00"));
}

std::array<QString, 4> AnswerBytes(const QString& answer)
{
    std::array<QString, 4> out;
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = tw::Mid(answer, 5 + 2 * i, 2);
    return out;
}

const BPrimeCommand& BPrimeReadCommand(int mode)
{
    static const BPrimeCommand rows[4] = {
        {"READ", 0xC0, 0x1F}, {"MULTIREAD", 0x20, 0x1F}, {"READ EXT", 0x40, 0x07}, {"MULTIREAD EXT", 0x58, 0x07}};
    return rows[mode & 3];
}

const BPrimeCommand& BPrimeWriteCommand(int mode)
{
    static const BPrimeCommand rows[4] = {
        {"WRITE", 0xA0, 0x1F}, {"UPDATE", 0x60, 0x1F}, {"WRITE EXT", 0x48, 0x07}, {"UPDATE EXT", 0x50, 0x07}};
    return rows[mode & 3];
}

bool IsExtMode(int mode)
{
    return mode == 2 || mode == 3;
}

QString BPrimeCommandByte(const BPrimeCommand& command, qint32 address)
{
    return tw::HexFormatN(command.base | (address & command.addressMask), 2);
}

QString BPrimeItem(const QString& answer, int firstByte, int bytes)
{
    QString item;
    for (int i = 0; i < bytes; ++i)
        item += tw::Mid(answer, 5 + 2 * (firstByte + i), 2) + u' ';
    return item;
}

int ReadBinaryChunk(const QString& attribParam2, bool withDid, const QString& mleText)
{
    static constexpr int kFsdOfFsdi[9] = {16, 24, 32, 40, 48, 64, 96, 128, 256};
    bool ok = false;
    const int fsdi = attribParam2.trimmed().toInt(&ok, 16) & 0x0F;
    const int fsd = ok && fsdi < 9 ? kFsdOfFsdi[fsdi] : 256;   // codes above 8 are RFU: the largest
    constexpr int kPcb = 1, kStatusWord = 2, kCrcB = 2;
    int chunk = std::min(255, fsd - kPcb - (withDid ? 1 : 0) - kStatusWord - kCrcB);
    const int mle = mleText.trimmed().toInt(&ok, 16);
    if (ok && mle > 0)
        chunk = std::min(chunk, mle);   // the data one Read Binary may return (NFC Forum type 4)
    return std::max(1, chunk);
}

} // namespace iso14443b
