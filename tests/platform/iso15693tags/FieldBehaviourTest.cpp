// The simulated ISO15693 tags together in the field: inventories that find or collide,
// answers held for the EOF, the power-on reset, and the state read back as JSON.

#include "Iso15693TagFixture.h"

#include <cstdio>
#include <set>

namespace iso15693tags {
namespace {

// Three UIDs whose lowest nibbles (the slot of a 16-slot inventory without mask) are
// 1, 5 and A, and their form on air.
const std::string kUidA = "E002000000000011";
const std::string kUidB = "E002000000000025";
const std::string kUidC = "E00200000000003A";

std::string OnAir(const std::string& uid) {
  std::string out;
  for (int i = 14; i >= 0; i -= 2) out += uid.substr(static_cast<size_t>(i), 2);
  return out;
}

class Iso15693Field : public TagField {
 protected:
  void LoadThree() {
    Load(nlohmann::json::array({Tag("VLO2K", {}, kUidA), Tag("VLOQ2K", {}, kUidB), Tag("ZT52A16E", {}, kUidC)}));
  }
};

TEST_F(Iso15693Field, OneSlotInventoryOfSeveralTagsCollides) {
  LoadThree();
  const Heard h = Send("260100");
  ASSERT_TRUE(h.answered) << h.raw;
  EXPECT_NE(h.statusByte, "00") << "the reader must report the collision: " << h.raw;
}

TEST_F(Iso15693Field, SixteenSlotInventoryWalkedByEofFindsEveryTag) {
  LoadThree();
  std::set<std::string> found;
  std::vector<int> answeredSlots;
  auto take = [&](const Heard& h, int slot) {
    if (!h.answered) return;
    EXPECT_TRUE(h.clean) << "slot " << slot << ": " << h.raw;
    found.insert(h.frame);
    answeredSlots.push_back(slot);
  };
  take(Send("060100"), 0);
  for (int slot = 1; slot < 16; ++slot) take(Eof(), slot);
  EXPECT_EQ(found, (std::set<std::string>{"0000" + OnAir(kUidA), "0000" + OnAir(kUidB), "0000" + OnAir(kUidC)}));
  EXPECT_EQ(answeredSlots, (std::vector<int>{1, 5, 10}));
  // The walk is over: a further EOF finds nobody.
  EXPECT_EQ(Summary(Eof()), "-");
}

TEST_F(Iso15693Field, TwoTagsInOneSlotCollideThere) {
  Load(nlohmann::json::array({Tag("VLO2K", {}, kUidA), Tag("VLO2K", {}, "E002000000000021")}));
  EXPECT_EQ(Summary(Send("060100")), "-");
  const Heard slot1 = Eof();
  ASSERT_TRUE(slot1.answered) << slot1.raw;
  EXPECT_NE(slot1.statusByte, "00");
}

TEST_F(Iso15693Field, MaskAndAfiChooseWhoAnswers) {
  Load(nlohmann::json::array({Tag("VLO2K", {{"afi", "10"}}, kUidA), Tag("VLO2K", {{"afi", "21"}}, kUidB),
                              Tag("VLO2K", {{"afi", "03"}}, kUidC)}));
  struct Row {
    const char* request;
    std::string expected;
  } rows[] = {
      {"26010405", "0000" + OnAir(kUidB)},        // 4-bit mask 5: only ...25
      {"26010801", "-"},                        // 8-bit mask 01: nobody
      {"2601081100", "-"},                      // a mask byte too many: malformed, silent
      {"36011000", "0000" + OnAir(kUidA)},        // AFI 10: family 1
      {"36010100", "-"},                        // AFI 01: proprietary sub-family 1 only, not 21
      {"36010300", "0000" + OnAir(kUidC)},        // AFI 03: the proprietary sub-family 3
      {"36012100", "0000" + OnAir(kUidB)},        // AFI 21: that family and sub-family
      {"36012200", "-"},                        // AFI 22: nobody
      {"3601200405", "0000" + OnAir(kUidB)},      // AFI family 2 and mask together
  };
  for (const Row& r : rows) EXPECT_EQ(Exchange(r.request), r.expected) << r.request;
  EXPECT_NE(Exchange("36010000"), "-");  // AFI 00 reaches all (and they collide)
}

TEST_F(Iso15693Field, StayQuietTagsLeaveTheInventoryToTheOthers) {
  LoadThree();
  EXPECT_EQ(Exchange("2202" + OnAir(kUidB)), "-");
  EXPECT_EQ(Exchange("2202" + OnAir(kUidC)), "-");
  EXPECT_EQ(Exchange("260100"), "0000" + OnAir(kUidA));
}

TEST_F(Iso15693Field, OptionFlagWriteAnswersAtTheNextEof) {
  Load(nlohmann::json::array({Tag("VLO2K")}));
  EXPECT_EQ(Exchange("42210511223344"), "-");
  EXPECT_EQ(State()["blocks"][5], "11223344");  // written at once; only the answer waits
  EXPECT_EQ(Summary(Eof()), "00");
  EXPECT_EQ(Summary(Eof()), "-");
  // An error waits as well, and a new request drops a waiting answer.
  EXPECT_EQ(Exchange("422240"), "-");
  EXPECT_EQ(Summary(Eof()), "0110");
  EXPECT_EQ(Exchange("422706"), "-");
  EXPECT_EQ(Exchange("022000"), "0000000000");
  EXPECT_EQ(Summary(Eof()), "-");
}

TEST_F(Iso15693Field, FieldOffResetsEveryVolatileStateAndKeepsLocks) {
  Load(nlohmann::json::array({Tag("VLOQ2K", {{"sectorSecurity", {"0B"}}}, kUidA), Tag("VLO2K", {}, kUidB)}));
  EXPECT_EQ(Exchange("2225" + OnAir(kUidA)), "00");
  EXPECT_EQ(Exchange("2202" + OnAir(kUidB)), "-");
  EXPECT_EQ(Exchange("02B3020100000000"), "00");
  EXPECT_EQ(Exchange("02D202"), "0000" + OnAir(kUidA));
  EXPECT_EQ(Exchange("022205"), "00");
  EXPECT_EQ(State(0)["state"], "Selected");
  EXPECT_EQ(State(0)["presentedPassword"], 1);
  EXPECT_EQ(State(1)["state"], "Quiet");

  FieldCycle();

  EXPECT_EQ(State(0)["state"], "Ready");
  EXPECT_EQ(State(0)["presentedPassword"], 0);
  EXPECT_EQ(State(0)["initiated"], false);
  EXPECT_EQ(State(1)["state"], "Ready");
  EXPECT_EQ(Exchange("122000"), "-");                            // no longer selected
  EXPECT_EQ(Exchange("2220" + OnAir(kUidA) + "00"), "0115");     // the password is closed again
  EXPECT_EQ(Exchange("2221" + OnAir(kUidA) + "0511223344"), "0112");  // the lock stays
  EXPECT_EQ(Exchange("26D10200"), "-");                          // not initiated any more
  EXPECT_NE(Exchange("260100"), "-");                            // the quiet tag is back
}

TEST_F(Iso15693Field, KilledTagStaysSilentAfterFieldOff) {
  Load(nlohmann::json::array({Tag("VLO1K", {{"killCode", "0A0B0C0D"}})}));
  EXPECT_EQ(Exchange("22A602" + kUidOnAir + "000A0B0C0D"), "00");
  FieldCycle();
  EXPECT_EQ(Exchange("260100"), "-");
  EXPECT_EQ(State()["killed"], true);
}

TEST_F(Iso15693Field, StateReadBackAsJsonLoadsTheSameTag) {
  Load(nlohmann::json::array({Tag("ZT52A04E")}));
  EXPECT_EQ(Exchange("02210A01020304"), "00");
  EXPECT_EQ(Exchange("022755"), "00");
  EXPECT_EQ(Exchange("0228"), "00");
  EXPECT_EQ(Exchange("02B202010B"), "00");
  EXPECT_EQ(Exchange("02A10209"), "00");
  const nlohmann::json saved = State();
  EXPECT_EQ(saved["type"], "ISO15693");
  EXPECT_EQ(saved["product"], "ZT52A04E");
  EXPECT_EQ(saved["uid"], kUid);
  EXPECT_EQ(saved["blocks"].size(), 128u);
  EXPECT_EQ(saved["blocks"][10], "01020304");
  EXPECT_EQ(saved["afi"], "55");
  EXPECT_EQ(saved["afiLocked"], true);
  EXPECT_EQ(saved["sectorSecurity"][1], "0B");
  EXPECT_EQ(saved["energyHarvesting"]["config"], "09");

  Load(nlohmann::json::array({saved}));
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(Exchange("02200A"), "0001020304");
  EXPECT_EQ(Exchange("022756"), "0112");
  EXPECT_EQ(Exchange("022020"), "0115");
}

TEST_F(Iso15693Field, MalformedEntryIsRefusedWithItsKey) {
  EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Tag("VLO3K")}}}));
  EXPECT_NE(sim.LastError().find("product"), std::string::npos) << sim.LastError();
  EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Tag("VLO2K", {}, "E002XYZ")}}}));
  EXPECT_NE(sim.LastError().find("uid"), std::string::npos) << sim.LastError();
  EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Tag("VLO1K", {{"lockedBlocks", {32}}})}}}));
  EXPECT_NE(sim.LastError().find("lockedBlocks"), std::string::npos) << sim.LastError();
}

