// Wake-up, anticollision and selection of ISO14443-A cards of each UID size,
// alone and with several cards colliding, and the card states between them.

#include "CardFixture.h"

namespace iso14443atags {
namespace {

struct UidCase {
    const char* uid;
    const char* atqa;
    int levels;
};

const UidCase kUidCases[] = {
    {"08123456", "0400", 1},
    {"02A1B2C3D4E5F6", "4400", 2},
    {"0211223344556677889A", "8400", 3},
};

class Activation : public CardField {};

TEST_F(Activation, EachUidSizeIsSelectedThroughItsCascadeLevels)
{
    for (const auto& c : kUidCases) {
        SCOPED_TRACE(c.uid);
        Load({Card("ISO14443A", c.uid, {{"sak", "08"}})});
        const Heard atqa = Reqa();
        EXPECT_EQ(atqa.bytes, c.atqa);
        EXPECT_TRUE(atqa.crcError()) << "the ATQA goes without CRC: status " << atqa.status;
        std::string uid;
        EXPECT_EQ(SelectAll(&uid), "08");
        EXPECT_EQ(uid, c.uid);
        EXPECT_EQ(State(), "Active");
    }
}

TEST_F(Activation, UidPartsCarryTheCascadeTagAndBcc)
{
    Load({Card("ISO14443A", "02A1B2C3D4E5F6")});
    Reqa();
    // 88 02 A1 B2 and their BCC 88^02^A1^B2 = 99
    EXPECT_EQ(Send("9320", "08").bytes, "8802A1B299");
    EXPECT_EQ(Send("93708802A1B299").frame(), "04") << "the cascade bit: the UID goes on";
    EXPECT_EQ(Send("9520", "08").bytes, "C3D4E5F6" "04");
}

TEST_F(Activation, ACascadeLevelCanMisstateWhetherTheUidIsComplete)
{
    Load({Card("ISO14443A", "08123456", {{"sak", "20"}, {"sakAtLevel", {{"1", "24"}}}})});
    Reqa();
    Send("9320", "08");
    EXPECT_EQ(Send("93700812345678").frame(), "24");
    EXPECT_EQ(State(), "Active") << "the card itself is selected";
    EXPECT_EQ(Send("9520", "08").bytes, "") << "and has no second level";
    EXPECT_EQ(sim.TagState(0)["sakAtLevel"], nlohmann::json({{"1", "24"}}));

    Load({Card("ISO14443A", "0211223344556677889A", {{"sakAtLevel", {{"3", "04"}}}})});
    Reqa();
    EXPECT_EQ(SelectAll(), "04");
    EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Card("ISO14443A", "08123456", {{"sakAtLevel", {{"4", "04"}}}})}}}));
}

TEST_F(Activation, SelectWithAWrongBccOrWithoutCrcIsNotTaken)
{
    Load({Card("ISO14443A", "08123456")});
    Reqa();
    EXPECT_FALSE(Send("93700812345600").answered);
    EXPECT_EQ(State(), "Idle") << "a SELECT that names another card is an error in READY";
    Reqa();
    // BCC of 08 12 34 56 is 78; without the reader's CRC (flag 08) the card waits for it.
    EXPECT_FALSE(Send("93700812345678", "08").answered);
    Reqa();
    EXPECT_EQ(Send("93700812345678").frame(), "08");
}

