// Inventory, anticollision, UID selection, tag states, initiate, any frame,
// AUTO LOOP and STOP.
#include "ScreenPicture.h"
#include "WindowFixture.h"

#include <QFile>

namespace {

// Row 0 of the list after a plain inventory. Row 1 is empty, so the first answer stands in row 2,
// the row that other tests read and click. The three blanks hold the place of the tag number.
const QString kHeader = "   \tDSFID\tUID";
// The anticollision numbers its tags, so its header names that column. The empty row 1 follows
// here too.
const QString kNumberedHeader = " Nb\tDSFID\tUID";

} // namespace

TEST_F(Iso15693Window, InventoryListsTheTagThatAnswered)
{
    OpenOne("VLO2K", {{"dsfid", "5A"}});
    window->cmdInventory->click();
    // The first byte holds the ISO 15693 request flags: 26 is 02 (high data rate) + 04 (inventory)
    // + 20 (one slot). 01 is the Inventory command and the last 00 a mask length of no bits, so a
    // tag with any UID may answer.
    EXPECT_EQ(Requests(), QStringList({"260100"}));
    EXPECT_EQ(ListLines(window->lstTransponderUID), QStringList({kHeader, "", QString("   \t5A\t") + kUidA}));
    EXPECT_EQ(window->FraINVENTORYresponse->title(), "INVENTORY response");
    EXPECT_EQ(LogCount("INVENTORY"), 1);
    // Inventory results are not memory blocks.
    EXPECT_EQ(tw::App().gTagMemory.Size(), 0);
}

TEST_F(Iso15693Window, InventoryOptionsAndMask)
{
    // Two tags whose UIDs differ in their low byte.
    Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA, {{"afi", "07"}}), Tag("VLO2K", kUidB)}));
    frmQA70NX_ISO15693_UI& w = *window;
    w.chkInventoryAFIOptions->setChecked(true);
    // setChecked and setText emit no clicked signal and do not move the focus. That is why the
    // test calls the LostFocus handler itself after typing the mask length; without the call the
    // mask boxes would not follow the new length.
    w.txtInventoryOptionalAFI->setText("07");
    w.txtInventoryMaskLenght->setText("08");
    w.txtInventoryMaskLenght_LostFocus();
    EXPECT_FALSE(w.txtInventoryMaskValue[0]->isHidden());
    EXPECT_TRUE(w.txtInventoryMaskValue[1]->isHidden());
    w.txtInventoryMaskValue[0]->setText("01");
    w.cmdInventory->click();
    // The AFI flag 10 turns 26 into 36. After the command 01 come the AFI 07, the mask length 08
    // (eight bits) and one mask byte, 01. Only the first tag has been given this AFI and a UID
    // that ends in 01.
    EXPECT_EQ(Requests(), QStringList({"3601070801"}));
    EXPECT_EQ(ListLines(w.lstTransponderUID).last(), QString("   \t00\t") + kUidA);

    // Sixteen slots, low rate: one request, the first slot's answer only.
    sim.ClearTrace();
    w.chkInventoryAFIOptions->setChecked(false);
    w.optInventorySlot[1]->setChecked(true);
    w.optDataRate[0]->click();
    sim.ClearTrace();
    // The mask of the first half would still be in force here. Length 00 takes it out of the
    // request, as unticking the AFI option does for the AFI byte.
    w.txtInventoryMaskLenght->setText("00");
    w.txtInventoryMaskLenght_LostFocus();
    w.cmdInventory->click();
    // Only the inventory flag 04 is left in the first byte: low rate drops 02, sixteen slots drop
    // 20 and no AFI drops 10.
    EXPECT_EQ(Requests(), QStringList({"040100"}));
}

