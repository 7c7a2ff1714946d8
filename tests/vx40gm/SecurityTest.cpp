// The VX40GM window's KILL tab (Kill, Lock Kill) and its hidden password controls (the
// random number, Present and Write Password, untraceable mode), and the hidden signature
// read, against simulated VX40GM tags, the tag's state read back.

#include "MemoryListDriver.h"
#include "TempConfig.h"
#include "Vx40gmFixture.h"
#include "shell/Settings.h"
#include "vx40gm/Vx40gmFrames.h"

namespace vx40gmtest {
namespace {

// Opens the window on simulated tags, types bytes into the frame's field and sends them, then
// compares the hex requests, the list and labels, the log and the tag's state in the simulator.
// Kill and Lock Kill go through their buttons, with the answer to the warning queued beforehand;
// the hidden password, random number, untraceable and signature commands are reached by calling
// their handlers. A frame has to be opened before its bytes are written, because the same write
// button sends whichever command was opened. Some later tests put handmade reader answers in place
// of the tag's, to reach long lengths, wrong CRCs and odd flags bytes.
constexpr int kUserAreaTab = 2;
// Pages are chosen by index, so a tab inserted before this one would send the tests to the wrong
// page. One test below checks that index 5 carries the title KILL.
constexpr int kKillTab = 5;
// Password number 00 is the kill code, so a Kill with 0BADCAFE succeeds. nextRandom fixes the
// first draw at 12 34, which makes combined passwords predictable by hand.
const nlohmann::json kKillCode = {{"passwords", {{"00", "0BADCAFE"}}}, {"nextRandom", "1234"}};
// Compared with the full list of messages shown, so an extra box fails a test just as different
// wording does.
const QString kDataWarning = QStringLiteral("Invalid Data: check for Hexadecimal format or # of data");

// Holds the steps the tests share. The usual order is OpenKillTab, Show, Write: Show decides which
// command the frame is for, and Write then sends it.
class Vx40gmSecurity : public Vx40gmWindow {
protected:
    // An extra passed by a test replaces kKillCode as a whole and is not merged with it, so such a
    // test has to name the passwords and random number it relies on.
    void OpenKillTab(const std::string& product = "VX40GM512", nlohmann::json extra = kKillCode)
    {
        OpenOne(product, extra);
        window->tabStripchoice->setCurrentIndex(kKillTab);
    }
    // Opens the frame with Kill or Lock Kill (the warning answered `answer`).
    void Show(QPushButton* button, int answer = tw::vbOK)
    {
        // Forgets earlier boxes, so that counts and last() speak of this click alone. The answer
        // is queued before the click because click() runs the handler, and with it the warning,
        // before it returns.
        dialogs.clear();
        dialogs.answerMsgBox(answer);
        button->click();
    }
    void Write(const QString& boxText)
    {
        // Overwrites the zeros or preset the frame opened with. Malformed text is passed on too,
        // as the window is expected to judge it when the write button is clicked.
        window->PWData[0]->setText(boxText);
        window->cmdWriteUser->click();
    }
    void ChoosePassword(int index)
    {
        // Setting the index from code does not make QComboBox emit activated, so the handler is
        // called explicitly to bring the dependent controls up to date.
        window->cboPasswordNumber->setCurrentIndex(index);
        window->cboPasswordNumber_Click();
    }
    void RandomBoxes(const QString& r1, const QString& r0)
    {
        // Box 1 holds the byte drawn first and box 0 the second, so a draw of 12 34 is
        // RandomBoxes("12", "34").
        window->txtRandomNumber[1]->setText(r1);
        window->txtRandomNumber[0]->setText(r0);
    }
    QString Uid() const { return LsbFirst(kUidA); }

