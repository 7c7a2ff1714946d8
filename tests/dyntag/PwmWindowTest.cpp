// The PWM window against the simulated VX40GR02K-W1/W2: its set-up, the PWM builder and
// control block, the configuration registers, the user blocks, passwords and files.

#include "ScreenPicture.h"
#include "PwmWindowFixture.h"
#include "shell/ExchangeLog.h"
#include "shell/ListRows.h"
#include "shell/LogView.h"
#include "SrecCat.h"
#include "FrameBoxTable.h"

namespace {

TEST_F(PwmWindow, BothReferencesOpenThroughTheDispatch)
{
    Field("VX40GR02K-W2");
    tw::WindowRegistry& windows = tw::Windows();
    // The dispatch finds a window through this registry, so the registration has to come before
    // the first OpenProductWindow. Both references lead to the same window class.
    registerDynTagWindows(windows);
    for (const char* product : {"VX40GR02K-W1", "VX40GR02K-W2"}) {
        Product(product);
        tw::OpenProductWindow(QString::fromLatin1(product));
        auto* w = qobject_cast<frmQA70NX_VX40GR_PWM_UI*>(windows.find("frmQA70NX_VX40GR_PWM_UI"));
        ASSERT_NE(w, nullptr) << product;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("   VX40GR-PWM  user interface  ") + QString::fromLatin1(product));
        EXPECT_EQ(w->tabStripchoice->count(), 7);
        EXPECT_EQ(w->size(), QSize(951, 697));
        // The second output exists on the W2 alone: on the W1 its choice is hidden and the grid
        // row of its drive setting reads RFU.
        const bool w2 = QString::fromLatin1(product).endsWith(u"W2");
        EXPECT_EQ(w->FraPWM12_number->isHidden(), !w2) << product;
        EXPECT_EQ(w->fgCFG->item(8, 4)->text(), w2 ? "PWM2_DRIVE" : "RFU");
        // 3F is the last of the 64 user blocks, so the range covers the whole memory up to its end
        // until a test changes it. F8 on the next line is the control block of the first output,
        // which lies outside that range.
        EXPECT_EQ(w->txtUserSingleAddress[1]->text(), "3F");
        EXPECT_EQ(w->cboReadBlocksNumber_PWM_CTRL->currentText(), "F8");
        EXPECT_TRUE(w->LogText().contains("QA70NX CONFIGURATION : ISO15693 10% High Datarate One Subcarrier"));
        // The walk over the seven tabs is made just when pictures are asked for; the checks above
        // do not depend on it.
        for (int tab = 0; tab < 7 && MorePicturesAsked(); ++tab) {
            w->tabStripchoice->setCurrentIndex(tab);
            SavePicture(*w, QStringLiteral("pwm_%1_%2").arg(QString::fromLatin1(product)).arg(tab + 1));
        }
    }
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    windows.close("frmQA70NX_VX40GR_PWM_UI");
    QCoreApplication::processEvents();
}

TEST_F(PwmWindow, FrameSizeTierSetsTheBlockCountsAndTheTransferRequests)
{
    Open();
    // With the fixture's firmware 3.6.4 the list offers 14 block counts and a file transfer asks
    // for 8 blocks per request. The newer pair of revisions below raises these to 64 and 32.
    EXPECT_EQ(window->cboReadMultipleBlocksNumber->count(), 14);
    EXPECT_EQ(window->lngFileTransferReadMultipleMaxBlocks, "8");
    tw::App().gDllRevision = 2;
    tw::App().gMcuRevision = QStringLiteral("3.6.5");
    sim.ClearTrace();
    // The tier is chosen while the window is built, so new revisions show up in a new window and
    // not in the one already open.
    Open();
    EXPECT_EQ(window->cboReadMultipleBlocksNumber->count(), 64);
    EXPECT_EQ(window->lngFileTransferReadMultipleMaxBlocks, "32");
    EXPECT_EQ(tw::App().gMaxBlocksPerRead, 256);
    EXPECT_TRUE(window->LogText().contains(">>> QA70NXDLL_CVCMD, 02 A8"));
}

