// The memory-image file formats on their own: lines, kind recognition, record fields,
// and the writers checked against srec_cat.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "SrecCat.h"
#include "codec/MemoryFiles.h"

using namespace dyntag::memfile;

namespace {

Lines L(std::initializer_list<const char*> lines)
{
    Lines out;
    for (const char* l : lines)
        out << QByteArray(l);
    return out;
}

// The image that the data records of a file describe.
QByteArray ImageOf(const QByteArray& text, int size)
{
    const Lines lines = SplitLines(text);
    const std::optional<Recognition> r = Recognise(lines, QStringLiteral("x.txt"));
    return r ? ImageFromText(lines, *r, size).value_or(QByteArray()) : QByteArray();
}

} // namespace

TEST(MemoryFileLines, DropBlanksAndCarriageReturnsAndOneFinalEmptyLine)
{
    struct Case {
        const char* bytes;
        Lines lines;
    } cases[] = {
        {":0400 0000 01020304F2\r\n:00000001FF\r\n", L({":0400000001020304F2", ":00000001FF"})},
        {"S1\n\n", L({"S1", ""})},
        {"a\nb", L({"a", "b"})},
        {"   \r\n", L({""})},
        {"", L({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(QByteArray(c.bytes)), c.lines) << c.bytes;
}

TEST(MemoryFileKind, FromTheFirstLinesElseFromTheName)
{
    const QByteArray longS0 = "S0" + QByteArray(41, '0');  // 43 characters
    struct Case {
        Lines lines;
        const char* name;
        Kind kind;
        int addressBytes;
    } cases[] = {
        {L({"S0030000FC", "S1070000568A6AB0FE"}), "a.bin", Kind::SRecord, 2},
        {L({"S0030000FC", "S208000000568A6AB0FE"}), "a", Kind::SRecord, 3},
        {L({"S0030000FC", "S30900000000568A6AB0FE"}), "a", Kind::SRecord, 4},
        {L({"S0030000FC", "S00300"}), "a", Kind::SRecord, 1},
        {L({"S0030000FC", "S9030000FC"}), "a.bin", Kind::Unknown, 0},
        // A header holds any text its count allows (srec_cat names itself there).
        {Lines{longS0, "S1070000568A6AB0FE"}, "a", Kind::SRecord, 2},
        {Lines{"S0" + QByteArray(512, '0'), "S1070000568A6AB0FE"}, "a", Kind::SRecord, 2},
        {Lines{"S0" + QByteArray(513, '0'), "S1070000568A6AB0FE"}, "a", Kind::Unknown, 0},
        {Lines{"S1" + QByteArray(41, '0'), "S1070000568A6AB0FE"}, "a", Kind::Unknown, 0},
        {Lines{longS0.left(42), "S1070000568A6AB0FE"}, "a", Kind::SRecord, 2},
        {L({":0400000001020304F2", ":00000001FF"}), "a.bin", Kind::IntelHex, 0},
        {Lines{":" + QByteArray(520, '0')}, "a", Kind::IntelHex, 0},
        {Lines{":" + QByteArray(521, '0')}, "a", Kind::Unknown, 0},
        {L({":020000040000FA"}), "a", Kind::IntelHex, 0},
        {L({":020000020000FC"}), "a", Kind::IntelHex, 0},
        {L({":020000040000FA00"}), "a", Kind::Unknown, 0},
        {L({":040000040000FA"}), "a", Kind::Unknown, 0},
        {L({":00000001FF"}), "a.bin", Kind::Unknown, 0},
        {L({"xyz"}), "image.Bin", Kind::Binary, 0},
        {L({"xyz"}), "image.BED", Kind::Binary, 0},
        {L({"xyz"}), "image.ram", Kind::RamImage, 0},
        {L({"xyz"}), "image.hex", Kind::Unknown, 0},
    };
    for (const Case& c : cases) {
        const std::optional<Recognition> r = Recognise(c.lines, QString::fromLatin1(c.name));
        ASSERT_TRUE(r.has_value()) << c.lines.first().constData();
        EXPECT_EQ(r->kind, c.kind) << c.lines.first().constData() << " " << c.name;
        EXPECT_EQ(r->addressBytes, c.addressBytes) << c.lines.first().constData();
    }
    // Nothing to judge: no line, or an S-record of one line.
    EXPECT_FALSE(Recognise(Lines{}, QStringLiteral("a.bin")));
    EXPECT_FALSE(Recognise(L({"S1070000568A6AB0FE"}), QStringLiteral("a.bin")));
}

TEST(MemoryFileRecords, FieldsAreReadAndMalformedLinesRefused)
{
    const std::optional<HexRecord> hex = ParseHexRecord(":04001C00a1B2c3D4FF");
    ASSERT_TRUE(hex);
    EXPECT_EQ(hex->byteCount, 4);
    EXPECT_EQ(hex->address, 0x1Cu);
    EXPECT_EQ(hex->type, kHexData);
    EXPECT_EQ(hex->data, QByteArray::fromHex("A1B2C3D4"));
    // The checksum is not read: a record without one is whole.
    EXPECT_TRUE(ParseHexRecord(":0400000001020304"));
    for (const char* bad : {":04000000010203", ":0400", ":0G00000001020304F2", ":04000000010X0304F2"})
        EXPECT_FALSE(ParseHexRecord(bad)) << bad;

    const std::optional<SRecord> s2 = ParseSRecord("S2080001F0DEADBEEF00", 3);
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->address, 0x1F0u);
    EXPECT_EQ(s2->data, QByteArray::fromHex("DEADBEEF"));
    const std::optional<SRecord> shortData = ParseSRecord("S1050010ABCD00", 2);
    ASSERT_TRUE(shortData);
    EXPECT_EQ(shortData->data, QByteArray::fromHex("ABCD"));
    for (const char* bad : {"S1020000", "S10700005600", "S1070Z00568A6AB0FE"})
        EXPECT_FALSE(ParseSRecord(bad, 2)) << bad;
}

TEST(MemoryFileRecords, SRecordDataLiesBetweenHeaderAndTerminator)
{
    struct Case {
        Lines lines;
        int first, last, error;
    } cases[] = {
        {L({"S0030000FC", "S1a", "S1b", "S5030002FA", "S9030000FC"}), 1, 2, 0},
        {L({"S1a", "S1b"}), 0, 1, 0},
        {L({"S0030000FC", "S1a", "S1b", "S5030002FA"}), 1, 2, 0},
        {L({"S1a", "S1b", "S9030000FC"}), 0, 1, 0},
        {L({"S0030000FC", "S0030000FC", "S1a"}), 0, -1, -1},
        {L({"S0030000FC", "S1a", "S9030000FC", "S9030000FC"}), 0, -1, -2},
        // Between the first and the last data line every line counts, whatever its type.
        {L({"S0030000FC", "S1a", "S503", "S503", "S9"}), 1, 2, 0},
    };
    for (const Case& c : cases) {
        const SRecordSpan span = FindSRecordData(c.lines, 2);
        EXPECT_EQ(span.error, c.error) << c.lines.join(' ').constData();
        if (c.error == 0) {
            EXPECT_EQ(span.first, c.first) << c.lines.join(' ').constData();
            EXPECT_EQ(span.last, c.last) << c.lines.join(' ').constData();
        }
    }
}

TEST(MemoryFileWriters, WriteWhatSrecCatWritesForFourByteRecords)
{
    SKIP_WITHOUT_SREC_CAT();
    for (int size : {4, 512, 2048, 8192}) {
        const QByteArray image = RandomImage(size, quint32(size));
        const QByteArray hex = WriteIntelHex(image);
        const QByteArray srec = WriteSRecords(image, 2);
        EXPECT_EQ(hex, SrecCat(image, kSrecIntel4)) << size;
        EXPECT_EQ(srec, SrecCat(image, kSrecMotorola4)) << size;
        EXPECT_EQ(ImageOf(hex, size), image) << size;
        EXPECT_EQ(ImageOf(srec, size), image) << size;
    }
}

TEST(MemoryFileWriters, LargeImagesGetExtendedAddressesAndWiderRecords)
{
    const QByteArray image = RandomImage(0x10008, 7);
    const Lines hex = SplitLines(WriteIntelHex(image));
    ASSERT_EQ(hex.size(), 0x10008 / 4 + 2);
    EXPECT_EQ(hex[0x4000], QByteArray(":020000040001F9"));
    EXPECT_TRUE(hex[0x4001].startsWith(":04000000"));
    const Lines s2 = SplitLines(WriteSRecords(image, 3));
    EXPECT_TRUE(s2[1].startsWith("S208000000"));
    EXPECT_EQ(s2.last(), QByteArray("S5034002BA"));
    EXPECT_EQ(ImageOf(WriteIntelHex(image), image.size()), image);
    EXPECT_EQ(ImageOf(WriteSRecords(image, 3), image.size()), image);
    // A record past the image's end is no image of it.
    EXPECT_TRUE(ImageOf(WriteIntelHex(image), image.size() - 4).isEmpty());
}