TEST_F(Iso15693Window, MaskLengthBoxKeepsToSixtyFourBits)
{
    OpenOne("VLO2K");
    struct Case {
        const char* typed;
        const char* shown;
        int boxes;
    };
    // The length is typed in hex and counts bits, and one box holds one mask byte. 0C is 12 bits,
    // which need two boxes; 40 is 64 bits, the whole UID, in eight. The two lengths above 64 end
    // differently: 45 (69 bits) goes back to 00, while C0 (192 bits) is cut to 40.
    const Case cases[] = {{"0C", "0C", 2}, {"40", "40", 8}, {"00", "00", 0}, {"45", "00", 0}, {"C0", "40", 8}};
    for (const auto& c : cases) {
        window->txtInventoryMaskLenght->setText(c.typed);
        window->txtInventoryMaskLenght_LostFocus();
        EXPECT_EQ(window->txtInventoryMaskLenght->text(), c.shown) << c.typed;
        int shown = 0;
        for (QLineEdit* box : window->txtInventoryMaskValue)
            shown += box->isHidden() ? 0 : 1;
        // Boxes are counted over the whole array, so one left over from the longer length of the
        // case before would show up here. The cases run in one window for that reason.
        EXPECT_EQ(shown, c.boxes) << c.typed;
    }
}

TEST_F(Iso15693Window, SixteenSlotsWithSeveralTagsAnswerOneSlotAtATime)
{
    Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB), Tag("VLO2K", kUidC)}));
    // With no mask, a tag picks its slot by the lowest four bits of its UID. These three tags
    // therefore answer apart, and slot 0, the one the inventory request itself opens, stays empty.
    window->optInventorySlot[1]->setChecked(true);
    window->cmdInventory->click();
    EXPECT_EQ(Requests(), QStringList({"060100"}));
    // The EOFs walk the slots by hand; tags 01, 02 and 03 answer in slots 1, 2 and 3.
    sim.ClearTrace();
    for (int i = 0; i < 3; ++i)
        window->cmdSendEOF->click();
    QStringList answers;
    // The first two bytes are enough here: they are the same for the three answers, whichever tag
    // sent them. An empty slot or a collision would give another beginning.
    for (const auto& e : sim.Trace())
        answers << QString::fromStdString(e["answer"]).left(4);
    EXPECT_EQ(answers, QStringList({"800D", "800D", "800D"}));
}

TEST_F(Iso15693Window, InventoryWithSeveralTagsInOneSlotCollides)
{
    // One slot gives the tags no way to keep apart, so both answer the same request at the same
    // time.
    Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB)}));
    window->cmdInventory->click();
    // A collision is a status byte other than 00 and a CRC that does not hold: the list
    // names it under its header, as does the window's collision line.
    ASSERT_EQ(window->lstTransponderUID->count(), 3);
    EXPECT_EQ(window->lstTransponderUID->item(2)->text(), "collision: more than one tag answered");
    EXPECT_EQ(window->lblCollision->text(), "collision: more than one tag answered");
    // One tag lifted: the next answer is one tag's, and the line goes.
    ASSERT_TRUE(sim.SetTagOnAntenna(1, false));
    // The window is the same one, so this pass must clear both the collision row and the label
    // that the pass before has set. Row 2 now holds a UID, which starts with E0 as ISO 15693 lays
    // down.
    window->cmdInventory->click();
    EXPECT_EQ(window->lblCollision->text(), "");
    EXPECT_TRUE(window->lstTransponderUID->item(2)->text().contains("E0"));
    EXPECT_TRUE(Log().contains(" -> CRC HS (expected="));
}

TEST_F(Iso15693Window, ChoosingTheUidFromTheListTheBoxOrTheLabel)
{
    OpenOne("VLO2K");
    frmQA70NX_ISO15693_UI& w = *window;
    w.cmdInventory->click();
    // Row 2 is the tag's row. setCurrentRow only moves the selection, so the click handler is
    // called by hand.
    w.lstTransponderUID->setCurrentRow(2);
    w.lstTransponderUID_Click();
    EXPECT_EQ(w.txtTransponderUID->text(), kUidA);
    // The box shows the UID with its highest byte first, while the application keeps it in the
    // order in which it goes into a request, lowest byte first. Further down, E077665544332211
    // becomes 11223344556677E0.
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, LsbFirst(kUidA));

    w.lstTransponderUID->setCurrentRow(0);   // the header
    w.lstTransponderUID_Click();
    // Choosing a row without a tag also drops the UID chosen before. Otherwise the next addressed
    // command would still go to the earlier tag.
    EXPECT_TRUE(tw::App().gSelectedUidLsbFirst.isEmpty());

    // A UID from the label must be whole: 12 digits choose nothing.
    w.txtTransponderUID->setText("112233445566");
    w.lblChoosenTag_Click();
    EXPECT_TRUE(tw::App().gSelectedUidLsbFirst.isEmpty());
    w.txtTransponderUID->setText("e077665544332211");
    w.lblChoosenTag_Click();
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, "11223344556677E0");
    // Typed in lower case and left: upper case, same UID.
    w.txtTransponderUID_LostFocus();
    EXPECT_EQ(w.txtTransponderUID->text(), "E077665544332211");
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, "11223344556677E0");
    // This text is no UID. Leaving the box with it keeps the UID that was chosen, unlike a click
    // on the header row, which clears it.
    w.txtTransponderUID->setText("Transponder UID");
    w.txtTransponderUID_LostFocus();
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, "11223344556677E0");
}

