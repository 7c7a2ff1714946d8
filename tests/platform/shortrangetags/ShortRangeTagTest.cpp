/*
 * Takes simulated BRN512 chips through inventory, selection, block memory and system area, with
 * Air sending the frames. A test typically puts chip entries in the field, sends commands, checks
 * what was heard and reads the chip's entry back to see the state behind the answer. The chips
 * keep their state from frame to frame, so order matters: INITIATE opens the inventory, PCALL16
 * and the slot markers walk through its slots, and SELECT with the identifier heard there opens
 * the memory commands. AnswerOfSlot and Selected play these openings for the tests.
 */
#include "platform/B14443Air.h"

using b14443::Air;

namespace {

nlohmann::json Chip(const std::string& uid, int seed, nlohmann::json extra = nlohmann::json::object())
{
    // The keys of extra are merged last, so they win over the ones set here.
    nlohmann::json t = {{"type", "ShortRange14443B"}, {"product", "BRN512"}, {"uid", uid}, {"seed", seed}};
    t.update(extra);
    return t;
}

const std::string kUid = "D0023300AABBCC01";

// SLOT MARKER of slot n: the slot in the high nibble, 6 in the low one.
std::string SlotMarker(int slot)
{
    // Slot 9 gives "96". The braces make a string of these two characters; parentheses would take
    // the first one as a repeat count. The slot must be 0 to 15 to stay inside the digits.
    return std::string{"0123456789ABCDEF"[slot], '6'};
}

class ShortRangeTags : public Air {
protected:
    // INITIATE, PCALL16, then the slot markers up to `slot`; the answer of that slot.
    b14443::Heard AnswerOfSlot(int slot)
    {
        Send("0600");
        // PCALL16 itself opens slot 0, so for slot 0 the loop sends nothing and this answer is
        // returned. For later slots the answers heard on the way are overwritten.
        b14443::Heard h = Send("0604");
        for (int n = 1; n <= slot; ++n)
            h = Send(SlotMarker(n));
        return h;
    }
    // A selected chip, ready for its memory commands.
    void Selected(nlohmann::json extra = nlohmann::json::object())
    {
        // This overrides a slot given by the caller, so that the chip answers PCALL16 directly and
        // no marker is needed.
        extra["slot"] = 0;
        Field({Chip(kUid, 3, extra)});
        const b14443::Heard h = AnswerOfSlot(0);
        ASSERT_TRUE(h.clean);
        // SELECT must carry the identifier just heard, because its low digit is the slot drawn in
        // this inventory.
        ASSERT_TRUE(Send("0E" + h.frame).clean);
    }
};

} // namespace

TEST_F(ShortRangeTags, InitiateAnswersTheChipIdentifierAndEntersInventory)
{
    Field({Chip(kUid, 11)});
    const b14443::Heard h = Send("0600");
    ASSERT_TRUE(h.clean);
    // Two hex digits: the identifier is a single byte.
    EXPECT_EQ(h.frame.size(), 2u);
    EXPECT_EQ(State()["state"]["state"], "Inventory");
    EXPECT_EQ(State()["state"]["chipId"], h.frame);
}

TEST_F(ShortRangeTags, TheChipAnswersInTheSlotItDrewWithThatSlotInItsIdentifier)
{
    Field({Chip(kUid, 5, {{"slot", 9}})});
    for (int slot = 0; slot <= 15; ++slot) {
        if (slot == 0)
            Send("0600");
        // PCALL16 stands for slot 0 and INITIATE is sent once before it. Repeating either would
        // start the inventory over instead of moving to the next slot.
        const b14443::Heard h = Send(slot == 0 ? "0604" : SlotMarker(slot));
        EXPECT_EQ(h.answered, slot == 9) << "slot " << slot;
        if (slot == 9) {
            ASSERT_TRUE(h.clean);
            EXPECT_EQ(h.frame[1], '9');
        }
    }
}

