/*
 * Drives simulated B-prime tags through the reader library and checks what comes back over the air
 * against the state the simulator reports. Each test loads its tags with Field, whose second
 * argument also sends board command 02A5; without that the tags hear nothing. Send then returns a
 * frame with length, CRC and status split off, Raw keeps the undecoded answer, and State reads the
 * tag's JSON. Memory commands work only after a SELECT, so those tests start from Selected.
 */
#include "BPrimeCard.h"
#include "platform/B14443Air.h"

using b14443::Air;

namespace {

class BPrimeTags : public Air {
protected:
    // Leaves tag 0 selected. SELECT is 90 plus the serial low byte first, so 3412 picks serial
    // 1234.
    void Selected()
    {
        Field({BPrimeCard()}, true);
        ASSERT_TRUE(Send("903412").clean);
    }
};

} // namespace

TEST_F(BPrimeTags, OnlyBPrimeFramesAreHeardUntilTheNextProtocolSelect)
{
    // The protocol select alone is not enough: REQT gets 8700, no answer, until 02A5 has been
    // sent.
    Field({BPrimeCard()});
    EXPECT_EQ(Raw("10"), "8700");
    lib.CVCmd("02A5");
    const b14443::Heard h = Send("10");
    ASSERT_TRUE(h.clean);
    EXPECT_EQ(h.frame, "3412");
    // Length 05 is two serial bytes, two CRC bytes and the status byte.
    EXPECT_EQ(Raw("10").substr(0, 4), "8005");
    // A new protocol select drops the B-prime mode, which is why FieldCycle has to send 02A5
    // again.
    lib.Select("03010180");
    EXPECT_EQ(Raw("10"), "8700");
}

TEST_F(BPrimeTags, SelectionCommandsAnswerTheSerialLeastSignificantByteFirst)
{
    Field({BPrimeCard()}, true);
    EXPECT_EQ(Send("FF").frame, "3412");
    EXPECT_EQ(Send("000000").frame, "3412");
    EXPECT_FALSE(Send("900000").answered);  // another serial
    // The answers to FF and 000000 have not moved the tag out of Idle; only a SELECT naming its
    // serial does.
    EXPECT_EQ(State()["state"]["state"], "Idle");
    EXPECT_EQ(Send("903412").frame, "3412");
    EXPECT_EQ(State()["state"]["state"], "Selected");
    EXPECT_EQ(Send("40010203040506").frame, "3412");
    EXPECT_TRUE(State()["state"]["authenticated"]);
}

// AUTHENTICATE names no tag: only the one a SELECT picked takes part, so two awake tags
// do not answer it together.
TEST_F(BPrimeTags, OnlyTheSelectedTagAnswersAuthenticate)
{
    // The copy differs only in its serial, so the answer's frame tells which tag spoke: 5678 comes
    // back as 7856.
    nlohmann::json other = BPrimeCard();
    other["serial"] = "5678";
    Field({BPrimeCard(), other}, true);
    EXPECT_FALSE(Send("40010203040506").answered) << "no tag selected yet";
    EXPECT_FALSE(State(0)["state"]["authenticated"]);
    ASSERT_TRUE(Send("907856").clean);
    const b14443::Heard h = Send("40010203040506");
    EXPECT_TRUE(h.clean);
    EXPECT_EQ(h.frame, "7856");
    EXPECT_TRUE(State(1)["state"]["authenticated"]);
    EXPECT_FALSE(State(0)["state"]["authenticated"]);
    // REQT wakes both again; the selected tag stays selected and answers AUTHENTICATE alone.
    EXPECT_FALSE(Send("10").clean) << "both answer REQT";
    EXPECT_EQ(Send("40010203040506").frame, "7856");
}

TEST_F(BPrimeTags, MemoryCommandsNeedTheSelect)
{
    Field({BPrimeCard()}, true);
    EXPECT_FALSE(Send("C5").answered);
    EXPECT_FALSE(Send("A31234").answered);
    // The unanswered write also left block 3 unchanged, so silence here means not executed.
    EXPECT_EQ(State()["blocks"][3], "03A3");
}

struct ReadCase {
    const char* frame;
    const char* data;
};
// GoogleTest finds this by argument type, so it stays in the namespace of ReadCase; a failing case
// is then shown by its frame.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.frame;
}

class BPrimeReads : public BPrimeTags, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(BPrimeReads, ReadsDecodeByCodeAndLength)
{
    Selected();
    EXPECT_EQ(Send(GetParam().frame).frame, GetParam().data);
}

// The low bits carry the address: C5 is 110 00101, block 5, and 47 is 01000 111, EXT 7. Length
// matters too, since 40 alone reads EXT 0 while 40 with six more bytes is AUTHENTICATE.
INSTANTIATE_TEST_SUITE_P(Frames, BPrimeReads,
                         ::testing::Values(ReadCase{"C5", "05A5"}, ReadCase{"DF", "1FAF"},
                                           ReadCase{"40", "E000"}, ReadCase{"47", "E007"},
                                           ReadCase{"20", "00A001A102A203A3"},
                                           ReadCase{"3E", "1EAE1FAF00A001A1"},       // wraps within 32
                                           ReadCase{"5E", "E006E007E000E001"}));     // EXT wraps within 8

TEST_F(BPrimeTags, WriteSetsBitsAndUpdateReplaces)
{
    Selected();
    EXPECT_EQ(Send("A31234").frame, "13B7");  // 03A3 | 1234
    EXPECT_EQ(State()["blocks"][3], "13B7");
    // 63 is UPDATE of block 3. ORing 1234 into 13B7 would give 13B7 again, so the answer 1234
    // proves the replacement.
    EXPECT_EQ(Send("631234").frame, "1234");
    EXPECT_EQ(State()["blocks"][3], "1234");
    EXPECT_EQ(Send("4A0F0F").frame, "EF0F");  // WRITE EXT 2: E002 | 0F0F
    EXPECT_EQ(Send("531234").frame, "1234");  // UPDATE EXT 3
    EXPECT_EQ(State()["ext"][3], "1234");
}

TEST_F(BPrimeTags, TheTransparentCommandOfOldFirmwareReachesTheTagToo)
{
    Field({BPrimeCard()}, true);
    // After 0104 comes the frame's byte count, 03 for 903412 and 01 for C5. The second command
    // relies on the SELECT sent by the first.
    EXPECT_EQ(b14443::Decode(lib.CVCmd("010403903412").answer).frame, "3412");
    EXPECT_EQ(b14443::Decode(lib.CVCmd("010401C5").answer).frame, "05A5");
}

TEST_F(BPrimeTags, DesactivateSilencesUntilTheFieldIsReset)
{
    Selected();
    EXPECT_TRUE(Send("F0").clean);
    EXPECT_FALSE(Send("C0").answered);
    EXPECT_FALSE(Send("10").answered);
    FieldCycle(true);
    EXPECT_TRUE(Send("10").clean);
    EXPECT_EQ(State()["state"]["state"], "Idle");
}

TEST_F(BPrimeTags, RefusedEntriesAreReported)
{
    // Each entry breaks one rule: a one-byte serial, an EXT list of two words, an unknown state
    // name.
    for (const char* bad : {R"({"type":"BPrime","serial":"12"})", R"({"type":"BPrime","ext":["1","2"]})",
                            R"({"type":"BPrime","state":{"state":"Asleep"}})"})
    {
        nlohmann::json field;
        field["tags"] = nlohmann::json::array({nlohmann::json::parse(bad)});
        EXPECT_FALSE(lib.sim().LoadField(field)) << bad;
    }
}
