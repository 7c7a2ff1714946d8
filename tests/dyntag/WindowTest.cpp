// The dynamic-tag window against a simulated VX40GR tag: opened through the product
// dispatch, its set-up by capability tier, its panes, and the block reads with their view.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <memory>

#include "DynTagWindowFixture.h"
#include "dyntag/DataInPagePanel.h"
#include "dyntag/Register.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/Wait.h"
#include "shell/WindowRegistry.h"

namespace {

// Drives the dynamic-tag window as a user would, by filling fields and clicking buttons, and
// checks what reaches the simulated reader and what the window then shows. A typical test opens
// the window for a product, clears the simulator's trace so that the set-up traffic does not
// count, clicks, and compares the recorded requests with the view, the lists and the dialogs. The
// reader is chosen before the window opens, because the window fits its limits to it during
// set-up. Product limits, the current tab and the result buffer live in the global application
// state, which the tests read and sometimes set.
TEST(CapabilityTier, FollowsTheChipRevisionFirmwareAndLibrary)
{
    struct Case {
        const char* idn;
        const char* mcu;
        qint32 dll;
        int tier;
    };
    // The first three rows show that firmware and library must both be new enough: 3.6.5 with
    // library 2 reaches 256, while 3.6.4 with library 12 and 3.7.1 with library 1 both fall to 32.
    // The next two differ only in the last digit of the identification, which alone decides
    // between 251 and 32. A reader that reports nothing gets the lowest tier.
    for (const Case& c : {Case{"IDN = QB70NX REV 4", "3.6.5", 2, 256}, Case{"IDN = QB70NX REV 4", "3.6.4", 12, 32},
                          Case{"IDN = QB70NX REV 4", "3.7.1", 1, 32}, Case{"NFC KQ7VLMR2", "3.7.0", 12, 251},
                          Case{"NFC KQ7VLMR3", "3.7.0", 12, 32}, Case{"", "000", 0, 32}})
        EXPECT_EQ(dyntag::CapabilityTier(c.idn, c.mcu, c.dll), c.tier) << c.idn << " " << c.mcu << " " << c.dll;
}

TEST_F(DynTagWindow, EveryProductOpensThroughTheDispatchWithItsCaptionAndPanes)
{
    struct Case {
        const char* product;
        const char* caption;
        int tabs;
        qint32 lastBlock;
        const char* transferTo;
    };
    Field("VX40GR16K");
    tw::WindowRegistry& windows = tw::Windows();
    registerDynTagWindows(windows);
    // The last block follows from the density: 4 kbit is 512 bytes, or 128 blocks of four, so the
    // last is 127, written 7F. For 16 kbit it is 511 or 01FF, for 64 kbit 2047 or 07FF. Addresses
    // above FF need the four-digit form.
    for (const Case& c : {Case{"VX40GR04K", "   VX40GR  user interface  VX40GR04K", 9, 127, "7F"},
                          Case{"VX40GR16K", "   VX40GR  user interface  VX40GR16K", 9, 511, "01FF"},
                          Case{"VX40GR64K", "   VX40GR  user interface  VX40GR64K", 9, 2047, "07FF"},
                          Case{"VX40GM16K", "VX40GM user interface VX40GM16K", 6, 511, "01FF"},
                          Case{"VX40GM64K", "VX40GM user interface VX40GM64K", 6, 2047, "07FF"}}) {
        tw::OpenProductWindow(c.product);
        // The window is looked up under one name for both product families, so the caption is what
        // shows that the newly asked product is the one on screen.
        auto* w = qobject_cast<frmQA70NX_VX40GR_UI*>(windows.find("frmQA70NX_VX40GR_UI"));
        ASSERT_NE(w, nullptr) << c.product;
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->tabStripchoice->count(), c.tabs) << c.product;
        EXPECT_EQ(w->lngProductLastPageIndex, c.lastBlock) << c.product;
        // The global limit starts at 255 whatever the product, even for the 04K with its 128
        // blocks, since it is the reach of a one-byte address; the product's own last block is
        // kept in the window.
        EXPECT_EQ(tw::App().gLastPageIndex, 255) << c.product;
        EXPECT_EQ(w->txtTransferFileAddress[1]->text(), c.transferTo) << c.product;
        EXPECT_EQ(w->boolIsExtendedProduct, c.lastBlock > 255) << c.product;
    }
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    windows.close("frmQA70NX_VX40GR_UI");
    // Events queued by the close run here, while the fixture still exists.
    QCoreApplication::processEvents();
}

