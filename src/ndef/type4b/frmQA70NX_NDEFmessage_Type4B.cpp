// The type 4B NDEF window: controls, load, the RF cycle and the REQB / ATTRIB
// activation before every tag operation, the NDEF read and the write of the
// composed message over ISO-DEP blocks.
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ndef/activation/Iso14443bActivation.h"
#include "codec/NdefDecoder.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "shell/FrameRefusal.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowClose.h"
#include "widgets/IBlockBoxes.h"

namespace {

NdefPanelOptions PanelOptions()
{
    NdefPanelOptions options;
    options.variant = NdefPanelVariant::SingleRecordTag;
    options.mimeHidden = true;
    return options;
}

}  // namespace

frmQA70NX_NDEFmessage_Type4B::frmQA70NX_NDEFmessage_Type4B(QWidget* parent)
    : NdefTagWindow(tw::LinkWindow::frmQA70NX_NDEFmessage_Type4B, PanelOptions(), parent)
{
    setObjectName(QStringLiteral("frmQA70NX_NDEFmessage_Type4B"));
    setWindowTitle(QString::fromLatin1(kCaption));
    buildControls();
    link_.dataRates = [this] { return tw::DataRates{gIso14443B_request_dataRate, gIso14443B_answer_dataRate}; };
    exchange_ = std::make_unique<ndef4::IBlockExchange>(
        type4a::IsoDepAirB(), ndef4::LineEditBoxes(txtFrameName, txtRequestFrame, txtAnswerFrame), &panel->log(),
        [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443B(); });
    Form_Load();
}

frmQA70NX_NDEFmessage_Type4B::~frmQA70NX_NDEFmessage_Type4B() = default;

void frmQA70NX_NDEFmessage_Type4B::buildControls()
{
    // The file options and the activation frame never show: the procedures
    // read and write their controls.
    FraFilesForNdefUI = new QGroupBox(this);
    FraFilesForNdefUI->setObjectName(QStringLiteral("FraFilesForNdefUI"));
    {
        auto* l = new QVBoxLayout(FraFilesForNdefUI);
        auto* row = new QHBoxLayout;
        for (int i = 0; i < 8; ++i) {
            optfileNbForNdefUI[size_t(i)] = new QRadioButton(QString::number(i + 1), FraFilesForNdefUI);
            optfileNbForNdefUI[size_t(i)]->setObjectName(QStringLiteral("optfileNbForNdefUI_%1").arg(i));
            row->addWidget(optfileNbForNdefUI[size_t(i)]);
        }
        l->addLayout(row);
        auto* label4 = new QLabel(QStringLiteral("Select NDEF or proprietary file"), FraFilesForNdefUI);
        label4->setObjectName(QStringLiteral("Label4"));
        label4->setAlignment(Qt::AlignCenter);
        l->addWidget(label4);
    }
    FraFilesForNdefUI->setVisible(false);

    fraISO14443B_Anticollision = new ndefb::Iso14443bActivation(
        [this](const QString& caption, const QString& request, const QStringList& boxes) {
            return activationExchange(caption, request, boxes);
        },
        this);
    fraISO14443B_Anticollision->setVisible(false);

    LayOut(QStringLiteral("NFC Type 4B - NDEF Message user interface"), QStringLiteral("lbl_title_ISO14443B_2"), {},
           {FraFilesForNdefUI, fraISO14443B_Anticollision});

    connect(cmdReadNDEFmessage, &QPushButton::clicked, this, [this] { cmdReadNDEFmessage_Click(); });
}

// ---------------------------------------------------------------------------
// Load, unload, buttons

void frmQA70NX_NDEFmessage_Type4B::Form_Load()
{
    move(1325 / 15, 0);
    resize(15015 / 15, 10650 / 15);
    tw::AppState& app = tw::App();
    app.gWinOpenType4B = true;
    LoadCommon();
    gIso14443B_request_dataRate = tw::kRate106;
    gIso14443B_answer_dataRate = tw::kRate106;
    optfileNbForNdefUI[0]->setChecked(true);
    for (size_t i = 1; i < optfileNbForNdefUI.size(); ++i)
        optfileNbForNdefUI[i]->setEnabled(false);

    if (app.gWinOpenIso14443BNfc) {
        // Opened from the ISO14443-B NFC window: its file options, once; the
        // protocol stays the one that window selected.
        if (const auto* nfc = dynamic_cast<const NdefFileOptionsSource*>(tw::Windows().find(tw::win::ISO14443B_NFC))) {
            const std::array<bool, 8> enabled = nfc->NdefFileOptionsEnabled();
            for (size_t i = 0; i < optfileNbForNdefUI.size(); ++i)
                optfileNbForNdefUI[i]->setEnabled(enabled[i]);
        }
        return;
    }
    link_.DEMO_QA70NX_A_select_iso14443B(gIso14443B_request_dataRate, gIso14443B_answer_dataRate);
}