TEST_F(PwmWindow, TheBuilderWritesTheControlBlockAndReadsItBack)
{
    Open();
    Tab(5);
    // Write stays off until a computation has succeeded, so the panel cannot be opened on a block
    // that was not computed.
    EXPECT_FALSE(window->cmdWrte_computed_PWM_CTRL[0]->isEnabled());
    window->txtFreqValue[0]->setText("3000");
    window->txtDutyCycleValue[0]->setText("33");
    window->cmdCompute[0]->click();
    // 3000 Hz at 33 % gives period 5333 = 0x14D5 and pulse 1759 = 0x06DF. The byte box shows 86,
    // which is 06 with the enable bit set, while the bits box shows 06 without it.
    EXPECT_EQ(window->txtPWMcontrolRegister_PERIOD_LSBbyte[0]->text(), "D5");
    EXPECT_EQ(window->txtPWMcontrolRegister_PULSEW_MSBbyte[0]->text(), "86");
    EXPECT_EQ(window->txtPWMcontrolRegister_PULSEW_MSBbits[0]->text(), "00000110");
    ASSERT_TRUE(window->cmdWrte_computed_PWM_CTRL[0]->isEnabled());
    // No data is passed, so the panel sends the computed block it was opened with. The request is
    // flags 02, command 21 (write single block), block F8 and the four data bytes.
    WriteThroughPanel(window->cmdWrte_computed_PWM_CTRL[0]);
    EXPECT_EQ(Requests().last(), "0221F8D514DF86");
    EXPECT_EQ(View(), QStringList{"F8   (00) No error during Prog sequence"});
    // The simulated tag reports the two counts without the enable bit, which shows that the bytes
    // arrived in the right order.
    EXPECT_EQ(Tag()["pwm"][0]["period"], 5333);
    EXPECT_EQ(Tag()["pwm"][0]["pulseWidth"], 1759);

    window->cmdReadSingleBlock_PWMctrl[0]->click();
    EXPECT_EQ(Requests().last(), "0220F8");
    EXPECT_EQ(View(), (QStringList{"F8   D5 14 DF 86 ", "", "PWM 1 CONFIGURATION :", "Based on Resolution of 62.5ns (*)",
                                   "\tPWM enabled", "\tFREQUENCY = 3000 Hz", "\tDUTY CYCLE = 33 %"}));

    // With the option flag the security status comes first and is not decoded.
    window->chkOptionFlag->setChecked(true);
    window->cmdReadSingleBlock_PWMctrl[0]->click();
    // The security status 00 now stands between the block number and the data. Were it taken for
    // the first data byte, the period would come out wrong and the frequency with it; the decoded
    // line is unchanged.
    EXPECT_EQ(View().value(0), "F8   00   D5 14 DF 86 ");
    EXPECT_EQ(View().value(5), "\tFREQUENCY = 3000 Hz");
}

TEST_F(PwmWindow, TheSecondOutputWritesBlockF9)
{
    Open();
    Tab(5);
    // Choosing the second output also moves the block selection from F8 to F9 and brings up that
    // output's own builder.
    window->optPWM[1]->setChecked(true);
    EXPECT_EQ(window->cboReadBlocksNumber_PWM_CTRL->currentText(), "F9");
    EXPECT_FALSE(window->fraPwmCtrlbuilder[1]->isHidden());
    window->txtFreqValue[1]->setText("1000");
    window->optDisable[1]->setChecked(true);
    window->txtDutyCycleValue[1]->setText("25");
    window->cmdCompute[1]->click();
    WriteThroughPanel(window->cmdWrte_computed_PWM_CTRL[1]);
    // 1000 Hz gives 16000 = 0x3E80 and 25 % of it is 4000 = 0x0FA0. The output is disabled, so the
    // last byte stays 0F; enabled, it would be 8F.
    EXPECT_EQ(Requests().last(), "0221F9803EA00F");
    window->cmdReadSingleBlock_PWMctrl[1]->click();
    EXPECT_TRUE(View().contains("\tPWM disabled"));
    EXPECT_TRUE(View().contains("PWM 2 CONFIGURATION :"));
}

TEST_F(PwmWindow, TheBuilderWarnsAndKeepsWriteDisabled)
{
    Open();
    // One below the low end for the default 62.5 ns, where the range is 489 to 31250.
    window->txtFreqValue[0]->setText("488");
    window->cmdCompute[0]->click();
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->text, "Freq value cannot be < 489\r\nPlease change it.");
    EXPECT_FALSE(window->cmdWrte_computed_PWM_CTRL[0]->isEnabled());
    // A refused computation leaves XX in the byte boxes, so no earlier or partial result can be
    // mistaken for a block to write.
    EXPECT_EQ(window->txtPWMcontrolRegister_PERIOD_LSBbyte[0]->text(), "XX");
    // The resolution box keeps the range in step.
    window->txtResolutionValue[0]->setText("0.4");
    // Setting the text from code moves no focus, so the handler is called directly. 0.4 rounds to
    // a resolution of 0 and has no range; 50 gives 10^9 / (50 x 32767) = 610.4, so the range
    // starts at 611.
    window->txtResolutionValue_LostFocus(0);
    EXPECT_EQ(window->txtRangeFreq[0]->text(), "[X:X]");
    window->txtResolutionValue[0]->setText("50");
    window->txtResolutionValue_LostFocus(0);
    EXPECT_EQ(window->txtRangeFreq[0]->text(), "[611-39062]");
}

