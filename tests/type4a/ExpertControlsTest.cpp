// The NFC type 4A page's expert controls, the lock buttons and the password
// store, driven in the type-4A window.

#include "ScreenPicture.h"
#include "Type4aFixture.h"

#include "type4a/IsoDepPane.h"
#include "air/isodep/Type4Commands.h"

#include <QKeyEvent>
#include <QRegularExpression>

namespace {

using namespace type4a;

class ExpertTest : public Zt52bTest {
protected:
    IsoDepPane& OpenPane(const std::vector<nlohmann::json>& tags = {Tag(kUid7)})
    {
        Open(tags);
        pane = dynamic_cast<IsoDepPane*>(window->nfcPane());
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
    QString Row(const std::initializer_list<QLineEdit*>& boxes) const
    {
        QStringList t;
        for (QLineEdit* b : boxes)
            t << b->text();
        return t.join(' ');
    }

    static void Type(QWidget* w, Qt::Key key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }

    IsoDepPane* pane = nullptr;
};

TEST_F(ExpertTest, TheExpertControlsAreHiddenFromLoadOnAndTheToggleShowsThem)
{
    IsoDepPane& p = OpenPane();
    window->cmdShowWindows[1]->click();
    window->show();
    for (QWidget* w : std::initializer_list<QWidget*>{p.FraChainingManagement, p.FraDidOption, p.FraVersion,
                                                      p.cmdVerifyCRC_all_answers, p.txt_verifyCRC_answer[0], p.Command1})
        EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(p.cmdShowLockManagement->isVisible());
    EXPECT_TRUE(p.optVersionAppliNDEF[1]->isChecked()) << "v 2.0 from the start";
    for (QLineEdit* b : p.txt_verifyCRC_answer)
        EXPECT_EQ(b->text(), "0000");

    SavePicture(*window, "frmQA70NX_ZT52B_nfc");
    window->cmdHIDECUSTOMER_Click();
    EXPECT_TRUE(p.FraChainingManagement->isVisible());
    QCoreApplication::processEvents();
    SavePicture(*window, "frmQA70NX_ZT52B_nfc_expert");
    EXPECT_TRUE(p.cmdVerifyCRC_all_answers->isVisible());
    EXPECT_FALSE(p.Command1->isVisible()) << "nothing shows the permanent lock button";
}

TEST_F(ExpertTest, ChainingAndDidOptionsSetTheirPcbBitsAndCrcs)
{
    IsoDepPane& p = OpenPane();
    p.cmd_IBlock_Chaining->click();
    EXPECT_EQ(p.iBlockRequest[0]->text(), "12");
    EXPECT_EQ(p.cmd_IBlock_Chaining->text(), "1");
    EXPECT_TRUE(p.chkPcbField[1]->isChecked());
    EXPECT_EQ(p.iBlockRequest[9]->text(), tw::CRC_A_OfHexString("1200A4040007D276000085010100"));
    p.chkPcbField[1]->click();
    EXPECT_EQ(p.iBlockRequest[0]->text(), "02");
    EXPECT_EQ(p.iBlockRequest[9]->text(), "35C0");

    window->txtDIDvalue[0]->setText("01");
    Leave(window->txtDIDvalue[0]);
    EXPECT_TRUE(p.chkPcbField[0]->isChecked()) << "a DID above 00 ticks \"b4 : with DID\"";
    EXPECT_EQ(Row({p.sReqRequest[0], p.sReqRequest[1], p.sReqRequest[2]}), "CA 01 F338");
    EXPECT_EQ(Row({p.rBlockRequest[0], p.rBlockRequest[1], p.rBlockRequest[2]}), "AA 01 A65D");
    EXPECT_EQ(p.cmd_Request_with_DID->text(), "1");
    p.cmd_Request_with_DID->click();
    EXPECT_EQ(Row({p.sReqRequest[0], p.sReqRequest[1], p.sReqRequest[2]}), "C2  E0B4");
    EXPECT_EQ(Row({p.rBlockRequest[0], p.rBlockRequest[1], p.rBlockRequest[2]}), "A2  E6D7");
    EXPECT_FALSE(p.chkPcbField[0]->isChecked());
}

TEST_F(ExpertTest, VersionOptionsRewriteTheSelects)
{
    IsoDepPane& p = OpenPane();
    auto iBlock = [&] {
        return Row({p.iBlockRequest[2], p.iBlockRequest[3], p.iBlockRequest[4], p.iBlockRequest[5],
                    p.iBlockRequest[6], p.iBlockRequest[7], p.iBlockRequest[8]});
    };
    p.optVersionAppliNDEF[0]->click();
    EXPECT_EQ(iBlock(), "00 A4 04 00 07 D2760000850100 ");
    p.optVersionAppliNDEF[1]->click();
    EXPECT_EQ(iBlock(), "00 A4 04 00 07 D2760000850101 00");

    p.optRequestCommand[kCcFile]->click();
    EXPECT_EQ(iBlock(), "00 A4 00 0C 02 E103 ") << "the presets write P2 0C";
    p.optVersionAppliNDEF[0]->click();
    EXPECT_EQ(iBlock(), "00 A4 00 00 02 E103 ");
    EXPECT_EQ(p.iBlockRequest[9]->text(), tw::CRC_A_OfHexString("0200A40000" "02E103"));
}

TEST_F(ExpertTest, ExpectedCrcShowsTheCrcEachAnswerRowShouldCarry)
{
    IsoDepPane& p = OpenPane();
    window->cmdIso14443ACompleteProcedure->click();
    ASSERT_EQ(TagStateName(0), "Protocol");
    p.cmdSendReceive_Iblock->click();
    ASSERT_EQ(p.iBlockAnswer[3]->text(), "90");
    const QString received = p.iBlockAnswer[5]->text();
    p.cmdVerifyCRC_all_answers->click();
    EXPECT_EQ(p.txt_verifyCRC_answer[0]->text(), received);
    EXPECT_EQ(p.txt_verifyCRC_answer[0]->text(), tw::CRC_A_OfHexString("029000"));
    for (int r = 1; r < 4; ++r)
        EXPECT_EQ(p.txt_verifyCRC_answer[r]->text(), "") << "rows without an answer";
}

TEST_F(ExpertTest, ThePasswordStoreTurnsCompleteOnTheKeyAfterItsLastDigit)
{
    IsoDepPane& p = OpenPane();
    QLineEdit* store = p.txtTemporaryPasswordStore;
    const QColor normal = p.palette().color(QPalette::Text);
    store->setText(QString(31, 'A'));
    Leave(store);
    EXPECT_FALSE(p.cmdCopyPwdStorage->isEnabled());
    EXPECT_EQ(store->palette().color(QPalette::Text), QColor(255, 0, 0));

    Type(store, Qt::Key_B, "B");
    EXPECT_EQ(store->text().size(), 32);
    EXPECT_FALSE(p.cmdCopyPwdStorage->isEnabled()) << "the check ran before the digit arrived";
    Type(store, Qt::Key_C, "C");
    EXPECT_EQ(store->text().size(), 32) << "a 33rd key is refused";
    EXPECT_TRUE(p.cmdCopyPwdStorage->isEnabled());
    EXPECT_EQ(store->palette().color(QPalette::Text), normal);

    store->clear();
    Leave(store);
    EXPECT_FALSE(p.cmdCopyPwdStorage->isEnabled());
    EXPECT_EQ(store->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(ExpertTest, PasswordManagementFeaturesOpensThePasswordWindowAndSendsNothing)
{
    IsoDepPane& p = OpenPane();
    sim.ClearTrace();
    p.cmdShowLockManagement->click();
    EXPECT_TRUE(tw::Windows().isOpen(tw::win::ZT52B_Password));
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_TRUE(p.cmdSendReceive_Iblock->isEnabled());
}

TEST_F(ExpertTest, PermanentLockActivatesPresentsTheWritePasswordAndAsksBeforeLocking)
{
    struct Case {
        int answer;
        const char* write;
    };
    for (const Case c : {Case{tw::vbYes, "FF"}, Case{tw::vbNo, "00"}}) {
        SCOPED_TRACE(c.write);
        OpenPane({Tag(kUid7, {{"files", nlohmann::json::array({{{"id", "0001"}, {"size", 64}}})}})});
        dialogs.clear();
        dialogs.answerMsgBox(c.answer);
        pane->Command1->click();
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
        EXPECT_EQ(sim.TagState(0)["files"][0]["write"], c.write);
        EXPECT_FALSE(window->LogText().contains(kDefaultTagPassword)) << "the password is masked in the log";
        EXPECT_FALSE(window->isBusy());
        window.reset();
    }
}

TEST_F(ExpertTest, PermanentLockStopsWhenNoTagIsActivated)
{
    IsoDepPane& p = OpenPane({});
    p.Command1->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
    EXPECT_FALSE(Sent().filter(QRegularExpression("^0[23]00A4")).size() > 0) << "no I-block without a tag";
}

}  // namespace