    // A member, so it lasts for exactly one test: GoogleTest builds a new fixture object for each.
    TempConfig config;
};

// Follows one Kill from the warning to the dead tag. The expected request reads 02 flags, A6
// command, 02 maker code, 00 password number, then the four password bytes.
TEST_F(Vx40gmSecurity, KillAsksFirstThenKillsTheTagWhichStaysSilent)
{
    OpenKillTab();
    Show(window->cmdShowKill);
    // An ASSERT, because the lines after it read through the pointer to the last box and need one
    // to exist.
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    const auto* warning = dialogs.last();
    EXPECT_EQ(warning->text, "Warning : \r\nYou are going to use KILL commande. \r\nThere is no way to retrieve the "
                             "KILL code after this.\r\nplease, remenber it !");
    EXPECT_EQ(warning->title, "VX40GM : Kill command");
    // The Cancel button is part of the contract: it is the last chance to stop before the frame
    // for an irreversible command opens.
    EXPECT_EQ(warning->style, tw::vbExclamation | tw::vbOKCancel);
    ASSERT_TRUE(window->fraPageWrite->isVisible());
    EXPECT_EQ(window->fraPageWrite->title(), " KILL CODE ");
    EXPECT_EQ(window->cmdWriteUser->text(), "KILL");
    // While the frame is open the list is hidden and the tabs are locked, so the user cannot
    // wander to another page with a Kill half entered.
    EXPECT_FALSE(window->lstReadView->isVisible());
    EXPECT_FALSE(window->tabStripchoice->isEnabled());
    EXPECT_EQ(window->PWData[0]->text(), "00 00 00 00 ");
    EXPECT_EQ(window->PWData[0]->echoMode(), QLineEdit::Password) << "the kill password is never shown";

    Write("0B AD CA FE ");
    EXPECT_EQ(Requests(), (QStringList{"02A602000BADCAFE"}));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     (00) No error during Prog sequence"}));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Done");
    EXPECT_FALSE(window->fraPageWrite->isVisible());
    EXPECT_TRUE(window->cmdShowKill->isEnabled());
    EXPECT_EQ(sim.TagState(0)["killed"], true);
    // The tag got the real bytes; box and log only stars.
    EXPECT_EQ(window->txt_VX40GM_request->text(), "02A60200********");
    // Both checks are needed: the stars show that the request was logged at all, and the missing
    // hex shows that the code did not slip in elsewhere, such as in a second line.
    EXPECT_TRUE(window->LogText().contains("02A60200********"));
    EXPECT_FALSE(window->LogText().contains("0BADCAFE"));

    // Killed for good: no answer to a read, nor to a second Kill, which shows the reader's answer.
    window->tabStripchoice->setCurrentIndex(kUserAreaTab);
    SetRange("0", "0");
    window->cmdReadSingleBlock->click();
    // 8700 is what the reader returns when no tag replies, so here it proves the silence of the
    // killed tag.
    EXPECT_EQ(Buffer(), (QStringList{"8700"}));
    window->tabStripchoice->setCurrentIndex(kKillTab);
    Show(window->cmdShowKill);
    Write("0B AD CA FE ");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     8700"}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "8700");
    // The first Kill left OK in this label; an unanswered one has to clear it, or the old success
    // would seem to belong to the new command.
    EXPECT_EQ(window->lblWriteTime->text(), "");
}

// Runs Lock Kill before Kill in each round, since a killed tag would no longer answer. That is why
// the requests are compared in the order 1, 0.
TEST_F(Vx40gmSecurity, KillAndLockKillAddressedCarryTheUidBetweenMakerCodeAndPasswordNumber)
{
    struct Case {
        bool addressed;
        QStringList requests;
    };
    // In each row entry 0 is the Kill request and entry 1 the Lock Kill. Addressing turns flags 02
    // into 22 and puts the eight UID bytes, lowest first, after the maker code.
    const Case cases[] = {
        {false, {"02A602000BADCAFE", "02B2020005"}},
        {true, {"22A602" + LsbFirst(kUidA) + "000BADCAFE", "22B202" + LsbFirst(kUidA) + "0005"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addressed);
        // Reopening gives each round a living tag, as the round before ended by killing its own.
        OpenKillTab();
        SelectUid(kUidA);
        window->chk_Select_Address_flag[1]->setChecked(c.addressed);
        Show(window->cmdShowLockKill);
        EXPECT_EQ(dialogs.last()->title, "VX40GM : Lock Kill command");
        EXPECT_TRUE(dialogs.last()->text.contains("You are going to lock the KILL code. "));
        EXPECT_EQ(window->cmdWriteUser->text(), "Lock KILL");
        // Lock Kill takes one byte, which is no secret, so the field holds a single 00 and shows
        // its text plainly.
        EXPECT_EQ(window->PWData[0]->text(), "00 ");
        EXPECT_EQ(window->PWData[0]->echoMode(), QLineEdit::Normal);
        Write("05 ");
        EXPECT_EQ(sim.TagState(0)["killLocked"], true);
        Show(window->cmdShowKill);
        // Typed without blanks on purpose: the bytes sent are the same as for the spaced form.
        Write("0BADCAFE");
        EXPECT_EQ(Requests(), (QStringList{c.requests[1], c.requests[0]}));
        EXPECT_EQ(sim.TagState(0)["killed"], true);
    }
}

// After Cancel the frame stays shut, the tabs stay usable and the button can be pressed again. The
// log must not mention KILL either, since nothing was sent.
TEST_F(Vx40gmSecurity, CancelledWarningsSendNothing)
{
    OpenKillTab();
    for (QPushButton* button : {window->cmdShowKill, window->cmdShowLockKill}) {
        Show(button, tw::vbCancel);
        EXPECT_FALSE(window->fraPageWrite->isVisible());
        EXPECT_TRUE(window->tabStripchoice->isEnabled());
        EXPECT_TRUE(button->isEnabled());
    }
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_FALSE(window->LogText().contains("KILL"));
}

// Error 0F answers a wrong kill code and 11 a second Lock Kill. Both texts reach the list and the
// explanation, but only the refused Kill puts HS in the label.
TEST_F(Vx40gmSecurity, RefusedKillShowsHsRefusedLockKillLeavesTheLabelEmpty)
{
    OpenKillTab("VX40GM02K");
    const QString wrong = vx40gm::ISO15693_ErrorCodeText("0F");
    const QString already = vx40gm::ISO15693_ErrorCodeText("11");
    Show(window->cmdShowKill);
    Write("11 11 11 11 ");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     " + wrong}));
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), wrong);
    EXPECT_EQ(sim.TagState(0)["killed"], false);

