// The command procedures against a simulated VX40GR tag: what they keep in gTagMemory, what
// the explanation, result and register views show, what the log holds, and how they take
// long answers, CRC notes, lost links, tag errors and stop requests.

#include "CommandHost.h"

#include "shell/Dialogs.h"

namespace {

// Static register 0D permits the mailbox and MB_CTRL_Dyn switches it on. Both are needed: with the
// static one at 0 the tag refuses to set the dynamic one.
const nlohmann::json kMailboxOn = {{"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}};

// Builds counting bytes, each as two hex digits, so a lost or swapped byte shows. The count wraps
// after FF, and Hex(256) runs from 00 to FF exactly once.
QString Hex(int bytes, int seed = 0)
{
    QString out;
    for (int i = 0; i < bytes; ++i)
        out += QString::asprintf("%02X", (i + seed) & 0xFF);
    return out;
}

using Commands = DynTagCommandTest;

TEST_F(Commands, SingleReadsKeepOneLinePerBlockAndWrapAtTheOneByteMask)
{
    Load("VX40GR16K", {{"blocks", {"11223344"}}});
    // The third block number, 100, is masked to 00 and so reads the block that holds 11223344. The
    // return value is the character count of the last response alone: 2 for the flags and 8 for
    // four bytes.
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0xFE, 4, 4), 10);
    EXPECT_EQ(Sent(), (QStringList{"0220FE", "0220FF", "022000", "022001"}));
    EXPECT_EQ(Items(), (QStringList{"00 00 00 00 ", "00 00 00 00 ", "11 22 33 44 ", "00 00 00 00 "}));
    // Each block overwrites the explanation, so the last one read remains.
    EXPECT_EQ(host.explain, "Data = 00 00 00 00 ");
    host.option = true;
    // With the option flag each block comes with a security byte in front: 2 + 2 + 8 characters.
    // The new read also replaces the four lines of the one before.
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0, 1, 4), 12);
    EXPECT_EQ(Items(), QStringList{"00   11 22 33 44 "});
}

TEST_F(Commands, ExtendedSingleReadsWrapAtTheLastBlock)
{
    Load("VX40GR64K");
    // The extended read wraps at this global, not at one byte: after 7FF comes 0. On air the block
    // number goes low byte first, so 7FE is sent as FE07.
    tw::App().gLastPageIndex = 0x7FF;
    cmd.ISO15693_ExtendedReadSingleBlock(0x7FE, 3, 4);
    EXPECT_EQ(Sent(), (QStringList{"0230FE07", "0230FF07", "02300000"}));
}

TEST_F(Commands, ABlockWithoutAnswerKeepsTheReadersAnswerAndTheResultFollowsTheLastBlock)
{
    Load("VX40GR04K");
    ASSERT_TRUE(sim.SilenceNext(1));
    // The run goes on after the silent block. The 4 is the length of the last response, an error
    // flag and the code 10.
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0x7F, 2, 4), 4);  // 7F silent, 80 past the memory
    EXPECT_EQ(Items(), (QStringList{"8700", "(10) Block address not available"}));
    EXPECT_EQ(host.explain, "(10) Block address not available");
    ASSERT_TRUE(sim.SilenceNext(1));
    // When the last block is the silent one there is no response to count, hence 0.
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0, 1, 4), 0);
}

TEST_F(Commands, AStopEndsTheRunAfterTheBlockInProgress)
{
    Load("VX40GR04K");
    // The flag is set before the run starts, and the first block still goes out because the stop
    // is looked at after a block.
    tw::App().gStopRequested = true;
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0, 5, 4), -1);
    EXPECT_EQ(Sent().size(), 1);
    EXPECT_TRUE(tw::App().gStopRequested);
    host.link().ISO15693_SET_DATARATE(4);  // fast mode
    // The fast variant also ends early but differs from the normal one in two ways: it returns -99
    // instead of -1, and it clears the stop flag itself.
    EXPECT_EQ(cmd.ISO15693_FastReadSingleBlock(0, 5, 4), -99);
    EXPECT_FALSE(tw::App().gStopRequested);
}

