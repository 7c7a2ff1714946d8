#pragma once

// The "NFC type 4A" page of the type-4A window: the ISO-DEP request and answer
// rows, the block buttons, the command presets and their options, the
// select-and-read sequences, and the CC, SYSTEM file and File views. The
// widgets show the state of IsoDepRequest, IsoDepEngine and Type4Commands
// and call their handlers; the window is reached only through its host.

#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/IsoDepRequest.h"
#include "Type4AWindowHost.h"
#include "air/isodep/Type4Commands.h"
#include "widgets/IsoDepBoxes.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "shell/WidgetsForward.h"

namespace type4a {

class IsoDepPane : public QWidget, public Type4APane, public IsoDepRowControls, private IsoDepEngineHost {
public:
    IsoDepPane(Type4AWindowHost& host, QWidget* parent);
    // The boxes lose the focus while the widget goes: their handlers must not
    // reach the members already gone.
    ~IsoDepPane() override;

    // Type4APane
    QWidget* widget() override { return this; }
    void Load() override;
    void EnableControls(bool enabled) override;
    void DidChanged(const QString& didTwoDigits) override;
    bool BlockNumberIsOne() const override { return request_.blockNumber() == 1; }
    void SetBlockNumberZero() override;
    void Unload() override {}
    void ShowExpertControls(bool shown) override;

    // The controls, named as the window names them.
    // (the rows' boxes and send buttons: IsoDepRowControls)
    QPushButton* cmd_Request_PCB_BlockNumber = nullptr;
    QCheckBox* chkAutoFollowBlockNumber = nullptr;
    QCheckBox* chkAckNack = nullptr;  // chkPcbField(2) "b5 : ACK/NACK (R-Block)"
    QPushButton* cmd_RBlock_Chaining = nullptr;
    std::array<QRadioButton*, 20> optRequestCommand{};  // unused indices stay null
    std::array<QRadioButton*, kOperations> OptSelectReadUpdate{};
    QLabel* lblReadLength = nullptr;
    std::array<QRadioButton*, 4> optPassword{};
    std::array<QRadioButton*, 2> optReadWriteAccess{};
    std::array<QRadioButton*, kFileOptions> optNDEFfileNumber{};
    QLineEdit* txtTemporaryPasswordStore = nullptr;
    QPushButton* cmdCopyPwdStorage = nullptr;
    // Expert controls (hidden from the window's Load on): the I-block chaining
    // option, the DID option, the NFC type 4 version and the expected CRCs.
    QGroupBox* FraChainingManagement = nullptr;
    QGroupBox* FraDidOption = nullptr;
    std::array<QCheckBox*, 2> chkPcbField{};  // 0 "b4 : with DID", 1 "b5 : chaining for I-Block"
    QPushButton* cmd_Request_with_DID = nullptr;
    QPushButton* cmd_IBlock_Chaining = nullptr;
    QGroupBox* FraVersion = nullptr;
    std::array<QRadioButton*, 2> optVersionAppliNDEF{};
    QPushButton* cmdVerifyCRC_all_answers = nullptr;
    // I-block, R-block, S(DSLT)_RES, S(WTX)_REQ.
    std::array<QLineEdit*, 4> txt_verifyCRC_answer{};
    QPushButton* cmdShowLockManagement = nullptr;  // "Password management features"
    QPushButton* cmdShowNDEF = nullptr;            // "NDEF messages management"
    QPushButton* Command1 = nullptr;               // "Permanent Lock   (Read Only state)", never shown
    QPushButton* cmdSelectAppliSequence = nullptr;
    QPushButton* cmdReadAllSequence = nullptr;
    QGroupBox* FraBasicFunctions = nullptr;
    QGroupBox* FraPasswords = nullptr;
    QGroupBox* FraReadWriteAccess = nullptr;
    QGroupBox* FraCCfileAnalysis = nullptr;
    QGroupBox* FraSYSTEMfileAnalysis = nullptr;
    QGroupBox* FraNDEFfileAnalysis = nullptr;
    QTableWidget* fgCCfileData = nullptr;
    QTableWidget* fgNdefFileControl = nullptr;
    QTableWidget* fgSystemFile = nullptr;
    std::array<QRadioButton*, 11> optReadSystemArea{};
    std::array<QCheckBox*, 2> chkUIDsize{};
    QPlainTextEdit* rtfNDEFreadResult = nullptr;
    QPlainTextEdit* rtfNDEFreadResultNDEFdecoded = nullptr;
    QLabel* lblNDEFreadResultNDEFdecoded = nullptr;

    IsoDepRequest& request() { return request_; }
    IsoDepEngine& engine() { return engine_; }
    Type4Commands& commands() { return commands_; }

private:
    // IsoDepEngineHost
    tw::ExchangeLog& exchangeLog() override;
    void reconnect() override;
    QString missingCardReason() const override { return host_.CollidedActivationRefusal(); }

    void build();
    QWidget* buildRequestRows();
    QWidget* buildAnswerRows();
    QWidget* buildCommands();
    QWidget* buildViews();

    // A command of the page: busy for its run, the window's buttons off and on.
    void run(const std::function<void()>& command);
    // A choice of an option button, by the user or from code, runs its handler.
    void onChosen(QRadioButton* option, std::function<void()> handler);
    void sendBlock(const QStringList& boxes, const QString& label);
    void readBoxes();
    void showState();
    void copyPassword();

    // The expert controls, the lock buttons and the password store's check.
    void buildRequestExperts(QGroupBox* box, QGridLayout* g, int row);
    void buildAnswerExperts(QGroupBox* box, QGridLayout* g);
    // "NDEF messages management" and the Type 4A NDEF window kept in step.
    void buildNdefWindowButton(QGroupBox* box, QGridLayout* g);
    void cmdShowNDEF_Click();
    void syncNdefWindowFileOptions();
    QWidget* buildLockButtons(QWidget* parent);
    void chkPcbField_Click(int index);
    void cmdVerifyCRC_all_answers_Click();
    void Command1_Click();
    void CheckPasswordStore();
    void showExpertState();
    bool eventFilter(QObject* watched, QEvent* event) override;

    Type4AWindowHost& host_;
    IsoDepRequest request_;
    IsoDepEngine engine_;
    Type4Commands commands_;
    std::vector<QAbstractButton*> commandButtons_;
    // Presets, options and block-number controls: a change while a block is
    // under way would rewrite the request the running command goes on with.
    std::vector<QWidget*> sendLocked_;
};

}  // namespace type4a
