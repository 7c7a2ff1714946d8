// The VX40GM window opened from the menu: caption, tier of the reader, lists, address
// boxes, the reader set-up's log, the data-rate options and the reader field buttons.

#include "FramedSize.h"
#include "Vx40gmFixture.h"
#include "shell/LogView.h"

namespace vx40gmtest {
namespace {

// Opens the window over a simulated reader and checks what loading leaves behind, then drives its
// reader controls. Most steps follow one path: UseReader picks the chip, firmware and library,
// OpenOne loads the window and sets `window`, a click runs a command, and the effect is read from
// widgets, the log text, the tw::App() state or the simulator's recorded requests. UseReader has
// to come before OpenOne, because the tier is settled while the window loads. The last test takes
// the menu of MainForm instead and needs no fixture window.
TEST_F(Vx40gmWindow, EachProductOpensByTheReadersTier)
{
    struct Case {
        const char* product;
        Reader reader;
        // The read limit kept in tw::App(), separate from the length of the list: a limit of 32
        // goes with 14 entries and 251 with 61.
        qint32 maxBlocks;
        int listEntries;
        // True where the set-up also logs the long-frame register write. It is not implied by a
        // large limit: the 251-block row goes without it.
        bool longFrameEntry;
        // One hex digit is enough for blocks 0 to F, while 00 to 3F takes two. The expected texts
        // in `from` and `to` have the same width.
        int addressDigits;
        const char* from;
        const char* to;
        bool anticollision;
    };
    // Neighbouring rows differ in as little as possible, so a failure points at one condition. The
    // first and third differ only in firmware: 3.6.5 gives the 512 a limit of 64 and long frames,
    // 3.6.4 drops it to 32 without them. Library 2 against 1 does the same to the 02K, from 256
    // down to 32.
    const Case cases[] = {
        {"VX40GM512", {"IDN = QB70NX REV 4", "3.6.5", 12}, 64, 16, true, 1, "0", "F", true},
        {"VX40GM02K", {"NFC KQ7VLMR2", "3.6.5", 12}, 251, 61, false, 2, "00", "3F", true},
        {"VX40GM512", {"IDN = QB70NX REV 4", "3.6.4", 12}, 32, 14, false, 1, "0", "F", true},
        {"VX40GM02K", {"NFC KQ7VLMR2", "3.6.4", 12}, 32, 14, false, 2, "00", "3F", true},
        // The library revision is compared with the number 1.2 itself: 2 passes, 1 does not.
        {"VX40GM02K", {"IDN = QB70NX REV 4", "3.7.0", 2}, 256, 64, true, 2, "00", "3F", true},
        {"VX40GM02K", {"IDN = QB70NX REV 4", "3.7.0", 1}, 32, 14, false, 2, "00", "3F", true},
        // The board runs its own anticollision from firmware 1.4.1 on.
        {"VX40GM512", {"IDN = QB70NX REV 4", "1.4.0", 12}, 32, 14, false, 1, "0", "F", false},
        {"VX40GM512", {"IDN = QB70NX REV 4", "1.4.1", 12}, 32, 14, false, 1, "0", "F", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.reader.idn + " " + c.reader.mcu + " " + std::to_string(c.reader.dll));
        UseReader(c.reader);
        OpenOne(c.product);
        tw::AppState& app = tw::App();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("   VX40GM  user interface  ") + c.product);
        EXPECT_EQ(app.gMaxBlocksPerRead, c.maxBlocks);
        // A wrong count ends the whole test, so later rows are not tried; the EXPECT lines around
        // it let the row go on.
        ASSERT_EQ(window->cboReadMultipleBlocksNumber->count(), c.listEntries);
        EXPECT_EQ(window->cboReadMultipleBlocksNumber->itemText(0), "1");
        EXPECT_EQ(window->cboReadMultipleBlocksNumber->currentText(), "1");
        EXPECT_EQ(window->LogText().contains(", 02 A8"), c.longFrameEntry);
        EXPECT_EQ(window->txtUserSingleAddress[0]->maxLength(), c.addressDigits);
        EXPECT_EQ(window->txtUserSingleAddress[0]->text(), c.from);
        EXPECT_EQ(window->txtUserSingleAddress[1]->text(), c.to);
        // isVisibleTo asks whether the button would show if the window did, so the result does not
        // depend on the window itself being on screen.
        EXPECT_EQ(window->cmdAntiCollisionVX40GM->isVisibleTo(window), c.anticollision);
        EXPECT_EQ(window->chkAnticollisionAddTags->isVisibleTo(window), c.anticollision);
        EXPECT_FALSE(window->cmdAntiCollisionVX40GM_NoErase->isVisibleTo(window));
        // The product is wrapped in std::string because == on two const char pointers would
        // compare addresses, not text.
        EXPECT_EQ(window->cboLockBlockNumber->count(), std::string(c.product) == "VX40GM512" ? 16 : 64);
        EXPECT_EQ(window->tabStripchoice->count(), 6);
        window->close();
    }
}

TEST_F(Vx40gmWindow, SetUpLogsEchoSelectGainAndLongFramesInThatOrder)
{
    // Chip, firmware and library here qualify for long frames, so the log has all four steps whose
    // order is compared.
    UseReader({"IDN = QB70NX REV 4", "3.7.1", 15});
    OpenOne("VX40GM02K");
    const QString log = window->LogText();
    const qsizetype echo = log.indexOf(QStringLiteral(">>> QA70NXDLL_ECHO"));
    const qsizetype select = log.indexOf(QStringLiteral("QA70NX CONFIGURATION : ISO15693 10% High Datarate One Subcarrier"));
    const qsizetype gain = log.indexOf(QStringLiteral("INCREASE DEMOD GAIN"));
    const qsizetype longFrames = log.indexOf(QStringLiteral("FOR MORE THAN 256 BYTES"));
    // Only the echo needs its own check for presence. indexOf gives -1 for a missing text, and as
    // echo is at least 0, a missing later step breaks one of the comparisons below.
    EXPECT_GE(echo, 0);
    EXPECT_LT(echo, select);
    EXPECT_LT(select, gain);
    EXPECT_LT(gain, longFrames);
    EXPECT_EQ(log.count(QStringLiteral("QA70NXDLL_ECHO")), 1) << "a live chip answers 5500 once";
    EXPECT_TRUE(log.contains(QStringLiteral("QA70NXDLL_CVCmd, 010904680101D0")));
    // The set-up's exchanges go to the log alone; the request and answer boxes stay empty until
    // the user sends a command.
    EXPECT_TRUE(window->txt_VX40GM_request->text().isEmpty());
    EXPECT_TRUE(window->txt_VX40GM_answer->text().isEmpty());
    EXPECT_TRUE(window->rtfVX40GMLogEdit->isReadOnly());
}

TEST_F(Vx40gmWindow, ARevisionThreeChipGetsItsRfEnableBeforeTheGainAndAWrongEchoIsTriedOnce)
{
    UseReader({"NFC KQ7VLMR3", "3.7.1", 15});
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({GmTag("VX40GM512")})}}));
    // The echo is sent while the window loads, so the wrong answer must be queued before the
    // opening call. It covers one call only: the second echo gets the simulator's own answer,
    // which makes two echo lines in the log.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_Echo", 0, "8700"));
    tw::OpenProductWindow(QStringLiteral("VX40GM512"));
    // The cast gives null both when no window is registered under that name and when it is of
    // another type, so the assertion below covers both.
    window = qobject_cast<frmQA70NX_VX40GM_UI*>(tw::Windows().find(QStringLiteral("frmQA70NX_VX40GM_UI")));
    ASSERT_NE(window, nullptr);
    const QString log = window->LogText();
    EXPECT_EQ(log.count(QStringLiteral("QA70NXDLL_ECHO")), 2);
    const qsizetype xmv3 = log.indexOf(QStringLiteral("QA70NX WRITE REGISTER : FOR XMV3 RF ENABLE"));
    EXPECT_GE(xmv3, 0);
    // This also proves that the gain line is there: a missing one would give -1, which is below
    // xmv3.
    EXPECT_LT(xmv3, log.indexOf(QStringLiteral("INCREASE DEMOD GAIN")));
    // Firmware and library are those of the test before, which did get long frames; the chip alone
    // rules them out here.
    EXPECT_FALSE(log.contains(QStringLiteral("02 A8")));
}

