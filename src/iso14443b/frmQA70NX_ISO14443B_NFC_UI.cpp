// The NFC-B window: controls of its ISO14443-B panel and frame area, opening
// in its two variants, the panel switches, the log, the CRC_B calculator, the
// type B activation requests and the reader link.
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/BoxKeys.h"
#include "widgets/CaptionedBoxes.h"
#include "air/iso14443b/Iso14443bActivation.h"
#include "air/iso14443b/Iso14443bAnswers.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "codec/NdefMessageListing.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/BoardWait.h"
#include "shell/Crc.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowClose.h"

using namespace iso14443b;

namespace {

// The read-only boxes that only show a command code.
QLineEdit* CodeBox(const char* code, QWidget* parent)
{
    auto* box = Box(QString::fromLatin1(code), 2, 30, parent, true);
    box->setReadOnly(true);
    box->setStyleSheet(QStringLiteral("background: palette(button)"));
    return box;
}

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }


// An odd number of digits, or none, cannot be sent as bytes.
bool WholeBytes(const QString& digits) { return !digits.isEmpty() && digits.size() % 2 == 0; }

const char* const kAtqbResets[] = {"ATQB ANSWER :  : ", "FIRST BYTE : ",     "PUPI : ",
                                   "APPLICATION DATA : ", "PROTOCOL INFO : ", "CRC : "};
const char* const kAttribResets[] = {"Answer : ", "MBLI / CID : ",      "MBLI : ",
                                     "CID : ",    "HLR (optional) : ", "CRC : "};

} // namespace

frmQA70NX_ISO14443B_NFC_UI::frmQA70NX_ISO14443B_NFC_UI(QWidget* parent)
    : QWidget(parent), log_(this), link_(tw::LinkWindow::frmQA70NX_ISO14443B_NFC_UI, &log_),
      request_(type4a::IsoDepAirB()), engine_(request_, *this),
      commands_(request_, engine_, QStringLiteral("ISO14443-B"), 255, type4a::NfcBVariant())
{
    setObjectName(tw::win::ISO14443B_NFC);
    link_.showRequest = [this](const QString& r) { txtRequestFrame->setText(r); };
    link_.showAnswer = [this](const QString& a) { txtAnswerFrame->setText(a); };
    link_.dataRates = [this] { return tw::DataRates{gIso14443BNFC_request_dataRate, gIso14443BNFC_answer_dataRate}; };
    commands_.messageListing = [this](QString& message) { return ndef::NDEFMessageListing(message, log_); };
    buildControls();
    connectBlockHandlers();
    resize(kLoadWidth, kLoadHeight);
    Form_Load();
}

