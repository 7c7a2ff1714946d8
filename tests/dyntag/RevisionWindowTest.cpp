// The earlier silicon revision's window (VX40GR64K_cut1.1): the dynamic-tag window's panes
// driven by that revision's row, against a simulated tag of that revision.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>

#include "ScreenPicture.h"
#include "DynTagWindowFixture.h"
#include "widgets/BitGrid.h"
#include "dyntag/DataInPagePanel.h"
#include "dyntag/Register.h"
#include "shell/ProductDispatch.h"

namespace {

// Naming this product is what selects the earlier window, both through the dispatch and through
// the fixture's Open.
const char kEarlier[] = "VX40GR64K_cut1.1";

using EarlierWindow = DynTagWindow;

// Goes the way the application does, through registry and dispatch, instead of the fixture's Open,
// so it also checks that the product name leads to the REVA window class.
TEST_F(EarlierWindow, OpensThroughTheDispatchWithItsEightPanes)
{
    Field(kEarlier);
    tw::WindowRegistry& windows = tw::Windows();
    // Has to come before the dispatch, which can only open windows the registry knows.
    registerDynTagWindows(windows);
    tw::OpenProductWindow(QString::fromLatin1(kEarlier));
    auto* w = qobject_cast<frmQA70NX_VX40GR_REVA_UI*>(windows.find("frmQA70NX_VX40GR_REVA_UI"));
    // Stops here on failure, because the lines below use the pointer.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "   VX40GR  user interface  VX40GR64K_cut1.1");
    QStringList tabs;
    for (int i = 0; i < w->tabStripchoice->count(); ++i)
        tabs << w->tabStripchoice->tabText(i);
    // These are raw Qt captions: a single & marks the shortcut letter and && shows one ampersand.
    EXPECT_EQ(tabs, (QStringList{"&INVENTORY", "AFI DSFID INFO", "&EEPROM", "CONFIG", "FTM", "PASSWORD",
                                 "ENERGY HARVESTING && GPO", "DEMOS"}));
    // The end address FF and the page index 255 below are the same block in two forms; both must
    // be set once loading is done.
    EXPECT_EQ(w->txtUserSingleAddress[1]->text(), "FF");
    EXPECT_EQ(tw::App().gLastPageIndex, 255);
    // Table rows count from 0 here, while ShowCFGRegisterHelp counts from 1: this register is its
    // row 2.
    EXPECT_EQ(w->fgCFG->item(1, 1)->text(), "IT_DURATION");
    EXPECT_EQ(w->fgCFG->item(13, 1)->text(), "LCK_CFG");
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    // This window belongs to the registry and not to the fixture, so the test closes it itself and
    // lets the pending events run before it ends.
    windows.close("frmQA70NX_VX40GR_REVA_UI");
    QCoreApplication::processEvents();
}

// The earlier silicon has fast forms only for the block reads and Read MSG: with "Fast data
// rate" ticked its other register and mailbox buttons are off (they once sent the current
// revision's CB, CA, CD and CE), also after a command has run.
TEST_F(EarlierWindow, FastDataRateTurnsOffTheButtonsWithoutAFastForm)
{
    struct Case {
        const char* product;
        bool offInFast;
    };
    // The current product is the counterpart: the same buttons must stay on there, which shows
    // that the rule hangs on the revision and not on the check box alone.
    for (const Case& c : {Case{kEarlier, true}, Case{"VX40GR64K", false}}) {
        SCOPED_TRACE(c.product);
        // Supply voltage and mailbox are on, so the buttons are not off for some other reason.
        Open(c.product, {{"vcc", true}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}});
        frmQA70NX_VX40GR_UI* w = window.get();
        // The indexes of cmdReadDYNCFG stand for registers: 1 is EH_CTRL_Dyn, 3 is MB_CTRL_Dyn and
        // 4 is GPO_CTRL_Dyn.
        const QList<QPushButton*> withoutFastForm = {w->cmdReadMSGLEN,       w->cmdShowWriteMSGData,
                                                     w->cmdReadDYNCFG[1],    w->cmdReadDYNCFG[3],
                                                     w->cmdReadDYNCFG[4],    w->cmdShowWriteDYNCFGData0x0D,
                                                     w->cmdShowWriteDYNCFGData0x02};
        w->chkFastOption->click();
        // The first pass looks right after the tick, the second after a command has run and the
        // buttons were switched back on, where a blanket enable would bring the wrong ones back.
        for (int pass = 0; pass < 2; ++pass) {
            for (QPushButton* b : withoutFastForm)
                EXPECT_EQ(b->isEnabled(), !c.offInFast) << b->text().toStdString() << " pass " << pass;
            EXPECT_TRUE(w->cmdReadMSG->isEnabled());
            EXPECT_TRUE(w->cmdReadSingleBlock->isEnabled());
            // A fast read in between switches the commands off and on again.
            w->tabStripchoice->setCurrentIndex(4);
            w->txtMSGAddress->setText("00");
            sim.ClearTrace();
            w->cmdReadMSG->click();
            // Characters 2 and 3 are the command code behind the flags. value(0) gives an empty
            // text if nothing was sent, so that case fails instead of crashing.
            EXPECT_EQ(Requests().value(0).mid(2, 2), c.offInFast ? "AD" : "CC");
        }
        // Unticking must give all of them back, for both revisions.
        w->chkFastOption->click();
        for (QPushButton* b : withoutFastForm)
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        window.reset();
    }
}

