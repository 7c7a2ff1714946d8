// The EAS tab of the VX40GM window against simulated VX40GM tags: Set, Reset and Lock EAS,
// Enable EAS with its ID mask, the EAS ID and configuration writes, and the EAS area's
// range write and hidden block reads, the tag's EAS state read back.

#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

constexpr int kEasTab = 4;
const nlohmann::json kEasArea = {
    {"eas", {{"id", "1234"}, {"area", {"E0E1E2E3", "E4E5E6E7", "E8E9EAEB", "ECEDEEEF",
                                       "F0F1F2F3", "F4F5F6F7", "F8F9FAFB", "FCFDFEFF"}}}}};
const QStringList kTelegramLines{"E0 E1 E2 E3 ", "E4 E5 E6 E7 ", "E8 E9 EA EB ", "EC ED EE EF ",
                                 "F0 F1 F2 F3 ", "F4 F5 F6 F7 ", "F8 F9 FA FB ", "FC FD FE FF "};

QStringList Indented(const QStringList& lines, const QString& prefix = "       ")
{
    QStringList out;
    for (const QString& l : lines)
        out << prefix + l;
    return out;
}

class Vx40gmEas : public Vx40gmWindow {
protected:
    void OpenOn(const std::string& product, nlohmann::json extra = kEasArea)
    {
        OpenOne(product, extra);
        window->tabStripchoice->setCurrentIndex(kEasTab);
    }
    nlohmann::json Eas() const { return sim.TagState(0)["eas"]; }
    void WritePanel(QPushButton* show, const QString& data)
    {
        show->click();
        window->PWData[0]->setText(data);
        window->cmdWriteUser->click();
    }
};

TEST_F(Vx40gmEas, SetResetAndLockEasReachTheTag)
{
    OpenOn("VX40GM512");
    window->cmdSetEAS->click();
    EXPECT_EQ(Eas()["set"], true);
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       (00) No error during Prog sequence"}));
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    EXPECT_TRUE(window->LogText().contains("SET EAS"));
    window->cmdResetEAS->click();
    EXPECT_EQ(Eas()["set"], false);
    EXPECT_TRUE(window->LogText().contains("RESET EAS"));

    dialogs.answerMsgBox(tw::vbOK);
    window->cmdLockEAS->click();
    EXPECT_EQ(Requests(), (QStringList{"02A202", "02A302", "02A402"}));
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"Warning : \r\nYou are going to lock the EAS features. \r\nThere is no way to unloak EAS "
                           "features after this.\r\nplease, remenber it !"}));
    EXPECT_EQ(Eas()["locked"], true);
    EXPECT_TRUE(window->LogText().contains("LOCK AES"));

    // Locked: every change is refused.
    window->cmdSetEAS->click();
    EXPECT_EQ(window->lblWriteTime->text(), "HS");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"       (12) Block is locked, content cannot be changed"}));
    EXPECT_EQ(Eas()["set"], false);
    EXPECT_TRUE(window->cmdSetEAS->isEnabled());
}

TEST_F(Vx40gmEas, CancelInTheLockConfirmationSendsNothing)
{
    OpenOn("VX40GM512");
    window->txt_VX40GM_request->setText("before");
    dialogs.answerMsgBox(tw::vbCancel);
    window->cmdLockEAS->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(Eas()["locked"], false);
    EXPECT_EQ(window->txt_VX40GM_request->text(), "before");
    EXPECT_TRUE(window->cmdLockEAS->isEnabled());
    EXPECT_TRUE(window->tabStripchoice->isEnabled());
}

