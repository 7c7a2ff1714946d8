// The dynamic-tag window's &INVENTORY pane and reader link against several simulated VX40GR
// tags: the board's anticollision and the tag list, choosing a tag by its UID, the tag
// states, data rate and fast mode, the RF buttons, "send EOF" and the free frame.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DynTagWindowFixture.h"

namespace {

// Clicks the controls of a loaded window and checks three things: the requests in the simulator's
// trace, the texts and states of the widgets, and the selected UID kept in the application state.
// Tests place their tags first, then clear the trace where they look at requests, so that traffic
// from loading the window does not count. UIDs appear most significant byte first in the list and
// the UID box, but least significant byte first in the selection and in requests. Several loops
// run their cases on one window, so each case sets up what it depends on.
const std::string kUidA = "E002270011223344";
const std::string kUidB = "E0022700AABBCCDD";
const std::string kUidC = "E002270055667788";

class InventoryPane : public DynTagWindow {
protected:
    void LeaveUidBox() { LeaveBox(window->txtTransponderUID); }
    // Sends the release event straight to the label, so the test needs no visible window and no
    // real mouse.
    void ClickDetectedTag()
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(window->lblChoosenTag, &release);
    }
    // Red text is the window's mark for a UID it does not accept, so the colour is read from the
    // palette.
    bool UidBoxRed() const
    {
        return window->txtTransponderUID->palette().color(QPalette::Text) == QColor(0xFF, 0, 0);
    }
    // Holds the UID in the byte order of the requests: E002270011223344 reads 44332211002702E0
    // here. An empty text means that no tag is selected.
    QString Selected() const { return tw::App().gSelectedUidLsbFirst; }
};

TEST_F(InventoryPane, AnticollisionNumbersEveryTagAndResetsThemAllToReady)
{
    OpenWithTags("VX40GR16K", {kUidA, kUidB});
    sim.ClearTrace();
    window->cmdAntiCollisionVX40GR->click();
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"02A00126"});
    // A single reset without the address flag (flags 02) is expected, however many tags were
    // found.
    EXPECT_EQ(Requests(), QStringList{"0226"});
    const QStringList lines = TagLines();
    // Two tags make four lines, because a header and a blank line come first.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], " Nb\tDSFID\tUID");
    EXPECT_EQ(lines[1], "");
    // The board reports the tags in its own order; each line ends with the whole UID.
    EXPECT_EQ(QStringList({lines[2].left(4), lines[3].left(4)}), QStringList({" 01\t", " 02\t"}));
    EXPECT_EQ(QSet<QString>({lines[2].right(16), lines[3].right(16)}),
              QSet<QString>({QString::fromStdString(kUidA), QString::fromStdString(kUidB)}));
    EXPECT_EQ(window->FraInventoryMultiTags->title(), "ANTICOLLISION response");
    EXPECT_TRUE(window->LogText().contains("ANTICOLLISION"));
    EXPECT_TRUE(window->cmdAntiCollisionVX40GR->isEnabled());
    EXPECT_FALSE(window->busy());
}

TEST_F(InventoryPane, AnticollisionOfAnEmptyFieldListsNoTagAndStillResets)
{
    OpenWithTags("VX40GR16K", {});
    sim.ClearTrace();
    window->cmdAntiCollisionVX40GR->click();
    EXPECT_EQ(TagLines(), (QStringList{" Nb\tDSFID\tUID", ""}));
    EXPECT_EQ(Requests(), QStringList{"0226"});
    // value(0) yields an empty text on an empty list, so a missing entry fails the comparison and
    // does not crash.
    EXPECT_EQ(tw::App().gTagMemory.Items().value(0), "No detected answer");
}

TEST_F(InventoryPane, MoreThanThirteenTagsAreAllListed)
{
    std::vector<std::string> uids;
    // 0x10 + i runs from 10 to 23 in hex, always two digits, which keeps each UID at its full
    // sixteen.
    for (int i = 0; i < 20; ++i)
        uids.push_back("E0022700000000" + QString::number(0x10 + i, 16).toUpper().toStdString());
    OpenWithTags("VX40GR04K", uids);
    window->cmdAntiCollisionVX40GR->click();
    EXPECT_EQ(TagLines().size(), 22);
    // Tags are numbered in hex: the twentieth, on row 21 after the two leading lines, reads 14.
    EXPECT_EQ(TagLines().value(21).left(4), " 14\t");
}

