// Tag states, single and multiple block reads, the memory view, the write panel, system
// information and the free frame against simulated VX40GM tags.

#include <QApplication>
#include <QClipboard>

#include "Vx40gmFixture.h"
#include "shell/AnswerJudgement.h"

namespace vx40gmtest {
namespace {

// Drives the VX40GM window through its buttons and compares four results: the requests the board
// received, the entries kept in the tag memory, the lines in the list views, and the answer,
// explanation and verdict boxes. Most tests open a tag whose blocks carry their own number, set a
// range or flags, and click. An answer prepared with OverrideNext or StatusByteNext has to be in
// place before the click that uses it. Table tests that need a new tag per case close the window
// at the end of the pass.
class Vx40gmBlocks : public Vx40gmWindow {
protected:
    // One tag of the product with numbered blocks, the USER AREA page shown.
    void OpenNumbered(const std::string& product, nlohmann::json extra = nlohmann::json::object())
    {
        // VX40GM512 gets 16 blocks (00 to 0F), other products 64 (00 to 3F). Block 05 holds 05 05
        // 05 05, so data shown in the window tells which block it came from. A "blocks" entry
        // passed in extra is replaced.
        extra["blocks"] = NumberedBlocks(product == "VX40GM512" ? 16 : 64);
        OpenOne(product, extra);
        window->tabStripchoice->setCurrentIndex(2);
    }
    QStringList Blocks(const QStringList& requests) const
    {
        QStringList out;
        // The block number is the last byte of a read request, so 022005 gives 05. Write requests
        // end with data, so the write tests cut the number out by position instead.
        for (const QString& r : requests)
            out << r.right(2);
        return out;
    }
};

TEST_F(Vx40gmBlocks, SingleBlockRangesReadTheBlocksTheirLinesName)
{
    struct Case {
        const char* product;
        const char* from;
        const char* to;
        const char* fromShown;
        QStringList blocks;
        QStringList firstLines;
        qint32 top;
    };
    // 7F is masked to 3F on the 64-block tag. E to 1 wraps past the end of the 16-block tag and
    // reads 0E, 0F, 00, 01. 00 to 10 is 17 blocks, one more than the view holds, so the view
    // starts at the second entry, block 01.
    const Case cases[] = {
        {"VX40GM02K", "05", "05", "05", {"05"}, {"05   05 05 05 05 "}, 1},
        {"VX40GM02K", "7F", "7F", "3F", {"3F"}, {"3F   3F 3F 3F 3F "}, 1},
        {"VX40GM02K", "5", "6", "05", {"05", "06"}, {"05   05 05 05 05 "}, 1},
        {"VX40GM512", "E", "1", "E", {"0E", "0F", "00", "01"}, {"E   0E 0E 0E 0E ", "F   0F 0F 0F 0F ", "0   00 00 00 00 "}, 1},
        {"VX40GM02K", "00", "10", "00", {}, {"01   01 01 01 01 "}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.from + "-" + c.to);
        OpenNumbered(c.product);
        SetRange(c.from, c.to);
        window->cmdReadSingleBlock->click();
        EXPECT_EQ(window->txtUserSingleAddress[0]->text(), c.fromShown);
        // An empty block list means the case checks the view only; here that is the 17-block
        // range.
        if (!c.blocks.isEmpty()) {
            EXPECT_EQ(Blocks(Requests()), c.blocks);
        }
        const QStringList view = Lines(window->lstReadView);
        EXPECT_EQ(view.mid(0, c.firstLines.size()), c.firstLines);
        EXPECT_LE(view.size(), 16);
        // The top is a 1-based entry number: 17 entries less 16 lines plus 1 gives 2, and a list
        // that fits gives 1.
        EXPECT_EQ(tw::App().gReadViewTop, c.top);
        EXPECT_TRUE(window->lstReadView->isEnabled());
        window->close();
    }
}

TEST_F(Vx40gmBlocks, SingleBlockRequestsCarryTheFlagsAndTheSelectedUid)
{
    OpenNumbered("VX40GM512", {{"lockedBlocks", {2}}});
    SetRange("2", "2");
    window->chkOptionFlag->setChecked(true);
    window->cmdReadSingleBlock->click();
    // Flags 42 are the option bit 40 plus the high data rate bit 02. With the option set, the tag
    // puts the block's lock status before the data, so locked block 2 answers 01 first.
    EXPECT_EQ(Requests(), (QStringList{"422002"}));
    EXPECT_EQ(Buffer(), (QStringList{"01   02 02 02 02 "}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Data = 01   02 02 02 02 ");

    window->chkOptionFlag->setChecked(false);
    SelectUid(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->chkFastOption->click();
    window->cmdReadSingleBlock->click();
    // Flags 22 add the address bit 20. C0 is a custom command, after which ISO 15693 places a
    // manufacturer code, here 02; the UID follows lowest byte first, and the final 02 is the
    // block.
    EXPECT_EQ(Requests().last(), "22C002" + LsbFirst(kUidA) + "02");
    EXPECT_TRUE(window->LogText().contains("FAST READ SINGLE BLOCK"));
    // With the option bit off, no lock status precedes the data.
    EXPECT_EQ(Buffer(), (QStringList{"02 02 02 02 "}));
}

TEST_F(Vx40gmBlocks, AddressedCommandsWithoutAUidAskForOneAndSendNothing)
{
    OpenNumbered("VX40GM512");
    // The address flag is set with no UID picked, which is the state these five commands must
    // refuse.
    window->chk_Select_Address_flag[1]->setChecked(true);
    for (QPushButton* button : {window->cmdReadSingleBlock, window->cmdReadMultipleBlocks, window->cmdSelect,
                                window->cmdResetToReady, window->cmdGetSystemInfo}) {
        // Cleared before each click, so the text left by one button cannot satisfy the check for
        // the next.
        window->txt_VX40GM_answer->clear();
        button->click();
        EXPECT_EQ(window->txt_VX40GM_answer->text(), "NOT SENT : pick a tag in the inventory list first")
            << button->text().toStdString();
    }
    EXPECT_TRUE(Requests().isEmpty());
    // Refusing to send must leave the other commands usable.
    EXPECT_TRUE(window->cmdInventory->isEnabled());
}

TEST_F(Vx40gmBlocks, StatesMoveTheTagAndShowTheirVerdict)
{
    OpenNumbered("VX40GM512");
    SelectUid(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->cmdSelect->click();
    EXPECT_EQ(Requests().last(), "2225" + LsbFirst(kUidA));
    // The state is read from the simulated tag, which proves the frame took effect and not only
    // that the window reported success.
    EXPECT_EQ(sim.TagState(0)["state"], "Selected");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Done");

    window->cmdStayQuiet->click();
    EXPECT_EQ(sim.TagState(0)["state"], "Quiet");
    EXPECT_TRUE(window->txt_VX40GM_answer_Explanation->text().isEmpty()) << "Stay Quiet is never answered";
    EXPECT_EQ(window->lblWriteTime->text(), "") << "and keeps no OK of the Select before";

    window->cmdResetToReady->click();
    EXPECT_EQ(Requests().last(), "2226" + LsbFirst(kUidA));
    EXPECT_EQ(sim.TagState(0)["state"], "Ready");
}

TEST_F(Vx40gmBlocks, AnswerChecksOfOneBlock)
{
    // The tag frame 00 A1 A2 A3 A4 with its CRC, as the reader frames it.
    const QString frame = QStringLiteral("00A1A2A3A4");
    // Computed from the frame, so the good cases hold and the bad-CRC case can quote the expected
    // value in its note.
    const QString crc = tw::CRC16_HexString(frame);
    struct Case {
        const char* name;
        QString answer;
        QString item;
        QString note;
        bool collided = false;
        QString explanation = {};  // checked when given
    };
    // An answer is a result code, a length byte, the tag frame, two CRC bytes and a status byte.
    // In 8008 the length 8 is 5 + 2 + 1. Within the frame, a first byte of 00 means data follows,
    // 01 means an error code follows, and 08 fits neither. The CRC is judged only when the status
    // byte is not 00.
    const Case cases[] = {
        {"length below 3", "8002AABB", "8002AABB", ""},
        {"status 00 with a bad CRC is taken unchecked", "8008" + frame + "0000" + "00", "A1 A2 A3 A4 ", ""},
        {"status 01 with a good CRC", "8008" + frame + crc + "01", "A1 A2 A3 A4 ", "  01 -> CRC OK"},
        // The collision bit under a CRC that holds: the block is taken, the collision noted.
        {"status 02 with a good CRC", "8008" + frame + crc + "02", "A1 A2 A3 A4 ", "  02 -> CRC OK", true,
         "Data = A1 A2 A3 A4  - collision: more than one tag answered"},
        // The collision bit and a CRC that does not hold: more than one tag answered.
        {"status 02 with a bad CRC", "8008" + frame + "0000" + "02",
         "8008" + frame + "000002 - collision: more than one tag answered",
         "  02 -> CRC HS (expected=" + crc + ")", true},
        {"an error code outside the table", "8005" "0116" "000000", "(16) Unknown error code", ""},
        {"the window's own text of 01", "8005" "0101" "000000", "(01) Command is not supported", ""},
        {"flags 08", "8005" "0800" "000000", "(08) Answer format problem", ""},
        {"a short payload leaves blanks", "8006" "00A1A2" "000000", "A1 A2       ", ""},
    };
    OpenNumbered("VX40GM512");
    SetRange("0", "0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // If the prepared answer were not accepted, the simulated tag would answer with its real
        // block and the case would test nothing.
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer.toStdString()));
        window->cmdReadSingleBlock->click();
        // One entry is expected after every case, so a new read must replace the entry of the one
        // before.
        EXPECT_EQ(Buffer(), (QStringList{c.item}));
        if (!c.explanation.isEmpty()) {
            EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), c.explanation);
        }
        if (c.collided) {
            // With a collision the CRC note is no longer the end of the log: the command's title
            // and a collision note follow it, so it is searched for with its line end.
            EXPECT_TRUE(window->LogText().contains(c.note + "\r\n")) << window->LogText().right(160).toStdString();
            EXPECT_TRUE(window->LogText().endsWith(
                "\tREAD SINGLE BLOCK\r\n\t\t\tNote: collision: more than one tag answered"))
                << window->LogText().right(160).toStdString();
        } else if (!c.note.isEmpty()) {
            // The log grows from case to case, so only its end belongs to this one.
            EXPECT_TRUE(window->LogText().endsWith(c.note)) << window->LogText().right(60).toStdString();
        }
    }
}

TEST_F(Vx40gmBlocks, FlagsByteFollowsTheBoxesAndTheDataRate)
{
    struct Case {
        int rate;
        bool select, address, option;
        const char* flags;
    };
    // The rate index is not the flag value: index 1 sets bit 02 and index 2 sets bit 01. Select
    // adds 10, address 20 and option 40, so rate 3 with address and option gives 03 + 20 + 40 =
    // 63.
    const Case cases[] = {{0, false, false, false, "00"}, {1, false, false, false, "02"}, {2, false, false, false, "01"},
                          {3, false, false, false, "03"}, {1, true, false, false, "12"}, {3, false, true, true, "63"},
                          {0, true, true, true, "70"}};
    OpenNumbered("VX40GM512");
    // Picked in advance because the cases with the address flag would otherwise send nothing.
    SelectUid(kUidA);
    SetRange("1", "1");
    for (const Case& c : cases) {
        window->optDataRate[c.rate]->setChecked(true);
        window->chk_Select_Address_flag[0]->setChecked(c.select);
        window->chk_Select_Address_flag[1]->setChecked(c.address);
        window->chkOptionFlag->setChecked(c.option);
        sim.ClearTrace();
        window->cmdReadSingleBlock->click();
        // value(0) yields an empty string when nothing was sent, so a missing request fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(Requests().value(0).left(4), QString::fromLatin1(c.flags) + "20") << c.flags;
    }
}

TEST_F(Vx40gmBlocks, ALongAnswerCountsItsLengthFromTheResultCode)
{
    // "A0" with length byte 10: 272 bytes after the length, the status byte at position 547.
    const QString frame = "00" + QString("11").repeated(268);
    // The frame has 1 + 268 bytes; with two CRC bytes and the status that makes 272, which is 256
    // + 10h. Result code A0 thus stands for 256 more than the length byte says.
    const QString answer = "A010" + frame + tw::CRC16_HexString(frame) + "01";
    // Checks the test's own string: 2 header bytes and 271 bytes of frame and CRC put the status
    // at character 546, counted from 0.
    ASSERT_EQ(answer.mid(546, 2), "01");
    OpenNumbered("VX40GM02K");
    window->cboReadMultipleBlocksNumber->setCurrentText("64");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, answer.toStdString()));
    window->cmdReadMultipleBlocks->click();
    const QStringList buffer = Buffer();
    // 64 blocks need 256 data bytes, while the frame carries 268. The 12 left over must not become
    // further entries.
    ASSERT_EQ(buffer.size(), 64);
    EXPECT_EQ(buffer.last(), "11 11 11 11 ");
    // The CRC holds only if it was taken over all 269 frame bytes, so this fails if the length was
    // read as 10h alone.
    EXPECT_TRUE(window->LogText().endsWith("  01 -> CRC OK"));
}

