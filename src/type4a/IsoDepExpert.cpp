// The NFC type 4A page's expert controls (the I-block chaining and DID
// options, the NFC type 4 version and "Expected crc", which the window's
// expert-feature toggle shows and hides), the buttons of the lock functions
// and the password store's state check.

#include "IsoDepPane.h"

#include "shell/Busy.h"
#include "shell/Crc.h"
#include "shell/Dialogs.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace type4a {

namespace {

// The CRC_A a block of these fields should carry: empty for no whole bytes.
QString ExpectedCrc(const QStringList& fields)
{
    const QString joined = fields.join(QString());
    if (joined.isEmpty() || joined.size() % 2 != 0)
        return {};
    return tw::CRC_A_OfHexString(joined);
}

void SetChecked(QAbstractButton* b, bool on)
{
    const QSignalBlocker block(b);
    b->setChecked(on);
}

}  // namespace

void IsoDepPane::buildRequestExperts(QGroupBox* box, QGridLayout* g, int row)
{
    auto* experts = new QHBoxLayout;
    FraChainingManagement = new QGroupBox("   I-Block option  ", box);
    auto* ch = new QHBoxLayout(FraChainingManagement);
    chkPcbField[1] = new QCheckBox("b5 : chaining for I-Block", FraChainingManagement);
    cmd_IBlock_Chaining = new QPushButton("0", FraChainingManagement);
    ch->addWidget(chkPcbField[1]);
    ch->addWidget(cmd_IBlock_Chaining);
    experts->addWidget(FraChainingManagement);

    // The window keeps its own DID frame out of sight; this one follows the
    // expert toggle, so the DID option stays reachable to an expert.
    FraDidOption = new QGroupBox(box);
    auto* did = new QHBoxLayout(FraDidOption);
    chkPcbField[0] = new QCheckBox("b4 : with DID", FraDidOption);
    cmd_Request_with_DID = new QPushButton("0", FraDidOption);
    did->addWidget(chkPcbField[0]);
    did->addWidget(cmd_Request_with_DID);
    experts->addWidget(FraDidOption);
    sendLocked_.push_back(FraDidOption);

    FraVersion = new QGroupBox(box);
    auto* ver = new QHBoxLayout(FraVersion);
    ver->addWidget(new QLabel("NFC type 4 version", FraVersion));
    const char* const versions[] = {"v 1.0", "v 2.0"};
    for (int i = 0; i < 2; ++i) {
        optVersionAppliNDEF[i] = new QRadioButton(versions[i], FraVersion);
        ver->addWidget(optVersionAppliNDEF[i]);
        onChosen(optVersionAppliNDEF[i], [this, i] { commands_.optVersionAppliNDEF_Click(i); });
    }
    experts->addWidget(FraVersion);
    experts->addStretch();
    g->addLayout(experts, row, 0, 1, 11);

    for (int i = 0; i < 2; ++i)
        connect(chkPcbField[i], &QCheckBox::clicked, this, [this, i] { chkPcbField_Click(i); });
    // The toggles tick or untick their check box, then run its handler.
    auto toggle = [this](QPushButton* button, int index) {
        connect(button, &QPushButton::clicked, this, [this, button, index] {
            const bool on = button->text() == "0";
            button->setText(on ? "1" : "0");
            SetChecked(chkPcbField[index], on);
            chkPcbField_Click(index);
        });
    };
    toggle(cmd_Request_with_DID, 0);
    toggle(cmd_IBlock_Chaining, 1);
}

void IsoDepPane::buildAnswerExperts(QGroupBox* box, QGridLayout* g)
{
    cmdVerifyCRC_all_answers = new QPushButton("Expected crc", box);
    g->addWidget(cmdVerifyCRC_all_answers, 0, 7);
    for (int r = 0; r < 4; ++r) {
        txt_verifyCRC_answer[r] = new QLineEdit("0000", box);
        txt_verifyCRC_answer[r]->setReadOnly(true);
        txt_verifyCRC_answer[r]->setMinimumWidth(40);
        g->addWidget(txt_verifyCRC_answer[r], r + 1, 7);
    }
    connect(cmdVerifyCRC_all_answers, &QPushButton::clicked, this, [this] { cmdVerifyCRC_all_answers_Click(); });
}

