/*
 * Builds the hex-text messages that the demos put in the mailbox and takes apart the answers that
 * come back. FrameSizeRefusal tests a frame size with FrameCount before DataFrame writes frames of
 * that size. On the way back, CleanRead and MessageRead decide whether an answer may be read at
 * all, and other functions then cut it at fixed character positions. The functions share no state.
 */
#include "dyntag/DynTagDemos.h"

#include "shell/HexText.h"

namespace dyntag::demo {

// Rounds up by the remainder rather than by adding frameSize - 1, so a large byte count cannot
// overflow: 243 bytes at 243 make 1 frame, 244 make 2, and 0 bytes make none.
qint64 FrameCount(qint64 bytes, int frameSize)
{
    if (frameSize <= 0)
        return 0;
    return bytes / frameSize + (bytes % frameSize != 0 ? 1 : 0);
}

QString DataFrame(const QString& code, qint64 totalLength, qint64 frameCount, qint64 frameNumber,
                  const QString& dataHex)
{
    // The fields are 1 + 3 + 4 + 2 + 2 + 1 = 13 bytes, the figure in kChainedHeaderBytes; a change
    // to a field here must change that constant too.
    return code + QStringLiteral("000001") + tw::HexFormatN(qint32(totalLength), 8) +
           tw::HexFormatN(qint32(frameCount), 4) + tw::HexFormatN(qint32(frameNumber), 4) +
           tw::HexFormatN(qint32(dataHex.size() / 2), 2) + dataHex;
}

QString PasswordMessage(const QString& passwordHex)
{
    return QLatin1String(kPasswordExchange) + QStringLiteral("000000") +
           tw::HexFormatN(qint32(passwordHex.size() / 2), 2) + passwordHex;
}

QString TransferAcknowledge(const QString& code, bool crcEqual)
{
    return code + QStringLiteral("02") + (crcEqual ? QStringLiteral("00") : QStringLiteral("01")) +
           QStringLiteral("0000");
}

std::optional<QString> FrameSizeRefusal(int frameSize, qint64 bytes, int largestMessage)
{
    // This test comes first because FrameCount gives 0 for a size below 1, which would pass the
    // frame limit below. With a largest message of 256 bytes, 243 is accepted and 244 refused.
    if (frameSize < 1 || frameSize + kChainedHeaderBytes > largestMessage)
        return QStringLiteral("Frames of ") + QString::number(frameSize) +
               QStringLiteral(" bytes do not fit the mailbox: at most ") +
               QString::number(largestMessage - kChainedHeaderBytes) + QStringLiteral(" bytes by frame.");
    if (FrameCount(bytes, frameSize) > kMaxFrames)
        return QStringLiteral("The file needs more than 65535 frames of ") + QString::number(frameSize) +
               QStringLiteral(" bytes: please choose larger frames.");
    return std::nullopt;
}

QString ReversedPairs(const QString& eightDigits)
{
    QString out;
    // Steps back from the last pair: 12345678 becomes 78563412.
    for (int i = int(eightDigits.size()) - 2; i >= 0; i -= 2)
        out += eightDigits.mid(i, 2);
    return out;
}

bool CleanRead(const QString& answer)
{
    return answer.startsWith(QStringLiteral("80")) && answer.endsWith(QStringLiteral("00"));
}

bool MailboxBusy(const QString& answer)
{
    return CleanRead(answer) && tw::Mid(answer, 5, 4) == u"010F";
}

QString MessageBytes(const QString& answer, int first, int count)
{
    // Positions count from 1 and a byte takes two characters, so message byte 0 starts at 7 and
    // byte 2 at 11.
    return tw::Mid(answer, 7 + 2 * first, 2 * count);
}

QString MessageOf(const QString& answer)
{
    // Result, length and flags before the message; the tag's CRC and the reader's status after it.
    return answer.size() > 12 ? tw::Mid(answer, 7, int(answer.size()) - 12) : QString();
}

bool MessageRead(const QString& answer)
{
    // A message of 250 bytes or more comes as the reader's long frame (A0).
    const bool frame = answer.startsWith(QStringLiteral("80")) || answer.startsWith(QStringLiteral("A0"));
    return frame && answer.endsWith(QStringLiteral("00")) && tw::Mid(answer, 5, 2) == u"00";
}

bool HostToReaderFrame(const QString& answer)
{
    if (!MessageRead(answer))
        return false;
    // The header's other bytes are the host's to fill: the function and the room for a
    // chained header tell a frame from the host's acknowledge and from the reader's messages.
    const QString function = MessageBytes(answer, 0, 1);
    return (function == QLatin1String(kH2rData) || function == QLatin1String(kH2rImage)) &&
           MessageOf(answer).size() >= 2 * kChainedHeaderBytes;
}

std::optional<QString> HostCrc(const QString& answer)
{
    if (!CleanRead(answer))
        return std::nullopt;
    // Five bytes are compared at once, the last being the length 04; the CRC's four bytes follow
    // at 7 + 10 = 17.
    const QString head = MessageBytes(answer, 0, 5);
    for (const char* code : {kR2hData, kR2hFirmware, kR2hImage})
        if (head == QLatin1String(code) + QStringLiteral("01000004"))
            return tw::Mid(answer, 17, 8);
    return std::nullopt;
}

int ParsePattern(const QString& text, RegisterPattern& pattern)
{
    if (text.size() != 8)
        return 240;
    // Cleared only once the length is right: 240 leaves the caller's pattern as it was, while 241
    // leaves the bits read so far.
    pattern = RegisterPattern{};
    for (int i = 0; i < 8; ++i) {
        const QChar c = text[i];
        const quint8 bit = quint8(0x80 >> i);
        // A 1 sets the bit in both bytes, a 0 in the mask alone: 1X0XXXXX gives mask A0 and
        // expected 80, so 9F matches and BF does not.
        if (c == u'1') {
            pattern.mask |= bit;
            pattern.expected |= bit;
        } else if (c == u'0') {
            pattern.mask |= bit;
        } else if (c != u'X') {
            return 241;
        }
    }
    return 0;
}

std::optional<quint8> RegisterValue(const QString& answer)
{
    if (!CleanRead(answer) || tw::Mid(answer, 5, 2) != u"00")
        return std::nullopt;
    bool ok = false;
    const int v = tw::Mid(answer, 7, 2).toInt(&ok, 16);
    // A failed conversion yields 0, so ok keeps it from passing as a register value of 00.
    return ok ? std::optional<quint8>(quint8(v)) : std::nullopt;
}

QString PollToken(const QString& answer)
{
    if (!answer.startsWith(QStringLiteral("80")))
        return QString();
    if (!answer.endsWith(QStringLiteral("00")))
        return QStringLiteral(" X");
    const QString flags = tw::Mid(answer, 5, 2);
    if (flags == u"00")
        return u' ' + tw::Mid(answer, 7, 2);
    if (flags == u"01" && tw::Mid(answer, 7, 2) == u"0F")
        return QStringLiteral(" BUSY");
    return QStringLiteral(" ?");
}

std::optional<PictureSize> JpegImageSize(const QByteArray& bytes)
{
    const auto at = [&](qsizetype i) { return quint8(bytes[i]); };
    const qsizetype n = bytes.size();
    if (n < 2 || at(0) != 0xFF || at(1) != 0xD8)
        return std::nullopt;
    // Two-byte fields are read as signed 16-bit numbers: a high byte of 80 or more does
    // not give a length or a size.
    const auto word = [&](qsizetype i) -> std::optional<int> {
        if (i + 1 >= n || at(i) >= 0x80)
            return std::nullopt;
        return at(i) * 256 + at(i + 1);
    };
    qsizetype p = 2;
    // The bound keeps the furthest byte read, the width's low byte at p + 8, inside the data.
    while (p < n - 10) {
        if (at(p) != 0xFF)
            return std::nullopt;
        if (at(p + 1) == 0xC0) {
            // The height starts 5 bytes after the marker's FF and the width 7 bytes after it: 01
            // E0 reads as 1 * 256 + 224 = 480.
            const std::optional<int> height = word(p + 5);
            const std::optional<int> width = word(p + 7);
            if (!height || !width)
                return std::nullopt;
            return PictureSize{*width, *height};
        }
        const std::optional<int> length = word(p + 2);
        if (!length)
            return std::nullopt;
        // The length counts its own two bytes but not the marker's, hence the 2: a segment at 2 of
        // length 16 leads to 20. The step is at least 2, so the walk ends.
        p += 2 + *length;
    }
    return std::nullopt;
}

} // namespace dyntag::demo
