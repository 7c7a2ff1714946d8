/*
 * Turns a composed NDEF message into hex text, and hex text back into a readable listing. Three
 * radio buttons choose which of three frames is visible, while the log taken from the composer
 * panel stays below them. Building goes through the panel, whose busy state keeps a second build
 * from starting and is also consulted when the window closes. Decoding works on the text of its
 * own box and uses the panel just for the log. The controls must exist before the load step, which
 * triggers the first mode switch.
 */
#include "ndef/creator/frmQA70NX_NDEFmessageCreator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "codec/NdefDecoder.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/WindowClose.h"

// Two hex characters make one byte, so 32 characters give 16 bytes and the caption ends in 0x0010.
// An odd count loses its last half byte here; the focus handler tests for that before it calls
// this.
QString NdefMessageLengthCaption(qsizetype hexCharacters)
{
    return QStringLiteral("NDEF message length = 0x") + tw::HexFormatN(qint32(hexCharacters / 2), 4);
}

frmQA70NX_NDEFmessageCreator::frmQA70NX_NDEFmessageCreator(QWidget* parent) : QWidget(parent)
{
    setObjectName("frmQA70NX_NDEFmessageCreator");
    setWindowTitle(QString::fromLatin1(kCaption));
    // Form_Load uses the pointers that buildControls sets, so the two calls can't change places.
    buildControls();
    Form_Load();
}

frmQA70NX_NDEFmessageCreator::~frmQA70NX_NDEFmessageCreator() = default;

