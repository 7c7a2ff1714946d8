// Block reads into the memory list, its paging keys, the write-data panel
// with the range write, Lock Block and the block security status.
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListWidget>

#include <memory>

#include "MemoryListDriver.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "widgets/MemoryList.h"
#include "shell/Crc.h"
#include "shell/LogView.h"

namespace {

// Blocks whose bytes tell their number: block n holds n n n n (hex).
nlohmann::json NumberedBlocks(int count)
{
    nlohmann::json blocks = nlohmann::json::array();
    for (int n = 0; n < count; ++n) {
        // Two upper-case digits with a leading zero, since the tests compare text: block 10 gives
        // "0A0A0A0A". The mask keeps the number to one byte, so block 256 would read 00 again.
        const std::string b = QString("%1").arg(n & 0xFF, 2, 16, QChar('0')).toUpper().toStdString();
        blocks.push_back(b + b + b + b);
    }
    return blocks;
}

// The same block as the memory buffer holds it once read, for example "0A 0A 0A 0A " for block 10.
// The trailing space is part of the text, and a comparison without it fails.
QString Item(int n)
{
    const QString b = QString("%1").arg(n & 0xFF, 2, 16, QChar('0')).toUpper();
    return b + " " + b + " " + b + " " + b + " ";
}

void Key(QWidget* w, int key) { PressKey(w, key); }

} // namespace

TEST_F(Iso15693Window, ReadSingleBlockListsAddressAndData)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("00", "02");
    window->cmdReadSingleBlock->click();
    // Each request is the flags byte 02, the command code 20 and the block number, and every block
    // of the range gets its own request.
    EXPECT_EQ(Requests(), QStringList({"022000", "022001", "022002"}));
    EXPECT_EQ(ListLines(window->lstReadView),
              QStringList({"0000   " + Item(0), "0001   " + Item(1), "0002   " + Item(2)}));
    EXPECT_EQ(LogCount("READ SINGLE BLOCK"), 3);
    EXPECT_TRUE(window->lstReadView->isEnabled());
    EXPECT_TRUE(window->cmdStopCommand->isHidden());
}

TEST(MemoryLines, AFillWithWhatTheListShowsSetsNoLineAgainAndALongerOneOnlyAddsItsNewLines)
{
    tw::AppState& app = tw::App();
    // This test runs without the window fixture, so it saves the shared memory and last block
    // index itself and puts them back at its end.
    const QStringList kept = app.gTagMemory.Items();
    const qint32 keptLastPage = app.gLastPageIndex;
    app.gLastPageIndex = 0xFF;
    // What the list's model tells its views; the counts outlive the list, which tells
    // them once more as it goes.
    int changed = 0;
    int added = 0;
    int taken = 0;
    // The view outlives the lines over it, as a window's child list outlives its members.
    std::unique_ptr<QListWidget> list(iso15693::MemoryList::NewView(nullptr));
    iso15693::MemoryList lines([](qint32 block) { return QString("%1").arg(block, 4, 16, QChar('0')).toUpper(); });
    lines.setList(list.get());
    app.gTagMemory.SetContenu({Item(0), Item(1), Item(2)});
    lines.Fill(0, 3);
    QAbstractItemModel* model = list->model();
    // Connected only after the first fill, so that the three lines it inserted are not counted.
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&] { ++changed; });
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&](const QModelIndex&, int first, int last) {
        // Qt gives the inserted rows as an inclusive range: one new line at row 3 arrives as 3 to
        // 3 and counts 1.
        added += last - first + 1;
    });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&] { ++taken; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++taken; });
    lines.Fill(0, 3);
    EXPECT_EQ(changed + added + taken, 0);
    app.gTagMemory.SetContenu({Item(0), Item(1), Item(2), Item(3)});
    lines.Fill(0, 4);
    EXPECT_EQ(changed + taken, 0);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(ItemTexts(list.get()),
              QStringList({"0000   " + Item(0), "0001   " + Item(1), "0002   " + Item(2), "0003   " + Item(3)}));
    // A line the user chose is not carried over: the list is filled anew.
    list->setCurrentRow(1);
    app.gTagMemory.SetContenu({Item(4)});
    // The first argument is the block number of the first line and the second the number of lines,
    // so the buffer's single item appears as block 0004.
    lines.Fill(4, 1);
    EXPECT_EQ(ItemTexts(list.get()), QStringList({"0004   " + Item(4)}));
    EXPECT_EQ(list->currentRow(), -1);
    app.gTagMemory.SetContenu(kept);
    app.gLastPageIndex = keptLastPage;
}

TEST_F(Iso15693Window, AddressedReadCarriesTheUidAndTheBlockStatusWhenAsked)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}, {"lockedBlocks", {5}}});
    UserMode();
    // The state holds the UID least significant byte first, the order in which it goes into the
    // request.
    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->chkLockBits->setChecked(true);
    Range("05", "05");
    window->cmdReadSingleBlock->click();
    // The flags add up: 02 as in a plain read, 20 for an addressed request and 40 for the option
    // that asks for the block status, together 62. The UID stands between the command code and the
    // block number.
    EXPECT_EQ(Requests(), QStringList({"6220" + LsbFirst(kUidA) + "05"}));
    // With the option set, the tag sends the block's status byte before its data; block 5 is
    // locked, hence the 01 in front.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "01   " + Item(5));
}