TEST_F(Vx40gmEas, EnableEasSendsItsMaskAndListsTheTelegram)
{
    OpenOn("VX40GM512", {{"eas", {{"set", true}, {"id", "1234"}, {"area", kEasArea["eas"]["area"]}}}});
    struct Case {
        int button;
        const char* mask;
        const char* left;
        const char* right;
        bool optionBox;
        const char* request;
        bool answers;
    };
    const Case cases[] = {
        {0, "00", "00", "00", false, "02A502", true},
        {0, "16", "12", "34", true, "02A502", true},
        {1, "16", "12", "34", false, "42A502101234", true},
        {1, "08", "99", "12", false, "42A5020812", true},
        {1, "00", "55", "66", false, "42A50200", true},
        {1, "16", "34", "12", false, "42A502103412", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        sim.ClearTrace();
        window->cboMaskEnableEAS->setCurrentText(c.mask);
        window->txtEASiDenableEAS[1]->setText(c.left);
        window->txtEASiDenableEAS[0]->setText(c.right);
        window->chkOptionFlag->setChecked(c.optionBox);
        window->cmdEnableEAS[c.button]->click();
        EXPECT_EQ(Requests(), (QStringList{c.request}));
        EXPECT_TRUE(window->LogText().contains("ENABLE EAS"));
        if (!c.answers) {
            EXPECT_EQ(Lines(window->lstReadView), Indented(QStringList(8, "no detected answer")));
            continue;
        }
        // The Option flag box groups each line behind one byte more.
        if (!c.optionBox) {
            EXPECT_EQ(Lines(window->lstReadView), Indented(kTelegramLines));
        }
        EXPECT_TRUE(window->txt_VX40GM_answer_Explanation->text().startsWith(
            c.optionBox ? "Data = E0   E1 E2 E3 E4 " : "Data = E0 E1 E2 E3 E4 "));
        EXPECT_EQ(window->lblWriteTime->text(), "");
    }
}

TEST_F(Vx40gmEas, TheMaskChoiceShowsTheIdBoxesItSends)
{
    OpenOn("VX40GM512");
    window->show();
    EXPECT_FALSE(window->lblEASiDenableEAS->isVisible());
    EXPECT_FALSE(window->txtEASiDenableEAS[0]->isVisible());
    window->cboMaskEnableEAS->setCurrentText("08");
    EXPECT_TRUE(window->txtEASiDenableEAS[0]->isVisible());
    EXPECT_FALSE(window->txtEASiDenableEAS[1]->isVisible());
    window->cboMaskEnableEAS->setCurrentText("16");
    EXPECT_TRUE(window->txtEASiDenableEAS[1]->isVisible());
    EXPECT_LT(window->txtEASiDenableEAS[1]->x(), window->txtEASiDenableEAS[0]->x());
}

TEST_F(Vx40gmEas, AShortTelegramLeavesBlankLines)
{
    OpenOn("VX40GM02K", {{"eas", {{"set", true}, {"config", "01"}, {"area", kEasArea["eas"]["area"]}}}});
    window->cmdEnableEAS[0]->click();
    EXPECT_EQ(Lines(window->lstReadView), Indented(kTelegramLines.mid(0, 4) + QStringList(4, QString(12, ' '))));

    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8005" "0102" "000000"));
    window->cmdEnableEAS[0]->click();
    EXPECT_EQ(Lines(window->lstReadView), Indented(QStringList(8, "(02) Command is not recognized")));
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "(02) Command is not recognized");
}

TEST_F(Vx40gmEas, WriteEasIdAndConfigGoThroughTheWritePanel)
{
    OpenOn("VX40GM512");
    window->cmdShowWriteEASiD->click();
    EXPECT_EQ(window->cmdWriteUser->text(), "Write EAD ID");
    EXPECT_EQ(window->PWData[0]->text(), "00 00 ");
    EXPECT_FALSE(window->cmdSetEAS->isEnabled());
    window->PWData[0]->setText("12 34 ");
    window->cmdWriteUser->click();
    EXPECT_EQ(Eas()["id"], "1234");
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"     (00) No error during Prog sequence"}));

    window->cmdShowWriteEASconfig->click();
    EXPECT_EQ(window->cmdWriteUser->text(), "Write EAD CONFIG");
    EXPECT_EQ(window->PWData[0]->text(), "00 ");
    window->PWData[0]->setText("0F ");
    window->cmdWriteUser->click();
    EXPECT_EQ(Requests(), (QStringList{"02A7021234", "02A8020F"}));
    EXPECT_EQ(Eas()["config"], "0F");
    EXPECT_TRUE(window->LogText().contains("WRITE EAS ID"));
    EXPECT_TRUE(window->LogText().contains("WRITE EAS CONFIG"));
    EXPECT_TRUE(window->cmdSetEAS->isEnabled());

    // No answer: the raw answer shows in the explanation too.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700"));
    WritePanel(window->cmdShowWriteEASiD, "56 78 ");
    EXPECT_EQ(window->txt_VX40GM_answer_Explanation->text(), "8700");
    EXPECT_EQ(window->lblWriteTime->text(), "");
}

