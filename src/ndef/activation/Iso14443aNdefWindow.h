#pragma once

#include <memory>

#include "ndef/activation/Iso14443aActivation.h"
#include "ndef/activation/NdefTagWindow.h"

#include "shell/WidgetsForward.h"

// What the NDEF windows of ISO14443-A tags (type 2A, type 4A) add to the NDEF
// tag window: the activation frame (its button, UID box and step grid, never
// shown) and the activation that runs, after the RF cycle, before every tag
// operation.
//
// The carrying window places the controls in its own layout and gives its
// activation options (RATS and PPS for ISO-DEP tags) and its failure text.
class Iso14443aNdefWindow : public NdefTagWindow {
    Q_OBJECT
public:
    Iso14443aNdefWindow(tw::LinkWindow window, NdefPanelOptions options, QWidget* parent = nullptr);
    ~Iso14443aNdefWindow() override;

    // ---- controls ----
    QGroupBox* FraAnticolRoutine;
    QPushButton* cmdIso14443ACompleteProcedure;
    QLineEdit* txtAnticolisionProcessUID;
    QTableWidget* fgAnticolProcess;

    int gIso14443A_request_dataRate = tw::kRate106;
    int gIso14443A_answer_dataRate = tw::kRate106;

    // ---- activation ----
    void cmdIso14443ACompleteProcedure_Click();

protected:
    // The load's common part (NdefTagWindow's), the step grid's headings, the data rates.
    void LoadCommon();
    void SelectProtocol() override;
    // RATS and PPS after the cascade, and with which frame size.
    virtual ndefa::ActivationOptions activationOptions() const { return {}; }
    // The activation with its notes: "TAG DETECTED (UID = ...)", or the verdict
    // `prefix` + `noAnswer` with the real reason in place of `noAnswer`.
    bool activate(const QString& prefix, const QString& noAnswer);
    // Why the last activation found no tag.
    tw::NoTagReason activationFailure() const { return activation_->Failure(); }

    std::unique_ptr<ndefa::Iso14443aActivation> activation_;
};