void frmQA70NX_NDEFmessageCreator::buildControls()
{
    // ---- modes ----
    FraNDEF = new QGroupBox(this);
    FraNDEF->setObjectName("FraNDEF");
    FraNDEF->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // The group makes the radio buttons exclusive and gives each its array index as id, so the id
    // in the toggle signal can go straight to optCreateReadNDEFmessage_Click.
    optCreateReadNDEFmessageGroup = new QButtonGroup(this);
    const std::array<const char*, 3> modes{"Create Binary from NDEF message ", "Decode NDEF message from Binary", "Help"};
    auto* modeLayout = new QVBoxLayout(FraNDEF);
    modeLayout->addWidget(new QLabel(QStringLiteral("NDEF Message user interface"), FraNDEF));
    auto* underDevelopment = new QLabel(QStringLiteral("Under development"), FraNDEF);
    underDevelopment->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    modeLayout->addWidget(underDevelopment);
    for (int i = 0; i < 3; ++i) {
        optCreateReadNDEFmessage[size_t(i)] = new QRadioButton(QString::fromLatin1(modes[size_t(i)]), FraNDEF);
        optCreateReadNDEFmessage[size_t(i)]->setObjectName(QStringLiteral("optCreateReadNDEFmessage_%1").arg(i));
        optCreateReadNDEFmessageGroup->addButton(optCreateReadNDEFmessage[size_t(i)], i);
        modeLayout->addWidget(optCreateReadNDEFmessage[size_t(i)]);
    }
    modeLayout->addStretch();
    // A mode change emits this signal twice, once for the button that goes off and once for the
    // one that goes on. Only the second may switch frames: the handler would check the old button
    // again if it got the other id.
    connect(optCreateReadNDEFmessageGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            optCreateReadNDEFmessage_Click(id);
    });

    // ---- create ----
    FraCreateNDEFmessage = new QGroupBox(this);
    FraCreateNDEFmessage->setObjectName("FraCreateNDEFmessage");
    // The window itself is the host handed to the panel, which is how the panel can reach
    // EnableButtons and FrameName of this class.
    panel = new NdefComposerPanel(*this, {NdefPanelVariant::Creator, false, QStringLiteral("rtfZT52bNDEFLogEdit")},
                                  FraCreateNDEFmessage);
    cmdCreateBinaryNDEFmessage = new QPushButton(QStringLiteral("Create binary from NDEF message"), FraCreateNDEFmessage);
    cmdCreateBinaryNDEFmessage->setObjectName("cmdCreateBinaryNDEFmessage");
    txtNDEFmessageBINARY = new QPlainTextEdit(FraCreateNDEFmessage);
    txtNDEFmessageBINARY->setObjectName("txtNDEFmessageBINARY");
    txtNDEFmessageBINARY->setMaximumHeight(150);
    lblNDEFmessageBINARYLength = new QLabel(FraCreateNDEFmessage);
    lblNDEFmessageBINARYLength->setObjectName("lblNDEFmessageBINARYLength");
    {
        auto* v = new QVBoxLayout(FraCreateNDEFmessage);
        v->addWidget(panel, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(cmdCreateBinaryNDEFmessage);
        row->addWidget(lblNDEFmessageBINARYLength);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(txtNDEFmessageBINARY);
    }
    connect(cmdCreateBinaryNDEFmessage, &QPushButton::clicked, this, [this] { cmdCreateBinaryNDEFmessage_Click(); });

    // ---- decode ----
    FraDecodeNDEFmessage = new QGroupBox(this);
    FraDecodeNDEFmessage->setObjectName("FraDecodeNDEFmessage");
    txtBinaryNDEFmessage = new QPlainTextEdit(FraDecodeNDEFmessage);
    txtBinaryNDEFmessage->setObjectName("txtBinaryNDEFmessage");
    txtBinaryNDEFmessage->setTabChangesFocus(true);
    cmdDecodeBinaryNDEFmessage = new QPushButton(QStringLiteral("Decode and display the NDEF message"), FraDecodeNDEFmessage);
    cmdDecodeBinaryNDEFmessage->setObjectName("cmdDecodeBinaryNDEFmessage");
    lblBinaryNDEFmessageLength = new QLabel(QStringLiteral("NDEF message length = 0x0000"), FraDecodeNDEFmessage);
    lblBinaryNDEFmessageLength->setObjectName("lblBinaryNDEFmessageLength");
    rtfNdefMessageEdit = new QTextEdit(FraDecodeNDEFmessage);
    rtfNdefMessageEdit->setObjectName("rtfNdefMessageEdit");
    rtfNdefMessageEdit->setAcceptRichText(false);
    {
        auto* v = new QVBoxLayout(FraDecodeNDEFmessage);
        v->addWidget(new QLabel(QStringLiteral("Write or copy your binary NDEF message"), FraDecodeNDEFmessage));
        v->addWidget(new QLabel(QStringLiteral("(Hexadecimal)"), FraDecodeNDEFmessage));
        v->addWidget(txtBinaryNDEFmessage);
        auto* row = new QHBoxLayout;
        row->addWidget(cmdDecodeBinaryNDEFmessage);
        row->addWidget(lblBinaryNDEFmessageLength);
        row->addStretch();
        v->addLayout(row);
        v->addWidget(new QLabel(QStringLiteral("Decoded NDEF message"), FraDecodeNDEFmessage));
        v->addWidget(rtfNdefMessageEdit, 1);
    }
    connect(cmdDecodeBinaryNDEFmessage, &QPushButton::clicked, this, [this] { cmdDecodeBinaryNDEFmessage_Click(); });
    new ndef::HexEntryFilter(txtBinaryNDEFmessage, [this] { txtBinaryNDEFmessage_LostFocus(); });

    // ---- help ----
    FraHelp = new QGroupBox(this);
    FraHelp->setObjectName("FraHelp");
    {
        auto* v = new QVBoxLayout(FraHelp);
        const QStringList texts{
            "1- Create Binary from NDEF message",
            "Select NDEF type (Text, Uri, Smartposter, MIME BT pairing, MIME vcard, MIME)",
            "A specific interface appears depending on selected NDEF type.",
            "Fill all the fields.",
            "Click on \"Create binary NDEF message\".",
            "Binary translation of the NDEF message is displayed on the screen.",
            "This result can be copied by selecting the binary data.",
            "Check log in case of error during translation.",
            "2- Decode NDEF message from Binary",
            "Fill the array with Binary data (write or copy binary informations)",
            "Click on \"Decode and display the NDEF message\" ",
            "NDEF message is displayed on result array.",
            "Check log in case of error during translation.",
        };
        // The literal indexes below tie widgets to places in the list: 0 to 7 explain creating, 8
        // to 12 decoding. A text added or removed shifts the meaning of 4, 8 and 10, so these
        // numbers must move with it.
        for (int i = 0; i < texts.size(); ++i) {
            if (i == 8) {
                // The decode half of the page shows the box and button it explains.
                v->addWidget(new QLabel(QStringLiteral("Write or copy your binary NDEF message"), FraHelp));
                v->addWidget(new QLabel(QStringLiteral("(Hexadecimal)"), FraHelp));
                txtHelpBinaryNDEFmessage = new QPlainTextEdit(QStringLiteral("D10108550530313233343536\n"), FraHelp);
                txtHelpBinaryNDEFmessage->setObjectName("txtHelpBinaryNDEFmessage");
                txtHelpBinaryNDEFmessage->setReadOnly(true);
                txtHelpBinaryNDEFmessage->setMaximumHeight(60);
                v->addWidget(txtHelpBinaryNDEFmessage);
            }
            auto* label = new QLabel(texts.at(i), FraHelp);
            label->setObjectName(QStringLiteral("lblHelp_%1").arg(i));
            v->addWidget(label);
            if (i == 4 || i == 10) {
                // Illustrations of the real buttons: they start nothing.
                auto* example = new QPushButton(i == 4 ? QStringLiteral("Create binary from NDEF message")
                                                       : QStringLiteral("Decode and display the NDEF message"),
                                                FraHelp);
                example->setEnabled(false);
                v->addWidget(example);
            }
        }
        v->addStretch();
    }

    // ---- window: modes at the left, the mode frames beside them, log below ----
    auto* frames = new QVBoxLayout;
    frames->addWidget(FraCreateNDEFmessage);
    frames->addWidget(FraDecodeNDEFmessage);
    frames->addWidget(FraHelp);
    auto* top = new QHBoxLayout;
    top->addWidget(FraNDEF);
    top->addLayout(frames, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 3);
    // Adding FraLog to this layout makes it a direct child of the window. It therefore stays on
    // screen in the decode and help modes, when the frame around the panel is hidden.
    main->addWidget(panel->FraLog, 1);
}