// What the earlier window takes from its row and not from the current window: the password
// numbers, the Manage GPO log title and the request-field grid's texts by bit state.
TEST_F(EarlierWindow, PasswordsManageGpoAndTheRequestFieldComeFromItsRow)
{
    struct Case {
        const char* product;
        QStringList passwords;
        // A regular expression, in which \t, \r and \n are escapes. The line end is part of it:
        // without it the short title of the earlier window would also match the current one's
        // longer title.
        const char* gpoTitle;
        QStringList flagsAtLoad;  // FLAG NAME of b2, b6 and b7
        QStringList flagsAfterB2; // the same once b2 is clicked
    };
    const Case cases[] = {
        {kEarlier, {"0", "1", "2", "3"}, R"(\tMANAGE GPO\r\n)",
         {"MemSize requested", "CSI Info not requested", "ReqFieldSize 1 Byte"},
         {"MemSize not requested", "CSI Info not requested", "ReqFieldSize 1 Byte"}},
        {"VX40GR64K",
         {"00h = Password configuration", "01h = Pswd1", "02h = Pswd2", "03h = Pswd3"},
         R"(\tMANAGE GPO \(Send Interrupt\)\r\n)",
         {"VICC memory size", "CSI Information", "Extended Get System Info parameter"},
         {"VICC memory size", "CSI Information", "Extended Get System Info parameter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        Open(c.product);
        frmQA70NX_VX40GR_UI* w = window.get();
        QStringList passwords;
        for (int i = 0; i < w->cboPasswordNumber->count(); ++i)
            passwords << w->cboPasswordNumber->itemText(i);
        EXPECT_EQ(passwords, c.passwords);
        EXPECT_EQ(w->cboPasswordNumber->currentIndex(), 0);

        w->cmdManageGPO[0]->click();
        EXPECT_TRUE(w->LogText().contains(QRegularExpression(QString::fromLatin1(c.gpoTitle))))
            << w->LogText().toStdString();

        // Reads the grid afresh at each call, so that the texts before and after the click can be
        // compared. Row number equals bit number.
        const auto flags = [w] {
            return QStringList{w->fgGetSystemInfoRequestField->item(2, 1)->text(),
                               w->fgGetSystemInfoRequestField->item(6, 1)->text(),
                               w->fgGetSystemInfoRequestField->item(7, 1)->text()};
        };
        EXPECT_EQ(flags(), c.flagsAtLoad);
        // Sends the grid's signal directly, which spares the test from finding the cell's position
        // for a mouse click.
        emit w->fgGetSystemInfoRequestField->cellClicked(2, 2);
        // 3B is 0011 1011, so b2 is now 0 while b6 and b7 are 0 as well. The earlier window words
        // b2 anew as "not requested"; the current window's names do not depend on the bits.
        EXPECT_EQ(w->txtExtendedGetSystemInfoReqField->text(), "3B");
        EXPECT_EQ(flags(), c.flagsAfterB2);
        window.reset();
    }
}

// The earlier window's "Write Dynamic Register (0x02)" writes the byte of its value box at
// once; the current window's button opens the write panel.
TEST_F(EarlierWindow, WriteDynamicRegister02WritesItsValueBoxAtOnce)
{
    Open(kEarlier);
    frmQA70NX_VX40GR_UI* w = window.get();
    // isVisible() is false for any child of a window that is not shown, so the window must really
    // be shown, and on the right tab, for this check.
    w->show();
    w->tabStripchoice->setCurrentIndex(6);
    ASSERT_TRUE(w->txtDynCFG_0x02->isVisible());
    w->txtDynCFG_0x02->setText("05");
    sim.ClearTrace();
    w->cmdShowWriteDYNCFGData0x02->click();
    // One click, one frame: code AF, register 02, value 05 from the box, with no panel in between.
    EXPECT_EQ(Requests(), QStringList{"02AF020205"});
    EXPECT_TRUE(w->LogText().contains("WRITE DYNAMIC CFG (Address 0x02)"));
    // The label does read OK here, although the command-layer test of the same write expects the
    // host's write time to stay untouched. Both expectations hold at once, so a change to either
    // layer should be checked against the other test.
    EXPECT_EQ(w->lblWriteTime->text(), "OK");
    EXPECT_EQ(w->txt_VX40GR_answer_Explanation->text(), "Done");
    EXPECT_FALSE(w->fraPageWrite->isVisible());
    // Half a byte never goes out.
    w->txtDynCFG_0x02->setText("5");
    sim.ClearTrace();
    w->cmdShowWriteDYNCFGData0x02->click();
    EXPECT_TRUE(Requests().isEmpty());
    window.reset();

    Open("VX40GR64K");
    window->show();
    window->tabStripchoice->setCurrentIndex(6);
    // The value box is not offered in the current window; its button opens the panel, and nothing
    // is sent until the panel's own button is used.
    EXPECT_FALSE(window->txtDynCFG_0x02->isVisible());
    sim.ClearTrace();
    window->cmdShowWriteDYNCFGData0x02->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(window->fraPageWrite->isVisible());
}

// What the window offers depends on the reader found at load. The first row reaches the top tier
// with 3.6.5 and 2; the third has the higher number 12 but version 3.6.4, the fourth the higher
// version 3.7.1 but number 1, and both drop to the lowest tier. Neither value is enough alone.
TEST_F(EarlierWindow, TiersAreItsOwn)
{
    struct Case {
        Reader reader;
        int maxBlocks;
        int readBlocks;
        int messageWrite;
        int tabs;
        // What goes out through CVCmd while the window loads. It differs by reader, and the lowest
        // tier sends none.
        QStringList cvcmd;
    };
    for (const Case& c : {Case{{"IDN = QB70NX REV 4", "3.6.5", 2}, 256, 75, 256, 8, {"02A8"}},
                          Case{{"NFC KQ7VLMR3", "3.7.0", 12}, 250, 50, 242, 8, {"010903610005"}},
                          Case{{"IDN = QB70NX REV 4", "3.6.4", 12}, 32, 14, 56, 7, {}},
                          Case{{"IDN = QB70NX REV 4", "3.7.1", 1}, 32, 14, 56, 7, {}}}) {
        // The reader must be in place before Open, because the limits and the lists are set up
        // during loading.
        UseReader(c.reader);
        Open(kEarlier);
        EXPECT_EQ(tw::App().gMaxBlocksPerRead, c.maxBlocks) << c.reader.idn;
        EXPECT_EQ(window->cboReadMultipleBlocksNumber->count(), c.readBlocks) << c.reader.idn;
        EXPECT_EQ(window->cboMSGwriteNbBytes->count(), c.messageWrite) << c.reader.idn;
        // The read list has two sizes only: it keeps 256 entries on the 250-block reader, whose
        // write list stops at 242.
        EXPECT_EQ(window->cboMSGreadNbBytes->count(), c.maxBlocks == 32 ? 56 : 256) << c.reader.idn;
        EXPECT_EQ(window->tabStripchoice->count(), c.tabs) << c.reader.idn;
        // Requests are filtered by function name here, so the ordinary tag commands of the load do
        // not disturb the comparison.
        EXPECT_EQ(Requests("QA70NXDll_CVCmd"), c.cvcmd) << c.reader.idn;
    }
}

TEST_F(EarlierWindow, ItsRegisterButtonsSendItsOwnCodes)
{
    Open(kEarlier);
    window->tabStripchoice->setCurrentIndex(6);
    sim.ClearTrace();
    window->cmdReadDYNCFG[4]->click();  // GPO_CTRL_Dyn
    // The current revision reads this same register with AD. The view line below puts the
    // register's address in front of the value.
    EXPECT_EQ(Requests(), QStringList{"02AE0200"});
    EXPECT_EQ(View(), QStringList{"00   88 "});
    EXPECT_TRUE(window->LogText().contains("READ DYNAMIC REGISTER (0x00)"));
}

TEST_F(EarlierWindow, RfOffResetsTheSpiLinkAndPorSelectsAgain)
{
    Open(kEarlier);
    sim.ClearTrace();
    window->cmdRF_OFF->click();
    // Switching the field off must not select a protocol. It resets the SPI link, and exactly
    // once.
    EXPECT_TRUE(Requests("QA70NXDll_Select").isEmpty());
    EXPECT_EQ(sim.CallNames().count("QA70NXDll_ResetSPI"), 1);
    EXPECT_TRUE(window->LogText().contains("RESET SPI"));
    // Without this, the reset of the first button would be counted again for the second.
    sim.ClearTrace();
    window->cmdRFpor->click();
    EXPECT_EQ(sim.CallNames().count("QA70NXDll_ResetSPI"), 1);
    // After the power-on reset the protocol is selected again, on top of the one link reset.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"010D"});
}

TEST_F(EarlierWindow, GetNBssSplitsAtTheTiersBlocks)
{
    Open(kEarlier);
    // Comes first, because the four-digit addresses below belong to the extended commands.
    window->chkExtendedOption->click();
    window->txtUserSingleAddress[0]->setText("0000");
    window->txtUserSingleAddress[1]->setText("012B");  // 300 blocks
    sim.ClearTrace();
    window->cmdGetMultipleBlockSecurityStatus->click();
    // 300 blocks go out as 256 + 44. The numbers are sent low byte first and the counts minus one:
    // start 0000 with FF00 for 256, then start 0x0100 as 0001 with 2B00 for 44.
    EXPECT_EQ(Requests(), (QStringList{"023C0000FF00", "023C00012B00"}));
    // The answers of both requests end up joined, one entry per block.
    EXPECT_EQ(tw::App().gTagMemory.Size(), 300);
}

} // namespace

namespace {

// Drives the window the way a user writes a range: enter both ends, open the panel, fill in the
// data, write.
class EarlierWritePanel : public DynTagWindow {
protected:
    // When the window refuses the range the panel stays closed and nothing is written. In that
    // case the trace is not cleared here either, so a caller that expects a refusal has to clear
    // it beforehand.
    void WriteRange(const QString& from, const QString& to)
    {
        window->txtUserSingleAddress[0]->setText(from);
        window->txtUserSingleAddress[1]->setText(to);
        window->cmdShowWriteSingleBlockData->click();
        // isVisibleTo asks whether the panel would show if the window did. The window is not shown
        // in these tests, so isVisible() would be false even for an open panel.
        if (window->fraPageWrite->isVisibleTo(window.get())) {
            // Just the first data box is filled; the first and the last block of a range both
            // receive these four bytes.
            window->fraPageWrite->PWData[0]->setText("A1 B2 C3 D4 ");
            // Cleared after the panel has opened, so that the requests counted afterwards are
            // those of the write alone.
            sim.ClearTrace();
            window->fraPageWrite->cmdWriteUser->click();
        }
    }
};

// With one-byte addresses an end below the start is allowed and runs on through 00: F0 to FF are
// 16 blocks and 00 to 10 are 17, which makes 33 writes.
TEST_F(EarlierWritePanel, AWrappedRangeCountsItsBlocksFirstAndListsTheLastSixteen)
{
    Open(kEarlier);
    window->tabStripchoice->setCurrentIndex(2);
    WriteRange("F0", "10");
    EXPECT_EQ(Requests().size(), 33);
    EXPECT_EQ(Requests().first(), "0221F0A1B2C3D4");
    EXPECT_EQ(Requests().last(), "022110A1B2C3D4");
    EXPECT_EQ(window->lstReadView->count(), 16);
    // The list keeps 16 of the 33 lines, so the first one shown is number 33 - 16 + 1 = 18,
    // counted from 1.
    EXPECT_EQ(tw::App().gReadViewTop, 18);
    // The counterpart without a wrap: F0 to FF is 16 blocks and stops at FF.
    WriteRange("F0", "FF");
    EXPECT_EQ(Requests().size(), 16);
    EXPECT_EQ(Requests().last(), "0221FFA1B2C3D4");
}

// Two-byte addresses do not wrap as the short ones do. The first range runs backwards; the second
// runs forwards but ends beyond the memory, and is refused as a whole instead of being written up
// to the end.
TEST_F(EarlierWritePanel, AnExtendedRangeThatEndsBelowItsStartOrPastTheMemoryIsRefused)
{
    Open(kEarlier);
    window->tabStripchoice->setCurrentIndex(2);
    window->chkExtendedOption->click();
    for (const auto& [from, to] : {std::pair{"0010", "0005"}, std::pair{"07F0", "0800"}}) {
        // Cleared in each round, so that the count of 1 below means one message for this range.
        dialogs.clear();
        // Needed here because WriteRange skips its own clearing when the panel does not open.
        sim.ClearTrace();
        WriteRange(from, to);
        EXPECT_TRUE(Requests().isEmpty()) << from << "-" << to;
        EXPECT_EQ(dialogs.messages().size(), 1) << from << "-" << to;
    }
}

} // namespace

namespace {

TEST_F(EarlierWindow, ItsDataRateSelectLogsItsProtocolLabelAndSendsNoLongFrameCommand)
{
    UseReader({"IDN = QB70NX REV 4", "3.7.1", 15});
    Open(kEarlier);
    // The switch is expected once, during loading. The rest of the test shows that selecting the
    // protocol later does not repeat it.
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"02A8"}) << "the long-frame switch at load";
    sim.ClearTrace();
    window->cmdRF_ON->click();
    // The field button sends the select and nothing through CVCmd, so the long-frame setting made
    // at load is left as it was.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"010D"});
    EXPECT_TRUE(Requests("QA70NXDll_CVCmd").isEmpty());
    EXPECT_TRUE(window->LogText().contains("QA70NX PROTOCOL : ISO15693 10% HIGH DATARATE ONE SUBCARRIER"));
}

} // namespace