TEST_F(Iso15693Window, InventoryLoopRunsUntilUnticked)
{
    OpenOne("VLO2K");
    window->chkLoop->click();
    ASSERT_TRUE(window->InventoryLoop);
    int passes = 0;
    QTimer timer;
    // The click on cmdInventory below returns only when the loop has ended, so the loop has to be
    // stopped from inside. A timer of 0 ms fires whenever the loop lets Qt handle events; a loop
    // that never did so would hang this test.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++passes == 5)
            window->chkLoop->click();
    });
    timer.start(0);
    window->cmdInventory->click();
    timer.stop();
    // The counter in the timer counts ticks and not inventories, and the two need not keep step.
    // So the test asks for at least two requests and not for five.
    EXPECT_GE(Requests().size(), 2);
    EXPECT_FALSE(window->InventoryLoop);
    // Header, empty row and one tag: a pass replaces the rows of the pass before and does not add
    // to them.
    EXPECT_EQ(window->lstTransponderUID->count(), 3);
    EXPECT_TRUE(window->tabStripchoice->isEnabled());
}

TEST_F(Iso15693Window, AnticollisionListsEveryTagAndResetsThemAfter)
{
    Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB, {{"dsfid", "01"}}),
                                         Tag("VLO2K", kUidC)}));
    window->cmdAntiCollisionIso15693->click();
    // The board runs the anticollision by itself on one command. Its last byte equals the flags of
    // an inventory request: 26 for high rate and one slot, as in 260100.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"02A00126"}));
    // 02 is the high rate flag and 26 the Reset to Ready command. It goes out without a UID, to
    // all tags in the field, so that those silenced during the anticollision answer again.
    EXPECT_EQ(Requests(), QStringList({"0226"}));
    const QStringList lines = ListLines(window->lstTransponderUID);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], kNumberedHeader);
    QStringList uids;
    // Tags start in row 2, so row i carries the number i - 1: rows 2 to 4 read 01 to 03. The last
    // 16 characters of a row are the UID.
    for (int i = 2; i < 5; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QString(" 0%1\t").arg(i - 1)));
        uids << lines[i].right(16);
    }
    // Sorted because the order in which the tags are found is not part of what is checked.
    uids.sort();
    EXPECT_EQ(uids, QStringList({kUidA, kUidB, kUidC}));
    EXPECT_EQ(LogCount("ANTICOLLISION"), 1);
    EXPECT_EQ(LogCount("RESET TO READY"), 1);
    EXPECT_EQ(window->FraINVENTORYresponse->title(), "ANTICOLLISION response");
    EXPECT_EQ(tw::App().gTagMemory.Size(), 0);
    EXPECT_TRUE(window->cmdLockBlock->isEnabled());
}