TEST_F(Iso15693Window, ReadRangesWrapPastTheLastBlockAndShowTheirEnd)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("3E", "01");
    window->cmdReadSingleBlock->click();
    // Block 3F is the last of the 64, so the run goes on at 00 until it meets the end address.
    EXPECT_EQ(Requests(), QStringList({"02203E", "02203F", "022000", "022001"}));

    sim.ClearTrace();
    Range("05", "02");
    window->cmdReadSingleBlock->click();
    // From 05 to 3F are 59 blocks and from 00 to 02 three more, 62 in all.
    EXPECT_EQ(Requests().size(), 62);
    // The top line is counted from one: 62 - 16 + 1 = 47 puts the last sixteen of the 62 lines in
    // view.
    EXPECT_EQ(tw::App().gReadViewTop, 47);
    const QStringList lines = ListLines(window->lstReadView);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.last(), "0002   " + Item(2));

    // An address beyond the product is masked and written back.
    Range("7F", "7F");
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(window->txtUserAddress[0]->text(), "3F");
    EXPECT_EQ(ListLines(window->lstReadView), QStringList({"003F   " + Item(0x3F)}));
}

TEST_F(Iso15693Window, ReadOfSixteenAndSeventeenBlocks)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("00", "0F");
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(window->lstReadView->count(), 16);
    // Sixteen blocks just fill the view, so it stays at the first line.
    EXPECT_EQ(tw::App().gReadViewTop, 1);
    Range("00", "10");
    window->cmdReadSingleBlock->click();
    // One block more moves the view by one line: 17 - 16 + 1 = 2, and block 00 drops out at the
    // top.
    EXPECT_EQ(tw::App().gReadViewTop, 2);
    EXPECT_EQ(window->lstReadView->item(0)->text(), "0001   " + Item(1));
}

TEST_F(Iso15693Window, PagingKeysMoveTheSixteenLineWindow)
{
    QListWidget* list = ReadFortyBlocks(NumberedBlocks(64));
    auto firstShown = [&] { return FirstShown(); };
    // Forty blocks were read, so the view opens on their end: 40 - 16 + 1 = 25, which is block
    // 0018.
    EXPECT_EQ(tw::App().gReadViewTop, 25);
    Key(list, Qt::Key_Home);
    EXPECT_EQ(firstShown(), "0000");
    Key(list, Qt::Key_PageDown);
    EXPECT_EQ(firstShown(), "0010");
    Key(list, Qt::Key_PageDown);
    EXPECT_EQ(firstShown(), "0018");   // 40 - 32 < 17: the end comes into view
    Key(list, Qt::Key_Home);
    Key(list, Qt::Key_End);
    EXPECT_EQ(firstShown(), "0018");
    EXPECT_EQ(list->item(15)->text(), "0027   " + Item(0x27));
    Key(list, Qt::Key_PageUp);
    EXPECT_EQ(firstShown(), "0008");
    Key(list, Qt::Key_PageUp);
    EXPECT_EQ(firstShown(), "0000");
    Key(list, Qt::Key_End);
    // Down on the last line at the end of the items: nothing moves.
    list->setCurrentRow(15);
    Key(list, Qt::Key_Down);
    EXPECT_EQ(firstShown(), "0018");
    EXPECT_EQ(list->currentRow(), 15);
    // Up on the first line moves one line up.
    list->setCurrentRow(0);
    Key(list, Qt::Key_Up);
    // At the edge of the view the lines move and the selected row stays, so row 0 now shows the
    // block before. Block 0017 is 23, which makes the one-based top 24.
    EXPECT_EQ(firstShown(), "0017");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(tw::App().gReadViewTop, 24);
    // Inside the sixteen lines the arrows move the selection and page nothing.
    list->setCurrentRow(3);
    Key(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 4);
    Key(list, Qt::Key_Up);
    Key(list, Qt::Key_Up);
    // One step down from row 3 and two up end at row 2, all inside the view, so the first line
    // shown does not change.
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(firstShown(), "0017");

    // A double click copies exactly the selected line.
    list->setCurrentRow(3);
    emit list->itemDoubleClicked(list->item(3));
    EXPECT_EQ(QApplication::clipboard()->text(), list->item(3)->text());
}

TEST_F(Iso15693Window, PagingKeysDoNothingWithSixteenLinesOrAnEmptyList)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    // Sent before any read, so the key handler meets a list without lines and an empty buffer.
    Key(window->lstReadView, Qt::Key_End);   // empty list
    Range("00", "0F");
    window->cmdReadSingleBlock->click();
    const QStringList before = ListLines(window->lstReadView);
    // Sixteen lines are all in view at once, so each of these keys would have to leave the range
    // to move anything.
    for (int key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Home})
        Key(window->lstReadView, key);
    EXPECT_EQ(ListLines(window->lstReadView), before);
}

TEST_F(Iso15693Window, BlockReadFailuresBecomeTheirBlocksText)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    // No tag in the field.
    ReplaceField(nlohmann::json::array());
    Range("00", "00");
    window->cmdReadSingleBlock->click();
    // The buffer is counted from one, so item 1 belongs to the first block of the range. A failed
    // read does not leave a gap: the reader's raw answer 8700 takes the place of the data, and the
    // lines keep matching their addresses.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "8700");
    EXPECT_EQ(window->lstReadView->item(0)->text(), "0000   8700");
}

