#pragma once

#include <array>
#include <memory>

#include "ndef/activation/Iso14443aNdefWindow.h"
#include "air/isodep/Type4NdefIo.h"
#include "shell/WidgetsForward.h"

class NdefMessageTabs;
class NdefMultiRecordList;

// The NFC Forum type 4 NDEF window over ISO14443-A: activates the tag with
// RATS and PPS, reads and decodes the message of the chosen NDEF file,
// writes a message of several records composed in the window, presents the
// tag's read and write passwords, and formats a blank DESFire EV1 card.
class frmQA70NX_NDEFmessage_Type4A : public Iso14443aNdefWindow, public ndef4::Type4NdefHost {
    Q_OBJECT
public:
    explicit frmQA70NX_NDEFmessage_Type4A(QWidget* parent = nullptr);
    ~frmQA70NX_NDEFmessage_Type4A() override;

    static constexpr const char* kCaption = "   NFC Type 4A - NDEF Message user interface  ";
    static constexpr int kFileOptions = 8;
    static constexpr int kLongFrameChunk = 246;
    static constexpr int kShortFrameChunk = 32;

    // ---- controls ----
    QLabel* lbl_title_ISO14443A;
    QTabBar* TabNdefMessageAction;
    QWidget* FraReadNDEFmessage;
    QWidget* FraPrepareNDEFmessage;
    NdefMultiRecordList* FraWriteNDEFmessage;
    QGroupBox* FraFilesForNdefUI;
    std::array<QRadioButton*, kFileOptions> optfileNbForNdefUI{};
    QButtonGroup* optfileNbForNdefUIGroup;
    QCheckBox* chkPresentReadPassword;
    QLineEdit* txtPasswordRead16Bytes;
    QCheckBox* chkPresentWritePassword;
    QLineEdit* txtPasswordWrite16Bytes;
    QPushButton* cmdMifareInitProcedure;

    bool bLongFrameMode = false;
    int lngMaxBinaryChunk = kShortFrameChunk;

    void Form_Load();
    NdefMessageTabs& tabs() { return *tabs_; }

    // ---- tag operations ----
    QString WriteNDEFMessageType4A(const QString& message);
    void cmdReadNDEFmessage_Click();
    // The read's exchanges: the stored message (hex), or nothing once the
    // failure is in the log.
    std::optional<QString> ReadStoredMessage();
    void chkPresentReadPassword_Click();
    void chkPresentWritePassword_Click();
    // The DESFire EV1 formatting (its own source file).
    void cmdMifareInitProcedure_Click();

    // The type-4A tag window keeps the file options in step with its own.
    void SetFileOptionsEnabled(const std::array<bool, kFileOptions>& enabled);

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString WriteNDEFMessage(QString& message) override { return WriteNDEFMessageType4A(message); }

    // ---- ndef4::Type4NdefHost ----
    bool ActivateTag() override;
    QString TagDetectedText() const override;
    tw::NoTagReason ActivationFailure() const override { return activationFailure(); }
    int ChosenNdefFile() const override;
    int MaxBinaryChunk() const override { return lngMaxBinaryChunk; }
    std::optional<QString> PresentedPassword(ndef4::PasswordRef ref) const override;
    void SetFrameName(const QString& label) override;

    // The I-block exchange of the window (NFC_SendIblock), for the procedures
    // that build their own APDUs.
    ndef4::IBlockExchange& exchange() { return *exchange_; }

protected:
    ndefa::ActivationOptions activationOptions() const override { return {true, bLongFrameMode}; }
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // DESFire EV1 formatting as a type 4 tag, filled in its own source file.
    void DesfireInitializationProcedure();

    NdefMessageTabs* tabs_ = nullptr;
    std::unique_ptr<ndef4::IBlockExchange> exchange_;
    std::unique_ptr<ndef4::Type4NdefIo> io_;
};
