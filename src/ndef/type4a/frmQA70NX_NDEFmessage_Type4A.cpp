// The type 4A NDEF window: controls, load and unload, the tabs of reading,
// composing and writing, the NDEF-file choice, the password boxes, and the
// type 4 write and read run through the shared type 4 procedures.
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "codec/NdefDecoder.h"
#include "widgets/composer/HexEntry.h"
#include "widgets/composer/NdefMessageTabs.h"
#include "widgets/composer/NdefMultiRecordList.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"
#include "shell/WindowClose.h"
#include "widgets/IBlockBoxes.h"

frmQA70NX_NDEFmessage_Type4A::frmQA70NX_NDEFmessage_Type4A(QWidget* parent)
    : Iso14443aNdefWindow(tw::LinkWindow::frmQA70NX_NDEFmessage_Type4A,
                          NdefPanelOptions{.variant = NdefPanelVariant::MultiRecordTag}, parent)
{
    setObjectName(QStringLiteral("frmQA70NX_NDEFmessage_Type4A"));
    setWindowTitle(QString::fromLatin1(kCaption));
    // The order matters: the exchange takes the inherited frame boxes and the log, the procedures
    // take the exchange, and Form_Load comes last, when all of them exist.
    buildControls();
    exchange_ = std::make_unique<ndef4::IBlockExchange>(
        type4a::IsoDepAirA(), ndef4::LineEditBoxes(txtFrameName, txtRequestFrame, txtAnswerFrame), &panel->log(),
        [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443A(); });
    // Holds on to the exchange, so io_ stays declared after exchange_ in the class: members are
    // destroyed in reverse order, and the user goes before what it uses.
    io_ = std::make_unique<ndef4::Type4NdefIo>(ndef4::kType4AProfile, *exchange_, panel->log(), *this);
    Form_Load();
}

frmQA70NX_NDEFmessage_Type4A::~frmQA70NX_NDEFmessage_Type4A() = default;