TEST_F(InventoryPane, CumulativeAnticollisionListsEachTagOnceAndNumbersOn)
{
    OpenWithTags("VX40GR16K", {kUidA});
    window->chkAnticollisionAddTags->click();
    // The window is never shown here, so isVisible would be false for every button. isVisibleTo
    // tells whether the button would appear along with its window.
    EXPECT_FALSE(window->cmdAntiCollisionVX40GR->isVisibleTo(window.get()));
    EXPECT_TRUE(window->cmdAntiCollisionVX40GR_NoErase->isVisibleTo(window.get()));
    EXPECT_TRUE(window->cmdEraseInventoryResponseField->isVisibleTo(window.get()));
    window->cmdAntiCollisionVX40GR_NoErase->click();
    // The second pass finds the same tag again and must add no line for it.
    window->cmdAntiCollisionVX40GR_NoErase->click();
    EXPECT_EQ(TagLines(), (QStringList{" Nb\tDSFID\tUID", "", " 01\t00\t" + QString::fromStdString(kUidA)}));

    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags",
                                              {{{"type", "VX40GR"}, {"product", "VX40GR16K"}, {"uid", kUidA}},
                                               {{"type", "VX40GR"}, {"product", "VX40GR16K"}, {"uid", kUidC}}}}}));
    window->cmdRF_ON->click();  // a new field starts without protocol
    sim.ClearTrace();
    window->cmdAntiCollisionVX40GR_NoErase->click();
    // The first tag keeps its line and number although it answers again; only the new UID is
    // appended, as 02.
    EXPECT_EQ(TagLines().size(), 4);
    EXPECT_EQ(TagLines().value(3), " 02\t00\t" + QString::fromStdString(kUidC));
    EXPECT_TRUE(Requests().isEmpty()) << "no reset to ready between cumulative passes";

    // Clear && RF POR: field off, the 100% select, numbering from 01 again.
    sim.ClearTrace();
    window->cmdEraseInventoryResponseField->click();
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0000", "0109"}));
    EXPECT_EQ(TagLines().size(), 2);
    window->cmdAntiCollisionVX40GR_NoErase->click();
    // Two tags are now in the field and the board chooses their order, so only the number is
    // checked and not the UID.
    EXPECT_EQ(TagLines().value(2).left(4), " 01\t");
}

TEST_F(InventoryPane, ClearAndRfPorOfARevisionThreeChipAlsoWritesItsRegister)
{
    UseReader({"NFC KQ7VLMR3", "3.7.0", 12});
    OpenWithTags("VX40GR16K", {kUidA});
    window->chkAnticollisionAddTags->click();
    sim.ClearTrace();
    window->cmdEraseInventoryResponseField->click();
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0000", "0109"}));
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"010903610005"});
}

TEST_F(InventoryPane, TheCumulativeBoxEmptiesTheListAndResetsEitherWay)
{
    OpenWithTags("VX40GR16K", {kUidA});
    window->cmdAntiCollisionVX40GR->click();
    // The first click ticks the box and the second unticks it, so both directions are covered. The
    // anticollision before the loop fills the list, which gives the first click something to
    // empty.
    for (int click = 0; click < 2; ++click) {
        sim.ClearTrace();
        window->chkAnticollisionAddTags->click();
        EXPECT_EQ(TagLines(), (QStringList{" Nb\tDSFID\tUID", ""}));
        EXPECT_EQ(Requests(), QStringList{"0226"});
    }
    EXPECT_TRUE(window->cmdAntiCollisionVX40GR->isVisibleTo(window.get()));
}