    // This first lock has to succeed, so that the second meets an already locked code and also has
    // an earlier OK to clear.
    Show(window->cmdShowLockKill);
    Write("01 ");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    Show(window->cmdShowLockKill);
    Write("01 ");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     " + already}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), already);
    EXPECT_EQ(window->lblWriteTime->text(), "") << "no HS for Lock Kill, and no earlier OK";
}

// An empty tag array leaves the field bare. Both commands list the raw 8700, but Lock Kill leaves
// the explanation empty, a difference between the two handlers that this test pins.
TEST_F(Vx40gmSecurity, WithoutATagKillShowsTheReadersAnswerLockKillDoesNot)
{
    Open("VX40GM512", nlohmann::json::array());
    window->tabStripchoice->setCurrentIndex(kKillTab);
    Show(window->cmdShowKill);
    Write("0B AD CA FE ");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "8700");
    Show(window->cmdShowLockKill);
    Write("01 ");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     8700"}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "");
}

TEST_F(Vx40gmSecurity, KillAndLockKillDataMustBeWholeHexPairs)
{
    OpenKillTab();
    struct Case {
        QPushButton* button;
        QString text;
    };
    // The rows cover a missing byte, half a byte and a character that is not hex for Kill's four
    // bytes, then an empty and a non-hex entry for Lock Kill's single byte.
    const Case cases[] = {
        {window->cmdShowKill, "0B AD CA    "}, {window->cmdShowKill, "0B AD CA F  "}, {window->cmdShowKill, "ZZ AD CA FE "},
        {window->cmdShowLockKill, "   "},     {window->cmdShowLockKill, "G1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Show(c.button);
        // Drops the Kill or Lock Kill warning that Show has just answered, leaving only the data
        // warning to be counted.
        dialogs.clear();
        Write(c.text);
        EXPECT_EQ(dialogs.messages(), (QStringList{kDataWarning}));
        EXPECT_TRUE(window->fraPageWrite->isVisible()) << "the frame stays open to mend the bytes";
        EXPECT_TRUE(window->cmdWriteUser->isEnabled());
        // The refused entry left the frame open, so it is cancelled here to let the next case
        // start from the tab's buttons.
        window->cmdCancelWriteUser->click();
    }
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(sim.TagState(0)["killed"], false);
}

// Uses real clicks on the box so that its handler runs, and a second click to show that the block
// is lifted again.
TEST_F(Vx40gmSecurity, FastDataRateDisablesKillAndLockKill)
{
    OpenKillTab();
    window->chkFastOption->click();
    EXPECT_FALSE(window->cmdShowKill->isEnabled());
    EXPECT_FALSE(window->cmdShowLockKill->isEnabled());
    window->chkFastOption->click();
    EXPECT_TRUE(window->cmdShowKill->isEnabled());
}

TEST_F(Vx40gmSecurity, TheLoadLeavesOnlyKillAndLockKillOnTheTab)
{
    OpenKillTab();
    EXPECT_EQ(window->tabStripchoice->tabText(kKillTab), "KILL");
    EXPECT_TRUE(window->cmdShowKill->isVisible());
    EXPECT_TRUE(window->cmdShowLockKill->isVisible());
    // isHidden() reads the widget's own hidden state. A test for not visible would also pass for a
    // widget that merely sits on a page that is not showing.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             window->cmdGetRandomNumber, window->txtRandomNumber[0], window->txtRandomNumber[1],
             window->lblRndNumberValid, window->cboPasswordNumber, window->chkUse64bitPassword,
             window->cmdShowPresentPasswordData, window->cmdShowWritePasswordData,
             window->cmdShowEnableUntraceableMode, window->cmdReadSignature})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    EXPECT_EQ(window->cboPasswordNumber->currentText(), "11 : Configuration password");
    EXPECT_EQ(window->cboPasswordNumber->count(), 4);
    EXPECT_EQ(window->txtRandomNumber[0]->text(), "00");
}