TEST_F(Commands, WritesAndLocksReportOkOrHsAndKeepTheirOutcome)
{
    Load("VX40GR04K");
    // Sixteen bytes at four a block fill blocks 4 to 7, with the spaces dropped. Block 5 therefore
    // holds 05060708, which the end of this test relies on.
    EXPECT_EQ(cmd.ISO15693_WriteMultipleBlocks(4, "01020304 05060708 090A0B0C 0D0E0F10", 4), 2);
    EXPECT_EQ(Items(), QStringList(4, "(00) No error during Prog sequence"));
    EXPECT_EQ(host.writeTime, "OK");
    EXPECT_EQ(host.explain, "Done");
    cmd.ISO15693_LockBlock(5);
    // Locking the same block again is the error case; its message replaces the items kept before.
    cmd.ISO15693_LockBlock(5);
    EXPECT_EQ(Items(), QStringList{"(11) Block is already locked"});
    EXPECT_EQ(host.writeTime, "HS");
    tw::App().gTagMemory.Clear();
    EXPECT_EQ(cmd.ISO15693_WriteSingleBlock(5, "AABBCCDD", 4), 4);
    EXPECT_EQ(Items(), QStringList{"(12) Block is locked, content cannot be changed"});
    // The tag's own state proves that the refused write left the earlier content in place.
    EXPECT_EQ(sim.TagState(0)["blocks"][5], "05060708");
}

TEST_F(Commands, WithTheLogOffWritesStayOutOfTheLogWhileLocksAreLogged)
{
    Load("VX40GR04K");
    // With this off a write still fills the request box; only the log stays empty, until the lock
    // below writes to it.
    host.logAlways = false;
    cmd.ISO15693_WriteSingleBlock(1, "01020304", 4);
    EXPECT_TRUE(host.log.LogText().isEmpty());
    EXPECT_EQ(host.request, "02210101020304");
    cmd.ISO15693_LockBlock(1);
    EXPECT_TRUE(host.log.LogText().contains("LOCK"));
}

TEST_F(Commands, NoTagMakesTheSingleWriteShowTheReadersAnswer)
{
    Load("VX40GR04K");
    ASSERT_TRUE(sim.SilenceNext(1));
    cmd.ISO15693_WriteSingleBlock(1, "01020304", 4);
    EXPECT_EQ(host.explain, "8700");
    // Silence counts neither as OK nor as HS, so the write time shows dashes, and the explanation
    // gives the reader's own code.
    EXPECT_EQ(host.writeTime, "--");
}

TEST_F(Commands, MultipleReadsCutTheResponseIntoBlockLinesAndTakeLongAnswers)
{
    Load("VX40GR64K", {{"blocks", {"11223344", "55667788"}}, {"lockedBlocks", {1}}});
    host.option = true;
    // One response holds both blocks: 2 characters of flags, then 2 + 8 for each, 22 in all. The
    // 01 before the second line is the security byte of the locked block.
    EXPECT_EQ(cmd.ISO15693_ReadMultipleBlocks(0, 2, 4), 22);
    EXPECT_EQ(Items(), (QStringList{"00   11 22 33 44 ", "01   55 66 77 88 "}));
    EXPECT_EQ(host.explain, "Data = 00   11 22 33 44 01   55 66 77 88 ");
    host.option = false;
    // Emptied so that the 128 lines counted below come from the long read alone.
    tw::App().gTagMemory.Clear();
    // 128 blocks: 513 response bytes, the board's "C0" answer
    EXPECT_EQ(cmd.ISO15693_ExtendedReadMultipleBlocks(0, 128, 4), 2 + 128 * 8);
    EXPECT_EQ(host.answer.left(4), "C004");
    ASSERT_EQ(Items().size(), 128);
    EXPECT_EQ(Items()[1], "55 66 77 88 ");
}