TEST_F(InventoryPane, AnOldBoardFirmwareHidesTheBoardAnticollision)
{
    // The reader has to be in place before Open, since the buttons are already hidden once the
    // window is loaded.
    UseReader({"IDN = QB70NX REV 4", "1.4.0", 15});
    Open("VX40GR16K");
    EXPECT_FALSE(window->cmdAntiCollisionVX40GR->isVisibleTo(window.get()));
    EXPECT_FALSE(window->chkAnticollisionAddTags->isVisibleTo(window.get()));
}

TEST_F(InventoryPane, TheUidBoxTakesOnlyAWholeUidWhenTheFocusLeaves)
{
    struct Case {
        const char* typed;
        const char* shown;
        bool red;
        const char* selected;
    };
    Open("VX40GR16K");
    // Only sixteen hex digits pass. They are shown in upper case and stored with the bytes
    // reversed: 01 23 ... EF becomes EF CD ... 01. Empty, fifteen-digit and non-hex texts turn red
    // and clear the selection.
    for (const Case& c : {Case{"0123456789abcdef", "0123456789ABCDEF", false, "EFCDAB8967452301"},
                          Case{"", "", true, ""}, Case{"0123456789ABCDE", "0123456789ABCDE", true, ""},
                          Case{"0123456789ABCDEX", "0123456789ABCDEX", true, ""}}) {
        // A known old selection makes a cleared one distinguishable from one that was never
        // touched.
        tw::App().gSelectedUidLsbFirst = "1111111111111111";
        window->txtTransponderUID->setText(c.typed);
        LeaveUidBox();
        EXPECT_EQ(window->txtTransponderUID->text(), c.shown) << c.typed;
        EXPECT_EQ(UidBoxRed(), c.red) << c.typed;
        EXPECT_EQ(Selected(), c.selected) << c.typed;
    }
    // The untouched initial text keeps the selection.
    window->txtTransponderUID->setText("Transponder UID");
    tw::App().gSelectedUidLsbFirst = "1111111111111111";
    LeaveUidBox();
    EXPECT_EQ(window->txtTransponderUID->text(), "TRANSPONDER UID");
    EXPECT_FALSE(UidBoxRed());
    EXPECT_EQ(Selected(), "1111111111111111");
}

TEST_F(InventoryPane, DetectedTagAppliesATypedUidOnlyWhenItIsWhole)
{
    struct Case {
        const char* typed;
        const char* selected;
    };
    Open("VX40GR16K");
    // The initial text clears the selection here, whereas leaving the box with that same text
    // keeps it.
    for (const Case& c : {Case{"0123456789abcdef", "EFCDAB8967452301"}, Case{"Transponder UID", ""},
                          Case{"0123", ""}}) {
        tw::App().gSelectedUidLsbFirst = "1111111111111111";
        window->txtTransponderUID->setText(c.typed);
        ClickDetectedTag();
        EXPECT_EQ(Selected(), c.selected) << c.typed;
        EXPECT_EQ(window->txtTransponderUID->text(), c.typed) << "the box keeps its text";
    }
}

// An inventory answer whose CRC holds under a status that flags a collision: the tag its
// frame names is listed, and the collision under it.
TEST_F(InventoryPane, AnInventoryKeptUnderACollisionBitListsTheTagAndTheCollision)
{
    OpenWithTags("VX40GR16K", {kUidA});
    // Applies to the next answer, so it has to be set right before the click whose answer it
    // should change.
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    window->cmdInventory->click();
    // A plain inventory leaves the number column blank, unlike the anticollision, which counts its
    // tags.
    EXPECT_EQ(TagLines(), (QStringList{"   \tDSFID\tUID", "", "   \t00\t" + QString::fromStdString(kUidA),
                                       "collision: more than one tag answered"}));
    EXPECT_TRUE(window->LogText().contains("  02 -> CRC OK"));
}