TEST_F(Vx40gmBlocks, MultipleBlockReadsAndTheirFailures)
{
    OpenNumbered("VX40GM02K");
    window->txtUserReadMultipleAddress[0]->setText("01");
    window->cboReadMultipleBlocksNumber->setCurrentText("3");
    window->cmdReadMultipleBlocks->click();
    // The last byte is the number of blocks less one, so three blocks from 01 go out as 01 02.
    EXPECT_EQ(Requests(), (QStringList{"02230102"}));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"01   01 01 01 01 ", "02   02 02 02 02 ", "03   03 03 03 03 "}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Data = 01 01 01 01 02 02 02 02 03 03 03 03 ");

    window->chkOptionFlag->setChecked(true);
    window->cboReadMultipleBlocksNumber->setCurrentText("1");
    window->cmdReadMultipleBlocks->click();
    EXPECT_EQ(Requests().last(), "42230100");
    // The option flag brings the lock status in front of the block's data, here 00 for a block
    // that is not locked.
    EXPECT_EQ(Buffer(), (QStringList{"00   01 01 01 01 "}));

    struct Case {
        const char* answer;
        const char* entry;
    };
    // Three ways to fail: a result code other than 80 with no payload, an error flag with code 10,
    // and a first byte of 04 that is neither data nor an error.
    const Case failures[] = {{"8700", "no detected answer"}, {"8005" "0110" "000000", "(10) Block address not available"},
                             {"8005" "0400" "000000", "no Tag answer"}};
    window->cboReadMultipleBlocksNumber->setCurrentText("2");
    for (const Case& c : failures) {
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer));
        window->cmdReadMultipleBlocks->click();
        // A failed read still fills one entry per requested block, so the memory keeps the size
        // the user asked for.
        EXPECT_EQ(Buffer(), (QStringList{c.entry, c.entry})) << c.answer;
        EXPECT_EQ(window->lstReadView->count(), 2) << "a failed read is listed too";
    }
}