TEST_F(DynTagWindow, TheVX40GMLayoutShowsThePasswordPaneUnderItsFifthTab)
{
    Open("VX40GM16K");
    EXPECT_EQ(window->tabStripchoice->tabText(4), "PASSWORD");
    window->tabStripchoice->setCurrentIndex(4);
    // The global tab value is the pane number and not the tab position: index 4 gives 6 here, and
    // index 5 gives 9 below.
    EXPECT_EQ(tw::App().gCurrentTab, 6);
    EXPECT_FALSE(window->FraMode[1]->isVisibleTo(window.get()));
    EXPECT_TRUE(window->FraMode[6]->isVisibleTo(window.get()));
    window->tabStripchoice->setCurrentIndex(5);
    EXPECT_EQ(tw::App().gCurrentTab, 9);
}

TEST_F(DynTagWindow, ALongFrameReaderGetsTheLongFrameCommandAndTheWideLists)
{
    // The reader has to be in place before Open, which queries it and sizes the lists.
    UseReader({"IDN = QB70NX REV 4", "3.6.5", 2});
    Open("VX40GR64K");
    EXPECT_EQ(window->tier(), 256);
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"010D"});
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"02A8"});
    EXPECT_EQ(tw::App().gMaxBlocksPerRead, 256);
    EXPECT_EQ(window->cboReadMultipleBlocksNumber->count(), 128);
    EXPECT_EQ(window->cboMSGreadNbBytes->count(), 256);
    EXPECT_EQ(window->cbo_FWUDemo_NbBytesByFrame->currentText(), "243");
    EXPECT_TRUE(window->FraWarningFirmwareXMV2->isHidden());
    EXPECT_TRUE(window->LogText().contains("QA70NXDLL_ECHO"));
    // The log puts a space between the bytes, whereas the simulator's trace records the same
    // request as 02A8.
    EXPECT_TRUE(window->LogText().contains(">>> QA70NXDLL_CVCMD, 02 A8"));
    EXPECT_TRUE(window->txt_VX40GR_answer->text().isEmpty());
}

TEST_F(DynTagWindow, OlderReadersGetTheirLimitsAndWarnings)
{
    struct Case {
        Reader reader;
        int tier;
        int messageBytes;
        const char* bytesByFrame;
        bool firmwareWarning;
        QStringList cvcmd;
    };
    for (const Case& c : {Case{{"NFC KQ7VLMR2", "3.7.0", 12}, 251, 251, "238", false, {}},
                          Case{{"IDN = QB70NX REV 4", "3.6.4", 12}, 32, 56, "43", true, {}},
                          Case{{"NFC KQ7VLMR3", "3.7.0", 12}, 32, 56, "43", false, {"010903610005"}},
                          Case{{"", "000", 0}, 32, 56, "43", false, {}}}) {
        // The old window goes first, since its destruction sends calls to the reader and those
        // must not fall to the next one.
        window.reset();
        UseReader(c.reader);
        Open("VX40GR16K");
        EXPECT_EQ(window->tier(), c.tier) << c.reader.idn;
        EXPECT_EQ(window->cboMSGwriteNbBytes->count(), c.messageBytes) << c.reader.idn;
        // The preselected frame size is thirteen below the message byte count in each tier: 251
        // gives 238 and 56 gives 43.
        EXPECT_EQ(window->cbo_FWUDemo_NbBytesByFrame->currentText(), c.bytesByFrame) << c.reader.idn;
        EXPECT_FALSE(window->FraWarningFirmwareXMV2->isHidden()) << c.reader.idn;
        // The warning frame is shown for all four readers, with exactly one of its two labels: the
        // firmware text for the old firmware, the other text for the rest.
        EXPECT_EQ(!window->lblWarningFirmware->isHidden(), c.firmwareWarning) << c.reader.idn;
        EXPECT_EQ(!window->lblWarningXMV2->isHidden(), !c.firmwareWarning) << c.reader.idn;
        EXPECT_EQ(Requests("QA70NXDll_CVCmd"), c.cvcmd) << c.reader.idn;
    }
}