TEST_F(Vx40gmSecurity, TheKillPasswordPresetIsASetting)
{
    // Stored in lower case and without blanks to show that the frame formats it: 0badcafe appears
    // as 0B AD CA FE with a closing blank.
    ASSERT_TRUE(tw::Settings::setValue(QStringLiteral("vx40gm/presetPassword00"), QStringLiteral("0badcafe")));
    OpenKillTab();
    Show(window->cmdShowKill);
    EXPECT_EQ(window->PWData[0]->text(), "0B AD CA FE ");
    window->cmdWriteUser->click();
    EXPECT_EQ(sim.TagState(0)["killed"], true);
}

// ---------------------------------------------------------------------------
// The hidden password controls, driven through their handlers

TEST_F(Vx40gmSecurity, GetRandomNumberFillsTheBoxesR1LeftR0Right)
{
    OpenKillTab();
    window->cmdGetRandomNumber_Click();
    EXPECT_EQ(Requests(), (QStringList{"02B402"}));
    EXPECT_EQ(window->txtRandomNumber[1]->text(), "12");
    EXPECT_EQ(window->txtRandomNumber[0]->text(), "34");
    // A row is seven blanks and then four byte places of three characters; two bytes fill half of
    // them and the rest stays blank, which keeps rows the same width.
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       12 34       "}));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "Data = 12 34       ");
    EXPECT_FALSE(window->lblRndNumberValid->isHidden());
    EXPECT_TRUE(window->LogText().contains("GET RANDOW NUMBER"));

    // With the Option flag the row starts with the first byte; the boxes get the same bytes.
    window->chkOptionFlag->setChecked(true);
    window->cmdGetRandomNumber_Click();
    EXPECT_EQ(Requests().last(), "42B402");
    // The Option layout sets the first byte apart by three blanks and has four places after it.
    // Here 5D takes one place and nine blanks fill the other three.
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       29   5D " + QString(9, u' ')}));
    EXPECT_EQ(window->txtRandomNumber[1]->text(), "29");
    EXPECT_EQ(window->txtRandomNumber[0]->text(), "5D");

    // Without a tag the boxes keep what they hold.
    sim.LoadField(R"({"tags":[]})");
    // The field is emptied while the window stays open, so the boxes still hold 29 5D from the
    // last draw and it can be seen that a failed draw does not wipe them.
    window->cmdGetRandomNumber_Click();
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       no detected answer"}));
    EXPECT_EQ(window->txtRandomNumber[1]->text(), "29");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "");
}

TEST_F(Vx40gmSecurity, RandomBoxesAreNormalisedOnLeaving)
{
    OpenKillTab();
    // Empty becomes 00, a single digit gains a leading zero, and lower case is raised, so the box
    // ends up with one whole byte.
    const std::pair<const char*, const char*> cases[] = {{"", "00"}, {"a", "0A"}, {"7f", "7F"}};
    for (const auto& [typed, shown] : cases) {
        window->txtRandomNumber[0]->setText(typed);
        window->txtRandomNumber_LostFocus(0);
        EXPECT_EQ(window->txtRandomNumber[0]->text(), shown) << typed;
    }
}