TEST_F(Vx40gmBlocks, AMultipleReadPastTheLastBlockGoesAsTwoRequests)
{
    OpenNumbered("VX40GM512");
    tw::App().gReaderIdn = QStringLiteral("IDN = QB70NX REV 4");
    window->txtUserReadMultipleAddress[0]->setText("1F");
    QFocusEvent out(QEvent::FocusOut);
    // Sent straight to the box, so the focus handling runs even if the test window never had the
    // keyboard focus.
    QCoreApplication::sendEvent(window->txtUserReadMultipleAddress[0], &out);
    EXPECT_EQ(window->txtUserReadMultipleAddress[0]->text(), "1F") << "the box's own mask is FF";
    window->cboReadMultipleBlocksNumber->setCurrentText("4");
    window->cmdReadMultipleBlocks->click();
    // The read itself masks the start to the tag's size: 1F becomes 0F on 16 blocks.
    EXPECT_EQ(window->txtUserReadMultipleAddress[0]->text(), "0F");
    // Only block 0F is left before the end, so the first request carries count 00 for one block.
    // The other three start at 00 with count 02.
    EXPECT_EQ(Requests(), (QStringList{"02230F00", "02230002"}));
    EXPECT_EQ(Lines(window->lstReadView),
              (QStringList{"0F   0F 0F 0F 0F ", "00   00 00 00 00 ", "01   01 01 01 01 ", "02   02 02 02 02 "}));
}