frmQA70NX_ISO14443B_NFC_UI::~frmQA70NX_ISO14443B_NFC_UI()
{
    unload();
    // The boxes lose the focus while the children go: their key rules and
    // handlers must not reach the members already gone.
    qDeleteAll(findChildren<BoxKeys*>());
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

// ---------------------------------------------------------------------------
// Controls

void frmQA70NX_ISO14443B_NFC_UI::buildControls()
{
    auto* root = new QGridLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setVerticalSpacing(3);
    lbl_title_ISO14443B = new QLabel(this);
    QFont title = lbl_title_ISO14443B->font();
    title.setBold(true);
    lbl_title_ISO14443B->setFont(title);
    root->addWidget(lbl_title_ISO14443B, 0, 0, Qt::AlignHCenter);
    Framode[0] = buildIso14443BPanel();
    Framode[1] = buildNfcPanel();
    auto* panels = new QVBoxLayout;
    panels->addWidget(Framode[0]);
    panels->addWidget(Framode[1]);
    root->addLayout(panels, 1, 0);
    root->addWidget(buildFileFrames(), 0, 1, 3, 1);
    root->addWidget(buildFrameArea(), 2, 0);
    root->setRowStretch(1, 1);
    root->setColumnStretch(0, 1);
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildIso14443BPanel()
{
    auto* panel = new QWidget(this);
    auto* l = new QVBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);

    // REQB / WUPB
    auto* reqb = new QGroupBox(QStringLiteral(" REQB / WUPB "), panel);
    reqb->setObjectName(QStringLiteral("frmREQB_WUPB_answer"));
    {
        auto* g = new QGridLayout(reqb);
        txtREQBrequest_cmd = CodeBox("05", reqb);
        txt_iso14443B_reqB_afi = Box(QStringLiteral("00"), 2, 30, reqb, true);
        std::vector<std::pair<QWidget*, QString>> bits{{txtREQBrequest_cmd, QStringLiteral("cmd")},
                                                       {txt_iso14443B_reqB_afi, QStringLiteral("AFI")}};
        for (int k = 7; k >= 0; --k) {
            txt_ISO14443B_ReqB_Param[k] = Box(QStringLiteral("0"), 1, 22, reqb, true);
            txt_ISO14443B_ReqB_Param[k]->setReadOnly(k >= 3);
            bits.emplace_back(txt_ISO14443B_ReqB_Param[k], QStringLiteral("b%1").arg(k + 1));
        }
        g->addWidget(Captioned(reqb, QString(), bits), 0, 0, 2, 1);
        g->addWidget(Label("RFU (b8 to b6)   N (b3 to b1)", reqb), 2, 0);
        auto* kind = new QWidget(reqb);
        auto* kl = new QVBoxLayout(kind);
        kl->setContentsMargins(0, 0, 0, 0);
        optReqbWupb[0] = new QRadioButton(QStringLiteral("0 = REQB / SENSB_REQ"), kind);
        optReqbWupb[1] = new QRadioButton(QStringLiteral("1 = WUPB / ALLB_REQ"), kind);
        optReqbWupb[0]->setChecked(true);
        kl->addWidget(optReqbWupb[0]);
        kl->addWidget(optReqbWupb[1]);
        g->addWidget(kind, 0, 1, 2, 1);
        auto* ext = new QGroupBox(QStringLiteral("Extended ATQA"), reqb);
        auto* el = new QHBoxLayout(ext);
        optExtendedATQA[0] = new QRadioButton(QStringLiteral("0"), ext);
        optExtendedATQA[1] = new QRadioButton(QStringLiteral("1"), ext);
        optExtendedATQA[0]->setChecked(true);
        el->addWidget(optExtendedATQA[0]);
        el->addWidget(optExtendedATQA[1]);
        g->addWidget(ext, 0, 2, 2, 1);
        cmd_ISO14443B_ReqBWupB = new QPushButton(QStringLiteral("REQB SENSB_REQ"), reqb);
        g->addWidget(cmd_ISO14443B_ReqBWupB, 0, 3);
        chkReqBWupBLoop = new QCheckBox(QStringLiteral("loop"), reqb);
        tw::LoopBox(chkReqBWupBLoop);
        REQB_ProgressBar = new QProgressBar(reqb);
        g->addWidget(chkReqBWupBLoop, 1, 3);
        g->addWidget(REQB_ProgressBar, 2, 3);
        lblReqBanswer = Label(kAtqbResets[0], reqb);
        lblReqBanswer_FirstByte = Label(kAtqbResets[1], reqb);
        lblReqBanswer_Pupi = Label(kAtqbResets[2], reqb);
        lblReqBanswer_ApplicationData = Label(kAtqbResets[3], reqb);
        lblReqBanswer_ProtocolInfo = Label(kAtqbResets[4], reqb);
        lblReqBanswer_Crc = Label(kAtqbResets[5], reqb);
        g->addWidget(lblReqBanswer, 3, 0, 1, 4);
        auto* fields = new QHBoxLayout;
        for (QLabel* label : {lblReqBanswer_FirstByte, lblReqBanswer_Pupi, lblReqBanswer_ApplicationData,
                              lblReqBanswer_ProtocolInfo, lblReqBanswer_Crc})
            fields->addWidget(label);
        fields->addStretch();
        g->addLayout(fields, 4, 0, 1, 4);
        g->setColumnStretch(4, 1);
    }
    l->addWidget(reqb);

    // ATTRIB
    auto* attrib = new QGroupBox(QStringLiteral(" ATTRIB "), panel);
    {
        auto* g = new QGridLayout(attrib);
        txtAttriBrequest_cmd = CodeBox("1D", attrib);
        txtAttriBrequest_Pupi = Box(QStringLiteral("00000000"), 8, 80, attrib, true);
        txtAttriBrequest_autorizedRespTime = Box(QStringLiteral("00"), 2, 30, attrib, true);
        txtAttriBrequest_MaxFrameSize = Box(QStringLiteral("04"), 2, 30, attrib, true);
        txtAttriBrequest_ISO14443compliant = Box(QStringLiteral("01"), 2, 30, attrib, true);
        txtDIDvalue[0] = Box(QStringLiteral("00"), 2, 30, attrib, true);
        g->addWidget(Captioned(attrib, QString(), {{txtAttriBrequest_cmd, QStringLiteral("cmd")},
                                        {txtAttriBrequest_Pupi, QStringLiteral("PUPI")},
                                        {txtAttriBrequest_autorizedRespTime, QStringLiteral("Authorized response time")},
                                        {txtAttriBrequest_MaxFrameSize, QStringLiteral("Max frame size")},
                                        {txtAttriBrequest_ISO14443compliant, QStringLiteral("ISO14443 compliant")},
                                        {txtDIDvalue[0], QStringLiteral("RFU (b8 to b5)\n CID (b4 to b1)")}}),
                     0, 0);
        cmd_ISO14443B_Attrib = new QPushButton(QStringLiteral("ATTRIB"), attrib);
        g->addWidget(cmd_ISO14443B_Attrib, 0, 1, Qt::AlignTop);
        lblAttriBanswer = Label(kAttribResets[0], attrib);
        lblAttriBanswer_MBLI_CID = Label(kAttribResets[1], attrib);
        lblAttriBanswer_MBLI = Label(kAttribResets[2], attrib);
        lblAttriBanswer_CID = Label(kAttribResets[3], attrib);
        lblAttriBanswer_HLRoptional = Label(kAttribResets[4], attrib);
        lblAttriBanswer_Crc = Label(kAttribResets[5], attrib);
        lblAttriBanswer_HLRoptional->hide();
        auto* answer = new QGridLayout;
        answer->addWidget(lblAttriBanswer, 0, 0, 1, 3);
        answer->addWidget(lblAttriBanswer_MBLI_CID, 1, 0);
        answer->addWidget(lblAttriBanswer_MBLI, 1, 1);
        answer->addWidget(lblAttriBanswer_CID, 1, 2);
        answer->addWidget(lblAttriBanswer_HLRoptional, 2, 0, 1, 3);
        answer->addWidget(lblAttriBanswer_Crc, 3, 0, 1, 3);
        answer->setColumnStretch(3, 1);
        g->addLayout(answer, 1, 0, 1, 3);
        g->setColumnStretch(2, 1);
    }
    l->addWidget(attrib);

    // HLTB
    auto* hltb = new QGroupBox(QStringLiteral(" HLTB "), panel);
    {
        auto* g = new QHBoxLayout(hltb);
        txtHLTBrequest_cmd = CodeBox("50", hltb);
        txtHLTBrequest_Pupi = Box(QStringLiteral("00000000"), 8, 80, hltb, true);
        g->addWidget(Captioned(hltb, QString(), {{txtHLTBrequest_cmd, QStringLiteral("cmd")},
                                      {txtHLTBrequest_Pupi, QStringLiteral("PUPI")}}));
        cmd_ISO14443B_HLTB = new QPushButton(QStringLiteral("HLTB SENSB_RES"), hltb);
        g->addWidget(cmd_ISO14443B_HLTB, 0, Qt::AlignTop);
        lblHLTBanswer = Label("Answer : ", hltb);
        g->addWidget(lblHLTBanswer, 1);
    }
    l->addWidget(hltb);

    // Any frame
    auto* any = new QHBoxLayout;
    txt_ISO14443BNFC_AnyFrame = new QLineEdit(panel);
    cmd_ISO14443BNFC_SendFrame = new QPushButton(QStringLiteral("Send any frame"), panel);
    any->addWidget(txt_ISO14443BNFC_AnyFrame, 1);
    any->addWidget(cmd_ISO14443BNFC_SendFrame);
    l->addLayout(any);
    l->addStretch();

    // Input rules of the boxes.
    new BoxKeys(txt_iso14443B_reqB_afi, KeyRule::Hex, [this] {
        txt_iso14443B_reqB_afi->setText(NormaliseHexBox(txt_iso14443B_reqB_afi->text(), 0xFF, 2));
    });
    for (QLineEdit* box : {txtAttriBrequest_autorizedRespTime, txtAttriBrequest_MaxFrameSize,
                           txtAttriBrequest_ISO14443compliant})
        new BoxKeys(box, KeyRule::Hex, [box] { box->setText(NormaliseHexBox(box->text(), 0xFF, 2)); });
    for (QLineEdit* box : {txtAttriBrequest_Pupi, txtHLTBrequest_Pupi})
        new BoxKeys(box, KeyRule::Hex, [box] {
            bool ok = false;
            const quint32 v = box->text().toUInt(&ok, 16);
            if (ok)
                box->setText(QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')).toUpper());
        });
    for (QLineEdit* box : txt_ISO14443B_ReqB_Param)
        new BoxKeys(box, KeyRule::Bit, [box] { box->setText(NormaliseHexBox(box->text(), 0x01, 1, QStringLiteral("0"))); });
    new BoxKeys(txt_ISO14443BNFC_AnyFrame, KeyRule::Hex, [this] { ColourAnyFrameOnLeave(txt_ISO14443BNFC_AnyFrame); });

    connect(cmd_ISO14443B_ReqBWupB, &QPushButton::clicked, this, [this] { cmd_ISO14443B_ReqBWupB_Click(); });
    connect(cmd_ISO14443B_Attrib, &QPushButton::clicked, this, [this] { cmd_ISO14443B_Attrib_Click(); });
    connect(txtAttriBrequest_Pupi, &QLineEdit::textChanged, this, [this](const QString& pupi) {
        if (!attribAnsweredPupi_.isNull() && pupi != attribAnsweredPupi_)
            clearAttribAnswer();
    });
    connect(cmd_ISO14443B_HLTB, &QPushButton::clicked, this, [this] { cmd_ISO14443B_HLTB_Click(); });
    connect(cmd_ISO14443BNFC_SendFrame, &QPushButton::clicked, this, [this] { cmd_ISO14443BNFC_SendFrame_Click(); });
    for (int i = 0; i < 2; ++i) {
        connect(optReqbWupb[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optReqbWupb_Click(i);
        });
        connect(optExtendedATQA[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optExtendedATQA_Click(i);
        });
    }
    return panel;
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildFrameArea()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("fraRFframes"));
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    lblrequest = Label("request", area);
    lblanswer = Label("answer", area);
    txtRequestFrame = new QLineEdit(area);
    txtAnswerFrame = new QLineEdit(area);
    txtRequestFrame->setReadOnly(true);
    txtAnswerFrame->setReadOnly(true);
    txtFrameName = new QLineEdit(area);
    txtFrameName->hide();
    g->addWidget(lblrequest, 0, 0);
    g->addWidget(txtRequestFrame, 0, 1, 1, 3);
    g->addWidget(lblanswer, 1, 0);
    g->addWidget(txtAnswerFrame, 1, 1, 1, 3);

    txtDataCRC = new QLineEdit(area);
    calculCRC = new QPushButton(QStringLiteral("calcul CRC"), area);
    txtTimeForAnswer = Box(QString(), 0, 70, area, true);
    txtTimeForAnswer->setReadOnly(true);
    g->addWidget(txtDataCRC, 2, 1);
    g->addWidget(calculCRC, 2, 2);
    g->addWidget(txtTimeForAnswer, 2, 3);

    auto* buttons = new QHBoxLayout;
    cmdShowWindows[0] = new QPushButton(QStringLiteral("ISO14443-B "), area);
    cmdShowWindows[1] = new QPushButton(QStringLiteral("NFC TYPE 4B TAG"), area);
    cmdShowWindows[2] = new QPushButton(QStringLiteral("show Log"), area);
    cmdStopPolling = new QPushButton(QStringLiteral("stop"), area);
    tw::StopButton(cmdStopPolling);
    cmdHIDECUSTOMER = new QPushButton(QStringLiteral("HIDE FEATURES NOT DELIVERED TO CUSTOMER"), area);
    cmdDetectGO2 = new QPushButton(QStringLiteral("RF field OFF"), area);
    for (QPushButton* b : cmdShowWindows) {
        b->hide();
        buttons->addWidget(b);
    }
    buttons->addWidget(cmdStopPolling);
    buttons->addWidget(cmdDetectGO2);
    buttons->addWidget(cmdHIDECUSTOMER);
    buttons->addStretch();
    cmdStopPolling->hide();
    cmdHIDECUSTOMER->hide();
    cmdDetectGO2->hide();
    g->addLayout(buttons, 3, 0, 1, 4);

    FraDataRateSend = new QGroupBox(QStringLiteral("  REQUEST datarate  "), area);
    FraDataRateRecv = new QGroupBox(QStringLiteral("  ANSWER datarate  "), area);
    const char* const rates[] = {"106k", "212k", "424k", "848k"};
    for (int side = 0; side < 2; ++side) {
        QGroupBox* frame = side == 0 ? FraDataRateSend : FraDataRateRecv;
        auto& options = side == 0 ? optIso14443AdataRateSend : optIso14443AdataRateRecv;
        auto* fl = new QHBoxLayout(frame);
        for (int i = 0; i < 4; ++i) {
            options[i] = new QRadioButton(QString::fromLatin1(rates[i]), frame);
            fl->addWidget(options[i]);
            connect(options[i], &QRadioButton::toggled, this, [this, side, i](bool on) {
                if (on)
                    optDataRate_Click(side == 0, i);
            });
        }
        options[0]->setChecked(true);
    }
    g->addWidget(FraDataRateSend, 4, 0, 1, 2);
    g->addWidget(FraDataRateRecv, 4, 2, 1, 2);

    rtfISO14443BNFCLogEdit = log_.pane();
    rtfISO14443BNFCLogEdit->setParent(area);
    cmdSaveLog = new QPushButton(QStringLiteral("save log"), area);
    cmdClearLog = new QPushButton(QStringLiteral("clear log"), area);
    g->addWidget(rtfISO14443BNFCLogEdit, 0, 4, 5, 1);
    auto* logButtons = new QVBoxLayout;
    logButtons->addWidget(cmdSaveLog);
    logButtons->addWidget(cmdClearLog);
    logButtons->addStretch();
    g->addLayout(logButtons, 0, 5, 5, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(4, 2);
    rtfISO14443BNFCLogEdit->hide();
    cmdSaveLog->hide();
    cmdClearLog->hide();
    rtfISO14443BNFCLogEdit->setMinimumHeight(110);
    tw::KeepLogWidth(rtfISO14443BNFCLogEdit);

    new BoxKeys(txtDataCRC, KeyRule::Hex, [this] {
        const bool ok = WholeBytes(txtDataCRC->text());
        calculCRC->setEnabled(ok);
        SetRedText(txtDataCRC, !ok);
    });
    // The two panels' buttons select the reader for their protocol; the log's
    // button only shows or hides it.
    for (int i = 0; i < 2; ++i)
        connect(cmdShowWindows[i], &QPushButton::clicked, this, [this, i] {
            tw::BusyGuard guard(busy_);
            if (guard)
                cmdShowWindows_Click(i);
        });
    connect(cmdShowWindows[2], &QPushButton::clicked, this, [this] { cmdShowWindows_Click(2); });
    connect(calculCRC, &QPushButton::clicked, this, [this] { calculCRC_Click(); });
    // The log is shown, cleared and saved beside the board, at once while it waits
    // inside a call, and during the window's own run (the save in the run's turns).
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { cmdClearLog_Click(); });
    connect(cmdSaveLog, &QPushButton::clicked, this, [this] { cmdSaveLog_Click(); });
    tw::WorksWhileBoardWaits({cmdShowWindows[2], cmdClearLog, cmdSaveLog});
    connect(cmdStopPolling, &QPushButton::clicked, this, [this] { cmdStopPolling_Click(); });
    connect(cmdHIDECUSTOMER, &QPushButton::clicked, this, [this] { cmdHIDECUSTOMER_Click(); });
    connect(cmdDetectGO2, &QPushButton::clicked, this, [this] { run([this] { cmdDetectGO2_Click(); }); });
    return area;
}

// ---------------------------------------------------------------------------
// Window

void frmQA70NX_ISO14443B_NFC_UI::run(const std::function<void()>& command)
{
    tw::BusyGuard guard(busy_);
    if (!guard)
        return;
    readBoxes();
    EnableButtons(false);
    command();
    EnableButtons(true);
    showState();
}

void frmQA70NX_ISO14443B_NFC_UI::Form_Load()
{
    tw::AppState& app = tw::App();
    app.gWinOpenIso14443BNfc = true;
    log_.ClearLog();
    writeGridHeadings();
    gIso14443BNFC_request_dataRate = gIso14443BNFC_answer_dataRate = tw::kRate106;
    cmdHIDECUSTOMER_Click();
    cmdShowWindows_Click(0);
    // ShowRfFrameArea
    EnableButtons(false);
    for (QPushButton* b : cmdShowWindows)
        b->show();
    lblrequest->setText(QStringLiteral("rf request"));
    lblanswer->setText(QStringLiteral("rf answer"));
    EnableButtons(true);
    if (app.gProduct.Reference == QLatin1String("ISO14443-B")) {
        cmdShowWindows[0]->hide();
        cmdShowWindows[1]->hide();
        lbl_title_ISO14443B->setText(QStringLiteral("ISO14443-B  user interface"));
        setWindowTitle(QStringLiteral("   ISO14443-B   user interface  "));
    } else {
        lbl_title_ISO14443B->setText(QStringLiteral("ISO14443-B NFC  user interface"));
        setWindowTitle(QStringLiteral("   ISO14443-B  NFC  user interface  "));
    }
    showState();
}

void frmQA70NX_ISO14443B_NFC_UI::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    Form_Unload();
}