namespace {

TEST_F(EarlierWindow, ItsRegisterHelpNamesTheBitsOfFourRegistersOnly)
{
    Open(kEarlier);
    window->tabStripchoice->setCurrentIndex(3);
    // The argument is the table row counted from 1, not the register address.
    window->ShowCFGRegisterHelp(1);
    EXPECT_EQ(window->txtCFGHelp->text(), "GPO");
    EXPECT_TRUE(window->fgCFGHelp->isVisibleTo(window.get()));
    // A register without named bits: the address is still filled in, but the help text and grid of
    // the previous register must disappear, or they would seem to describe this one.
    window->ShowCFGRegisterHelp(2);  // IT_DURATION
    EXPECT_EQ(window->txtCFGAddress->text(), "01");
    EXPECT_FALSE(window->txtCFGHelp->isVisibleTo(window.get()));
    EXPECT_FALSE(window->fgCFGHelp->isVisibleTo(window.get()));
    // Row and address drift apart further down: row 2 is address 01, yet row 12 is address 0D. The
    // address must therefore come from the table and not be worked out from the row.
    window->ShowCFGRegisterHelp(12);
    EXPECT_EQ(window->txtCFGHelp->text(), "MB");
    EXPECT_EQ(window->txtCFGAddress->text(), "0D");
}

} // namespace