TEST_F(Vx40gmEas, TheWritePanelNeedsValidUserAreaAddresses)
{
    OpenOn("VX40GM512");
    window->txtUserSingleAddress[1]->setText("G");
    window->cmdShowWriteEASiD->click();
    EXPECT_FALSE(window->fraPageWrite->isVisible());
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(window->cmdShowWriteEASiD->isEnabled());
}

TEST_F(Vx40gmEas, TheRangeWriteFillsTheEasAreaModulo256)
{
    OpenOn("VX40GM512");
    struct Case {
        const char* from;
        const char* to;
        QStringList requests;
        QStringList lines;
    };
    const Case cases[] = {
        {"F8", "FF",
         {"0221F8A1B2C3D4", "0221F9A1B2C3D4", "0221FAA1B2C3D4", "0221FBA1B2C3D4", "0221FCA1B2C3D4", "0221FDA1B2C3D4",
          "0221FEA1B2C3D4", "0221FFA1B2C3D4"},
         {"F8", "F9", "FA", "FB", "FC", "FD", "FE", "FF"}},
        {"FE", "01", {"0221FEA1B2C3D4", "0221FFA1B2C3D4", "022100A1B2C3D4", "022101A1B2C3D4"}, {"FE", "FF", "00", "01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        sim.ClearTrace();
        window->txtUserSingleAddress_AES[0]->setText(c.from);
        window->txtUserSingleAddress_AES[1]->setText(c.to);
        window->cmdShowWriteSingleBlockData_AES->click();
        EXPECT_TRUE(window->txtUserSingleAddress_AES[0]->isReadOnly());
        window->PWData[0]->setText("A1 B2 C3 D4 ");
        window->cmdWriteUser->click();
        EXPECT_EQ(Requests(), c.requests);
        QStringList expected;
        for (const QString& b : c.lines)
            expected << b + "   (00) No error during Prog sequence";
        EXPECT_EQ(Lines(window->lstReadView), expected);
        EXPECT_FALSE(window->txtUserSingleAddress_AES[0]->isReadOnly());
        EXPECT_FALSE(window->fraPageWrite->isVisible());
    }
    EXPECT_EQ(Eas()["area"], nlohmann::json(std::vector<std::string>(8, "A1B2C3D4")));
    EXPECT_EQ(sim.TagState(0)["blocks"][1], "A1B2C3D4");
}

TEST_F(Vx40gmEas, EasAreaBoxesTakeHexAndRewriteOnLeaving)
{
    OpenOn("VX40GM512");
    QLineEdit* box = window->txtUserSingleAddress_AES[0];
    const std::pair<const char*, const char*> cases[] = {{"f", "0F"}, {"", "00"}, {"a5", "A5"}};
    for (const auto& [typed, shown] : cases) {
        box->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), shown) << typed;
    }
}

