#include "ndef/activation/Iso14443aNdefWindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/ExchangeLog.h"

Iso14443aNdefWindow::Iso14443aNdefWindow(tw::LinkWindow window, NdefPanelOptions options, QWidget* parent)
    : NdefTagWindow(window, std::move(options), parent)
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

    link_.dataRates = [this] { return tw::DataRates{gIso14443A_request_dataRate, gIso14443A_answer_dataRate}; };
    activation_ = std::make_unique<ndefa::Iso14443aActivation>(
        ndefa::ActivationBoxes{txtFrameName, txtAnswerFrame, txtAnticolisionProcessUID, fgAnticolProcess},
        &panel->log(), [this] { return link_.DEMO_QA70NX_A_reconnect_iso14443A(); });

    connect(cmdIso14443ACompleteProcedure, &QPushButton::clicked, this,
            [this] { cmdIso14443ACompleteProcedure_Click(); });
}

Iso14443aNdefWindow::~Iso14443aNdefWindow() = default;

void Iso14443aNdefWindow::LoadCommon()
{
    NdefTagWindow::LoadCommon();
    fgAnticolProcess->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("answer"),
                                                 QStringLiteral("request")});
    gIso14443A_request_dataRate = tw::kRate106;
    gIso14443A_answer_dataRate = tw::kRate106;
}

void Iso14443aNdefWindow::SelectProtocol()
{
    link_.DEMO_QA70NX_A_select_iso14443A(tw::kRate106, tw::kRate106);
}

void Iso14443aNdefWindow::cmdIso14443ACompleteProcedure_Click()
{
    panel->log().Append(QStringLiteral("\r\n"));
    CycleRFField();
    bTagDetected = false;
    bTagDetected = activation_->Run(activationOptions());
}

bool Iso14443aNdefWindow::activate(const QString& prefix, const QString& noAnswer)
{
    cmdIso14443ACompleteProcedure_Click();
    if (!bTagDetected) {
        note(tw::NoTagVerdict(prefix, noAnswer, activationFailure()));
        return false;
    }
    note(QStringLiteral("TAG DETECTED (UID = ") + txtAnticolisionProcessUID->text() + u')');
    return true;
}
