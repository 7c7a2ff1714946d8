/*
 * Loads simulated Type 4B cards one at a time from a JSON entry, sends them frames as hex strings
 * and checks whether the answer is right, missing or flagged as damaged. Card builds the entry,
 * Field loads it, and Activate goes through REQB and ATTRIB so that Block can exchange ISO 14443-4
 * blocks. The card keeps its state and block number between sends, so the order of lines within a
 * test matters.
 */
#include "platform/B14443Air.h"

#include <set>

using b14443::Air;
using b14443::Heard;

namespace {

const std::string kPupi = "4B340123";
// The two application selects differ only in the last byte of the name: 01 asks for version 2, 00
// for version 1.
const std::string kSelectV2 = "00A4040007D276000085010100";
const std::string kSelectV1 = "00A4040007D276000085010000";
const std::string kSelectNdef = "00A4000C020001";
const std::string kSelectSystem = "00A4000C02E101";

nlohmann::json Card(nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json t = {{"type", "Type4B"}, {"pupi", kPupi}, {"ndef", "D101055402656E4869"}};
    // A key in extra replaces the default of the same name, and a nested value is replaced whole
    // rather than merged.
    t.update(extra);
    return t;
}

class TypeBCards : public Air {
protected:
    // REQB and ATTRIB with Param 2 = FSDI and Param 4 = CID: the card active.
    void Activate(int fsdi = 8, int cid = 0)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so the first failure
        // reported is the one to read.
        ASSERT_TRUE(Send("050000").clean);
        char params[16];
        // Activate(8, 2) gives 00080102: Param 1 is 00, Param 2 the FSDI, Param 3 01 and Param 4
        // the CID.
        std::snprintf(params, sizeof params, "00%02X01%02X", fsdi, cid);
        const Heard h = Send("1D" + kPupi + params);
        ASSERT_TRUE(h.clean);
        ASSERT_EQ(State()["state"], "Active");
    }
    // An I-block of the given PCB around the APDU; the card's block without CRC.
    std::string Block(const std::string& block)
    {
        const Heard h = Send(block);
        // The parentheses keep a failed exchange from ever equalling an expected hex block, and
        // show it in the message.
        return h.clean ? h.frame : "(" + Raw(block) + ")";
    }
};

}  // namespace

TEST_F(TypeBCards, ReqbAnswersTheAtqbWithPupiApplicationDataAndProtocolInfo)
{
    Field({Card({{"applicationData", "11223344"}})});
    const Heard h = Send("050000");
    ASSERT_TRUE(h.clean);
    EXPECT_EQ(h.frame, "50" + kPupi + "11223344" + "008171");
    EXPECT_EQ(State()["state"], "Ready");
}

TEST_F(TypeBCards, ParamBitsChooseWakeUpAndTheExtendedAtqb)
{
    struct Case {
        const char* request;
        const char* startState;
        bool answers;
        size_t protocolInfoBytes;
    };
    // In the last byte, bit 08 makes the request a WUPB, which a halted card also answers, and bit
    // 10 asks for the extended ATQB with its fourth protocol info byte. An active card ignores the
    // request.
    const Case cases[] = {
        {"050000", "Idle", true, 3},  {"050008", "Idle", true, 3},  {"050010", "Idle", true, 4},
        {"050018", "Idle", true, 4},  {"050000", "Halt", false, 0}, {"050008", "Halt", true, 3},
        {"050018", "Halt", true, 4},  {"050000", "Active", false, 0},
    };
    for (const Case& c : cases) {
        Field({Card({{"state", c.startState}})});
        const Heard h = Send(c.request);
        EXPECT_EQ(h.clean, c.answers) << c.request << " in " << c.startState;
        if (c.answers) {
            EXPECT_EQ(h.frame.size(), 2u * (1 + 4 + 4 + c.protocolInfoBytes)) << c.request;
        }
    }
    Field({Card({{"extendedAtqb", false}})});
    EXPECT_EQ(Send("050010").frame.size(), 24u) << "a card without the extended ATQB answers the short one";
}