TEST_F(Commands, AMultipleReadThatFailsKeepsOneItemPerBlock)
{
    Load("VX40GR04K");
    // Block 7F is the last one, so a read of two runs past the end and the tag refuses it whole.
    // The error is kept once for each block asked for, and the result is 0, where the single read
    // returns the length of the error response.
    EXPECT_EQ(cmd.ISO15693_ReadMultipleBlocks(0x7F, 2, 4), 0);
    EXPECT_EQ(Items(), QStringList(2, "(10) Block address not available"));
    tw::App().gTagMemory.Clear();
    ASSERT_TRUE(sim.SilenceNext(1));
    EXPECT_EQ(cmd.ISO15693_ReadMultipleBlocks(0, 3, 4), 0);
    // Here silence is kept as words, not as the reader's 8700 that the single read keeps.
    EXPECT_EQ(Items(), QStringList(3, "no detected answer"));
    EXPECT_EQ(host.explain, "");
}

TEST_F(Commands, SecurityStatusGivesOneByteABlockAcrossCalls)
{
    Load("VX40GR16K", {{"lockedBlocks", {1}}});
    // One byte a block: 2 + 3 * 2 characters.
    EXPECT_EQ(cmd.ISO15693_GetMultipleBlockSecurityStatus(0, 3), 8);
    EXPECT_EQ(host.explain, "Data =  00 01 00");
    EXPECT_EQ(cmd.ISO15693_ExtendedGetMultipleBlockSecurityStatus(0x100, 256), 2 + 512);
    EXPECT_EQ(host.answer.left(4), "A004");
    // Unlike a single read, this command adds to what is kept: 3 items from the first call and 256
    // from the second, with the first three still in front.
    EXPECT_EQ(Items().size(), 259);
    EXPECT_EQ(Items().mid(0, 3), (QStringList{"00", "01", "00"}));
}

TEST_F(Commands, TheMailboxWrittenReadAndMeasured)
{
    Load("VX40GR04K", kMailboxOn);
    tw::App().gTagMemory.Clear();
    // The length byte is the message length minus one, so five bytes go with 04, and the length
    // read below returns the same 04.
    cmd.ISO15693_WriteMessage("11 22 33 44 55", "04");
    EXPECT_EQ(host.writeTime, "OK");
    EXPECT_EQ(host.explain, "Done");
    // A successful message write leaves one empty item, not the text a block write leaves.
    EXPECT_EQ(Items(), QStringList{""});
    EXPECT_EQ(cmd.ISO15693_ReadMessageLength(), 4);
    EXPECT_EQ(host.messageLength, "04");
    EXPECT_EQ(Items(), QStringList{"04 "});
    // The result counts message characters only, 5 * 2, without the flags that block reads
    // include. The last argument is the line width in bytes, and a short line gets one space for
    // each byte it lacks: three after "55 ".
    EXPECT_EQ(cmd.ISO15693_ReadMessage(0, 5, 4), 10);
    EXPECT_EQ(Items(), (QStringList{"11 22 33 44 ", "55    "}));
    EXPECT_EQ(host.explain, "Data = 11 22 33 44 55    ");
    EXPECT_EQ(cmd.ISO15693_ReadMessage(0, 5, 8), 10);
    // At a width of eight the five bytes fit on one line, yet a second line of eight spaces
    // follows.
    EXPECT_EQ(Items(), (QStringList{"11 22 33 44 55    ", "        "}));
}

TEST_F(Commands, AMessageOf256BytesComesBackAsALongAnswer)
{
    Load("VX40GR16K", kMailboxOn);
    // 256 bytes is the most a length byte of count minus one can express, as FF.
    cmd.ISO15693_WriteMessage(Hex(256), "FF");
    // Stops here if the write failed, since the read below would then have no message to show.
    ASSERT_EQ(host.writeTime, "OK");
    EXPECT_EQ(cmd.ISO15693_ReadMessage(0, 256, 4), 512);
    EXPECT_EQ(host.answer.left(4), "A004");
    EXPECT_EQ(Items().size(), 64);
    // 256 bytes at four a line make 64 lines; the last one ending in FF shows that nothing was
    // lost or shifted in the long answer.
    EXPECT_EQ(Items().last(), "FC FD FE FF ");
}