TEST_F(Iso15693Field, RefusedStateChangesNothingOfTheTag) {
  Load(nlohmann::json::array({Tag("VLOQ2K", {{"blocks", {"01020304"}}, {"afi", "12"}})}));
  const nlohmann::json before = State();
  // Valid keys first, a bad one last: none of them may be applied.
  const nlohmann::json bad[] = {
      {{"product", "VLO1K"}, {"blocks", {"AABBCCDD"}}, {"afi", "ZZ"}},
      {{"blocks", {"AABBCCDD"}}, {"dsfid", "77"}, {"lockedBlocks", {999}}},
      {{"uid", "E002000000000099"}, {"state", "Asleep"}},
  };
  for (const auto& entry : bad) {
    EXPECT_FALSE(sim.SetTagState(0, entry)) << entry.dump();
    EXPECT_EQ(State(), before) << entry.dump();
  }
  EXPECT_TRUE(sim.SetTagState(0, {{"blocks", {"AABBCCDD"}}}));
  EXPECT_EQ(State()["blocks"][0], "AABBCCDD");
}

TEST_F(Iso15693Field, BoardAnticollisionListsEveryTag) {
  LoadThree();
  const std::string answer = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A00126")).answer.toStdString();
  ASSERT_GE(answer.size(), 6u) << answer;
  EXPECT_EQ(answer.substr(0, 2), "80");
  EXPECT_EQ(answer.substr(4, 2), "03") << answer;
  std::set<std::string> records;
  for (size_t at = 6; at + 18 <= answer.size(); at += 18) records.insert(answer.substr(at, 18));
  EXPECT_EQ(records, (std::set<std::string>{"00" + OnAir(kUidA), "00" + OnAir(kUidB), "00" + OnAir(kUidC)}));
}

