// The access-code dialog in front of the ISO14443-B prime window.

#include "ShellWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>

#include "shell/AccessCodeDialog.h"
#include "shell/Settings.h"

using AccessCode = ShellWindowTest;

namespace {
void Type(frm_Password& d, const QString& code)
{
    d.txtPassword->setText(code);
    d.cmdOK->click();
}
} // namespace

TEST_F(AccessCode, CodeComesFromASettingWithTheDeliveredDefault)
{
    EXPECT_EQ(tw::ConfiguredAccessCode(), "harbor4861");
    tw::Settings::setValue(tw::kAccessCodeSetting, "k3y0ther00");
    EXPECT_EQ(tw::ConfiguredAccessCode(), "k3y0ther00");
}

TEST_F(AccessCode, EntryIsHiddenAndTheDialogModal)
{
    frm_Password d;
    EXPECT_EQ(d.txtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.windowTitle(), " Password : first trial ");
    EXPECT_EQ(d.cmdCancel->text(), "Annuler");
}

TEST_F(AccessCode, RightCodeInAnyCaseIsAcceptedAndResetsTheCount)
{
    tw::App().gPasswordText = "harbor4861";
    tw::App().gPasswordTries = 1;
    frm_Password d;
    EXPECT_EQ(d.windowTitle(), " Password : second trial ");
    Type(d, "HarBor4861");
    EXPECT_TRUE(tw::App().gPasswordAccepted);
    EXPECT_FALSE(tw::App().gPasswordPending);
    EXPECT_EQ(tw::App().gPasswordTries, 0);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(AccessCode, ConfiguredCodeWithCapitalsIsComparedInAnyCaseToo)
{
    tw::Settings::setValue(tw::kAccessCodeSetting, "Harbor4861X");
    tw::App().gPasswordText = tw::ConfiguredAccessCode();
    for (const char* typed : {"Harbor4861X", "harbor4861x", "HARBOR4861X"}) {
        frm_Password d;
        Type(d, typed);
        EXPECT_TRUE(tw::App().gPasswordAccepted) << typed;
        EXPECT_EQ(d.result(), QDialog::Accepted) << typed;
    }
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(AccessCode, WrongCodesMoveTheTrialOnAndTheThirdEndsTheProgram)
{
    Start();
    tw::App().gPasswordText = "harbor4861";
    {
        frm_Password d;
        Type(d, "harbor4861 ");   // a trailing blank is refused
        EXPECT_EQ(d.windowTitle(), " Password : second trial ");
        EXPECT_TRUE(d.txtPassword->text().isEmpty());
        EXPECT_TRUE(tw::App().gPasswordPending);
        Type(d, "harbor");
        EXPECT_EQ(d.windowTitle(), " Password : third trial ");
        EXPECT_EQ(dialogs.messages(),
                  QStringList(2, "    Please, write again the password without mistake."));
        EXPECT_EQ(dialogs.last()->title, " The password is wrong. ");
        d.cmdCancel->click();
        EXPECT_FALSE(tw::App().gPasswordPending);
        EXPECT_FALSE(tw::App().gPasswordAccepted);
    }
    EXPECT_EQ(tw::App().gPasswordTries, 2);
    frm_Password again;
    EXPECT_EQ(again.windowTitle(), " Password : third trial ");
    Type(again, "nope");
    EXPECT_EQ(dialogs.messages().back(),
              " The password is wrong for the 3rd time.\r Please Contact Application Team.");
    EXPECT_EQ(dialogs.last()->title, " The Password is not correct.");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(tw::App().gPasswordAccepted);
}

TEST_F(AccessCode, ClosingByTheFrameIsACancel)
{
    tw::App().gPasswordText = "harbor4861";
    frm_Password d;
    d.show();
    EXPECT_TRUE(tw::App().gPasswordPending);
    d.close();
    EXPECT_FALSE(tw::App().gPasswordPending);
    EXPECT_FALSE(tw::App().gPasswordAccepted);
}

TEST_F(AccessCode, MenuItemOpensTheBPrimeWindowOnlyAfterTheRightCode)
{
    StandInsForAll();
    Start();
    main->runPasswordDialog = [](frm_Password& d) {
        Type(d, "wrong");
        d.cmdCancel->click();
        return d.result();
    };
    main->mnuISO14443BPRIMEproduct_Click();
    EXPECT_EQ(tw::Windows().find(tw::win::ISO14443B_BPRIME), nullptr);
    EXPECT_FALSE(tw::App().gPasswordPending);

    main->runPasswordDialog = [](frm_Password& d) {
        Type(d, "HARBOR4861");
        return d.result();
    };
    main->mnuISO14443BPRIMEproduct_Click();
    EXPECT_NE(tw::Windows().find(tw::win::ISO14443B_BPRIME), nullptr);
    EXPECT_EQ(tw::App().gProduct.Reference, "VX40GQ-PRIME");
    EXPECT_EQ(tw::App().gPasswordTries, 0);
}