TEST_F(DynTagWindow, ReadSingleBlockWrapsPastBlockFFAndListsEveryBlock)
{
    Open("VX40GR16K", {{"blocks", {"11223344", "55667788"}}});
    window->txtUserSingleAddress[0]->setText("FE");
    window->txtUserSingleAddress[1]->setText("01");
    sim.ClearTrace();
    window->cmdReadSingleBlock->click();
    // One-byte addresses wrap from FF to 00 even though this tag has 512 blocks, so FE to 01 is
    // four reads. Blocks 00 and 01 carry distinct data, which proves that the reads after the wrap
    // come from the start of memory.
    EXPECT_EQ(Requests(), (QStringList{"0220FE", "0220FF", "022000", "022001"}));
    EXPECT_EQ(View(), (QStringList{"FE   00 00 00 00 ", "FF   00 00 00 00 ", "00   11 22 33 44 ",
                                   "01   55 66 77 88 "}));
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
    EXPECT_FALSE(window->cmdStopCommand->isVisible());
    EXPECT_FALSE(window->busy());
}

TEST_F(DynTagWindow, PagingKeysMoveTheReadViewOverTheWholeRead)
{
    Open("VX40GR16K", {{"blocks", {"11223344", "55667788"}}});
    window->txtUserSingleAddress[0]->setText("00");
    window->txtUserSingleAddress[1]->setText("13");
    window->cmdReadSingleBlock->click();
    // Addresses are hexadecimal: 00 to 13 is twenty blocks. The view holds sixteen rows and stays
    // at the end of the read, so its first row is block 04.
    ASSERT_EQ(View().size(), 16);
    EXPECT_TRUE(View().first().startsWith("04   "));
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QCoreApplication::sendEvent(window->lstReadView, &home);
    EXPECT_EQ(View().first(), "00   11 22 33 44 ");
    // The top position counts from 1, so block 00 in the first row gives 1.
    EXPECT_EQ(tw::App().gReadViewTop, 1);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(window->lstReadView, &end);
    EXPECT_TRUE(View().first().startsWith("04   "));
}

TEST_F(DynTagWindow, ReadMultipleBlocksAcrossBlockFFIsSplitAtTheWrap)
{
    Open("VX40GR16K", {{"blocks", {"11223344", "55667788"}}});
    window->txtUserReadMultipleAddress[0]->setText("FF");
    window->cboReadMultipleBlocksNumber->setCurrentText("3");
    sim.ClearTrace();
    window->cmdReadMultipleBlocks->click();
    // The last request byte is the number of blocks minus one. Three blocks from FF become one
    // block at FF, count 00, and two blocks from 00, count 01, because a single request would run
    // past the one-byte address range.
    EXPECT_EQ(Requests(), (QStringList{"0223FF00", "02230001"}));
    EXPECT_EQ(View(), (QStringList{"FF   00 00 00 00 ", "00   11 22 33 44 ", "01   55 66 77 88 "}));
}

