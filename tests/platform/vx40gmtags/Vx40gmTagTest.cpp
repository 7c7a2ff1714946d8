// The simulated VX40GM tags: block access with and without the security status bytes,
// states, system information, Initiate, Inventory Initiated, Inventory Read and the fast
// forms, as exchanges through the reader library.

#include "../iso15693tags/Iso15693TagFixture.h"

namespace iso15693tags {
namespace {

// Feeds request frames to a tag described in JSON and compares the answers as hex text. A row of
// the case table holds a product, extra JSON keys and steps; the parameterized test builds one tag
// from them, loads it and runs the steps in order, so a lock or state set by one step holds for
// the next. In the steps "-" means that no answer came. The separate tests below the table cover
// long frames, several tags at once, saved state and refused entries.
nlohmann::json Gm(const std::string& product, nlohmann::json extra = nlohmann::json::object(),
                  const std::string& uid = kUid) {
  nlohmann::json t = {{"type", "VX40GM"}, {"product", product}, {"uid", uid}};
  // Keys in extra replace those set above, which is how a test can put in a product that must be
  // refused.
  t.update(extra);
  return t;
}

// Blocks 0 and 1 written, block 1 locked.
const nlohmann::json kTwoBlocks = {{"blocks", {"11223344", "55667788"}}, {"lockedBlocks", {1}}};
// An explicit empty object: a default-constructed json is null, and update throws a type error on
// null.
const nlohmann::json kNone = nlohmann::json::object();

// The count byte is one less than the number of blocks. VX40GM512 ends at block 0F, so "02 23 0F
// 01" asks for 0F and 10 and is refused whole with 0110, while "02 20 0F" is answered. The two
// constants above must stay ahead of this table, because objects in one file are initialized in
// the order of their definitions.
const Case kCases[] = {
    {"InventoryAnswersDsfidAndUid", "VX40GM512", {{"dsfid", "5A"}},
     {{"26 01 00", "00 5A {UID}"}, {"26 01 08 FF", "00 5A {UID}"}, {"26 01 08 EE", "-"}}},
    {"ReadSingleBlockWithItsSecurityStatusUnderTheOptionFlag", "VX40GM512", kTwoBlocks,
     {{"02 20 00", "00 11223344"}, {"42 20 01", "00 01 55667788"}, {"42 20 00", "00 00 11223344"}}},
    {"ReadsPastTheLastBlockAre10", "VX40GM512", kTwoBlocks,
     {{"02 20 0F", "00 00000000"}, {"02 20 10", "0110"}, {"02 20 F7", "0110"}, {"02 23 0F 01", "0110"},
      {"02 23 00 10", "0110"}, {"02 C3 02 00 10", "-"}}},
    {"ReadMultipleBlocks", "VX40GM02K", kTwoBlocks,
     {{"02 23 00 01", "00 11223344 55667788"}, {"42 23 00 01", "00 00 11223344 01 55667788"},
      {"02 23 3F 00", "00 00000000"}, {"02 23 3F 01", "0110"}}},
    {"WritesAndTheirLocks", "VX40GM512", kTwoBlocks,
     {{"02 21 02 AABBCCDD", "00"}, {"02 20 02", "00 AABBCCDD"}, {"02 21 01 00000000", "0112"},
      {"02 21 10 00000000", "0110"}, {"02 21 02 AABB", "0102"}, {"02 22 02", "00"}, {"02 22 02", "0111"}}},
    {"AWriteWithTheOptionFlagAnswersAtTheNextEof", "VX40GM02K", kNone,
     {{"42 21 03 01020304", "-"}, {"EOF", "00"}, {"EOF", "-"}, {"02 20 03", "00 01020304"}}},
    {"SystemInformationOfTheSmallTag", "VX40GM512", {{"dsfid", "12"}, {"afi", "34"}},
     {{"02 2B", "00 0F {UID} 12 34 0F 03 50"}, {"42 2B", "0103"}}},
    {"SystemInformationOfTheLargeTag", "VX40GM02K", kNone, {{"22 2B {UID}", "00 0F {UID} 00 00 3F 03 51"}}},
    {"SystemInformationInTheShortLayout", "VX40GM02K", {{"systemInfoFlags", "0B"}},
     {{"02 2B", "00 0B {UID} 00 00 51"}}},
    {"StatesQuietSelectedReady", "VX40GM512", kTwoBlocks,
     {{"22 02 {UID}", "-"}, {"02 20 00", "-"}, {"22 20 {UID} 00", "00 11223344"}, {"22 25 {UID}", "00"},
      {"12 20 00", "00 11223344"}, {"02 26", "00"}, {"12 20 00", "-"}, {"02 20 00", "00 11223344"}}},
    {"InventoryInitiatedOnlyAfterInitiate", "VX40GM02K", kNone,
     {{"26 D1 02 00", "-"}, {"02 D2 02", "00 00 {UID}"}, {"22 D2 02", "00 00 {UID}"}, {"26 D1 02 00", "00 00 {UID}"},
      {"SELECT 0000", ""}, {"SELECT 010D", ""}, {"26 D1 02 00", "-"}}},
    {"InventoryRead", "VX40GM512", kTwoBlocks,
     {{"26 D4 02 00 00 01", "00 00 {UID} 11223344 55667788"}, {"66 D4 02 00 01 00", "00 00 {UID} 01 55667788"},
      {"26 D4 02 08 FF 00 00", "00 00 {UID} 11223344"}, {"26 D4 02 08 EE 00 00", "-"},
      {"36 D4 02 07 00 00 00", "-"}, {"26 D4 02 00 0F 01", "0110"}, {"26 D4 02 00", "0102"}, {"26 D4 00 00 00 00", "-"}}},
    {"FastFormsAreHeardOnlyByAReaderInFastMode", "VX40GM512", kTwoBlocks,
     {{"02 C0 02 00", "-"}, {"SELECT 011D", ""}, {"02 C0 02 00", "00 11223344"}, {"42 C3 02 00 01", "00 00 11223344 01 55667788"},
      {"03 C0 02 00", "0103"}, {"26 D3 02 00 00 00", "00 00 {UID} 11223344"}, {"02 C2 02", "00 00 {UID}"},
      {"26 C1 02 00", "00 00 {UID}"}, {"02 20 00", "-"}}},
    {"BlockSecurityStatusHasTheLockBit", "VX40GM02K", kTwoBlocks,
     {{"02 2C 00 02", "00 00 01 00"}, {"02 22 3F", "00"}, {"02 2C 3E 01", "00 00 01"}, {"02 2C 3F 01", "0110"},
      {"02 2C 00", "0102"}}},
    {"AfiAndDsfidWritesUntilTheirLocks", "VX40GM512", kNone,
     {{"02 27 12", "00"}, {"02 29 5A", "00"}, {"02 2B", "00 0F {UID} 5A 12 0F 03 50"}, {"02 28", "00"},
      {"02 27 34", "0112"}, {"02 28", "0111"}, {"02 29 5B", "00"}, {"02 2A", "00"}, {"02 29 5C", "0112"},
      {"02 2B", "00 0F {UID} 5B 12 0F 03 50"}}},
    {"OtherCodesAreNotSupported", "VX40GM512", kNone, {{"02 2D", "0101"}, {"02 B9 02", "0101"}}},
};

// WithParamInterface adds GetParam to the plain fixture, so TagField itself stays usable for the
// TEST_F cases below.
class Vx40gmTagAnswers : public TagField, public ::testing::WithParamInterface<Case> {};

TEST_P(Vx40gmTagAnswers, AnswerAsTheTagsRulesSay) {
  const Case& c = GetParam();
  Load(nlohmann::json::array({Gm(c.product, c.extra)}));
  Run(c.steps);
}

// The row's name becomes the end of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vx40gmTags, Vx40gmTagAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Vx40gmTag = TagField;

TEST_F(Vx40gmTag, AllSixtyFourBlocksComeBackAsALongAnswerOnlyInLongFrameMode) {
  Load(nlohmann::json::array({Gm("VX40GM02K", kTwoBlocks)}));
  EXPECT_FALSE(Send("42 23 00 3F").answered) << "321 bytes do not fit one 80 answer";
  // The unanswered read has to come before this command, which switches the reader to long-frame
  // mode.
  ASSERT_EQ(tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8")).status, 0);
  const Heard plain = Send("02 23 00 3F");
  ASSERT_TRUE(plain.clean) << plain.raw;
  EXPECT_EQ(plain.raw.substr(0, 4), "A004");  // 1 + 256 data bytes, CRC and status: 260
  EXPECT_EQ(plain.frame.substr(0, 18), "001122334455667788");
  const Heard withStatus = Send("42 23 00 3F");
  ASSERT_TRUE(withStatus.clean) << withStatus.raw;
  // Two hex digits a byte: the flags byte and 64 blocks of one status and four data bytes make 321
  // bytes, 642 digits.
  EXPECT_EQ(withStatus.frame.size(), 2u * (1 + 64 * 5));
}

TEST_F(Vx40gmTag, SixteenSlotsAnswerInTheSlotsOfTheirUids) {
  // Slot numbers are the four UID bits behind the mask: 1, 2 and 3.
  Load(nlohmann::json::array({Gm("VX40GM512", kNone, "E002000000000001"), Gm("VX40GM02K", kNone, "E002000000000002"),
                              Gm("VX40GM512", kNone, "E002000000000003")}));
  // Flags 06 lack the one-slot bit that 26 carries. This answer is slot 0, which no UID falls in,
  // and each EOF moves on by one slot.
  EXPECT_EQ(Exchange("06 01 00"), "-");
  // Flags 00 and DSFID 00, then the UID with its least significant byte first, so E002000000000001
  // starts with 01.
  EXPECT_EQ(Summary(Eof()), "000001000000000002E0");
  EXPECT_EQ(Summary(Eof()), "000002000000000002E0");
  EXPECT_EQ(Summary(Eof()), "000003000000000002E0");
  EXPECT_EQ(Summary(Eof()), "-");
}

TEST_F(Vx40gmTag, StateGoesBackAndForthThroughTheFieldFile) {
  Load(nlohmann::json::array({Gm("VX40GM512", {{"blocks", {"CAFEF00D"}}, {"systemInfoFlags", "0B"}})}));
  // Changes the tag's state after loading, so that the save has to show more than what the entry
  // gave.
  ASSERT_EQ(Exchange("02 D2 02"), "0000" + kUidOnAir);
  const nlohmann::json saved = State();
  EXPECT_EQ(saved["type"], "VX40GM");
  EXPECT_EQ(saved["product"], "VX40GM512");
  EXPECT_EQ(saved["initiated"], true);
  // One block was given, but the save lists all 16 of the product.
  EXPECT_EQ(saved["blocks"].size(), 16u);
  Load(nlohmann::json::array({saved}));
  EXPECT_EQ(State(), saved);
}

TEST_F(Vx40gmTag, RefusedEntriesNameTheirKey) {
  const std::pair<nlohmann::json, std::string> refused[] = {
      {{{"product", "VX40GM16K"}}, "product"},
      {{{"systemInfoFlags", "07"}}, "systemInfoFlags"},
      {{{"blocks", {"1234"}}}, "blocks"},
  };
  // Each entry spoils one key of an otherwise valid tag, so the error can only be about that key.
  // The blocks entry, for example, gives two bytes where a block has four.
  for (const auto& [extra, key] : refused) {
    EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Gm("VX40GM512", extra)}}})) << key;
    EXPECT_NE(sim.LastError().find(key), std::string::npos) << sim.LastError();
  }
}

}  // namespace
}  // namespace iso15693tags
