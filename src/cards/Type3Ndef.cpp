/*
 * Cuts the attribute block out of a read answer, checks it before a read or a write, and builds
 * the block and the block list elements a request carries. A failed answer gives a block of empty
 * fields, which AttributeBlockProblem reports as a checksum error and Type3WriteRefusal as
 * read-only. Nothing here talks to the reader.
 */
#include "cards/Type3Ndef.h"

#include "shell/HexText.h"

namespace cards {

bool Type3AnswerPassed(const QString& answer)
{
    return tw::Left(answer, 2) == u"80" && tw::Right(answer, 2) == u"00";
}

AttributeBlock CutAttributeBlock(const QString& answer)
{
    AttributeBlock a;
    if (!Type3AnswerPassed(answer))
        return a;
    // The block's 16 bytes start at character 29, behind the status flags (23 to 26) and the block
    // count (27 and 28), and end with the checksum at 57 to 60.
    a.ver = tw::Mid(answer, 29, 2);
    a.nbr = tw::Mid(answer, 31, 2);
    a.nbw = tw::Mid(answer, 33, 2);
    a.nmaxb = tw::Mid(answer, 35, 4);
    a.reserved = tw::Mid(answer, 39, 8);
    a.writeF = tw::Mid(answer, 47, 2);
    a.rwFlag = tw::Mid(answer, 49, 2);
    a.ln = tw::Mid(answer, 51, 6);
    a.checksum = tw::Mid(answer, 57, 4);
    a.status = tw::Mid(answer, 61, 4);
    return a;
}

QString AttributeChecksum(const QString& firstFourteenBytes)
{
    // Example: 10 04 01 000D 00000000 00 01 000000 sums to 35, which gives "0023".
    qint32 sum = 0;
    for (int i = 0; i + 1 < firstFourteenBytes.size(); i += 2)
        sum += tw::HexValue(firstFourteenBytes.mid(i, 2));
    return tw::HexFormatN(sum & 0xFFFF, 4);
}

QString AttributeBlockText(const AttributeBlock& a, const QString& writeF, const QString& ln)
{
    const QString bytes = a.ver + a.nbr + a.nbw + a.nmaxb + a.reserved + writeF + a.rwFlag + ln;
    return bytes + AttributeChecksum(bytes);
}

QString AttributeBlockProblem(const AttributeBlock& a)
{
    const QString expected =
        AttributeChecksum(a.ver + a.nbr + a.nbw + a.nmaxb + a.reserved + a.writeF + a.rwFlag + a.ln);
    if (a.checksum.compare(expected, Qt::CaseInsensitive) != 0)
        return QStringLiteral("ATTRIBUTE BLOCK CHECKSUM ERROR (read %1, expected %2)").arg(a.checksum, expected);
    if (a.writeF.compare(QLatin1String("0F"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NDEF MESSAGE BEING WRITTEN (WriteF 0F) : NOT READ");
    return {};
}

QString BlockElement(qint32 block)
{
    // Block 5 gives "8005"; block 300 (012C) gives "002C01".
    if (block <= 0xFF)
        return u'8' + tw::HexFormatN(block, 3);
    return QStringLiteral("00") + tw::HexFormatN(block & 0xFF, 2) + tw::HexFormatN((block >> 8) & 0xFF, 2);
}

int BlocksForRemaining(qint64 remaining)
{
    return remaining <= 16 ? 1 : remaining <= 32 ? 2 : 3;
}

QString Type3WriteRefusal(const AttributeBlock& a, qint64 messageBytes)
{
    if (a.rwFlag != u"01")
        return QStringLiteral("The tag is read-only (RWFlag %1): the NDEF message is not written.").arg(a.rwFlag);
    // Rounds up: 16 bytes need one block, 17 need two. An empty message still counts as one block.
    const qint64 blocks = messageBytes == 0 ? 1 : (messageBytes + 15) / 16;
    const qint64 room = tw::HexValue(a.nmaxb);
    if (blocks > room)
        return QStringLiteral("The NDEF message needs %1 blocks of 16 bytes; the tag holds %2 (Nmaxb): "
                              "the NDEF message is not written.")
            .arg(blocks)
            .arg(room);
    return {};
}

} // namespace cards
