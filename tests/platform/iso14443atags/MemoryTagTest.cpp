// The type 2 tag's READ, WRITE and COMPATIBILITY WRITE with their ACK and NAK,
// its one-time-programmable CC and lock bytes, and the Topaz commands.

#include "CardFixture.h"

namespace iso14443atags {
namespace {

const char* kType2Uid = "02A1B2C3D4E5F6";

class Type2 : public CardField {
protected:
    void Open(nlohmann::json extra = nlohmann::json::object())
    {
        Load({Card("Type2", kType2Uid, std::move(extra))});
        Reqa();
        ASSERT_EQ(SelectAll(), "00");
    }
    // The saved page list starts at page 4, the first data page, so the page number is shifted by
    // four. Pages 0 to 3 cannot be asked for: the subtraction would give a huge index.
    std::string Page(int page) const
    {
        const auto state = sim.TagState(0);
        return state["pages"][static_cast<size_t>(page - 4)].get<std::string>();
    }
};

TEST_F(Type2, ReadGivesFourPagesAndWrapsPastTheLastPage)
{
    Open({{"pageCount", 16}, {"pages", {"01020304"}}});
    // Page 0: UID0-2 and BCC0 = 88^02^A1^B2 = 99; page 1 UID3-6; page 2 BCC1 (C3^D4^E5^F6 = 04), internal, locks.
    EXPECT_EQ(Send("3000").frame(), "02A1B299" "C3D4E5F6" "04000000" "E1100600");
    EXPECT_EQ(Send("3004").frame().substr(0, 8), "01020304");
    // Page 0E is 14, so the four pages are 14, 15, 0 and 1.
    EXPECT_EQ(Send("300E").frame(), "00000000" "00000000" "02A1B299" "C3D4E5F6");
    EXPECT_EQ(Raw("3010"), "900400") << "beyond the last page: NAK 0";
}

TEST_F(Type2, WriteIsAcknowledgedByTheAckNibble)
{
    Open();
    EXPECT_EQ(Raw("A20511223344"), "90040A");
    EXPECT_EQ(Page(5), "11223344");
    EXPECT_EQ(Send("3005").frame().substr(0, 8), "11223344");
}

TEST_F(Type2, CompatibilityWriteTakesTheFirstFourOfSixteenBytes)
{
    Open();
    // The command has two phases. The first frame only names the page and is acknowledged, and the
    // data follows in a frame of its own.
    EXPECT_EQ(Raw("A006"), "90040A");
    EXPECT_EQ(Raw("AABBCCDD000102030405060708090A0B"), "90040A");
    EXPECT_EQ(Page(6), "AABBCCDD");
    // The other twelve bytes must be dropped and not run on into the next page.
    EXPECT_EQ(Page(7), "00000000");
}

TEST_F(Type2, LockedPagesAndTheUidAreRefusedWithANak)
{
    // L4 set in the first lock byte locks page 4.
    Open({{"lock", "1000"}});
    EXPECT_EQ(Raw("A20411223344"), "900400");
    EXPECT_EQ(State(), "Idle") << "after a NAK the tag waits to be woken";
    Reqa();
    SelectAll();
    // Page 0 holds the UID and is refused without any lock bit. The tag is selected again first
    // because the NAK before dropped it to Idle.
    EXPECT_EQ(Raw("A20011223344"), "900400");
    Reqa();
    SelectAll();
    EXPECT_EQ(Raw("A004"), "900400") << "COMPATIBILITY WRITE refuses the locked page in its first frame";
    Reqa();
    SelectAll();
    // Page 5 is still writable, which shows that the lock bit covers page 4 alone.
    EXPECT_EQ(Raw("A20511223344"), "90040A");
}

TEST_F(Type2, CcAndLockBytesOnlyEverSetBits)
{
    Open({{"cc", "E1100000"}});
    // New bits are ORed into the old ones: 00 | 06 = 06 and 00 | FF = FF, while E1 and 10 stay
    // although zeros were sent.
    EXPECT_EQ(Raw("A203000006FF"), "90040A");
    EXPECT_EQ(sim.TagState(0).value("cc", ""), "E11006FF");
    EXPECT_EQ(Raw("A20300000000"), "90040A");
    EXPECT_EQ(sim.TagState(0).value("cc", ""), "E11006FF") << "one-time programmable";
    // Lock page: only bytes 2 and 3 count; block-lock bit BL9-4 freezes L4-L9.
    EXPECT_EQ(Raw("A202FFFF0210"), "90040A");
    EXPECT_EQ(sim.TagState(0).value("lock", ""), "0210");
    // F0 asks for L4-L7 and FF for L8-L15. The frozen ones drop out, so the first byte stays 02
    // and the second takes only FC, which already includes the earlier 10.
    EXPECT_EQ(Raw("A2020000F0FF"), "90040A");
    EXPECT_EQ(sim.TagState(0).value("lock", ""), "02FC") << "L4-L9 frozen, L10-L15 still free";
}

TEST_F(Type2, AFrameWithoutItsCrcIsNakedAsACrcError)
{
    Open();
    // NAK 1 marks a transmission error, unlike the NAK 0 of a refused address.
    EXPECT_EQ(Raw("3004", "08"), "900401");
}

TEST_F(Type2, SavedStateLoadsBackTheSame)
{
    Open({{"pageCount", 45}, {"pages", {"0303D000", "FE000000"}}, {"lock", "0100"}});
    const auto saved = sim.TagState(0);
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({saved})}})) << sim.LastError();
    auto again = sim.TagState(0);
    // The protocol state is not restored by a load, so it is evened out before comparing.
    again["state"] = saved["state"];
    EXPECT_EQ(again, saved);
    // 164 / 8 is 20.5 and is rounded down to 20 = 0x14.
    EXPECT_EQ(saved["cc"], "E1101400") << "capacity of 41 data pages: 164 bytes / 8";
}

