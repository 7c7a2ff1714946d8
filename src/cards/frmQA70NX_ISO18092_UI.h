#pragma once

#include <QWidget>
#include <array>

#include "shell/FrameRefusal.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// The ISO18092 card window: FeliCa cards at 212 or 424 kbit/s, POLLING with a
// system code, request code and time slot, READ and WRITE without encryption,
// any typed frame, the three card commands repeated while "Loop" is ticked.
class frmQA70NX_ISO18092_UI : public QWidget, public tw::HoldsCloseWhileRunning {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_ISO18092_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ISO18092_UI() override;

    static constexpr const char* kDesignCaption = "   ISO18092  user interface  ";

    tw::ExchangeLog& log() { return log_; }
    QString LogText() const { return log_.LogText(); }
    bool busy() const { return busy_.busy(); }

    // ---- log frame ----
    QGroupBox* FraLog;
    tw::LogView* rtfISO18092LogEdit;
    QPushButton* cmdResetSetH2RF;
    QPushButton* cmdSaveLog;
    QPushButton* cmdClearLog;

    // ---- data rate, any frame, last exchange ----
    QGroupBox* FraIso18092DataRateSetting;
    std::array<QRadioButton*, 2> optIso18092datarate;
    QLineEdit* txt_ISO18092_AnyFrame;
    QPushButton* cmd_ISO18092_SendFrame;
    QLineEdit* txt_ISO18092_request;
    QLineEdit* txt_ISO18092_answer;

    // ---- card commands ----
    QGroupBox* Fra_18092_ReqBWupB;
    QPushButton* cmd_ISO18092_Polling;
    QGroupBox* fraPollingCommand;
    std::array<QLineEdit*, 3> txtPollingRequest;
    QComboBox* cboISO18092_RequestCode;
    QComboBox* cboISO18092_TimeSlot;
    std::array<QLineEdit*, 4> txtPollingAnswer;
    // "* Click to use this Manufacture ID"; the collision line while the last POLLING
    // was answered by more than one card (no Manufacture ID to use then).
    QLabel* lblPollingNote;
    QPushButton* cmd_ISO18092_Read;
    std::array<QLineEdit*, 9> txtReadRequest;
    std::array<QLineEdit*, 8> txtReadAnswer;
    QPushButton* cmd_ISO18092_Write;
    std::array<QLineEdit*, 7> txtWriteRequest;
    std::array<QLineEdit*, 3> txtWriteAnswer;
    QCheckBox* chkReqCLoop;

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    int DEMO_QA70NX_A_reconnect_iso18092();
    void DEMO_QA70NX_A_select_iso18092();
    void POR_ResetSet_HF2RF();

    // ---- handlers ----
    void cmd_ISO18092_Polling_Click();
    void cmd_ISO18092_Read_Click();
    void cmd_ISO18092_Write_Click();
    void cmd_ISO18092_SendFrame_Click();
    void chkReqCLoop_Click();
    void cboISO18092_RequestCode_Click();
    void txtPollingAnswer_Click(int index);
    void txtReadRequest4_LostFocus();
    void optIso18092datarate_Click(int index);
    void cmdResetSetH2RF_Click();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();

    // The requests the three card commands send, built from their boxes.
    QString PollingRequest() const;
    QString ReadRequest() const;
    QString WriteRequest() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CardCommand { Polling, Read, Write };
    // The texts of the boxes a command's request is made of, in order.
    QStringList requestBoxTexts(CardCommand command) const;
    // The request and answer boxes and the log, where a refused request says why.
    tw::RefusalView refusalView();
    void buildControls();
    void connectHandlers();
    void runCardCommand(CardCommand command);
    void fillAnswer(CardCommand command, const QString& answer);
    // Cards that answered the POLLING together: the note names the collision and
    // no box keeps a card's Manufacture ID or an answer to it.
    void showPollingCollision(bool collided);
    // A "!!! " line with the status flags of a card that refused the command.
    void logRefusal(const QString& command, const QString& answer);
    int readBlockCount() const;

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::BusyState busy_;
    QButtonGroup* rateGroup_ = nullptr;
    bool unloaded_ = false;
};