void frmQA70NX_NDEFmessageCreator::Form_Load()
{
    // Integer division gives whole pixels: 1325 / 15 is 88 and 100 / 15 is 6, and the size below
    // comes to 1000 by 661.
    move(1325 / 15, 100 / 15);
    resize(15000 / 15, 9915 / 15);
    rtfNdefMessageEdit->clear();
    rtfNdefMessageEdit->setVisible(true);
    rtfNdefMessageEdit->setReadOnly(true);
    panel->LoadPanel();
    panel->rtfVCARDTextEdit->setReadOnly(false);
    panel->optNDEFformat[0]->setChecked(true);
    // Checking the first button raises idToggled, and the handler connected in buildControls then
    // shows the create frame and hides the other two. Until that happens none of the three has
    // been hidden.
    optCreateReadNDEFmessage[0]->setChecked(true);
    lblNDEFmessageBINARYLength->clear();
    lblBinaryNDEFmessageLength->clear();
}

bool frmQA70NX_NDEFmessageCreator::commandRunning() const { return panel->busy().busy(); }

void frmQA70NX_NDEFmessageCreator::closeEvent(QCloseEvent* event)
{
    // The same callback fills both slots, so whichever of them CloseStoppingRun calls, the effect
    // is that gAutoLoop goes false. The flag belongs to the application state, not to this window.
    const auto stopAutoLoop = [] { tw::App().gAutoLoop = false; };
    tw::CloseStoppingRun(this, event, {&panel->busy(), stopAutoLoop, stopAutoLoop});
}