TEST_F(Iso15693Window, ReaderStatusOtherThanZeroChecksTheTagCrc)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("01", "01");
    // The fault is armed for the next answer only, so it has to come straight before the click
    // that it is meant for.
    sim.StatusByteNext(0x08);
    window->cmdReadSingleBlock->click();
    // A status other than zero does not fail the read by itself; the tag's CRC is checked, and as
    // it holds, the block's data is kept.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), Item(1));
    EXPECT_TRUE(Log().contains("  08 -> CRC OK"));

    sim.BadCrcNext();
    window->cmdReadSingleBlock->click();
    const QString raw = window->txt_ISO15693_answer->text();
    // With a wrong CRC the whole raw answer is stored as the block's text instead of data.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), raw);
    // The CRC covers only the tag's own frame. Two bytes in front, the reader's code and the
    // length, and three at the end, the CRC and the status byte, are cut off: four digits plus six
    // make the ten taken from the size. A 20-digit answer leaves the ten digits of the flags byte
    // and four data bytes.
    const QString frame = raw.mid(4, raw.size() - 10);
    EXPECT_TRUE(Log().contains(" -> CRC HS (expected=" + tw::CRC16_HexString(frame) + ")"));
    // The note does not unlock the log pane.
    EXPECT_TRUE(window->rtfISO15693LogEdit->isReadOnly());
}

// The board's status-byte fault on one tag's answers: the CRC decides, whatever the status,
// and a status that flags a collision names it beside the block, the tag or the lines shown.
TEST_F(Iso15693Window, AFlaggedStatusKeepsWhatItsCrcHoldsAndNamesACollisionBesideIt)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}, {"dsfid", "5A"}});
    UserMode();
    Range("01", "01");
    const QString line = QLatin1String(tw::kCollisionLine);
    struct Case {
        int status;
        bool badCrc;
        bool taken;      // the block is the tag's
        bool collision;  // the window names more than one tag
    };
    // The collision is named whenever bit 02 of the status is set, so 02 and 03 name it and 01
    // does not. Whether the block is kept depends on the CRC alone: the last case has the same
    // status as the second and loses its data.
    const Case cases[] = {
        {0x01, false, true, false},
        {0x02, false, true, true},
        {0x03, false, true, true},
        {0x02, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "status " << c.status << (c.badCrc ? ", bad CRC" : ""));
        const QString status = QString("%1").arg(c.status, 2, 16, QChar('0'));
        ASSERT_TRUE(sim.StatusByteNext(c.status));
        if (c.badCrc) {
            // Both faults fall on the same answer, the one to the read below.
            ASSERT_TRUE(sim.BadCrcNext());
        }
        // The log grows through all the cases, so only the increase over this count tells whether
        // this read added a note.
        const int notes = Log().count("Note: " + line);
        window->cmdReadSingleBlock->click();
        const QString raw = window->txt_ISO15693_answer->text();
        // Proves that the fault reached the answer before anything is concluded from the window.
        ASSERT_TRUE(raw.endsWith(status)) << raw.toStdString();
        // A block the merged answer did not give names the collision beside the raw answer.
        EXPECT_EQ(window->lstReadView->item(0)->text(),
                  "0001   " + (c.taken ? Item(1) : c.collision ? raw + " - " + line : raw));
        EXPECT_TRUE(Log().contains(raw + "  " + status + (c.taken ? " -> CRC OK" : " -> CRC HS (expected=")));
        EXPECT_EQ(Log().count("Note: " + line), notes + (c.collision ? 1 : 0));
        // Asked relative to the window, so the result does not depend on the window itself being
        // on screen.
        EXPECT_EQ(window->lblCollision->isVisibleTo(window.get()), c.collision);
        EXPECT_EQ(window->lblCollision->text(), c.collision ? line : QString());
    }

    // The inventory lists the tag whose frame held, and the collision under it.
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    // The inventory and system information buttons are used from the first tab, so the window
    // leaves the user mode set up above.
    window->tabStripchoice->setCurrentIndex(0);
    window->cmdInventory->click();
    // The frame's CRC holds, so the tag is listed as usual; the collision follows as a line of its
    // own and does not replace it.
    EXPECT_EQ(ListLines(window->lstTransponderUID),
              QStringList({"   \tDSFID\tUID", "", QString("   \t5A\t") + kUidA, line}));
    // As does the system information, after its lines.
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    window->cmdGetSystemInfo->click();
    const QStringList info = ListLines(window->lstSystemInfo);
    // Stops here if the list is empty or has a single line, for then first and last could not be
    // told apart.
    ASSERT_GE(info.size(), 2);
    EXPECT_EQ(info.first(), QString(" UID : \t\t") + kUidA);
    EXPECT_EQ(info.last(), line);
}

TEST_F(Iso15693Window, TagErrorsShowTheirText)
{
    // A block of a protected sector without its password: read refused.
    OpenOne("VLOQ2K", {{"sectorSecurity", {"03"}}});
    UserMode();
    Range("00", "00");
    window->cmdReadSingleBlock->click();
    // The tag did answer here, so the block's text is the tag's error code with its meaning and
    // not the raw answer stored when no tag is there.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "(15) Block is read-protected");
}

TEST_F(Iso15693Window, StopEndsTheReadAfterTheBlockInProgress)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("00", "09");
    // Has to be arranged before the read starts, because the click on the read button returns only
    // when the run is over.
    DuringNextRun([this] { window->cmdStopCommand->click(); });
    window->cmdReadSingleBlock->click();
    // How many blocks go out before the stop takes effect is not fixed, so only the limits are
    // checked: at least the block in progress, and fewer than all ten.
    EXPECT_LT(Requests().size(), 10);
    EXPECT_GE(Requests().size(), 1);
    // A stopped read shows none of the blocks it had already fetched, and the list stays disabled,
    // while the read button is free for a new run.
    EXPECT_EQ(window->lstReadView->count(), 0);
    EXPECT_FALSE(window->lstReadView->isEnabled());
    EXPECT_TRUE(window->cmdStopCommand->isHidden());
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
}

