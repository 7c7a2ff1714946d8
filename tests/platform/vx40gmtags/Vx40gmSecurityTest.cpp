// The simulated VX40GM tags' passwords: the random number, Present and Write Password,
// Kill and Lock Kill, untraceable mode and the signature, as exchanges through the reader
// library.

#include "../iso15693tags/Iso15693TagFixture.h"

namespace iso15693tags {
namespace {

nlohmann::json Gm(nlohmann::json extra = nlohmann::json::object()) {
  // The product is fixed here, but extra is merged last and can replace it.
  nlohmann::json t = {{"type", "VX40GM"}, {"product", "VX40GM512"}, {"uid", kUid}};
  t.update(extra);
  return t;
}

// Selecting 0000 switches the field off and 010D brings it back. Presented passwords are forgotten
// and the last random is 0000 again, while written passwords and a kill remain. It stands above
// kCases because that table's initializer uses it, and globals of one file are initialized in
// order.
const std::vector<Step> kFieldCycle = {{"SELECT 0000", ""}, {"SELECT 010D", ""}};

// Takes the first list by value and returns it extended, so calls can be nested and kFieldCycle
// stays unchanged for the next case.
std::vector<Step> Then(std::vector<Step> steps, const std::vector<Step>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

// Random 1234 combines a password's bytes with 12, 34, 12, 34 ...; 0BADCAFE becomes 1999D8CA.
const nlohmann::json kKillCode = {{"passwords", {{"00", "0BADCAFE"}}}, {"nextRandom", "1234"}};

// The combination is an XOR, with the random repeated along the password. With 1234, 11223344
// becomes 11^12, 22^34, 33^12, 44^34 = 03162170; with A55A, the eight bytes 01 to 08 become
// A458A65EA05CA252, and the first half alone is refused. While the last random is 0000 a password
// goes on air as it is, which is why the plain ones are accepted after a field cycle. 010F answers
// a wrong or missing password, 0110 a password number the command does not take.
const Case kCases[] = {
    {"GetRandomNumberDrawsAFreshOneEachTime", "VX40GM512", {{"nextRandom", "1234"}},
     {{"02 B4 02", "00 1234"}, {"02 B4 02", "00 295D"}, {"02 B4 02 00", "0102"}}},
    {"PresentPasswordIsCombinedWithTheLastRandom", "VX40GM512",
     {{"passwords", {{"01", "11223344"}}}, {"nextRandom", "1234"}},
     {{"02 B3 02 01 11223344", "00"},  // no random drawn since the field came up: 0000
      {"02 B4 02", "00 1234"}, {"02 B3 02 01 11223344", "010F"}, {"02 B3 02 01 03162170", "00"},
      {"02 B3 02 01 031621", "010F"}, {"02 B3 02 04 03162170", "0110"}, {"02 B3 02", "0102"}}},
    {"ASixtyFourBitAreaOnePassword", "VX40GM512",
     {{"passwords", {{"01", "0102030405060708"}}}, {"nextRandom", "A55A"}},
     {{"02 B4 02", "00 A55A"}, {"02 B3 02 01 A458A65E", "010F"}, {"02 B3 02 01 A458A65EA05CA252", "00"}}},
    {"WritePasswordNeedsItsPasswordPresented", "VX40GM512", nlohmann::json::object(),
     Then({{"02 B1 02 02 CAFEBABE", "010F"}, {"02 B3 02 02 00000000", "00"}, {"02 B1 02 02 CAFE", "0102"},
           {"02 B1 02 02 CAFEBABE", "00"}, {"02 B1 02 01 0102030405060708", "010F"}},
          Then(kFieldCycle, {{"02 B1 02 02 00000000", "010F"}, {"02 B3 02 02 00000000", "010F"},
                             {"02 B3 02 02 CAFEBABE", "00"}}))},
    {"KillAnswersOnceThenTheTagIsSilentForGood", "VX40GM512", kKillCode,
     Then({{"02 A6 02 00 00000000", "010F"}, {"02 A6 02 01 0BADCAFE", "0110"}, {"02 A6 02 00 0BAD", "0102"},
           {"22 A6 02 {UID} 00 0BADCAFE", "00"}, {"02 20 00", "-"}, {"26 01 00", "-"}},
          Then(kFieldCycle, {{"02 20 00", "-"}}))},
    {"AKillPasswordNeverWrittenKillsNothing", "VX40GM512", nlohmann::json::object(),
     {{"02 A6 02 00 00000000", "010F"}, {"02 20 00", "00 00000000"}}},
    {"LockKillKeepsTheKillPassword", "VX40GM512", kKillCode,
     {{"02 B2 02 00", "0102"}, {"02 B2 02 01 01", "0110"}, {"02 B2 02 00 01", "00"}, {"02 B2 02 00 01", "0111"},
      {"02 B3 02 00 0BADCAFE", "00"}, {"02 B1 02 00 11111111", "0112"}, {"02 A6 02 00 0BADCAFE", "00"}}},
    {"UntraceableModeHidesTheTagFromInventoriesUntilPasswordZero", "VX40GM512", kKillCode,
     Then({{"02 B4 02", "00 1234"}, {"02 BA 02 00 0BADCAFE", "010F"}, {"02 BA 02 00 1999D8CA", "00"},
           {"26 01 00", "-"}, {"02 D2 02", "-"}, {"22 20 {UID} 00", "00 00000000"}},
          Then(kFieldCycle, {{"26 01 00", "-"}, {"02 B3 02 00 0BADCAFE", "00"}, {"26 01 00", "00 00 {UID}"}}))},
    {"PasswordThreeOpensTheConfigurationUntilTheFieldGoesOff", "VX40GM512",
     {{"configurationPassword", true}, {"passwords", {{"03", "C0FFEE00"}}}},
     Then({{"02 A1 02 07 01", "0112"}, {"02 B3 02 03 C0FFEE00", "00"}, {"02 A1 02 07 01", "00"},
           {"02 A0 02 07", "00 01"}},
          Then(kFieldCycle, {{"02 A1 02 07 02", "0112"}}))},
    {"ReadSignatureAnswersTheFieldFilesBytes", "VX40GM512",
     {{"signature", "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"}},
     {{"02 DB 02", "00 000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"},
      {"02 DB 02 00", "0102"}}},
};

class Vx40gmSecurityAnswers : public TagField, public ::testing::WithParamInterface<Case> {};

TEST_P(Vx40gmSecurityAnswers, AnswerAsTheTagsRulesSay) {
  const Case& c = GetParam();
  // Each case loads a new tag, so a kill or a lock in one case does not reach the next.
  Load(nlohmann::json::array({Gm(c.extra)}));
  Run(c.steps);
}

INSTANTIATE_TEST_SUITE_P(Vx40gmTags, Vx40gmSecurityAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Vx40gmSecurity = TagField;

TEST_F(Vx40gmSecurity, WhatThePasswordsKeepGoesThroughTheFieldFile) {
  Load(nlohmann::json::array({Gm(kKillCode)}));
  // Lock Kill freezes the kill password but does not stop Kill itself, which still works at the
  // end of this test.
  ASSERT_EQ(Exchange("02 B2 02 00 05"), "00");
  ASSERT_EQ(Exchange("02 B4 02"), "001234");
  // The password has to be combined with the random drawn just before; sent as 0BADCAFE it would
  // be refused here.
  ASSERT_EQ(Exchange("02 BA 02 00 1999D8CA"), "00");
  const nlohmann::json saved = State();
  EXPECT_EQ(saved["passwords"]["00"], "0BADCAFE");
  EXPECT_EQ(saved["killLocked"], true);
  EXPECT_EQ(saved["untraceable"], true);
  // 1234 has been used up, so the entry carries the one that follows it, and the loaded tag goes
  // on with the same sequence.
  EXPECT_EQ(saved["nextRandom"], "295D");
  Load(nlohmann::json::array({saved}));
  EXPECT_EQ(State(), saved);

  // The password is plain again because the load has put the last random back to 0000. The request
  // carries the UID because an untraceable tag stays silent when it is not addressed.
  ASSERT_EQ(Exchange("22 A6 02 " + kUidOnAir + " 00 0BADCAFE"), "00");
  // The killed tag answers nothing more on air, but its entry can still be read and tells why.
  EXPECT_EQ(State()["killed"], true);
}

TEST_F(Vx40gmSecurity, RefusedEntriesNameTheirKey) {
  // Password numbers end at 03. Password 00 is four bytes, so eight are refused, and one byte is
  // too short for 02. The signature must be 32 bytes, the random hex, and untraceable a true or
  // false rather than text.
  const std::pair<nlohmann::json, std::string> refused[] = {
      {{{"passwords", {{"04", "00000000"}}}}, "passwords"},
      {{{"passwords", {{"00", "0000000000000000"}}}}, "passwords.00"},
      {{{"passwords", {{"02", "12"}}}}, "passwords.02"},
      {{{"signature", "00"}}, "signature"},
      {{{"nextRandom", "XYZW"}}, "nextRandom"},
      {{{"untraceable", "yes"}}, "untraceable"},
  };
  for (const auto& [extra, key] : refused) {
    EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Gm(extra)}}})) << key;
    EXPECT_NE(sim.LastError().find(key), std::string::npos) << sim.LastError();
  }
}

}  // namespace
}  // namespace iso15693tags