// Creates this window's own controls and arranges them together with those inherited from the base
// window, such as the message box, the read button, the panel and the frame boxes. Form_Load sets
// their starting state afterwards.
void frmQA70NX_NDEFmessage_Type4A::buildControls()
{
    auto* root = new QVBoxLayout(this);
    auto* framode = new QGroupBox(this);
    framode->setObjectName(QStringLiteral("Framode_0"));
    auto* v = new QVBoxLayout(framode);

    lbl_title_ISO14443A = new QLabel(QStringLiteral("NFC Type 4A - NDEF Message user interface"), framode);
    lbl_title_ISO14443A->setObjectName(QStringLiteral("lbl_title_ISO14443A_2"));
    lbl_title_ISO14443A->setAlignment(Qt::AlignCenter);
    QFont big = lbl_title_ISO14443A->font();
    big.setBold(true);
    lbl_title_ISO14443A->setFont(big);

    FraFilesForNdefUI = new QGroupBox(framode);
    FraFilesForNdefUI->setObjectName(QStringLiteral("FraFilesForNdefUI"));
    optfileNbForNdefUIGroup = new QButtonGroup(this);
    {
        auto* f = new QVBoxLayout(FraFilesForNdefUI);
        auto* label4 = new QLabel(QStringLiteral("Select NDEF file"));
        label4->setObjectName(QStringLiteral("Label4"));
        label4->setAlignment(Qt::AlignCenter);
        auto* options = new QHBoxLayout;
        for (int i = 0; i < kFileOptions; ++i) {
            optfileNbForNdefUI[size_t(i)] = new QRadioButton(QString::number(i + 1));
            optfileNbForNdefUI[size_t(i)]->setObjectName(QStringLiteral("optfileNbForNdefUI_%1").arg(i));
            // The button's id is the zero-based index while its caption counts from one: the
            // option shown as 3 has id 2, and ChosenNdefFile returns that id.
            optfileNbForNdefUIGroup->addButton(optfileNbForNdefUI[size_t(i)], i);
            options->addWidget(optfileNbForNdefUI[size_t(i)]);
        }
        auto* label3 = new QLabel(QStringLiteral("VX40GP16K VX40GP64K ZT52B only"));
        label3->setObjectName(QStringLiteral("Label3"));
        label3->setAlignment(Qt::AlignCenter);
        // The caption on the options' row: the frame stays low.
        options->insertWidget(0, label4);
        f->setContentsMargins(6, 4, 6, 4);
        f->addLayout(options);
        f->addWidget(label3);
    }

    FraReadNDEFmessage = new QWidget(framode);
    FraReadNDEFmessage->setObjectName(QStringLiteral("FraReadNDEFmessage"));
    {
        auto* r = new QVBoxLayout(FraReadNDEFmessage);
        // The message box takes all spare height; the button below keeps its own.
        r->addWidget(rtfNdefMessageEdit, 1);
        r->addWidget(cmdReadNDEFmessage, 0, Qt::AlignHCenter);
    }
    FraPrepareNDEFmessage = new QWidget(framode);
    FraPrepareNDEFmessage->setObjectName(QStringLiteral("FraPrepareNDEFmessage"));
    (new QVBoxLayout(FraPrepareNDEFmessage))->addWidget(panel);
    FraWriteNDEFmessage = new NdefMultiRecordList(*panel, NdefMultiRecordList::EmptyWrite::Abort, framode);

    TabNdefMessageAction = new QTabBar(framode);
    TabNdefMessageAction->setObjectName(QStringLiteral("TabNdefMessageAction"));
    // The entries stand in tab order, so tab index 0 is the READ page, which Form_Load relies on.
    tabs_ = new NdefMessageTabs(TabNdefMessageAction,
                                {{1, QStringLiteral("  READ NDEF MESSAGE  "), FraReadNDEFmessage},
                                 {2, QStringLiteral("  PREPARE NDEF MESSAGE  "), FraPrepareNDEFmessage},
                                 {3, QStringLiteral("  WRITE NDEF MESSAGE  "), FraWriteNDEFmessage}},
                                this);

    chkPresentReadPassword = new QCheckBox(QStringLiteral("Present READ Password for read NDEF messages"), framode);
    chkPresentReadPassword->setObjectName(QStringLiteral("chkPresentReadPassword"));
    chkPresentWritePassword = new QCheckBox(QStringLiteral("Present WRITE Password for Write NDEF messages"), framode);
    chkPresentWritePassword->setObjectName(QStringLiteral("chkPresentWritePassword"));
    txtPasswordRead16Bytes = new QLineEdit(framode);
    txtPasswordRead16Bytes->setObjectName(QStringLiteral("txtPasswordRead16Bytes"));
    txtPasswordWrite16Bytes = new QLineEdit(framode);
    txtPasswordWrite16Bytes->setObjectName(QStringLiteral("txtPasswordWrite16Bytes"));
    for (QLineEdit* box : {txtPasswordRead16Bytes, txtPasswordWrite16Bytes}) {
        // Passwords show masked; typed keys other than hex digits are dropped.
        box->setEchoMode(QLineEdit::Password);
        // Integer division: 3495 / 15 gives 233 pixels.
        box->setMinimumWidth(3495 / 15);
        // The check boxes keep their places while a box shows and hides.
        QSizePolicy keep = box->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        box->setSizePolicy(keep);
        new ndef::HexEntryFilter(box);
    }

    cmdMifareInitProcedure = new QPushButton(QStringLiteral("Mifare Desfire EV1 Initialization Procedure"), framode);
    cmdMifareInitProcedure->setObjectName(QStringLiteral("cmdMifareInitProcedure"));
    cmdMifareInitProcedure->setMinimumHeight(1155 / 15);

    auto* top = new QHBoxLayout;
    top->addWidget(lbl_title_ISO14443A, 1);
    top->addWidget(FraFilesForNdefUI);
    // The password choices stand beside the log, under the Mifare button:
    // the pages and an eight-line log fit a laptop's screen.
    auto* side = new QVBoxLayout;
    side->addWidget(cmdMifareInitProcedure);
    // Pairs each check box with its own password box, so both rows get the same layout.
    for (auto [check, box] : {std::pair{chkPresentReadPassword, txtPasswordRead16Bytes},
                              std::pair{chkPresentWritePassword, txtPasswordWrite16Bytes}}) {
        side->addWidget(check);
        side->addWidget(box, 0, Qt::AlignLeft);
    }
    side->addStretch();
    auto* bottom = new QHBoxLayout;
    // The log stands beside the pages rather than on one of them, so it stays in view whichever
    // tab is chosen.
    bottom->addWidget(panel->FraLog, 1);
    bottom->addLayout(side);

    root->setContentsMargins(4, 4, 4, 4);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(4);
    v->addLayout(top);
    v->addWidget(TabNdefMessageAction);
    // The pages share one column and rely on just one being visible at a time. That page then gets
    // three parts of the spare height and the log row one.
    for (QWidget* page : {FraReadNDEFmessage, FraPrepareNDEFmessage, static_cast<QWidget*>(FraWriteNDEFmessage)})
        v->addWidget(page, 3);
    v->addLayout(bottom, 1);
    v->addWidget(FraAnticolRoutine);
    // The exchange works through these boxes: it takes the log caption from the first and writes
    // request and answer state to the others. They need a place in the layout even though the user
    // does not work with them.
    for (QLineEdit* hidden : {txtFrameName, txtRequestFrame, txtAnswerFrame})
        v->addWidget(hidden);
    root->addWidget(framode);

    connect(cmdReadNDEFmessage, &QPushButton::clicked, this, [this] { cmdReadNDEFmessage_Click(); });
    // Uses clicked, not toggled: setChecked in Form_Load emits no clicked, so the handlers, which
    // flip the password boxes' visibility, run for the user's clicks alone.
    connect(chkPresentReadPassword, &QCheckBox::clicked, this, [this] { chkPresentReadPassword_Click(); });
    connect(chkPresentWritePassword, &QCheckBox::clicked, this, [this] { chkPresentWritePassword_Click(); });
    connect(cmdMifareInitProcedure, &QPushButton::clicked, this, [this] { cmdMifareInitProcedure_Click(); });
}