TEST_F(TypeBCards, AfiZeroReachesEveryCardAndOtherAfisTheirFamilyOrSubFamily)
{
    // A zero nibble matches anything. Against the card's 12, request 10 matches by family and 02
    // by sub-family, while 13 and 22 each have one nibble that differs.
    const std::pair<const char*, bool> cases[] = {{"00", true},  {"10", true},  {"02", true},  {"12", true},
                                                  {"20", false}, {"13", false}, {"03", false}, {"22", false}};
    for (const auto& [afi, answers] : cases) {
        Field({Card({{"afi", "12"}})});
        EXPECT_EQ(Send(std::string("05") + afi + "00").clean, answers) << "AFI " << afi;
    }
}

TEST_F(TypeBCards, AcrossSixteenSlotsTheCardAnswersOnceInTheSlotItDrew)
{
    Field({Card()});
    for (int round = 0; round < 6; ++round) {
        int answers = Send("050004").clean ? 1 : 0;
        // The REQB itself opens slot 1. Each later slot needs its Slot-MARKER, whose high digit is
        // the slot less one: 15 for slot 2, F5 for slot 16.
        for (int slot = 2; slot <= 16; ++slot)
            answers += Send(std::string{"0123456789ABCDEF"[slot - 1], '5'}).clean ? 1 : 0;
        EXPECT_EQ(answers, 1) << "round " << round;
    }
}

TEST_F(TypeBCards, AttribTakesOnlyTheCardsPupiAndAnswersMbliAndCid)
{
    Field({Card({{"mbli", 1}})});
    Send("050000");
    EXPECT_FALSE(Send("1D0000000000040100").answered) << "another PUPI: silence";
    EXPECT_EQ(State()["state"], "Ready");
    const Heard h = Send("1D" + kPupi + "00040103");
    ASSERT_TRUE(h.clean);
    // One byte holds both values: MBLI 1 in the high nibble, the assigned CID 3 in the low one.
    EXPECT_EQ(h.frame, "13");
    EXPECT_EQ(State()["state"], "Active");

    Field({Card({{"higherLayerResponse", "CAFE"}})});
    Send("050000");
    EXPECT_EQ(Send("1D" + kPupi + "00040100").frame, "00CAFE");

    // The last byte is 70 instead of 71, which clears the bit announcing CID support; the
    // requested CID 5 is then answered as 0.
    Field({Card({{"protocolInfo", "008170"}})});
    Send("050000");
    EXPECT_EQ(Send("1D" + kPupi + "00040105").frame, "00") << "a card without CID support answers CID 0";
}

TEST_F(TypeBCards, HltbHaltsTheCardUntilAWupb)
{
    Field({Card()});
    Activate();
    EXPECT_FALSE(Send("5000000000").answered) << "another PUPI";
    const Heard h = Send("50" + kPupi);
    ASSERT_TRUE(h.clean);
    EXPECT_EQ(h.frame, "00");
    EXPECT_EQ(State()["state"], "Halt");
    EXPECT_FALSE(Send("050000").answered);
    EXPECT_TRUE(Send("050008").clean);
}

TEST_F(TypeBCards, TheType4ApplicationAnswersBehindTheBlocksByVersion)
{
    struct Case {
        nlohmann::json application;
        const char* v2;
        const char* v1;
    };
    // Versions given as text accept only their own select, true accepts both and false neither; a
    // refused select gets 6A82. The second select goes out as block 03 because the block number
    // toggles after each exchange.
    const Case cases[] = {
        {true, "029000", "039000"}, {"1.0", "026A82", "039000"}, {"2.0", "029000", "036A82"}, {false, "026A82", "036A82"}};
    for (const Case& c : cases) {
        Field({Card({{"ndefApplication", c.application}})});
        Activate();
        EXPECT_EQ(Block("02" + kSelectV2), c.v2) << c.application;
        EXPECT_EQ(Block("03" + kSelectV1), c.v1) << c.application;
    }
}