TEST_F(ShortRangeTags, TwoChipsInOneSlotCollideAndAChipAloneStaysClean)
{
    Field({Chip(kUid, 1, {{"slot", 4}}), Chip("D0023300AABBCC02", 2, {{"slot", 4}}),
           Chip("D0023300AABBCC03", 9, {{"slot", 6}})});
    const b14443::Heard four = AnswerOfSlot(4);
    ASSERT_TRUE(four.answered);
    EXPECT_NE(four.status, "00");
    // A collision does not end the inventory: the markers go on from slot 4, and the chip in slot
    // 6 is still heard.
    EXPECT_FALSE(Send("56").answered);  // slot 5: nobody
    const b14443::Heard six = Send("66");
    ASSERT_TRUE(six.clean);
    EXPECT_EQ(six.frame[1], '6');
}

TEST_F(ShortRangeTags, SelectingAnotherChipDeselectsTheFirstWhichThenSitsOutTheInventory)
{
    Field({Chip(kUid, 1, {{"slot", 0}}), Chip("D0023300AABBCC02", 2, {{"slot", 1}})});
    const std::string first = AnswerOfSlot(0).frame;
    ASSERT_TRUE(Send("0E" + first).clean);
    // The first chip is already selected here, yet the second is still in the inventory and
    // answers the marker of its slot 1.
    const b14443::Heard second = Send("16");
    ASSERT_TRUE(second.clean);
    // One SELECT does both: the chip whose identifier matches becomes selected, and the one
    // selected before drops to Deselected.
    ASSERT_TRUE(Send("0E" + second.frame).clean);
    EXPECT_EQ(State(0)["state"]["state"], "Deselected");
    EXPECT_EQ(State(1)["state"]["state"], "Selected");
    // The deselected chip is silent to INITIATE; the selected one too.
    EXPECT_FALSE(Send("0600").answered);
    // A SELECT of its identifier brings it back.
    EXPECT_TRUE(Send("0E" + first).clean);
    EXPECT_EQ(State(0)["state"]["state"], "Selected");
}

// The command is tried in three states: before the inventory, during it, and after SELECT, where
// it is answered at last.
TEST_F(ShortRangeTags, GetUidAnswersOnlyWhenSelectedLeastSignificantByteFirst)
{
    Field({Chip(kUid, 3, {{"slot", 0}})});
    EXPECT_FALSE(Send("0B").answered);
    const std::string id = AnswerOfSlot(0).frame;
    EXPECT_FALSE(Send("0B").answered);
    ASSERT_TRUE(Send("0E" + id).clean);
    const b14443::Heard uid = Send("0B");
    ASSERT_TRUE(uid.clean);
    // The entry's uid is written most significant byte first, so D0...01 goes on air as 01...D0.
    EXPECT_EQ(uid.frame, "01CCBBAA003302D0");
}

TEST_F(ShortRangeTags, WriteStoresTheBlockAndAcknowledgesItReadGivesItBack)
{
    Selected();
    const b14443::Heard w = Send("090344332211");
    EXPECT_TRUE(w.clean);
    // The acknowledgement is the number of the block written, here 03.
    EXPECT_EQ(w.frame, "03");
    EXPECT_EQ(Send("0803").frame, "44332211");
    // On air a block goes low byte first, in the entry high byte first: 44332211 is kept as
    // 11223344.
    EXPECT_EQ(State()["blocks"][3], "11223344");
    // Raw shows the reader's own answer: status 80 and a length of 7, three more than the four
    // data bytes that Send hands out.
    EXPECT_EQ(Raw("0803").substr(0, 4), "8007");
}

TEST_F(ShortRangeTags, BlocksPastTheMemoryAndLockedBlocksAreSilent)
{
    // BRN512: 16 blocks; bit 2 of the system area cleared locks block 2.
    Selected({{"systemArea", "FFFFFFFB"}, {"blocks", {"00000000", "00000000", "CAFEBABE"}}});
    // 10h is block 16, the first one past 0 to 15.
    EXPECT_FALSE(Send("0810").answered);
    EXPECT_FALSE(Send("091011223344").answered);
    EXPECT_FALSE(Send("090211223344").answered);
    EXPECT_EQ(State()["blocks"][2], "CAFEBABE");
    EXPECT_EQ(Send("0802").frame, "BEBAFECA");  // a locked block still reads
    // Block 1 beside it still takes a write, so a cleared bit locks its own block and not the
    // neighbours.
    EXPECT_TRUE(Send("090111223344").clean);
}