TEST_F(Commands, AMailboxThatIsOffAnswersItsOwnError)
{
    // Loaded without kMailboxOn, so the mailbox commands meet a tag that has it off.
    Load("VX40GR04K");
    EXPECT_EQ(cmd.ISO15693_ReadMessage(0, 1, 4), 0);
    EXPECT_EQ(Items(), QStringList{"(01) MailBox not available"});
    EXPECT_EQ(cmd.ISO15693_ReadMessageLength(), 4);
    // The length command returns the 4 characters of the error response and marks its box XX, so
    // an earlier length cannot be mistaken for this one.
    EXPECT_EQ(host.messageLength, "XX");
    cmd.ISO15693_FastWriteMessage("11", "00");  // not heard at the normal rate
    EXPECT_EQ(Items().last(), "8700");
}

TEST_F(Commands, DynamicRegistersShowTheirBitsAndOnlyTheNormalReadFillsTheMailboxBox)
{
    Load("VX40GR04K", kMailboxOn);
    // The waiting message changes the control register: it held 01 and now reads 85.
    cmd.ISO15693_WriteMessage("AA", "00");
    EXPECT_EQ(cmd.ISO15693_ReadDynamicConfiguration(0x0D), 4);
    EXPECT_EQ(Items(), QStringList{"85 "});
    EXPECT_EQ(host.explain, "Data = 85 ");
    EXPECT_EQ(host.dynamicBits.value(0x0D), std::optional<quint8>(0x85));
    EXPECT_EQ(host.dynCfg0D, "85");
    EXPECT_TRUE(host.log.LogText().contains("READ DYNAMIC CONFIGURATION (MB_CTRL_Dyn @0x0D)"));
    // A marker text: if the fast read wrote to this box, the marker would be gone.
    host.dynCfg0D = "old";
    host.link().ISO15693_SET_DATARATE(4);
    cmd.ISO15693_FastReadDynamicConfiguration(0x0D);
    EXPECT_EQ(host.dynCfg0D, "old");
    EXPECT_TRUE(host.log.LogText().contains("FAST READ DYNAMIC CONFIGURATION (MB_CTRL_Dyn @0x0D)"));
    // a read that fails leaves the bits blank
    cmd.ISO15693_ReadDynamicConfiguration(0x0D);
    // The rate is still the fast one set above, so the normal read gets no answer, and the 85
    // stored earlier must not remain.
    EXPECT_EQ(host.dynamicBits.value(0x0D), std::nullopt);
}

TEST_F(Commands, ADynamicWriteReportsLikeABlockWrite)
{
    Load("VX40GR04K");
    tw::App().gTagMemory.Clear();
    // The value comes first and the register pointer second. Success leaves an item of three
    // spaces.
    cmd.ISO15693_WriteDynamicConfiguration("01", 0x02);
    EXPECT_EQ(Items(), QStringList{"   "});
    EXPECT_EQ(host.explain, "Done");
    EXPECT_EQ(host.writeTime, "OK");
    cmd.ISO15693_WriteDynamicConfiguration("01", 0x0D);  // MB_MODE is 0
    EXPECT_EQ(host.writeTime, "HS");
    EXPECT_EQ(host.explain, "(0F) Error with no information given");
    EXPECT_TRUE(host.log.LogText().contains("WRITE DYNAMIC CONFIGURATION (MB_CTRL_Dyn @0x0D)"));
}

