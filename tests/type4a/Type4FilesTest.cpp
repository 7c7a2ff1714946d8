// The capability container and system-file views, the field requests of both
// layouts, and the decoding tables of the configuration bytes.

#include "air/isodep/Type4Files.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

using namespace type4a;

// The reference must match a listed one exactly: lower case or a trailing blank misses the list,
// and a miss, such as PLIX16K, falls back to the Zt52b layout.
TEST(Layouts, TwelveReferencesHaveThePlix2klLayout)
{
    for (const char* r : {"VX40GP02KB-P", "VX40GP02KB-D", "VX40GP02KB", "VX40GP512B", "VX40GP512", "VX40GP02K-P",
                          "VX40GP02K-D", "VX40GP02K", "PLIX512L", "PLIX2KL-D", "PLIX2KL-P", "PLIX2KL"})
        EXPECT_EQ(LayoutOf(r), SystemLayout::Plix2kl) << r;
    for (const char* r : {"ZT52B02", "ZT52B64", "PLIX2K-D", "PLIX16K", "VX40GP64K", "plix2kl", "PLIX2KL "})
        EXPECT_EQ(LayoutOf(r), SystemLayout::Zt52b) << r;
}

TEST(CapabilityContainer, FieldsAndTheFileOptionsEnabled)
{
    // Adjacent literals join into 30 digits, 15 bytes, which agrees with the leading length 000F.
    // Each value comes back with a blank in front.
    const auto v = CapabilityContainerView("000F2000F600F6040600011000" "0000");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->values, (std::array<QString, 4>{" 000F", " 20", " 00F6", " 00F6"}));
    const FileControlView f = NdefFileControl("000F2000F600F6040600011000" "0000", 0);
    EXPECT_EQ(f.values, (std::array<QString, 6>{" 04", " 06", " 0001", " 1000", " 00", " 00"}));
    // The first option block starts at byte 7 and its fields take 1, 1, 2, 2, 1 and 1 bytes, so
    // the last sits at 7 + 7 = 0x0E. Blocks are 8 bytes apart: field 2 of block 1 is at 7 + 8 + 2
    // = 0x11, even with no data.
    EXPECT_EQ(f.offsets[0], "0x0007");
    EXPECT_EQ(f.offsets[5], "0x000E");
    EXPECT_EQ(NdefFileControl("", 1).offsets[2], "0x0011");
    EXPECT_EQ(NdefFileControl("", 1).values[2], " ") << "a missing field is a blank";

    // The count is (CCLEN - 7) / 8, held between 0 and 8: 0x17 = 23 gives 2, 0x4F = 79 would give
    // 9 but stops at 8, and 0x0E = 14 is one byte short of the first block. It follows the length
    // field alone, since the text passed holds no block bytes.
    const std::pair<const char*, int> cases[] = {{"000F", 1}, {"0017", 2}, {"0047", 8}, {"004F", 8}, {"000E", 0},
                                                 {"0003", 0}};
    for (const auto& [cclen, enabled] : cases)
        EXPECT_EQ(CapabilityContainerView(QString(cclen) + "20")->enabledOptions, enabled) << cclen;
    EXPECT_FALSE(CapabilityContainerView(""));
    EXPECT_FALSE(CapabilityContainerView("ZZ0F20"));
}

TEST(SystemFileRequests, OffsetsAndWidthsOfEachLayout)
{
    struct Case {
        SystemLayout layout;
        int option;
        UidSize uid;
        int offset, width;
    };
    // Option 7 is the UID at byte 8, so the fields behind it move with its size: option 8 is at 8
    // + 7 = 0x0F or 8 + 10 = 0x12, and option 9 two bytes further. UidSize lists the 7-byte flag
    // first, and that flag wins when both are set. With neither, the whole-file read, option 10,
    // shrinks to 1 byte.
    const Case cases[] = {
        {SystemLayout::Zt52b, 0, {}, 0x00, 2},         {SystemLayout::Zt52b, 6, {}, 0x07, 1},
        {SystemLayout::Zt52b, 7, {true, false}, 0x08, 7}, {SystemLayout::Zt52b, 7, {false, true}, 0x08, 10},
        {SystemLayout::Zt52b, 8, {}, 0x0F, 2},         {SystemLayout::Zt52b, 8, {false, true}, 0x12, 2},
        {SystemLayout::Zt52b, 9, {true, true}, 0x11, 1}, {SystemLayout::Zt52b, 9, {false, true}, 0x14, 1},
        {SystemLayout::Plix2kl, 3, {}, 0x04, 3},       {SystemLayout::Plix2kl, 5, {}, 0x08, 7},
        {SystemLayout::Plix2kl, 7, {}, 0x11, 1},
        {SystemLayout::Zt52b, 10, {true, false}, 0, 0x12}, {SystemLayout::Zt52b, 10, {false, true}, 0, 0x15},
        {SystemLayout::Zt52b, 10, {}, 0, 0x01},        {SystemLayout::Plix2kl, 10, {}, 0, 0x12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto r = SystemFieldRequest(c.layout, c.option, c.uid);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->offset, c.offset);
        EXPECT_EQ(r->width, c.width);
    }
    EXPECT_FALSE(SystemFieldRequest(SystemLayout::Plix2kl, 8, {}));
    EXPECT_FALSE(SystemFieldRequest(SystemLayout::Plix2kl, 0, {})->updatable);
    EXPECT_TRUE(SystemFieldRequest(SystemLayout::Zt52b, 6, {})->updatable);
    EXPECT_FALSE(SystemFieldRequest(SystemLayout::Zt52b, 7, {})->updatable);
}