// ---------------------------------------------------------------------------
// Load, unload, controls

void frmQA70NX_NDEFmessage_Type4A::Form_Load()
{
    // 1000 by 768 pixels.
    resize(15000 / 15, 11520 / 15);
    tw::AppState& app = tw::App();
    // Marks the window as open for the rest of the program; closeEvent clears it again.
    app.gWinOpenType4A = true;
    LoadCommon();
    FraWriteNDEFmessage->LoadList();
    tabs_->LoadTabs();
    // The tab bar signals only a change of index, and 0 may already be current, so the pages are
    // shown and hidden by hand below.
    TabNdefMessageAction->setCurrentIndex(0);
    FraReadNDEFmessage->show();
    FraPrepareNDEFmessage->hide();
    FraWriteNDEFmessage->hide();
    // activationOptions() passes this flag to each activation. It stays false during the set-up
    // below and gets its real value at the end.
    bLongFrameMode = false;
    // This window offers no proprietary-data record.
    for (int i = 0; i < panel->recordTypeCount(); ++i)
        if (panel->kindOfRecordType(i) == NdefRecordKind::Proprietary)
            panel->optNDEFformat[i]->hide();

    // Each check box starts clear and its password box hidden. The two must agree here, because
    // the click handlers flip the visibility without looking at the check mark.
    chkPresentReadPassword->setChecked(false);
    chkPresentWritePassword->setChecked(false);
    for (QLineEdit* box : {txtPasswordRead16Bytes, txtPasswordWrite16Bytes}) {
        // The box is filled with the default password even while hidden, so ticking the check box
        // is enough to present it.
        box->setText(ndef4::TagPassword());
        box->hide();
    }
    // One option must be checked from the start, otherwise checkedId() returns -1 as the chosen
    // file.
    optfileNbForNdefUI[0]->setChecked(true);
    for (QRadioButton* option : optfileNbForNdefUI)
        option->setEnabled(true);

    // Opened from the type-4A tag window, that window keeps the reader's
    // protocol and registers, and hands over its file options itself.
    if (!app.gWinOpenZT52B)
        link_.DEMO_QA70NX_A_select_iso14443A(gIso14443A_request_dataRate, gIso14443A_answer_dataRate);
    bLongFrameMode = tw::Type4ALongFrames();
    // The chunk size follows the frame mode: 246 with long frames, 32 without. The type 4
    // procedures get it through MaxBinaryChunk(), so code that changes the mode must set both.
    lngMaxBinaryChunk = bLongFrameMode ? kLongFrameChunk : kShortFrameChunk;
}

// The first callback only drops the loop flag; the second also resets the reader and marks the
// window as closed.
void frmQA70NX_NDEFmessage_Type4A::closeEvent(QCloseEvent* event)
{
    // A write has erased the NDEF length before its chunks and writes it back
    // after them: it runs to its end, and the window closes then.
    tw::CloseStoppingRun(this, event, {&panel->busy(), [] { tw::App().gAutoLoop = false; }, [] {
                                           tw::AppState& app = tw::App();
                                           app.gAutoLoop = false;
                                           tw::Reader().QA70NXDll_ResetSPI();
                                           tw::Reader().QA70NXDll_Echo();
                                           // Cleared last, after the reader calls, so the window
                                           // still counts as open while it uses the reader.
                                           app.gWinOpenType4A = false;
                                       }});
}