// Brings the radio button in line with the index and then leaves exactly one frame visible. An
// index outside 0 to 2 changes nothing.
void frmQA70NX_NDEFmessageCreator::optCreateReadNDEFmessage_Click(int index)
{
    if (index < 0 || index > 2)
        return;
    if (!optCreateReadNDEFmessage[size_t(index)]->isChecked()) {
        // With the group's signals blocked, checking the button does not send idToggled back into
        // this method. The group still unchecks the previous button, because its exclusivity does
        // not rely on signals.
        const QSignalBlocker block(optCreateReadNDEFmessageGroup);
        optCreateReadNDEFmessage[size_t(index)]->setChecked(true);
    }
    FraCreateNDEFmessage->setVisible(index == 0);
    FraDecodeNDEFmessage->setVisible(index == 1);
    FraHelp->setVisible(index == 2);
}

// The mode radio buttons are left out here, so the user can still change frames while the commands
// are off.
void frmQA70NX_NDEFmessageCreator::EnableButtons(bool enabled)
{
    cmdCreateBinaryNDEFmessage->setEnabled(enabled);
    cmdDecodeBinaryNDEFmessage->setEnabled(enabled);
    panel->EnablePanelControls(enabled);
}

void frmQA70NX_NDEFmessageCreator::cmdCreateBinaryNDEFmessage_Click()
{
    // The guard claims the panel's busy state until this method returns, and tests false if it
    // could not. `off` is declared later and so destroyed first, which keeps the panel busy until
    // `off` is gone.
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    const NdefButtonsOff off(*this);
    panel->LogSeparator();
    const NdefPanelBuild build = panel->BuildNDEFMessageFromPanel();
    // Only the Message outcome carries a result. For every other outcome the box and the caption
    // are emptied, so hex text from an earlier build can't pass for the current one.
    if (build.outcome == NdefPanelBuild::Outcome::Message) {
        txtNDEFmessageBINARY->setPlainText(build.message);
        lblNDEFmessageBINARYLength->setText(NdefMessageLengthCaption(build.message.size()));
    } else {
        txtNDEFmessageBINARY->clear();
        lblNDEFmessageBINARYLength->clear();
    }
}

void frmQA70NX_NDEFmessageCreator::cmdDecodeBinaryNDEFmessage_Click()
{
    panel->LogSeparator();
    // The clean-up works on a copy, and the box keeps what was typed. Spaces go before the size is
    // taken, so "D1 01" counts as 4 characters and 2 bytes.
    QString message = txtBinaryNDEFmessage->toPlainText();
    message.remove(u' ');
    message = message.toUpper();
    lblBinaryNDEFmessageLength->setText(NdefMessageLengthCaption(message.size()));
    ndef::ShowText(rtfNdefMessageEdit, ndef::NDEFMessageDecoding(message));
    QCoreApplication::processEvents();
}

// Text of odd length ends in half a byte: 23 characters turn the box red and leave the caption
// without a number, while 24 remove the red and give 12 bytes. An empty box returns first, so
// caption and colour stay as they were.
void frmQA70NX_NDEFmessageCreator::txtBinaryNDEFmessage_LostFocus()
{
    const qsizetype n = txtBinaryNDEFmessage->toPlainText().size();
    if (n == 0)
        return;
    if (n % 2 != 0) {
        lblBinaryNDEFmessageLength->setText(QStringLiteral("NDEF message length = "));
        ndef::SetRedText(txtBinaryNDEFmessage, true);
    } else {
        ndef::SetRedText(txtBinaryNDEFmessage, false);
        lblBinaryNDEFmessageLength->setText(NdefMessageLengthCaption(n));
    }
}