TEST_F(Vx40gmBlocks, SixtyFourBlocksComeInOneLongAnswer)
{
    OpenNumbered("VX40GM02K");
    window->cboReadMultipleBlocksNumber->setCurrentText("64");
    window->cmdReadMultipleBlocks->click();
    EXPECT_EQ(Requests(), (QStringList{"0223003F"}));
    // One flag byte, 256 data bytes, two CRC bytes and the status are 260 bytes, sent as A0 for
    // the 256 and 04 for the rest.
    EXPECT_TRUE(window->txt_VX40GM_answer->text().startsWith("A004"));
    const QStringList buffer = Buffer();
    ASSERT_EQ(buffer.size(), 64);
    EXPECT_EQ(buffer.last(), "3F 3F 3F 3F ");
    // 64 entries less 16 lines plus 1 gives 49, and the 49th entry is block 48, or 30h.
    EXPECT_EQ(tw::App().gReadViewTop, 49);
    EXPECT_EQ(Lines(window->lstReadView).first(), "30   30 30 30 30 ");
}

TEST_F(Vx40gmBlocks, StopEndsASingleBlockReadAfterTheCurrentBlock)
{
    OpenNumbered("VX40GM02K");
    SetRange("00", "3F");
    QMetaObject::Connection c = QObject::connect(window->txt_VX40GM_answer, &QLineEdit::textChanged, window, [&] {
        // The answer box changes while two blocks are stored, which falls in the third read. That
        // block is still finished and kept, hence three requests and three entries below.
        if (tw::App().gTagMemory.Size() == 2)
            window->cmdStopCommand->click();
    });
    window->cmdReadSingleBlock->click();
    // Disconnected so that later changes of the box cannot press stop again.
    QObject::disconnect(c);
    EXPECT_EQ(Requests().size(), 3);
    EXPECT_EQ(Buffer().size(), 3);
    // A stopped read keeps its blocks in the memory but lists none of them.
    EXPECT_EQ(window->lstReadView->count(), 0);
    EXPECT_FALSE(window->lstReadView->isEnabled());
    EXPECT_FALSE(window->cmdStopCommand->isVisibleTo(window));
    // A flag left set could end the next command early.
    EXPECT_FALSE(tw::App().gStopRequested);
}

