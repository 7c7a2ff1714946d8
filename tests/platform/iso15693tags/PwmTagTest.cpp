// The PWM tags VX40GR02K-W1/W2: control blocks F8 and F9, the configuration registers, the
// passwords and the access rules they open, as short exchanges through the reader library.

#include "Iso15693TagFixture.h"

namespace iso15693tags {
namespace {

nlohmann::json PwmTagEntry(const char* product, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json t = {{"type", "VX40GR-PWM"}, {"product", product}, {"uid", kUid}};
  t.update(extra);
  return t;
}

const nlohmann::json kNone = nlohmann::json::object();
// Passwords 00 PWM, 01 area 1, 02 area 2, 03 configuration.
const nlohmann::json kPasswords = {{"passwords", {"11111111", "22222222", "33333333", "44444444"}}};

nlohmann::json With(nlohmann::json a, const nlohmann::json& b) {
  a.update(b);
  return a;
}

const Case kPwmCases[] = {
    // The control blocks: F8 on both references, F9 on the W2 only; F8 lockable, F9 not.
    {"ControlBlockWriteThenRead", "VX40GR02K-W2", kNone,
     {{"0221F8D514DF86", "00"}, {"0220F8", "00D514DF86"}, {"0221F9803E409F", "00"}, {"0220F9", "00803E409F"}}},
    {"SecondControlBlockIs10OnTheW1", "VX40GR02K-W1", kNone, {{"0220F9", "0110"}, {"0221F900000000", "0110"}}},
    {"ControlBlockLockRefusesWrites", "VX40GR02K-W2", kNone,
     {{"0222F8", "00"}, {"0222F8", "0111"}, {"0221F800000000", "0112"}, {"4220F8", "000100000000"},
      {"0222F9", "0110"}}},
    {"ControlBlockWithOptionFlagAnswersAtEof", "VX40GR02K-W2", kNone,
     {{"4221F8803E409F", "-"}, {"EOF", "00"}, {"0220F8", "00803E409F"}}},
    {"UserBlocksAsOnAnyTag", "VX40GR02K-W1", kNone,
     {{"02210511223344", "00"}, {"022005", "0011223344"}, {"022040", "0110"}, {"022C0003", "0000000000"}}},

    // Configuration registers 00-05: read freely; written with the CFG password, not after LOCKCFG.
    {"ConfigReadAndRange", "VX40GR02K-W2", {{"config", {"00", "00", "00", "5E"}}},
     {{"02A00203", "005E"}, {"02A00206", "0110"}, {"02A002", "0102"}}},
    {"ConfigWriteWantsTheCfgPassword", "VX40GR02K-W2", kPasswords,
     {{"02A1020301", "010F"}, {"02B3020344444444", "00"}, {"02A1020301", "00"}, {"02A00203", "0001"}}},
    {"LockCfgEndsConfigWrites", "VX40GR02K-W2", kPasswords,
     {{"02B3020344444444", "00"}, {"02A1020401", "00"}, {"02A1020501", "0112"}, {"02A00204", "0001"}}},

    // Passwords: presented until field off, a wrong one closes all, written while presented.
    {"WrongPasswordIs0FAndClosesAll", "VX40GR02K-W2", kPasswords,
     {{"02B3020344444444", "00"}, {"02B3020099999999", "010F"}, {"02A1020301", "010F"}}},
    {"WritePasswordWhilePresented", "VX40GR02K-W2", kPasswords,
     {{"02B1020055555555", "010F"}, {"02B3020011111111", "00"}, {"02B1020055555555", "00"},
      {"02B3020055555555", "00"}}},
    {"PasswordNumberAbove03Is10", "VX40GR02K-W2", kNone, {{"02B3020400000000", "0110"}}},
    {"Area1PasswordOf64BitsWithAsize", "VX40GR02K-W2",
     With(kPasswords, {{"config", {"04"}}, {"passwords", {"11111111", "2222222222222222"}}}),
     {{"02B3020122222222", "0102"}, {"02B302012222222222222222", "00"}}},

    // Areas by their security attributes: 15 for a refused read, 12 for a refused write.
    {"Area1ReadAndWriteWithPassword", "VX40GR02K-W2", With(kPasswords, {{"config", {"02"}}}),
     {{"022000", "0115"}, {"02210011223344", "0112"}, {"022020", "0000000000"}, {"02B3020122222222", "00"},
      {"02210011223344", "00"}, {"022000", "0011223344"}}},
    {"Area2WriteNeverWithAttribute3", "VX40GR02K-W2", With(kPasswords, {{"config", {"00", "03"}}}),
     {{"02B3020233333333", "00"}, {"022020", "0000000000"}, {"02212011223344", "0112"}}},
    {"PwmBlocksWriteWithPwmPassword", "VX40GR02K-W2", With(kPasswords, {{"config", {"00", "00", "01"}}}),
     {{"0220F8", "0000000000"}, {"0221F8803E409F", "0112"}, {"02B3020011111111", "00"}, {"0221F8803E409F", "00"}}},
    {"BlockSecurityStatusShowsTheAreaAttribute", "VX40GR02K-W2",
     {{"config", {"01", "02"}}, {"lockedBlocks", {1}}}, {{"022C0001", "000203"}, {"022C2000", "0004"}}},
};

class PwmTagAnswers : public TagField, public ::testing::WithParamInterface<Case> {};

TEST_P(PwmTagAnswers, AnswerAsTheProtectionRulesSay) {
  const Case& c = GetParam();
  Load(nlohmann::json::array({PwmTagEntry(c.product, c.extra)}));
  Run(c.steps);
}

INSTANTIATE_TEST_SUITE_P(PwmTags, PwmTagAnswers, ::testing::ValuesIn(kPwmCases),
                         [](const auto& info) { return std::string(info.param.name); });

class PwmTagState : public TagField {};

TEST_F(PwmTagState, TheOutputIsReadBackFromTheControlBlock) {
  Load(nlohmann::json::array({PwmTagEntry("VX40GR02K-W2")}));
  EXPECT_EQ(Exchange("0221F8D514DF86"), "00");
  const auto pwm = State()["pwm"];
  ASSERT_EQ(pwm.size(), 2u);
  EXPECT_EQ(pwm[0]["period"], 5333);
  EXPECT_EQ(pwm[0]["pulseWidth"], 1759);
  EXPECT_EQ(pwm[0]["enabled"], true);
  EXPECT_EQ(pwm[1]["enabled"], false);
}

TEST_F(PwmTagState, PresentedPasswordsEndWithTheField) {
  Load(nlohmann::json::array({PwmTagEntry("VX40GR02K-W1", kPasswords)}));
  EXPECT_EQ(Exchange("02B3020344444444"), "00");
  EXPECT_EQ(State()["presentedPasswords"], nlohmann::json::array({3}));
  FieldCycle();
  EXPECT_TRUE(State()["presentedPasswords"].empty());
  EXPECT_EQ(Exchange("02A1020301"), "010F");
}

TEST_F(PwmTagState, SaveAndLoadGiveTheSameTag) {
  Load(nlohmann::json::array({PwmTagEntry("VX40GR02K-W2", With(kPasswords, {{"pwmBlocks", {"803E409F"}}, {"config", {"01", "02"}}}))}));
  const nlohmann::json saved = State();
  ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({saved})}})) << sim.LastError();
  EXPECT_EQ(State(), saved);
}

TEST_F(PwmTagState, AnUnknownProductIsRefused) {
  EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({PwmTagEntry("VX40GR02K-W3")})}}));
  EXPECT_NE(sim.LastError().find("product"), std::string::npos);
}

}  // namespace
}  // namespace iso15693tags