TEST_F(PwmWindow, ConfigurationRegistersDecodeIntoTheGrid)
{
    Open("VX40GR02K-W2", {{"config", {"01", "00", "00", "5E", "00", "A7"}}});
    Tab(4);
    window->cboConfigID->setCurrentText("03");
    window->cmdReadConfig->click();
    // The last byte of the request is the register ID picked in the box.
    EXPECT_EQ(Requests(), QStringList{"02A00203"});
    EXPECT_EQ(View(), QStringList{"3   5E" + QString(10, u' ')});
    // 5E is 0101 1110, split from the low end: bits 0-1 are 10, bits 2-3 are 11, bits 4-6 are 101
    // and bit 7 is 0. Each cell starts with a space.
    EXPECT_EQ((QStringList{Cell(8), Cell(9), Cell(10), Cell(11)}), (QStringList{" 10", " 11", " 101", " 0"}));
    window->cmdReadALLConfig->click();
    // The first request is the single read above and is skipped. Reading all sends one request per
    // register, from 00 to 05 in order.
    EXPECT_EQ(Requests().mid(1), (QStringList{"02A00200", "02A00201", "02A00202", "02A00203", "02A00204", "02A00205"}));
    EXPECT_EQ(View().size(), 6);
    EXPECT_EQ(Cell(1), " 01");
    EXPECT_EQ(Cell(14), " A7h");
    // Clicking a row of register 03 selects its ID.
    window->SelectConfigIDFromRow(9);
    EXPECT_EQ(window->cboConfigID->currentText(), "03");
    window->SelectConfigIDFromRow(14);
    EXPECT_EQ(window->cboConfigID->currentText(), "05");
}

TEST_F(PwmWindow, ARefusedConfigurationReadLeavesItsCellsBlank)
{
    Open();
    Tab(4);
    window->cboConfigID->setCurrentText("05");
    // The simulator gives this answer to the next request in place of its own. The byte after the
    // length is 01, which marks an error, and 0F is the error code; neither may appear in the grid
    // as a register value.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8005010F0000" "00");
    window->cmdReadConfig->click();
    EXPECT_EQ(Cell(14), " ");
    // This time the tag does not answer at all. The view says so and the cell again holds a single
    // space, not an empty text.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");
    window->cmdReadConfig->click();
    EXPECT_EQ(View(), QStringList{"5   no detected answer"});
    EXPECT_EQ(Cell(14), " ");
}

TEST_F(PwmWindow, ConfigurationWritesNeedTheCfgPassword)
{
    Open();
    Tab(4);
    window->cboConfigID->setCurrentText("03");
    WriteThroughPanel(window->cmdShowWriteConfig, "01 ");
    // Register 03 and the value 01. The tag refuses it because no password has been presented
    // since the window was opened, and the write label shows HS.
    EXPECT_EQ(Requests().last(), "02A1020301");
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(View(), QStringList{"     (0F) Error with no information given"});

    Tab(6);
    WriteThroughPanel(window->cmdShowPresentPasswordData);
    // The byte 03 before the data is the password number, which the test leaves as the window set
    // it.
    EXPECT_EQ(Requests().last(), "02B3020300000000");
    EXPECT_EQ(View(), QStringList{"     (00) No error during Present Password sequence"});
    Tab(4);
    // The same write as before. The password presented in between is the one thing that changed,
    // so the different outcome can be put down to it.
    WriteThroughPanel(window->cmdShowWriteConfig, "01 ");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(Tag()["config"][3], "01");
}

TEST_F(PwmWindow, PasswordBytesNeverReachTheLogOrTheRequestBox)
{
    Open("VX40GR02K-W2", {{"passwords", {"00000000", "00000000", "00000000", "5A5A5A5A"}}});
    Tab(6);
    window->cmdShowPresentPasswordData->click();
    window->fraPageWrite->PWData[0]->setText("5A 5A 5A 5A ");
    window->fraPageWrite->cmdWriteUser->click();
    // The request that reaches the reader has to carry the real password, so the simulator sees it
    // in full. The two checks that follow cover the places where a user could read it: the log and
    // the request box.
    EXPECT_EQ(Requests().last(), "02B302035A5A5A5A");
    EXPECT_FALSE(window->LogText().contains("5A5A5A5A"));
    EXPECT_FALSE(window->txt_VX40GR_PWM_request->text().contains("5A5A"));
    // The tag lists password 3 as presented, so the bytes were accepted and not merely sent.
    EXPECT_EQ(Tag()["presentedPasswords"], nlohmann::json::array({3}));
    // A wrong one: "HS" and the error.
    window->cmdShowPresentPasswordData->click();
    // The panel was opened afresh and nothing typed, so its own content goes out, and that differs
    // from the tag's password.
    window->fraPageWrite->cmdWriteUser->click();
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(window->txt_VX40GR_PWM_answer_Explanation->text(), "(0F) Error with no information given");
    // 64 bits for area 1.
    window->chkUse64bitPassword->setChecked(true);
    window->cboPasswordNumber->setCurrentIndex(1);
    window->cmdShowWritePasswordData->click();
    // In 64-bit mode the box holds eight bytes instead of four. Cancel then closes the panel
    // without sending them.
    EXPECT_EQ(window->fraPageWrite->PWData[0]->text(), "00 00 00 00 00 00 00 00 ");
    window->fraPageWrite->cmdCancelWriteUser->click();
}

