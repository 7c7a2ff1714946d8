// AFI and DSFID, system information, sector passwords, kill code and the
// energy-harvesting registers.
#include "WindowFixture.h"

#include "shell/HexText.h"
#include "shell/LogView.h"

#include <functional>

// Each test drives the real window against a simulated tag and checks both ends: the hex requests
// that went out and the state the tag holds afterwards. A test opens the window on one product,
// clicks a command, fills the one-value write panel where the command has one, and compares the
// frames. The status label, the log and the recorded message boxes show what the user was told.
// The selected UID lives in the application object and not in the window, so tests set it there
// directly. A test that changes product drops the old window before it opens the next.
TEST_F(Iso15693Window, WriteAndLockAfiAndDsfid)
{
    OpenOne("VLO2K");
    UserMode();
    WriteThroughPanel(window->cmdWriteAFI, "3A ");
    // The whole list is compared, so a second frame, or one sent by merely opening the panel,
    // would fail here. The frame is flags 02, command 27 and the value 3A with the box's trailing
    // space gone.
    EXPECT_EQ(Requests(), QStringList({"02273A"}));
    EXPECT_EQ(TagState()["afi"], "3A");
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_TRUE(window->lstReadView->isHidden());

    // Locking has no value to enter, so this click sends at once and the frame ends after the
    // command code.
    window->cmdLockAFI->click();
    EXPECT_EQ(Requests().last(), "0228");
    EXPECT_EQ(TagState()["afiLocked"], true);
    EXPECT_TRUE(window->lblLoopCount->text().isEmpty());
    // The write is still sent to the locked tag. The refusal comes back as error 12, and the AFI
    // staying at 3A shows that nothing was stored.
    WriteThroughPanel(window->cmdWriteAFI, "01 ");
    EXPECT_EQ(window->lblWriteTime->text(), "(12) Block is locked, content cannot be changed");
    EXPECT_EQ(TagState()["afi"], "3A");

    window->cmdWriteDSFID->click();
    EXPECT_EQ(window->fraPageWrite->title(), " DSFID ");
    EXPECT_EQ(window->cmdWriteUser->text(), "Write DSFID");
    EXPECT_EQ(window->PWData[0]->text(), "00 ");
    // The box is left as the panel filled it, so the proposed 00 is what goes out.
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests().last(), "022900");
    window->cmdLockDSFID->click();
    // The first click locks and the second meets the lock. Only the answer to the second is still
    // in the label when it is checked.
    window->cmdLockDSFID->click();
    EXPECT_EQ(window->lblWriteTime->text(), "(11) Block is already locked");
}

TEST_F(Iso15693Window, AfiCommandsCarryTheOptionFlagAndTheUidWhenAsked)
{
    OpenOne("VLO2K");
    UserMode();
    window->chkLockBits->setChecked(true);
    window->chk_Select_Address_flag[1]->setChecked(true);
    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    window->cmdLockAFI->click();
    // The flag byte adds up: 02 for the data rate, 20 for the address and 40 for the option make
    // 62. The UID follows the command code with its least significant byte first.
    EXPECT_EQ(Requests(), QStringList({"6228" + LsbFirst(kUidA)}));
    // An address box that is not hex refuses the command although no address is sent.
    sim.ClearTrace();
    Range("G", "00");
    window->cmdLockAFI->click();
    window->cmdWriteDSFID->click();
    // One command sends directly and the other would first open the panel. Both must stop at the
    // address check, so there is no request, no panel, and one message box for each click.
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(window->fraPageWrite->isHidden());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 2);
}