// The random pair is XORed over the password again and again: 01 with A5 gives A4, 02 with 5A
// gives 58, 03 with A5 gives A6, and so on through the eight bytes.
TEST_F(Vx40gmSecurity, PresentPasswordCombinesWithTheRandomNumberAndOpensWritePassword)
{
    OpenKillTab("VX40GM512", {{"passwords", {{"01", "0102030405060708"}}}, {"nextRandom", "A55A"}});
    ChoosePassword(1);
    EXPECT_FALSE(window->chkUse64bitPassword->isHidden());
    // With this tick password 1 is eight bytes long. It is set before the frame opens, as the
    // frame lays out its field for the length then in force.
    window->chkUse64bitPassword->setChecked(true);
    window->cmdGetRandomNumber_Click();
    window->cmdShowPresentPasswordData_Click();
    EXPECT_EQ(window->cmdWriteUser->text(), "Present Password");
    EXPECT_EQ(window->PWData[0]->text(), "00 00 00 00 00 00 00 00 ");
    EXPECT_EQ(window->PWData[0]->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(window->PWData[1]->isHidden());
    Write("01 02 03 04 05 06 07 08 ");
    EXPECT_EQ(Requests().last(), "02B30201A458A65EA05CA252");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     (00) No error during Present Password sequence"}));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    // Two stars stand for each hidden byte, sixteen here, while flags, command, maker code and
    // password number 01 stay readable.
    EXPECT_EQ(window->txt_VX40GM_request->text(), "02B30201****************");
    EXPECT_FALSE(window->LogText().contains("A458A65EA05CA252"));

    // The new password goes plain, whatever the random boxes hold.
    window->cmdShowWritePasswordData_Click();
    EXPECT_EQ(window->cmdWriteUser->text(), "Write Password");
    Write("11 22 33 44 55 66 77 88 ");
    // Boxes A5 5A are still filled, yet 11 22 goes out unchanged: Write Password does not combine
    // with them, and the tag stores exactly what was typed.
    EXPECT_EQ(Requests().last(), "02B102011122334455667788");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     (00) No error during Write Password sequence"}));
    EXPECT_EQ(sim.TagState(0)["passwords"]["01"], "1122334455667788");
    EXPECT_FALSE(window->LogText().contains("1122334455667788"));
}

TEST_F(Vx40gmSecurity, PasswordsOfFourBytesAndTheRandomZero)
{
    OpenKillTab("VX40GM512", {{"passwords", {{"02", "CAFEBABE"}}}});
    // The area 1 box's tick counts only for area 1.
    ChoosePassword(1);
    window->chkUse64bitPassword->setChecked(true);
    // The tick from area 1 is still set but its box is now hidden, so PasswordBytes must go by the
    // chosen area as well as the tick.
    ChoosePassword(2);
    EXPECT_TRUE(window->chkUse64bitPassword->isHidden());
    EXPECT_EQ(window->PasswordBytes(), 4);
    // No random drawn: boxes 00 00 send the bytes as typed, which the tag takes.
    window->cmdShowPresentPasswordData_Click();
    Write("CA FE BA BE ");
    // XOR with 00 00 changes nothing, so CAFEBABE goes out as typed.
    EXPECT_EQ(Requests().last(), "02B30202CAFEBABE");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");

    // A wrong one: the error text, no "HS".
    window->cmdShowPresentPasswordData_Click();
    Write("00 00 00 01 ");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     " + vx40gm::ISO15693_ErrorCodeText("0F")}));
    EXPECT_EQ(window->lblWriteTime->text(), "");
}

TEST_F(Vx40gmSecurity, PasswordRequestsNeedAPasswordNumberAndWholeRandomBoxes)
{
    OpenKillTab();
    // The text matches no entry in the list, so no password number can be taken from it and the
    // write ends in a message box.
    window->cboPasswordNumber->setEditText("2 : something else");
    window->cmdShowWritePasswordData_Click();
    dialogs.clear();
    Write("00 00 00 00 ");
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    window->cmdCancelWriteUser->click();

    ChoosePassword(3);
    // setText skips the tidying done on leaving a box, so 1 stays a single digit and G0 stays
    // non-hex when Present Password reads them.
    RandomBoxes("1", "G0");
    window->cmdShowPresentPasswordData_Click();
    dialogs.clear();
    Write("00 00 00 00 ");
    EXPECT_EQ(dialogs.messages(), (QStringList{kDataWarning}));
    EXPECT_TRUE(Requests().isEmpty());
}

// The password is XORed with the draw 12 34: 0B AD CA FE goes out as 19 99 D8 CA. After that the
// tag no longer answers an inventory.
TEST_F(Vx40gmSecurity, UntraceableModeHidesTheTagFromTheInventory)
{
    OpenKillTab();
    window->cmdGetRandomNumber_Click();
    window->cmdShowEnableUntraceableMode_Click();
    EXPECT_EQ(window->cmdWriteUser->text(), "Crypted Untraceable Mode password");
    EXPECT_EQ(window->fraPageWrite->title(), "Data in Page");
    // The address boxes are locked only while the frame is open; the check after Write sees them
    // released.
    EXPECT_TRUE(window->txtUserSingleAddress[0]->isReadOnly());
    Write("0B AD CA FE ");
    EXPECT_EQ(Requests().last(), "02BA02001999D8CA");
    EXPECT_EQ(window->txt_VX40GM_request->text(), "02BA0200********");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_FALSE(window->txtUserSingleAddress[0]->isReadOnly());
    EXPECT_EQ(sim.TagState(0)["untraceable"], true);

    window->tabStripchoice->setCurrentIndex(0);
    window->cmdInventory->click();
    EXPECT_EQ(Buffer().last(), "No detected answer");
    EXPECT_EQ(window->lstTransponderUID->count(), 2) << "the heading alone";

    // A bad USER AREA address keeps the frame closed.
    window->txtUserSingleAddress[1]->setText("");
    // The handler checks the USER AREA address before it opens the frame, even though the request
    // carries no block address, so an empty end address stops it with one box.
    dialogs.clear();
    window->cmdShowEnableUntraceableMode_Click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_FALSE(window->fraPageWrite->isVisible());
}

// ---------------------------------------------------------------------------
// Signature and long answers

const char* kSignature = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";

TEST_F(Vx40gmSecurity, ReadSignatureListsEightEntriesOfOneBlock)
{
    OpenOne("VX40GM02K", {{"signature", kSignature}});
    window->tabStripchoice->setCurrentIndex(4);
    window->cmdReadSignature_Click();
    EXPECT_EQ(Requests(), (QStringList{"02DB02"}));
    const QStringList lines = Lines(window->lstReadView);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.first(), "       00 01 02 03 ");
    // Eight entries of four bytes cover the 32 signature bytes exactly, so the last one starts at
    // byte 28, which is 1C.
    EXPECT_EQ(lines.last(), "       1C 1D 1E 1F ");
    EXPECT_TRUE(window->txt_VX40GM_answer_Explanation->text().startsWith("Data = 00 01 02 03 04 05 06 07 "));
    EXPECT_TRUE(window->LogText().contains("READ SIGNATURE"));

    window->chkOptionFlag->setChecked(true);
    window->cmdReadSignature_Click();
    EXPECT_EQ(Lines(window->lstReadView).first(), "       00   01 02 03 04 ");
    // With the Option flag an entry takes five bytes. The eighth would start at byte 35, beyond
    // the 32 received, so it is filled with blanks: seven of indent and seventeen of row.
    EXPECT_EQ(Lines(window->lstReadView).last(), QString(7 + 17, u' ')) << "past the data: blanks";
}