TEST_F(Vx40gmWindow, DataRateModulationAndFastModeSelectTheirCodes)
{
    OpenOne("VX40GM512");
    window->optPourcent[1]->click();
    window->optDataRate[2]->click();
    // Each option click selects the protocol at once, so two clicks give two codes. The select
    // made while the window opened is not in this list.
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0109", "012B"}));
    EXPECT_TRUE(window->LogText().contains(QStringLiteral("QA70NX CONFIGURATION : ISO15693 100% LOW DATARATE TWO SUBCARRIER")));
    EXPECT_FALSE(window->chkFastOption->isEnabled()) << "fast mode only at the high data rate";
    window->optDataRate[1]->click();
    EXPECT_TRUE(window->chkFastOption->isEnabled());
    // The return to the high data rate has sent a select of its own; clearing it lets the list
    // further down start with the fast-mode click.
    sim.ClearTrace();
    window->chkFastOption->click();
    EXPECT_EQ(window->iDataRateCurrent(), 20);
    // Fast mode renames the commands that have a fast form and disables Inventory and the other
    // data rate, which must not be used with it.
    EXPECT_EQ(window->cmdReadSingleBlock->text(), "Fast Read Single Block");
    EXPECT_EQ(window->cmdInventoryRead->text(), "Fast Inventory Read");
    EXPECT_FALSE(window->cmdInventory->isEnabled());
    EXPECT_FALSE(window->optDataRate[0]->isEnabled());
    window->optPourcent[0]->click();
    EXPECT_EQ(window->iDataRateCurrent(), 4) << "the modulation keeps the fast code";
    window->optPourcent[1]->click();
    window->chkFastOption->click();
    // The four clicks in order: fast on at 100% gives 0119, 10% gives 011D, back to 100% gives
    // 0119, and fast off returns to 0109, the plain 100% code from the start of the test.
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0119", "011D", "0119", "0109"}));
    EXPECT_EQ(window->cmdInitiate->text(), "Initiate");
    EXPECT_TRUE(window->cmdInventory->isEnabled());
}