TEST_F(TypeBCards, TheNdefFileReadsBackAndTheSystemFileFollowsTheUidSize)
{
    for (const auto& [uid, length] : {std::pair{"02840011223344", "0012"}, std::pair{"02840011223344556677", "0015"}}) {
        Field({Card({{"uid", uid}})});
        Activate();
        Block("02" + kSelectV2);
        EXPECT_EQ(Block("03" + kSelectNdef), "039000");
        // 0B is 11 bytes: the two-byte length 0009 and the nine bytes of the NDEF message.
        EXPECT_EQ(Block("0200B000000B"), "020009D101055402656E48699000");
        EXPECT_EQ(Block("03" + kSelectSystem), "039000");
        // The file begins with its own length, 11 bytes plus the UID: 7 gives 18 (0012), 10 gives
        // 21 (0015).
        EXPECT_EQ(Block("0200B0000002"), "02" + std::string(length) + "9000") << uid;
    }
}

TEST_F(TypeBCards, AnswersOverTheFsdAreChainedAndFollowTheBlockNumberRules)
{
    Field({Card()});
    Activate(0);  // FSD 16: 13 bytes of INF a block
    Block("02" + kSelectV2);
    Block("03" + kSelectNdef);
    const std::string first = Block("0200B0000014");  // 20 bytes and the status word: 22 bytes
    // PCB 12 is block number 0 with the chaining bit set. It carries 13 of the 22 bytes, which
    // leaves 9 for the second block: 10 bytes with its PCB.
    ASSERT_EQ(first.substr(0, 2), "12");
    EXPECT_EQ(first.size(), 2u * 14);
    EXPECT_EQ(Block("B3"), "A2") << "R(NAK) of the other number is acknowledged";
    EXPECT_EQ(Block("B2"), first) << "R(NAK) of the card's own number: its last block again";
    EXPECT_EQ(Block("A2"), first) << "R(ACK) of the card's own number: its last block again";
    // Only an R(ACK) with the number the card did not send last moves the chain on. The card's
    // last block was number 0, so A3 fetches the rest as block 03, without the chaining bit.
    const std::string second = Block("A3");
    ASSERT_EQ(second.substr(0, 2), "03");
    EXPECT_EQ(second.size(), 2u * 10);
    EXPECT_EQ(second.substr(second.size() - 4), "9000");
    EXPECT_EQ(Block("B3"), second) << "R(NAK) of its own number: sent again";
    EXPECT_FALSE(Send("A2").answered) << "nothing left to chain";
}

TEST_F(TypeBCards, TheCidOfTheAttribIsTheDidOfEveryBlock)
{
    Field({Card()});
    Activate(8, 2);
    // Ignored blocks must not advance the block number: the first block that is accepted still has
    // number 0, and so does its answer.
    EXPECT_FALSE(Send("02" + kSelectV2).answered) << "a block without the CID";
    EXPECT_FALSE(Send("0A01" + kSelectV2).answered) << "another CID";
    EXPECT_EQ(Block("0A02" + kSelectV2), "0A029000");
    EXPECT_EQ(Block("CA02"), "CA02");
    EXPECT_EQ(State()["state"], "Halt") << "S(DESELECT) halts the card";
    EXPECT_FALSE(Send("050000").answered);
}

TEST_F(TypeBCards, TheCardAsksForWaitingTimeBeforeTheCommandsItIsToldTo)
{
    Field({Card({{"waitBefore", "A4"}, {"wtxm", "05"}})});
    Activate();
    // A4 is the instruction byte of SELECT, so this command first draws an S(WTX) request with
    // multiplier 05. The real answer comes only once the reader has returned the same F205.
    EXPECT_EQ(Block("02" + kSelectV2), "F205");
    EXPECT_EQ(Block("F205"), "029000");
    EXPECT_FALSE(Send("F201").answered) << "an S(WTX) response nothing waits for";
}

TEST_F(TypeBCards, FaultFixturesChainForEverOrAskForTimeForEver)
{
    Field({Card({{"endlessChaining", true}})});
    Activate(5);
    Block("02" + kSelectV2);
    std::string b = Block("03" + kSelectNdef);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(b.substr(0, 1), "1") << "block " << i << ": " << b;
        // The R(ACK) must carry the opposite number to continue the chain: 12 is followed by A3,
        // 13 by A2. The ASSERT above stops the test before a failed block is used here.
        b = Block(std::string("A") + ((b[1] & 1) ? '3' : '2'));
    }

    Field({Card({{"endlessWtx", true}})});
    Activate();
    EXPECT_EQ(Block("02" + kSelectV2), "F201");
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Block("F201"), "F201");
}