QWidget* IsoDepPane::buildLockButtons(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    cmdShowLockManagement = new QPushButton("Password management features", row);
    Command1 = new QPushButton("Permanent Lock   (Read Only state)", row);
    Command1->hide();
    h->addWidget(cmdShowLockManagement);
    h->addWidget(Command1);
    h->addStretch();
    // Opening the password window sends nothing and leaves the buttons as they are.
    connect(cmdShowLockManagement, &QPushButton::clicked, this,
            [this] { tw::Windows().open(tw::win::ZT52B_Password, cmdShowLockManagement->text()); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    return row;
}

void IsoDepPane::ShowExpertControls(bool shown)
{
    for (QWidget* w : std::initializer_list<QWidget*>{FraChainingManagement, FraDidOption, FraVersion,
                                                      cmdVerifyCRC_all_answers})
        w->setVisible(shown);
    for (QLineEdit* b : txt_verifyCRC_answer)
        b->setVisible(shown);
}

void IsoDepPane::chkPcbField_Click(int index)
{
    readBoxes();
    if (index == 0)
        request_.SetWithDid(chkPcbField[0]->isChecked());
    else
        request_.SetChaining(chkPcbField[1]->isChecked());
    showState();
}

void IsoDepPane::showExpertState()
{
    if (!chkPcbField[0])
        return;
    SetChecked(chkPcbField[0], request_.withDid());
    SetChecked(chkPcbField[1], request_.chaining());
    cmd_Request_with_DID->setText(request_.withDid() ? "1" : "0");
    cmd_IBlock_Chaining->setText(request_.chaining() ? "1" : "0");
    const bool v1 = commands_.state().version1;
    SetChecked(optVersionAppliNDEF[0], v1);
    SetChecked(optVersionAppliNDEF[1], !v1);
}

// Beside each answer row, the CRC_A its boxes should carry; the engineer
// compares it with the row's CRC box.
void IsoDepPane::cmdVerifyCRC_all_answers_Click()
{
    const AnswerRows& a = engine_.rows();
    const QString expected[4] = {
        ExpectedCrc({a.iblock.pcb, a.iblock.did, a.iblock.data, a.iblock.sw1, a.iblock.sw2}),
        ExpectedCrc({a.rblock.pcb, a.rblock.did}),
        ExpectedCrc({a.sres.pcb, a.sres.did}),
        ExpectedCrc({a.sreq.pcb, a.sreq.did, a.sreq.wtxm}),
    };
    for (int r = 0; r < 4; ++r)
        txt_verifyCRC_answer[r]->setText(expected[r]);
}

// The activation holds the window busy for itself; the steps after it run as
// one command of the page.
void IsoDepPane::Command1_Click()
{
    if (tw::RefusedInRun(host_.busy()) || !host_.CompleteActivation())
        return;
    run([this] {
        commands_.Command1_Click([] { return true; },
                                 [] {
                                     return tw::Dialogs::MsgBox("The NDEF file can never be written again. Lock it?",
                                                                tw::vbYesNo | tw::vbQuestion,
                                                                "Permanent Lock") == tw::vbYes;
                                 });
    });
}

// The store's colour and the copy button follow its text as it stands when a
// key arrives (before the key is applied) and when the focus leaves it.
void IsoDepPane::CheckPasswordStore()
{
    const bool complete = txtTemporaryPasswordStore->text().size() == 32;
    QPalette p = txtTemporaryPasswordStore->palette();
    p.setColor(QPalette::Text, complete ? palette().color(QPalette::Text) : QColor(255, 0, 0));
    txtTemporaryPasswordStore->setPalette(p);
    cmdCopyPwdStorage->setEnabled(complete);
}

bool IsoDepPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtTemporaryPasswordStore &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut))
        CheckPasswordStore();
    return QWidget::eventFilter(watched, event);
}

}  // namespace type4a