TEST_F(Iso15693Window, SystemInfoLayoutsPerProduct)
{
    OpenOne("VLO2K", {{"dsfid", "12"}, {"afi", "34"}});
    window->cmdGetSystemInfo->click();
    EXPECT_EQ(Requests(), QStringList({"022B"}));
    // Block number and block size are both one less than the real count: 3F means 64 blocks and 03
    // means 4 bytes, which gives 64 x 32 = 2048 bits.
    EXPECT_EQ(ListLines(window->lstSystemInfo),
              QStringList({QString(" UID : \t\t") + kUidA, " DSFID : \t\t12h", " AFI : \t\t34h",
                           " Block number : \t3Fh", " Block size : \t03h", " IC reference : \t41h"}));
    EXPECT_TRUE(window->rtfISO15693LogEdit->isReadOnly());
    window.reset();

    // A 64-kbit product asks with the extension flag and reads two count bytes.
    OpenOne("ZT52A64");
    window->chkLockBits->setChecked(true);   // never sent with this command
    window->cmdGetSystemInfo->click();
    // The extension flag adds 08 to the flags, so 02 becomes 0A. With the ticked option box
    // included the byte would have been 4A. The reply's 07FF stands for 2048 blocks of 32 bits,
    // the 64 kbit of this product.
    EXPECT_EQ(Requests(), QStringList({"0A2B"}));
    EXPECT_EQ(window->lstSystemInfo->item(3)->text(), " Block number : \t07FFh");
    EXPECT_EQ(window->lstSystemInfo->item(5)->text(), " IC reference : \t2Dh");
    // Without the extension flag it refuses.
    window->optExtensionFlag[0]->setChecked(true);
    window->cmdGetSystemInfo->click();
    // The error is the only line left, so the six lines of the previous answer were removed and
    // not added to.
    EXPECT_EQ(ListLines(window->lstSystemInfo), QStringList({"error code 03 : cmd option not supported"}));
    window.reset();

    // A 16-kbit product asked without the extension flag has no memory size.
    OpenOne("VLOQ16KE");
    window->cmdGetSystemInfo->click();
    // The missing size still takes up its line, so the IC reference stays at index 5 as in the
    // other layouts.
    EXPECT_EQ(window->lstSystemInfo->item(3)->text(), " Block number : \tN.A.");
    EXPECT_EQ(window->lstSystemInfo->item(5)->text(), " IC reference : \t4Eh");
    // No tag: the list stays empty.
    ReplaceField(nlohmann::json::array());
    window->cmdGetSystemInfo->click();
    // The list was filled by the click before, so a count of zero also proves that old data goes
    // when no tag answers.
    EXPECT_EQ(window->lstSystemInfo->count(), 0);
}

// ---- Sector passwords ------------------------------------------------------------

TEST_F(Iso15693Window, PresentAndWriteSectorPasswordsNeverShowThePassword)
{
    OpenOne("VLOQ2K", {{"passwords", {"11223344", "00000000", "00000000"}}, {"sectorSecurity", {"0B"}}});
    UserMode();
    frmQA70NX_ISO15693_UI& w = *window;
    // Sector 0 wants password 1 for reading and writing.
    Range("00", "00");
    w.cmdReadSingleBlock->click();
    // The slot that normally holds the block's bytes holds the error text when the read is
    // refused. The same slot is checked again once the password has been presented.
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "(15) Block is read-protected");

    WriteThroughPanel(w.cmdPresentSectorPassword, "11 22 33 44 ");
    // Password numbers start at 1 while the tag's array starts at 0: number 01 in this frame is
    // the seeded passwords[0].
    EXPECT_EQ(Requests().last(), "02B3020111223344");
    EXPECT_EQ(w.lblWriteTime->text(), "OK");
    // Only the eight password digits are starred. Command and password number stay readable, both
    // in this box and in the log.
    EXPECT_EQ(w.txt_ISO15693_request->text(), "02B30201********");
    EXPECT_FALSE(Log().contains("11223344"));
    EXPECT_TRUE(Log().contains("PRESENT PASSWORD\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, 02B30201********"));
    w.cmdReadSingleBlock->click();
    EXPECT_EQ(tw::App().gTagMemory.Contenu(1), "00 00 00 00 ");

    // A new password, addressed, number 1.
    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    w.chk_Select_Address_flag[1]->setChecked(true);
    WriteThroughPanel(w.cmdWriteSectorPassword, "55 66 77 88 ");
    // In addressed mode the UID goes between the manufacturer byte 02 and the password number 01,
    // not at the end of the frame.
    EXPECT_EQ(Requests().last(), "22B102" + LsbFirst(kUidA) + "0155667788");
    EXPECT_EQ(TagState()["passwords"][0], "55667788");
    EXPECT_FALSE(Log().contains("55667788"));
    EXPECT_EQ(w.lblWriteTime->text(), "OK");

    // A wrong password: the tag's error, with its text.
    w.chk_Select_Address_flag[1]->setChecked(false);
    // Option index 1 sends password number 02. That password was seeded as zeros, so 99999999
    // cannot match.
    w.OptPasswordNumber[1]->setChecked(true);
    WriteThroughPanel(w.cmdPresentSectorPassword, "99 99 99 99 ");
    EXPECT_EQ(Requests().last(), "02B3020299999999");
    EXPECT_EQ(w.lblWriteTime->text(), "(0F) Error with no information given");
}