void frmQA70NX_ISO14443B_NFC_UI::Form_Unload()
{
    tw::AppState& app = tw::App();
    app.gAutoLoop = false;
    link_.DEMO_QA70NX_RF_OFF();
    app.gWinOpenIso14443BNfc = false;
}

void frmQA70NX_ISO14443B_NFC_UI::closeEvent(QCloseEvent* event)
{
    tw::CloseStoppingRun(this, event, {&busy_, [] { tw::App().gStopRequested = true; }, [this] { unload(); }});
}

void frmQA70NX_ISO14443B_NFC_UI::EnableButtons(bool enabled)
{
    for (QWidget* w : commandControls_)
        w->setEnabled(enabled);
}

void frmQA70NX_ISO14443B_NFC_UI::cmdShowWindows_Click(int index)
{
    switch (index) {
    case 0:
        nfcPanelShown_ = false;
        Framode[1]->hide();
        Framode[0]->show();
        cmdShowWindows[0]->setEnabled(false);
        cmdShowWindows[1]->setEnabled(true);
        cmdShowWindows[2]->setEnabled(true);
        FraDataRateSend->hide();
        FraDataRateRecv->hide();
        link_.DEMO_QA70NX_A_select_iso14443BNFC(tw::kRate106, tw::kRate106);
        // The file frames' column goes out of view with the NFC panel.
        FraCCfileAnalysis->parentWidget()->hide();
        resize(kLoadWidth, height());
        break;
    case 1:
        nfcPanelShown_ = true;
        Framode[0]->hide();
        Framode[1]->show();
        cmdShowWindows[0]->setEnabled(true);
        cmdShowWindows[1]->setEnabled(false);
        cmdShowWindows[2]->setEnabled(true);
        if (expertShown_) {
            FraDataRateSend->hide();
            FraDataRateRecv->hide();
        }
        link_.DEMO_QA70NX_A_select_NFC(gIso14443BNFC_request_dataRate, gIso14443BNFC_answer_dataRate);
        FraCCfileAnalysis->parentWidget()->show();
        resize(kNfcWidth, height());
        break;
    case 2: {
        const bool show = cmdShowWindows[2]->text() == QLatin1String("show Log");
        cmdShowWindows[2]->setText(show ? QStringLiteral("hide Log") : QStringLiteral("show Log"));
        rtfISO14443BNFCLogEdit->setVisible(show);
        cmdClearLog->setVisible(show);
        cmdSaveLog->setVisible(show);
        break;
    }
    default: break;
    }
}

