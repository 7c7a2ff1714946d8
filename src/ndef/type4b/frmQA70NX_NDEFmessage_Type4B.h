#pragma once

#include <array>
#include <memory>

#include "ndef/activation/NdefTagWindow.h"
#include "air/isodep/Type4NdefIo.h"
#include "shell/NdefFileOptions.h"

class QGroupBox;
class QRadioButton;

namespace ndefb {
class Iso14443bActivation;
}

// The NFC Forum type 4 NDEF window over ISO14443-B: before every read and
// write it cycles the field and activates the card with REQB and ATTRIB, then
// reads or writes the NDEF file in I-blocks.
class frmQA70NX_NDEFmessage_Type4B : public NdefTagWindow, private ndef4::Type4NdefHost {
    Q_OBJECT
public:
    explicit frmQA70NX_NDEFmessage_Type4B(QWidget* parent = nullptr);
    ~frmQA70NX_NDEFmessage_Type4B() override;

    static constexpr const char* kCaption = "   NFC Type 4B - NDEF Message user interface  ";

    // ---- controls ----
    ndefb::Iso14443bActivation* fraISO14443B_Anticollision;
    QGroupBox* FraFilesForNdefUI;
    std::array<QRadioButton*, 8> optfileNbForNdefUI{};

    int gIso14443B_request_dataRate = tw::kRate106;
    int gIso14443B_answer_dataRate = tw::kRate106;

    // ---- window and activation ----
    void Form_Load();
    void cmd_ISO14443B_ReqB_Click();
    void cmd_ISO14443B_Attrib_Click();

    // ---- tag operations ----
    QString WriteNDEFMessageType4B(const QString& message);
    void cmdReadNDEFmessage_Click();

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString WriteNDEFMessage(QString& message) override { return WriteNDEFMessageType4B(message); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void SelectProtocol() override;

private:
    void buildControls();
    // REQB and ATTRIB: one frame each, reconnecting once on a lost link.
    // A request that is not whole hex bytes, or carries a typed box that is not, is
    // refused (tw::RefusesParts): nothing sent, the empty answer returned.
    QString activationExchange(const QString& caption, const QString& request, const QStringList& boxes = {});

    // ---- Type4NdefHost ----
    bool ActivateTag() override;
    QString TagDetectedText() const override { return QStringLiteral("TAG DETECTED"); }
    tw::NoTagReason ActivationFailure() const override;
    // Whether more than one card answered the last REQB.
    bool ActivationCollided() const;
    int ChosenNdefFile() const override;
    void SetFrameName(const QString& label) override;

    std::unique_ptr<ndef4::IBlockExchange> exchange_;
    bool activationLinkLost_ = false;  // an exchange of the last activation found the board gone
};