TEST_F(Vx40gmWindow, RfPorSwitchesTheFieldOffAndOnAgainAndSendEofGoesOnce)
{
    OpenOne("VX40GM512");
    window->cmdRFpor->click();
    // The order is the point: 0000 switches the field off, and 010D then restores the protocol in
    // use since loading. The separate off and on buttons below send the same two codes one at a
    // time.
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0000", "010D"}));
    window->cmdSendEOF[1]->click();
    EXPECT_EQ(Requests("QA70NXDll_CVCmd").count(QStringLiteral("010400")), 1);
    EXPECT_TRUE(window->LogText().contains(QStringLiteral("SEND EOF")));
    window->cmdRF_OFF->click();
    EXPECT_EQ(Requests("QA70NXDll_Select").last(), "0000");
    window->cmdRF_ON->click();
    EXPECT_EQ(Requests("QA70NXDll_Select").last(), "010D");
}

// While "Data in Page" waits for its write, the page's commands stay off: an end of
// frame sent meanwhile goes out and leaves them off; writing or cancelling turns them on.
TEST_F(Vx40gmWindow, AnEndOfFrameWhileTheWritePanelIsOpenLeavesThePageOff)
{
    OpenOne("VX40GM02K");
    // The panel is tested with isVisible here, which is true only when the window itself is shown
    // as well.
    window->show();
    window->tabStripchoice->setCurrentIndex(2);
    window->cmdShowWriteSingleBlockData->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->fraPageWrite->isVisible());
    ASSERT_FALSE(window->cmdReadSingleBlock->isEnabled());
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        const qsizetype sent = Requests("QA70NXDll_CVCmd").count(QStringLiteral("010400"));
        window->cmdSendEOF[button]->click();
        QCoreApplication::processEvents();
        // click() does nothing on a disabled button, so the extra request also shows that both
        // end-of-frame buttons stay usable while the panel is open.
        EXPECT_EQ(Requests("QA70NXDll_CVCmd").count(QStringLiteral("010400")), sent + 1);
        EXPECT_TRUE(window->fraPageWrite->isVisible());
        EXPECT_FALSE(window->cmdReadSingleBlock->isEnabled());
        EXPECT_FALSE(window->cmdReadMultipleBlocks->isEnabled());
        EXPECT_FALSE(window->tabStripchoice->isEnabled());
    }
    window->cmdCancelWriteUser->click();
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
    EXPECT_TRUE(window->tabStripchoice->isEnabled());
    // Without the panel an end of frame turns the commands off only while it runs.
    window->cmdSendEOF[1]->click();
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
}

TEST_F(Vx40gmWindow, ALostLinkReconnectsSelectsAgainAndRepeatsTheRequestOnce)
{
    OpenOne("VX40GM512", {{"blocks", {"A1A2A3A4"}}});
    // The failure waits for the next reader call. Changing the tab and filling the boxes must
    // therefore not talk to the reader, or the read below would not be the call that meets it.
    ASSERT_TRUE(sim.FailNextCalls(1, 5));
    window->tabStripchoice->setCurrentIndex(2);
    SetRange("0", "0");
    window->cmdReadSingleBlock->click();
    // The read of block 00 goes out, fails, and is sent once more after the protocol is selected
    // again. The buffer ends with one entry, so the failed try leaves no line of its own.
    EXPECT_EQ(Requests(), (QStringList{"022000", "022000"}));
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"010D"}));
    EXPECT_EQ(Buffer(), (QStringList{"A1 A2 A3 A4 "}));
}