// The expert controls: data rates, I-block chaining, the REQB loop, the
// application version and the expected CRCs of the answers.
void frmQA70NX_ISO14443B_NFC_UI::cmdHIDECUSTOMER_Click()
{
    expertShown_ = !expertShown_;
    cmdHIDECUSTOMER->setText(expertShown_ ? QStringLiteral("HIDE FEATURES NOT DELIVERED TO CUSTOMER")
                                          : QStringLiteral("SHOW FEATURES NOT DELIVERED TO CUSTOMER"));
    for (QWidget* w : std::initializer_list<QWidget*>{FraDataRateSend, FraDataRateRecv, FraChainingManagement,
                                                      chkReqBWupBLoop, REQB_ProgressBar, FraVersion,
                                                      cmdVerifyCRC_all_answers})
        w->setVisible(expertShown_);
    for (QLineEdit* box : txt_verifyCRC)
        box->setVisible(expertShown_);
}

void frmQA70NX_ISO14443B_NFC_UI::cmdDetectGO2_Click()
{
    const bool off = cmdDetectGO2->text() == QLatin1String("RF field OFF");
    if (off) {
        // Without the field no card stays activated.
        clearAttribAnswer();
        link_.DEMO_QA70NX_RF_OFF();
        tw::WaitYields(1001LL * 101);
    } else {
        link_.DEMO_QA70NX_A_select_iso14443BNFC(tw::kRate106, tw::kRate106);
    }
    cmdDetectGO2->setText(off ? QStringLiteral("RF field ON") : QStringLiteral("RF field OFF"));
    log_.EventLine(cmdDetectGO2->text());
}

