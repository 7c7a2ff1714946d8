// The pure activation layer: BCC, the select parts of a known UID, the cascade
// rule, the board's tag list and the ATS split, as tables.
#include <gtest/gtest.h>

#include "type4a/Activation.h"
#include "QtPrinters.h"

using namespace type4a;

TEST(Bcc, IsTheXorOfTheWholeBytes)
{
    struct Case {
        const char* text;
        const char* bcc;
        bool ok;
    } cases[] = {
        {"", "00", true},           {"88041122", "BF", true},   {"04A1B2C3", "D4", true},
        {"04A1B2C3D", "D4", true},  // the lone last digit is left out
        {"04ZZ", "", false},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(BCC_OfHexString(c.text, &ok), c.bcc) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(SelectParts, CascadeTagsLeadEveryPartButTheLast)
{
    struct Case {
        const char* uid;
        bool ok;
        const char* parts[3];
    } cases[] = {
        {"04A1B2C3", true, {"04A1B2C3D4", "", ""}},
        {"04A1B2C3D", true, {"04A1B2C3DD4", "", ""}},   // 9 digits: 4 bytes, all digits kept
        {"04A1B2C3D4E5F6", true, {"8804A1B29F", "C3D4E5F604", ""}},
        {"04A1B2C3D4E5F61", true, {"8804A1B29F", "C3D4E5F604", ""}},
        {"04112233445566778899", true, {"88041122BF", "88334455AA", "6677889900"}},
        {"0411", false, {"", "", ""}},
        {"041122334455", false, {"", "", ""}},   // 6 bytes
        {"", false, {"", "", ""}},
        {"04ZZ2233", false, {}},
    };
    for (const Case& c : cases) {
        const SelectParts s = SelectPartsOfUid(c.uid);
        EXPECT_EQ(s.ok, c.ok) << c.uid;
        if (!c.ok)
            continue;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.part[size_t(i)], c.parts[i]) << c.uid << " part " << i + 1;
    }
}

TEST(AfterSelect, OnlyTheWholeCascadeValuesLeadOn)
{
    struct Case {
        int level;
        const char* sak;
        AfterSak next;
    } cases[] = {
        {1, "04", AfterSak::NextLevel},  {1, "24", AfterSak::NextLevel},  {1, "20", AfterSak::Selected},
        {1, "0C", AfterSak::Selected},   {2, "04", AfterSak::NextLevel},  {2, "24", AfterSak::Selected},
        {2, "20", AfterSak::Selected},   {3, "04", AfterSak::NotSelected}, {3, "24", AfterSak::Selected},
        {3, "00", AfterSak::Selected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AfterSelect(c.level, c.sak), c.next) << c.level << " " << c.sak;
}

TEST(BoardTagList, EntriesAreElevenBytesWhateverTheirUidLength)
{
    const QString uid4 = "0411223300000000000000";                 // L 4, UID, padding
    const QString uid7 = "0704A1B2C3D4E5F6000000";
    const QString uid10 = "0A04112233445566778899";
    struct Case {
        QString answer;
        int wanted;
        bool listed;
        int count;
        QStringList entries;
        bool complete;
    } cases[] = {
        {"800100", 0, true, 0, {}, true},
        {"8718", 0, false, 0, {}, true},
        {"8019" "02" + uid4 + uid7, 2, true, 2, {"11223300", "04A1B2C3D4E5F6"}, true},
        {"8019" "07" + uid10 + uid4, 2, true, 7, {"04112233445566778899", "11223300"}, true},
        // The second entry runs past the answer: the list stops there.
        {"8019" "02" + uid7 + "0411", 2, true, 2, {"04A1B2C3D4E5F6"}, false},
        {"8001", 0, true, 0, {}, false},   // no count byte
        {"8001ZZ", 0, true, 0, {}, false},
    };
    for (const Case& c : cases) {
        const BoardTagList list = ParseBoardTagList(c.answer, c.wanted);
        EXPECT_EQ(list.listed, c.listed) << c.answer.toStdString();
        EXPECT_EQ(list.count, c.count) << c.answer.toStdString();
        EXPECT_EQ(list.entries, c.entries) << c.answer.toStdString();
        EXPECT_EQ(list.complete, c.complete) << c.answer.toStdString();
    }
}

TEST(AtsSplit, FieldsSitAtFixedPositions)
{
    struct Case {
        const char* ats;
        int tl, fields;
        const char *t0, *ta, *tb, *tc, *history, *crc;
    } cases[] = {
        {"0578807002ABCD", 5, 4, "78", "80", "70", "02", "", "ABCD"},
        {"07788070021122ABCD", 7, 4, "78", "80", "70", "02", "1122", "ABCD"},
        {"047880701234", 4, 4, "78", "80", "70", "12", "", ""},   // TL below 5: no history, no CRC
        {"0278ABCD", 2, 3, "78", "AB", "CD", "", "", ""},
        {"057880", 5, 2, "78", "80", "", "", "", ""},              // too short: the split stops at TB
        {"ZZ", -1, 0, "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        const AtsSplit s = SplitAts(c.ats);
        EXPECT_EQ(s.tlValue, c.tl) << c.ats;
        EXPECT_EQ(s.fields, c.fields) << c.ats;
        EXPECT_EQ(s.t0, c.t0) << c.ats;
        EXPECT_EQ(s.ta, c.ta) << c.ats;
        if (c.fields >= 3) {
            EXPECT_EQ(s.tb, c.tb) << c.ats;
        }
        if (c.fields == 4) {
            EXPECT_EQ(s.tc, c.tc) << c.ats;
            EXPECT_EQ(s.history, c.history) << c.ats;
            EXPECT_EQ(s.crc, c.crc) << c.ats;
        }
    }
}

TEST(CompleteCaption, ListsTheStepsTheBoxesChoose)
{
    EXPECT_EQ(CompleteProcedureCaption(true, true, false), "RF OFF RF ON\r\nANTICOLLISION\r\nRATS\r\nPPS");
    EXPECT_EQ(CompleteProcedureCaption(false, true, true), "ANTICOLLISION\r\nRATS\r\nPPS\r\nON SELECTED UID");
    EXPECT_EQ(CompleteProcedureCaption(true, false, false), "RF OFF RF ON\r\nANTICOLLISION\r\nRATS");
}