TEST_F(Activation, TwoCardsCollideAndTheBitFrameResolvesThem)
{
    Load({Card("ISO14443A", "11223344"), Card("ISO14443A", "11223355")});
    EXPECT_FALSE(Reqa().collision()) << "the same ATQA from both cards";
    const Heard both = Send("9320", "08");
    ASSERT_TRUE(both.collision()) << both.raw;
    EXPECT_EQ(both.collisionByte, 3);
    EXPECT_EQ(both.collisionBit, 0);  // 44 and 55 first differ in bit 0

    // Three bytes and one bit known (NVB 51), the bit 0: only the first card goes on.
    const Heard rest = Send("935111223300", "01");
    ASSERT_TRUE(rest.answered && !rest.collision()) << rest.raw;
    EXPECT_EQ(rest.bytes, "44" "44");  // the rest of byte 3, then BCC 11^22^33^44
    EXPECT_EQ(rest.status & 0x0F, 7) << "the answer begins inside its first byte";
    EXPECT_EQ(Send("93701122334444").frame(), "08");
    EXPECT_EQ(State(0), "Active");
    EXPECT_EQ(State(1), "Idle");

    // The selected card halts; REQA now wakes the second card alone.
    EXPECT_FALSE(Send("5000").answered);
    EXPECT_EQ(State(0), "Halt");
    std::string uid;
    EXPECT_FALSE(Reqa().collision());
    EXPECT_EQ(SelectAll(&uid), "08");
    EXPECT_EQ(uid, "11223355");
}

TEST_F(Activation, DifferentAtqasCollideInTheirFirstByte)
{
    Load({Card("ISO14443A", "08123456"), Card("ISO14443A", "02A1B2C3D4E5F6")});
    const Heard atqa = Reqa();
    ASSERT_TRUE(atqa.collision()) << atqa.raw;
    EXPECT_EQ(atqa.collisionByte, 0);
    EXPECT_EQ(atqa.collisionBit, 6);  // 04 and 44
}

TEST_F(Activation, HaltedCardsWakeOnlyOnWupa)
{
    Load({Card("ISO14443A", "08123456")});
    Reqa();
    SelectAll();
    Send("5000");
    EXPECT_FALSE(Reqa().answered);
    EXPECT_EQ(Wupa().bytes, "0400");
    EXPECT_EQ(SelectAll(), "08");
    Send("5000");
    EXPECT_EQ(State(), "Halt");
    // A field off brings every card back to IDLE.
    tw::Reader().QA70NXDll_Select(QStringLiteral("0000"));
    tw::Reader().QA70NXDll_Select(QStringLiteral("02000280"));
    EXPECT_EQ(Reqa().bytes, "0400");
}

TEST_F(Activation, AWakeUpWhileActiveIsAnErrorThatSendsTheCardBackToIdle)
{
    Load({Card("ISO14443A", "08123456")});
    Reqa();
    SelectAll();
    EXPECT_FALSE(Reqa().answered);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Reqa().bytes, "0400");
}

TEST_F(Activation, RequestsAreFramedByTheirTransmissionFlag)
{
    Load({Card("ISO14443A", "08123456")});
    EXPECT_FALSE(Send("26", "08").answered) << "REQA is a 7-bit short frame";
    EXPECT_EQ(Reqa().bytes, "0400");
    EXPECT_FALSE(Send("9320", "28").answered) << "ANTICOLLISION goes without CRC";
    EXPECT_EQ(Send("9320", "08").bytes, "0812345678");
}

TEST_F(Activation, ARefusedEntryKeepsTheCardAsItWas)
{
    Load({Card("ISO14443A", "08123456")});
    EXPECT_FALSE(sim.SetTagState(0, {{"uid", "0812345699"}}));
    EXPECT_FALSE(sim.SetTagState(0, {{"sak", "20"}, {"colour", "red"}}));
    EXPECT_EQ(sim.TagState(0).value("uid", ""), "08123456");
    EXPECT_EQ(sim.TagState(0).value("sak", ""), "08");
    EXPECT_TRUE(sim.SetTagState(0, {{"state", "Halt"}}));
    EXPECT_FALSE(Reqa().answered);
}

}  // namespace
}  // namespace iso14443atags

namespace iso14443atags {
namespace {

TEST_F(Activation, TheFirstCollisionAmongThreeCardsIsReported)
{
    // The first two agree up to byte 3; the third differs from both in byte 0.
    Load({Card("ISO14443A", "11223344"), Card("ISO14443A", "11223355"), Card("ISO14443A", "10223344")});
    Reqa();
    const Heard all = Send("9320", "08");
    ASSERT_TRUE(all.collision());
    EXPECT_EQ(all.collisionByte, 0);
    EXPECT_EQ(all.collisionBit, 0);
}

}  // namespace
}  // namespace iso14443atags