// Both revisions opened through the dispatch: each window's captions, and what "Fast data
// rate" and "Extended commands" switch of them.
TEST_F(EarlierWindow, EachRevisionShowsItsOwnCaptionsAndFastForms)
{
    // All captions expected of one revision. The lists are compared by position, so their order
    // must match the order in which the test reads the buttons.
    struct Case {
        const char* product;
        const char* windowName;
        QStringList normal;    // Read LEN, Read MSG, Write MSG, Read CFG, Read ALL CFG, Write CFG,
                               // MB read, 0D write, EH read, GPO read, GPO interrupt, Get N BSS
        QStringList fast;      // Read LEN, Read MSG, Write MSG, MB read, Read Single Block
        // Caption of the security status button while "Extended commands" is ticked.
        const char* extendedBss;
        // Caption of the write button inside the panel, which in the current window is longer than
        // that of the button opening it.
        const char* writeCfgFrame;
        QStringList demoSettings;  // frame size, poll period captions, poll period
        QStringList labels;        // CFG pointer, message length, pointer, read and write counts
    };
    const Case cases[] = {
        {kEarlier, "frmQA70NX_VX40GR_REVA_UI",
         {"Read LEN", "Read MSG", "Write MSG", "Read CFG", "Read ALL CFG", "Write CFG", "READ DYN CFG (MB)",
          "Write DYN CFG 0x0D", "Read Dynamic Register (0x02)", "Read Dynamic Register (0x00)",
          "Send Interrupt Generated by GPO", "Get N BSS"},
         {"Read LEN", "Fast Read MSG", "Write MSG", "READ DYN CFG (MB)", "Fast Read Single Block"},
         "Extended Get N BSS", "Write CFG", {"NB BYTES BY FRAME = ", "TEMPO = ", "2"},
         {"Address CFG", "", "from", "Bytes Nb", "Bytes Nb"}},
        {"VX40GR64K", "frmQA70NX_VX40GR_UI",
         {"Read Message Length", "Read Message", "Write Message", "Read Configuration",
          "Read Configuration\n(ALL STATIC REGISTERS)", "Write Configuration",
          "Read Dynamic Configuration (MB_CTRL_Dyn)", "Write Dynamic Configuration (MB_CTRL_Dyn)",
          "Read Dynamic Configuration (EH_CTRL_Dyn)", "Read Dynamic Configuration (GPO_CTRL_Dyn)",
          "Manage GPO command=  interrupt ", "Get Multiple Blocks Security Status"},
         {"Fast Read Message Length", "Fast Read Message", "Fast Write Message",
          "Fast Read Dynamic Configuration (MB_CTRL_Dyn)", "Fast Read Single Block"},
         "Extended Get Multiple Blocks Security Status", "Write Configuration (STATIC REGISTER)",
         {"Bytes by frame", "Tempo", "3"},
         {"Pointer", "Length value", "MBpointer", "bytes nb", "bytes nb"}},
    };
    tw::WindowRegistry& windows = tw::Windows();
    registerDynTagWindows(windows);
    for (const Case& c : cases) {
        Field(c.product);
        tw::OpenProductWindow(QString::fromLatin1(c.product));
        // Cast to the class both windows share, so that one body can check either of them.
        auto* w = qobject_cast<frmQA70NX_VX40GR_UI*>(windows.find(c.windowName));
        ASSERT_NE(w, nullptr) << c.product;
        // Called before the tick and after the untick, with the same twelve captions in the order
        // of c.normal.
        auto normal = [w] {
            return QStringList{w->cmdReadMSGLEN->text(),      w->cmdReadMSG->text(),
                               w->cmdShowWriteMSGData->text(), w->cmdReadCFG->text(),
                               w->cmdReadAllCFG->text(),       w->cmdShowWriteCFGData->text(),
                               w->cmdReadDYNCFG[3]->text(),    w->cmdShowWriteDYNCFGData0x0D->text(),
                               w->cmdReadDYNCFG[1]->text(),    w->cmdReadDYNCFG[4]->text(),
                               w->cmdManageGPO[0]->text(),     w->cmdGetMultipleBlockSecurityStatus->text()};
        };
        EXPECT_EQ(normal(), c.normal) << c.product;
        EXPECT_EQ((QStringList{w->Label13->text(), w->Label19->text(), w->cboTempo->currentText()}), c.demoSettings) << c.product;
        EXPECT_EQ((QStringList{w->Label10->text(), w->lblReadMSGLen->text(), w->Label7->text(), w->Label4->text(),
                               w->Label11->text()}),
                  c.labels)
            << c.product;
        // Pictures are saved on request only and check nothing. A tab the window does not have is
        // skipped, and the file name counts tabs from 1.
        for (int tab : {3, 4, 7}) {
            if (!MorePicturesAsked() || tab >= w->tabStripchoice->count())
                continue;
            w->tabStripchoice->setCurrentIndex(tab);
            SavePicture(*w, QStringLiteral("%1_%2").arg(QString::fromLatin1(c.windowName)).arg(tab + 1));
        }

        // In the earlier window just Read MSG and Read Single Block change their captions here;
        // the others have no fast form and must not claim one.
        w->chkFastOption->click();
        EXPECT_EQ((QStringList{w->cmdReadMSGLEN->text(), w->cmdReadMSG->text(), w->cmdShowWriteMSGData->text(),
                               w->cmdReadDYNCFG[3]->text(), w->cmdReadSingleBlock->text()}),
                  c.fast)
            << c.product;
        w->chkFastOption->click();
        // Unticking has to bring back the plain captions, not merely drop a prefix from some of
        // them.
        EXPECT_EQ(normal(), c.normal) << c.product;

        w->chkExtendedOption->click();
        EXPECT_EQ(w->cmdGetMultipleBlockSecurityStatus->text(), c.extendedBss) << c.product;
        w->chkExtendedOption->click();

        w->cmdShowWriteCFGData->click();
        EXPECT_EQ(w->fraPageWrite->cmdWriteUser->text(), c.writeCfgFrame) << c.product;
        // Cancelled so that this panel is closed before the next one is opened.
        w->fraPageWrite->cmdCancelWriteUser->click();
        w->cmdShowWriteMSGData->click();
        // The message panel's button carries the same caption as the window's Write MSG button,
        // entry 2 of the normal list.
        EXPECT_EQ(w->fraPageWriteMSG->cmdWriteUser->text(), c.normal[2]) << c.product;
        w->fraPageWriteMSG->cmdCancelWriteUser->click();
        // Closed before the next product is opened, so one revision's window does not stay around
        // during the other's checks.
        windows.close(c.windowName);
        QCoreApplication::processEvents();
    }
}