TEST_F(Iso15693Window, AnticollisionOfMoreTagsThanAShortAnswerHolds)
{
    // The last UID byte is k * 7 + 1 in two hex digits, from 01 for k = 0 to CC (204) for k = 29.
    // It stays below 256, so the thirty UIDs differ and keep their 16 digits.
    nlohmann::json tags = nlohmann::json::array();
    for (int k = 0; k < 30; ++k)
        tags.push_back(Tag("VLO2K", QString("E00241C2E3A400%1").arg(k * 7 + 1, 2, 16, QChar('0')).toUpper().toStdString()));
    // The default reader carries long frames: every tag is listed.
    Open("VLO2K", tags);
    window->cmdAntiCollisionIso15693->click();
    // Thirty tags, the header and the empty row.
    EXPECT_EQ(window->lstTransponderUID->count(), 32);
    // Tag numbers are written in hex: row 31 holds the thirtieth tag, and 30 is 1E.
    EXPECT_EQ(window->lstTransponderUID->item(31)->text().left(4), " 1E	");
    // Long frames are switched on while the window opens. The old window has to go and the
    // revision has to be set before the next one is built.
    window.reset();

    // Without long frames the board reports the overflow, and the window says so.
    tw::App().gMcuRevision = "3.6.4";
    Open("VLO2K", tags);
    window->cmdAntiCollisionIso15693->click();
    const auto trace = sim.Trace();
    ASSERT_FALSE(trace.empty());
    // Opening leaves the trace empty, so its first entry is the anticollision command with the
    // board's answer.
    EXPECT_EQ(trace.front().value("answer", ""), "8900");
    const QStringList lines = ListLines(window->lstTransponderUID);
    // The message takes the row of the first tag, and no part of a list stands beside it.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].contains("Receive buffer overflow")) << lines[2].toStdString();
    window->show();
    SavePicture(*window, "iso15693_anticollision_overflow");
    // The line is no tag: clicking it chooses nothing.
    EXPECT_FALSE(window->lstTransponderUID->item(2)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(LogCount("ANTICOLLISION"), 1);

    // The cumulative mode tells it once, however many passes overflow.
    window->chkAnticollisionAddTags->click();
    window->cmdAntiCollisionIso15693_NoErase->click();
    window->cmdAntiCollisionIso15693_NoErase->click();
    EXPECT_EQ(ListLines(window->lstTransponderUID).filter("Receive buffer overflow").size(), 1);
    // The log, unlike the list, counts the passes: one from the plain button and two from the
    // cumulative one.
    EXPECT_EQ(LogCount("ANTICOLLISION"), 3);
}

TEST_F(Iso15693Window, AnticollisionWithNoTagAndWithOptions)
{
    Open("VLO2K", nlohmann::json::array());
    window->optDataRate[0]->click();
    window->optInventorySlot[1]->setChecked(true);
    window->chkInventoryAFIOptions->setChecked(true);
    sim.ClearTrace();
    window->cmdAntiCollisionIso15693->click();
    // The last byte again follows the options: 14 is 04 (inventory) + 10 (AFI), without 02 for the
    // high rate and without 20 for one slot.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"02A00114"}));
    EXPECT_EQ(ListLines(window->lstTransponderUID), QStringList({kNumberedHeader, ""}));
}

TEST_F(Iso15693Window, AnticollisionLoopKeepsTheWindowLockedBetweenPasses)
{
    Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB)}));
    window->chkLoop->click();
    int passes = 0;
    bool unlockedMidLoop = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Looked at on every tick and kept once true, so that a short unlocking between two passes
        // is not lost. The check comes before the untick, since the window may unlock once the
        // loop has been told to end.
        unlockedMidLoop = unlockedMidLoop || window->cmdLockBlock->isEnabled();
        if (++passes == 6)
            window->chkLoop->click();
    });
    timer.start(0);
    window->cmdAntiCollisionIso15693->click();
    timer.stop();
    EXPECT_FALSE(unlockedMidLoop);
    EXPECT_GE(Requests("QA70NXDll_CVCmd").size(), 2);
    // The lock must also be lifted at the end. Without this line a window that stayed locked for
    // good would pass.
    EXPECT_TRUE(window->cmdLockBlock->isEnabled());
}