class Topaz : public CardField {
protected:
    void Open(nlohmann::json extra = nlohmann::json::object())
    {
        Load({Card("Topaz", "02102030405060", std::move(extra))}, "02000300");
        // There is no select step for this tag: REQA alone makes it ready, and its commands carry
        // the UID instead.
        ASSERT_EQ(Reqa().bytes, "000C") << "SENS_RES in air order: no bit frame anticollision, platform 1100b";
    }
    // These are the first four of the seven UID bytes, the part that the commands repeat.
    static constexpr const char* kUid4 = "02102030";
};

TEST_F(Topaz, RidGivesTheHeaderRomAndTheUid)
{
    Open();
    EXPECT_EQ(Send("78000000000000", "A8").frame(), "1148" "02102030");
}

TEST_F(Topaz, ReadAllGivesTheHeaderAndTheWholeMemory)
{
    Open({{"data", "E1100C000300FE"}});
    const std::string all = Send(std::string("000000") + kUid4, "A8").frame();
    // Two header bytes and 120 bytes of memory make 122.
    ASSERT_EQ(all.size(), 2u * 122);
    // The configured data lands at block 1, after the seven UID bytes and one 00 byte of block 0.
    EXPECT_EQ(all.substr(0, 4 + 16 + 14), "1148" "0210203040506000" "E1100C000300FE");
}

TEST_F(Topaz, WritesAnswerTheAddressAndTheByteNowHeld)
{
    Open();
    // An address is the block times 8 plus the byte, so 10 is byte 0 of block 2. Instruction 01
    // reads it, 53 erases and writes, 1A writes without erasing.
    EXPECT_EQ(Send(std::string("0110") + "00" + kUid4, "A8").frame(), "1000");
    EXPECT_EQ(Send(std::string("5310") + "F0" + kUid4, "A8").frame(), "10F0");
    EXPECT_EQ(Send(std::string("1A10") + "0F" + kUid4, "A8").frame(), "10FF") << "WRITE-NE only sets bits";
    EXPECT_EQ(Send(std::string("5310") + "01" + kUid4, "A8").frame(), "1001") << "WRITE-E erases first";
    EXPECT_EQ(Send(std::string("0110") + "00" + kUid4, "A8").frame(), "1001");
}

TEST_F(Topaz, CommandsForAnotherUidOrALockedBlockGetNoAnswer)
{
    // The 0x70 zero bytes place 03 at address 70, the first lock byte. Its bits 0 and 1 lock
    // blocks 0 and 1, and the six zero bytes at the end fill the memory to 120.
    Open({{"memory", std::string(0x70 * 2, '0') + "0300" + std::string(12, '0')}});
    EXPECT_FALSE(Send("01100002102031", "A8").answered);
    EXPECT_FALSE(Send(std::string("5308") + "AA" + kUid4, "A8").answered) << "block 1 locked by bit 1";
    EXPECT_FALSE(Send(std::string("5300") + "AA" + kUid4, "A8").answered) << "the UID block";
    // Block 2 is not locked, so this answer shows that the silence before came from the address
    // and not from the frame.
    EXPECT_TRUE(Send(std::string("5310") + "AA" + kUid4, "A8").answered);
    EXPECT_FALSE(Send(std::string("0110") + "00" + kUid4, "28").answered) << "only Topaz framing is heard";
}

}  // namespace
}  // namespace iso14443atags