// The help grids' labels of each revision; the earlier GPO grid has none and still shows
// the value read.
TEST_F(EarlierWindow, EachRevisionLabelsItsHelpGridsItsOwnWay)
{
    // Reads eight rows from the top, one per bit with b0 first. The cells must exist even when
    // blank, since item() gives null for a cell that was not set.
    auto column = [](const dyntag::BitGrid* grid, int c) {
        QStringList out;
        for (int bit = 0; bit < 8; ++bit)
            out << grid->item(bit, c)->text();
        return out;
    };
    // Needs a header item in that column as well; a blank title is an item with empty text, as in
    // the earlier GPO grid.
    auto header = [](const QTableWidget* grid, int c) { return grid->horizontalHeaderItem(c)->text(); };
    const QStringList bits{"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7"};

    Open(kEarlier);
    EXPECT_EQ(column(window->fgDYNCFGEHHelp, 1),
              (QStringList{"EH_EN", "EH_ON", "Field_ON", "REG_VCC_ON", "CVReserved", "CVReserved", "CVReserved",
                           "CVReserved"}));
    EXPECT_EQ(column(window->fgDYNCFGMBHelp, 1),
              (QStringList{"MBEN", "HostPutMsg", "RFPutMsg", "CVReserved", "HostMissMsg", "RFMissMsg",
                           "HostCurrentMsg", "RFCurrentMsg"}));
    EXPECT_EQ(column(window->fgDYNCFGEHHelp, 0), bits);
    EXPECT_EQ(header(window->fgDYNCFGMBHelp, 1), "FUNCTION");
    EXPECT_EQ(header(window->fgCFGHelp, 1), "FUNCTION");
    EXPECT_EQ((QStringList{header(window->fgCFG, 0), header(window->fgCFG, 1), header(window->fgCFG, 2)}),
              (QStringList{"INDEX", "LABEL", "DATA"}));
    // Blank, but with all eight cells present: the result is eight empty texts and not an empty
    // list.
    EXPECT_EQ(column(window->fgDYNCFGGPOHelp, 0), QStringList(8, QString()));
    EXPECT_EQ(column(window->fgDYNCFGGPOHelp, 1), QStringList(8, QString()));
    EXPECT_EQ(header(window->fgDYNCFGGPOHelp, 1), QString());
    window->tabStripchoice->setCurrentIndex(6);
    window->cmdReadDYNCFG[4]->click();  // reads 88
    // 88 is 1000 1000, so b3 and b7 are 1. With b0 on top these are entries 3 and 7 of the list.
    EXPECT_EQ(column(window->fgDYNCFGGPOHelp, 2), (QStringList{"0", "0", "0", "1", "0", "0", "0", "1"}));
    // Showing a value must not fill in the labels: they are as blank after the read as before it.
    EXPECT_EQ(column(window->fgDYNCFGGPOHelp, 1), QStringList(8, QString()));

    Open("VX40GR64K");
    // For the current window the first label of each grid is enough to tell the two sets apart, as
    // with MB_EN against MBEN; EH_EN is common to both.
    EXPECT_EQ(column(window->fgDYNCFGEHHelp, 1).first(), "EH_EN");
    EXPECT_EQ(column(window->fgDYNCFGMBHelp, 1).first(), "MB_EN");
    EXPECT_EQ(column(window->fgDYNCFGGPOHelp, 1).first(), "RF_USER_EN");
    EXPECT_EQ(column(window->fgDYNCFGGPOHelp, 0), bits);
    EXPECT_EQ(header(window->fgDYNCFGMBHelp, 1), "NAME");
    EXPECT_EQ(header(window->fgCFG, 0), "ADDRESS");
}