// CRC_B of the typed bytes, low byte first; only the result box is written.
void frmQA70NX_ISO14443B_NFC_UI::calculCRC_Click()
{
    const QString text = txtDataCRC->text();
    if (!WholeBytes(text)) {
        txtTimeForAnswer->clear();
        return;
    }
    bool ok = false;
    const QByteArray bytes = tw::HexPairsToBytes(text, &ok);
    if (!ok || text.contains(u' ')) {
        txtTimeForAnswer->setText(QStringLiteral("ERROR"));
        SetRedText(txtDataCRC, true);
        return;
    }
    txtTimeForAnswer->setText(tw::CRC_B_OfBytes(bytes, static_cast<qint32>(bytes.size())));
}

void frmQA70NX_ISO14443B_NFC_UI::cmdClearLog_Click() { log_.ClearLog(); }

void frmQA70NX_ISO14443B_NFC_UI::cmdSaveLog_Click()
{
    if (!log_.isEmpty())
        log_.SaveLog(this);
}

void frmQA70NX_ISO14443B_NFC_UI::cmdShowNDEF_Click() { tw::ShowWindow(tw::win::NdefType4B, cmdShowNDEF->text()); }

std::array<bool, 8> frmQA70NX_ISO14443B_NFC_UI::NdefFileOptionsEnabled() const
{
    std::array<bool, 8> enabled{};
    for (size_t i = 0; i < enabled.size(); ++i)
        enabled[i] = optNDEFfileNumber[i] && optNDEFfileNumber[i]->isEnabled();
    return enabled;
}