TEST_F(Vx40gmEas, TheHiddenReadsNumberBlocksModulo256)
{
    OpenOn("VX40GM512");
    EXPECT_FALSE(window->cmdReadSingleBlock_AES->isVisibleTo(window));
    EXPECT_FALSE(window->FraReadMultipleAddressRow_AES->isVisibleTo(window));
    window->txtUserReadMultipleAddress_AES[0]->setText("FC");
    window->cboReadMultipleBlocksNumber_AES->setCurrentText("8");
    window->cmdReadMultipleBlocks_AES_Click();
    // The run through FF goes on at block 00 in a request of its own.
    EXPECT_EQ(Requests(), (QStringList{"0223FC03", "02230003"}));
    const QStringList view = Lines(window->lstReadView);
    ASSERT_EQ(view.size(), 8);
    EXPECT_EQ(view[0], "FC   F0 F1 F2 F3 ");
    EXPECT_EQ(view[4], "00   00 00 00 00 ");
    EXPECT_EQ(view[7].left(2), "03");

    sim.ClearTrace();
    window->txtUserSingleAddress_AES[0]->setText("FF");
    window->txtUserSingleAddress_AES[1]->setText("00");
    window->cmdReadSingleBlock_AES_Click();
    EXPECT_EQ(Requests(), (QStringList{"0220FF", "022000"}));
    EXPECT_EQ(Lines(window->lstReadView), (QStringList{"FF   FC FD FE FF ", "00   00 00 00 00 "}));
    EXPECT_FALSE(window->cmdStopCommand_AES->isVisible());
    EXPECT_TRUE(window->cmdSetEAS->isEnabled());
    // A run longer than the sixteen lines shows its end; Home shows its start.
    window->txtUserSingleAddress_AES[0]->setText("F8");
    window->txtUserSingleAddress_AES[1]->setText("0B");
    window->cmdReadSingleBlock_AES_Click();
    const QStringList longRun = Lines(window->lstReadView);
    ASSERT_EQ(longRun.size(), 16);
    EXPECT_EQ(longRun[0].left(5), "FC   ");
    EXPECT_EQ(longRun[4], "00   00 00 00 00 ");
    EXPECT_EQ(longRun[15].left(5), "0B   ");
    EXPECT_EQ(tw::App().gReadViewTop, 5);
    window->lstReadView_KeyDown(36);   // Home
    const QStringList start = Lines(window->lstReadView);
    ASSERT_EQ(start.size(), 16);
    EXPECT_EQ(start[0].mid(5), tw::App().gTagMemory.Contenu(1));   // block F8
    EXPECT_EQ(start[8].mid(5), "00 00 00 00 ");                     // block 00
    EXPECT_EQ(tw::App().gReadViewTop, 1);
}

TEST_F(Vx40gmEas, StopEndsAHiddenSingleBlockReadAfterItsBlock)
{
    OpenOn("VX40GM512");
    window->txtUserSingleAddress_AES[0]->setText("F8");
    window->txtUserSingleAddress_AES[1]->setText("FF");
    QObject::connect(window->txt_VX40GM_request, &QLineEdit::textChanged, window, [this](const QString& t) {
        if (t == "0220F9")
            window->cmdStopCommand_AES_Click();
    });
    window->cmdReadSingleBlock_AES_Click();
    EXPECT_EQ(Requests(), (QStringList{"0220F8", "0220F9"}));
    EXPECT_FALSE(window->lstReadView->isEnabled());
    EXPECT_FALSE(window->cmdStopCommand->isVisible());
    EXPECT_TRUE(window->cmdSetEAS->isEnabled());
}

TEST_F(Vx40gmEas, FastModeSwitchesEveryEasButtonOff)
{
    OpenOn("VX40GM512");
    window->chkFastOption->click();
    for (QWidget* w : std::initializer_list<QWidget*>{window->cmdSetEAS, window->cmdResetEAS, window->cmdLockEAS,
                                                     window->cmdEnableEAS[0], window->cmdEnableEAS[1],
                                                     window->cboMaskEnableEAS, window->cmdShowWriteEASiD,
                                                     window->cmdShowWriteEASconfig,
                                                     window->cmdShowWriteSingleBlockData_AES})
        EXPECT_FALSE(w->isEnabled());
    window->chkFastOption->click();
    EXPECT_TRUE(window->cmdLockEAS->isEnabled());
}

} // namespace
} // namespace vx40gmtest
