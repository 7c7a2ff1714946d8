#include "ndef/activation/Iso14443aNdefWindow.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/Wait.h"

namespace {

constexpr long long kRfOffWaitYields = 1001LL * 101;

}  // namespace

Iso14443aNdefWindow::Iso14443aNdefWindow(tw::LinkWindow window, NdefPanelOptions options, QWidget* parent)
    : QWidget(parent), link_(window)
{
    // The activation's own frame never shows: its button runs before every
    // tag operation and its boxes carry the UID and the steps.
    FraAnticolRoutine = new QGroupBox(this);
    FraAnticolRoutine->setObjectName(QStringLiteral("FraAnticolRoutine"));
    {
        auto* l = new QVBoxLayout(FraAnticolRoutine);
        cmdIso14443ACompleteProcedure =
            new QPushButton(QStringLiteral("Launch iso14443-A anticollision && RATS && PPS"));
        cmdIso14443ACompleteProcedure->setObjectName(QStringLiteral("cmdIso14443ACompleteProcedure"));
        txtAnticolisionProcessUID = new QLineEdit;
        txtAnticolisionProcessUID->setObjectName(QStringLiteral("txtAnticolisionProcessUID"));
        txtAnticolisionProcessUID->setReadOnly(true);
        fgAnticolProcess = new QTableWidget(10, 3);
        fgAnticolProcess->setObjectName(QStringLiteral("fgAnticolProcess"));
        l->addWidget(cmdIso14443ACompleteProcedure);
        l->addWidget(new QLabel(QStringLiteral("UID")));
        l->addWidget(txtAnticolisionProcessUID);
        l->addWidget(fgAnticolProcess);
    }
    FraAnticolRoutine->setVisible(false);

    rtfNdefMessageEdit = new QTextEdit(this);
    rtfNdefMessageEdit->setObjectName(QStringLiteral("rtfNdefMessageEdit"));
    rtfNdefMessageEdit->setAcceptRichText(false);
    cmdReadNDEFmessage = new QPushButton(QStringLiteral("READ NDEF MESSAGE"), this);
    cmdReadNDEFmessage->setObjectName(QStringLiteral("cmdReadNDEFmessage"));

    txtFrameName = new QLineEdit(QStringLiteral("txtFrameName"), this);
    txtRequestFrame = new QLineEdit(this);
    txtAnswerFrame = new QLineEdit(this);
    for (QLineEdit* hidden : {txtFrameName, txtRequestFrame, txtAnswerFrame})
        hidden->setVisible(false);

    panel = new NdefComposerPanel(*this, std::move(options), this);

    link_.setLog(&panel->log());
    link_.showAnswer = [this](const QString& t) { txtAnswerFrame->setText(t); };
    link_.dataRates = [this] { return tw::DataRates{gIso14443A_request_dataRate, gIso14443A_answer_dataRate}; };
    activation_ = std::make_unique<ndefa::Iso14443aActivation>(
        ndefa::ActivationBoxes{txtFrameName, txtAnswerFrame, txtAnticolisionProcessUID, fgAnticolProcess},
        &panel->log(), [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443A(); });

    connect(cmdIso14443ACompleteProcedure, &QPushButton::clicked, this,
            [this] { cmdIso14443ACompleteProcedure_Click(); });
}

Iso14443aNdefWindow::~Iso14443aNdefWindow() = default;

tw::ExchangeLog& Iso14443aNdefWindow::log()
{
    return panel->log();
}

QString Iso14443aNdefWindow::LogText() const
{
    return panel->log().LogText();
}

QString Iso14443aNdefWindow::FrameName() const
{
    return txtFrameName->text();
}

void Iso14443aNdefWindow::LoadCommon()
{
    tw::AppState& app = tw::App();
    panel->LoadPanel();
    panel->log().ClearLog();
    panel->rtfLogEdit->setVisible(true);
    panel->rtfLogEdit->setReadOnly(true);
    rtfNdefMessageEdit->clear();
    rtfNdefMessageEdit->setVisible(true);
    rtfNdefMessageEdit->setReadOnly(true);
    app.gNdefMessageBox = rtfNdefMessageEdit;
    app.gVcardTextBox = panel->rtfVCARDTextEdit;
    panel->rtfVCARDTextEdit->clear();
    panel->rtfVCARDTextEdit->setReadOnly(false);
    bTagDetected = false;
    fgAnticolProcess->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("answer"),
                                                 QStringLiteral("request")});
    gIso14443A_request_dataRate = tw::kRate106;
    gIso14443A_answer_dataRate = tw::kRate106;
}

void Iso14443aNdefWindow::closeEvent(QCloseEvent* event)
{
    tw::App().gAutoLoop = false;
    event->accept();
}

void Iso14443aNdefWindow::note(const QString& text)
{
    panel->log().EventLine(text);
}

void Iso14443aNdefWindow::CycleRFField()
{
    link_.DEMO_QA70NX_RF_OFF();
    tw::WaitYields(kRfOffWaitYields);
    note(QStringLiteral("RF OFF"));
    link_.DEMO_QA70NX_A_select_iso14443A(tw::kRate106, tw::kRate106);
    note(QStringLiteral("RF ON"));
}

void Iso14443aNdefWindow::cmdIso14443ACompleteProcedure_Click()
{
    panel->log().Append(QStringLiteral("\r\n"));
    CycleRFField();
    bTagDetected = false;
    bTagDetected = activation_->Run(activationOptions());
}

bool Iso14443aNdefWindow::activate(const QString& noTagText)
{
    cmdIso14443ACompleteProcedure_Click();
    if (!bTagDetected) {
        note(noTagText);
        return false;
    }
    note(QStringLiteral("TAG DETECTED (UID = ") + txtAnticolisionProcessUID->text() + u')');
    return true;
}