TEST_F(DynTagWindow, ExtendedCommandsReachTheWholeMemoryWithTwoByteAddresses)
{
    Open("VX40GR64K");
    window->chkExtendedOption->click();
    EXPECT_EQ(tw::App().gLastPageIndex, 2047);
    EXPECT_EQ(window->txtUserSingleAddress[1]->text(), "00FF");
    window->txtUserSingleAddress[0]->setText("07FE");
    window->txtUserSingleAddress[1]->setText("07FF");
    sim.ClearTrace();
    window->cmdReadSingleBlock->click();
    // Extended reads use command 30 and send the address low byte first, so block 07FE travels as
    // FE07, while the view shows it high byte first.
    EXPECT_EQ(Requests(), (QStringList{"0230FE07", "0230FF07"}));
    EXPECT_EQ(View().value(0).left(7), "07FE   ");
    window->chkExtendedOption->click();
    EXPECT_EQ(tw::App().gLastPageIndex, 255);
    // Leaving extended mode cuts the address to its low byte: 07FE becomes FE.
    EXPECT_EQ(window->txtUserSingleAddress[0]->text(), "FE");
}

// Two-byte addresses do not wrap: a range that ends below its start would read round the
// whole memory (0010 to 0005: 2038 blocks).
TEST_F(DynTagWindow, ExtendedRangesEndingBelowTheirStartSendNothing)
{
    for (const char* product : {"VX40GR64K", "VX40GR64K_cut1.1"}) {
        Open(product);
        window->chkExtendedOption->click();
        window->txtUserSingleAddress[0]->setText("0010");
        window->txtUserSingleAddress[1]->setText("0005");
        for (QPushButton* read : {window->cmdReadSingleBlock, window->cmdGetMultipleBlockSecurityStatus}) {
            sim.ClearTrace();
            // Cleared for each button, so that the single message counted below belongs to this
            // press.
            dialogs.clear();
            read->click();
            EXPECT_TRUE(Requests().isEmpty()) << product << " " << read->text().toStdString();
            ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1) << product;
            EXPECT_EQ(dialogs.last()->title, "Block range");
            EXPECT_TRUE(read->isEnabled());
            EXPECT_FALSE(window->busy());
        }
        window.reset();
    }
}

TEST_F(DynTagWindow, ABadAddressWarnsAndSendsNothing)
{
    Open("VX40GR04K");
    window->txtUserSingleAddress[0]->setText("G1");
    sim.ClearTrace();
    window->cmdReadSingleBlock->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    // An aborted command must release its button as well, or the user could not retry with a
    // corrected address.
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
}

TEST_F(DynTagWindow, InventoryListsTheTagThatAnswersWithItsDsfid)
{
    Open("VX40GR16K", {{"dsfid", "5A"}});
    sim.ClearTrace();
    window->cmdInventory->click();
    EXPECT_EQ(Requests(), QStringList{"260100"});
    // Row 0 is the heading and row 1 is blank, so the first tag stands in row 2.
    ASSERT_EQ(window->lstTransponderUID->count(), 3);
    EXPECT_EQ(window->lstTransponderUID->item(0)->text(), "   \tDSFID\tUID");
    EXPECT_EQ(window->lstTransponderUID->item(2)->text(), QString("   \t5A\t") + kTagUid);
    EXPECT_EQ(window->FraInventoryMultiTags->title(), "INVENTORY response");
    EXPECT_TRUE(window->LogText().contains("INVENTORY"));
    EXPECT_TRUE(window->cmdInventory->isEnabled());
}

TEST_F(DynTagWindow, InventoryOptionsShapeTheRequestAndAnEmptyFieldListsNoTag)
{
    Open("VX40GR16K");
    window->chkInventoryAFIOptions->setChecked(true);
    window->txtInventoryOptionalAFI->setText("07");
    window->optInventorySlot[1]->setChecked(true);
    // The field is emptied only now, because Open needs its tag for the set-up.
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}}));
    sim.ClearTrace();
    window->cmdInventory->click();
    // Flags 16 combine the high data rate 02, inventory 04 and AFI present 10; the one-slot flag
    // 20, set in the plain request 260100, is gone because sixteen slots are chosen. Then come
    // command 01, the AFI 07 and mask length 00.
    EXPECT_EQ(Requests(), QStringList{"16010700"});
    EXPECT_EQ(window->lstTransponderUID->count(), 2);
    EXPECT_EQ(tw::App().gTagMemory.Items().value(0), "No detected answer");
}