TEST(SystemFileViews, UidSizeFromTheLengthRead)
{
    // 0x12 = 18 bytes is the file with a 7-byte UID, 0x15 = 21 the one with 10. 0x13 fits neither,
    // so both flags stay clear and red is set.
    EXPECT_TRUE(UidSizeOfLength("0012").size.uid7);
    EXPECT_FALSE(UidSizeOfLength("0012").size.uid10);
    EXPECT_TRUE(UidSizeOfLength("0015").size.uid10);
    const auto other = UidSizeOfLength("0013");
    EXPECT_FALSE(other.size.uid7 || other.size.uid10);
    EXPECT_TRUE(other.red);
}

TEST(SystemFileViews, TheWholeZt52bFileWithA7ByteUid)
{
    const QString d = "0012" "00" "01" "12" "00" "81" "03" "11223344556677" "1FFF" "5A";
    // Option n fills row n + 1, while its tooltip keeps the number n; the comparison starts at row
    // 1, so rows[0] is a filler. The file count is stored one lower than shown: 03 means 4 files.
    const SystemFileView v = InterpretZt52bRead(d, kReadAllSystemFile, {true, false});
    const QString rows[] = {"", " 0012", " 00", " 01", " 12", " 00", " 81", " 03     (4 files)", " 11223344556677",
                            " 1FFF", " 5A"};
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(v.rows[r].value_or("(unset)"), rows[r]) << r;
    EXPECT_EQ(v.tooltips[1], "I2C SuperUser rights");
    EXPECT_EQ(v.tooltips[2], "I2C Watchdog value is 30 ms");
    EXPECT_EQ(v.tooltips[3], "(RF) Session opened / (I2C) WIP");
    EXPECT_EQ(v.tooltips[4], "");
    EXPECT_EQ(v.tooltips[5], "RF field is on / RF disable pad is at '0' / Decodes RF commands");

    // 10-byte UID: the UID from characters 17 to 36, then memory size and product code.
    const QString d10 = "0015" "00" "01" "12" "00" "81" "03" "0102030405060708090A" "07FF" "C4";
    const SystemFileView w = InterpretZt52bRead(d10, kReadAllSystemFile, {false, true});
    EXPECT_EQ(w.rows[8], " 0102030405060708090A");
    EXPECT_EQ(w.rows[9], " 07FF");
    EXPECT_EQ(w.rows[10], " C4");
    // Both boxes ticked: the 7-byte offsets.
    EXPECT_EQ(InterpretZt52bRead(d10, kReadAllSystemFile, {true, true}).rows[8], " 01020304050607");
    // Neither: nothing at all.
    EXPECT_FALSE(InterpretZt52bRead(d, kReadAllSystemFile, {}).rows[1]);
    // Too short for the file count: rows 1 to 6 only.
    const SystemFileView s = InterpretZt52bRead("0012000112008", kReadAllSystemFile, {true, false});
    // The 13 characters end halfway through the byte at 12 and 13, counted from 0, yet row 6 is
    // set from that single digit. The file count would start at 14.
    EXPECT_TRUE(s.rows[6]);
    EXPECT_FALSE(s.rows[7]);
    EXPECT_FALSE(s.rows[10]);
}