TEST_F(Vx40gmBlocks, TheViewPagesOverTwentyEntries)
{
    OpenNumbered("VX40GM02K");
    // 00 to 13 hex is 20 blocks, so the last full view starts at entry 20 - 16 + 1 = 5.
    SetRange("00", "13");
    window->cmdReadSingleBlock->click();
    ASSERT_EQ(tw::App().gReadViewTop, 5);
    struct Step {
        int key;
        int row;
        qint32 top;
        const char* firstLine;
    };
    // Each step starts from the top the one before left. Page Up and Page Down would move a whole
    // view but stop at the limits 1 and 5, and the arrows scroll only from the edge lines.
    const Step steps[] = {
        {36, -1, 1, "00   00 00 00 00 "},  // Home
        {35, -1, 5, "04   04 04 04 04 "},  // End
        {33, -1, 1, "00   00 00 00 00 "},  // Page Up
        {34, -1, 5, "04   04 04 04 04 "},  // Page Down
        {40, 15, 5, "04   04 04 04 04 "},  // Down on the last line at the end moves nothing
        {38, 0, 4, "03   03 03 03 03 "},   // Up on the first line
    };
    for (const Step& s : steps) {
        // A row of -1 leaves the current line as it is, for the keys that do not depend on it.
        if (s.row >= 0)
            window->lstReadView->setCurrentRow(s.row);
        window->lstReadView_KeyDown(s.key);
        EXPECT_EQ(tw::App().gReadViewTop, s.top) << s.key;
        EXPECT_EQ(window->lstReadView->item(0)->text(), s.firstLine) << s.key;
    }
    // The last step left the top at entry 4, so row 1 is entry 5, block 04.
    window->lstReadView->setCurrentRow(1);
    window->lstReadView_DblClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "04   04 04 04 04 ");
    window->lstReadView->clearSelection();
    window->lstReadView_DblClick();
    // A double click with nothing selected replaces the earlier copy with empty text.
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(Vx40gmBlocks, TheWritePanelWalksItsRange)
{
    struct Case {
        const char* from;
        const char* to;
        QStringList written;
        int lines;
        qint32 top;
    };
    // E to 1 wraps like the reads do. The full range 0 to F gives exactly 16 lines, the most that
    // still keeps the top at 1; its block order is not compared.
    const Case cases[] = {
        {"3", "3", {"03"}, 1, 1},
        {"E", "1", {"0E", "0F", "00", "01"}, 4, 1},
        {"0", "F", {}, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        OpenNumbered("VX40GM512");
        SetRange(c.from, c.to);
        window->cmdShowWriteSingleBlockData->click();
        ASSERT_TRUE(window->fraPageWrite->isVisibleTo(window));
        EXPECT_FALSE(window->cmdInventoryRead->isEnabled()) << "the commands wait while the panel is open";
        window->PWData[0]->setText("CA FE F0 0D ");
        window->cmdWriteUser->click();
        QStringList blocks;
        // The block number follows the flags and command bytes, at digits 5 and 6, with the data
        // after it.
        for (const QString& r : Requests())
            blocks << r.mid(4, 2);
        if (!c.written.isEmpty()) {
            EXPECT_EQ(blocks, c.written);
        }
        EXPECT_EQ(window->lstReadView->count(), c.lines);
        EXPECT_EQ(tw::App().gReadViewTop, c.top);
        EXPECT_TRUE(window->lstReadView->item(0)->text().endsWith("(00) No error during Prog sequence"));
        EXPECT_FALSE(window->fraPageWrite->isVisibleTo(window));
        EXPECT_TRUE(window->cmdInventoryRead->isEnabled());
        // The last block of the range is read back from the simulated tag. After the wrap from E
        // to 1 that is block 1, which held its own number before the write.
        EXPECT_EQ(sim.TagState(0)["blocks"][tw::HexValue(c.to)], "CAFEF00D");
        window->close();
    }
}

TEST_F(Vx40gmBlocks, SeventeenWrittenBlocksListTheLastSixteen)
{
    OpenNumbered("VX40GM02K");
    SetRange("00", "10");
    window->cmdShowWriteSingleBlockData->click();
    // The data boxes stay as the panel opened them, since only the number of lines matters here.
    // 00 to 10 hex is 17 blocks, so the list drops the first.
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests().size(), 17);
    EXPECT_EQ(tw::App().gReadViewTop, 2);
    EXPECT_TRUE(window->lstReadView->item(0)->text().startsWith("01   "));
}