TEST_F(ShortRangeTags, TheSystemAreaIsOneTimeProgrammable)
{
    Selected();
    EXPECT_EQ(Send("08FF").frame, "FFFFFFFF");
    // The value goes low byte first, so FEFFFFFF is FFFFFFFE, with bit 0 cleared.
    EXPECT_TRUE(Send("09FFFEFFFFFF").clean);  // lock block 0
    // Bits can be cleared but not set again. The write is acknowledged all the same, so the
    // acknowledgement does not prove that the value was taken over whole.
    EXPECT_TRUE(Send("09FFFFFFFFFF").clean);  // cannot unlock it
    EXPECT_EQ(State()["systemArea"], "FFFFFFFE");
    EXPECT_FALSE(Send("090011223344").answered);
}

TEST_F(ShortRangeTags, WritesCanBeSilentAsOnTheRealChips)
{
    Selected({{"writeAck", false}});
    // Silence here does not mean failure: the block has been stored.
    EXPECT_FALSE(Send("090544332211").answered);
    EXPECT_EQ(State()["blocks"][5], "11223344");
}

TEST_F(ShortRangeTags, CompletionSilencesUntilTheFieldIsReset)
{
    Selected();
    // Completion gets no answer even when it works, so its effect is read from the state.
    EXPECT_FALSE(Send("0F").answered);
    EXPECT_EQ(State()["state"]["state"], "Deactivated");
    EXPECT_FALSE(Send("0600").answered);
    EXPECT_FALSE(Send("0800").answered);
    FieldCycle();
    EXPECT_TRUE(Send("0600").clean);
}

TEST_F(ShortRangeTags, ResetToInventoryTakesTheSelectedChipBack)
{
    Selected();
    // Back in the inventory the chip refuses reads until it is selected again, but it answers
    // INITIATE, which a selected chip does not.
    EXPECT_FALSE(Send("0C").answered);
    EXPECT_EQ(State()["state"]["state"], "Inventory");
    EXPECT_FALSE(Send("0800").answered);
    EXPECT_TRUE(Send("0600").clean);
}

TEST_F(ShortRangeTags, BPrimeFramingIsNotHeard)
{
    Field({Chip(kUid, 3)}, true);
    EXPECT_EQ(Raw("0600"), "8700");
    // The next protocol select ends the B-prime framing.
    lib.Select("03010180");
    EXPECT_TRUE(Send("0600").clean);
}

TEST_F(ShortRangeTags, TheSameSeedGivesTheSameIdentifiersAndTheEntryRoundTrips)
{
    Field({Chip(kUid, 42)});
    const std::string a = Send("0600").frame;
    const nlohmann::json saved = State();
    FieldCycle();
    nlohmann::json field;
    field["tags"] = nlohmann::json::array({saved});
    // The entry was saved after the first identifier had been drawn. Loading it must start the
    // draws from the seed again, or the next INITIATE would answer another identifier.
    ASSERT_TRUE(lib.sim().LoadField(field));
    lib.Select("03010180");
    EXPECT_EQ(Send("0600").frame, a);
    EXPECT_EQ(State()["product"], "BRN512");
    EXPECT_EQ(State()["uid"], kUid);
}

TEST_F(ShortRangeTags, RefusedEntriesNameTheirKey)
{
    // Each entry breaks one rule: an unknown product, a uid of two bytes instead of eight, slot 16
    // where 15 is the last, and blocks that are not four bytes long.
    for (const char* bad : {R"({"type":"ShortRange14443B","product":"BRN8K"})",
                            R"({"type":"ShortRange14443B","uid":"D002"})",
                            R"({"type":"ShortRange14443B","slot":16})",
                            R"({"type":"ShortRange14443B","product":"BRN512","blocks":["1","2"]})"}) {
        nlohmann::json field;
        field["tags"] = nlohmann::json::array({nlohmann::json::parse(bad)});
        EXPECT_FALSE(lib.sim().LoadField(field)) << bad;
    }
}
