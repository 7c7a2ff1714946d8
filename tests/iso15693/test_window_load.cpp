// The window as it opens per product, its reader check and protocol set-up,
// the reader options and the lost link.
#include "ScreenPicture.h"
#include "WindowFixture.h"

#include <QComboBox>
#include <QTabBar>

#include "shell/ConnectionStatus.h"
#include "shell/LogView.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// What a product should show once its window is open. The button flags stand for visible, while
// extension1 says that extension flag 1 is chosen. In the table a product that offers the choice
// starts with the flag off, and one that has it on does not show the choice. addressDigits is the
// width of the address boxes, and lastAddress is the last block in hex, written in that width.
struct LayoutCase {
    const char* product;
    bool kill, writeKill, lockBlock, passwords, readMultiple, extensionShown, extension1, energy;
    int addressDigits;
    const char* lastAddress;
};

} // namespace

TEST_F(Iso15693Window, EachProductOpensWithItsLayout)
{
    const LayoutCase cases[] = {
        {"VLO1K", true, true, true, false, true, false, false, false, 2, "1F"},
        {"VLO2K", true, true, true, false, true, false, false, false, 2, "3F"},
        {"VLOQ2K", true, false, true, true, false, false, false, false, 2, "3F"},
        {"ZT52A04E", false, false, false, true, true, true, false, true, 3, "07F"},
        {"VLOQ16KE", false, false, false, true, true, true, false, true, 3, "1FF"},
        {"ZT52A16E", false, false, false, true, true, true, false, true, 3, "1FF"},
        {"VLOQ64K", false, false, false, true, true, false, true, false, 4, "07FF"},
        {"ZT52A64", false, false, false, true, true, false, true, false, 4, "07FF"},
        {"ZT52A64E", false, false, false, true, true, true, false, true, 4, "07FF"},
    };
    // The window is built anew for each product, because the layout is settled while it opens.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        OpenOne(c.product);
        frmQA70NX_ISO15693_UI& w = *window;
        // isHidden tells whether the control itself was hidden. isVisible would not do: this
        // window is never shown, so it would be false for every control.
        EXPECT_EQ(!w.FraKill->isHidden(), c.kill);
        // The write and lock buttons are checked only for products that have the Kill frame;
        // VLOQ2K shows the frame with cmdKill alone.
        if (c.kill) {
            EXPECT_EQ(!w.cmdWriteKill->isHidden(), c.writeKill);
            EXPECT_EQ(!w.cmdLockKill->isHidden(), c.writeKill);
            EXPECT_FALSE(w.cmdKill->isHidden());
        }
        EXPECT_EQ(!w.cmdLockBlock->isHidden(), c.lockBlock);
        EXPECT_EQ(!w.FraPasswordRF->isHidden(), c.passwords);
        EXPECT_EQ(!w.cmdReadMultipleBlocks->isHidden(), c.readMultiple);
        EXPECT_EQ(!w.optExtensionFlag[0]->isHidden(), c.extensionShown);
        EXPECT_EQ(w.optExtensionFlag[1]->isChecked(), c.extension1);
        EXPECT_EQ(!w.FraEnergyHarvesting->isHidden(), c.energy);
        EXPECT_FALSE(w.FraAFI->isHidden());
        EXPECT_FALSE(w.cmdGetMultipleBlockSecurityStatus->isHidden());
        EXPECT_TRUE(w.cboPageSize->isHidden());
        EXPECT_EQ(w.txtUserAddress[0]->maxLength(), c.addressDigits);
        EXPECT_EQ(w.txtUserAddress[0]->text(), QString(c.addressDigits, '0'));
        // The last block is the number of blocks less one: 3F for the 64 blocks of VLO2K, 07FF for
        // 2048.
        EXPECT_EQ(w.txtUserAddress[1]->text(), c.lastAddress);
        // One address byte reaches 256 blocks, 00 to FF. VLO2K has 64 blocks at density 2, so
        // density 8 is the last that fits one byte; from there on a block number takes two.
        EXPECT_EQ(tw::App().gAddressBytes, tw::App().gProduct.Density > 8 ? 2 : 1);
        EXPECT_TRUE(w.rtfISO15693LogEdit->isReadOnly());
        EXPECT_TRUE(w.cmdStopCommand->isHidden());
        window.reset();
    }
}