TEST_F(PwmWindow, AnswerFormatsOfTheWriteAndThePasswords)
{
    Open();
    Tab(3);
    // The same block at both ends makes a range of one, so each write sends a single request and
    // uses up the single answer prepared for it.
    window->txtUserSingleAddress[0]->setText("05");
    window->txtUserSingleAddress[1]->setText("05");
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "80040078F000");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "11 22 33 44 ");
    EXPECT_EQ(Requests().last(), "02210511223344");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GR_PWM_answer_Explanation->text(), "Done");
    // The byte after the length is 01 for an error, and the next one, 12, is the code that the
    // view explains as a locked block. In the answer before it that byte was 00, which counts as
    // done.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "800501120C2500");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "11 22 33 44 ");
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(View(), QStringList{"05   (12) Block is locked, content cannot be changed"});
    Tab(6);
    // Here the same byte is 02, where the two answers above have 00 and 01. The password sequence
    // reports a format problem instead of success.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8004" "02" "0000" "00");
    WriteThroughPanel(window->cmdShowPresentPasswordData);
    EXPECT_EQ(window->txt_VX40GR_PWM_answer_Explanation->text(), "(80) Answer format problem");
}

TEST_F(PwmWindow, TheWritePanelChecksItsDataBeforeSending)
{
    Open();
    Tab(3);
    window->cmdShowWriteSingleBlockData->click();
    // Two bytes where a block takes four. The panel refuses before anything is sent and stays
    // open, so the entry can be corrected.
    window->fraPageWrite->PWData[0]->setText("11 22");
    window->fraPageWrite->cmdWriteUser->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.last()->text, "Invalid Data: check for Hexadecimal format or # of data");
    EXPECT_TRUE(window->fraPageWrite->isVisibleTo(window.get()));
    // The fill byte fills the block.
    window->fraPageWrite->mskFillPage->setText("A5");
    // Called directly, since no focus moves in the test. The byte A5 is repeated for the four
    // bytes of a block.
    window->mskFillPage_LostFocus();
    EXPECT_EQ(window->fraPageWrite->PWData[0]->text(), "A5 A5 A5 A5 ");
    window->fraPageWrite->cmdCancelWriteUser->click();
    // Cancelling the panel gives the window its read buttons back, so a write that was given up
    // does not leave them disabled.
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
}

// At its load size, with the write panel open, the log shows a block read's
// request and answer whole: the read view stands beside the panes, the write
// panel and the log under them.
TEST_F(PwmWindow, TheLogBesideTheOpenWritePanelIsAsWideAsABlockRead)
{
    Open();
    window->show();
    Tab(3);
    window->cmdShowWriteSingleBlockData->click();
    // Sizes and positions hold once the layout has run, and it runs when the events of the shown
    // window are processed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->fraPageWrite->isVisible());
    // The widgets have different parents, so their own positions cannot be compared. Each
    // rectangle is moved into window coordinates first.
    auto place = [&](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    EXPECT_GE(window->rtfVX40GR_PWMLogEdit->width(), tw::LogPaneWidth(window->rtfVX40GR_PWMLogEdit));
    const QRect list = place(window->lstReadView);
    const QRect panes = place(window->FraMode[3]);
    // The view begins to the right of the pane and above its lower edge, so the two stand side by
    // side; the write panel starts below both the view and its last line.
    EXPECT_GE(list.left(), panes.right());
    EXPECT_LT(list.top(), panes.bottom());
    EXPECT_GT(place(window->fraPageWrite).top(), list.bottom());
    window->fraPageWrite->cmdCancelWriteUser->click();
    // A read shows the view there, sixteen lines high and each line whole.
    window->cmdReadSingleBlock->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->lstReadView->isVisible());
    // The view comes up in the very rectangle measured while the write panel was open, so closing
    // the panel and reading shifts nothing.
    EXPECT_EQ(place(window->lstReadView), list);
    const QListWidget* view = window->lstReadView;
    EXPECT_GE(view->viewport()->height() / tw::ListRowHeight(view), 16);
    ASSERT_GT(view->count(), 0);
    EXPECT_LE(view->fontMetrics().horizontalAdvance(view->item(0)->text()), view->viewport()->width());
}

TEST_F(PwmWindow, AWrappedRangeReadsAndLabelsTheRealBlocks)
{
    Open("VX40GR02K-W2", {{"blocks", {"00000000", "01010101"}}});
    Tab(3);
    window->txtUserSingleAddress[0]->setText("3E");
    window->txtUserSingleAddress[1]->setText("01");
    window->cmdReadSingleBlock->click();
    // The end, 01, lies below the start, 3E, so the range runs on past the last block 3F to 00.
    // That makes four blocks, and the labels are the real numbers, not 40 and 41.
    EXPECT_EQ(Requests(), (QStringList{"02203E", "02203F", "022000", "022001"}));
    EXPECT_EQ(View(), (QStringList{"3E   00 00 00 00 ", "3F   00 00 00 00 ", "00   00 00 00 00 ", "01   01 01 01 01 "}));
}

