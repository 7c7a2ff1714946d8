// Lock Block, the block security status, and the AFI and DSFID writes and locks of the
// VX40GM window against simulated VX40GM tags, the tag's state read back.

#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

// Sends the lock, status, AFI and DSFID commands to simulated tags and compares the request bytes,
// what the window shows and the state the tag ends in. OpenOn loads the tag, opens the window and
// turns to the tab that holds the commands under test. Refused input shows as an empty request
// list plus a warning in `dialogs`. A tag keeps its locks for the rest of a test, so the order of
// steps matters: a later lock or write is refused because an earlier one succeeded.
class Vx40gmProtection : public Vx40gmWindow {
protected:
    // `extra` is the tag's starting state, such as blocks already locked, and is handed on before
    // the window opens. The tab is changed last because OpenOne is what sets `window`.
    void OpenOn(const std::string& product, int tab, nlohmann::json extra = nlohmann::json::object())
    {
        OpenOne(product, extra);
        window->tabStripchoice->setCurrentIndex(tab);
    }
    static constexpr int kInfoTab = 1;
    static constexpr int kUserAreaTab = 2;
    static constexpr const char* kAddressWarning = "Invalid Address: check for Hexadecimal format or Adress value";
};

TEST_F(Vx40gmProtection, LockBlockLocksTheAddressedBlockAndListsTheVerdict)
{
    OpenOn("VX40GM512", kUserAreaTab);
    SelectUid(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->cboLockBlockNumber->setCurrentText("05");
    window->cmdLockBlock->click();
    // Flags 22 are the usual 02 plus 20 for an addressed request; then come command 22, the UID
    // with its lowest byte first, and block 05.
    EXPECT_EQ(Requests(), (QStringList{"2222" + LsbFirst(kUidA) + "05"}));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"05   (00) No error during Prog sequence"}));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Done");
    EXPECT_EQ(sim.TagState(0)["lockedBlocks"], nlohmann::json::array({5}));
    EXPECT_TRUE(window->cmdLockBlock->isEnabled());
    EXPECT_TRUE(window->cboLockBlockNumber->isEnabled());
    EXPECT_TRUE(window->LogText().contains("LOCK"));

    // A second lock is refused: "HS" and the tag's text.
    window->cmdLockBlock->click();
    // The list holds this line alone, so a new command replaces the earlier verdict instead of
    // adding to it.
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"05   (11) Block is already locked"}));
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
}

TEST_F(Vx40gmProtection, LockBlockNumberMustBeTwoHexDigits)
{
    OpenOn("VX40GM02K", kUserAreaTab);
    // One digit, three digits, a non-hex letter and nothing at all. The range boxes are more
    // lenient: they take a single "5" and pad it to "05".
    for (const char* typed : {"5", "123", "G1", ""}) {
        SCOPED_TRACE(typed);
        // Messages pile up across the loop, and the check below expects exactly one.
        dialogs.clear();
        window->cboLockBlockNumber->setCurrentText(typed);
        window->cmdLockBlock->click();
        EXPECT_TRUE(Requests().isEmpty());
        EXPECT_EQ(dialogs.messages(), (QStringList{kAddressWarning}));
    }
    EXPECT_TRUE(sim.TagState(0)["lockedBlocks"].empty());
}