// Lines that are no block lines give the buffer's bar nothing to move; a list lower than
// them scrolls them itself, by its own bar and the wheel.
TEST_F(Vx40gmSecurity, AListLowerThanItsMessageLinesScrollsThemWithTheWheel)
{
    OpenOne("VX40GM02K", {{"signature", kSignature}});
    window->show();
    // Room for about four of the eight lines forces the list's own bar to appear. The events are
    // processed next so that the new height is laid out before the bar is read.
    window->lstReadView->setFixedHeight(4 * window->lstReadView->fontMetrics().lineSpacing());
    QCoreApplication::processEvents();
    window->tabStripchoice->setCurrentIndex(4);
    window->cmdReadSignature_Click();
    ASSERT_EQ(window->lstReadView->count(), 8);
    QCoreApplication::processEvents();
    QScrollBar* own = window->lstReadView->verticalScrollBar();
    EXPECT_TRUE(own->isVisible());
    ASSERT_GT(own->maximum(), 0);
    EXPECT_EQ(own->value(), 0);
    // One notch down has to move the list's own bar, while the line count stays at eight because
    // no other lines are loaded in their place.
    testing_memory::Wheel(window->lstReadView, -1);
    EXPECT_GT(own->value(), 0);
    EXPECT_EQ(window->lstReadView->count(), 8);
    QScrollBar* buffer = testing_memory::BarOf(window->lstReadView);
    ASSERT_NE(buffer, nullptr);
    // The buffer's bar is present but disabled, as these lines are not blocks it could page
    // through.
    EXPECT_FALSE(buffer->isEnabled());
    // Both bars stand beside the lines, the buffer's first.
    EXPECT_LT(buffer->mapTo(window, QPoint()).x(), own->mapTo(window, QPoint()).x());
}