TEST_F(Vx40gmBlocks, WriteErrorsAreListedPerBlockAndDataMustBeHex)
{
    OpenNumbered("VX40GM512", {{"lockedBlocks", {1}}});
    SetRange("0", "1");
    window->cmdShowWriteSingleBlockData->click();
    // Invalid data stops the write before the first request and leaves the panel open, so the
    // corrected data below can be written without opening it again.
    window->PWData[0]->setText("ZZ 00 00 00 ");
    window->cmdWriteUser->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{"Invalid Data: check for Hexadecimal format or # of data"}));
    EXPECT_TRUE(Requests().isEmpty());
    window->PWData[0]->setText("11 22 33 44 ");
    window->cmdWriteUser->click();
    // Block 1 is locked and block 0 is not, so the two entries show that results are kept per
    // block.
    EXPECT_EQ(Buffer(), (QStringList{"(00) No error during Prog sequence", "(12) Block is locked, content cannot be changed"}));
    // One failed block is enough for the verdict HS, although block 0 was written.
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
}

TEST_F(Vx40gmBlocks, CancelStopsAWalkAfterTheBlockInProgress)
{
    OpenNumbered("VX40GM512");
    SetRange("0", "F");
    window->cmdShowWriteSingleBlockData->click();
    // The request box changes with every block written.
    QMetaObject::Connection c = QObject::connect(window->txt_VX40GM_request, &QLineEdit::textChanged, window, [&] {
        // Counts what the board has received, so the cancel falls after the second of the sixteen
        // blocks.
        if (sim.RequestsOf("QA70NXDll_SendReceive").size() == 2)
            window->cmdCancelWriteUser->click();
    });
    window->cmdWriteUser->click();
    QObject::disconnect(c);
    EXPECT_EQ(Requests().size(), 2);
    EXPECT_EQ(window->lstReadView->count(), 0) << "no listing after a cancelled walk";
    EXPECT_FALSE(window->fraPageWrite->isVisibleTo(window));
    EXPECT_TRUE(window->cmdInventory->isEnabled());
}