void frmQA70NX_NDEFmessage_Type4B::closeEvent(QCloseEvent* event)
{
    tw::CloseStoppingRun(this, event, {&panel->busy(), [] { tw::App().gAutoLoop = false; }, [] {
                                           tw::App().gAutoLoop = false;
                                           tw::App().gWinOpenType4B = false;
                                       }});
}

void frmQA70NX_NDEFmessage_Type4B::EnableButtons(bool enabled)
{
    cmdReadNDEFmessage->setEnabled(enabled);
    panel->EnablePanelControls(enabled);
}

void frmQA70NX_NDEFmessage_Type4B::SetFrameName(const QString& label)
{
    txtFrameName->setText(label);
}

int frmQA70NX_NDEFmessage_Type4B::ChosenNdefFile() const
{
    for (size_t i = 0; i < optfileNbForNdefUI.size(); ++i)
        if (optfileNbForNdefUI[i]->isChecked())
            return int(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Reader link and activation

void frmQA70NX_NDEFmessage_Type4B::SelectProtocol()
{
    link_.DEMO_QA70NX_A_select_iso14443B(tw::kRate106, tw::kRate106);
}

QString frmQA70NX_NDEFmessage_Type4B::activationExchange(const QString& caption, const QString& request,
                                                        const QStringList& boxes)
{
    const tw::RefusalView view{[this](const QString& t) { txtRequestFrame->setText(t); },
                               [this](const QString& t) { txtAnswerFrame->setText(t); }, &panel->log()};
    if (tw::RefusesParts(boxes, caption, view) || tw::RefusesFrame(request, caption, view))
        return {};
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443B(); });
    activationLinkLost_ = activationLinkLost_ || tw::LinkStayedLost(r);
    txtRequestFrame->setText(request);
    txtAnswerFrame->setText(r.answer);
    panel->log().ExchangeLogEntry(caption, tw::App().gDllKwSendReceive, request, txtAnswerFrame->text());
    return txtAnswerFrame->text();
}

void frmQA70NX_NDEFmessage_Type4B::cmd_ISO14443B_ReqB_Click()
{
    fraISO14443B_Anticollision->cmd_ISO14443B_ReqB_Click();
}

void frmQA70NX_NDEFmessage_Type4B::cmd_ISO14443B_Attrib_Click()
{
    if (fraISO14443B_Anticollision->cmd_ISO14443B_Attrib_Click())
        bTagDetected = true;
}

bool frmQA70NX_NDEFmessage_Type4B::ActivateTag()
{
    bTagDetected = false;
    activationLinkLost_ = false;
    CycleRFField();
    fraISO14443B_Anticollision->FieldCycled();
    cmd_ISO14443B_ReqB_Click();
    // A merged ATQB names no card to ATTRIB.
    if (!ActivationCollided())
        cmd_ISO14443B_Attrib_Click();
    return bTagDetected;
}

tw::NoTagReason frmQA70NX_NDEFmessage_Type4B::ActivationFailure() const
{
    if (ActivationCollided())
        return tw::NoTagReason::Collision;
    return activationLinkLost_ ? tw::NoTagReason::BoardLost : tw::NoTagReason::NoAnswer;
}

bool frmQA70NX_NDEFmessage_Type4B::ActivationCollided() const
{
    return fraISO14443B_Anticollision->ReqbCollided();
}

// ---------------------------------------------------------------------------
// Tag operations

QString frmQA70NX_NDEFmessage_Type4B::WriteNDEFMessageType4B(const QString& message)
{
    ndef4::Type4NdefIo io(ndef4::kType4BProfile, *exchange_, panel->log(), *this);
    io.WriteNDEFMessage(message);
    return {};
}

void frmQA70NX_NDEFmessage_Type4B::cmdReadNDEFmessage_Click()
{
    // The read leaves the buttons on but keeps the window busy: no other tag
    // operation starts in its yields.
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    ndef4::Type4NdefIo io(ndef4::kType4BProfile, *exchange_, panel->log(), *this);
    ShowDecodedMessage(io.ReadNDEFMessage());
}
