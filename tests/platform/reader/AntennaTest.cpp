// Tags laid on the antenna and lifted off between exchanges: the desk keeps
// every tag of the field file, only those on the antenna answer, and a saved
// field keeps which ones lie there.

#include "ReaderCalls.h"

#include <functional>

namespace {

using nlohmann::json;

json Vlo2k(const char* uid) { return {{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", uid}}; }

json TwoTags() { return {{"tags", {Vlo2k("E00241C2E3A40001"), Vlo2k("E00241C2E3A40002")}}}; }

class Antenna : public ReaderTest {
protected:
    // A one-slot inventory: the answer's UID, or "" for silence, "collision"
    // when the reader flags one.
    std::string OneSlotInventory()
    {
        const Call r = lib.SendReceive("260100");
        if (r.answer == "8700")
            return "";
        if (r.answer.size() >= 30 && r.answer.substr(r.answer.size() - 2) != "00")
            return "collision";
        return r.answer.substr(8, 16);
    }
};

TEST_F(Antenna, OnlyTagsOnTheAntennaAnswerFromTheNextExchange)
{
    ASSERT_TRUE(sim().LoadField(TwoTags()));
    lib.Select("010D");
    EXPECT_EQ(OneSlotInventory(), "collision");
    EXPECT_EQ(sim().BoardState()["answered"], json::array({0, 1}));
    EXPECT_EQ(sim().BoardState()["lastRequest"], "INVENTORY");

    ASSERT_TRUE(sim().SetTagOnAntenna(0, false));
    EXPECT_EQ(OneSlotInventory(), "0200A4E3C24102E0");
    EXPECT_EQ(sim().BoardState()["answered"], json::array({1}));
    // The desk still holds it, and says where it lies.
    ASSERT_EQ(sim().TagCount(), 2);
    EXPECT_EQ(sim().TagList()[0]["onAntenna"], false);
    EXPECT_EQ(sim().TagList()[1]["onAntenna"], true);

    ASSERT_TRUE(sim().SetTagOnAntenna(1, false));
    EXPECT_EQ(OneSlotInventory(), "");
    EXPECT_EQ(sim().BoardState()["answered"], json::array());

    ASSERT_TRUE(sim().SetTagOnAntenna(0, true));
    EXPECT_EQ(OneSlotInventory(), "0100A4E3C24102E0");
}

TEST_F(Antenna, ATagLaidOnStartsInItsPowerOnState)
{
    ASSERT_TRUE(sim().LoadField(json{{"tags", {Vlo2k("E00241C2E3A40001")}}}));
    lib.Select("010D");
    // Stay quiet: the tag no longer answers an inventory while the field stays on.
    lib.SendReceive("22020100A4E3C24102E0");
    ASSERT_EQ(OneSlotInventory(), "");
    ASSERT_TRUE(sim().SetTagOnAntenna(0, false));
    ASSERT_TRUE(sim().SetTagOnAntenna(0, true));
    EXPECT_EQ(OneSlotInventory(), "0100A4E3C24102E0") << "lifted and laid on again, the tag is no longer quiet";
}

TEST_F(Antenna, ASavedAndReloadedDeskKeepsWhichTagsLieOnTheAntenna)
{
    ASSERT_TRUE(sim().LoadField(TwoTags()));
    ASSERT_TRUE(sim().SetTagOnAntenna(1, false));
    const json saved = sim().SaveField();
    EXPECT_EQ(saved["tags"][1]["onAntenna"], false);
    EXPECT_FALSE(saved["tags"][0].contains("onAntenna")) << "a tag on the antenna is saved as before";

    ASSERT_TRUE(sim().Reset());
    ASSERT_TRUE(sim().LoadField(saved));
    ASSERT_EQ(sim().TagCount(), 2);
    EXPECT_EQ(sim().TagList()[0]["onAntenna"], true);
    EXPECT_EQ(sim().TagList()[1]["onAntenna"], false);
    lib.Select("010D");
    EXPECT_EQ(OneSlotInventory(), "0100A4E3C24102E0");
}

// A dynamic tag powered from its wired side shows in EH_CTRL_Dyn whether the
// reader's field powers it too; a desk saved in any of these states loads back
// to the same file.
TEST_F(Antenna, ADeskWithAWiredDynamicTagSavesLoadsAndSavesTheSameFile)
{
    const json field = {{"tags",
                         {{{"type", "VX40GR"}, {"product", "VX40GR64K"}, {"uid", "E002270000A1B2C3"}, {"vcc", true}},
                          Vlo2k("E00241C2E3A40001")}}};
    struct Case {
        const char* name;
        std::function<void()> hand;
        const char* ehCtrl;  // FIELD_ON and VCC_ON as the save shows them
    };
    const Case cases[] = {
        {"lifted off with the field on", [this] { lib.Select("010D"); ASSERT_TRUE(sim().SetTagOnAntenna(0, false)); }, "08"},
        {"on the antenna with the field on", [this] { lib.Select("010D"); }, "0C"},
        {"on the antenna with the field off again", [this] { lib.Select("010D"); lib.Select("0000"); }, "08"},
        {"lifted off, laid on with the field on", [this] {
             lib.Select("010D");
             ASSERT_TRUE(sim().SetTagOnAntenna(0, false));
             ASSERT_TRUE(sim().SetTagOnAntenna(0, true));
         }, "0C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim().LoadField(field));
        c.hand();
        const json first = sim().SaveField();
        EXPECT_EQ(first["tags"][0]["dynamicRegisters"]["EH_CTRL_Dyn"], c.ehCtrl);
        ASSERT_TRUE(sim().Reset());
        ASSERT_TRUE(sim().LoadField(first)) << sim().LastError();
        EXPECT_EQ(json::diff(first, sim().SaveField()), json::array()) << "what the second save changed";
    }
}

TEST_F(Antenna, RefusedRequestsLeaveTheDeskAsItWas)
{
    json bad = TwoTags();
    bad["tags"][0]["onAntenna"] = "no";
    ASSERT_TRUE(sim().LoadField(TwoTags()));
    EXPECT_FALSE(sim().LoadField(bad));
    EXPECT_NE(sim().LastError().find("onAntenna"), std::string::npos) << sim().LastError();
    EXPECT_FALSE(sim().SetTagOnAntenna(2, false));
    EXPECT_FALSE(sim().SetTagOnAntenna(-1, false));
    EXPECT_EQ(sim().TagCount(), 2);
    EXPECT_EQ(sim().TagList()[0]["onAntenna"], true);
}

TEST_F(Antenna, TheTagDetectorFeelsOnlyTheTagsOnTheAntenna)
{
    ASSERT_TRUE(sim().LoadField(TwoTags()));
    // Two tags at the default shift take the level from A2 to 72, outside 98..A8.
    EXPECT_EQ(lib.CVCmd("02A398A8").answer, "0000");
    EXPECT_EQ(lib.CVCmd("02A200").answer, "800100");
    ASSERT_TRUE(sim().SetTagOnAntenna(0, false));
    ASSERT_TRUE(sim().SetTagOnAntenna(1, false));
    EXPECT_EQ(lib.CVCmd("02A398A8").answer, "0000");
    EXPECT_EQ(lib.CVCmd("02A200").answer, "800101");
}

TEST_F(Antenna, TheLastRequestNamesWhoAnsweredIt)
{
    ASSERT_TRUE(sim().LoadField(json{{"tags",
                                      {{{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}},
                                       {{"type", "Type2"}, {"uid", "04A1B2C3D4E5F7"}}}}}));
    lib.Select("02000280");
    lib.SendReceive("2607");
    EXPECT_EQ(sim().BoardState()["lastRequest"], "REQA");
    EXPECT_EQ(sim().BoardState()["answered"], json::array({0, 1}));
    lib.SendReceive("932008");
    EXPECT_EQ(sim().BoardState()["lastRequest"], "ANTICOLLISION");
}

// The last request is named by its command in its air interface, as a person
// watching the field knows it, never by a raw byte; only a code no standard
// nor tag family gives a meaning is.
TEST_F(Antenna, EveryFrameIsNamedByItsCommand)
{
    struct Case {
        const char* select;
        const char* boardCommand;  // after the select ("" for none)
        const char* frame;
        const char* name;
    };
    const Case cases[] = {
        {"010D", "", "022000", "READ SINGLE BLOCK"},
        {"010D", "", "02230003", "READ MULTIPLE BLOCKS"},
        {"010D", "", "0221000102030 4", "WRITE SINGLE BLOCK"},
        {"010D", "", "0233000003 00", "EXTENDED READ MULTIPLE BLOCKS"},
        {"010D", "", "022B", "GET SYSTEM INFORMATION"},
        {"010D", "", "260100", "INVENTORY"},
        {"010D", "", "02A00200", "custom command A0"},
        {"010D", "", "02E1", "proprietary command E1"},
        {"010D", "", "0245", "command 45"},
        {"010C", "", "0A", "ACTALL"},
        {"010C", "", "0C", "IDENTIFY"},
        {"010C", "", "0C01FA22", "READ"},
        {"010E", "", "AA", "ACTALL"},
        {"02000280", "", "300428", "READ"},
        {"02000280", "", "A2040102030428", "WRITE"},
        {"02000280", "", "A00428", "COMPATIBILITY WRITE"},
        {"02000280", "", "C2FF28", "SECTOR SELECT"},
        {"02000280", "", "500028", "HLTA"},
        {"02000280", "", "E08028", "RATS"},
        {"02000280", "", "2607", "REQA"},
        {"02000280", "", "780000000000 00A8", "RID"},
        {"02000280", "", "0108000000 0000A8", "READ"},
        {"02000280", "", "A328", "request A3"},
        {"03010180", "", "050000", "REQB"},
        {"03010180", "", "1D1122334400080100", "ATTRIB"},
        {"03010180", "", "5011223344", "HLTB"},
        {"03010180", "", "0600", "INITIATE"},
        {"03010180", "", "0604", "PCALL16"},
        {"03010180", "", "36", "SLOT MARKER"},
        {"03010180", "", "0805", "READ BLOCK"},
        {"03010180", "", "09050102 0304", "WRITE BLOCK"},
        {"03010180", "", "0B12", "GET UID"},
        {"03010180", "", "0E12", "SELECT"},
        {"03010180", "02A5", "10", "REQT"},
        {"03010180", "02A5", "903412", "SELECT"},
        {"03010180", "02A5", "C3", "READ"},
        {"03010180", "02A5", "A30102", "WRITE"},
        {"03010180", "02A5", "40010203040506", "AUTHENTICATE"},
        {"03010180", "02A5", "42", "READ EXT"},
        {"0451", "", "0600FFFF0100", "POLLING"},
        {"0451", "", "10060102030405060708010B00018000", "READ WITHOUT ENCRYPTION"},
        {"0451", "", "20080102030405060708010900018000" "00112233445566778899AABBCCDDEEFF", "WRITE WITHOUT ENCRYPTION"},
        {"0451", "", "0A0C0102030405060708", "REQUEST SYSTEM CODE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        lib.Select("0000");
        lib.Select(c.select);
        if (*c.boardCommand)
            lib.CVCmd(c.boardCommand);
        lib.SendReceive(c.frame);
        EXPECT_EQ(sim().BoardState()["lastRequest"], c.name);
    }
}

}  // namespace
