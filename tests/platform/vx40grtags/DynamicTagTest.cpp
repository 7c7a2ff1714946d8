// The simulated dynamic tags: the extended commands of the ISO15693 core, the static and
// dynamic registers, passwords, the mailbox with its wired-side host and watchdog, Manage
// GPO and the fast forms, as exchanges through the reader library.

#include "../iso15693tags/Iso15693TagFixture.h"

#include <algorithm>

namespace iso15693tags {
namespace {

nlohmann::json Dyn(const std::string& product, nlohmann::json extra = nlohmann::json::object()) {
  nlohmann::json t = {{"type", "VX40GR"}, {"product", product}, {"uid", kUid}};
  t.update(extra);
  return t;
}

const nlohmann::json kNone = nlohmann::json::object();
// The mailbox on: MB_MODE 1 and MB_EN set.
const nlohmann::json kMailboxOn = {{"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}};
const std::string kPresentConfig = "02B30200 0000000000000000";

const Case kCases[] = {
    // Extended commands: two-byte block numbers and counts, least significant byte first.
    {"ExtendedWriteAndReadSingleBlock", "VX40GR64K", kNone,
     {{"02 31 2301 11223344", "00"}, {"02 30 2301", "00 11223344"}, {"02 30 0008", "0110"}}},
    {"ExtendedWriteAndReadMultipleBlocks", "VX40GR64K", kNone,
     {{"02 34 0501 0200 010101010202020203030303", "00"}, {"02 33 0601 0100", "00 02020202 03030303"},
      {"02 34 0001 0400 " + std::string(40, '0'), "0110"}}},
    {"WriteMultipleBlocksOfOneByteNumbers", "VX40GR04K", kNone,
     {{"02 24 10 01 0102030405060708", "00"}, {"02 23 10 01", "00 01020304 05060708"}}},
    {"ExtendedLockThenWriteIs12", "VX40GR16K", kNone,
     {{"02 32 0001", "00"}, {"02 32 0001", "0111"}, {"02 31 0001 AABBCCDD", "0112"}, {"02 3C 0001 0100", "00 01 00"}}},
    {"ExtendedReadMultipleOf256Blocks", "VX40GR16K", kNone, {{"02 33 0000 FF00", "*"}, {"02 33 0000 0001", "0110"}}},
    {"ExtendedGetSystemInfoFollowsItsRequestField", "VX40GR64K", {{"afi", "12"}, {"dsfid", "34"}},
     {{"02 3B 3F", "00 2F {UID} 34 12 FF0703 27 3F080000"}, {"02 3B 02", "00 02 {UID} 12"},
      {"02 3B 10", "00 00 {UID}"}, {"22 3B 0F {UID}", "00 0F {UID} 34 12 FF0703 27"}, {"02 3B", "0102"}}},
    {"GetSystemInfoOfLargeTagsOmitsTheMemorySize", "VX40GR64K", kNone,
     {{"02 2B", "00 0B {UID} 00 00 27"}, {"0A 2B", "00 0F {UID} 00 00 FF07 03 27"}}},
    {"GetSystemInfoOfTheSmallTag", "VX40GR04K", kNone, {{"02 2B", "00 0F {UID} 00 00 7F 03 24"}}},
    {"UnknownCodesAre02", "VX40GR04K", kNone, {{"02 35", "0102"}, {"02 C1 02 00", "0102"}}},

    // Static registers: the map with its gaps, the configuration password, LOCK_CFG.
    {"ReadStaticRegistersAndGaps", "VX40GR04K", kNone,
     {{"02 A0 02 00", "00 88"}, {"02 A0 02 0E", "00 03"}, {"02 A0 02 0B", "0110"}, {"02 A0 02 10", "0110"}}},
    {"StaticWriteNeedsTheConfigurationPassword", "VX40GR04K", kNone,
     {{"02 A1 02 01 05", "010F"}, {kPresentConfig, "00"}, {"02 A1 02 01 FD", "00"}, {"02 A0 02 01", "00 05"},
      {"02 A1 02 0C 01", "0110"}}},
    {"LockConfigFreezesTheRegisters", "VX40GR04K", kNone,
     {{kPresentConfig, "00"}, {"02 A1 02 0F 01", "00"}, {"02 A1 02 0F 00", "0112"}, {"42 A0 02 0F", "00 01 01"}}},
    {"VX40GMHasItsOwnMapAndNoDynamicSide", "VX40GM64K", kNone,
     {{"02 A0 02 00", "0110"}, {"02 A0 02 03", "00 00"}, {"02 A0 02 0F", "00 00"}, {"02 AD 02 0D", "0102"},
      {"02 AB 02", "0102"}}},

    // Passwords 00 to 03, eight bytes each.
    {"PresentAndWritePasswords", "VX40GR04K", {{"passwords", {"0000000000000000", "1111111111111111"}}},
     {{"02 B3 02 01 1111111111111111", "00"}, {"02 B1 02 02 2222222222222222", "010F"},
      {"02 B1 02 01 AAAAAAAAAAAAAAAA", "00"}, {"02 B3 02 01 1111111111111111", "010F"},
      {"02 B3 02 01 AAAAAAAAAAAAAAAA", "00"}, {"02 B3 02 04 AAAAAAAAAAAAAAAA", "0110"},
      {"02 B3 02 01 AAAAAAAA", "0102"}}},
    {"AreaTwoOpensWithItsPassword", "VX40GR04K",
     {{"staticRegisters", {{"05", "00"}, {"06", "0A"}}}, {"passwords", {"0000000000000000", "0000000000000000", "2222222222222222"}}},
     {{"02 20 07", "00 00000000"}, {"02 20 08", "0115"}, {"02 21 08 01020304", "0112"},
      {"02 B3 02 02 2222222222222222", "00"}, {"02 21 08 01020304", "00"}, {"02 20 08", "00 01020304"},
      {"02 2C 07 01", "00 00 14"}}},

    // Dynamic registers.
    {"DynamicRegisters", "VX40GR04K", {{"staticRegisters", {{"0D", "01"}}}},
     {{"02 AD 02 00", "00 88"}, {"02 AD 02 02", "00 04"}, {"02 AD 02 0D", "00 00"}, {"02 AD 02 01", "0110"},
      {"02 AE 02 02 FF", "00"}, {"02 AD 02 02", "00 07"}, {"02 AE 02 0D 01", "00"}, {"02 AD 02 0D", "00 01"},
      {"42 AD 02 0D", "00 00 01"}}},
    {"MailboxNeedsMailboxMode", "VX40GR04K", kNone, {{"02 AE 02 0D 01", "010F"}, {"02 AB 02", "0101"}}},

    // Mailbox from the RF side.
    {"WriteAndReadAMessage", "VX40GR04K", kMailboxOn,
     {{"02 AA 02 02 112233", "00"}, {"02 AB 02", "00 02"}, {"02 AD 02 0D", "00 85"},
      {"02 AC 02 01 01", "00 2233"}, {"02 AC 02 02 01", "010F"}, {"02 AA 02 00 44", "0101"},
      {"02 AA 02 02 1122", "0102"}}},
    {"MailboxOffIs01", "VX40GR04K", kNone, {{"02 AA 02 00 11", "0101"}, {"02 AC 02 00 00", "0101"}}},

    // Manage GPO: GPO_EN with RF_USER_EN or RF_INTERRUPT_EN.
    {"ManageGpo", "VX40GR04K", {{"staticRegisters", {{"00", "85"}}}},
     {{"02 A9 02 00", "00"}, {"02 A9 02 80", "00"}, {"02 A9 02 02", "0102"}, {"02 AE 02 00 00", "00"},
      {"02 A9 02 01", "010F"}}},
    {"ManageGpoWithoutInterruptEnableIs0F", "VX40GR04K", kNone, {{"02 A9 02 80", "010F"}, {"02 A9 02 00", "010F"}}},

    // Fast forms: doubled rate, heard only by a reader in fast mode.
    {"FastCommandsNeedAFastReader", "VX40GR64K", {{"blocks", {"CAFEF00D"}}, {"staticRegisters", {{"0D", "01"}}}},
     {{"02 C4 02 0000", "-"}, {"SELECT 011D", ""}, {"02 C4 02 0000", "00 CAFEF00D"}, {"02 C0 02 00", "00 CAFEF00D"},
      {"02 C5 02 0000 0000", "00 CAFEF00D"}, {"02 CD 02 0D", "00 00"}, {"02 CE 02 0D 01", "00"},
      {"02 CA 02 00 99", "00"}, {"02 CB 02", "00 00"}, {"02 CC 02 00 00", "00 99"}, {"03 CB 02", "0103"}}},

    // The option flag holds a write's answer until the EOF.
    {"OptionFlagHoldsTheWriteAnswerToTheEof", "VX40GR04K", kNone,
     {{"42 21 03 01020304", "-"}, {"EOF", "00"}, {"42 20 03", "00 00 01020304"},
      {kPresentConfig, "00"}, {"42 A1 02 01 04", "-"}, {"EOF", "00"}}},
    {"MakerCodeComesFromTheUid", "VX40GR04K", {{"uid", "E007AABBCCDDEEFF"}}, {{"02 A0 02 00", "-"}, {"02 A0 07 00", "00 88"}}},
};

class DynamicTagAnswers : public TagField, public ::testing::WithParamInterface<Case> {};

TEST_P(DynamicTagAnswers, AnswerAsTheTagsRulesSay) {
  const Case& c = GetParam();
  Load(nlohmann::json::array({Dyn(c.product, c.extra)}));
  Run(c.steps);
}

INSTANTIATE_TEST_SUITE_P(DynamicTags, DynamicTagAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using DynamicTag = TagField;

TEST_F(DynamicTag, AMessageOf256BytesComesBackAsALongAnswer) {
  Load(nlohmann::json::array({Dyn("VX40GR16K", kMailboxOn)}));
  std::string message;
  for (int i = 0; i < 256; ++i) message += "0123456789ABCDEF"[i % 16], message += "0123456789ABCDEF"[i / 16];
  // long-frame mode carries the 260-byte request and the 257-byte answer
  ASSERT_EQ(tw::Reader().QA70NXDll_CVCmd(QStringLiteral("02A8")).status, 0);
  ASSERT_EQ(Exchange("02AA02FF" + message), "00");
  const Heard h = Send("02AC0200FF");
  EXPECT_EQ(h.raw.substr(0, 4), "A004");  // 257 bytes, CRC and status: 260 = 256 + 04
  ASSERT_TRUE(h.clean) << h.raw;
  EXPECT_EQ(h.frame, "00" + message);
}

TEST_F(DynamicTag, TheHostsMessageIsReadByRfAndFreesTheMailbox) {
  Load(nlohmann::json::array({Dyn("VX40GR04K", {{"vcc", true}, {"staticRegisters", {{"0D", "01"}}}})}));
  EXPECT_EQ(sim.Wired(0, "21 0D 01"), std::optional<std::string>("00"));
  EXPECT_EQ(sim.Wired(0, "30 02 AABBCC"), std::optional<std::string>("00"));
  EXPECT_EQ(Exchange("02AD020D"), "0043");  // MB_EN, HOST_PUT_MSG, HOST_CURRENT_MSG
  EXPECT_EQ(Exchange("02AA020011"), "0101");  // the host's message waits: the mailbox is busy
  EXPECT_EQ(Exchange("02AC020002"), "00AABBCC");
  EXPECT_EQ(Exchange("02AD020D"), "0041");
  // the RF side answers; the host reads it to its end
  EXPECT_EQ(Exchange("02AA02011122"), "00");
  EXPECT_EQ(sim.Wired(0, "32"), std::optional<std::string>("0001"));
  EXPECT_EQ(sim.Wired(0, "31 00 01"), std::optional<std::string>("001122"));
  EXPECT_EQ(Exchange("02AD020D"), "0081");
}

TEST_F(DynamicTag, AHostPlannedInTheFieldFilePutsItsMessageBetweenFrames) {
  ASSERT_TRUE(sim.LoadField(nlohmann::json{
      {"wired", {{{"tag", 0}, {"afterFrames", 1}, {"request", "3001ABCD"}}}},
      {"tags", {Dyn("VX40GR04K", {{"vcc", true}, {"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}})}}}))
      << sim.LastError();
  Select("010D");
  EXPECT_EQ(Exchange("02AB02"), "0000");  // the first frame: no message yet
  EXPECT_EQ(Exchange("02AC020001"), "00ABCD");
  EXPECT_EQ(sim.BoardState()["wired"][0]["answer"], "00");
}

// A file the host had begun to send when the desk was saved is still to send once the
// desk is loaded back: its frames come on from the one the reader had not read, then the
// host checks the reader's CRC of the whole file.
TEST_F(DynamicTag, AHostFileSavedPartWayLoadsBackAndTheReaderReadsTheRest) {
  // Ten bytes in frames of four: three frames, each function 0A, total 10, count 3, its number.
  const std::string data = "00112233445566778899";
  const auto frame = [](int number, const std::string& bytes) {
    return "00" "0A000001" "0000000A" "0003" "000" + std::to_string(number) + "0" +
           std::to_string(bytes.size() / 2) + bytes;
  };
  const nlohmann::json tag = Dyn("VX40GR04K", {{"vcc", true},
                                               {"staticRegisters", {{"0D", "01"}}},
                                               {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}},
                                               {"host", {{"send", data}, {"frameSize", 4}}}});
  const std::string readFrame = "02AC020010";  // 17 bytes of the mailbox: a frame of four
  Load(nlohmann::json::array({tag}));
  EXPECT_EQ(Exchange("02AB02"), "0000");  // the host puts frame 1 after the reader's first exchange
  EXPECT_EQ(Exchange("02AB02"), "0010");
  EXPECT_EQ(Exchange(readFrame), frame(1, "00112233"));

  const nlohmann::json saved = sim.SaveField();
  ASSERT_TRUE(sim.Reset());
  ASSERT_TRUE(sim.LoadField(saved)) << sim.LastError();
  EXPECT_EQ(sim.SaveField(), saved) << "loaded back, the desk saves as it was saved";
  Select("010D");
  EXPECT_EQ(Exchange("02AB02"), "0010");
  EXPECT_EQ(Exchange(readFrame), frame(2, "44556677"));
  EXPECT_EQ(Exchange("02AB02"), "000E");
  EXPECT_EQ(Exchange("02AC02000E"), frame(3, "8899"));
  // The reader's CRC of the file padded to whole words: the host reads it, then puts
  // its verdict once the mailbox is free again.
  EXPECT_EQ(Exchange("02AA0208" "0A00000004" "DBF335AA"), "00");
  std::string verdict;
  for (int look = 0; look < 8 && verdict.empty(); ++look)
    if (Exchange("02AD020D") == "0043") verdict = Exchange("02AC020004");
  EXPECT_EQ(verdict, "00" "0A01000000") << "the CRC of the whole file matches";
}

// A file withdrawn (its transfer given as null): the host puts no frame more, and the
// frame it had put that the reader has not read leaves the mailbox.
TEST_F(DynamicTag, AWithdrawnHostFileLeavesNoFrameInTheMailbox) {
  const nlohmann::json tag = Dyn("VX40GR04K", {{"vcc", true},
                                               {"staticRegisters", {{"0D", "01"}}},
                                               {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}},
                                               {"host", {{"send", "00112233445566778899"}, {"frameSize", 4}}}});
  Load(nlohmann::json::array({tag}));
  EXPECT_EQ(Exchange("02AB02"), "0000");  // the host puts frame 1 after this exchange
  EXPECT_EQ(Exchange("02AD020D"), "0043");
  ASSERT_TRUE(sim.SetTagState(0, {{"host", {{"sending", nullptr}}}})) << sim.LastError();
  EXPECT_FALSE(sim.TagState(0)["host"].contains("sending"));
  EXPECT_FALSE(sim.TagState(0)["host"].contains("waiting"));
  // The mailbox is on and empty, and stays so.
  for (int look = 0; look < 3; ++look) EXPECT_EQ(Exchange("02AD020D"), "0001") << look;
  EXPECT_EQ(sim.TagState(0)["mailbox"], "");
  // A message of the host's that is no frame of the file (the desk's own) stays.
  ASSERT_TRUE(sim.SetTagState(0, {{"mailbox", "48656C6C6F"},
                                  {"dynamicRegisters", {{"MB_CTRL_Dyn", "43"}}},
                                  {"host", {{"send", "0011223344"}}}}));
  ASSERT_TRUE(sim.SetTagState(0, {{"host", {{"sending", nullptr}}}})) << sim.LastError();
  EXPECT_EQ(Exchange("02AD020D"), "0043");
  EXPECT_EQ(sim.TagState(0)["mailbox"], "48656C6C6F");
}

TEST_F(DynamicTag, WithoutVccTheHostIsSilentAndAFieldOffEmptiesTheMailbox) {
  Load(nlohmann::json::array({Dyn("VX40GR04K", kMailboxOn)}));
  EXPECT_EQ(sim.Wired(0, "32"), std::optional<std::string>(""));
  ASSERT_EQ(Exchange("02AA020011"), "00");
  FieldCycle();
  EXPECT_EQ(Exchange("02AD020D"), "0000");
  EXPECT_EQ(Exchange("02AB02"), "0101");
}

TEST_F(DynamicTag, TheWatchdogGivesAnUnreadMessageBack) {
  // MB_WDG 2: 60 ms
  Load(nlohmann::json::array({Dyn("VX40GR04K", {{"vcc", true}, {"staticRegisters", {{"0D", "01"}, {"0E", "02"}}},
                                                {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}})}));
  ASSERT_EQ(Exchange("02AA020011"), "00");
  ASSERT_TRUE(sim.AdvanceClock(50000));
  EXPECT_EQ(Exchange("02AD020D"), "0085");
  ASSERT_TRUE(sim.AdvanceClock(10000));
  EXPECT_EQ(Exchange("02AD020D"), "0091");  // RF_PUT_MSG cleared, HOST_MISS_MSG set
  EXPECT_EQ(Exchange("02AA020022"), "00");  // the mailbox is free again
}

TEST_F(DynamicTag, StateGoesBackAndForthThroughTheFieldFile) {
  Load(nlohmann::json::array({Dyn("VX40GR64K", {{"vcc", true}, {"staticRegisters", {{"0D", "01"}, {"00", "85"}}},
                                                {"dynamicRegisters", {{"MB_CTRL_Dyn", "43"}}}, {"mailbox", "CAFE"}})}));
  ASSERT_EQ(Exchange("02A90200"), "00");
  const nlohmann::json saved = State();
  EXPECT_EQ(saved["mailbox"], "CAFE");
  EXPECT_EQ(saved["staticRegisters"]["00"], "85");
  EXPECT_EQ(saved["gpo"]["set"], true);
  EXPECT_FALSE(saved["staticRegisters"].contains("0B"));
  Load(nlohmann::json::array({saved}));
  EXPECT_EQ(State(), saved);
  EXPECT_EQ(Exchange("02AC020001"), "00CAFE");
}

TEST_F(DynamicTag, RefusedEntriesNameTheirKey) {
  const std::pair<nlohmann::json, std::string> refused[] = {
      {{{"product", "VX40GR32K"}}, "product"},
      {{{"staticRegisters", {{"0B", "00"}}}}, "staticRegisters"},
      {{{"passwords", {"1234"}}}, "passwords"},
      {{{"mailbox", "ABC"}}, "mailbox"},
  };
  for (const auto& [extra, key] : refused) {
    EXPECT_FALSE(sim.LoadField(nlohmann::json{{"tags", {Dyn("VX40GR04K", extra)}}})) << key;
    EXPECT_NE(sim.LastError().find(key), std::string::npos) << sim.LastError();
  }
}

}  // namespace
}  // namespace iso15693tags