TEST_F(PwmWindow, AWrappedRangeWriteListsItsLastOutcomesAndPagesToItsStart)
{
    Open("VX40GR02K-W2");
    Tab(3);
    window->txtUserSingleAddress[0]->setText("3E");
    window->txtUserSingleAddress[1]->setText("11");
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "A1 B2 C3 D4 ");
    // 3E and 3F, then 00 to 11 (18 blocks), are 20 in all. The view shows 16 lines, so it ends on
    // the last 16 outcomes.
    EXPECT_EQ(Requests().size(), 20);
    ASSERT_EQ(View().size(), 16);
    // The top line counts from 1: 20 - 16 + 1 = 5. The fifth block written, after 3E, 3F, 00 and
    // 01, is 02, which is the label expected on the first visible line.
    EXPECT_EQ(tw::App().gReadViewTop, 5);
    EXPECT_EQ(View()[0].left(5), "02   ");
    EXPECT_EQ(View()[15].left(5), "11   ");
    QScrollBar* bar = testing_memory::BarOf(window->lstReadView);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), bar->maximum());
    // Home pages back to the first outcome. The lines stay in writing order, so 3E comes first and
    // 00 is the third line.
    testing_memory::Key(window->lstReadView, Qt::Key_Home);
    EXPECT_EQ(tw::App().gReadViewTop, 1);
    EXPECT_EQ(View()[0].left(5), "3E   ");
    EXPECT_EQ(View()[2].left(5), "00   ");
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(Tag()["blocks"][0x11], "A1B2C3D4");
}

TEST_F(PwmWindow, AMultipleReadPastTheLastBlockGoesOnAtBlockZero)
{
    Open("VX40GR02K-W2", {{"blocks", {"00000000", "01010101"}}});
    Tab(3);
    window->txtUserReadMultipleAddress[0]->setText("3E");
    window->cboReadMultipleBlocksNumber->setCurrentText("4");
    window->cmdReadMultipleBlocks->click();
    // The last byte is the number of blocks less one, so 01 asks for two. Four blocks from 3E do
    // not fit before the end of the memory, so the read is split there: two from 3E, then two from
    // 00.
    EXPECT_EQ(Requests(), (QStringList{"02233E01", "02230001"}));
    EXPECT_EQ(View(), (QStringList{"3E   00 00 00 00 ", "3F   00 00 00 00 ", "00   00 00 00 00 ", "01   01 01 01 01 "}));
}

TEST_F(PwmWindow, BlockSecurityStatusOfTheWholeMemoryInTwoChunks)
{
    Open("VX40GR02K-W2", {{"lockedBlocks", {5}}});
    Tab(3);
    window->cmdGetMultipleBlockSecurityStatus->click();
    // 1F asks for 32 blocks, again one less than the count. The 64 blocks take two requests, the
    // second starting at block 20 hex.
    EXPECT_EQ(Requests(), (QStringList{"022C001F", "022C201F"}));
    EXPECT_EQ(View().size(), 16);
    EXPECT_EQ(tw::App().gTagMemory.Size(), 64);
    // The stored statuses count from 1, so entry 6 belongs to block 05, the locked one. All 64 are
    // kept although the view shows 16.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(6), "01");
    sim.ClearTrace();
    window->txtUserSingleAddress[1]->setText("03");
    window->cmdGetMultipleBlockSecurityStatus->click();
    // With the end set to 03 the range has four blocks and fits in one request, and the answer
    // holds one status byte for each.
    EXPECT_EQ(Requests(), QStringList{"022C0003"});
    EXPECT_EQ(window->txt_VX40GR_PWM_answer_Explanation->text(), "Data =  00 00 00 00");
}

TEST_F(PwmWindow, InventoryWithAMaskAndTheTagStates)
{
    Open();
    // The mask length is in bits: 0C is 12, which takes two mask bytes. They go out in the order
    // of the boxes, 34 and then 12.
    window->txtInventoryMaskLenght->setText("0C");
    window->txtInventoryMaskValue[0]->setText("34");
    window->txtInventoryMaskValue[1]->setText("12");
    window->cmdInventory->click();
    EXPECT_EQ(Requests().value(0), "26010C3412");
    window->txtInventoryMaskLenght->setText("00");
    window->cmdInventory->click();
    // One tag fills three rows, and the last of them is the one whose click selects the UID. The
    // UID is kept with its bytes reversed: E00262A1B2C30002 becomes 0200C3B2A16202E0.
    ASSERT_EQ(window->lstTransponderUID->count(), 3);
    window->lstTransponderUID->setCurrentRow(2);
    window->lstTransponderUID_Click();
    EXPECT_EQ(tw::App().gSelectedUidLsbFirst, "0200C3B2A16202E0");
    // Select needs a UID, so the click on the list above has to come first. The tag's own state
    // then shows that the request reached it.
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->cmdSelect->click();
    EXPECT_EQ(Tag()["state"], "Selected");
    window->cmdAntiCollisionVX40GR_PWM->click();
    // The anticollision goes through the reader's CVCmd function, not SendReceive, so its request
    // is looked up under that name.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd").last(), "02A00126");
    EXPECT_EQ(window->lngTagCount, 1);
}