TEST_F(Iso15693Window, LoadChecksTheReaderSelectsIso15693AndSwitchesOnLongFrames)
{
    OpenOne("VLO2K");
    const QString log = Log();
    // The three positions in the log prove the order: first the reader answers, then the protocol
    // is chosen, and only then are long frames switched on.
    const qsizetype echo = log.indexOf(">>> QA70NXDLL_ECHO");
    const qsizetype select = log.indexOf("QA70NX CONFIGURATION : ISO15693 10% High Datarate One Subcarrier");
    const qsizetype longFrames =
        log.indexOf("QA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES");
    EXPECT_GE(echo, 0);
    EXPECT_GT(select, echo);
    EXPECT_GT(longFrames, select);
    EXPECT_EQ(log.count(">>> QA70NXDLL_ECHO"), 1);
    EXPECT_TRUE(log.contains(">>> QA70NXDLL_SELECT, 010D"));
    EXPECT_TRUE(log.contains(">>> QA70NXDLL_CVCMD, 02 A8"));
    // The number of blocks asked for in one read depends on the frame length, so it is raised
    // together with long frames. A board without them stays at 32, as the next test shows.
    EXPECT_EQ(tw::App().gMaxBlocksPerRead, 763);
    EXPECT_EQ(nlohmann::json(sim.BoardState()).value("longFrames", false), true);
}

TEST_F(Iso15693Window, OlderBoardFirmwareHasNoLongFramesNorBoardAnticollision)
{
    // The revision is read while the window opens, so it is set before OpenOne. This one is too
    // old for long frames but has the board anticollision; 1.4.0 below has neither.
    tw::App().gMcuRevision = "3.6.4";
    OpenOne("VLO2K");
    EXPECT_FALSE(Log().contains("02 A8"));
    EXPECT_EQ(tw::App().gMaxBlocksPerRead, 32);
    EXPECT_FALSE(window->cmdAntiCollisionIso15693->isHidden());
    window.reset();

    tw::App().gMcuRevision = "1.4.0";
    OpenOne("VLO2K");
    EXPECT_TRUE(window->cmdAntiCollisionIso15693->isHidden());
    EXPECT_TRUE(window->chkAnticollisionAddTags->isHidden());
}

TEST_F(Iso15693Window, RevisionThreeChipGetsItsRegisterWriteAfterEverySelect)
{
    tw::App().gReaderIdn = "IDN = QA70NX REV 3";
    OpenOne("VLO2K");
    EXPECT_TRUE(Log().contains("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"));
    // Clears the calls made at opening but not the log. That is why one register write is expected
    // in the trace and two in the log: one from the opening and one from the click.
    sim.ClearTrace();
    window->optDataRate[0]->click();
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"012D"}));
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList({"010903610005"}));
    EXPECT_EQ(Log().count("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"), 2);
}

TEST_F(Iso15693Window, FailedEchoIsTriedOnceMoreAndTheWindowStillOpens)
{
    tw::AppState& app = tw::App();
    app.gProduct = {};
    FillProduct(QStringLiteral("VLO2K"), 2, 4, 256, 4);
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({Tag("VLO2K")})}}));
    // The failure has to wait for the window's very first call, the echo. So the field is loaded
    // and the window is built here step by step, with the failure set in between.
    sim.FailNextCalls(1, 3);
    window = std::make_unique<frmQA70NX_ISO15693_UI>();
    // Two lines: the echo that failed and the one that was answered. The select that follows shows
    // that set-up went on.
    EXPECT_EQ(Log().count(">>> QA70NXDLL_ECHO"), 2);
    EXPECT_TRUE(Log().contains(">>> QA70NXDLL_SELECT, 010D"));
}

