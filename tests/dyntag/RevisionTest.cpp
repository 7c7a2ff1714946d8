// One command layer for both silicon revisions of the dynamic tag: the same procedure sends
// each revision's own custom code and title and judges its answer by that revision's rules,
// against a simulated tag of that revision.

#include "CommandHost.h"

#include <functional>

#include "shell/HexText.h"

namespace {

// Both halves are needed for a usable mailbox: static register 0D permits it and MB_CTRL_Dyn
// switches it on. A tag loaded without this answers mailbox reads with error 01.
const nlohmann::json kMailboxOn = {{"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}};

// One call and everything it must leave behind. The frames read as flags, command code,
// manufacturer code, then parameters: 02AE020201 is flags 02, code AE, manufacturer 02, register
// 02, value 01.
struct RevisionCase {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    // Picks the host's row and the simulated tag together; a mismatch between the two is what
    // TheCurrentRevisionsFastMailboxCodesAreUnknownToTheEarlierTag tries on purpose.
    bool earlier;
    std::function<void(dyntag::DynTagCommands&)> command;
    // Compared as a whole list, so an extra or repeated frame fails the row too.
    QStringList sent;
    // Searched for as a substring of the log, so text around the title is not checked.
    const char* logTitle;
    QStringList items;
    QString explanation;
    QString writeTime;  // "--": untouched
};

// Hex text of bytes counting up from 10 and wrapping after FF. The bytes differ from one another
// up to a length of 256, so a wrong pointer shows in the data: the byte at pointer 1 is 11, the
// one at 16 is 20.
QString Message(int bytes)
{
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QString::asprintf("%02X", (0x10 + i) & 0xFF);
    return out;
}

class RevisionCommands : public DynTagCommandTest, public ::testing::WithParamInterface<RevisionCase> {};

TEST_P(RevisionCommands, SendTheRevisionsCodeAndJudgeByItsRules)
{
    const RevisionCase& c = GetParam();
    host.rev = c.earlier ? &dyntag::EarlierRevision() : &dyntag::CurrentRevision();
    nlohmann::json extra = kMailboxOn;
    // Six bytes serve several rows at once: the length row expects 05, the length minus one, and
    // the message row gets one full line of four bytes and one with two.
    extra["mailbox"] = Message(6).toStdString();
    Load(c.earlier ? "VX40GR64K_cut1.1" : "VX40GR64K", extra);
    // The tag memory belongs to the application and outlives a test, so it is emptied right before
    // the command under test.
    tw::App().gTagMemory.Clear();
    c.command(cmd);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_TRUE(host.log.LogText().contains(QString::fromLatin1(c.logTitle))) << host.log.LogText().toStdString();
    EXPECT_EQ(Items(), c.items);
    EXPECT_EQ(host.explain, c.explanation);
    EXPECT_EQ(host.writeTime, c.writeTime);
}

using C = dyntag::DynTagCommands;
const QString kFromHost = QStringLiteral("(02) Command is not recognized");

// A code means different things to the two tags: AE writes a dynamic register on the current one
// and reads it on the earlier one, so the row must decide. Counts go out minus one: reading 6
// message bytes ends in 05. The extended command sends two-byte numbers low byte first, so block
// 0x123 with count 3 becomes 2301 and 0200.
INSTANTIATE_TEST_SUITE_P(
    BothRows, RevisionCommands,
    ::testing::Values(
        RevisionCase{"CurrentDynamicRead", false, [](C& c) { c.ISO15693_ReadDynamicConfiguration(0x00); },
                     {"02AD0200"}, "READ DYNAMIC CONFIGURATION (GPO_CTRL_Dyn @0x00)", {"88 "}, "Data = 88 ", "--"},
        RevisionCase{"EarlierDynamicRead", true, [](C& c) { c.ISO15693_ReadDynamicConfiguration(0x00); },
                     {"02AE0200"}, "READ DYNAMIC REGISTER (0x00)", {"88 "}, "Data = 88 ", "--"},
        RevisionCase{"CurrentDynamicWrite", false, [](C& c) { c.ISO15693_WriteDynamicConfiguration("01", 0x02); },
                     {"02AE020201"}, "WRITE DYNAMIC CONFIGURATION (EH_CTRL_Dyn @0x02)", {"   "}, "Done", "OK"},
        // The earlier revision's register writes leave the result label alone.
        RevisionCase{"EarlierDynamicWrite", true, [](C& c) { c.ISO15693_WriteDynamicConfiguration("01", 0x02); },
                     {"02AF020201"}, "WRITE DYNAMIC CFG", {"   "}, "Done", "--"},
        RevisionCase{"EarlierStaticRead", true, [](C& c) { c.ISO15693_ReadConfiguration(0x05, 1, 1); },
                     {"02A00205"}, "READ CFG", {"FF "}, "Data = FF ", "--"},
        RevisionCase{"EarlierStaticWriteWithoutPassword", true, [](C& c) { c.ISO15693_WriteConfiguration("01", "0D"); },
                     {"02A1020D01"}, "WRITE CFG", {"(0F) Error with no information given"},
                     "(0F) Error with no information given", "--"},
        RevisionCase{"EarlierMessageLength", true, [](C& c) { c.ISO15693_ReadMessageLength(); }, {"02AB02"},
                     "READ MSG LEN", {"05 "}, "Data = 05 ", "--"},
        RevisionCase{"EarlierReadMessage", true, [](C& c) { c.ISO15693_ReadMessage(0x10 - 0x10, 6, 4); },
                     {"02AC020005"}, "READ MSG", {"10 11 12 13 ", "14 15   "}, "Data = 10 11 12 13 14 15   ", "--"},
        // The earlier silicon has no fast dynamic read: the layer never sends it the later
        // revision's CD, only its own normal form.
        RevisionCase{"EarlierHasNoFastDynamicRead", true, [](C& c) { c.ISO15693_FastReadDynamicConfiguration(0x0D); },
                     {"02AE020D"}, "READ DYNAMIC REGISTER (0x0D)", {"01 "}, "Data = 01 ", "--"},
        RevisionCase{"EarlierSecurityStatusTitle", true,
                     [](C& c) { c.ISO15693_ExtendedGetMultipleBlockSecurityStatus(0x123, 3); }, {"023C23010200"},
                     "GET EXTENDED MULTIPLE BLOCK SECURITY STATUS", {"00", "00", "00"}, "Data =  00 00 00", "--"}),
    [](const ::testing::TestParamInfo<RevisionCase>& info) { return std::string(info.param.name); });

using Earlier = DynTagCommandTest;

// Fast Read Message of the earlier revision: code AD, (count - 1) \ 4 + 1 lines whatever
// came back, blank groups past the data.
TEST_F(Earlier, FastReadMessageListsOneLinePerStartedFourBytesAsked)
{
    host.rev = &dyntag::EarlierRevision();
    nlohmann::json extra = kMailboxOn;
    // A full mailbox, so that the longest read, 256 bytes, gets real data for all of its 64 lines.
    extra["mailbox"] = Message(256).toStdString();
    Load("VX40GR64K_cut1.1", extra);
    // The rate is set on the link and does not show in the frame: the requests below start with
    // flags 02 just as the normal-rate ones do.
    host.link().ISO15693_SET_DATARATE(4);
    struct Row {
        int pointer;
        int count;
        int lines;
        QString first;
    };
    for (const Row& r : {Row{1, 1, 1, "11          "}, Row{0, 2, 1, "10 11       "}, Row{0, 4, 1, "10 11 12 13 "},
                         Row{0, 256, 64, "10 11 12 13 "}}) {
        // Keeps Sent() down to the frame of this round.
        sim.ClearTrace();
        const qint32 result = cmd.ISO15693_FastReadMessage(r.pointer, r.count, 4);
        // The count travels minus one, which is how 256 fits into a single byte, as FF.
        EXPECT_EQ(Sent(), QStringList{QStringLiteral("02AD02") + tw::HexFormatN(r.pointer, 2)
                                      + tw::HexFormatN(r.count - 1, 2)})
            << r.count;
        // The result counts hex digits, not bytes: 512 for 256 bytes. A refused read gives 0.
        EXPECT_EQ(result, 2 * r.count) << r.count;
        // Must stop the test on a mismatch, because first() on an empty list is not allowed.
        ASSERT_EQ(Items().size(), r.lines) << r.count;
        EXPECT_EQ(Items().first(), r.first) << r.count;
    }
    // Still the list of the last row. Bytes 252 to 255 of the message have wrapped: 0x10 + 252 =
    // 0x10C, kept as 0C.
    EXPECT_EQ(Items().last(), "0C 0D 0E 0F ");
    EXPECT_TRUE(host.log.LogText().contains("FAST READ MSG"));
}

TEST_F(Earlier, FastReadMessageErrorsFillEveryLine)
{
    host.rev = &dyntag::EarlierRevision();
    Load("VX40GR64K_cut1.1");  // mailbox off
    host.link().ISO15693_SET_DATARATE(4);
    EXPECT_EQ(cmd.ISO15693_FastReadMessage(0, 9, 4), 0);
    EXPECT_EQ(Items(), QStringList(3, "(01) MailBox not available"));
}

TEST_F(Earlier, TheCurrentRevisionsFastMailboxCodesAreUnknownToTheEarlierTag)
{
    // Host and tag differ here on purpose: the layer sends the current codes to the earlier
    // silicon.
    host.rev = &dyntag::CurrentRevision();
    nlohmann::json extra = kMailboxOn;
    // The mailbox is on and filled, so the refusal cannot come from a missing mailbox or message.
    extra["mailbox"] = "AABB";
    Load("VX40GR64K_cut1.1", extra);
    cmd.ISO15693_FastReadMessage(0, 2, 4);  // CC, refused at the normal rate
    EXPECT_EQ(Items(), QStringList{kFromHost});
    cmd.ISO15693_FastReadMessageLength();  // CB
    EXPECT_EQ(Items(), QStringList{kFromHost});
}

TEST_F(Earlier, ConfigurationWritesNeedPasswordZeroAndTheMailboxNeedsItsMode)
{
    host.rev = &dyntag::EarlierRevision();
    Load("VX40GR64K_cut1.1");
    // Refused although it is a dynamic register: the tag wants static register 0D set before it
    // lets the mailbox be switched on.
    cmd.ISO15693_WriteDynamicConfiguration("01", 0x0D);  // MB_MODE still 0
    EXPECT_EQ(Items(), QStringList{"(0F) Error with no information given"});
    cmd.ISO15693_PresentPassword("00", "0000000000000000");
    tw::App().gTagMemory.Clear();
    // The order matters. The static write sets the mode that the dynamic write depends on;
    // swapped, the second would be refused as above.
    cmd.ISO15693_WriteConfiguration("01", "0D");
    cmd.ISO15693_WriteDynamicConfiguration("01", 0x0D);
    // Successful writes add a blank line each, so two writes give two. The read further down
    // replaces the list with its own lines.
    EXPECT_EQ(Items(), (QStringList{"   ", "   "}));
    // Checked in the tag itself, since a blank line only shows that the answer was accepted.
    EXPECT_EQ(sim.TagState(0)["staticRegisters"]["0D"], "01");
    EXPECT_EQ(sim.TagState(0)["dynamicRegisters"]["MB_CTRL_Dyn"], "01");
    // the two reserved registers read 00 and keep it
    cmd.ISO15693_WriteConfiguration("FF", "0B");
    // Reads two registers from 0B on, one per line; the result is again in hex digits, so two
    // bytes make 4.
    EXPECT_EQ(cmd.ISO15693_ReadConfiguration(0x0B, 2, 1), 4);
    EXPECT_EQ(Items(), (QStringList{"00 ", "00 "}));
}

TEST_F(Earlier, TheFramesOfTheBlockAndMailboxReads)
{
    host.rev = &dyntag::EarlierRevision();
    nlohmann::json extra = kMailboxOn;
    extra["mailbox"] = Message(32).toStdString();
    Load("VX40GR64K_cut1.1", extra);
    cmd.ISO15693_ReadMultipleBlocks(0x10, 4, 4);
    EXPECT_EQ(cmd.ISO15693_ReadMessage(16, 6, 4), 12);
    // Both counts are sent minus one: 4 blocks as 03 and 6 bytes as 05. Pointer 16 goes out as 10.
    EXPECT_EQ(Sent(), (QStringList{"02231003", "02AC021005"}));
    // Only the message is left, as the second read replaced the lines of the first. Unlike the
    // fast read, the normal one does not fill its short last line to full width.
    EXPECT_EQ(Items(), (QStringList{"20 21 22 23 ", "24 25   "}));
}

} // namespace