TEST_F(InventoryPane, ClickingATagLineAddressesThatTag)
{
    OpenWithTags("VX40GR16K", {kUidA, kUidB});
    window->cmdAntiCollisionVX40GR->click();
    // Searching a QStringList by regular expression matches whole entries, so the leading .* has
    // to cover the number and DSFID columns.
    const int row = TagLines().indexOf(QRegularExpression(".*" + QString::fromStdString(kUidB)));
    // Rows 0 and 1 are the header and the blank line; indexOf gives -1 when the tag is absent.
    ASSERT_GE(row, 2);
    QListWidgetItem* item = window->lstTransponderUID->item(row);
    window->lstTransponderUID->setCurrentItem(item);
    // Making an item current does not emit itemClicked, so the test emits it by hand.
    emit window->lstTransponderUID->itemClicked(item);
    EXPECT_EQ(window->txtTransponderUID->text(), QString::fromStdString(kUidB));
    EXPECT_EQ(Selected(), "DDCCBBAA002702E0");

    // The header line is no UID.
    window->lstTransponderUID->setCurrentRow(0);
    emit window->lstTransponderUID->itemClicked(window->lstTransponderUID->item(0));
    // The UID chosen before must go, or addressed commands would still reach that tag after a
    // click on a line without one.
    EXPECT_EQ(Selected(), "");
    EXPECT_TRUE(UidBoxRed());
}

TEST_F(InventoryPane, StateButtonsSendTheirFlagsAndMoveTheTag)
{
    struct Case {
        // A pointer to member lets the table name a button without a window; it is applied to the
        // loaded window at the click.
        QPushButton* frmQA70NX_VX40GR_UI::* button;
        bool address;
        bool option;
        int rate;
        const char* request;
        const char* state;
        bool answers;  // Stay Quiet has no answer
    };
    OpenWithTags("VX40GR16K", {kUidA});
    const QString uid = "44332211002702E0";
    // A select always carries the UID; without the address flag the tag ignores it.
    for (const Case& c : {Case{&frmQA70NX_VX40GR_UI::cmdSelect, false, false, 1, "0225", "Ready", false},
                          Case{&frmQA70NX_VX40GR_UI::cmdSelect, true, true, 1, "2225", "Selected", true},
                          Case{&frmQA70NX_VX40GR_UI::cmdResetToReady, true, true, 1, "2226", "Ready", true},
                          Case{&frmQA70NX_VX40GR_UI::cmdStayQuiet, true, true, 2, "2102", "Quiet", false},
                          Case{&frmQA70NX_VX40GR_UI::cmdResetToReady, true, false, 0, "2026", "Ready", true}}) {
        // Emptied first, so that an OK can only come from this click and not from the case before.
        window->lblWriteTime->clear();
        tw::App().gSelectedUidLsbFirst = uid;
        window->chk_Select_Address_flag[1]->setChecked(c.address);
        window->chkOptionFlag->setChecked(c.option);
        window->optDataRate[c.rate]->setChecked(true);
        sim.ClearTrace();
        (window.get()->*c.button)->click();
        const QString sent = Requests().value(0);
        EXPECT_TRUE(sent.startsWith(c.request)) << sent.toStdString();
        // The UID follows the four digits of flags and command when the command is addressed, and
        // in a select even when it is not. Otherwise the frame ends after those four digits.
        if (c.address || QString(c.request).endsWith("25"))
            EXPECT_EQ(sent.mid(4), uid) << c.request;
        else
            EXPECT_EQ(sent.size(), 4) << c.request;
        EXPECT_EQ(sim.TagState(0).value("state", ""), c.state) << c.request;
        EXPECT_EQ(window->lblWriteTime->text(), c.answers ? "OK" : "") << c.request;
        EXPECT_EQ(window->txt_VX40GR_answer_Explanation->text(), c.answers ? "Done" : "") << c.request;
    }
}

TEST_F(InventoryPane, AnEmptiedUidBoxKeepsAddressedCommandsFromGoingOut)
{
    Open("VX40GR16K");
    tw::App().gSelectedUidLsbFirst = "44332211002702E0";
    window->txtTransponderUID->clear();
    // Leaving the empty box clears the selection set above, so the addressed command below has no
    // UID to carry.
    LeaveUidBox();
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->optDataRate[0]->setChecked(true);
    sim.ClearTrace();
    window->cmdResetToReady->click();
    EXPECT_TRUE(Requests().isEmpty());
    // The refusal appears in the answer box, in the place where a tag's answer would stand.
    EXPECT_EQ(window->txt_VX40GR_answer->text(), "NOT SENT : pick a tag in the inventory list first");
}