TEST_F(Iso15693Window, DataRateOptionsSelectTheirProtocolParameter)
{
    OpenOne("VLO2K");
    frmQA70NX_ISO15693_UI& w = *window;
    w.optDataRate[2]->click();   // Low two SC, 10%
    w.optPourcent[1]->click();   // 100%
    w.optPourcent[0]->click();   // back to 10%
    w.optDataRate[0]->click();   // Low: no fast option
    EXPECT_FALSE(w.chkFastOption->isEnabled());
    w.optDataRate[1]->click();   // High
    EXPECT_TRUE(w.chkFastOption->isEnabled());
    // The parameter is a sum of bits, as the pairs show: 2F to 2B drops 04 for 100%, 2F to 2D
    // drops 02 for one subcarrier, and 2D to 0D drops 20 for the high rate. Each click sends one
    // select.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"012F", "012B", "012F", "012D", "010D"}));
    EXPECT_TRUE(Log().contains("QA70NX CONFIGURATION : ISO15693 100% LOW DATARATE TWO SUBCARRIER"));
    // The code is the index of the chosen rate option, 1 for High.
    EXPECT_EQ(w.DataRateCode(), 1);
}

TEST_F(Iso15693Window, FastOptionSwitchesCaptionsAndTheButtonsOff)
{
    OpenOne("ZT52A64E");
    frmQA70NX_ISO15693_UI& w = *window;
    w.chkFastOption->click();
    // 1D is 0D, the high rate at 10%, with 10 added for fast.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"011D"}));
    EXPECT_EQ(w.cmdReadSingleBlock->text(), "Fast Read Single Block");
    EXPECT_EQ(w.cmdReadMultipleBlocks->text(), "Fast Read Multiple Blocks");
    EXPECT_EQ(w.cmdInitiate->text(), "Fast Initiate");
    EXPECT_EQ(w.cmdInventoryInitiated->text(), "Fast Inventory Initiated");
    EXPECT_EQ(w.FastOffButtons().size(), 23);
    for (QWidget* b : w.FastOffButtons())
        EXPECT_FALSE(b->isEnabled()) << b->metaObject()->className();
    // The lock works both ways: the low rate cannot be chosen while fast is on, just as fast is
    // off at low rate.
    EXPECT_FALSE(w.optDataRate[0]->isEnabled());
    w.chkFastOption->click();
    EXPECT_EQ(Requests("QA70NXDll_Select").last(), "010D");
    EXPECT_EQ(w.cmdReadSingleBlock->text(), "Read Single Block");
    // Unticking must give back every button that ticking took away. A button missing from the list
    // would not be noticed here, hence the count above.
    for (QWidget* b : w.FastOffButtons())
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(Iso15693Window, LockingTheWindowLeavesTheRepeatableButtonsButNotTheDangerousOnes)
{
    OpenOne("VLO2K");
    // The state a running command puts the window in. Changing the tab is barred as well, because
    // a tab change closes panels and ends AUTO LOOP.
    window->EnableTagCommands(false);
    EXPECT_TRUE(window->cmdInventory->isEnabled());
    EXPECT_TRUE(window->cmd_ISO15693_SendFrame->isEnabled());
    EXPECT_FALSE(window->cmdLockBlock->isEnabled());
    EXPECT_FALSE(window->cmdKill->isEnabled());
    EXPECT_FALSE(window->cmdEraseInventoryResponseField->isEnabled());
    EXPECT_FALSE(window->tabStripchoice->isEnabled());
    window->EnableTagCommands(true);
    EXPECT_TRUE(window->cmdLockBlock->isEnabled());
}

TEST_F(Iso15693Window, TabChangeClosesThePanelAndSwitchesAutoLoopOff)
{
    OpenOne("VLO2K");
    frmQA70NX_ISO15693_UI& w = *window;
    w.chkUserLoop->click();
    EXPECT_TRUE(tw::App().gAutoLoop);
    // Qt reports a change of tab only when the index really changes, so the handler does not run
    // here.
    w.tabStripchoice->setCurrentIndex(0);   // the tab already shown: nothing changes
    EXPECT_TRUE(tw::App().gAutoLoop);
    UserMode();
    EXPECT_FALSE(tw::App().gAutoLoop);
    EXPECT_FALSE(w.chkUserLoop->isChecked());
    // Frame numbers are one above tab numbers: tab 1 shows FraMode[2] and tab 0 shows FraMode[1].
    EXPECT_FALSE(w.FraMode[2]->isHidden());
    EXPECT_TRUE(w.FraMode[1]->isHidden());
    EXPECT_FALSE(w.chkDisableDataLog->isHidden());
    w.cmdShowWriteSingleBlockData->click();
    EXPECT_FALSE(w.fraPageWrite->isHidden());
    w.cmdCancelWriteTest->click();
    w.tabStripchoice->setCurrentIndex(0);
    EXPECT_EQ(tw::App().gWriteUserMode, 0);
    EXPECT_TRUE(w.fraPageWrite->isHidden());
    EXPECT_TRUE(w.chkDisableDataLog->isHidden());
}

TEST_F(Iso15693Window, LostLinkReconnectsSelectsTheWindowsRateAndRepeatsOnce)
{
    OpenOne("VLO2K", {{"blocks", {"11223344"}}});
    UserMode();
    Range("00", "00");
    // The link is gone for the read and for the select that follows it.
    sim.FailNextCalls(2, 5);
    window->cmdReadSingleBlock->click();
    const QStringList calls = Calls();
    // At least seven calls: the failed read, the failed select, the connect, two handle checks,
    // then the select and the read that succeed.
    ASSERT_GE(calls.size(), 7);
    EXPECT_EQ(calls.mid(0, 5), QStringList({"QA70NXDll_SendReceive", "QA70NXDll_Select", "QA70NXDLL_USBconnect",
                                            "QA70NXDLL_USBhandlecheck", "QA70NXDLL_USBhandlecheck"}));
    // Selected again at the rate the options show, not the low rate.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"010D", "010D"}));
    // 02 is the high rate, 20 Read Single Block and 00 the block. The same request goes out twice,
    // and the data stored afterwards comes from the second.
    EXPECT_EQ(Requests(), QStringList({"022000", "022000"}));
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "11 22 33 44 ");
}