// A loop left running for hours must not keep a result per pass: each pass's
// result replaces the one before, after what the buffer held before the press.
TEST_F(DynTagWindow, AnInventoryLoopKeepsTheResultOfItsLastPassOnly)
{
    Open("VX40GR16K");
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}}));
    tw::App().gTagMemory.Clear();
    tw::App().gTagMemory.AddItem(QStringLiteral("before the press"));
    window->chkLoop->click();
    int passes = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The count is of timer ticks, not of inventories. Testing for exactly 50 clicks the box
        // once; a later second click would switch the loop on again.
        if (++passes == 50)
            window->chkLoop->click();
    });
    sim.ClearTrace();
    timer.start(0);
    // This click returns only after the loop has ended, so the timer can fire only while the loop
    // lets events through.
    window->cmdInventory->click();
    timer.stop();
    ASSERT_GE(Requests().size(), 10);
    EXPECT_EQ(tw::App().gTagMemory.Items(), (QStringList{"before the press", "No detected answer"}));
}

TEST_F(DynTagWindow, UnloadResetsTheReaderLink)
{
    Open("VX40GR04K");
    sim.ClearTrace();
    window.reset();
    // The simulator's trace was cleared just before, so these two calls, in this order, are all
    // that the window sends on its way out.
    EXPECT_EQ(sim.CallNames(), (QStringList{"QA70NXDll_ResetSPI", "QA70NXDll_Echo"}));
}

} // namespace

namespace {

// Closing the window while a run goes on stops the run, and the window closes once it has
// ended (a 240-block write once ran to its end, and a loop never did).
TEST_F(DynTagWindow, ClosingDuringAnyRunStopsItAndThenCloses)
{
    struct Case {
        const char* name;
        std::function<void(frmQA70NX_VX40GR_UI*)> start;
        int mostRequests;
    };
    const Case cases[] = {
        {"inventory loop",
         [](frmQA70NX_VX40GR_UI* w) {
             w->chkLoop->click();
             w->cmdInventory->click();
         },
         3},
        {"anticollision loop",
         [](frmQA70NX_VX40GR_UI* w) {
             w->chkLoop->click();
             w->cmdAntiCollisionVX40GR->click();
         },
         3},
        {"range write",
         [](frmQA70NX_VX40GR_UI* w) {
             w->txtUserSingleAddress[0]->setText("00");
             w->txtUserSingleAddress[1]->setText("EF");
             w->cmdShowWriteSingleBlockData->click();
             w->fraPageWrite->cmdWriteUser->click();
         },
         3},
        {"register run", [](frmQA70NX_VX40GR_UI* w) { w->cmdReadAllCFG->click(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("VX40GR64K");
        frmQA70NX_VX40GR_UI* w = window.get();
        // Shown explicitly, so that the window being invisible at the end is due to the close.
        w->show();
        sim.ClearTrace();
        bool closedInRun = false;
        // The timer fires the first time the run processes events, and busy() is read before
        // close() can change it. Passing the window as context drops a pending timer with the
        // window; without that, the two-second timer below could fire on a window already
        // destroyed by the reset at the end of the pass.
        QTimer::singleShot(0, w, [w, &closedInRun] {
            closedInRun = w->busy();
            w->close();
        });
        // Should the close be lost, the run is ended from here so that the test ends.
        QTimer::singleShot(2000, w, [w] {
            // Both flags are cleared because the cases include inventory loops and range runs.
            w->boolInventoryLoop = false;
            tw::App().gRangeOpRunning = false;
        });
        c.start(w);
        // The close completes only after the run has ended, so a few rounds of events are allowed
        // for it.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(closedInRun);
        // Three requests leave room for what was under way when the close arrived, far below the
        // 240 blocks from 00 to EF.
        EXPECT_LE(Requests().size(), c.mostRequests);
        EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(w->busy());
        window.reset();
    }
}

} // namespace