void frmQA70NX_ISO14443B_NFC_UI::cmdStopPolling_Click()
{
    tw::App().gStopRequested = true;
    busy_.RequestStop();
}

// ---------------------------------------------------------------------------
// ISO14443-B activation

QString frmQA70NX_ISO14443B_NFC_UI::activationExchange(const QString& request, const QString& title,
                                                       const QStringList& parts)
{
    const tw::RefusalView view{[this](const QString& t) { txtRequestFrame->setText(t); },
                               [this](const QString& t) { txtAnswerFrame->setText(t); }, &log_};
    if (tw::RefusesParts(parts, title, view) || tw::RefusesFrame(request, title, view))
        return {};
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443B_NFC(); });
    txtRequestFrame->setText(request);
    txtAnswerFrame->setText(r.answer);
    log_.ExchangeLogEntry(title, tw::App().gDllKwSendReceive, request, txtAnswerFrame->text());
    return r.answer;
}

bool frmQA70NX_ISO14443B_NFC_UI::refusesWithoutPupi(const QString& pupi, const QString& title, QLabel* answerLabel,
                                                    const char* caption)
{
    const tw::RefusalView view{[this](const QString& t) { txtRequestFrame->setText(t); },
                               [this, answerLabel, caption](const QString& t) {
                                   txtAnswerFrame->setText(t);
                                   answerLabel->setText(QString::fromLatin1(caption) + t);
                               },
                               &log_};
    return tw::RefusesMissingPart(pupi, QStringLiteral("PUPI"), QStringLiteral("a REQB"), title, view);
}

