// The dynamic-tag window's locks against a simulated VX40GR tag: Lock Block and the block
// security status of a range, AFI and DSFID with their locks, and the system information.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "DynTagWindowFixture.h"
#include "widgets/BitGrid.h"
#include "dyntag/DataInPagePanel.h"

namespace {

// Drives the window as a user would and judges it from three sides: the request hex that reached
// the simulator, the lines of the read view, and the tag's own state afterwards. Tests that
// compare exact requests call sim.ClearTrace() once the window is set up, because opening a tag
// and ticking options may send requests of their own. The two forwarders give typing into a box
// and leaving it short names, so that a test can tell what the keys do from what the loss of focus
// does.
class Locks : public DynTagWindow {
protected:
    void Type(QLineEdit* box, const QString& text) { TypeKeys(box, text); }
    void Leave(QLineEdit* box) { LeaveBox(box); }
};

TEST_F(Locks, LockBlockLocksTheBlockOfTheCombo)
{
    // block is the text put into the combo, and locked is the same number as the tag's state
    // reports it. A request reads flags 02, command 22 or 32, then the block: one byte in the
    // short form, two bytes low byte first in the extended one, so 01FF goes out as FF01.
    struct Case {
        bool extended;
        const char* block;
        const char* request;
        const char* line;
        int locked;
    };
    for (const Case& c : {Case{false, "01", "022201", "01   (00) No error during Prog sequence", 1},
                          Case{true, "0001", "02320100", "0001   (00) No error during Prog sequence", 1},
                          Case{true, "01FF", "0232FF01", "01FF   (00) No error during Prog sequence", 0x1FF}}) {
        // Each case needs a new window and a new tag. The click on the extended option toggles it,
        // and the check on lockedBlocks expects one entry, which a lock left by the case before
        // would spoil.
        window.reset();
        Open("VX40GR16K");
        if (c.extended)
            window->chkExtendedOption->click();
        EXPECT_EQ(window->cmdLockBlock->text(), c.extended ? "Extended Lock Block" : "Lock Block");
        window->cboLockBlockNumber->setCurrentText(c.block);
        sim.ClearTrace();
        window->cmdLockBlock->click();
        EXPECT_EQ(Requests(), QStringList{c.request});
        EXPECT_EQ(View(), QStringList{c.line});
        EXPECT_EQ(window->lblWriteTime->text(), "OK");
        // The whole array is compared, so a lock that also hit a second block would fail here.
        EXPECT_EQ(sim.TagState(0)["lockedBlocks"], nlohmann::json::array({c.locked})) << c.block;
        EXPECT_TRUE(window->cboLockBlockNumber->isEnabled());
    }
}

TEST_F(Locks, ABlockNumberThatIsNoHexLocksNothing)
{
    Open("VX40GR16K");
    // The combo takes free text, so a number that is not in its list can reach the button.
    window->cboLockBlockNumber->setCurrentText("Z1");
    sim.ClearTrace();
    window->cmdLockBlock->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
}

// A lock is for good: a number the mode's address field cannot carry is refused, never cut
// to the block it ends in ("123" was once locked as block 23, "100" as block 00).
TEST_F(Locks, ABlockNumberThatDoesNotFitTheModeLocksNothing)
{
    struct Case {
        bool extended;
        const char* block;
    };
    // The short form has one byte for the block, so 100 (256) and 123 (291) are too large, and
    // 0100 is the same 256 with a leading zero. The extended form ends at FFFF, so 10000 is the
    // first number past it.
    for (const Case& c : {Case{false, "123"}, Case{false, "100"}, Case{false, "0100"}, Case{true, "10000"}}) {
        window.reset();
        Open("VX40GR16K");
        if (c.extended)
            window->chkExtendedOption->click();
        window->cboLockBlockNumber->setCurrentText(c.block);
        sim.ClearTrace();
        // The recorded dialogs outlive the window, so they are emptied for each case; the check
        // below expects exactly one message.
        dialogs.clear();
        window->cmdLockBlock->click();
        EXPECT_TRUE(Requests().isEmpty()) << c.block;
        EXPECT_EQ(dialogs.messages(), QStringList{"Invalid Address: check for Hexadecimal format or Adress value"})
            << c.block;
        EXPECT_EQ(sim.TagState(0)["lockedBlocks"], nlohmann::json::array()) << c.block;
        // A refusal must leave the button usable, so that the user can correct the number and try
        // again.
        EXPECT_TRUE(window->cmdLockBlock->isEnabled());
    }
}

TEST_F(Locks, ExtendedCommandsKeepTheLockListsChoice)
{
    Open("VX40GR16K");
    // Index 1 is block 1. Ticking the option rewrites the list from two digits to four, and the
    // choice has to stay on the same block, since a lock sent after a silent jump would hit
    // another one.
    window->cboLockBlockNumber->setCurrentIndex(1);
    window->chkExtendedOption->click();
    EXPECT_EQ(window->cboLockBlockNumber->currentText(), "0001");
    window->chkExtendedOption->click();
    EXPECT_EQ(window->cboLockBlockNumber->currentText(), "01");
    // The first entry is tried as well, so that a selection of 0 is carried over like any other.
    window->cboLockBlockNumber->setCurrentIndex(0);
    window->chkExtendedOption->click();
    EXPECT_EQ(window->cboLockBlockNumber->currentText(), "0000");
}

TEST_F(Locks, SecurityStatusIsAskedInRequestsOfTheTiersSize)
{
    // The range 00 to FF is 256 blocks. How many of them one request may ask for depends on the
    // reader in use, so the same click gives eight, two or one request.
    struct Case {
        Reader reader;
        QStringList requests;
    };
    // After 022C come the first block and the count less one. 1F asks for 32 blocks, and 8 times
    // 32 is 256. FA asks for 251 (00 to FA), then FB with 04 asks for the remaining 5. FF asks for
    // all 256 at once.
    for (const Case& c :
         {Case{{"", "000", 0}, {"022C001F", "022C201F", "022C401F", "022C601F", "022C801F", "022CA01F", "022CC01F",
                                "022CE01F"}},
          Case{{"NFC KQ7VLMR2", "3.7.0", 12}, {"022C00FA", "022CFB04"}},
          Case{{"IDN = QB70NX REV 4", "3.7.1", 15}, {"022C00FF"}}}) {
        window.reset();
        UseReader(c.reader);
        Open("VX40GR16K", {{"lockedBlocks", {0xF3}}});
        window->txtUserSingleAddress[0]->setText("00");
        window->txtUserSingleAddress[1]->setText("FF");
        sim.ClearTrace();
        window->cmdGetMultipleBlockSecurityStatus->click();
        EXPECT_EQ(Requests(), c.requests) << c.reader.idn;
        ASSERT_EQ(View().size(), 16);
        // The view has 16 lines and stands at the end of the range, so it starts at F0, and the
        // locked block F3 is its fourth line, index 3.
        EXPECT_EQ(View().first(), "F0   00");
        EXPECT_EQ(View()[3].left(5), "F3   ");
        EXPECT_NE(View()[3], "F3   00") << "the locked block tells it";
        // The top line is counted from 1: 256 - 16 + 1 = 241. The memory behind the view still
        // holds all 256 entries.
        EXPECT_EQ(tw::App().gReadViewTop, 241);
        EXPECT_EQ(tw::App().gTagMemory.Size(), 256);
    }
}

TEST_F(Locks, SecurityStatusOfASilentTagListsNoDetectedAnswer)
{
    Open("VX40GR16K");
    window->txtUserSingleAddress[0]->setText("10");
    window->txtUserSingleAddress[1]->setText("13");
    // One lost answer is enough for all four blocks, because they are asked in one request. Each
    // address still gets its own line.
    sim.SilenceNext(1);
    window->cmdGetMultipleBlockSecurityStatus->click();
    EXPECT_EQ(View(), (QStringList{"10   no detected answer", "11   no detected answer", "12   no detected answer",
                                   "13   no detected answer"}));
}

TEST_F(Locks, AfiAndDsfidAreWrittenAndLocked)
{
    Open("VX40GR16K");
    window->tabStripchoice->setCurrentIndex(1);
    Type(window->txtAFIdata2write, "G");
    EXPECT_EQ(window->txtAFIdata2write->text(), "00") << "G is no hex digit";
    // setText puts in a value that was not typed; leaving the box then brings it to two upper-case
    // digits.
    window->txtAFIdata2write->setText("a");
    Leave(window->txtAFIdata2write);
    EXPECT_EQ(window->txtAFIdata2write->text(), "0A");
    // An empty box must stay empty on leaving and not be filled up to 00, which would be a value
    // the user never gave.
    window->txtDSFIDdata2write->clear();
    Leave(window->txtDSFIDdata2write);
    EXPECT_EQ(window->txtDSFIDdata2write->text(), "");

    // Data rate 0 leaves the flags byte at 00. Write AFI is then 00 27 0A, and Lock AFI is 00 28
    // with nothing after it.
    window->optDataRate[0]->setChecked(true);
    sim.ClearTrace();
    window->cmdWriteAFI->click();
    window->cmdLockAFI->click();
    EXPECT_EQ(Requests(), (QStringList{"00270A", "0028"}));
    EXPECT_EQ(sim.TagState(0)["afi"], "0A");

    window->txtDSFIDdata2write->setText("5C");
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->chkOptionFlag->setChecked(true);
    window->optDataRate[1]->setChecked(true);
    // The UID is held low byte first, the order in which the request carries it, so it appears
    // unchanged after the command code.
    tw::App().gSelectedUidLsbFirst = "44332211002702E0";
    sim.ClearTrace();
    window->cmdWriteDSFID->click();
    window->cmdLockDSFID->click();
    // The flags byte 62 is the sum of data rate 02, address 20 and option 40.
    EXPECT_EQ(Requests(), (QStringList{"622944332211002702E05C", "622A44332211002702E0"}));
    EXPECT_EQ(sim.TagState(0)["dsfid"], "5C");
    // With the option flag the tag holds its answer for an end of frame that never comes:
    // the Lock DSFID got no answer, and the "OK" of Lock AFI is not left beside it.
    EXPECT_EQ(window->lblWriteTime->text(), "");
}

TEST_F(Locks, LockDsfidChecksTheBlockAddressesFirst)
{
    Open("VX40GR16K");
    window->txtUserSingleAddress[0]->clear();
    sim.ClearTrace();
    window->cmdLockDSFID->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    // The address box is still empty here, so the one request comes from Lock AFI under the very
    // condition that stopped Lock DSFID.
    window->cmdLockAFI->click();
    EXPECT_EQ(Requests().size(), 1) << "Lock AFI checks nothing";
}

TEST_F(Locks, EitherLockMakesTheAddressBoxesEditableAgain)
{
    Open("VX40GR16K");
    window->cmdShowWriteSingleBlockData->click();
    ASSERT_TRUE(window->txtUserSingleAddress[0]->isReadOnly());
    window->fraPageWrite->cmdCancelWriteUser->click();
    // Cancelling the panel may already have released the box, so it is set read-only by hand.
    // Whatever makes it editable below is then the lock's doing.
    window->txtUserSingleAddress[0]->setReadOnly(true);
    window->cmdLockAFI->click();
    EXPECT_FALSE(window->txtUserSingleAddress[0]->isReadOnly());
}

TEST_F(Locks, SystemInfoListsTheTagsFieldsAndTheRequestFieldToggles)
{
    Open("VX40GR64K");
    window->cmdGetSystemInfo->click();
    // value(0) gives an empty string when nothing was sent, so a missing request fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(Requests().value(0), "022B");
    EXPECT_FALSE(window->lstSystemInfo->count() == 0);
    EXPECT_EQ(window->txtExtendedGetSystemInfoReqField->text(), "3F");
    // The request field is a bit mask and the grid's row is the bit number. Row 6 adds 40 to 3F,
    // which gives 7F. The signal is emitted directly, so no mouse position is involved.
    emit window->fgGetSystemInfoRequestField->cellClicked(6, 1);
    EXPECT_EQ(window->txtExtendedGetSystemInfoReqField->text(), "7F");
    EXPECT_EQ(window->fgGetSystemInfoRequestField->Value(6), "1");
    sim.ClearTrace();
    window->cmdExtendedGetSystemInfo->click();
    // The text box feeds the request: flags 02, command 3B, then the mask 7F.
    EXPECT_EQ(Requests().value(0), "023B7F");
}

} // namespace