TEST_F(Iso15693Window, LinkLostInTheMiddleOfAReadIsRepairedForThatBlock)
{
    OpenOne("VLO2K", {{"blocks", {"00000000", "11111111", "22222222"}}});
    UserMode();
    Range("00", "02");
    // The failure is set from inside the run, when it first lets events through. Set before the
    // click, it would hit block 00 instead.
    DuringNextRun([this] { sim.FailNextCalls(2, 5); });   // after the first block
    window->cmdReadSingleBlock->click();
    // Only block 01 is sent twice. The read goes on from there, does not start again at 00, and
    // stores each block once.
    EXPECT_EQ(Requests(), QStringList({"022000", "022001", "022001", "022002"}));
    EXPECT_EQ(tw::App().gTagMemory.Items(),
              QStringList({"00 00 00 00 ", "11 11 11 11 ", "22 22 22 22 "}));
    EXPECT_EQ(Calls().count("QA70NXDLL_USBconnect"), 1);
}

TEST_F(Iso15693Window, LinkThatStaysLostSaysNotConnected)
{
    // Puts the status line into a known state first, so that the text checked below comes from the
    // failed repair.
    tw::Connection().DetectionSucceeded(tw::App().gBoardName);
    OpenOne("VLO2K");
    UserMode();
    Range("00", "00");
    sim.FailNextCalls(2, 5);
    // The first result is 1 in both runs, so it is the second that decides: 5 leaves the link
    // marked as lost, 6 marks it as connected.
    sim.SetHandleCheckResults({1, 5});
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(tw::Connection().text(), tw::App().gBoardName + " NOT CONNECTED");
    EXPECT_EQ(Requests().size(), 2);   // the repeat goes out all the same
    sim.FailNextCalls(2, 5);
    sim.SetHandleCheckResults({1, 6});
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(tw::Connection().text(), tw::App().gBoardName + " CONNECTED");
    // The status object is shared by the whole program and outlives this window, so it is reset
    // for the tests that follow.
    tw::Connection().Reset();
}

TEST_F(Iso15693Window, RfPorAndEofRepairALostLinkToo)
{
    OpenOne("VLO2K");
    sim.FailNextCalls(1, 5);
    window->cmdRFpor->click();
    // Four selects: the field off, which fails; the repair, which selects the window's protocol;
    // then the field off again and the protocol again. Without the repeat, the field would never
    // have been switched off.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"0000", "010D", "0000", "010D"}));
    // Searching from the last RF OFF proves that the protocol was selected after it, so the field
    // is on again at the end. A missing line gives -1 and fails as well.
    const qsizetype off = Log().lastIndexOf("QA70NX RF OFF");
    EXPECT_GT(Log().indexOf("QA70NX CONFIGURATION : ISO15693 10% HIGH DATARATE ONE SUBCARRIER", off), off);

    sim.ClearTrace();
    sim.FailNextCalls(1, 5);
    window->cmdSendEOF->click();
    EXPECT_EQ(Requests("QA70NXDll_CVCmd").filter("010400").size(), 2);
}