TEST_F(PwmWindow, AfiDsfidAndSystemInformation)
{
    Open();
    Tab(2);
    window->txtAFIdata2write->setText("3C");
    window->cmdWriteAFI->click();
    window->cmdGetSystemInfo->click();
    // Checked in the tag itself, so the test does not rest on what the window says about its own
    // write.
    EXPECT_EQ(Tag()["afi"], "3C");
    EXPECT_TRUE(window->lstSystemInfo->item(0)->text().contains("0F"));
    window->cmdLockDSFID->click();
    EXPECT_EQ(Tag()["dsfidLocked"], true);
}

TEST_F(PwmWindow, FilesOfTheMemory)
{
    // Byte i holds the value i, so any block shows where it came from: block n starts with 4n, and
    // block 05 holds 14 15 16 17.
    QByteArray image(256, '\0');
    for (int i = 0; i < 256; ++i)
        image[i] = char(i);
    Open();
    Tab(7);
    dyntag::MemoryFilePanel* panel = window->memoryFilePanel;
    // A whole image loads one block per Write Single Block.
    dialogs.answerText(File("image.bin", image));
    // The click opens the file dialog and returns once the transfer is over, so the file name has
    // to be queued before it.
    panel->cmdLoadFileToEeprom->click();
    EXPECT_EQ(Requests().size(), 64);
    EXPECT_EQ(Requests().value(5), "02210514151617");
    EXPECT_EQ(Tag()["blocks"][63], "FCFDFEFF");
    // A byte more than the memory is refused before any write.
    sim.ClearTrace();
    // 257 bytes against a memory of 256. The size is checked before the first request, so the tag
    // is not left half written.
    dialogs.answerText(File("big.bin", image + QByteArray(1, '\0')));
    panel->cmdLoadFileToEeprom->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(dialogs.messages().join("|").contains("Your Bin File has more than 256 bytes."));
    // The save reads with Read Multiple Blocks of 8 blocks, the window's tier.
    sim.ClearTrace();
    const QString saved = dir.filePath("saved.bin");
    dialogs.answerText(saved);
    panel->cmdSaveFileFromEEPROM->click();
    // From block 00, and 07 stands for eight blocks, the request size of the fixture's firmware
    // tier.
    EXPECT_EQ(Requests().value(0), "02230007");
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), image);
    // A compare differing at block 05.
    QByteArray other = image;
    // Byte 21 is 5 x 4 + 1, the second byte of block 05, so 15 becomes AA in the report. For a
    // binary file the report gives the block number, 0x05; for the HEX file further down it gives
    // the byte address, 0x14.
    other[21] = char(0xAA);
    dialogs.answerText(File("other.bin", other));
    panel->cmdCompareFileEEPROM->click();
    EXPECT_TRUE(panel->rtfEditArea->toPlainText().contains("MEMORY(0x05) = 14151617 <--> FILE(0x05) = 14AA1617"))
        << panel->rtfEditArea->toPlainText().toStdString();
    // A HEX record's address is a byte address: 0x14 is block 05.
    dialogs.answerText(File("block5.hex", ":04001400AABBCCDDE9\n:00000001FF\n"));
    panel->cmdCompareFileEEPROM->click();
    EXPECT_TRUE(panel->rtfEditArea->toPlainText().contains("MEMORY(0x14) = 14151617 <--> FILE(0x14) = AABBCCDD"))
        << panel->rtfEditArea->toPlainText().toStdString();
    // An Intel HEX file without its end record is refused.
    dialogs.answerText(File("noeof.hex", ":0400050011223344xx\n"));
    panel->cmdCompareFileEEPROM->click();
    EXPECT_TRUE(dialogs.messages().join("|").contains("End-of-File Record not found"));
}

