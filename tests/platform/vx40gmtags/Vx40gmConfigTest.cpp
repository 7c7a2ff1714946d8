// The simulated VX40GM tags' configuration registers, EAS commands and EAS area, as
// exchanges through the reader library, the tag's state read back from the field file.

#include "../iso15693tags/Iso15693TagFixture.h"

namespace iso15693tags {
namespace {

nlohmann::json Gm(nlohmann::json extra = nlohmann::json::object(), const std::string& product = "VX40GM512") {
  // The keys of extra are merged last and replace those set here.
  nlohmann::json t = {{"type", "VX40GM"}, {"product", product}, {"uid", kUid}};
  t.update(extra);
  return t;
}

// Registers 0 to 7: area rights, EAS protection, counter set-up, counter 1234h, tamper, lock, KID.
const nlohmann::json kRegisters = {{"registers", {"0D", "02", "00", "01", "3412", "01", "00", "A5"}}};
// The area's eight entries are blocks F8 to FF in that order, four bytes each. The id is in the
// order in which a mask names it on air, 12 before 34.
const nlohmann::json kEasSet = {
    {"eas", {{"set", true}, {"id", "1234"}, {"area", {"E0E1E2E3", "E4E5E6E7", "E8E9EAEB", "ECEDEEEF",
                                                       "F0F1F2F3", "F4F5F6F7", "F8F9FAFB", "FCFDFEFF"}}}}};
const nlohmann::json kNone = nlohmann::json::object();
// The same eight blocks run together, 32 bytes. A change to the area in kEasSet has to be made
// here too.
const std::string kTelegram = "E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEFF0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF";

// The steps of a case run in order on one tag, so a step may rely on what an earlier one wrote or
// presented. "-" expects silence. Other answers begin with 00, or with 01 and an error code: 02
// for a malformed request, 10 for a register or block range that does not exist, 11 for a lock
// already set, 12 for a refused change, 15 for a refused read. The length of an EAS mask is in
// bits: 08 12 compares the id's first byte, 10 12 34 both bytes, 00 nothing, and 07 is refused.
const Case kCases[] = {
    {"ReadConfigurationAnswersEachRegister", "VX40GM512", kRegisters,
     {{"02 A0 02 00", "00 0D"}, {"02 A0 02 01", "00 02"}, {"02 A0 02 04", "00 3412"}, {"02 A0 02 05", "00 01"},
      {"22 A0 02 {UID} 07", "00 A5"}, {"02 A0 02 08", "0110"}, {"02 A0 02", "0102"}, {"02 A0 02 00 00", "0102"}}},
    {"WriteConfigurationChangesTheWritableRegisters", "VX40GM02K", kRegisters,
     {{"02 A1 02 03 01", "00"}, {"02 A0 02 03", "00 01"}, {"02 A1 02 07 5A", "00"}, {"02 A0 02 07", "00 5A"},
      {"02 A1 02 04 00", "0112"}, {"02 A1 02 05 00", "0112"}, {"02 A1 02 08 00", "0110"}, {"02 A1 02 07", "0102"}}},
    {"ClearingTheCounterSetsItToZero", "VX40GM512", kRegisters,
     {{"02 A1 02 03 03", "00"}, {"02 A0 02 04", "00 0000"}, {"02 A0 02 03", "00 03"}}},
    {"TheLockBitFreezesTheConfiguration", "VX40GM512", kRegisters,
     {{"02 A1 02 06 01", "00"}, {"02 A1 02 07 00", "0112"}, {"02 A1 02 06 00", "0112"}, {"02 A0 02 06", "00 01"},
      {"02 A0 02 07", "00 A5"}}},
    {"AConfigurationPasswordInTheFieldFileRefusesWrites", "VX40GM512", {{"configurationPassword", true}},
     {{"02 A1 02 07 01", "0112"}, {"02 A0 02 07", "00 00"}, {"02 B3 02 03 00000000", "00"},
      {"02 A1 02 07 01", "00"}, {"SELECT 0000", ""}, {"SELECT 010D", ""}, {"02 A1 02 07 02", "0112"}}},
    {"AreaOneRightsAskForPasswordOne", "VX40GM512", {{"registers", {"01", "00", "00", "00", "0000", "00", "00", "00"}}},
     {{"02 21 0F 11111111", "0112"}, {"02 20 0F", "00 00000000"}, {"02 B3 02 01 00000000", "00"},
      {"02 21 0F 11111111", "00"}, {"02 20 0F", "00 11111111"}}},
    {"TwoAreasWithTheirOwnPasswords", "VX40GM512", {{"registers", {"06", "01", "00", "00", "0000", "00", "00", "00"}}},
     {{"02 20 00", "0115"}, {"02 21 00 11111111", "0112"}, {"02 23 06 03", "0115"}, {"02 20 08", "00 00000000"},
      {"02 21 08 22222222", "0112"}, {"02 B3 02 02 00000000", "00"}, {"02 21 08 22222222", "00"},
      {"02 20 00", "0115"}, {"02 B3 02 01 00000000", "00"}, {"02 23 07 01", "00 00000000 22222222"}}},
    {"WriteConfigurationWithTheOptionFlagAnswersAtTheEof", "VX40GM512", kNone,
     {{"42 A1 02 07 11", "-"}, {"EOF", "00"}, {"02 A0 02 07", "00 11"}}},
    {"SetAndResetEasDecideWhetherEnableEasAnswers", "VX40GM512", kNone,
     {{"02 A5 02", "-"}, {"02 A2 02", "00"}, {"02 A5 02", "00 " + std::string(64, '0')}, {"02 A3 02", "00"},
      {"02 A5 02", "-"}, {"02 A2 02 00", "0102"}}},
    {"EnableEasAnswersTheEasAreaAsItsTelegram", "VX40GM02K", kEasSet,
     {{"02 A5 02", "00 " + kTelegram}, {"22 A5 02 {UID}", "00 " + kTelegram}, {"02 A5 02 00", "0102"}}},
    {"EnableEasWithTheOptionFlagAnswersOnlyToItsIdMask", "VX40GM512", kEasSet,
     {{"42 A5 02 00", "00 " + kTelegram}, {"42 A5 02 08 12", "00 " + kTelegram}, {"42 A5 02 08 34", "-"},
      {"42 A5 02 10 12 34", "00 " + kTelegram}, {"42 A5 02 10 34 12", "-"}, {"42 A5 02 10 12", "0102"},
      {"42 A5 02 07 12", "0102"}, {"42 A5 02", "0102"}}},
    {"WriteEasIdAndConfigurationShortenTheTelegram", "VX40GM512", kEasSet,
     {{"02 A7 02 56 78", "00"}, {"42 A5 02 08 12", "-"}, {"42 A5 02 10 56 78", "00 " + kTelegram},
      {"02 A8 02 01", "00"}, {"02 A5 02", "00 " + kTelegram.substr(0, 32)}, {"02 A7 02 56", "0102"},
      {"02 A8 02", "0102"}}},
    {"LockEasFreezesTheEasFeatures", "VX40GM512", kEasSet,
     {{"02 A4 02", "00"}, {"02 A3 02", "0112"}, {"02 A2 02", "0112"}, {"02 A7 02 00 00", "0112"},
      {"02 A8 02 01", "0112"}, {"02 21 F8 00000000", "0112"}, {"02 A4 02", "0111"}, {"02 A5 02", "00 " + kTelegram},
      {"42 20 F8", "00 01 E0E1E2E3"}}},
    {"EasWriteProtectionWithoutTheConfigurationPasswordRefusesChanges", "VX40GM512",
     {{"registers", {"00", "00", "01", "00", "0000", "00", "00", "00"}}},
     {{"02 A2 02", "0112"}, {"02 A7 02 12 34", "0112"}, {"02 21 FF 01020304", "0112"}, {"02 20 FF", "00 00000000"},
      {"02 B3 02 03 00000000", "00"}, {"02 A2 02", "00"}, {"02 21 FF 01020304", "00"}}},
    {"TheEasAreaIsBlocksF8ToFF", "VX40GM512", kEasSet,
     {{"02 20 F8", "00 E0E1E2E3"}, {"02 20 FF", "00 FCFDFEFF"}, {"42 20 FC", "00 00 F0F1F2F3"},
      {"02 23 FE 01", "00 F8F9FAFB FCFDFEFF"}, {"02 23 FC 07", "0110"}, {"02 21 FE 01020304", "00"},
      {"02 20 FE", "00 01020304"}, {"02 21 F9 0102", "0102"}, {"02 20 F7", "0110"}, {"02 20 00", "00 00000000"},
      {"SELECT 011D", ""}, {"02 C0 02 F8", "00 E0E1E2E3"}, {"02 C3 02 F8 00", "00 E0E1E2E3"}}},
    {"AnEasAreaWriteWithTheOptionFlagAnswersAtTheEof", "VX40GM512", kNone,
     {{"42 21 F8 0A0B0C0D", "-"}, {"EOF", "00"}, {"02 20 F8", "00 0A0B0C0D"}}},
};

// TEST_P needs a fixture with the parameter interface, so an alias of TagField, as used for the
// plain tests below, would not do.
class Vx40gmConfigAnswers : public TagField, public ::testing::WithParamInterface<Case> {};

TEST_P(Vx40gmConfigAnswers, AnswerAsTheTagsRulesSay) {
  const Case& c = GetParam();
  // The product comes from the case, because some cases run on VX40GM02K.
  Load(nlohmann::json::array({Gm(c.extra, c.product)}));
  Run(c.steps);
}

// The case's name becomes the test's name, so GoogleTest needs it to be unique in the table and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Vx40gmConfig, Vx40gmConfigAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Vx40gmConfigTag = TagField;

TEST_F(Vx40gmConfigTag, AnEnabledCounterCountsEachPowerOn) {
  // Register 4 holds the counter low byte first: FF00 is 00FFh, chosen so that the next count
  // carries into the high byte. Register 3 is loaded as 03, enabled and with the clearing bit set.
  Load(nlohmann::json::array({Gm({{"registers", {"00", "00", "00", "03", "FF00", "00", "00", "00"}}})}));
  // Switching the field off and on counts once: 00FFh + 1 = 0100h, read as 0001. Register 3 is
  // back to 01, and the counter was not cleared on the way. Writing 00 then disables the counter,
  // so the second field cycle leaves it at 0100h.
  Run({{"SELECT 0000", ""}, {"SELECT 010D", ""}, {"02 A0 02 04", "00 0001"}, {"02 A0 02 03", "00 01"},
       {"02 A1 02 03 00", "00"}, {"SELECT 0000", ""}, {"SELECT 010D", ""}, {"02 A0 02 04", "00 0001"}});
}

TEST_F(Vx40gmConfigTag, RegistersAndEasGoBackAndForthThroughTheFieldFile) {
  // A copy, since kRegisters is shared by the cases. The two sets have different top-level keys,
  // so merging the EAS part keeps the registers.
  nlohmann::json extra = kRegisters;
  extra.update(kEasSet);
  Load(nlohmann::json::array({Gm(extra)}));
  // The EAS lock must come last: after it, the EAS configuration and the area writes would be
  // refused with 0112. Register 6 is 00, so the configuration is not locked and register 7 can be
  // written.
  Run({{"02 A1 02 07 77", "00"}, {"02 A8 02 01", "00"}, {"02 21 F9 01020304", "00"}, {"02 A4 02", "00"}});
  const nlohmann::json saved = State();
  // Only the last register has changed. The counter is saved as 3412, in the order it has on air.
  EXPECT_EQ(saved["registers"], nlohmann::json({"0D", "02", "00", "01", "3412", "01", "00", "77"}));
  EXPECT_EQ(saved["eas"]["set"], true);
  EXPECT_EQ(saved["eas"]["locked"], true);
  EXPECT_EQ(saved["eas"]["id"], "1234");
  EXPECT_EQ(saved["eas"]["config"], "01");
  // Block F9 is F8 + 1, so it is entry 1 of the area.
  EXPECT_EQ(saved["eas"]["area"][1], "01020304");
  Load(nlohmann::json::array({saved}));
  // Saving, loading and saving again must give the same entry, or state would be lost each time a
  // field file is stored.
  EXPECT_EQ(State(), saved);
}

TEST_F(Vx40gmConfigTag, RefusedEntriesNameTheirKey) {
  // The second entry gives all eight registers one byte, but register 4, the counter, needs two,
  // so the error names index 4. The EAS entries fail on length: one byte for an id of two, two
  // bytes for an area block of four.
  const std::pair<nlohmann::json, std::string> refused[] = {
      {{{"registers", {"00"}}}, "registers"},
      {{{"registers", {"00", "00", "00", "00", "00", "00", "00", "00"}}}, "registers[4]"},
      {{{"eas", {{"id", "12"}}}}, "eas.id"},
      {{{"eas", {{"area", {"1234"}}}}}, "eas.area"},
      {{{"eas", 5}}, "eas"},
  };
  for (const auto& [extra, key] : refused) {
    EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Gm(extra)}}})) << key;
    // LastError has to be read right after the refused load, before the next pass loads another
    // entry.
    EXPECT_NE(sim.LastError().find(key), std::string::npos) << sim.LastError();
  }
}

}  // namespace
}  // namespace iso15693tags