TEST_F(Commands, AFullStaticReadVisitsTheMapOfEachLayout)
{
    Load("VX40GR04K");
    // The second argument counts registers and is not the last pointer. The map skips 0B and 0C:
    // eleven registers up to 0A plus 0D, 0E and 0F make 14.
    EXPECT_EQ(cmd.ISO15693_ReadConfiguration(0, 14, 1), 4);
    QStringList pointers;
    // The register pointer is the last byte of each request.
    for (const QString& r : Sent())
        pointers << r.right(2);
    EXPECT_EQ(pointers, (QStringList{"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0D", "0E", "0F"}));
    EXPECT_EQ(host.staticRows.size(), 14);
    EXPECT_EQ(host.staticRows.value(1), " 88 ");
    // Rows follow the position in the map, not the pointer: 0F is the fourteenth register and
    // lands in row 13.
    EXPECT_EQ(host.staticRows.value(13), " 03 ");
    EXPECT_EQ(Items().size(), 14);

    Load("VX40GM64K");
    // Load chooses the simulated tag, while this flag chooses the register map and rows the
    // procedures use; the two must agree.
    host.gm = true;
    // The first tag filled rows 0 to 13; they are cleared so that the keys checked below come from
    // this read alone.
    host.staticRows.clear();
    cmd.ISO15693_ReadConfiguration(3, 9, 1);
    pointers.clear();
    for (const QString& r : Sent())
        pointers << r.right(2);
    EXPECT_EQ(pointers, (QStringList{"03", "04", "05", "06", "07", "08", "09", "0A", "0F"}));
    // In this layout pointer 03 is row 1, and 0F follows 0A directly as row 9.
    EXPECT_EQ(host.staticRows.keys(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Commands, ASingleStaticReadFillsTheRowOfTheRegisterRead)
{
    Load("VX40GM16K", {{"staticRegisters", {{"05", "3F"}}}});
    host.gm = true;
    cmd.ISO15693_ReadConfiguration(5, 1, 1);
    // Pointer 05 belongs to row 3 in this layout. The row comes from the register, not from its
    // place in the run, or a single read would fill the first row.
    EXPECT_EQ(host.staticRows.keys(), QList<int>{3});
    EXPECT_EQ(host.staticRows.value(3), " 3F ");
    cmd.ISO15693_ReadConfiguration(0x0B, 1, 1);  // a gap: the tag's error, no row
    EXPECT_EQ(host.staticRows.keys(), QList<int>{3});
    EXPECT_EQ(Items(), QStringList{"(10) Block address not available"});
}

TEST_F(Commands, StaticValueTextsKeepTheirColumns)
{
    Load("VX40GR04K");
    cmd.ISO15693_ReadConfiguration(0x0E, 1, 4);
    // A register has one byte, but the text is padded to the asked width with three characters for
    // each missing byte: one space after 03 and nine more. Message lines are padded with one.
    EXPECT_EQ(Items(), QStringList{"03          "});
    host.option = true;
    cmd.ISO15693_ReadConfiguration(0x0E, 1, 1);
    EXPECT_EQ(Items(), QStringList{"00   03 "});
}

TEST_F(Commands, AStaticWriteNeedsThePasswordAndReportsOkOrHs)
{
    Load("VX40GR04K");
    // No password has been presented yet, so the tag refuses this write. The same register takes a
    // value once password 00 is accepted.
    cmd.ISO15693_WriteConfiguration("41", "0D");
    EXPECT_EQ(host.writeTime, "HS");
    cmd.ISO15693_PresentPassword("00", "00 00 00 00 00 00 00 00");
    EXPECT_EQ(Items().last(), "(00) No error during Present Password sequence");
    cmd.ISO15693_WriteConfiguration("01", "0D");
    EXPECT_EQ(host.writeTime, "OK");
    // Checked on the tag itself: it holds the 01 of the second write, not the refused 41.
    EXPECT_EQ(sim.TagState(0)["staticRegisters"]["0D"], "01");
}

TEST_F(Commands, PasswordsNeverReachTheBoxOrTheLogButGoOutWhole)
{
    Load("VX40GR04K", {{"passwords", {"0000000000000000", "7C0CF01C68165E48"}}});
    host.logAlways = false;  // the password commands log whatever the option says
    cmd.ISO15693_PresentPassword("01", "7C 3A 95 E1 B4 D2 F6 A8");
    EXPECT_EQ(host.writeTime, "OK");
    // What goes on air holds the whole password without its spaces, while the request box shows
    // the same head, 02B30201, and leaves the password out.
    EXPECT_EQ(Sent().last(), "02B302017C0CF01C68165E48");
    EXPECT_FALSE(host.request.contains("7C3A"));
    EXPECT_TRUE(host.request.startsWith("02B30201"));
    EXPECT_TRUE(host.log.LogText().contains("PRESENT PASSWORD"));
    EXPECT_FALSE(host.log.LogText().contains("7C3A95E1"));
    // An addressed request carries the UID ahead of the password, so the part to hide sits further
    // back. The UID must stay readable in the box.
    host.address = true;
    cmd.ISO15693_WritePassword("01", "1122334455667788");
    // The tag takes a new password because the current one was presented above.
    EXPECT_EQ(host.writeTime, "OK");
    EXPECT_FALSE(host.log.LogText().contains("1122334455667788"));
    EXPECT_TRUE(host.request.contains(kUidOnAir));
    // The old password no longer matches after the change, so presenting it again ends in an
    // error.
    cmd.ISO15693_PresentPassword("01", "7C0CF01C68165E48");
    EXPECT_EQ(host.writeTime, "HS");
    EXPECT_EQ(Items().last(), "(0F) Error with no information given");
}

TEST_F(Commands, StateAfiAndDsfidCommandsShowOkOrTheError)
{
    Load("VX40GR04K");
    cmd.WriteAFI("12");
    EXPECT_EQ(host.writeTime, "OK");
    EXPECT_EQ(host.explain, "Done");
    cmd.ISO15693_LockAFI();
    // The AFI is locked by now, and the tag answers with the same error as for a locked block.
    cmd.WriteAFI("13");
    EXPECT_EQ(host.writeTime, "HS");
    EXPECT_EQ(host.explain, "(12) Block is locked, content cannot be changed");
    cmd.ISO15693_Select(kUidOnAir);  // without the address flag the tag does not hear it
    EXPECT_EQ(sim.TagState(0)["state"], "Ready");
    host.address = true;
    cmd.ISO15693_Select(kUidOnAir);
    EXPECT_EQ(sim.TagState(0)["state"], "Selected");
    host.address = false;
    // Preset so that any OK or HS written by the unanswered command would show.
    host.writeTime = "--";
    cmd.ISO15693_StayQuiet(kUidOnAir);  // unanswered, and not addressed: nothing changes
    EXPECT_EQ(host.writeTime, "--");
    EXPECT_EQ(host.explain, "");
}

TEST_F(Commands, ManageGpoNeedsItsEnableBits)
{
    // Register 00 holds the bits that let this command act. The second Load below leaves it at its
    // default, and the same command ends in HS.
    Load("VX40GR04K", {{"staticRegisters", {{"00", "85"}}}});
    cmd.ManageGPO("80", "MANAGE GPO (Send Interrupt)");
    EXPECT_EQ(host.writeTime, "OK");
    EXPECT_TRUE(host.log.LogText().contains("MANAGE GPO (Send Interrupt)"));
    cmd.ManageGPO("01", "MANAGE GPO (Reset GPO)");
    // Sending the interrupt counted one; the reset must not count another.
    EXPECT_EQ(sim.TagState(0)["gpo"]["interrupts"], 1);
    Load("VX40GR04K");
    cmd.ManageGPO("00", "MANAGE GPO (Set GPO)");
    EXPECT_EQ(host.writeTime, "HS");
}

TEST_F(Commands, SystemInformationIsDecodedByItsFlags)
{
    Load("VX40GR64K", {{"afi", "12"}, {"dsfid", "34"}});
    cmd.GetSystemInfo();
    const QString uid = "E002270011223344";
    // The flag byte says which fields follow: 0B has bits 0, 1 and 3 set, for DSFID, AFI and IC
    // reference. Bit 2, the memory size, is clear for this large tag, so there are no block lines.
    EXPECT_EQ(host.systemInfo, (QStringList{" INFORMATION FLAG : 0Bh", "", " UID : \t\t" + uid, " DSFID : \t\t34h",
                                            " AFI : \t\t12h", " IC reference : \t27h"}));
    EXPECT_TRUE(cmd.ExtendedGetSystemInfo("3f"));
    // The field is put in upper case before it is sent. The tag answers with 2F, which adds the
    // memory size, with a two-byte block number, and the command list.
    EXPECT_EQ(Sent().last(), "023B3F");
    EXPECT_EQ(host.systemInfo, (QStringList{" INFORMATION FLAG : 2Fh", "", " UID : \t\t" + uid, " DSFID : \t\t34h",
                                            " AFI : \t\t12h", " Block number : \t07FFh", " Block size : \t03h",
                                            " IC reference : \t27h", " Cd List : \t\t3F080000"}));
    EXPECT_TRUE(cmd.ExtendedGetSystemInfo("02"));
    // The first three entries, flag, blank line and UID, come whatever was asked for; only the AFI
    // line follows.
    EXPECT_EQ(host.systemInfo.mid(3), QStringList{" AFI : \t\t12h"});
    Load("VX40GR04K");
    cmd.GetSystemInfo();
    // The small tag does report its size in the plain command, with the block number in one byte.
    EXPECT_TRUE(host.systemInfo.contains(" Block number : \t7Fh"));
}

TEST_F(Commands, AnExtendedRequestFieldThatIsNotOneByteIsRefusedUnsent)
{
    Load("VX40GR64K");
    // Takes the place of the real message boxes and keeps the last one for inspection, so no
    // window waits for a click.
    tw::DialogDouble dialogs;
    // One text for each way to fail: a character that is no hex digit, a value above FF, nothing
    // at all, and a sign.
    for (const char* field : {"3G", "100", "", "-1"}) {
        EXPECT_FALSE(cmd.ExtendedGetSystemInfo(field)) << field;
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_EQ(dialogs.last()->title, "Hexadecimal Data Required");
    }
    EXPECT_TRUE(Sent().isEmpty());
    // A single digit is accepted and padded to a byte, F to 0F.
    EXPECT_TRUE(cmd.ExtendedGetSystemInfo("F"));
    EXPECT_EQ(Sent().last(), "023B0F");
}

TEST_F(Commands, ASystemInfoErrorOrAShortResponseShowsWithoutCrash)
{
    Load("VX40GR64K");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8006000F00AAAA00"));  // 0F claims 4 fields
    cmd.GetSystemInfo();
    EXPECT_EQ(host.systemInfo.value(0), " INFORMATION FLAG : 0Fh");
    // The frame ends before the fields its flags announce, so the line appears with its label and
    // unit but no value.
    EXPECT_TRUE(host.systemInfo.contains(" DSFID : \t\th"));
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "80050103AAAA00"));
    cmd.GetSystemInfo();
    // An error response replaces all the lines with the error text, and the command counts as HS.
    EXPECT_EQ(host.systemInfo, QStringList{"(03) Option is not supported"});
    EXPECT_EQ(host.writeTime, "HS");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000"));  // no room for a frame
    cmd.GetSystemInfo();
    // An answer too short for a frame clears the lines of the call before, and the raw answer is
    // still logged.
    EXPECT_TRUE(host.systemInfo.isEmpty());
    EXPECT_TRUE(host.log.LogText().endsWith("8000"));
}

