/*
 * Looks up PicoPass opcodes, computes the card's CRC over a frame and judges the reader's answers,
 * all on text and without touching the reader. CheckBlockAnswer cuts the data out of a block
 * answer, and UpdateResultText can then compare such data with the page written, taking empty data
 * as a failed answer and showing the raw answer instead. Positions in an answer count characters
 * from 1.
 */
#include "cards/PicoPassFrames.h"

#include <vector>

#include "shell/AnswerJudgement.h"
#include "shell/Crc.h"
#include "shell/HexText.h"

namespace cards {

// The rows stand in the order of PicoPassRow, which indexes them, so a row moved or added here
// needs the same change in the enum.
const std::array<PicoPassCommand, kPicoPassRows> kPicoPassCommands = {{
    {"ACTALL", {0x0A, 0xAA}},
    {"IDENTIFY", {0x0C, 0xAC}},
    {"SELECT", {0x81, 0x21}},
    {"READ BLOCK", {0x0C, 0xAC}},
    {"READ 4 BLOCK", {0x06, 0xA6}},
    {"ACT", {0x8E, 0x2E}},
    {"DETECT", {0x0F, 0xAF}},
    {"HALT", {0x00, 0xA0}},
    {"PAGESEL", {0x84, 0x24}},
    {"CHECK", {0x05, 0xA5}},
    {"READCHECK", {0x88, 0x28}},
    {"UPDATE", {0x87, 0x27}},
    {"UPDATE SECURE", {0x87, 0x27}},
}};

QString PicoPassOpcode(PicoPassRow row, int column)
{
    return tw::HexFormatN(kPicoPassCommands[row].opcode[column == kTwoSubCarriers ? 1 : 0], 2);
}

std::optional<QString> CRC16_HexFrame(const QString& hex)
{
    // The limit is tested before the digits go into the 31-byte buffer. Empty text passes and
    // gives the CRC over no bytes.
    if (hex.size() % 2 != 0 || hex.size() > kMostCrcFrameDigits || (!hex.isEmpty() && !tw::IsHexText(hex)))
        return std::nullopt;
    quint8 bytes[kMostCrcFrameDigits / 2];
    const qsizetype n = tw::HexPairsInto(hex, bytes);
    return tw::CRC_PicoPass_OfBytes(bytes, n);
}

BlockAnswer CheckBlockAnswer(qint32 status, const QString& answer)
{
    BlockAnswer out;
    if (status != 0 || tw::Left(answer, 2) != u"80")
        return out;
    bool ok = false;
    const qint32 length = tw::HexValue(tw::Mid(answer, 3, 2), &ok);
    if (!ok || length < 3)
        return out;
    // Byte k of the answer is its characters 2k+1 and 2k+2.
    const QString data = tw::Mid(answer, 5, 2 * (length - 3));
    // With L = 0B (11) the data are characters 5 to 20, the CRC 21 to 24 and the reader status 25
    // and 26.
    const QString crc = tw::Mid(answer, 2 * length - 1, 4);
    const QString readerStatus = tw::Mid(answer, 2 * length + 3, 2);
    if (readerStatus == u"00" || readerStatus == u"02") {
        out.data = data;
        return out;
    }
    // The card closes its answer with its own CRC (PicoPass register, not the
    // ISO15693 one): the reader passes it on unchecked, having its CRC off.
    if (!data.isEmpty() && !tw::IsHexText(data))
        return out;
    const QByteArray bytes = QByteArray::fromHex(data.toLatin1());
    const QString expected = tw::CRC_PicoPass_OfBytes(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
    if (expected == crc) {
        out.data = data;
        out.note = QStringLiteral("  ") + readerStatus + QStringLiteral(" -> CRC OK");
    } else {
        // The data stay empty on a mismatch, so the caller gets the note alone.
        out.note = QStringLiteral("  ") + readerStatus + QStringLiteral(" -> CRC HS (expected=") + expected + u')';
    }
    return out;
}

QString UpdateResultText(const QString& data, const QString& pageWritten, const QString& answer)
{
    if (data.isEmpty())
        return answer;
    if (data.compare(pageWritten, Qt::CaseInsensitive) == 0)
        return QStringLiteral("(00) No error during Prog sequence");
    return u'(' + tw::Left(data, 2) + QStringLiteral(") Answer format problem");
}

QString SingleCommandBoxText(qint32 status, const QString& answer)
{
    if (status != 0 || tw::Left(answer, 2) != u"80")
        return {};
    // Cards answering together merge their bytes: no card's serial for the box.
    if (tw::AnswerShowsCollision(answer, tw::StatusTrailer::OneByte))
        return {};
    return tw::Mid(answer, 5, 16);
}

} // namespace cards