TEST_F(InventoryPane, TheAddressFlagShortensTheMailboxAndDemoListsOfSmallFrames)
{
    struct Case {
        Reader reader;
        bool address;
        int messageBytes;
        int demoBytes;
        const char* demoText;
    };
    // On the first reader the eight UID bytes come off the frame: the mailbox list shrinks from 56
    // to 48 entries and the chosen demo size from 43 to 35. The last reader still offers all 256
    // sizes with the flag set.
    for (const Case& c : {Case{{"", "000", 0}, true, 48, 43, "35"}, Case{{"", "000", 0}, false, 56, 44, "43"},
                          Case{{"NFC KQ7VLMR2", "3.7.0", 12}, true, 243, 243, "230"},
                          Case{{"IDN = QB70NX REV 4", "3.7.1", 15}, true, 256, 256, "243"}}) {
        window.reset();
        UseReader(c.reader);
        Open("VX40GR16K");
        // setChecked emits no clicked signal. The box is therefore put in the opposite state
        // first, and the real click then brings it to the wanted one and runs the click handler.
        window->chk_Select_Address_flag[1]->setChecked(!c.address);
        window->chk_Select_Address_flag[1]->click();
        EXPECT_EQ(window->cboMSGwriteNbBytes->count(), c.messageBytes) << c.reader.idn << c.address;
        EXPECT_EQ(window->cbo_FWUDemo_NbBytesByFrame->count(), c.demoBytes) << c.reader.idn << c.address;
        EXPECT_EQ(window->cbo_FWUDemo_NbBytesByFrame->currentText(), c.demoText) << c.reader.idn << c.address;
    }
}

TEST_F(InventoryPane, RateAndModulationOptionsSelectTheirProtocol)
{
    struct Case {
        int rate;
        int pourcent;
        const char* select;
    };
    Open("VX40GR16K");
    // The expected codes build on 0109: the modulation at index 0 adds 04, low data rate adds 20
    // and two subcarriers add 02. Rate 2 at index 0 thus gives 09 + 04 + 20 + 02 = 2F.
    for (const Case& c : {Case{0, 0, "012D"}, Case{0, 1, "0129"}, Case{3, 1, "010B"}, Case{2, 0, "012F"},
                          Case{1, 0, "010D"}}) {
        sim.ClearTrace();
        window->optPourcent[c.pourcent]->setChecked(true);
        window->optDataRate[c.rate]->setChecked(true);
        // Changing two options may send more than one select, so the last one counts. If there
        // were none, value(-1) would give an empty text and the comparison would fail.
        EXPECT_EQ(Requests("QA70NXDll_Select").value(-1 + Requests("QA70NXDll_Select").size()), c.select)
            << c.rate << " " << c.pourcent;
        // Fast mode is offered only at rate 1, high data rate with one subcarrier.
        EXPECT_EQ(window->chkFastOption->isEnabled(), c.rate == 1);
    }
}

TEST_F(InventoryPane, FastModeSelectsItsCodeRenamesTheFastCommandsAndLocksTheOthers)
{
    Open("VX40GR64K");
    // Ticked first, so the new button text has to combine both words, Fast and Extended.
    window->chkExtendedOption->click();
    sim.ClearTrace();
    window->chkFastOption->click();
    // Fast mode adds 10 to the protocol code: 010D becomes 011D, and at 100% 0109 becomes 0119.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"011D"});
    // The four radio buttons use 0 to 3; fast mode has a value of its own beyond them.
    EXPECT_EQ(window->bytDataRate, 4);
    EXPECT_EQ(window->cmdReadSingleBlock->text(), "Fast Extended Read Single Block");
    EXPECT_FALSE(window->optDataRate[0]->isEnabled());
    EXPECT_FALSE(window->cmdInventory->isEnabled());
    EXPECT_FALSE(window->cmdSelect->isEnabled());

    sim.ClearTrace();
    window->optPourcent[1]->setChecked(true);
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"0119"});

    // A fast read leaves the commands without a fast form locked.
    window->cmdReadSingleBlock->click();
    EXPECT_FALSE(window->cmdInventory->isEnabled());
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());

    sim.ClearTrace();
    window->chkFastOption->click();
    // The 100% modulation chosen during fast mode stays in force after it ends, so the code is
    // 0109 and not 010D.
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"0109"});
    EXPECT_EQ(window->cmdReadSingleBlock->text(), "Extended Read Single Block");
    EXPECT_TRUE(window->optDataRate[3]->isEnabled());
    EXPECT_TRUE(window->cmdInventory->isEnabled());
}