TEST_F(Commands, AStatusByteOtherThan00IsCheckedAgainstTheCrc)
{
    Load("VX40GR04K", {{"blocks", {"11223344"}}});
    // The status byte follows the CRC in the answer. When it is not 00, the CRC decides whether
    // the frame is used; here it holds and the data is kept as usual.
    ASSERT_TRUE(sim.StatusByteNext(0x01));
    cmd.ISO15693_ReadSingleBlock(0, 1, 4);
    EXPECT_EQ(Items(), QStringList{"11 22 33 44 "});
    EXPECT_TRUE(host.log.LogText().endsWith("  01 -> CRC OK"));
    ASSERT_TRUE(sim.BadCrcNext());
    cmd.ISO15693_ReadSingleBlock(0, 1, 4);
    // When the CRC fails no data is cut out: the raw answer is kept whole and the explanation
    // stays blank.
    EXPECT_EQ(Items(), QStringList{host.answer});
    EXPECT_TRUE(host.log.LogText().contains(" -> CRC HS (expected="));
    EXPECT_EQ(host.explain, "");
}

// A status that flags a collision over a frame whose CRC holds: each procedure keeps what
// the frame says, and its explanation names the collision after it, once.
TEST_F(Commands, AFrameWhoseCrcHoldsUnderACollisionBitIsKeptAndTheCollisionNamed)
{
    Load("VX40GR04K", {{"blocks", {"11223344", "55667788"}}});
    const QString line = QStringLiteral(" - collision: more than one tag answered");
    struct Case {
        const char* name;
        std::function<void()> run;
        QStringList items;
        QString explain;
    };
    // Each run sends a single request, because the status set in the loop is meant for the next
    // answer only. The last case asks for block 90, past the 7F where this tag ends, to show that
    // an error text gets the same addition.
    const Case cases[] = {
        {"read single block", [&] { cmd.ISO15693_ReadSingleBlock(0, 1, 4); }, {"11 22 33 44 "},
         "Data = 11 22 33 44 " + line},
        {"read multiple blocks", [&] { cmd.ISO15693_ReadMultipleBlocks(0, 2, 4); }, {"11 22 33 44 ", "55 66 77 88 "},
         "Data = 11 22 33 44 55 66 77 88 " + line},
        {"write single block", [&] { cmd.ISO15693_WriteSingleBlock(2, "01020304", 4); },
         {"(00) No error during Prog sequence"}, "Done" + line},
        {"a tag error", [&] { cmd.ISO15693_ReadSingleBlock(0x90, 1, 4); }, {"(10) Block address not available"},
         "(10) Block address not available" + line},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this a case could show items left by the one before.
        tw::App().gTagMemory.Clear();
        ASSERT_TRUE(sim.StatusByteNext(0x02));
        c.run();
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(host.explain, c.explain);
        EXPECT_TRUE(host.log.LogText().contains("  02 -> CRC OK"));
    }
    // The system information's lines, the collision after them.
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    cmd.GetSystemInfo();
    // Guards first() and last() against an empty list, and two entries make sure they are
    // different lines.
    ASSERT_GE(host.systemInfo.size(), 2);
    EXPECT_EQ(host.systemInfo.first(), " INFORMATION FLAG : 0Fh");
    EXPECT_EQ(host.systemInfo.last(), "collision: more than one tag answered");
}

TEST_F(Commands, ALostLinkIsRepairedOnceAndTheRequestSentOnceMore)
{
    Load("VX40GR04K", {{"blocks", {"11223344"}}});
    // Makes the next send fail with code 5 and an empty answer, as a lost link does. The read
    // still returns its 10 characters, and the configuration line in the log shows that the reader
    // was set up again in between.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 5, ""));
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0, 1, 4), 10);
    EXPECT_EQ(Items(), QStringList{"11 22 33 44 "});
    EXPECT_TRUE(host.log.LogText().contains("QA70NX CONFIGURATION"));

    // Forgets the calls of the first read, so the counts below belong to the second alone.
    sim.ClearTrace();
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 5, ""));
    // The second failure meets the repeated request, which must then give up.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 5, ""));
    EXPECT_EQ(cmd.ISO15693_ReadSingleBlock(0, 1, 4), 0);
    int selects = 0, sends = 0;
    for (const auto& call : sim.Trace()) {
        selects += call["fn"] == "QA70NXDll_Select";
        sends += call["fn"] == "QA70NXDll_SendReceive";
    }
    // One repair and two sends: a link that stays down does not lead to further attempts.
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(Items(), QStringList{""}) << "the failed call's empty answer";
}

} // namespace