TEST_F(PwmWindow, SRecordsAndAStoppedLoad)
{
    Open();
    Tab(7);
    dyntag::MemoryFilePanel* panel = window->memoryFilePanel;
    // An S1 record's address is a byte address: 0x14 is block 05.
    dialogs.answerText(File("one.s19", "S0030000FC\nS107001411223344FF\nS9030000FC\n"));
    panel->cmdLoadFileToEeprom->click();
    // 0x14 is 20, and 20 / 4 = 5. Just the block named by the record is written, not the blocks
    // before it.
    EXPECT_EQ(Requests(), QStringList{"02210511223344"});
    EXPECT_EQ(Tag()["blocks"][5], "11223344");
    // A record past the last byte asks first, with the address the file names, before
    // any record is written: "No" leaves the tag as it was.
    sim.ClearTrace();
    dialogs.answerText(File("outside.hex", ":040000001122334412\n:040100001122334412\n:00000001FF\n"));
    dialogs.answerMsgBox(tw::vbNo);
    // Taken before the load, so the comparison afterwards covers all blocks. The first record, at
    // address 0, is a valid one, and it too must stay unwritten when the answer is No.
    const nlohmann::json before = Tag()["blocks"];
    panel->cmdLoadFileToEeprom->click();
    EXPECT_TRUE(dialogs.messages().join("|").contains("You're going to write Address : 0x100"));
    EXPECT_TRUE(Requests().join("").isEmpty());
    EXPECT_EQ(Tag()["blocks"], before);
    // STOP pressed while a binary image loads: the load ends after the block under way.
    sim.ClearTrace();
    dialogs.answerText(File("image.bin", QByteArray(256, '\x5A')));
    // The click on the load button does not return until the load ends, so STOP cannot simply be
    // clicked after it. It is queued beforehand and runs when the load lets events be processed.
    QMetaObject::invokeMethod(panel, [panel] { panel->cmdStopTransferFile->click(); }, Qt::QueuedConnection);
    panel->cmdLoadFileToEeprom->click();
    // How many blocks are written before the queued STOP runs is not fixed, so the count is
    // bounded: at least one, and fewer than the 64 of a full load.
    EXPECT_LT(Requests().size(), 64);
    EXPECT_GE(Requests().size(), 1);
    EXPECT_TRUE(panel->rtfEditArea->toPlainText().contains("Load File to EEPROM : reader problem."));
    // A load that was stopped has to give the window its controls back just as a finished one
    // does.
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
}

TEST_F(PwmWindow, FilesOfOtherToolsLoadAtTheirByteAddresses)
{
    // Two of the four files come from the external srec_cat tool, so the test is skipped on a
    // machine without it.
    SKIP_WITHOUT_SREC_CAT();
    // srec_cat's files (its S-records with its own long header) and the ones the
    // dynamic-tag window's transfer code writes: each loads the whole 256-byte memory.
    const QByteArray image = RandomImage(256, 11);
    struct Case {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"tool.hex", SrecCat(image, kSrecIntel4)},
        {"tool.s19", SrecCat(image, {"-motorola", "-Address_Length", "2", "-Output_Block_Size", "4"})},
        {"own.hex", dyntag::memfile::WriteIntelHex(image)},
        {"own.s19", dyntag::memfile::WriteSRecords(image, 2)},
    };
    for (const Case& c : cases) {
        // Opened anew for each file, which also loads a new tag; otherwise the image left by one
        // file would hide a failure of the next.
        Open();
        Tab(7);
        dyntag::MemoryFilePanel* panel = window->memoryFilePanel;
        ASSERT_FALSE(c.text.isEmpty()) << c.name;
        dialogs.clear();
        dialogs.answerText(File(c.name, c.text));
        panel->cmdLoadFileToEeprom->click();
        EXPECT_EQ(dialogs.messages(), QStringList{"File Successfully Transfered"}) << c.name;
        EXPECT_EQ(Requests().size(), 64) << c.name;
        // Block 05 starts at byte 5 x 4 = 20 of the image.
        EXPECT_EQ(Requests().value(5), "022105" + image.mid(20, 4).toHex().toUpper()) << c.name;
        QByteArray memory;
        // Tag() returns a new object, so it is kept in a variable for as long as the loop runs;
        // the blocks of an unnamed result could be gone before they are read.
        const nlohmann::json tag = Tag();
        for (const auto& b : tag["blocks"])
            memory += QByteArray::fromHex(QByteArray::fromStdString(b.get<std::string>()));
        EXPECT_EQ(memory, image) << c.name;
        dialogs.clear();
        dialogs.answerText(File(c.name, c.text));
        panel->cmdCompareFileEEPROM->click();
        // The compare reads the tag back with the same file, so the path from file address to
        // block is checked in both directions.
        EXPECT_TRUE(panel->rtfEditArea->toPlainText().contains(" Comparaison OK ")) << c.name;
    }
}

TEST_F(PwmWindow, DataRateOptionsSelectTheirProtocolParameters)
{
    Open();
    window->optPourcent[1]->setChecked(true);
    window->optDataRate[2]->setChecked(true);
    EXPECT_EQ(window->iCurrentDataRate, 18);
    // One Select for each option changed, with the parameters of the rate and modulation that hold
    // at that moment.
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0109", "012B"}));
    window->optDataRate[1]->setChecked(true);
    window->optPourcent[0]->setChecked(true);
    EXPECT_EQ(window->iCurrentDataRate, 1);
    window->cmdRF_OFF->click();
    window->cmdRF_ON->click();
    // The four option changes above take up the first four entries. Switching the field off and on
    // adds exactly two more: 0000 for off, then a protocol with its parameters for on.
    EXPECT_EQ(Requests("QA70NXDll_Select").mid(4), (QStringList{"0000", "010D"}));
}