TEST_F(Iso15693Window, FastReadUsesTheCustomCommandAtTheFastRate)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    // A real click, since setChecked would not emit the clicked signal.
    window->chkFastOption->click();
    UserMode();
    Range("05", "06");
    window->cmdReadSingleBlock->click();
    // The custom command C0 is followed by the manufacturer code 02, and only then by the block
    // number.
    EXPECT_EQ(Requests(), QStringList({"02C00205", "02C00206"}));
    EXPECT_EQ(LogCount("FAST READ SINGLE BLOCK"), 2);
    EXPECT_EQ(tw::App().gTagMemory.Contenu(2), Item(6));

    sim.ClearTrace();
    Range("05", "0C");
    window->cmdReadMultipleBlocks->click();
    // The last byte is the number of blocks less one: 05 to 0C are eight blocks, sent as 07 in a
    // single request.
    EXPECT_EQ(Requests(), QStringList({"02C3020507"}));
    EXPECT_EQ(LogCount("FAST READ MULTIPLE BLOCK"), 1);
    EXPECT_EQ(window->lstReadView->count(), 8);
}

TEST_F(Iso15693Window, ClickWhileACommandRunsIsIgnored)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("00", "03");
    DuringNextRun([this] {
        // Left enabled by the lock rules, yet no second run starts.
        EXPECT_TRUE(window->cmdGetMultipleBlockSecurityStatus->isEnabled());
        // These clicks arrive while the read is still going on. The first button is enabled, so
        // its state alone cannot keep a second run from starting; the command itself has to ignore
        // the click.
        window->cmdGetMultipleBlockSecurityStatus->click();
        window->cmdInventory->click();
    });
    window->cmdReadSingleBlock->click();
    // The trace holds the four reads and nothing between or after them, so neither click was
    // carried out, not even later.
    EXPECT_EQ(Requests(), QStringList({"022000", "022001", "022002", "022003"}));
}

// ---- Read Multiple Blocks ---------------------------------------------------

TEST_F(Iso15693Window, ReadMultipleCutsTheRangeIntoAlignedChunks)
{
    tw::App().gMcuRevision = "3.6.4";   // chunks of 8
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}});
    UserMode();
    Range("05", "0C");
    window->cmdReadMultipleBlocks->click();
    // Chunks end on multiples of eight, so the first takes only 05 to 07 and the second 08 to 0C.
    // The last byte is the count less one: 02 for three blocks and 04 for five.
    EXPECT_EQ(Requests(), QStringList({"02230502", "02230804"}));
    QStringList expected;
    for (int n = 5; n <= 0x0C; ++n)
        expected << QString("%1").arg(n, 4, 16, QChar('0')).toUpper() + "   " + Item(n);
    EXPECT_EQ(ListLines(window->lstReadView), expected);

    sim.ClearTrace();
    Range("3C", "03");
    window->cmdReadMultipleBlocks->click();
    // The range is also cut at the last block, as one request cannot run from 3F on to 00: four
    // blocks at 3C, then four at 00.
    EXPECT_EQ(Requests(), QStringList({"02233C03", "02230003"}));
    // The lines follow the order of reading, so block 0000 comes fifth, after 003C to 003F.
    EXPECT_EQ(window->lstReadView->item(4)->text(), "0000   " + Item(0));
}

TEST_F(Iso15693Window, ReadMultipleOnALongFrameReaderAsksThirtyTwoBlocks)
{
    OpenOne("VLO2K", {{"blocks", NumberedBlocks(64)}, {"lockedBlocks", {0x31}}});
    UserMode();
    Range("00", "3F");
    window->chkLockBits->setChecked(true);
    window->cmdReadMultipleBlocks->click();
    // 64 blocks make two requests of 32, each with 1F as the count less one. The flags are 42
    // because the block status is asked for.
    EXPECT_EQ(Requests(), QStringList({"4223001F", "4223201F"}));
    // 64 - 16 + 1 = 49, so the first line in view is block 0030.
    EXPECT_EQ(tw::App().gReadViewTop, 49);
    EXPECT_EQ(window->lstReadView->item(0)->text(), "0030   00   " + Item(0x30));
    // The status byte stands between address and data: 01 for the locked block 31, 00 for its
    // neighbour.
    EXPECT_EQ(window->lstReadView->item(1)->text(), "0031   01   " + Item(0x31));
}

TEST_F(Iso15693Window, ReadMultipleWithTwoAddressBytesAndItsErrors)
{
    OpenOne("ZT52A16E");
    UserMode();
    Range("105", "107");
    window->cmdReadMultipleBlocks->click();
    // The flag 08 announces a block number of two bytes, sent low byte first: 0105 goes out as 05
    // 01. The closing 02 is three blocks less one.
    EXPECT_EQ(Requests(), QStringList({"0A23050102"}));
    // A range into a protected sector: one error text per block.
    ReplaceField(nlohmann::json::array({Tag("ZT52A16E", kUidA, {{"sectorSecurity", {"03"}}})}));
    Range("00", "03");
    window->cmdReadMultipleBlocks->click();
    // One refused request stands for four blocks, so its text is repeated to keep one item for
    // each address.
    EXPECT_EQ(tw::App().gTagMemory.Items(), QStringList(4, "(15) Block is read-protected"));
    // No tag: every block says so.
    ReplaceField(nlohmann::json::array());
    window->cmdReadMultipleBlocks->click();
    // Without a tag this command stores a readable text, where the single block read stores the
    // raw 8700.
    EXPECT_EQ(tw::App().gTagMemory.Items(), QStringList(4, "no detected answer"));
}

