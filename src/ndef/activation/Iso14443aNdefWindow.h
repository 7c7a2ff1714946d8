#pragma once

#include <QWidget>

#include <memory>

#include "ndef/activation/Iso14443aActivation.h"
#include "ndef/composer/NdefComposerHost.h"
#include "ndef/composer/NdefComposerPanel.h"
#include "shell/ReaderLink.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace tw {
class ExchangeLog;
}

// What the NDEF windows of ISO14443-A tags (type 2A, type 4A) have alike:
// the composer panel with the window's log, "READ NDEF MESSAGE" and the
// decoded-message box, the hidden exchange boxes, the activation frame (its
// button, UID box and step grid, never shown) and the reader link: the RF
// cycle and the activation that run before every tag operation.
//
// The carrying window places the controls in its own layout and gives its
// activation options (RATS and PPS for ISO-DEP tags) and its failure text.
class Iso14443aNdefWindow : public QWidget, public NdefComposerHost {
    Q_OBJECT
public:
    Iso14443aNdefWindow(tw::LinkWindow window, NdefPanelOptions options, QWidget* parent = nullptr);
    ~Iso14443aNdefWindow() override;

    tw::ExchangeLog& log();
    QString LogText() const;
    tw::ReaderLink& link() { return link_; }

    // ---- controls ----
    QGroupBox* FraAnticolRoutine;
    QPushButton* cmdIso14443ACompleteProcedure;
    QLineEdit* txtAnticolisionProcessUID;
    QTableWidget* fgAnticolProcess;
    QTextEdit* rtfNdefMessageEdit;
    QPushButton* cmdReadNDEFmessage;
    QLineEdit* txtFrameName;
    QLineEdit* txtRequestFrame;
    QLineEdit* txtAnswerFrame;
    NdefComposerPanel* panel;

    int gIso14443A_request_dataRate = tw::kRate106;
    int gIso14443A_answer_dataRate = tw::kRate106;
    bool bTagDetected = false;

    // ---- reader link and activation ----
    void CycleRFField();
    void cmdIso14443ACompleteProcedure_Click();

    // ---- NdefComposerHost ----
    QString FrameName() const override;

protected:
    // The load's common part: the panel's lists and log, the message and vCard
    // boxes, no tag detected, the step grid's headings, the data rates.
    void LoadCommon();
    // RATS and PPS after the cascade, and with which frame size.
    virtual ndefa::ActivationOptions activationOptions() const { return {}; }
    // The activation with its notes: "TAG DETECTED (UID = ...)" or noTagText.
    bool activate(const QString& noTagText);
    void note(const QString& text);
    void closeEvent(QCloseEvent* event) override;

    tw::ReaderLink link_;
    std::unique_ptr<ndefa::Iso14443aActivation> activation_;
};