// The DESFire button, the file options and the password controls are not switched here. A click on
// the DESFire button while the panel is busy is turned away by the guard in its handler.
void frmQA70NX_NDEFmessage_Type4A::EnableButtons(bool enabled)
{
    txtAnticolisionProcessUID->setEnabled(enabled);
    cmdIso14443ACompleteProcedure->setEnabled(enabled);
    cmdReadNDEFmessage->setEnabled(enabled);
    panel->EnablePanelControls(enabled);
}

void frmQA70NX_NDEFmessage_Type4A::SetFileOptionsEnabled(const std::array<bool, kFileOptions>& enabled)
{
    // Index i is the option captioned i + 1. Disabling an option does not uncheck it, so a checked
    // one remains the file ChosenNdefFile reports.
    for (size_t i = 0; i < enabled.size(); ++i)
        optfileNbForNdefUI[i]->setEnabled(enabled[i]);
}

void frmQA70NX_NDEFmessage_Type4A::chkPresentReadPassword_Click()
{
    // isVisibleTo(this) asks whether the box itself is hidden, whatever the state of the window.
    // isVisible() would also be false while the window is not shown, and the flip would go the
    // wrong way.
    txtPasswordRead16Bytes->setVisible(!txtPasswordRead16Bytes->isVisibleTo(this));
}

void frmQA70NX_NDEFmessage_Type4A::chkPresentWritePassword_Click()
{
    txtPasswordWrite16Bytes->setVisible(!txtPasswordWrite16Bytes->isVisibleTo(this));
}

// ---------------------------------------------------------------------------
// What the type 4 procedures need of the window

bool frmQA70NX_NDEFmessage_Type4A::ActivateTag()
{
    // Runs the same procedure as the button, then takes the outcome from bTagDetected. After
    // false, ActivationFailure() gives the reason.
    cmdIso14443ACompleteProcedure_Click();
    return bTagDetected;
}

QString frmQA70NX_NDEFmessage_Type4A::TagDetectedText() const
{
    // The UID comes from the text box, so the text is meaningful only after a successful
    // activation.
    return QStringLiteral("TAG DETECTED (UID = ") + txtAnticolisionProcessUID->text() + u')';
}

int frmQA70NX_NDEFmessage_Type4A::ChosenNdefFile() const
{
    // Returns 0 to 7, one less than the number the user sees.
    return optfileNbForNdefUIGroup->checkedId();
}

// No value means that the user did not ask for a password to be presented. With the check box
// ticked the text is returned as it stands, so an empty box gives an empty string, which is not
// the same as no value.
std::optional<QString> frmQA70NX_NDEFmessage_Type4A::PresentedPassword(ndef4::PasswordRef ref) const
{
    const bool read = ref == ndef4::PasswordRef::Read;
    if (!(read ? chkPresentReadPassword : chkPresentWritePassword)->isChecked())
        return std::nullopt;
    return (read ? txtPasswordRead16Bytes : txtPasswordWrite16Bytes)->text();
}

void frmQA70NX_NDEFmessage_Type4A::SetFrameName(const QString& label)
{
    // The exchange reads this box when it logs a frame, so the label must be set before the send
    // it describes and stays in force until the next one.
    txtFrameName->setText(label);
}

// ---------------------------------------------------------------------------
// Tag operations

QString frmQA70NX_NDEFmessage_Type4A::WriteNDEFMessageType4A(const QString& message)
{
    io_->WriteNDEFMessage(message);
    // The returned text is empty however the write ended, so it tells the caller nothing about the
    // outcome.
    return {};
}

void frmQA70NX_NDEFmessage_Type4A::cmdReadNDEFmessage_Click()
{
    // The read leaves the buttons on but keeps the window busy: no other tag
    // operation starts in its yields.
    tw::BusyGuard run(panel->busy());
    // The guard tests false when another operation already holds the busy flag; the click is then
    // dropped, not queued.
    if (!run)
        return;
    // A failed read arrives here as no value, with its reason already in the log.
    ShowDecodedMessage(ReadStoredMessage());
}

std::optional<QString> frmQA70NX_NDEFmessage_Type4A::ReadStoredMessage()
{
    // Takes no busy guard of its own: the click handler above holds it around the call, and
    // another caller has to see to that itself.
    return io_->ReadNDEFMessage();
}

void frmQA70NX_NDEFmessage_Type4A::cmdMifareInitProcedure_Click()
{
    // Held here rather than in the procedure, so it covers every early return there, and also the
    // processEvents call at its end, where a waiting click could otherwise start a second run.
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    DesfireInitializationProcedure();
}