TEST_F(Vx40gmBlocks, FillBoxFillsTheDataBoxes)
{
    OpenNumbered("VX40GM512");
    window->cmdShowWriteSingleBlockData->click();
    window->mskFillPage->setText("5a");
    // Setting the text does not move the focus, so the handler is called directly. It must also
    // turn 5a into capitals and repeat it for the block's four bytes.
    window->mskFillPage_LostFocus();
    EXPECT_EQ(window->PWData[0]->text(), "5A 5A 5A 5A ");
}

TEST_F(Vx40gmBlocks, SystemInformationLayouts)
{
    struct Case {
        const char* name;
        nlohmann::json extra;
        const char* override;
        QStringList lines;
        const char* label;
    };
    const QString tab = QStringLiteral("\t");
    // The information flag tells which fields follow: 01 DSFID, 02 AFI, 04 block count and size,
    // 08 IC reference. 0B lacks the 04 bit, so both block lines drop out. Count and size are shown
    // as sent, one less than real: 0Fh for 16 blocks and 03h for 4 bytes. In the last case the
    // byte 07 after 00 is reported as an error code.
    const Case cases[] = {
        {"0F", {{"dsfid", "12"}, {"afi", "34"}}, nullptr,
         {" INFORMATION FLAG : 0Fh", "", " UID : " + tab + tab + kUidA, " DSFID : " + tab + tab + "12h",
          " AFI : " + tab + tab + "34h", " Block number : " + tab + "0Fh", " Block size : " + tab + "03h",
          " IC reference : " + tab + "50h"},
         ""},
        {"0B", {{"systemInfoFlags", "0B"}}, nullptr,
         {" INFORMATION FLAG : 0Bh", "", " UID : " + tab + tab + kUidA, " DSFID : " + tab + tab + "00h",
          " AFI : " + tab + tab + "00h", " IC reference : " + tab + "50h"},
         ""},
        {"00 07", nlohmann::json::object(), "8006" "0007AA" "000000", {"(07) Unknown error code"}, "HS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenOne("VX40GM512", c.extra);
        window->tabStripchoice->setCurrentIndex(1);
        // A null override lets the simulated tag answer from its own data.
        if (c.override) {
            ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.override));
        }
        window->cmdGetSystemInfo->click();
        EXPECT_EQ(Requests().value(0), "022B");
        EXPECT_EQ(Lines(window->lstSystemInfo), c.lines);
        EXPECT_EQ(window->lblWriteTime->text(), c.label);
        EXPECT_TRUE(window->cmdGetSystemInfo->isEnabled());
        window->close();
    }
}

