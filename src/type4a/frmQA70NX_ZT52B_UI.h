#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "shell/ActivationState.h"
#include "shell/FrameRefusal.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "type4a/Type4AWindowHost.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// The type-4A tag window: drives one ISO14443-A type-4 tag of the ZT52B, PLIX
// and VX40GP lines. Its ISO14443-A pane wakes, anticollides and selects the tag
// (alone, by a known UID, or among the tags the board lists), activates it with
// RATS and PPS by hand or in one run, and sends raw frames; its NFC type 4A
// pane holds the ISO-DEP block layer (Type4APane).
class frmQA70NX_ZT52B_UI : public QWidget, public tw::HoldsCloseWhileRunning, private type4a::Type4AWindowHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_ZT52B_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ZT52B_UI() override;

    static constexpr const char* kDesignCaption = "   ISO14443-A  NFC  user interface  ";

    type4a::Type4AWindowHost& host() { return *this; }
    tw::ExchangeLog& log() override { return log_; }
    QString LogText() const { return log_.LogText(); }
    tw::ReaderLink& link() override { return link_; }
    tw::BusyState& busy() override { return busy_; }
    bool isBusy() const { return busy_.busy(); }

    // ---- window members
    int gIso14443A_request_dataRate = tw::kRate106;
    int gIso14443A_answer_dataRate = tw::kRate106;
    bool gboolIso14443APaneShown = false;
    bool gboolLoopOnREQA = false;
    bool boolTagSelected = false;
    int giMaxReadLength_ = 0;

    // ---- panes
    QStackedWidget* Framode;
    QWidget* iso14443aPage;
    QWidget* nfcPage;
    QLabel* lbl_title_ISO14443A;
    QPushButton* cmdHIDECUSTOMER;

    // ---- ISO14443-A commands
    QPushButton* cmd_ISO14443A_REQA;
    QPushButton* cmd_ISO14443A_REQA_Raw;
    QCheckBox* chkloopOnREQA;
    QProgressBar* ReqaProgressBar;
    QPushButton* cmd_ISO14443A_WUPA;
    QPushButton* cmd_ISO14443A_HLTA;
    QPushButton* cmd_ISO14443A_DESELECT;
    std::array<QPushButton*, 3> cmd_ISO14443A_Anticol;
    std::array<QPushButton*, 3> cmd_ISO14443A_Select;
    QLineEdit* txtUIDforSelect123;
    QLineEdit* txtNVBforAnticol123;
    QGroupBox* fraSensResAnswer;
    std::array<QLabel*, 2> lblSensRepFrame;
    std::array<QLabel*, 2> lblSensRepUID;
    std::array<QLabel*, 3> lblSensRepRFUbit;
    std::array<QLabel*, 2> lblSensRepAnticolBits;
    std::array<QLabel*, 2> lblSensRepRFUbits;

    // ---- raw frames
    QLineEdit* txtSendRequestFrame;
    QPushButton* cmd_ISO14443A_SendFrame;
    QPushButton* cmd_ISO14443A_SendFrame_NoCrc;

    // ---- RATS, PPS, DID
    QPushButton* cmd_ISO14443A_RATS;
    std::array<QLineEdit*, 2> txtRATSparameter;
    QGroupBox* FraRatsFSDI;
    std::array<QRadioButton*, 11> optRatsFSDI;
    QPushButton* cmd_ISO14443A_PPS;
    QLineEdit* txtPPScommand;
    QLineEdit* txtPPS0parameter;
    std::array<QLineEdit*, 2> txtPPS1parameter;
    QCheckBox* chkPPS1isTransmit;
    QGroupBox* FraDRI;
    QGroupBox* FraDSI;
    std::array<QRadioButton*, 4> optDRI;
    std::array<QRadioButton*, 4> optDSI;
    QLabel* lblPPS1DRI;
    QLabel* lblPPS1DSI;
    std::array<QLineEdit*, 2> txtDIDvalue;
    QWidget* FraDIDmanagement;
    QPushButton* cmdShowRATSinterpretation;

    // ---- anticollision processes
    QGroupBox* FraAnticolRoutine;
    QPushButton* cmd_ISO14443A_Anticol_Process_QA70NX;
    QPushButton* cmd_ISO14443A_MultiTags_Process_QA70NX;
    QCheckBox* chkLoopOnAnticol;
    QLineEdit* txtAnticolisionProcessUID;
    // Why the one-tag process found no UID, when more than one tag answered.
    QLabel* lblAnticolisionProcessOutcome = nullptr;
    QTableWidget* fgAnticolProcess;
    QTableWidget* fgMultiTagsAnticolProcess;
    std::array<QCheckBox*, 3> chkREQAorWUPA;
    QGroupBox* FraALLsequence;
    QPushButton* cmdIso14443ACompleteProcedure;
    std::array<QCheckBox*, 2> chkWithPorOffOn;
    std::array<QCheckBox*, 2> chkWithPPS;
    QGroupBox* FraAnticolProcessOnSelectedUID;
    QLineEdit* txtUIDtoSelectTag;
    QPushButton* cmdIso14443ACompleteProcedure_on_SelectedUID;

    // ---- shared area
    QLineEdit* txtFrameName_;
    QLineEdit* txtRequestFrame_;
    QLineEdit* txt_ISO14443A_answer;
    QLineEdit* txtAnswerFrame_;
    QLineEdit* txtAnswerFrame_temp;
    QLabel* lblrequest;
    QLabel* lblanswer;
    QLineEdit* txtDataCRC;
    QPushButton* calculCRC;
    QLabel* lblCRCresult;
    QLineEdit* txtTimeForAnswer;
    QGroupBox* FraDataRateSend;
    QGroupBox* FraDataRateRecv;
    std::array<QRadioButton*, 4> optIso14443AdataRateSend;
    std::array<QRadioButton*, 4> optIso14443AdataRateRecv;
    QPushButton* cmdDetectGO2;
    std::array<QPushButton*, 3> cmdShowWindows;
    tw::LogView* rtfZT52bScriptLogEdit;
    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;
    QPushButton* cmdStop;

    // The block layer's pane, when it is built (else the NFC page stays empty).
    type4a::Type4APane* nfcPane() const { return pane_.get(); }

    // ---- window
    void Form_Load();
    void Form_Unload();
    void EnableButtons(bool enabled) override;
    void ShowStop(bool shown) override;
    void cmdHIDECUSTOMER_Click();
    void cmdShowWindows_Click(int index);
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void cmdStop_Click();
    bool ExpertFeaturesShown() const;

    // ---- reader link
    int DEMO_QA70NX_A_select_iso14443A(int iDataRateRequest, int iDataRateAnswer);
    int DEMO_QA70NX_A_select_NFC(int iDataRateRequest, int iDataRateAnswer);
    int DEMO_QA70NX_A_select_iso14443A_COMPLET(int iDataRateRequest, int iDataRateAnswer);
    int DEMO_QA70NX_A_reconnect_iso14443A();
    int DEMO_QA70NX_RF_OFF();
    void cmdDetectGO2_Click();
    void optIso14443AdataRateSend_Click(int index);
    void optIso14443AdataRateRecv_Click(int index);

    // ---- frames
    QString ISO14443A_TransmitFrame(QString& frame);
    QString ISO14443A_TransmitSddFrame(QString& frame);
    void ShowSensRes(const QString& answer);
    void cmd_ISO14443A_SendFrame_Click();
    void cmd_ISO14443A_SendFrame_NoCrc_Click();
    void calculCRC_Click();

    // ---- commands
    void cmd_ISO14443A_REQA_Click();
    void cmd_ISO14443A_REQA_Raw_Click();
    void cmd_ISO14443A_WUPA_Click();
    void cmd_ISO14443A_HLTA_Click();
    void cmd_ISO14443A_Anticol_Click(int index);
    void cmd_ISO14443A_Select_Click(int index);
    void cmd_ISO14443A_DESELECT_Click();
    void chkREQAorWUPA_Click(int index);

    // ---- anticollision processes
    void cmd_ISO14443A_Anticol_Process_QA70NX_Click();
    void ISO14443A_AnticollisionProcess(bool trace);
    void ISO14443A_AnticolProcessOnSelectedUID(bool trace);
    void cmd_ISO14443A_MultiTags_Process_QA70NX_Click();
    void ISO14443A_MultiTagsAnticolProcess(bool logFlag);
    void fgMultiTagsAnticolProcess_Click(int row, int column);

    // ---- complete activation
    void cmdIso14443ACompleteProcedure_Click();
    void cmdIso14443ACompleteProcedure_on_SelectedUID_Click();
    void UpdateCompleteProcedureCaptions(int pair);

    // ---- RATS and PPS
    void cmd_ISO14443A_RATS_Click();
    void cmd_ISO14443A_PPS_Click();
    void optRatsFSDI_Click(int index);
    void optDRI_Click(int index);
    void optDSI_Click(int index);
    void chkPPS1isTransmit_Click();
    void txtDIDvalue_LostFocus(int index);
    void txtRATSparameter_LostFocus(int index);
    void cmdShowRATSinterpretation_Click();

    // Type4AWindowHost
    QLineEdit* txtFrameName() override { return txtFrameName_; }
    QLineEdit* txtRequestFrame() override { return txtRequestFrame_; }
    QLineEdit* txtAnswerFrame() override { return txtAnswerFrame_; }
    QString CollidedActivationRefusal() const override;
    QString DidValue() const override;
    bool CompleteActivation() override;
    void ShowNfcPane() override { cmdShowWindows_Click(1); }
    int giMaxReadLength() const override { return giMaxReadLength_; }
    QString Reference() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildIso14443aPage();
    QWidget* buildSharedArea();
    void connectHandlers();
    void layOutGrids();
    QString transmit(QString& frame, bool sdd);
    QString lastReaderAnswer_;   // the last transmission's whole answer, trailer included
    void runProcessButton(bool multiTag);
    void sendWithCrc(const QString& name, const QString& frameBytes);
    void clearSensRes();
    void showRawFrameAnswer(const QString& answer);
    // The frame boxes and the log, where a refused request says why.
    tw::RefusalView frameRefusalView();
    bool refusesRawFrame(const QString& typed);
    void gridRow(int row, const QString& name, const QString& request, const QString& answer);
    bool selectStep(int level, const QString& request, bool trace);
    void traceLines(const QString& first, const QString& answer);
    void fieldOffAndOn();
    void runComplete(int pair);
    void rfOffWait();
    void logLine(const QString& text);

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::BusyState busy_;
    std::unique_ptr<type4a::Type4APane> pane_;
    QScrollArea* nfcScroll_ = nullptr;
    QButtonGroup* fsdiGroup_ = nullptr;
    QButtonGroup* driGroup_ = nullptr;
    QButtonGroup* dsiGroup_ = nullptr;
    QButtonGroup* sendGroup_ = nullptr;
    QButtonGroup* recvGroup_ = nullptr;
    bool unloaded_ = false;
    int completeDepth_ = 0;   // a complete activation runs: inner handlers leave the window disabled
    bool innerStep_ = false;  // a handler runs as a step of the complete activation
    bool completeReached_ = false;
    // The last anticollision (the one-tag process or a cascade level by hand) met tags
    // answering together and no SELECT or process has picked a tag since: RATS, PPS and
    // the blocks of the NFC page are not sent and say why.
    tw::ActivationState activation_{QStringLiteral("UID"), QStringLiteral("an anticollision")};
    bool refusesCollidedActivation(const QString& label);
    friend class Zt52bCommand;
};