TEST_F(Iso15693Window, CumulativeAnticollisionAddsOnlyNewTags)
{
    Open("VLO2K", nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB)}));
    frmQA70NX_ISO15693_UI& w = *window;
    // A value no pass has produced, so that the 0 below can only come from ticking the box.
    w.TagCounter = 5;
    w.chkAnticollisionAddTags->click();
    EXPECT_EQ(w.TagCounter, 0);
    // Ticking sends Reset to Ready at once, before any pass, so that tags still quiet from earlier
    // can be found and counted from the start.
    EXPECT_EQ(Requests(), QStringList({"0226"}));
    EXPECT_FALSE(w.cmdAntiCollisionIso15693_NoErase->isHidden());
    EXPECT_FALSE(w.cmdEraseInventoryResponseField->isHidden());
    EXPECT_TRUE(w.cmdAntiCollisionIso15693->isHidden());
    w.cmdAntiCollisionIso15693_NoErase->click();
    w.cmdAntiCollisionIso15693_NoErase->click();
    // Two passes over the same two tags: header, empty row and two tags. The second pass finds
    // both UIDs in the list and adds no row, and the counter stays at 2.
    EXPECT_EQ(w.lstTransponderUID->count(), 4);
    EXPECT_EQ(w.TagCounter, 2);
    // A third tag comes into the field.
    ReplaceField(nlohmann::json::array({Tag("VLO2K", kUidA), Tag("VLO2K", kUidB), Tag("VLO2K", kUidC)}));
    w.cmdAntiCollisionIso15693_NoErase->click();
    const QStringList lines = ListLines(w.lstTransponderUID);
    ASSERT_EQ(lines.size(), 5);
    // Numbering goes on from the counter, so the new tag is 03 and the rows above keep their
    // numbers.
    EXPECT_EQ(lines[4], QString(" 03\t00\t") + kUidC);
    // Passes without a tag leave no log entry.
    ReplaceField(nlohmann::json::array());
    const int before = LogCount("ANTICOLLISION");
    w.cmdAntiCollisionIso15693_NoErase->click();
    EXPECT_EQ(LogCount("ANTICOLLISION"), before);
    // An empty pass takes nothing away either: tags that have left the field stay listed.
    EXPECT_EQ(w.lstTransponderUID->count(), 5);
}

// ---- Tag states ---------------------------------------------------------------

TEST_F(Iso15693Window, SelectIsAddressedOnlyAndSelectsTheTag)
{
    // The first click comes with neither a UID nor the address flag. It must end in a message and
    // send nothing, since Select has to name its tag.
    OpenOne("VLO2K");
    window->cmdSelect->click();
    EXPECT_TRUE(Requests().isEmpty());
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_TRUE(dialogs.last()->text.contains("addressed mode only"));

    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    window->chk_Select_Address_flag[0]->setChecked(true);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->cmdSelect->click();
    // 32 is 02 (high rate) + 10 (select flag) + 20 (address flag), 25 is the Select command, and
    // the UID follows with its lowest byte first.
    EXPECT_EQ(Requests(), QStringList({"3225" + LsbFirst(kUidA)}));
    // Both flags: only a tag already selected would answer.
    window->chk_Select_Address_flag[0]->setChecked(false);
    window->cmdSelect->click();
    // Without the select flag the first byte is 22. A tag in the Ready state accepts this one, and
    // its state changes to Selected.
    EXPECT_EQ(Requests().last(), "2225" + LsbFirst(kUidA));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(TagState()["state"], "Selected");
}

TEST_F(Iso15693Window, StayQuietIsAddressedOnly)
{
    OpenOne("VLO2K");
    struct Case {
        const char* name;
        bool addressFlag;
        QString uidLsbFirst;
    } cases[] = {
        {"no address flag", false, LsbFirst(kUidA)},
        {"no UID", true, QString()},
        {"a short UID", true, "0100A4E3"},
    };
    // Each case lacks one thing: the flag, the UID, or half of its eight bytes. The trace and the
    // dialogs are cleared every time, so that the message found belongs to this case and not to
    // the one before.
    for (const Case& c : cases) {
        sim.ClearTrace();
        dialogs.clear();
        tw::App().gSelectedUidLsbFirst = c.uidLsbFirst;
        window->chk_Select_Address_flag[1]->setChecked(c.addressFlag);
        window->cmdStayQuiet->click();
        EXPECT_TRUE(Requests().isEmpty()) << c.name;
        ASSERT_NE(dialogs.last(), nullptr) << c.name;
        EXPECT_TRUE(dialogs.last()->text.contains("Stay Quiet is sent in addressed mode only")) << c.name;
        EXPECT_EQ(TagState()["state"], "Ready") << c.name;
    }
}