void frmQA70NX_ISO14443B_NFC_UI::cardActivated(const QString& pupi)
{
    // HLTB halts the card that is active; one activated by the ATTRIB of a typed PUPI,
    // after cards that answered a REQB together, has left the HLTB box empty.
    if (txtHLTBrequest_Pupi->text().isEmpty())
        txtHLTBrequest_Pupi->setText(pupi);
    // A "no PUPI" refusal no longer holds once a card is active: its label goes back
    // to its caption ("Answer : " for both), as the command's next press would leave it.
    const QString refusal = tw::MissingPartReason(QString(), QStringLiteral("PUPI"), QStringLiteral("a REQB"));
    for (QLabel* label : {lblAttriBanswer, lblHLTBanswer})
        if (label->text() == QLatin1String(kAttribResets[0]) + refusal)
            label->setText(QString::fromLatin1(kAttribResets[0]));
}

void frmQA70NX_ISO14443B_NFC_UI::clearAttribAnswer()
{
    attribAnsweredPupi_ = QString();
    const std::array<QLabel*, 6> labels{lblAttriBanswer,     lblAttriBanswer_MBLI_CID,    lblAttriBanswer_MBLI,
                                        lblAttriBanswer_CID, lblAttriBanswer_HLRoptional, lblAttriBanswer_Crc};
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(QString::fromLatin1(kAttribResets[i]));
    lblAttriBanswer_HLRoptional->hide();
}

void frmQA70NX_ISO14443B_NFC_UI::cmd_ISO14443B_ReqBWupB_Click()
{
    run([this] {
        // The REQB reaches every card again: whatever an ATTRIB activated before is gone.
        clearAttribAnswer();
        const std::array<QLabel*, 6> labels{lblReqBanswer,          lblReqBanswer_FirstByte,       lblReqBanswer_Pupi,
                                            lblReqBanswer_ApplicationData, lblReqBanswer_ProtocolInfo, lblReqBanswer_Crc};
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setText(QString::fromLatin1(kAtqbResets[i]));
        txtAttriBrequest_Pupi->setText(QStringLiteral("00000000"));
        txtHLTBrequest_Pupi->setText(QStringLiteral("00000000"));
        std::array<QString, 8> bits;
        for (size_t k = 0; k < bits.size(); ++k)
            bits[k] = txt_ISO14443B_ReqB_Param[k]->text();
        const QString title = optReqbWupb[0]->isChecked() ? QStringLiteral("REQB/SENSB_REQ") : QStringLiteral("WUPB/ALLB_REQ");
        const QString answer = activationExchange(ReqbRequest(txt_iso14443B_reqB_afi->text(), ReqbParam(bits)), title);
        const tw::ActivationOutcome outcome = tw::OutcomeOfAnswer(answer, tw::StatusTrailer::OneByte);
        card_.Record(outcome);
        if (outcome == tw::ActivationOutcome::Collided) {
            // The merged ATQB holds no card's PUPI: nothing for ATTRIB or HLTB to send.
            labels[0]->setText(QString::fromLatin1(kAtqbResets[0]) + QLatin1String(tw::kCollisionLine));
            log_.Note(title, QLatin1String(tw::kCollisionLine));
            txtAttriBrequest_Pupi->clear();
            txtHLTBrequest_Pupi->clear();
            return;
        }
        const AtqbView v = DecodeAtqb(answer);
        if (!v.decoded)
            return;
        const QString texts[6] = {v.answer, v.firstByte, v.pupi, v.applicationData, v.protocolInfo, v.crc};
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->setText(QString::fromLatin1(kAtqbResets[i]) + texts[i]);
        txtAttriBrequest_Pupi->setText(v.pupi);
        txtHLTBrequest_Pupi->setText(v.pupi);
        if (CleanShortRangeAnswer(answer))
            cardActivated(v.pupi);
    });
}