// ---- Get Multiple Block Security Status ---------------------------------------

TEST_F(Iso15693Window, SecurityStatusListsOneByteForEveryBlock)
{
    OpenOne("VLO2K", {{"lockedBlocks", {0, 3}}});
    UserMode();
    window->chkLockBits->setChecked(true);   // not consulted by this command
    Range("00", "03");
    window->cmdGetMultipleBlockSecurityStatus->click();
    // The command code is 2C, followed by the first block and the number of blocks less one, so 03
    // asks for four.
    EXPECT_EQ(Requests(), QStringList({"022C0003"}));
    EXPECT_EQ(ListLines(window->lstReadView),
              QStringList({"0000   01", "0001   00", "0002   00", "0003   01"}));
    EXPECT_TRUE(window->lstReadView->isEnabled());
    // The address boxes have to be usable again after the run, both enabled and open for typing.
    EXPECT_TRUE(window->txtUserAddress[0]->isEnabled());
    EXPECT_FALSE(window->txtUserAddress[0]->isReadOnly());
}

TEST_F(Iso15693Window, SecurityStatusOfAWholeLargeMemoryUsesLongAnswers)
{
    OpenOne("ZT52A64", {{"lockedBlocks", nlohmann::json::array()}});
    UserMode();
    Range("0000", "07FF");
    window->cmdGetMultipleBlockSecurityStatus->click();
    // At most 763 blocks per request, never past the last block.
    EXPECT_EQ(Requests(), QStringList({"0A2C0000FA02", "0A2CFB02FA02", "0A2CF6050902"}));
    // 0000 to 07FF are 2048 blocks, and the answers joined together must give exactly one item for
    // each.
    EXPECT_EQ(tw::App().gTagMemory.Size(), 2048);
    EXPECT_EQ(tw::App().gTagMemory.Contenu(2048), "00");
    EXPECT_EQ(window->lstReadView->item(15)->text(), "07FF   00");
    for (const auto& e : sim.Trace()) {
        if (e.value("fn", "") == "QA70NXDll_SendReceive") {
            const std::string answer = e.value("answer", "");
            // Calling rfind from position 0 tests the beginning only. Each answer must start with
            // C0 or A0, not with the 80 of a short answer.
            EXPECT_TRUE(answer.rfind("C0", 0) == 0 || answer.rfind("A0", 0) == 0);
        }
    }
}

TEST_F(Iso15693Window, SecurityStatusRangeThroughTheEndIsSplitAtTheLastBlock)
{
    OpenOne("VLO2K");
    UserMode();
    Range("3E", "01");
    window->cmdGetMultipleBlockSecurityStatus->click();
    // Blocks 3E and 3F form one request and 00 and 01 the next, each with 01 for two blocks.
    EXPECT_EQ(Requests(), QStringList({"022C3E01", "022C0001"}));
    EXPECT_EQ(tw::App().gTagMemory.Items(), QStringList({"00", "00", "00", "00"}));
}

// ---- Write Single Block through the panel -------------------------------------

TEST_F(Iso15693Window, WriteSingleBlockWritesTheRangeAndListsEachResult)
{
    OpenOne("VLO2K");
    UserMode();
    Range("05", "05");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "11 22 33 44 ");
    // The flags 02, the write command 21 and the block number come before the data, which is sent
    // without the spaces of the box.
    EXPECT_EQ(Requests(), QStringList({"02210511223344"}));
    // Read from the simulated tag itself, so a result line alone, without a write, would not pass.
    EXPECT_EQ(TagState()["blocks"][5], "11223344");
    EXPECT_EQ(ListLines(window->lstReadView), QStringList({"0005   (00) No error during Prog sequence"}));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->lblLoopCount->text().isEmpty());
}

TEST_F(Iso15693Window, RangeWriteWrapsAndARangeEndingOnTheLastBlockCompletes)
{
    OpenOne("VLO1K");
    UserMode();
    Range("1E", "01");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "A5 A5 A5 A5 ");
    // This tag has 32 blocks, so the address after 1F is 00.
    EXPECT_EQ(Requests(), QStringList({"02211EA5A5A5A5", "02211FA5A5A5A5", "022100A5A5A5A5", "022101A5A5A5A5"}));
    EXPECT_EQ(window->lstReadView->count(), 4);

    sim.ClearTrace();
    // This range stops exactly on the last block, where the next address would wrap to 00. The run
    // must still end after four blocks and give the panel's buttons and the tabs back.
    Range("1C", "1F");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "01 02 03 04 ");
    EXPECT_EQ(Requests().size(), 4);
    EXPECT_EQ(window->lstReadView->count(), 4);
    EXPECT_EQ(window->lstReadView->item(3)->text(), "001F   (00) No error during Prog sequence");
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->cmdShowWriteSingleBlockData->isEnabled());
    EXPECT_TRUE(window->tabStripchoice->isEnabled());
}