TEST_F(InventoryPane, RfButtonsSwitchTheFieldWithTheWindowsProtocol)
{
    Open("VX40GR16K");
    window->optPourcent[1]->setChecked(true);
    sim.ClearTrace();
    window->cmdRF_OFF->click();
    EXPECT_EQ(Requests("QA70NXDll_Select"), QStringList{"0000"});
    EXPECT_TRUE(window->LogText().contains("QA70NX RF OFF"));
    window->cmdRF_ON->click();
    // The trace was not cleared after RF OFF, so 0000 is still that button's select and RF ON adds
    // only 0109.
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0000", "0109"}));
    sim.ClearTrace();
    window->cmdRFpor->click();
    // Here one click sends both selects, field off and then the protocol again.
    EXPECT_EQ(Requests("QA70NXDll_Select"), (QStringList{"0000", "0109"}));
    EXPECT_TRUE(window->LogText().contains("ISO15693 100% HIGH DATARATE ONE SUBCARRIER"));
}

TEST_F(InventoryPane, SendEofAndTheFreeFrameGoOutAsTheyAre)
{
    Open("VX40GR16K");
    sim.ClearTrace();
    window->cmdSendEOF[1]->click();
    EXPECT_EQ(Requests("QA70NXDll_CVCmd"), QStringList{"010400"});
    EXPECT_TRUE(window->LogText().contains("SEND EOF"));
    EXPECT_TRUE(window->lblLoopCount->text().isEmpty());

    sim.ClearTrace();
    window->txt_VX40GR_AnyFrame->clear();
    window->cmd_VX40GR_SendFrame->click();
    // An empty frame box sends nothing at all.
    EXPECT_TRUE(Requests().isEmpty());
    window->txt_VX40GR_AnyFrame->setText("022B");
    window->cmd_VX40GR_SendFrame->click();
    // The typed text is the whole request; the window's flags and UID are not added to it.
    EXPECT_EQ(Requests(), QStringList{"022B"});
    EXPECT_TRUE(window->LogText().contains("SEND FRAME"));
    EXPECT_TRUE(window->txt_VX40GR_answer->text().startsWith("80")) << window->txt_VX40GR_answer->text().toStdString();
}

TEST_F(InventoryPane, SaveLogWritesTheLogAndRemembersItsFolder)
{
    Open("VX40GR16K");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("session.log");
    // The answer has to be queued before the click, because the save dialog is replaced by the
    // double.
    dialogs.answerText(file);
    window->cmdSaveLog->click();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // This text was logged while the window loaded, as no command button has been clicked yet.
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).contains("QA70NXDLL_ECHO"));
    // QDir compares the folders themselves, so a different spelling of the same path still counts
    // as equal.
    EXPECT_TRUE(QDir(tw::App().gLastLogFolder) == QDir(dir.path())) << tw::App().gLastLogFolder.toStdString();
    dialogs.answerText(QString());
    window->cmdSaveLog->click();
    // The second dialog must start in the folder remembered from the first save.
    EXPECT_TRUE(QDir(dialogs.last(tw::DialogDouble::Kind::SaveFile)->folder) == QDir(dir.path()));

    // An empty log opens no dialog.
    window->cmdClearLog->click();
    // Counted after the log is cleared; the same count after the next click shows that no further
    // dialog was opened.
    const int asked = dialogs.count(tw::DialogDouble::Kind::SaveFile);
    window->cmdSaveLog->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::SaveFile), asked);
}

} // namespace