TEST_F(PwmWindow, TheDetectedTagLabelTakesTheUidInTransmissionOrder)
{
    Open();
    // The bytes are turned round pair by pair, so 0123 becomes 2301. The caption that stands in
    // the box when no tag is chosen, and an empty box, give an empty UID rather than a wrong one.
    for (const auto& [text, uid] : {std::pair{"0123456789ABCDEF", "EFCDAB8967452301"}, std::pair{"0123", "2301"},
                                    std::pair{"Transponder UID", ""}, std::pair{"", ""}}) {
        window->txtTransponderUID->setText(QString::fromLatin1(text));
        window->lblChoosenTag_Click();
        EXPECT_EQ(tw::App().gSelectedUidLsbFirst, QString::fromLatin1(uid)) << text;
    }
}

TEST_F(PwmWindow, ADoubleClickCopiesAReadViewLine)
{
    Open("VX40GR02K-W2", {{"blocks", {"56583430"}}});
    Tab(3);
    // Brings the end of the range down to block 00, so the read gives a single line.
    window->txtUserSingleAddress[1]->setText("00");
    window->cmdReadSingleBlock->click();
    ASSERT_EQ(window->lstReadView->count(), 1);
    window->lstReadView->setCurrentRow(0);
    window->lstReadView_DblClick();
    // The copy is the line as shown, with the block number and the trailing space.
    EXPECT_EQ(QApplication::clipboard()->text(), "00   56 58 34 30 ");
}

TEST_F(PwmWindow, SendEofAndTheAnyFrameBox)
{
    Open();
    window->cmdSendEOF->click();
    // The end-of-frame goes out through CVCmd, so it does not show among the SendReceive requests,
    // which are still empty when the frame box is tried next.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"010400"});
    EXPECT_TRUE(window->LogText().contains("SEND EOF"));
    // An empty box sends nothing; a typed frame goes as it is.
    window->cmd_VX40GR_PWM_SendFrame->click();
    EXPECT_TRUE(Requests().isEmpty());
    window->txt_VX40GR_PWM_AnyFrame->setText("022000");
    window->cmd_VX40GR_PWM_SendFrame->click();
    EXPECT_EQ(Requests(), QStringList{"022000"});
    EXPECT_TRUE(window->LogText().contains("SEND FRAME"));
}

} // namespace

namespace {

TEST_F(PwmWindow, NoFrameBoxSendsTextThatIsNotWholeHexBytes)
{
    Open();
    // The lambdas in the rows capture this pointer, so the rows must not be used after the window
    // is replaced or destroyed.
    frmQA70NX_VX40GR_PWM_UI* w = window.get();
    std::vector<FrameBoxRow> rows = InventoryBoxRows(w->chkInventoryAFIOptions, w->txtInventoryOptionalAFI,
                                                     w->txtInventoryMaskLenght, w->txtInventoryMaskValue,
                                                     w->cmdInventory);
    // Each row names a box, says how to reach it and what sends it, and lists texts that must send
    // nothing. 26010g has a character that is not hex; 260190000 has nine digits, so its last byte
    // is half. The AFI and DSFID boxes must also refuse an empty text.
    rows.insert(rows.end(), {
        {"any frame", [w] { return w->txt_VX40GR_PWM_AnyFrame; }, [w] { w->cmd_VX40GR_PWM_SendFrame->click(); },
         {"26010g", "260190000"}},
        {"read single from", [w] { return w->txtUserSingleAddress[0]; }, [w] { w->cmdReadSingleBlock->click(); },
         {"zz"}},
        {"read multiple", [w] { return w->txtUserReadMultipleAddress[0]; },
         [w] { w->cmdReadMultipleBlocks->click(); }, {"zz"}},
        {"AFI value", [w] { return w->txtAFIdata2write; }, [w] { w->cmdWriteAFI->click(); }, {"zz", ""}},
        {"DSFID value", [w] { return w->txtDSFIDdata2write; }, [w] { w->cmdWriteDSFID->click(); }, {"zz", ""}},
    });
    for (const FrameBoxRow& row : rows)
        ExpectNothingSentFrom(sim, dialogs, row);
}

// The window's own names: Lock Block is logged as "LOCK BLOCK", and the cumulative
// anticollision captions its list "ANTICOLLISION response".
TEST_F(PwmWindow, LockBlockAndCumulativeAnticollisionCarryTheWindowsTitles)
{
    Open();
    window->cboLockBlockNumber->setCurrentText("05");
    window->cmdLockBlock->click();
    // Command 22 locks the block whose number follows, here 05, taken from the list and not from
    // the address boxes.
    EXPECT_EQ(Requests(), QStringList{"022205"});
    EXPECT_TRUE(window->LogText().contains("LOCK BLOCK")) << window->LogText().toStdString();
    window->cmdAntiCollisionVX40GR_PWM_NoErase->click();
    EXPECT_EQ(window->FraInventoryMultiTags->title(), "ANTICOLLISION response");
}

} // namespace