TEST_F(TypeBCards, TheCardIsSilentAtBitRatesItDoesNotTake)
{
    struct Case {
        const char* select;
        const char* bitRates;
        bool answers;
    };
    // The high nibble of the second select byte holds two rate codes of two bits. The upper code
    // needs its bit in the low nibble of the card's bit rates, the lower code in the high nibble;
    // code 0 needs none. So 41 (codes 1 and 0) works with 01 but not with 10. Bit 80 demands equal
    // rates both ways, which is why 81 refuses it.
    const Case cases[] = {{"03010180", "00", true},  {"03510180", "00", false}, {"03510180", "11", true},
                          {"03410180", "11", true}, {"03410180", "10", false}, {"03410180", "01", true},  {"03410180", "81", false},
                          {"03F10180", "77", true},  {"03110180", "10", true}};
    for (const Case& c : cases) {
        Field({Card({{"protocolInfo", std::string(c.bitRates) + "8171"}})});
        lib.Select(c.select);
        EXPECT_EQ(Send("050000").clean, c.answers) << c.select << " with bit rates " << c.bitRates;
    }
}

TEST_F(TypeBCards, FramesWithABadCrcAreNotHeardAndABadAnswerCrcIsFlagged)
{
    Field({Card()});
    lib.Select("03000180");  // the caller adds the CRC
    // With the CRC left to the caller, 1234 is taken as the CRC; it does not fit 050000, so the
    // card stays silent.
    EXPECT_FALSE(Send("0500001234").answered);
    const std::string crc = tw::CRC_B_OfHexString("050000").toStdString();
    EXPECT_TRUE(Send("050000" + crc).clean);
    lib.Select("03010180");
    // Spoils the next answer only, to tell a damaged answer (answered but not clean) from silence.
    ASSERT_TRUE(lib.sim().BadCrcNext());
    const Heard h = Send("050000");
    EXPECT_TRUE(h.answered);
    EXPECT_FALSE(h.clean);
}

TEST_F(TypeBCards, PasswordsOfTheApplicationWorkOverTypeB)
{
    Field({Card({{"files", {{{"ndef", "D101055402656E4869"}, {"read", "80"}, {"write", "80"}}}}})});
    Activate();
    Block("02" + kSelectV2);
    Block("03" + kSelectNdef);
    // Reading is refused with 6982 until a password has been accepted. In the 63C2 that follows,
    // the last digit is the number of tries left.
    EXPECT_EQ(Block("0200B0000002"), "026982");
    EXPECT_EQ(Block("03002000011000000000000000000000000000000000"), "0363C2");
    EXPECT_EQ(Block("020020000110" + std::string("5D2B8F47A1C9E36B4F7A2D95C18E6B3A")), "029000");
    EXPECT_EQ(Block("0300B0000002"), "0300099000");
}

TEST_F(TypeBCards, AnEntryLoadsBackFromItsSaveAndUnknownOrBadKeysAreRefused)
{
    Field({Card({{"afi", "12"}, {"mbli", 3}, {"endlessWtx", true}, {"ndefApplication", "1.0"}, {"state", "Halt"}})});
    const nlohmann::json saved = lib.sim().SaveField();
    ASSERT_TRUE(lib.sim().LoadField(saved)) << lib.sim().LastError() << saved.dump();
    // Comparing whole saves catches a key that is dropped or changed on loading, even one not
    // checked by name.
    EXPECT_EQ(lib.sim().SaveField(), saved);
    EXPECT_EQ(State()["ndefApplication"], "1.0");

    // Each entry breaks one thing: a key foreign to Type B, a PUPI of two bytes, an MBLI that does
    // not fit its nibble, a UID of five bytes, an unknown state, an unknown version.
    for (const nlohmann::json& bad : {Card({{"atqa", "0400"}}), Card({{"pupi", "0102"}}), Card({{"mbli", 16}}),
                                      Card({{"uid", "0102030405"}}), Card({{"state", "Protocol"}}),
                                      Card({{"ndefApplication", "3.0"}})}) {
        nlohmann::json field;
        field["tags"] = {bad};
        EXPECT_FALSE(lib.sim().LoadField(field)) << bad.dump();
    }
}
