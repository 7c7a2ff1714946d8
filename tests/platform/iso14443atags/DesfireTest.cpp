// The DESFire EV1 card: its native commands in CLA 90 APDUs, the errors of
// each, the frame size, the waiting-time request before CreateStdDataFile,
// and once formatted the type 4 reader's ISO commands.

#include "CardFixture.h"

namespace iso14443atags {
namespace {

const char* kUid = "04516273849506";
// Multi-byte fields of the native commands go low byte first: 010000 is application 000001 and
// 10E1 is the ISO file id E110. Lc 0E counts 3 + 1 + 1 + 2 + 7 bytes, the last seven being the
// name the ISO SELECT uses once the card is formatted.
const char* kCreateApp = "90CA00000E010000" "0F21" "10E1" "D2760000850101" "00";
const char* kCreateCc = "90CD0000090103E100EEEE0F000000";
// Size 002000 is 0x2000 = 8192, low byte first. Access E0EE is the word EEE0: reading and writing
// are free (E), and changing the rights needs key 0.
const char* kCreateNdef8k = "90CD0000090204E100E0EE00200000";

class Desfire : public IsoDepCardField {
protected:
    void Open(nlohmann::json extra = nlohmann::json::object())
    {
        Load({Card("DESFireEV1", kUid, std::move(extra))});
        Activate("50");  // FSD 64
    }
    // The card formatted as a type 4 tag: application, CC file, NDEF file.
    void Format()
    {
        // The order matters: files can only be created inside a selected application, and a write
        // needs its file to exist.
        ASSERT_EQ(SwOf(kCreateApp), "9100");
        ASSERT_EQ(SwOf("905A00000301000000"), "9100");
        ASSERT_EQ(SwOf(kCreateCc), "9100");
        // Lc 16 is 22 bytes: file number, 3-byte offset, 3-byte length and 15 bytes of CC. Inside
        // the CC numbers are high byte first, so 2000 is the 8192 bytes of file E104.
        ASSERT_EQ(SwOf("903D000016010000000F0000" "000F20003B00340406E10420000000" "00"), "9100");
        ASSERT_EQ(SwOf(kCreateNdef8k), "9100");
        // A zero NLEN makes the NDEF file a valid empty one.
        ASSERT_EQ(SwOf("903D00000902000000020000000000"), "9100");
    }
};

TEST_F(Desfire, GetVersionAnswersInThreeFramesWithTheStorageSize)
{
    for (const char* storage : {"1A", "18", "16"}) {
        SCOPED_TRACE(storage);
        Open({{"storage", storage}});
        // 91AF announces another frame, which the reader fetches with instruction AF. The storage
        // byte appears in both the first and the second frame.
        EXPECT_EQ(Apdu("9060000000"), std::string("04010101") + "00" + storage + "05" + "91AF");
        EXPECT_EQ(Apdu("90AF000000"), std::string("04010101") + "04" + storage + "05" + "91AF");
        const std::string last = Apdu("90AF000000");
        EXPECT_EQ(last.substr(0, 14), kUid);
        EXPECT_EQ(last.size(), 2u * 14 + 4);
        EXPECT_EQ(last.substr(last.size() - 4), "9100");
        EXPECT_EQ(SwOf("90AF000000"), "911C") << "no frame is left";
    }
    EXPECT_EQ(sim.TagState(0)["sak"], "20");
}

TEST_F(Desfire, TheNativeCommandsRefuseWhatTheCardCannotDo)
{
    // Storage 16 stands for 2 to the power 0x16 / 2 = 11, so 2048 bytes.
    Open({{"storage", "16"}});
    EXPECT_EQ(SwOf("905A00000301000000"), "91A0") << "no application 000001 yet";
    EXPECT_EQ(SwOf("905A00000300000000"), "9100");
    EXPECT_EQ(SwOf(kCreateCc), "919D") << "no file at the PICC level";
    EXPECT_EQ(SwOf(kCreateApp), "9100");
    EXPECT_EQ(SwOf(kCreateApp), "91DE");
    EXPECT_EQ(SwOf("905A00000301000000"), "9100");
    EXPECT_EQ(SwOf(kCreateCc), "9100");
    EXPECT_EQ(SwOf(kCreateCc), "91DE") << "file 01 exists";
    EXPECT_EQ(SwOf("90CD0000090204E100E0EE00200000"), "910E") << "8192 bytes on a 2048-byte card";
    // 000800 is 2048 bytes. The number 02 is still free because the refused creation above left no
    // file behind.
    EXPECT_EQ(SwOf("90CD0000090204E100E0EE00080000"), "9100");
    // Offset 14 plus 2 bytes ends at 16, one past the 15-byte file.
    EXPECT_EQ(SwOf("903D00000901" "0E0000" "020000" "AABB" "00"), "91BE") << "past the end of the 15 bytes";
    EXPECT_EQ(SwOf("903D000009030000000200000000" "00"), "91F0");
    EXPECT_EQ(SwOf("906E000000"), "911C");
    EXPECT_EQ(sim.TagState(0)["applications"][0]["files"].size(), 2u);
}

TEST_F(Desfire, AFileWithoutFreeWriteAccessRefusesWriteData)
{
    Open();
    ASSERT_EQ(SwOf(kCreateApp), "9100");
    ASSERT_EQ(SwOf("905A00000301000000"), "9100");
    ASSERT_EQ(SwOf("90CD0000090105E1000000100000" "00"), "9100");  // every access needs key 0
    // The two bytes lie within the 16-byte file, so only the missing authentication can be the
    // cause of 919D.
    EXPECT_EQ(SwOf("903D000009010000000200000000" "00"), "919D");
}

TEST_F(Desfire, FramesOverTheCardsFrameSizeAreNotTaken)
{
    Open();
    const std::string longData(2 * 60, 'A');
    // PCB, five header bytes, 60 data bytes and Le already exceed 64. Send is used because the
    // frame has to go out as one unchained block.
    const Heard h = Send("02" "903D00003C" + longData + "00");  // 67 bytes with CRC > FSC 64
    EXPECT_FALSE(h.answered);
    EXPECT_EQ(Apdu("9060000000").substr(0, 8), "04010101") << "the card stays in the protocol";
}

TEST_F(Desfire, CreateStdDataFileWaitsForTimeWhenAsked)
{
    Open({{"waitBefore", {"90CD000009"}}});
    ASSERT_EQ(SwOf(kCreateApp), "9100");
    ASSERT_EQ(SwOf("905A00000301000000"), "9100");
    // Application creation and selection used block numbers 0 and 1, so this block has number 0
    // again. Sending it raw makes the S(WTX) request itself visible.
    const Heard wtx = Send("02" + std::string(kCreateCc));
    EXPECT_EQ(wtx.frame(), "F201");
    const Heard done = Send("F201");
    EXPECT_EQ(done.frame(), "029100");
}

TEST_F(Desfire, FormattedItAnswersTheTypeFourReadersCommands)
{
    Open();
    Format();
    EXPECT_EQ(SwOf("00A4040007D2760000850101" "00"), "9000");
    EXPECT_EQ(SwOf("00A4000C02E103"), "9000");
    EXPECT_EQ(Apdu("00B000000F"), "000F20003B00340406E10420000000" "9000");
    EXPECT_EQ(SwOf("00A4000C02E104"), "9000");
    EXPECT_EQ(Apdu("00B0000002"), "0000" "9000");
    EXPECT_EQ(SwOf("00D6000007" "0005D1010155" "61"), "9000");
    EXPECT_EQ(Apdu("00B0000007"), "0005D101015561" "9000");
    EXPECT_EQ(SwOf("00A4000C02E105"), "6A82");
    EXPECT_EQ(SwOf("00A4040007D2760000850100"), "6A82") << "the older name is not the application's";
    // Offset 0x2001 = 8193 lies beyond the 8192-byte file.
    EXPECT_EQ(SwOf("00B0200102"), "6B00");

    // What the card holds survives a save and load.
    const nlohmann::json saved = sim.TagState(0);
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", {saved}}})) << sim.LastError();
    EXPECT_EQ(sim.TagState(0), saved);
}

TEST_F(Desfire, AnEntryTheCardCannotBeIsRefusedWhole)
{
    Open({{"storage", "18"}});
    const nlohmann::json before = sim.TagState(0);
    // Each entry departs from a loadable card in one respect, such as a four-byte UID, a one-byte
    // application id or the key of a memory tag, so a refusal points at that one check.
    for (const nlohmann::json& bad : {
             Card("DESFireEV1", "08123456"),
             Card("DESFireEV1", kUid, {{"storage", "40"}}),
             Card("DESFireEV1", kUid, {{"waitBefore", "CD"}}),
             Card("DESFireEV1", kUid, {{"applications", {{{"aid", "01"}}}}}),
             Card("DESFireEV1", kUid, {{"applications", {{{"aid", "000001"}, {"files", {{{"no", 40}}}}}}}}),
             Card("DESFireEV1", kUid, {{"pages", 1}}),
         }) {
        EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {bad}}})) << bad.dump();
    }
    // A refused load must leave the card already in the field untouched, so checking has to come
    // before replacing.
    EXPECT_EQ(sim.TagState(0), before);
}

}  // namespace
}  // namespace iso14443atags