TEST_F(Iso15693Window, ClearAndRfPorEndsAtFullModulation)
{
    OpenOne("VLO2K");
    window->chkAnticollisionAddTags->click();
    sim.ClearTrace();
    window->optDataRate[0]->click();
    sim.ClearTrace();
    window->cmdEraseInventoryResponseField->click();
    // 09 is 0D without the 04 of 10% modulation, so the reader ends at 100% and high rate. The
    // option that was clicked stays as it is: DataRateCode is still 0.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList({"0000", "0109"}));
    // The header keeps its number column because the cumulative mode is still on; only the tags
    // and their counter are cleared.
    EXPECT_EQ(ListLines(window->lstTransponderUID), QStringList({" Nb\tDSFID\tUID", ""}));
    EXPECT_EQ(window->TagCounter, 0);
    EXPECT_EQ(window->DataRateCode(), 0);
}

TEST_F(Iso15693Window, SaveLogWithAnEmptyLogOpensNoDialog)
{
    OpenOne("VLO2K");
    window->cmdClearLog->click();
    EXPECT_TRUE(Log().isEmpty());
    // The log was emptied just before, so there is nothing to save and the user is not asked for a
    // file name.
    window->cmdSaveLog->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::SaveFile), 0);
}

TEST_F(Iso15693Window, ScreenshotForReview)
{
    OpenOne("ZT52A64E");
    window->show();
    window->cmdInventory->click();
    SavePicture(*window, "iso15693_inventory_pane");
    UserMode();
    Range("000", "013");
    window->cmdReadSingleBlock->click();
    SavePicture(*window, "iso15693_user_pane");
    // 000 to 013 is twenty blocks, since 13 hex is 19, but the list is expected to hold sixteen
    // lines.
    EXPECT_EQ(window->lstReadView->count(), 16);
}

TEST_F(Iso15693Window, UnloadResetsTheReaderLink)
{
    OpenOne("VLO2K");
    window.reset();
    // Opening leaves the trace empty, so these two calls come from the destructor: first the reset
    // of the link, then an echo to the reader.
    EXPECT_EQ(Calls(), QStringList({"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
}

// ---- Opening through the product dispatch, closing ------------------------------

#include "iso15693/Register.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowRegistry.h"

TEST_F(Iso15693Window, ProductDispatchOpensTheWindowForEveryItsProducts)
{
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({Tag("VLO2K")})}}));
    tw::WindowRegistry& windows = tw::Windows();
    registerIso15693Windows(windows);
    for (const char* product : {"VLO1K", "VLO2K", "VLOQ2K", "VLOQ16KE", "VLOQ64K", "ZT52A04E", "ZT52A16E",
                                "ZT52A64", "ZT52A64E"}) {
        // No window is closed between two products: the dispatch has to replace the one that
        // stands open by itself, and with no message box.
        tw::OpenProductWindow(product);
        auto* w = qobject_cast<frmQA70NX_ISO15693_UI*>(windows.find("frmQA70NX_ISO15693_UI"));
        ASSERT_NE(w, nullptr) << product;
        EXPECT_EQ(w->windowTitle(), QString("   ISO15693  user interface  ") + product);
        EXPECT_EQ(tw::App().gProduct.Reference, product);
        // The box holds hex text, so it is turned back into a number before it is compared with
        // the index.
        EXPECT_EQ(w->txtUserAddress[1]->text().toInt(nullptr, 16), tw::App().gLastPageIndex);
    }
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    windows.close("frmQA70NX_ISO15693_UI");
    // Lets the work queued by the closing run before the registry is emptied for the next test.
    QCoreApplication::processEvents();
    windows.clear();
}