TEST_F(Iso15693Window, LockSectorPasswordSendsTheSectorAndItsProtectStatus)
{
    OpenOne("VLOQ2K");
    UserMode();
    Range("01", "3F");
    window->cmdLockSectorPassword->click();
    EXPECT_EQ(window->fraPageWrite->title(), " PROTECT STATUS ");
    window->PWData[0]->setText("09 ");
    window->cmdWriteUser->click();
    // Only the start of the range counts: sector 01 is sent, followed by the status 09, and the
    // end address 3F appears nowhere.
    EXPECT_EQ(Requests(), QStringList({"02B2020109"}));
    EXPECT_EQ(TagState()["sectorSecurity"][1], "09");
    window.reset();

    OpenOne("ZT52A64");
    UserMode();
    Range("0102", "07FF");
    window->cmdLockSectorPassword->click();
    EXPECT_EQ(window->fraPageWrite->title(), " SSS ");
    window->PWData[0]->setText("01 ");
    window->cmdWriteUser->click();
    // Here the sector address has two bytes and goes out low byte first, so 0102 becomes 0201,
    // followed by the status 01.
    EXPECT_EQ(Requests(), QStringList({"0AB202020101"}));
}

TEST_F(Iso15693Window, SecretsShowOnlyWhileTypedAndGoWithThePanel)
{
    OpenOne("VLOQ2K", {{"passwords", {"11223344", "00000000", "00000000"}}, {"sectorSecurity", {"0B"}}});
    UserMode();
    frmQA70NX_ISO15693_UI& w = *window;
    struct Case {
        const char* name;
        QPushButton* open;
        bool secret;
        std::function<void()> close;   // empty: the command is sent
    } cases[] = {
        {"present password, sent", w.cmdPresentSectorPassword, true, {}},
        {"write password, cancelled", w.cmdWriteSectorPassword, true, [&] { w.cmdCancelWriteTest->click(); }},
        {"write kill, sent", w.cmdWriteKill, true, {}},
        {"data, sent", w.cmdShowWriteSingleBlockData, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Range("00", "00");
        dialogs.answerMsgBox(tw::vbOK);   // the kill code's warning
        c.open->click();
        ASSERT_FALSE(w.fraPageWrite->isHidden());
        QLineEdit* box = w.PWData[0];
        // PasswordEchoOnEdit shows characters only during keyboard editing. Text set by code is
        // therefore starred at once, which the displayText() check relies on.
        EXPECT_EQ(box->echoMode(), c.secret ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);
        box->setText("11 22 33 44 ");
        if (c.secret) {
            EXPECT_FALSE(box->displayText().contains("11"));   // not being edited: stars
        }
        if (c.close)
            c.close();
        else
            w.cmdWriteUser->click();
        EXPECT_TRUE(w.fraPageWrite->isHidden());
        if (c.secret) {
            // This reads text(), not displayText(), because stars would hide a secret that is
            // still in the box. It must be gone after sending and after cancelling alike.
            EXPECT_FALSE(box->text().contains("11")) << box->text().toStdString();
        }
    }
    // The password went out as typed, though the box showed stars.
    EXPECT_TRUE(Requests().contains("02B3020111223344")) << Requests().join(" ").toStdString();
    EXPECT_EQ(TagState()["killCode"], "11223344") << TagState().dump();

    // A password not typed in full is refused, never sent with its gaps closed.
    sim.ClearTrace();
    // The kill code's warning from the loop is already recorded, so without this the count of one
    // below would be wrong.
    dialogs.clear();
    w.cmdPresentSectorPassword->click();
    // Five digits where four whole bytes are needed.
    w.PWData[0]->setText("11 22 3");
    w.cmdWriteUser->click();
    EXPECT_TRUE(Requests().isEmpty()) << Requests().join(" ").toStdString();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
}

// ---- Kill code ------------------------------------------------------------------------

TEST_F(Iso15693Window, KillIsWarnedAddressedAndMasked)
{
    OpenOne("VLO2K");
    UserMode();
    frmQA70NX_ISO15693_UI& w = *window;

    // Cancel in the warning: nothing.
    dialogs.answerMsgBox(tw::vbCancel);
    w.cmdWriteKill->click();
    EXPECT_TRUE(w.fraPageWrite->isHidden());
    EXPECT_EQ(dialogs.last()->title, "VLO2K : Write KILL code command");
    EXPECT_TRUE(dialogs.last()->text.startsWith("Warning : \r\nYou are going to modify the KILL code. "));

    // Write the kill code (confirmed), addressed.
    tw::App().gSelectedUidLsbFirst = LsbFirst(kUidA);
    w.chk_Select_Address_flag[1]->setChecked(true);
    dialogs.answerMsgBox(tw::vbOK);
    WriteThroughPanel(w.cmdWriteKill, "DE AD BE EF ");
    // Writing the kill code uses the same command B1 as writing a sector password, with number 00
    // in place of 01 and up. The cancelled attempt above left no frame in this list.
    EXPECT_EQ(Requests(), QStringList({"22B102" + LsbFirst(kUidA) + "00DEADBEEF"}));
    EXPECT_EQ(TagState()["killCode"], "DEADBEEF");
    EXPECT_FALSE(Log().contains("DEADBEEF"));
    EXPECT_FALSE(w.txt_ISO15693_request->text().contains("DEADBEEF"));

    // Kill without the address flag is refused before the warning.
    w.chk_Select_Address_flag[1]->setChecked(false);
    sim.ClearTrace();
    dialogs.clear();
    w.cmdKill->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_TRUE(w.fraPageWrite->isHidden());
    ASSERT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_TRUE(dialogs.last()->text.contains("addressed mode only"));
    // The refusal must leave the button usable, since the user can set the address flag and try
    // again.
    EXPECT_TRUE(w.cmdKill->isEnabled());

    // Addressed: warned, then the tag is killed for good.
    w.chk_Select_Address_flag[1]->setChecked(true);
    dialogs.answerMsgBox(tw::vbOK);
    WriteThroughPanel(w.cmdKill, "DE AD BE EF ");
    EXPECT_EQ(dialogs.last()->title, "VLO2K : KILL command");
    EXPECT_EQ(Requests(), QStringList({"22A602" + LsbFirst(kUidA) + "00DEADBEEF"}));
    EXPECT_EQ(w.txt_ISO15693_request->text(), "22A602" + LsbFirst(kUidA) + "00********");
    EXPECT_EQ(w.lblWriteTime->text(), "OK");
    EXPECT_EQ(TagState()["killed"], true);
    window->tabStripchoice->setCurrentIndex(0);
    window->cmdInventory->click();
    // These two rows are the heading and the blank line under it, so the killed tag added no UID
    // row.
    EXPECT_EQ(window->lstTransponderUID->count(), 2);
}

TEST_F(Iso15693Window, LockKillSetsTheExtraFlagAndLocksOnce)
{
    OpenOne("VLO1K");
    UserMode();
    window->cmdLockKill->click();
    EXPECT_EQ(window->fraPageWrite->title(), " PROTECT STATUS ");
    EXPECT_EQ(window->PWData[0]->text(), "00 ");
    window->PWData[0]->setText("01 ");
    window->cmdWriteUser->click();
    // B2 is also the command that locks a sector. What sets this frame apart is the top flag bit,
    // 80 + 02 = 82, and with it 00 names the kill code and 01 the protect status.
    EXPECT_EQ(Requests(), QStringList({"82B2020001"}));
    EXPECT_EQ(TagState()["killLocked"], true);
    WriteThroughPanel(window->cmdLockKill, "01 ");
    EXPECT_EQ(window->lblWriteTime->text(), "(11) Block is already locked");
}

// ---- Energy harvesting -----------------------------------------------------------------

TEST_F(Iso15693Window, EnergyHarvestingRegisters)
{
    OpenOne("ZT52A04E");
    UserMode();
    frmQA70NX_ISO15693_UI& w = *window;
    w.optDataRate[0]->click();
    sim.ClearTrace();
    w.cmdSetEHenable->click();
    w.cmdResetEHenable->click();
    // At the low data rate the flag byte is 00 instead of 02. Set and reset share command A2 and
    // differ only in the last byte.
    EXPECT_EQ(Requests(), QStringList({"00A20201", "00A20200"}));
    EXPECT_EQ(w.lblWriteTime->text(), "OK");

    w.optDataRate[1]->click();
    sim.ClearTrace();
    w.txtEHconfig->setText("5");
    // Setting the text by code moves no focus, so the handler that pads 5 to 05 is called
    // directly.
    w.txtEHbox_LostFocus(w.txtEHconfig);
    EXPECT_EQ(w.txtEHconfig->text(), "05");
    w.cmdWriteEHCfg->click();
    EXPECT_EQ(Requests(), QStringList({"02A10205"}));
    EXPECT_EQ(TagState()["energyHarvesting"]["config"], "05");
    w.cmdReadEHconfig->click();
    EXPECT_EQ(w.txtEHstatus->text(), "05");

    w.cmdSetEHenable->click();
    w.cmdCheckEHenable->click();
    EXPECT_EQ(Requests().last(), "02A302");
    // Only bit 0 is compared, the one that follows the enable command; the other bits are left
    // open.
    EXPECT_EQ(tw::HexValue(w.txtCheckEHenable->text()) & 1, 1);

    w.txtWriteDOconfig->setText("a");
    w.txtEHbox_LostFocus(w.txtWriteDOconfig);
    w.cmdWriteDOconfig->click();
    EXPECT_EQ(Requests().last(), "02A4020A");

    // An empty box sends no parameter: the tag refuses the short frame.
    w.txtEHconfig->clear();
    w.txtEHbox_LostFocus(w.txtEHconfig);
    // Leaving an empty box must not pad it to 00, or a value nobody typed would be written.
    EXPECT_TRUE(w.txtEHconfig->text().isEmpty());
    w.cmdWriteEHCfg->click();
    EXPECT_EQ(Requests().last(), "02A102");
    EXPECT_EQ(w.lblWriteTime->text(), "(02) Command is not recognized");

    // No tag: the display keeps its value.
    ReplaceField(nlohmann::json::array());
    w.cmdReadEHconfig->click();
    // The 05 comes from the successful read earlier in this test. Silence keeps it, whereas an
    // error answer replaces the display with XX, as the next test shows.
    EXPECT_EQ(w.txtEHstatus->text(), "05");
}

TEST_F(Iso15693Window, CommandsAProductDoesNotHaveAnswerAnError)
{
    OpenOne("VLO2K");
    UserMode();
    // The EH read on a product without energy harvesting: the tag's error gives "XX".
    window->cmdReadEHconfig->click();
    EXPECT_EQ(window->txtEHstatus->text(), "XX");
}