void frmQA70NX_ISO14443B_NFC_UI::cmd_ISO14443B_Attrib_Click()
{
    run([this] {
        const std::array<QLabel*, 6> labels{lblAttriBanswer,     lblAttriBanswer_MBLI_CID,    lblAttriBanswer_MBLI,
                                            lblAttriBanswer_CID, lblAttriBanswer_HLRoptional, lblAttriBanswer_Crc};
        clearAttribAnswer();
        if (refusesWithoutPupi(txtAttriBrequest_Pupi->text(), QStringLiteral("ATTRIB"), labels[0], kAttribResets[0]))
            return;
        const QString request = QStringLiteral("1D") + txtAttriBrequest_Pupi->text()
            + txtAttriBrequest_autorizedRespTime->text() + txtAttriBrequest_MaxFrameSize->text()
            + txtAttriBrequest_ISO14443compliant->text() + txtDIDvalue[0]->text();
        const QString answer = activationExchange(
            request, QStringLiteral("ATTRIB"),
            {txtAttriBrequest_Pupi->text(), txtAttriBrequest_autorizedRespTime->text(),
             txtAttriBrequest_MaxFrameSize->text(), txtAttriBrequest_ISO14443compliant->text(), txtDIDvalue[0]->text()});
        // The card of the PUPI answers alone: it is activated, whatever the REQB before found.
        const tw::ActivationOutcome outcome = tw::OutcomeOfAnswer(answer, tw::StatusTrailer::OneByte);
        card_.Record(outcome);
        if (outcome == tw::ActivationOutcome::Collided) {
            labels[0]->setText(QString::fromLatin1(kAttribResets[0]) + QLatin1String(tw::kCollisionLine));
            return;
        }
        if (CleanShortRangeAnswer(answer))
            cardActivated(txtAttriBrequest_Pupi->text());
        const AttribView v = DecodeAttrib(answer);
        const QString texts[6] = {v.answer, v.mbliCid, v.mbli, v.cid, v.hlr, v.crc};
        for (int i = 0; i < v.filled; ++i)
            labels[i]->setText(QString::fromLatin1(kAttribResets[i]) + texts[i]);
        if (v.filled >= 5)
            lblAttriBanswer_HLRoptional->setVisible(v.hlrShown);
        if (v.filled > 0)
            attribAnsweredPupi_ = txtAttriBrequest_Pupi->text();
    });
}

void frmQA70NX_ISO14443B_NFC_UI::cmd_ISO14443B_HLTB_Click()
{
    run([this] {
        lblHLTBanswer->setText(QStringLiteral("Answer : "));
        if (refusesWithoutPupi(txtHLTBrequest_Pupi->text(), QStringLiteral("HLTB"), lblHLTBanswer, "Answer : "))
            return;
        const QString answer = activationExchange(QStringLiteral("50") + txtHLTBrequest_Pupi->text(), QStringLiteral("HLTB"),
                                                  {txtHLTBrequest_Pupi->text()});
        if (CleanShortRangeAnswer(answer))
            lblHLTBanswer->setText(QStringLiteral("Answer : ") + HltbAnswerText(answer));
    });
}

void frmQA70NX_ISO14443B_NFC_UI::cmd_ISO14443BNFC_SendFrame_Click()
{
    run([this] {
        const QString frame = txt_ISO14443BNFC_AnyFrame->text();
        if (!frame.isEmpty())
            activationExchange(frame, QStringLiteral("SEND FRAME"));
    });
}

void frmQA70NX_ISO14443B_NFC_UI::optReqbWupb_Click(int index)
{
    txt_ISO14443B_ReqB_Param[3]->setText(index == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    cmd_ISO14443B_ReqBWupB->setText(index == 1 ? QStringLiteral("WUPB / ALLB_REQ") : QStringLiteral("REQB / SENSB_REQ"));
}

void frmQA70NX_ISO14443B_NFC_UI::optExtendedATQA_Click(int index)
{
    txt_ISO14443B_ReqB_Param[4]->setText(index == 1 ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmQA70NX_ISO14443B_NFC_UI::optDataRate_Click(bool request, int index)
{
    static const int kCodes[] = {tw::kRate106, tw::kRate212, tw::kRate424, tw::kRate848};
    (request ? gIso14443BNFC_request_dataRate : gIso14443BNFC_answer_dataRate) = kCodes[index];
    if (nfcPanelShown_)
        link_.DEMO_QA70NX_A_select_iso14443BNFC(gIso14443BNFC_request_dataRate, gIso14443BNFC_answer_dataRate);
}
