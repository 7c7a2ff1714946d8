#include "shell/AccessCodeDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ProductDispatch.h"
#include "shell/Settings.h"

namespace tw {
QString ConfiguredAccessCode()
{
    return Settings::value(kAccessCodeSetting).toString();
}
} // namespace tw

frm_Password::frm_Password(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    lblASMPassword = new QLabel(
        QStringLiteral("Autorization is needed to access to ISO14443-B PRIME USER INTERFFACE"), this);
    lblASMPassword2 = new QLabel(QStringLiteral("Please, enter the password."), this);
    lblLabels1 = new QLabel(QStringLiteral("&Password :"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels1->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Annuler"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblASMPassword, 0, 0, 1, 2);
    grid->addWidget(lblASMPassword2, 1, 0, 1, 2);
    grid->addWidget(lblLabels1, 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &frm_Password::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frm_Password::cmdCancel_Click);
    Form_Load();
}

frm_Password::~frm_Password()
{
    // Form_Unload
    tw::App().gAutoLoop = false;
}

QString frm_Password::TrialCaption(int tries)
{
    if (tries <= 0)
        return QStringLiteral(" Password : first trial ");
    if (tries == 1)
        return QStringLiteral(" Password : second trial ");
    return QStringLiteral(" Password : third trial ");
}

void frm_Password::Form_Load()
{
    tw::AppState& app = tw::App();
    move(4000 / 15, 2000 / 15);
    app.gPasswordAccepted = false;
    app.gPasswordPending = true;
    setWindowTitle(TrialCaption(app.gPasswordTries));
    txtPassword->clear();
}

void frm_Password::cmdOK_Click()
{
    tw::AppState& app = tw::App();
    ++app.gPasswordTries;
    app.gPasswordAccepted = false;
    app.gPasswordPending = true;
    // The code is not case-sensitive: both sides are lower-cased alike, so a
    // configured code with capitals is still accepted.
    if (txtPassword->text().toLower() == app.gPasswordText.toLower()) {
        app.gPasswordTries = 0;
        app.gPasswordAccepted = true;
        app.gPasswordPending = false;
        accept();
        return;
    }
    if (app.gPasswordTries < 3) {
        tw::Dialogs::MsgBox(QStringLiteral("    Please, write again the password without mistake."),
                            tw::vbExclamation, QStringLiteral(" The password is wrong. "));
        txtPassword->clear();
        txtPassword->setFocus();
        setWindowTitle(TrialCaption(app.gPasswordTries));
        return;
    }
    tw::Dialogs::MsgBox(QStringLiteral(" The password is wrong for the 3rd time.\r"
                                       " Please Contact Application Team."),
                        tw::vbExclamation, QStringLiteral(" The Password is not correct."));
    app.gPasswordPending = false;
    QDialog::reject();
    tw::EndProgramInOrder();
}

void frm_Password::cmdCancel_Click()
{
    reject();
}

void frm_Password::reject()
{
    tw::AppState& app = tw::App();
    app.gPasswordAccepted = false;
    app.gPasswordPending = false;
    QDialog::reject();
}