TEST_F(Iso15693Window, TwentyBlockWriteShowsTheLastSixteen)
{
    OpenOne("VLO2K");
    UserMode();
    Range("00", "13");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "00 00 00 01 ");
    // The range is hex: 00 to 13 are 20 blocks, so the top is 20 - 16 + 1 = 5 and the first line
    // in view is block 0004.
    EXPECT_EQ(tw::App().gReadViewTop, 5);
    EXPECT_EQ(window->lstReadView->item(0)->text().left(4), "0004");
}

TEST_F(Iso15693Window, CancelStopsARangeWriteAfterTheBlockInProgress)
{
    OpenOne("VLO2K");
    UserMode();
    Range("00", "3F");
    // No data is typed here; the run below starts all the same, so the panel opens with fields
    // that already pass the data check.
    window->cmdShowWriteSingleBlockData->click();
    DuringNextRun([this] { window->cmdCancelWriteTest->click(); });
    window->cmdWriteUser->click();
    // As with a stopped read, only the limits are certain: at least one block goes out, and not
    // all 64.
    EXPECT_LT(Requests().size(), 64);
    EXPECT_GE(Requests().size(), 1);
    // A cancelled write lists none of its results, though the blocks already sent have reached the
    // tag.
    EXPECT_EQ(window->lstReadView->count(), 0);
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->cmdShowWriteSingleBlockData->isEnabled());
}

TEST_F(Iso15693Window, WriteIntoALockedBlockFailsWithItsText)
{
    OpenOne("VLO2K", {{"lockedBlocks", {4}}});
    UserMode();
    Range("04", "05");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "11 22 33 44 ");
    // A refused block does not end the run: block 4 gives its error text, and block 5 is still
    // written and reports its own result.
    EXPECT_EQ(tw::App().gTagMemory.Items(),
              QStringList({"(12) Block is locked, content cannot be changed", "(00) No error during Prog sequence"}));
    EXPECT_EQ(TagState()["blocks"][5], "11223344");
}

TEST_F(Iso15693Window, WriteWithTheOptionFlagGetsItsAnswerAtTheNextEof)
{
    OpenOne("VLO2K");
    UserMode();
    // The same check box that asks a read for the block status sets the option flag of a write,
    // which turns the flags 02 into 42. The tag then holds back its answer until the reader sends
    // a lone EOF.
    window->chkLockBits->setChecked(true);
    Range("02", "02");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "CA FE 00 01 ");
    EXPECT_EQ(Requests(), QStringList({"422102CAFE0001"}));
    EXPECT_EQ(TagState()["blocks"][2], "CAFE0001");
    // The tag holds its answer: the block's line is the reader's "no answer".
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "8700");
    window->tabStripchoice->setCurrentIndex(0);
    // Cleared so that the EOF is the only entry in the trace.
    sim.ClearTrace();
    window->cmdSendEOF->click();
    ASSERT_EQ(sim.Trace().size(), 1u);
    // 80 is the reader's code, 04 the length and 00 the tag's flags without an error; the length
    // covers the flags, two CRC bytes and the status byte.
    EXPECT_EQ(QString::fromStdString(sim.Trace()[0]["answer"]).left(6), "800400");
    EXPECT_TRUE(Log().contains("SEND EOF\r\n\t\t\t>>> QA70NXDLL_CVCMD, 010400"));
}

TEST_F(Iso15693Window, WithTheDatalogOffWritesAndReadsLeaveNoEntries)
{
    OpenOne("VLO2K");
    UserMode();
    window->chkDisableDataLog->setChecked(true);
    ReplaceField(nlohmann::json::array());
    // A marker to trace where the result line gets its text. With the data log off the write
    // leaves this box as it is, and the line for block 0000 shows the box's text.
    window->txt_ISO15693_answer->setText("before");
    Range("00", "00");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "11 22 33 44 ");
    EXPECT_EQ(window->lstReadView->item(0)->text(), "0000   before");
    EXPECT_EQ(LogCount("WRITE SINGLE BLOCK"), 0);
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(LogCount("READ SINGLE BLOCK"), 0);
}

TEST_F(Iso15693Window, PanelRefusesBadDataAndBadAddresses)
{
    OpenOne("VLO2K");
    UserMode();
    // The address is checked before the panel opens, so a bad one gives a warning and the panel
    // stays hidden.
    Range("", "05");
    window->cmdShowWriteSingleBlockData->click();
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, "Invalid Address: check for Hexadecimal format or Adress value");

    Range("05", "05");
    window->cmdShowWriteSingleBlockData->click();
    window->PWData[0]->setText("11 22");   // two fields still empty
    window->cmdWriteUser->click();
    EXPECT_EQ(dialogs.last()->text, "Invalid Data: check for Hexadecimal format or # of data");
    // Bad data is found before the first block is sent, so no part of the range is written. The
    // panel stays open with its write button enabled, ready for corrected data.
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_FALSE(window->fraPageWrite->isHidden());
    EXPECT_TRUE(window->cmdWriteUser->isEnabled());
}

TEST_F(Iso15693Window, FillSpreadsOneByteOverTheFields)
{
    OpenOne("VLO2K");
    UserMode();
    window->cmdShowWriteSingleBlockData->click();
    window->mskFillPage->setText("A5");
    // Called directly, because setting the text moves no focus.
    window->mskFillPage_LostFocus();
    EXPECT_EQ(window->PWData[0]->text(), "A5 A5 A5 A5 ");
    window->mskFillPage->clear();
    window->mskFillPage_LostFocus();
    // An empty fill box leaves the fields as they were and does not clear them.
    EXPECT_EQ(window->PWData[0]->text(), "A5 A5 A5 A5 ");
}