TEST_F(Iso15693Window, ProductChosenDuringARunChangesNothingButSaysTheRunMustEnd)
{
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({Tag("VLO2K")})}}));
    tw::WindowRegistry& windows = tw::Windows();
    registerIso15693Windows(windows);
    tw::OpenProductWindow("VLO2K");
    auto* w = qobject_cast<frmQA70NX_ISO15693_UI*>(windows.find("frmQA70NX_ISO15693_UI"));
    ASSERT_NE(w, nullptr);
    // The dispatch built this window, so the fixture's own pointer is not set, and the pane and
    // the addresses are set on w directly.
    w->tabStripchoice->setCurrentIndex(1);
    w->txtUserAddress[0]->setText("00");
    w->txtUserAddress[1]->setText("3F");
    sim.ClearTrace();
    // The other product is chosen while the read is under way, at a moment when it handles events,
    // as a user's click on the menu would be.
    DuringNextRun([] { tw::OpenProductWindow("VLO1K"); });
    w->cmdReadSingleBlock->click();
    // The read ran to its end, in the same window, for the same product.
    EXPECT_EQ(Requests().size(), 64);
    EXPECT_EQ(windows.find("frmQA70NX_ISO15693_UI"), w);
    EXPECT_EQ(w->windowTitle(), "   ISO15693  user interface  VLO2K");
    EXPECT_EQ(tw::App().gProduct.Reference, "VLO2K");
    EXPECT_EQ(dialogs.messages(),
              QStringList{"The command running in 'ISO15693  user interface  VLO2K' must end first."});
    // A close put off until the end of the run would take place now. The window still being there
    // proves that the choice was dropped and not queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(windows.find("frmQA70NX_ISO15693_UI"), w);   // no close waits for the run's end
    windows.close("frmQA70NX_ISO15693_UI");
    QCoreApplication::processEvents();
    windows.clear();
}

TEST_F(Iso15693Window, ClosingDuringARunStopsItAndClosesAfterwards)
{
    OpenOne("VLO2K");
    UserMode();
    Range("00", "3F");
    // The close comes from inside the read's own call. Unloading right there would take the window
    // away from code that still runs in it, so the run is told to stop and the unloading waits.
    DuringNextRun([this] { window->close(); });
    window->cmdReadSingleBlock->click();
    EXPECT_LT(Requests().size(), 64);
    EXPECT_FALSE(Calls().contains("QA70NXDll_ResetSPI"));   // not unloaded under the run
    // The read has returned by now, and the waiting close takes place with the next events.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Calls().contains("QA70NXDll_ResetSPI"));
    EXPECT_TRUE(window->isHidden());
}

TEST_F(Iso15693Window, HexBoxesDropOtherKeys)
{
    OpenOne("VLO2K");
    // Sends a key press with its text and the key code 0, so what the box lets through depends on
    // the character alone.
    auto type = [](QWidget* w, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    };
    QLineEdit* frame = window->txt_ISO15693_AnyFrame;
    for (const char* key : {"0", "g", " ", "1", "a"})
        type(frame, key);
    // The g and the blank are dropped, and the digits keep their case. Three digits are one and a
    // half bytes, hence the red text; a fourth completes the second byte.
    EXPECT_EQ(frame->text(), "01a");
    EXPECT_EQ(frame->palette().color(QPalette::Text), QColor(0xFF, 0, 0));   // odd: not whole bytes
    type(frame, "B");
    EXPECT_NE(frame->palette().color(QPalette::Text), QColor(0xFF, 0, 0));

    // With the fast option the button is off; typing a digit turns it on again.
    window->chkFastOption->click();
    EXPECT_FALSE(window->cmd_ISO15693_SendFrame->isEnabled());
    type(frame, "C");
    EXPECT_TRUE(window->cmd_ISO15693_SendFrame->isEnabled());

    type(window->txtLOOPnumber, "x");
    type(window->txtLOOPnumber, "7");
    // The box starts at 0, so the 7 is added behind it. Left empty, the box goes back to 0.
    EXPECT_EQ(window->txtLOOPnumber->text(), "07");
    window->txtLOOPnumber->clear();
    window->txtLOOPnumber_LostFocus();
    EXPECT_EQ(window->txtLOOPnumber->text(), "0");

    // Emptied first: the box holds 00 and takes no more than two digits for this product, so even
    // a good key would have no room.
    window->txtUserAddress[0]->clear();
    type(window->txtUserAddress[0], "Z");
    type(window->txtUserAddress[0], "f");
    EXPECT_EQ(window->txtUserAddress[0]->text(), "f");
}