TEST_F(Vx40gmWindow, ChangingTheTabClosesTheWritePanelAndTheSameTabChangesNothing)
{
    OpenOne("VX40GM512");
    window->tabStripchoice->setCurrentIndex(2);
    window->cmdShowWriteSingleBlockData->click();
    ASSERT_TRUE(window->fraPageWrite->isVisibleTo(window));
    // Qt does not report a tab change when the index stays the same, so the open panel is left
    // alone.
    window->tabStripchoice->setCurrentIndex(2);
    EXPECT_TRUE(window->fraPageWrite->isVisibleTo(window));
    window->cmdCancelWriteUser->click();
    window->cmdShowWriteSingleBlockData->click();
    // Any value other than 0 will do: it makes the reset by the tab change visible.
    tw::App().gWriteUserMode = 15;
    window->tabStripchoice->setCurrentIndex(0);
    EXPECT_FALSE(window->fraPageWrite->isVisibleTo(window));
    EXPECT_EQ(tw::App().gWriteUserMode, 0);
    // The stored tab number and the FraMode index count from 1, the tab widget from 0: index 0 is
    // tab 1 with FraMode[1], and index 2 is FraMode[3].
    EXPECT_EQ(tw::App().gCurrentTab, 1);
    EXPECT_TRUE(window->FraMode[1]->isVisibleTo(window));
    EXPECT_FALSE(window->FraMode[3]->isVisibleTo(window));
}

TEST_F(Vx40gmWindow, ClosingResetsTheReaderLinkAndEchoesUnlogged)
{
    OpenOne("VX40GM512");
    window->close();
    window = nullptr;
    const QStringList calls = sim.CallNames();
    ASSERT_GE(calls.size(), 2);
    // Only the last two calls are compared, since loading made others before them. The link is
    // reset first and the echo follows on the fresh link.
    EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
}

TEST_F(Vx40gmWindow, TheConfigurationGridAndListsAreFilledAtLoad)
{
    OpenOne("VX40GM02K");
    EXPECT_EQ(window->fgCFG->rowCount(), 17);
    EXPECT_EQ(window->fgCFG->item(0, 4)->text(), "DESCRITION");
    EXPECT_EQ(window->fgCFG->item(1, 2)->text(), "  [1:0]]");
    EXPECT_EQ(window->fgCFG->item(2, 0)->text(), " ");
    EXPECT_EQ(window->fgCFG->item(16, 1)->text(), "KID");
    EXPECT_EQ(window->cboConfigID->count(), 8);
    EXPECT_EQ(window->cboMaskEnableEAS->itemText(2), "16");
    // The index equals the block number: entry 63 is 3F, the last of the 64 blocks.
    EXPECT_EQ(window->cboLockBlockNumber->itemText(63), "3F");
}

} // namespace
} // namespace vx40gmtest

#include "TempConfig.h"
#include "shell/MainForm.h"

namespace vx40gmtest {
namespace {

TEST_F(Vx40gmWindow, TheIso15693MenuOpensTheWindowForBothProducts)
{
    ASSERT_TRUE(sim.LoadDefaultField());
    // Declared before the main form, so it is in place when the form is built and is destroyed
    // after it.
    TempConfig config;
    MainForm main;
    main.resize(1366, 768);
    main.show();
    // Both products go through one main form, and the first window is not closed in between. The
    // title check shows that the second menu entry really switched the product.
    for (const QString& product : {QStringLiteral("VX40GM512"), QStringLiteral("VX40GM02K")}) {
        QAction* item = nullptr;
        for (QAction* a : main.mnuISO15693TagsProduct)
            if (a && a->text() == product)
                item = a;
        ASSERT_NE(item, nullptr) << product;
        item->trigger();
        auto* w = qobject_cast<frmQA70NX_VX40GM_UI*>(tw::Windows().find(QStringLiteral("frmQA70NX_VX40GM_UI")));
        ASSERT_NE(w, nullptr) << product;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("   VX40GM  user interface  ") + product);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->size(), FramedSize(QStringLiteral("frmQA70NX_VX40GM_UI"), QSize(951, 697)));
        // A larger minimum height would push the window beyond its designed 697 pixels.
        EXPECT_LE(w->minimumSizeHint().height(), 697);
        // The default field's tag of that product answers the window's first block read.
        w->tabStripchoice->setCurrentIndex(2);
        w->txtTransponderUID->setText(product == QLatin1String("VX40GM512") ? "E002A10000000512" : "E002A10000002048");
        // setText does not move the focus, so the handler that takes over the typed UID is called
        // directly.
        w->txtTransponderUID_LostFocus();
        // With the address flag the request carries the UID, so only the tag of this product
        // answers.
        w->chk_Select_Address_flag[1]->setChecked(true);
        w->txtUserSingleAddress[1]->setText(QStringLiteral("0"));
        w->cmdReadSingleBlock->click();
        EXPECT_EQ(tw::App().gTagMemory.Contenu(1), QStringLiteral("56 58 34 30 ")) << product;
    }
    // The product windows are dropped while the main form and the temporary configuration still
    // exist.
    tw::Windows().clear();
}

} // namespace
} // namespace vx40gmtest