TEST_F(Vx40gmProtection, GetNBssListsOneStatusPerBlockInRequestsOfTheReadLimit)
{
    struct Case {
        const char* product;
        const char* from;
        const char* to;
        qint32 maxPerRead;
        QStringList requests;
        QStringList firstLines;
        // The list's first visible line, counted from 1, with sixteen lines showing. For 64 blocks
        // that is 64 - 16 + 1 = 49, the line of block 30 hex.
        qint32 top;
    };
    // The last byte of a request is the number of blocks less one. Blocks 02 to 09 with a limit of
    // 3 split into 3, 3 and 2, sent as 0202, 0502 and 0801. The range E to 1 runs past the last
    // block, so it splits there although four blocks are far below the limit: 0E01, then 0001.
    const Case cases[] = {
        {"VX40GM512", "0", "F", 32, {"022C000F"}, {"00   00", "01   00", "02   01", "03   00"}, 1},
        {"VX40GM02K", "00", "3F", 32, {"022C001F", "022C201F"}, {"30   00"}, 49},
        {"VX40GM512", "E", "1", 32, {"022C0E01", "022C0001"}, {"0E   00", "0F   01", "00   00", "01   00"}, 1},
        {"VX40GM02K", "02", "09", 3, {"022C0202", "022C0502", "022C0801"}, {"02   01", "03   00"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + c.from + "-" + c.to);
        OpenOn(c.product, kUserAreaTab, {{"lockedBlocks", {2, 15}}});
        // Loading sets this limit from the reader's tier, so it can be replaced only after the
        // window is open.
        tw::App().gMaxBlocksPerRead = c.maxPerRead;
        SetRange(c.from, c.to);
        window->cmdGetMultipleBlockSecurityStatus->click();
        EXPECT_EQ(Requests(), c.requests);
        const QStringList view = Lines(window->lstReadView);
        EXPECT_EQ(view.mid(0, c.firstLines.size()), c.firstLines);
        EXPECT_EQ(tw::App().gReadViewTop, c.top);
        EXPECT_TRUE(window->lstReadView->isEnabled());
        window->close();
    }
}

TEST_F(Vx40gmProtection, GetNBssShowsTheBytesAndTheFailuresOfEachRequest)
{
    OpenOn("VX40GM512", kUserAreaTab, {{"lockedBlocks", {1}}});
    SetRange("0", "2");
    window->chkOptionFlag->setChecked(true);
    window->cmdGetMultipleBlockSecurityStatus->click();
    // The option flag adds 40 to the flags, turning 02 into 42; 0002 asks for three blocks from
    // 00.
    EXPECT_EQ(Requests(), (QStringList{"422C0002"}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Data =  00 01 00");

    struct Case {
        const char* name;
        const char* answer;
        QStringList buffer;
    };
    // In these answers 05 counts the bytes that follow, the first of them the tag's flags. Flags
    // 00 bring statuses, here one for three blocks, so two cells stay blank. Flags 01 bring an
    // error code, here 10, and other flags count as no tag answer. A failure belongs to the whole
    // request and is therefore listed once for each of its three blocks.
    const Case cases[] = {
        {"a short answer leaves blanks", "8005" "0001" "000000", {"01", "  ", "  "}},
        {"tag error", "8005" "0110" "000000", QStringList(3, "(10) Block address not available")},
        {"other flags", "8005" "0300" "000000", QStringList(3, "no Tag answer")},
        {"no tag", "8700", QStringList(3, "no detected answer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer));
        window->cmdGetMultipleBlockSecurityStatus->click();
        EXPECT_EQ(Buffer(), c.buffer);
    }
}

TEST_F(Vx40gmProtection, GetNBssRewritesTheBoxesAndRefusesBadAddresses)
{
    OpenOn("VX40GM02K", kUserAreaTab);
    tw::App().gMaxBlocksPerRead = 32;
    // The first box is padded to 05 and the second cut to the last block, 3F. That leaves 59
    // blocks: 32 from 05 (count byte 1F) and 27 from 25 (count byte 1A).
    SetRange("5", "7F");
    window->cmdGetMultipleBlockSecurityStatus->click();
    EXPECT_EQ(window->txtUserSingleAddress[0]->text(), "05");
    EXPECT_EQ(window->txtUserSingleAddress[1]->text(), "3F");
    EXPECT_EQ(Requests(), (QStringList{"022C051F", "022C251A"}));

    sim.ClearTrace();
    SetRange("0G", "01");
    window->cmdGetMultipleBlockSecurityStatus->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages(), (QStringList{kAddressWarning}));
    // The refusal must not leave the page locked: the boxes can be edited and the button pressed
    // again.
    EXPECT_FALSE(window->txtUserSingleAddress[0]->isReadOnly());
    EXPECT_TRUE(window->cmdGetMultipleBlockSecurityStatus->isEnabled());
}

TEST_F(Vx40gmProtection, AfiAndDsfidWritesAndLocksReachTheTag)
{
    OpenOn("VX40GM512", kInfoTab);
    SelectUid(kUidA);
    window->chk_Select_Address_flag[1]->setChecked(true);
    window->txtAFIdata2write->setText("12");
    window->cmdWriteAFI->click();
    EXPECT_EQ(Requests().last(), "2227" + LsbFirst(kUidA) + "12");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Done");
    EXPECT_EQ(sim.TagState(0)["afi"], "12");

    // Without the address flag the UID drops out of the request, leaving 02, command 29 and the
    // data byte.
    window->chk_Select_Address_flag[1]->setChecked(false);
    window->txtDSFIDdata2write->setText("5A");
    window->cmdWriteDSFID->click();
    EXPECT_EQ(Requests().last(), "02295A");
    EXPECT_EQ(sim.TagState(0)["dsfid"], "5A");

    window->cmdLockAFI->click();
    window->optDataRate[0]->setChecked(true);
    window->chkOptionFlag->setChecked(true);
    window->cmdLockDSFID->click();
    // The two writes are skipped by mid(2). At the low data rate the 02 bit is gone and the option
    // flag adds 40, so Lock DSFID starts with 40 where Lock AFI had 02.
    EXPECT_EQ(Requests().mid(2), (QStringList{"0228", "402A"}));
    EXPECT_TRUE(sim.TagState(0)["afiLocked"].get<bool>());
    EXPECT_TRUE(sim.TagState(0)["dsfidLocked"].get<bool>());
    EXPECT_TRUE(tw::App().gTagMemory.Size() == 0) << "the AFI and DSFID commands keep no result line";
    // With the option flag the tag holds its answer back until an end-of-frame: none is sent.
    EXPECT_TRUE(window->lblWriteTime->text().isEmpty());
    // The end of frame releases the answer held back by the tag before the next command is sent.
    window->cmdSendEOF[0]->click();

    // Locked: the write is refused, "HS" and the tag's text.
    window->chkOptionFlag->setChecked(false);
    window->optDataRate[1]->setChecked(true);
    window->cmdWriteAFI->click();
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "(12) Block is locked, content cannot be changed");
    EXPECT_EQ(sim.TagState(0)["afi"], "12");
}

TEST_F(Vx40gmProtection, AfiAndDsfidBoxesTakeOneHexByte)
{
    OpenOn("VX40GM512", kInfoTab);
    struct Case {
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{"f", "0F"}, Case{"7", "07"}, Case{"", ""}, Case{"a5", "A5"}}) {
        for (QLineEdit* box : {window->txtAFIdata2write, window->txtDSFIDdata2write}) {
            box->setText(c.typed);
            box->setFocus();
            // The padding and upper-casing happen when the box loses the focus, so the focus is
            // moved to a button and the events are handled before the text is read.
            window->cmdWriteAFI->setFocus();
            QCoreApplication::processEvents();
            EXPECT_EQ(box->text(), c.shown) << c.typed;
        }
    }
    // An empty box is no value: Write AFI never goes out without its byte.
    window->txtAFIdata2write->clear();
    sim.ClearTrace();
    window->cmdWriteAFI->click();
    EXPECT_TRUE(Requests().isEmpty());
    // value() gives an empty string for an index outside the list, so a missing warning fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(dialogs.messages().value(dialogs.messages().size() - 1),
              "Invalid Data: check for Hexadecimal format or # of data");
}

TEST_F(Vx40gmProtection, LockDsfidNeedsValidAddressBoxesLockAfiDoesNot)
{
    OpenOn("VX40GM512", kInfoTab);
    // Neither lock request carries a block number, yet Lock DSFID checks these boxes first and
    // stops at "ZZ", while Lock AFI goes out with them unchanged.
    SetRange("ZZ", "00");
    window->cmdLockDSFID->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.messages(), (QStringList{kAddressWarning}));
    EXPECT_FALSE(sim.TagState(0)["dsfidLocked"].get<bool>());
    window->cmdLockAFI->click();
    EXPECT_EQ(Requests(), (QStringList{"0228"}));
    EXPECT_TRUE(sim.TagState(0)["afiLocked"].get<bool>());
    EXPECT_TRUE(window->tabStripchoice->isEnabled());
}

// An earlier "OK" never stands beside a failed command.
TEST_F(Vx40gmProtection, AMissingAnswerEmptiesTheLabelAndTheExplanation)
{
    OpenOn("VX40GM512", kInfoTab);
    window->cmdWriteAFI->click();
    // The test needs an "OK" on show first; otherwise an empty label afterwards would prove
    // nothing.
    ASSERT_EQ(window->lblWriteTime->text(), "OK");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700"));
    window->cmdLockAFI->click();
    EXPECT_TRUE(window->lblWriteTime->text().isEmpty());
    EXPECT_TRUE(window->txt_VX40GM_answer_Explanation->text().isEmpty());
    // The overridden call returns its prepared answer and leaves the simulated tag as it was.
    EXPECT_FALSE(sim.TagState(0)["afiLocked"].get<bool>());
}

} // namespace
} // namespace vx40gmtest