TEST_F(Iso15693Window, StayQuietIsNeverAnsweredAndResetToReadyWakesTheTag)
{
    OpenOne("VLO2K");
    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    // Put there by hand, as if left by an earlier command. The empty label checked below then
    // proves that Stay Quiet cleared it.
    window->lblWriteTime->setText("OK");
    window->cmdStayQuiet->click();
    EXPECT_EQ(Requests(), QStringList({"2202" + LsbFirst(kUidA)}));
    EXPECT_EQ(window->lblWriteTime->text(), "") << "no answer: no earlier OK beside it";
    EXPECT_EQ(TagState()["state"], "Quiet");
    window->cmdResetToReady->click();
    // A quiet tag still obeys an addressed Reset to Ready, so the UID in the request is what
    // reaches it. This command is answered, hence the OK.
    EXPECT_EQ(Requests().last(), "2226" + LsbFirst(kUidA));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(TagState()["state"], "Ready");
    // Not addressed: no UID.
    window->chk_Select_Address_flag[1]->setChecked(false);
    window->cmdResetToReady->click();
    EXPECT_EQ(Requests().last(), "0226");
}

TEST_F(Iso15693Window, AutoLoopRepeatsTheCountGiven)
{
    OpenOne("VLO2K");
    frmQA70NX_ISO15693_UI& w = *window;
    w.chkUserLoop->click();
    EXPECT_FALSE(w.txtLOOPnumber->isHidden());
    w.txtLOOPnumber->setText("3");
    w.cmdResetToReady->click();
    // The click returns after the third pass. The run then puts its own settings back: box
    // unticked, count hidden and set to 0, so that the next command is not repeated by surprise.
    EXPECT_EQ(Requests(), QStringList({"0226", "0226", "0226"}));
    EXPECT_EQ(w.lblLoopCount->text(), "3");
    EXPECT_FALSE(w.chkUserLoop->isChecked());
    EXPECT_TRUE(w.txtLOOPnumber->isHidden());
    EXPECT_EQ(w.txtLOOPnumber->text(), "0");

    sim.ClearTrace();
    w.chkUserLoop->click();
    w.txtLOOPnumber->setText("1");
    w.cmdSendEOF->click();
    // Even a count of 1 goes through the loop and switches it off afterwards. The EOF is a board
    // command and carries no tag request, which is why it is looked for under another call.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"010400"}));
    EXPECT_FALSE(tw::App().gAutoLoop);

    sim.ClearTrace();
    w.cmdSendEOF->click();   // loop off: once, no counter
    EXPECT_EQ(Requests("QA70NXDll_CVCmd").size(), 1);
    // The 1 from the loop before must not stay beside a command that was sent without a loop.
    EXPECT_TRUE(w.lblLoopCount->text().isEmpty());
}

TEST_F(Iso15693Window, EndlessAutoLoopRunsUntilUnticked)
{
    OpenOne("VLO2K");
    window->chkUserLoop->click();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The second condition is a way out: if the counter is never seen at 5, the loop is still
        // ended after a thousand ticks and the test fails instead of hanging.
        if (window->lblLoopCount->text() == "5" || ++ticks > 1000)
            window->chkUserLoop->click();
    });
    timer.start(0);
    window->cmdSendEOF->click();
    timer.stop();
    // The counter names the pass that was due when the loop was switched off.
    EXPECT_GE(window->lblLoopCount->text().toInt(), 5);
    // The counter is raised before its pass goes out, and events are handled in between. Unticked
    // at 5, the loop has sent four EOFs and drops the fifth.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd").size(), window->lblLoopCount->text().toInt() - 1);
    EXPECT_TRUE(window->cmdSendEOF->isEnabled());
}

// ---- Initiate ---------------------------------------------------------------------

TEST_F(Iso15693Window, InitiateAndInventoryInitiated)
{
    OpenOne("VLO2K", {{"dsfid", "33"}});
    frmQA70NX_ISO15693_UI& w = *window;
    w.chk_Select_Address_flag[1]->setChecked(true);   // flag set, no UID sent
    w.cmdInitiate->click();
    // 22 is 02 + 20. The inventory flag 04 is absent, so 20 means addressed here, yet no UID
    // follows D2 and the maker's code 02. The tag answers all the same.
    EXPECT_EQ(Requests(), QStringList({"22D202"}));
    EXPECT_EQ(w.FraINVENTORYresponse->title(), "INITIATE response");
    EXPECT_EQ(ListLines(w.lstTransponderUID).last(), QString("   \t33\t") + kUidA);
    w.optDataRate[0]->click();
    sim.ClearTrace();
    w.cmdInventoryInitiated->click();
    // 24 is 04 + 20 at low rate. Now that the inventory flag is set, the bit 20 stands for one
    // slot and no longer for an address.
    EXPECT_EQ(Requests(), QStringList({"24D10200"}));
    EXPECT_EQ(ListLines(w.lstTransponderUID).last(), QString("   \t33\t") + kUidA);
    EXPECT_EQ(tw::App().gTagMemory.Size(), 0);

    // No answer: header and empty line only.
    ReplaceField(nlohmann::json::array());
    // The list still holds the tag from the pass before, so this also proves that it is emptied
    // when no answer comes.
    w.cmdInventoryInitiated->click();
    EXPECT_EQ(ListLines(w.lstTransponderUID), QStringList({kHeader, ""}));
    EXPECT_EQ(tw::App().gTagMemory.Size(), 0);
}

