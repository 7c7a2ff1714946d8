/*
 * Takes apart hex text from a reader into named fields and derives small values for requests, such
 * as a CRC. Positions given to Mid count digits from 1, so byte k starts at digit 2k + 1.
 * TransmitFrameData strips the reader's result code, length and trailer; SplitApduAnswer works on
 * a block without them and lets the CRC_A decide its layout. No state is kept between calls, and
 * unusable input gives empty fields, placeholders or a default.
 */
#include "air/iso14443a/Iso14443aFrames.h"

#include <QByteArray>

#include <cmath>

#include "shell/Crc.h"
#include "shell/HexText.h"

namespace iso14443a {

using tw::Mid;

FrameKind TransmitFrameKind(const QString& frameText)
{
    // The match is exact: only a bare 26 or 52 becomes a short frame, and the std suffix is how a
    // caller sends the same value as a full byte.
    if (frameText == u"26" || frameText == u"52")
        return {frameText, kFlagShortFrame};
    if (frameText == u"26std")
        return {QStringLiteral("26"), kFlagBytes};
    if (frameText == u"52std")
        return {QStringLiteral("52"), kFlagBytes};
    return {frameText, kFlagBytes};
}

AnswerFields SplitAnswer(const QString& answer)
{
    AnswerFields f;
    const int n = static_cast<int>(answer.size());
    f.resultCode = Mid(answer, 1, 2);
    f.length = Mid(answer, 3, 2);
    // Four header digits and six trailer digits make 10. With 14 digits, data is digits 5 to 8 and
    // the trailer starts at digit 9 (n - 5).
    if (n < 10)
        return f;  // no room for the three trailer bytes
    f.data = Mid(answer, 5, n - 10);
    f.errorStatus = Mid(answer, n - 5, 2);
    f.collisionByte = Mid(answer, n - 3, 2);
    f.collisionBit = Mid(answer, n - 1, 2);
    return f;
}

AnswerFields SplitTopazAnswer(const QString& answer)
{
    AnswerFields f;
    f.resultCode = Mid(answer, 1, 2);
    f.length = Mid(answer, 3, 2);
    f.data = Mid(answer, 5);
    return f;
}

QString TransmitFrameData(const QString& answer)
{
    // "8000" is an empty frame and "80032800..." a trailer without a frame.
    if (!answer.startsWith(u"80") || answer.startsWith(u"8000") || answer.startsWith(u"80032800"))
        return {};
    bool ok = false;
    const int length = tw::HexValue(Mid(answer, 3, 2), &ok);
    // The length byte counts the three trailer bytes too: length 05 means two data bytes and needs
    // at least 14 digits. Digits past the announced length are ignored.
    if (!ok || length < 3 || answer.size() < 4 + 2 * length)
        return {};
    return Mid(answer, 5, 2 * (length - 3));
}

QString ApduAnswerData(const QString& answer) { return TransmitFrameData(answer); }

SensRes NoSensRes()
{
    return {QStringLiteral("XXXX"), QStringLiteral("xx"), QStringLiteral("x"), QStringLiteral("xxxxx"),
            QStringLiteral("xxxx")};
}

std::array<QStringList, 5> SensResTexts()
{
    // The UID size texts repeat the table in DecodeSensRes word for word; editing one alone makes
    // them differ.
    return {QStringList{QStringLiteral("XX XX"), QStringLiteral("DDDD"), QStringLiteral("0000"), QStringLiteral("WWWW")},
            QStringList{QStringLiteral("00 (UID size : single)"), QStringLiteral("01 (UID size : double)"),
                        QStringLiteral("10 (UID size : triple)"), QStringLiteral("11 (RFU)")},
            QStringList{QStringLiteral("x"), QStringLiteral("0"), QStringLiteral("1")},
            QStringList{QStringLiteral("xxxxx"), QStringLiteral("00000")},
            QStringList{QStringLiteral("xxxx"), QStringLiteral("00000000")}};
}

SensRes DecodeSensRes(const QString& atqaHex)
{
    bool ok = false;
    const int first = tw::HexValue(Mid(atqaHex, 1, 2), &ok);
    if (!ok || atqaHex.size() < 2)
        return NoSensRes();
    // A missing or unreadable second byte is no failure: only rfuBits stays empty. For 4400 the
    // first byte is 01000100, giving UID size 01, rfuBit 0 and anticolBits 00100.
    bool ok2 = false;
    const int second = tw::HexValue(Mid(atqaHex, 3, 2), &ok2);
    const QString bits1 = tw::ByteToBinString(static_cast<quint8>(first));
    SensRes s;
    s.frame = Mid(atqaHex, 1, 4).toUpper();
    s.anticolBits = Mid(bits1, 4, 5);
    s.rfuBit = Mid(bits1, 3, 1);
    static const char* sizes[] = {"00 (UID size : single)", "01 (UID size : double)", "10 (UID size : triple)",
                                  "11 (RFU)"};
    s.uidSize = QString::fromLatin1(sizes[first >> 6]);
    s.rfuBits = ok2 && atqaHex.size() >= 4 ? tw::ByteToBinString(static_cast<quint8>(second)) : QString();
    return s;
}

QString Type2WriteOutcome(const QString& answer)
{
    // The reader gives a 4-bit answer as "90", its bit count, then the nibble.
    if (answer.startsWith(u"90") && answer.size() >= 6) {
        bool ok = false;
        // The mask keeps the low four bits, so 90040A reports success and 900400 a NAK with nibble
        // 0.
        const int nibble = tw::HexValue(Mid(answer, 5, 2), &ok) & 0x0F;
        if (ok && nibble == 0x0A)
            return QString::fromLatin1(kWriteOk);
        if (ok)
            return QString::fromLatin1(kWriteError) + QStringLiteral(" : NAK ") + tw::VbHex(nibble);
    }
    return QString::fromLatin1(kWriteError);
}

namespace {

QString ByteAt(const QString& hex, int k) { return Mid(hex, 2 * k + 1, 2); }
QString BytesFrom(const QString& hex, int first, int last)
{
    return last < first ? QString() : Mid(hex, 2 * first + 1, 2 * (last - first + 1));
}
// The CRC_A of bytes 0..last equals the two bytes after them.
bool CrcMatches(const QString& hex, int last)
{
    const QString crc = tw::CRC_A_OfHexString(BytesFrom(hex, 0, last));
    // The empty check stops a CRC that could not be computed from matching missing bytes.
    return !crc.isEmpty() && crc == BytesFrom(hex, last + 1, last + 2).toUpper();
}

}  // namespace

ApduAnswer SplitApduAnswer(const QString& dataHex, bool withDid)
{
    const QString hex = tw::RemoveBlanks(dataHex);
    const int n = static_cast<int>(hex.size() / 2);
    ApduAnswer a;
    if (withDid) {
        if (n < 6)
            return a;
        a.pcb = ByteAt(hex, 0);
        a.did = ByteAt(hex, 1);
        // A status-only block is tried first, with its CRC right after byte 3; otherwise the CRC
        // must be the last two bytes. If neither fits, split stays false.
        if (CrcMatches(hex, 3)) {
            a.sw1 = ByteAt(hex, 2);
            a.sw2 = ByteAt(hex, 3);
            a.crc = BytesFrom(hex, 4, 5);
        } else if (CrcMatches(hex, n - 3)) {
            // Shown as without DID: the status words are split off the data.
            a.data = BytesFrom(hex, 2, n - 5);
            a.sw1 = ByteAt(hex, n - 4);
            a.sw2 = ByteAt(hex, n - 3);
            a.crc = BytesFrom(hex, n - 2, n - 1);
        } else {
            return ApduAnswer{};
        }
        a.split = true;
        return a;
    }
    if (n < 4)
        return a;
    // Trying the status-only form first keeps its status out of data, whatever its value.
    if (CrcMatches(hex, 2)) {
        a.pcb = ByteAt(hex, 0);
        a.sw1 = ByteAt(hex, 1);
        a.sw2 = ByteAt(hex, 2);
        a.crc = BytesFrom(hex, 3, 4);
    } else if (CrcMatches(hex, n - 3)) {
        a.pcb = ByteAt(hex, 0);
        // Only a closing 9000 is cut from data. In a six-byte block 02 AA 90 00 plus CRC, data is
        // AA; with 6A 82 instead it is AA6A82, and sw1 and sw2 hold 6A and 82 as well.
        const bool ok = BytesFrom(hex, n - 4, n - 3) == u"9000";
        a.data = BytesFrom(hex, 1, ok ? n - 5 : n - 3);
        a.sw1 = ByteAt(hex, n - 4);
        a.sw2 = ByteAt(hex, n - 3);
        a.crc = BytesFrom(hex, n - 2, n - 1);
    } else {
        return a;
    }
    a.split = true;
    return a;
}

QString RequestCrc(const QString& joinedFields)
{
    const int m = static_cast<int>(joinedFields.size() / 2);
    if (m < 1)
        return {};
    bool ok = false;
    // An odd last digit is dropped before conversion.
    const QByteArray bytes = tw::HexToBytes(joinedFields.left(2 * m), &ok);
    if (!ok || bytes.size() != m)
        return {};
    return tw::CRC_A_OfBytes(bytes, m);
}

int StartAddressDigits(qint32 memorySizeBytes)
{
    // Keeps log2 away from zero and negative arguments.
    if (memorySizeBytes < 3)
        return 2;
    // For 1024 bytes log2(1023) rounds to 10, and (10 - 1) / 4 + 1 gives 3 digits.
    const int b = static_cast<int>(tw::RoundHalfEven(std::log2(static_cast<double>(memorySizeBytes - 1))));
    return (b - 1) / 4 + 1;
}

}  // namespace iso14443a