TEST_F(Iso15693Window, AddressBoxKeepsWithinTheProduct)
{
    OpenOne("VLO1K");
    UserMode();
    window->txtUserAddress[1]->setText("FF");
    window->txtUserAddress_LostFocus(1);
    // The last block of this tag is 1F, and FF is brought back to it as soon as the box is left.
    EXPECT_EQ(window->txtUserAddress[1]->text(), "1F");
    window->txtUserAddress[1]->setText("");
    window->txtUserAddress_LostFocus(1);
    // Leaving an empty box turns it into 00, whereas a command that finds the box still empty
    // refuses to run.
    EXPECT_EQ(window->txtUserAddress[1]->text(), "00");
}

// ---- Lock Block ------------------------------------------------------------------

TEST_F(Iso15693Window, LockBlockLocksTheRangeAndReportsAlreadyLocked)
{
    OpenOne("VLO2K", {{"lockedBlocks", {0}}});
    UserMode();
    Range("3E", "01");
    window->cmdLockBlock->click();
    // The lock command is 22, sent once for each block. Block 00 fails, yet the run goes on to 01.
    EXPECT_EQ(Requests(), QStringList({"02223E", "02223F", "022200", "022201"}));
    // Block 0 was locked from the start; 62 and 63 are 3E and 3F, so the other three were locked
    // by this run.
    EXPECT_EQ(TagState()["lockedBlocks"], nlohmann::json({0, 1, 62, 63}));
    // Block 00 was locked already: the run failed there, and the later blocks' success
    // does not make the label say "OK".
    EXPECT_EQ(window->lblWriteTime->text(), "(11) Block is already locked");
    // Block 01 was locked by the run just before, so a range of one block now fails with the same
    // text.
    Range("01", "01");
    window->cmdLockBlock->click();
    EXPECT_EQ(window->lblWriteTime->text(), "(11) Block is already locked");
}

// The outcome of a command shows in the log row without widening the window.
TEST_F(Iso15693Window, ALongOutcomeLeavesTheWindowsSizeAlone)
{
    OpenOne("VLO2K", {{"lockedBlocks", {1}}});
    UserMode();
    window->show();
    QCoreApplication::processEvents();
    // Taken after the window is shown and its events are handled, when the layout has settled;
    // earlier sizes could change without any command.
    const QSize least = window->minimumSizeHint();
    const QSize size = window->size();
    Range("01", "01");
    window->cmdLockBlock->click();
    QCoreApplication::processEvents();
    // The sizes below mean something only if the long text is really in the label.
    ASSERT_EQ(window->lblWriteTime->text(), "(11) Block is already locked");
    EXPECT_EQ(window->minimumSizeHint(), least);
    EXPECT_EQ(window->size(), size);
    // The label has more room than "OK" needs, so the window keeps its size without the label
    // being cut down to the short text.
    EXPECT_GT(window->lblWriteTime->width(), window->lblWriteTime->fontMetrics().horizontalAdvance("OK"));
}

TEST_F(Iso15693Window, LockBlockAddressedAndWithABadAddress)
{
    OpenOne("VLO2K");
    UserMode();
    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    Range("1F", "1F");
    window->cmdLockBlock->click();
    // The two 22 differ in meaning: the first is the flags, 02 plus 20 for an addressed request,
    // and the second is the lock command. The UID and the block follow.
    EXPECT_EQ(Requests(), QStringList({"2222" + LsbFirst(kUidA) + "1F"}));
    sim.ClearTrace();
    Range("", "1F");
    window->cmdLockBlock->click();
    EXPECT_TRUE(Requests().isEmpty());
    // A refused address must leave the button usable, or the user could not try again.
    EXPECT_TRUE(window->cmdLockBlock->isEnabled());
}

TEST_F(Iso15693Window, TheWheelMovesTheSixteenLinesWithinTheBuffer)
{
    QListWidget* list = ReadFortyBlocks(NumberedBlocks(64));
    auto firstShown = [&] { return FirstShown(); };
    auto wheel = [&](int notches) {
        const QPointF at(10, 10);
        // Qt counts 120 units for one notch of the wheel, positive when it is turned away from the
        // user, so a negative number of notches scrolls down. The event goes to the viewport, the
        // part of the list that lies under the pointer.
        QWheelEvent turn(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &turn);
    };
    Key(list, Qt::Key_Home);
    wheel(-1);   // towards the user: down the memory
    // One notch moves three lines.
    EXPECT_EQ(firstShown(), "0003");
    EXPECT_EQ(tw::App().gReadViewTop, 4);
    wheel(-10);
    // Ten notches would be 30 lines, from 3 to 33, but the last possible first line is 40 - 16 =
    // 24, or 0018.
    EXPECT_EQ(firstShown(), "0018");   // not past the last line
    EXPECT_EQ(list->item(15)->text(), "0027   " + Item(0x27));
    wheel(2);
    // Two notches are six lines: 24 - 6 = 18, or 0012.
    EXPECT_EQ(firstShown(), "0012");
    wheel(10);
    EXPECT_EQ(firstShown(), "0000");
    // The paging keys go on from where the wheel left the lines.
    Key(list, Qt::Key_PageDown);
    EXPECT_EQ(firstShown(), "0010");
}