TEST_F(Iso15693Window, FastInitiateAtTheFastRate)
{
    OpenOne("VLO2K");
    window->chkFastOption->click();
    window->cmdInitiate->click();
    // The fast commands have codes of their own: C2 in place of D2 here, and C1 in place of D1
    // below. The first byte is 02 because the address flag is not ticked in this test.
    EXPECT_EQ(Requests(), QStringList({"02C202"}));
    EXPECT_EQ(window->FraINVENTORYresponse->title(), "FAST INITIATE response");
    EXPECT_EQ(window->lstTransponderUID->count(), 3);
    window->cmdInventoryInitiated->click();
    EXPECT_EQ(Requests().last(), "26C10200");
    EXPECT_EQ(LogCount("FAST INVENTORY INITIATED"), 1);
}

// ---- Send any frame ------------------------------------------------------------------

TEST_F(Iso15693Window, SendAnyFrameSendsTheTextAsTyped)
{
    OpenOne("VLO2K");
    window->txt_ISO15693_AnyFrame->setText("260100");
    window->cmd_ISO15693_SendFrame->click();
    EXPECT_EQ(Requests(), QStringList({"260100"}));
    EXPECT_TRUE(Log().contains("SEND FRAME\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, 260100"));
    EXPECT_EQ(window->txt_ISO15693_request->text(), "260100");
    window->txt_ISO15693_AnyFrame->clear();
    window->cmd_ISO15693_SendFrame->click();
    // An empty box sends nothing: the count is still that of the first click.
    EXPECT_EQ(Requests().size(), 1);
}

// The field a user meets on first start: two tags, listed by the anticollision,
// one with a locked block, one with a sector that its password opens.
TEST_F(Iso15693Window, DefaultFieldShowsTwoTagsWithDataOnFirstStart)
{
    // Read from beside the test program, so the data folder has to be there when the tests run.
    QFile file(QCoreApplication::applicationDirPath() + "/data/field.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const nlohmann::json field = nlohmann::json::parse(file.readAll().toStdString());
    // The default field holds the tags of every window; this window's are the ISO15693 ones.
    nlohmann::json tags = nlohmann::json::array();
    for (const auto& tag : field["tags"])
        if (tag["type"] == "ISO15693")
            tags.push_back(tag);
    Open("VLO2K", tags);
    window->show();
    window->cmdAntiCollisionIso15693->click();
    QStringList uids;
    // Skips the header and the empty row.
    for (const QString& line : ListLines(window->lstTransponderUID).mid(2))
        uids << line.right(16);
    uids.sort();
    EXPECT_EQ(uids, QStringList({"E00241C2E3A40001", "E00242C2E3A40002"}));
    SavePicture(*window, "iso15693_default_field");

    // Two tags are in the field, and a read without an address would be answered by both at once.
    // The UID and the address flag single out the first one.
    tw::App().gSelectedUidLsbFirst = LsbFirst("E00241C2E3A40001");
    window->chk_Select_Address_flag[1]->setChecked(true);
    UserMode();
    Range("00", "03");
    window->cmdReadSingleBlock->click();
    const QStringList lines = ListLines(window->lstReadView);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].contains("54 61 67 77")) << lines[0].toStdString();   // "Tagw"
    // Block 3 is the last of the four just read: its lock forbids writing, not reading.
    EXPECT_EQ(TagState(0)["lockedBlocks"], nlohmann::json::array({3}));
    EXPECT_EQ(TagState(1)["sectorSecurity"][1], "09");
}