TEST_F(Iso15693Field, BoardAnticollisionOfManyTagsNeedsLongFramesAndNeverDropsTags) {
  // Distinct low bytes keep every tag in a slot of its own after two mask levels.
  nlohmann::json tags = nlohmann::json::array();
  std::set<std::string> expected;
  char uid[17];
  for (int k = 0; k < 30; ++k) {
    std::snprintf(uid, sizeof uid, "E0020000000000%02X", k * 7 + 1);
    tags.push_back(Tag("VLO2K", {}, uid));
    expected.insert("00" + OnAir(uid));
  }
  Load(tags);
  // Without long frames 30 records do not fit the short length byte.
  EXPECT_EQ(tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A00126")).answer.toStdString(), "8900");

  ASSERT_EQ(tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8")).status, 0);
  const std::string answer = tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A00126")).answer.toStdString();
  ASSERT_GE(answer.size(), 6u) << answer;
  EXPECT_EQ(answer.substr(0, 6), "A00F1E");  // 1 + 30 * 9 = 271 bytes
  std::set<std::string> records;
  for (size_t at = 6; at + 18 <= answer.size(); at += 18) records.insert(answer.substr(at, 18));
  EXPECT_EQ(records, expected);
}

TEST_F(Iso15693Field, LongBlockSecurityStatusAnswerAfterLongFrameMode) {
  Load(nlohmann::json::array({Tag("ZT52A64", {{"sectorSecurity", {"00", "03"}}})}));
  ASSERT_EQ(tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8")).status, 0);
  // 763 blocks: flags and 763 status bytes, CRC and status byte make 767, the longest answer.
  const Heard h = Send("0A2C0000FA02");
  ASSERT_TRUE(h.answered) << h.raw.substr(0, 16);
  EXPECT_EQ(h.raw.substr(0, 4), "C0FF");
  EXPECT_TRUE(h.clean);
  ASSERT_EQ(h.frame.size(), 2u * 764);
  EXPECT_EQ(h.frame.substr(2 + 2 * 31, 4), "0003");  // block 31 free, block 32 in the protected sector
}

TEST_F(Iso15693Field, RequestWithoutItsCrcIsNotHeard) {
  // Parameter byte 0C: the reader leaves the CRC to the caller.
  Load(nlohmann::json::array({Tag("VLO2K", {{"blocks", {"01020304"}}})}), "010C");
  EXPECT_EQ(Exchange("022000"), "-");
  const std::string crc = tw::CRC16_HexString(QStringLiteral("022000")).toStdString();
  const Heard h = Send("022000" + crc);
  EXPECT_TRUE(h.answered) << h.raw;
  EXPECT_EQ(h.frame.substr(0, 10), "0001020304") << h.raw;
}

TEST_F(Iso15693Field, ReadMultipleOf32BlocksWithStatusFitsAShortAnswer) {
  Load(nlohmann::json::array({Tag("VLO2K")}));
  const Heard h = Send("4223001F");
  EXPECT_TRUE(h.clean) << h.raw;
  EXPECT_EQ(h.raw.substr(0, 2), "80");
  EXPECT_EQ(h.frame.size(), 2u * (1 + 32 * 5));
}

}  // namespace
}  // namespace iso15693tags