// Answers of the reader built by hand: result code, length, tag frame, its CRC, status byte.
QString LongAnswer(const QString& frame, const QString& status)
{
    // The length counts the frame, two CRC bytes and the status byte. What a single length byte
    // cannot hold goes into the code: A0 adds 256 and C0 adds 512.
    const int length = int(frame.size() / 2) + 3;
    const QString code = length >= 512 ? "C0" : length >= 256 ? "A0" : "80";
    return code + tw::HexFormatN(length % 256, 2) + frame + tw::CRC16_HexString(frame) + status;
}

TEST_F(Vx40gmSecurity, LongAnswersCountTheirLengthAndCheckTheCrcOverEveryByte)
{
    OpenOne("VX40GM02K");
    // 600 data bytes behind the flags byte: a C0 answer, its CRC over 601 bytes.
    QString data;
    for (int i = 0; i < 600; ++i)
        data += tw::HexFormatN(i & 0xFF, 2);
    const QString answer = LongAnswer("00" + data, "08");
    // 601 frame bytes and 3 more make 604, which is 512 + 92, hence C0 followed by 5C.
    ASSERT_TRUE(answer.startsWith("C05C"));
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, answer.toStdString()));
    window->cmdReadSignature_Click();
    EXPECT_EQ(Lines(window->lstReadView).first(), "       00 01 02 03 ");
    EXPECT_EQ(Lines(window->lstReadView).last(), "       1C 1D 1E 1F ") << "only the first 32 bytes";
    EXPECT_TRUE(window->LogText().endsWith(answer + "  08 -> CRC OK"));

    // A CRC that does not match: no frame, and the note names the right one.
    QString bad = answer;
    // The last two characters are the status byte, so the third from the end is the CRC's last
    // digit. Swapping it for a different digit spoils the CRC and leaves the length right.
    bad[bad.size() - 3] = bad[bad.size() - 3] == u'0' ? u'1' : u'0';
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, bad.toStdString()));
    window->cmdReadSignature_Click();
    EXPECT_EQ(Lines(window->lstReadView).first(), "       no detected answer");
    EXPECT_TRUE(window->LogText().contains("  08 -> CRC HS (expected=" + tw::CRC16_HexString("00" + data) + ")"));

    // A0 with length byte 0A: 266 bytes, the status byte at characters 535 and 536.
    const QString a0 = LongAnswer("00" + data.left(2 * 262), "00");
    // 263 frame bytes and 3 more make 266, which is 256 + 10. With the two leading bytes that is
    // 536 characters, and the status byte is the final pair.
    ASSERT_TRUE(a0.startsWith("A00A"));
    ASSERT_EQ(tw::Mid(a0, 535, 2), "00");
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, a0.toStdString()));
    window->cmdGetRandomNumber_Click();
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       00 01 02 03 "}));
}