TEST(SystemFileViews, Zt52bFieldReads)
{
    struct Case {
        int option;
        const char* data;
        int row;
        const char* cell;  // nullptr: nothing written
    };
    // The count is read as hex: 0A is 10, so 11 files. Options 0 and 8 need two bytes and write
    // nothing for one; option 7 keeps the first 7 of the 10 bytes offered.
    const Case cases[] = {
        {6, "09", 7, " 09     (10 files)"}, {6, "0A", 7, " 0A     (11 files)"}, {6, "00", 7, " 00     (1 files)"},
        {0, "12", 1, nullptr},                {0, "0012", 1, " 0012"},               {7, "0102030405060708090A", 8, " 01020304050607"},
        {9, "5A", 10, " 5A"},                 {8, "1F", 9, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        const SystemFileView v = InterpretZt52bRead(c.data, c.option, {true, false});
        if (c.cell)
            EXPECT_EQ(v.rows[c.row].value_or("(unset)"), c.cell);
        else
            EXPECT_FALSE(v.rows[c.row]);
    }
    EXPECT_FALSE(InterpretZt52bRead("0102030405060708090A", 7, {}).rows[8]) << "UID size undetermined";
    EXPECT_EQ(InterpretZt52bRead("88", 5, {true, false}).tooltips[5],
              "RF field is on / RF disable pad is at '1' / Does not Decode RF commands");
    // Characters 12 and 13 hold byte 6, the one option 5 reads alone, so both calls decode 88 and
    // differ only in the capital of Decode.
    EXPECT_EQ(InterpretZt52bRead(QString(36, '0').replace(12, 2, "88"), kReadAllSystemFile, {true, false}).tooltips[5],
              "RF field is on / RF disable pad is at '1' / Does not decode RF commands")
        << "the whole-file wording";
}

TEST(SystemFileViews, DecodingTables)
{
    // The high digit picks the RF half, the low one the I2C half. In 93 the RF half is empty but
    // the slash stays; in 2A the slash goes with the I2C half.
    const std::pair<const char*, const char*> gpo[] = {
        {"12", "(RF) Session opened / (I2C) WIP"}, {"93", " / (I2C) I2C Answer Ready"}, {"2A", "(RF) WIP"},
        {"00", "(RF) High impedance / (I2C) High impedance"},
    };
    for (const auto& [d, t] : gpo)
        EXPECT_EQ(Zt52bGpoText(d), t) << d;
    EXPECT_EQ(Zt52bRfEnableText("0A", false), "");
    EXPECT_EQ(Zt52bRfEnableText("09", false), "RF field is off / RF disable pad is at '1' / Decodes RF commands");
    EXPECT_EQ(Zt52bRfEnableText("41", false), " / RF disable pad is at '0' / Decodes RF commands");
    // Each step doubles the 30 ms of 01, so 07 gives 30 * 64 = 1920; 08 has no text.
    EXPECT_EQ(Zt52bWatchdogText("07"), "I2C Watchdog value is 1920 ms");
    EXPECT_EQ(Zt52bWatchdogText("08"), "");
    EXPECT_EQ(Zt52bI2cProtectText("01"), "I2C protected by password");
    EXPECT_EQ(Plix2klGpoText("85"), "GPO : Not used & Locked");
    EXPECT_EQ(Plix2klGpoText("15"), "GPO : Session Opened & Not locked");
    EXPECT_EQ(Plix2klGpoText("f5"), "") << "upper-case digits only";
}

TEST(SystemFileViews, Plix2klReads)
{
    const SystemFileView counter = InterpretPlix2klRead("00001A", 3);
    EXPECT_EQ(counter.rows[4], " 00001A");
    EXPECT_EQ(counter.tooltips[3], "Counter value = 0x 00001A");
    EXPECT_EQ(InterpretPlix2klRead("21", 4).tooltips[4], "Version =  21");
    EXPECT_EQ(InterpretPlix2klRead("02", 2).tooltips[2], "");
    EXPECT_EQ(InterpretPlix2klRead("02", 2).rows[3], " 02");
    EXPECT_FALSE(InterpretPlix2klRead("010203040506", 5).rows[6]) << "6 bytes for the 7-byte UID";

    // One byte cannot fill the 2-byte length, yet row 1 shows it as it is. The later rows become a
    // blank instead of staying unset, and the fixed tooltips appear without data.
    const SystemFileView one = InterpretPlix2klRead("12", kReadAllSystemFile);
    EXPECT_EQ(one.rows[1], " 12");
    for (int r = 2; r <= 8; ++r)
        EXPECT_EQ(one.rows[r], " ") << r;
    EXPECT_EQ(one.tooltips[1], "");
    EXPECT_EQ(one.tooltips[2], "Event Counter Config byte");
    EXPECT_EQ(one.tooltips[3], "20 bits Counter");

    const SystemFileView all = InterpretPlix2klRead("0012" "85" "01" "00001A" "21" "02840011223344" "003F" "E2", 10);
    const int widths[] = {4, 2, 2, 6, 2, 14, 4, 2};
    for (int r = 1; r <= 8; ++r)
        EXPECT_EQ(all.rows[r]->size(), 1 + widths[r - 1]) << r;
    EXPECT_EQ(all.tooltips[1], "GPO : Not used & Locked");
}

}  // namespace