TEST_F(Iso15693Window, AReadShowsItsLastBlocksAndTheScrollBarPagesLikeTheKeys)
{
    // A text in the last sixteen blocks of the range: the lines in view hold it at once.
    const QByteArray text = "Tagwerk lists a read with its end in view; Home shows its start.";
    // Sixteen blocks of four bytes need exactly 64 characters; with fewer, the last blocks would
    // come out short.
    ASSERT_EQ(text.size(), 64);
    nlohmann::json blocks = NumberedBlocks(64);
    for (int i = 0; i < 16; ++i)
        blocks[0x18 + i] = text.mid(4 * i, 4).toHex().toUpper().toStdString();
    // The read covers blocks 0000 to 0027, so the text placed from 0018 on is what the view shows
    // first.
    QListWidget* list = ReadFortyBlocks(blocks);
    window->show();   // the bar is clicked where the screen shows it
    QCoreApplication::processEvents();
    ASSERT_EQ(list->count(), 16);
    EXPECT_EQ(tw::App().gReadViewTop, 25);
    EXPECT_EQ(list->item(0)->text(), "0018   54 61 67 77 ");
    QByteArray shown;
    for (int i = 0; i < 16; ++i) {
        const QString line = list->item(i)->text();
        EXPECT_EQ(line.left(7), QString("%1   ").arg(0x18 + i, 4, 16, QChar('0')).toUpper());
        // The address and three spaces take seven characters, and the rest is the data. fromHex
        // skips the spaces, which turns "54 61 67 77 " back into "Tagw".
        shown += QByteArray::fromHex(line.mid(7).toLatin1());
        // On screen without scrolling the list itself.
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << line.toStdString();
    }
    EXPECT_EQ(shown, text);

    using namespace testing_memory;
    QScrollBar* bar = BarOf(list);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Beside the lines, as high as they are.
    EXPECT_GE(bar->x(), list->viewport()->geometry().right());
    EXPECT_EQ(bar->height(), list->viewport()->height());
    EXPECT_TRUE(bar->isEnabled());
    // The bar uses the same one-based top line as gReadViewTop, so it starts at 1 and not at 0.
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 25);   // the top line of the last sixteen
    EXPECT_EQ(bar->value(), 25);     // at its bottom: the end is in view

    struct Move {
        const char* what;
        std::function<void()> act;
        const char* first;
    };
    // The moves build on each other, each starting where the one before stopped, so their order
    // matters. From 0018 a page up gives 24 - 16 = 8 and the next stops at 0000; after the single
    // line down, a page down gives 1 + 16 = 17, or 0011. A wheel notch is three lines, over the
    // list as over the bar: 0018, 0015, 0012.
    const Move moves[] = {
        {"trough above the slider: Page Up", [&] { Click(bar, QStyle::SC_ScrollBarSubPage); }, "0008"},
        {"again: the start comes into view", [&] { Click(bar, QStyle::SC_ScrollBarSubPage); }, "0000"},
        {"up arrow at the start: nothing moves", [&] { Click(bar, QStyle::SC_ScrollBarSubLine); }, "0000"},
        {"down arrow: one line", [&] { Click(bar, QStyle::SC_ScrollBarAddLine); }, "0001"},
        {"trough below the slider: Page Down", [&] { Click(bar, QStyle::SC_ScrollBarAddPage); }, "0011"},
        {"slider dragged to the bottom", [&] { Drag(bar, 1000); }, "0018"},
        {"slider dragged to the top", [&] { Drag(bar, -1000); }, "0000"},
        {"End key", [&] { Key(list, Qt::Key_End); }, "0018"},
        {"wheel, one notch up", [&] { Wheel(list, 1); }, "0015"},
        {"wheel over the bar, one notch up", [&] { WheelOver(bar, 1); }, "0012"},
        {"Home key", [&] { Key(list, Qt::Key_Home); }, "0000"},
    };
    for (const Move& m : moves) {
        m.act();
        EXPECT_EQ(testing_memory::FirstShown(list), m.first) << m.what;
        // The bar stands where the lines stand, whatever moved them.
        EXPECT_EQ(bar->value(), tw::App().gReadViewTop) << m.what;
        // Ties the line on screen to the state: the address shown is the block number counted from
        // zero, one less than the top.
        EXPECT_EQ(testing_memory::FirstShown(list).toInt(nullptr, 16), tw::App().gReadViewTop - 1) << m.what;
        EXPECT_EQ(list->count(), 16) << m.what;
    }
    list->setCurrentRow(5);
    Drag(bar, 40);
    // Where 40 pixels lead depends on the height of the bar, so the test asks only that the lines
    // left the start, where the Home key had put them.
    EXPECT_GT(tw::App().gReadViewTop, 1);
    EXPECT_EQ(list->currentRow(), 5);   // the selection keeps its line, as with the keys
    // The first line is block top - 1 and the sixteenth is fifteen further on, hence top + 14.
    EXPECT_EQ(list->item(15)->text().left(7), QString("%1   ").arg(tw::App().gReadViewTop + 14, 4, 16, QChar('0')).toUpper());

    // A read that fits the sixteen lines leaves nothing to scroll.
    Range("00", "02");
    window->cmdReadSingleBlock->click();
    // After a longer read the bar has to return to 1; with three lines there is one position only,
    // and the bar is disabled.
    EXPECT_EQ(bar->value(), 1);
    EXPECT_FALSE(bar->isEnabled());
}
