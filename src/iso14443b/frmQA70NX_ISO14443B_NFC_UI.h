#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

#include "shell/ActivationState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/NdefFileOptions.h"
#include "shell/ReaderLink.h"
#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/IsoDepRequest.h"
#include "air/isodep/Type4Commands.h"
#include "shell/FrameRefusal.h"
#include "widgets/IsoDepBoxes.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// The window of ISO14443-B cards and NFC Forum type 4B tags. Its ISO14443-B
// panel activates a card (REQB/WUPB, ATTRIB, HLTB) or sends any frame; its
// NFC TYPE 4B TAG panel exchanges ISO-DEP blocks with the activated card,
// fills type-4 commands from presets and shows the CC and NDEF files it reads.
// The reader appends the CRC_B to every frame the window sends. The block
// layer is the type-4A window's, run on the B air interface.
class frmQA70NX_ISO14443B_NFC_UI : public QWidget,
                                   public tw::HoldsCloseWhileRunning,
                                   public NdefFileOptionsSource,
                                   public type4a::IsoDepRowControls,
                                   private type4a::IsoDepEngineHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_ISO14443B_NFC_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ISO14443B_NFC_UI() override;

    static constexpr int kLoadWidth = 946;   // 14190 twips
    static constexpr int kNfcWidth = 1193;   // 17895 twips
    static constexpr int kLoadHeight = 696;  // 10440 twips

    tw::ExchangeLog& log() { return log_; }
    QString LogText() const { return log_.LogText(); }
    tw::ReaderLink& link() { return link_; }
    bool busy() const { return busy_.busy(); }
    type4a::IsoDepRequest& request() { return request_; }
    type4a::Type4Commands& commands() { return commands_; }

    // Rate codes of the two directions (16, 8, 4, 2 for 106 to 848 kbit/s).
    int gIso14443BNFC_request_dataRate = tw::kRate106;
    int gIso14443BNFC_answer_dataRate = tw::kRate106;

    // ---- the two panels and the title ----
    std::array<QWidget*, 2> Framode{};
    QLabel* lbl_title_ISO14443B = nullptr;

    // ---- ISO14443-B panel ----
    QLineEdit* txtREQBrequest_cmd = nullptr;
    QLineEdit* txt_iso14443B_reqB_afi = nullptr;
    std::array<QLineEdit*, 8> txt_ISO14443B_ReqB_Param{};
    std::array<QRadioButton*, 2> optReqbWupb{};
    std::array<QRadioButton*, 2> optExtendedATQA{};
    QPushButton* cmd_ISO14443B_ReqBWupB = nullptr;
    QCheckBox* chkReqBWupBLoop = nullptr;
    QProgressBar* REQB_ProgressBar = nullptr;
    QLabel* lblReqBanswer = nullptr;
    QLabel* lblReqBanswer_FirstByte = nullptr;
    QLabel* lblReqBanswer_Pupi = nullptr;
    QLabel* lblReqBanswer_ApplicationData = nullptr;
    QLabel* lblReqBanswer_ProtocolInfo = nullptr;
    QLabel* lblReqBanswer_Crc = nullptr;
    QLineEdit* txtAttriBrequest_cmd = nullptr;
    QLineEdit* txtAttriBrequest_Pupi = nullptr;
    QLineEdit* txtAttriBrequest_autorizedRespTime = nullptr;
    QLineEdit* txtAttriBrequest_MaxFrameSize = nullptr;
    QLineEdit* txtAttriBrequest_ISO14443compliant = nullptr;
    std::array<QLineEdit*, 2> txtDIDvalue{};  // (0) ATTRIB's CID, (1) the block DID
    QPushButton* cmd_ISO14443B_Attrib = nullptr;
    QLabel* lblAttriBanswer = nullptr;
    QLabel* lblAttriBanswer_MBLI_CID = nullptr;
    QLabel* lblAttriBanswer_MBLI = nullptr;
    QLabel* lblAttriBanswer_CID = nullptr;
    QLabel* lblAttriBanswer_HLRoptional = nullptr;
    QLabel* lblAttriBanswer_Crc = nullptr;
    QLineEdit* txtHLTBrequest_cmd = nullptr;
    QLineEdit* txtHLTBrequest_Pupi = nullptr;
    QPushButton* cmd_ISO14443B_HLTB = nullptr;
    QLabel* lblHLTBanswer = nullptr;
    QLineEdit* txt_ISO14443BNFC_AnyFrame = nullptr;
    QPushButton* cmd_ISO14443BNFC_SendFrame = nullptr;

    // ---- frame area, always shown ----
    QLabel* lblrequest = nullptr;
    QLabel* lblanswer = nullptr;
    QLineEdit* txtRequestFrame = nullptr;
    QLineEdit* txtAnswerFrame = nullptr;
    QLineEdit* txtFrameName = nullptr;  // never shown
    QLineEdit* txtDataCRC = nullptr;
    QPushButton* calculCRC = nullptr;
    QLineEdit* txtTimeForAnswer = nullptr;
    std::array<QPushButton*, 3> cmdShowWindows{};
    tw::LogView* rtfISO14443BNFCLogEdit = nullptr;
    QPushButton* cmdSaveLog = nullptr;
    QPushButton* cmdClearLog = nullptr;
    QPushButton* cmdStopPolling = nullptr;
    QPushButton* cmdHIDECUSTOMER = nullptr;
    QPushButton* cmdDetectGO2 = nullptr;  // the RF toggle
    QGroupBox* FraDataRateSend = nullptr;
    QGroupBox* FraDataRateRecv = nullptr;
    std::array<QRadioButton*, 4> optIso14443AdataRateSend{};
    std::array<QRadioButton*, 4> optIso14443AdataRateRecv{};

    // ---- NFC TYPE 4B TAG panel: request rows ----
    // (the rows' boxes and send buttons: type4a::IsoDepRowControls)
    std::array<QLineEdit*, 20> txt_CAPDU_row2{}; // row headers 0, 10, 12, 14 and 16 to 19
    // answer rows
    QPushButton* cmdVerifyCRC_all_answers = nullptr;
    std::array<QLineEdit*, 4> txt_verifyCRC{};  // I, R, S(DESELECT), S(WTX) answers
    // PCB controls
    QGroupBox* FraDIDmanagement = nullptr;
    QGroupBox* FraChainingManagement = nullptr;
    QGroupBox* FraAckNackManagement = nullptr;
    QGroupBox* FraBlockNumberManagement = nullptr;
    std::array<QCheckBox*, 3> chkPcbField{};  // with DID, I-block chaining, R-block NAK
    QPushButton* cmd_Request_with_DID = nullptr;
    QPushButton* cmd_IBlock_Chaining = nullptr;
    QPushButton* cmd_RBlock_Chaining = nullptr;
    QPushButton* cmd_Request_PCB_BlockNumber = nullptr;
    QCheckBox* chkAutoFollowBlockNumber = nullptr;
    // presets
    QGroupBox* FraAdvancedFunctions = nullptr;
    std::array<QRadioButton*, 18> optRequestCommand{};  // 0 to 3 and 11 to 17
    QGroupBox* FraBasicFunctions = nullptr;
    std::array<QRadioButton*, 9> OptSelectReadUpdate{};
    QLabel* lblReadLength = nullptr;
    QGroupBox* FraPasswords = nullptr;
    std::array<QRadioButton*, 4> optPassword{};
    QGroupBox* FraReadWriteAccess = nullptr;
    std::array<QRadioButton*, 2> optReadWriteAccess{};
    QGroupBox* FraVersion = nullptr;
    std::array<QRadioButton*, 2> optVersionAppliNDEF{};
    QLineEdit* txtTemporaryPasswordStore = nullptr;
    QPushButton* cmdCopyPwdStorage = nullptr;
    QPushButton* cmdReadAllSequence = nullptr;
    QPushButton* cmdShowNDEF = nullptr;
    // file frames
    QGroupBox* FraCCfileAnalysis = nullptr;
    QGroupBox* fraCCfileNumber = nullptr;
    std::array<QRadioButton*, 8> optNDEFfileNumber{};
    QGroupBox* FraCCfileData = nullptr;
    QLineEdit* txtCCfileData = nullptr;
    QTableWidget* fgCCfileData = nullptr;
    QTableWidget* fgNdefFileControl = nullptr;
    QTableWidget* fgNDEFheader = nullptr;
    QGroupBox* FraSYSTEMfileAnalysis = nullptr;
    QTableWidget* fgSystemFile = nullptr;
    std::array<QRadioButton*, 11> optReadSystemArea{};
    std::array<QCheckBox*, 2> chkUIDsize{};
    QGroupBox* FraNDEFfileAnalysis = nullptr;
    QLabel* lblNDEFreadResult = nullptr;
    QPlainTextEdit* rtfNDEFreadResult = nullptr;
    QLabel* lblNDEFreadResultNDEFdecoded = nullptr;
    QPlainTextEdit* rtfNDEFreadResultNDEFdecoded = nullptr;

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    void EnableButtons(bool enabled);
    void cmdShowWindows_Click(int index);
    void cmdHIDECUSTOMER_Click();
    void cmdDetectGO2_Click();
    void calculCRC_Click();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void cmdShowNDEF_Click();
    // ---- NdefFileOptionsSource: what the type 4B NDEF window copies at its load ----
    std::array<bool, 8> NdefFileOptionsEnabled() const override;
    void cmdStopPolling_Click();
    // ISO14443-B panel
    void cmd_ISO14443B_ReqBWupB_Click();
    void cmd_ISO14443B_Attrib_Click();
    void cmd_ISO14443B_HLTB_Click();
    void cmd_ISO14443BNFC_SendFrame_Click();
    void optReqbWupb_Click(int index);
    void optExtendedATQA_Click(int index);
    void optDataRate_Click(bool request, int index);
    // NFC panel
    void cmdSendReceive_Iblock_Click();
    void cmdSendReceive_Rblock_Click();
    void cmdSendReceive_S_DSLT_REQ_Click();
    void cmdSendReceive_S_WTX_RES_Click();
    void cmdReadAllSequence_Click();
    void cmd_Request_PCB_BlockNumber_Click();
    void chkPcbField_Click(int index);
    void txtDIDvalue_LostFocus(int index);
    void cmdVerifyCRC_all_answers_Click();
    void cmdCopyPwdStorage_Click();
    void txt_request_IBlock_data_LostFocus();

    bool nfcPanelShown() const { return nfcPanelShown_; }
    bool expertShown() const { return expertShown_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // IsoDepEngineHost
    tw::ExchangeLog& exchangeLog() override { return log_; }
    void reconnect() override { link_.DEMO_QA70NX_A_reconnect_iso14443B_NFC(); }
    int answerTrailerBytes() const override { return 1; }
    bool stopRequested() const override { return busy_.StopRequested(); }
    // After a REQB that cards answered together no card was picked until an ATTRIB of a
    // typed PUPI is answered: no block goes out meanwhile.
    QString missingCardReason() const override { return card_.Refusal(); }
    tw::ActivationState card_{QStringLiteral("PUPI"), QStringLiteral("a REQB")};

    void buildControls();
    QWidget* buildIso14443BPanel();
    QWidget* buildNfcPanel();
    QWidget* buildRequestRows(QWidget* parent);
    QWidget* buildAnswerRows(QWidget* parent);
    QWidget* buildPcbControls(QWidget* parent);
    QWidget* buildPresets(QWidget* parent);
    QWidget* buildFileFrames();
    QWidget* buildFrameArea();
    void writeGridHeadings();
    void connectBlockHandlers();

    // A command of the window: busy for its run, the command controls off and on.
    void run(const std::function<void()>& command);
    // A choice of an option button, by the user or from code, runs its handler.
    void onChosen(QRadioButton* option, std::function<void()> handler);
    // One ISO14443-B request of the activation panel, sent once more after a
    // lost link, shown and logged; returns the reader's answer.
    // A request that is not whole hex bytes, or made with a typed part (`parts`) that is
    // not, is refused (tw::RefusesParts): nothing sent, the empty answer returned.
    QString activationExchange(const QString& request, const QString& title, const QStringList& parts = {});
    // ATTRIB and HLTB name the card by the PUPI a REQB gave: without one (no REQB yet,
    // or cards that answered it together) the request is not sent, and the command's
    // answer label, shown as `caption` and the reason, says why.
    bool refusesWithoutPupi(const QString& pupi, const QString& title, QLabel* answerLabel, const char* caption);
    // A card answered alone to a REQB or to the ATTRIB of this PUPI: HLTB has a card
    // to name, and no label keeps a "no PUPI" refusal.
    void cardActivated(const QString& pupi);
    // The ATTRIB labels back to their captions, when the card they answered for is no
    // longer the one the PUPI box names (a REQB, another PUPI typed, the field cycled).
    void clearAttribAnswer();
    // One block of the R- and S-block senders.
    void sendBlock(const QStringList& boxes, const QString& label);
    void readBoxes();
    void showState();
    void unload();

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::BusyState busy_;
    tw::BusyPointer pointer_;
    type4a::IsoDepRequest request_;
    type4a::IsoDepEngine engine_;
    type4a::Type4Commands commands_;
    std::vector<QWidget*> commandControls_;
    bool nfcPanelShown_ = false;
    bool expertShown_ = true;  // the load hides them once
    bool unloaded_ = false;
    // The PUPI the ATTRIB labels show the answer of; null while they show none.
    QString attribAnsweredPupi_;
};