// Answers whose CRC holds under a status that flags a collision: the window shows them as
// it would, with the collision beside them (under the tag, after the lines, after the
// explanation).
TEST_F(Vx40gmBlocks, AnswersKeptUnderACollisionBitNameTheCollisionBesideThem)
{
    OpenNumbered("VX40GM512");
    const QString line = QLatin1String(tw::kCollisionLine);
    // The status byte is prepared again before each command below, since it applies to the next
    // answer only.
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    window->cmdInventory->click();
    const QString tab = QStringLiteral("\t");
    EXPECT_EQ(Lines(window->lstTransponderUID),
              (QStringList{"   " + tab + "DSFID" + tab + "UID", "", "   " + tab + "00" + tab + kUidA, line}));

    ASSERT_TRUE(sim.StatusByteNext(0x02));
    window->cmdGetSystemInfo->click();
    const QStringList info = Lines(window->lstSystemInfo);
    // At least two lines are required, so that the first and last lines checked below are
    // different ones.
    ASSERT_GE(info.size(), 2);
    EXPECT_EQ(info.first(), " INFORMATION FLAG : 0Fh");
    EXPECT_EQ(info.last(), line);

    ASSERT_TRUE(sim.StatusByteNext(0x02));
    window->txtUserReadMultipleAddress[0]->setText("01");
    window->cboReadMultipleBlocksNumber->setCurrentText("2");
    window->cmdReadMultipleBlocks->click();
    // The stored entries stay plain data; the collision is named only in the explanation.
    EXPECT_EQ(Buffer(), (QStringList{"01 01 01 01 ", "02 02 02 02 "}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Data = 01 01 01 01 02 02 02 02  - " + line);

    ASSERT_TRUE(sim.StatusByteNext(0x02));
    window->cmdResetToReady->click();
    // The CRC holds, so the command still counts as done and the verdict stays OK.
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Done - " + line);
}

TEST_F(Vx40gmBlocks, AnyFrameGoesAsTyped)
{
    OpenOne("VX40GM512", {{"blocks", {"A1A2A3A4"}}});
    // With the box still empty, the click must neither send nor log anything.
    window->cmd_VX40GM_SendFrame->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_FALSE(window->LogText().contains("SEND FRAME"));
    window->txt_VX40GM_AnyFrame->setText("022000");
    window->cmd_VX40GM_SendFrame->click();
    EXPECT_EQ(Requests(), (QStringList{"022000"}));
    // Length 08 covers the flag byte, four data bytes, two CRC bytes and the status.
    EXPECT_TRUE(window->txt_VX40GM_answer->text().startsWith("800800A1A2A3A4"));
    // A typed frame can hold any command, so its answer is shown raw without an explanation.
    EXPECT_TRUE(window->txt_VX40GM_answer_Explanation->text().isEmpty());
    // Three digits are one and a half bytes, which cannot be sent; leaving the box marks it red.
    window->txt_VX40GM_AnyFrame->setText("022");
    window->txt_VX40GM_AnyFrame_LostFocus();
    EXPECT_TRUE(vx40gm::widgets::IsRed(window->txt_VX40GM_AnyFrame));
}

} // namespace
} // namespace vx40gmtest