// The short-answer frame of a password-tab command: flags, the reader's status byte and CRC,
// the tag's flags byte.
TEST_F(Vx40gmSecurity, TheFrameOfAKillFollowsTheBoxesAndJudgesTheAnswer)
{
    OpenKillTab();
    SelectUid(kUidA);
    struct Flags {
        bool select, address, option;
        int rate;
        const char* flags;
    };
    // Select adds 10, address 20 and option 40 to the rate bits, so all three with rate bits 03
    // give 73. The random number request is used because it can be sent without opening a frame.
    const Flags flagCases[] = {{true, false, false, 0, "10"}, {false, true, false, 1, "22"}, {true, true, true, 3, "73"}};
    for (const Flags& f : flagCases) {
        window->chk_Select_Address_flag[0]->setChecked(f.select);
        window->chk_Select_Address_flag[1]->setChecked(f.address);
        window->chkOptionFlag->setChecked(f.option);
        window->optDataRate[f.rate]->setChecked(true);
        window->cmdGetRandomNumber_Click();
        EXPECT_EQ(Requests().last().left(6), QString(f.flags) + "B402") << f.flags;
    }
    window->chk_Select_Address_flag[0]->setChecked(false);
    window->chk_Select_Address_flag[1]->setChecked(false);
    window->chkOptionFlag->setChecked(false);
    window->optDataRate[1]->setChecked(true);

    const auto withCrc = [](const QString& frame, const QString& crc, const QString& status) {
        // Same layout as LongAnswer, but the CRC is passed in so that it can be wrong. Frame 00
        // makes length 04, so the answer starts with 8004.
        return tw::HexFormatN(int(frame.size() / 2) + 3, 2).prepend("80") + frame + crc + status;
    };
    struct Answer {
        QString answer;
        QString line;
        QString label;
        QString note;  // what the log ends with after the answer
    };
    const QString error10 = vx40gm::ISO15693_ErrorCodeText("10");
    // With status 00 the CRC is not looked at, so 0000 passes; with 08 it is checked, and a
    // mismatch shows the raw answer and leaves the label empty. Flags 01 bring an error code and
    // HS, while 03 counts as a format problem.
    const Answer answers[] = {
        {"8700", "8700", "", ""},
        {withCrc("00", "0000", "00"), "(00) No error during Prog sequence", "OK", ""},
        {withCrc("00", tw::CRC16_HexString("00"), "08"), "(00) No error during Prog sequence", "OK", "  08 -> CRC OK"},
        {withCrc("00", "0000", "08"), withCrc("00", "0000", "08"), "",
         "  08 -> CRC HS (expected=" + tw::CRC16_HexString("00") + ")"},
        {withCrc("0110", tw::CRC16_HexString("0110"), "00"), error10, "HS", ""},
        {withCrc("03", tw::CRC16_HexString("03"), "00"), "(03) Answer format problem", "", ""},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.answer.toStdString());
        // Plants an old success, so the rows that expect an empty label prove that it was cleared
        // and not merely never set.
        window->lblWriteTime->setText("OK");
        Show(window->cmdShowKill);
        ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, a.answer.toStdString()));
        Write("0B AD CA FE ");
        EXPECT_EQ(Buffer(), (QStringList{a.line}));
        EXPECT_EQ(window->lblWriteTime->text(), a.label);
        EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(),
                  a.label == "OK" ? QString("Done") : a.line);
        // Matching the end of the log also proves that nothing follows when no note is expected.
        EXPECT_TRUE(window->LogText().endsWith(a.answer + a.note)) << window->LogText().right(80).toStdString();
    }
}

// The filler repeats to the length of the open frame: eight bytes for a 64-bit password, four for
// Kill. The random boxes are still 00 00, so the A5 bytes go out unchanged and match the tag's
// password.
TEST_F(Vx40gmSecurity, TheFillBoxFillsEveryFieldOfThePasswordBox)
{
    OpenKillTab("VX40GM512", {{"passwords", {{"01", "A5A5A5A5A5A5A5A5"}}}});
    ChoosePassword(1);
    window->chkUse64bitPassword->setChecked(true);
    window->cmdShowPresentPasswordData_Click();
    window->mskFillPage->setText("A5");
    window->mskFillPage_LostFocus();
    EXPECT_EQ(window->PWData[0]->text(), "A5 A5 A5 A5 A5 A5 A5 A5 ");
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests().last(), "02B30201A5A5A5A5A5A5A5A5");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");

    Show(window->cmdShowKill);
    window->mskFillPage->setText("4B");
    window->mskFillPage_LostFocus();
    EXPECT_EQ(window->PWData[0]->text(), "4B 4B 4B 4B ");
}

} // namespace
} // namespace vx40gmtest
