#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "widgets/MemoryList.h"
#include "air/iso14443a/OneTagActivation.h"
#include "shell/ActivationState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "shell/ReaderLibrary.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// The ISO14443-A console: REQA, WUPA and HLTA, anticollision and SELECT by
// cascade level, the anticollision processes, RATS and PPS, Topaz commands,
// NFC type 2 page reads and writes, type 4 APDUs in I-blocks, the NDEF read of
// a type 2 tag and any raw frame, each exchange shown, analysed and logged.
// Opened for the products "ISO14443-A" and "TOPAZ" (Topaz mode).
class frmQA70NX_ISO14443A_UI : public QWidget, public tw::HoldsCloseWhileRunning {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_ISO14443A_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ISO14443A_UI() override;

    static constexpr const char* kDesignCaption = "   ISO14443-A  user interface  ";
    // Load size: 13815 x 10470 twips.
    static constexpr int kLoadWidth = 921;
    static constexpr int kLoadHeight = 698;

    tw::ExchangeLog& log() { return log_; }
    tw::ReaderLink& link() { return link_; }
    QString LogText() const { return log_.LogText(); }
    bool busy() const { return busy_.busy(); }
    // Topaz mode exactly when the product is "TOPAZ"; read again by every
    // command that depends on it.
    static bool TopazMode();

    // ---- log frame ----
    QGroupBox* FraLog;
    tw::LogView* rtfISO14443ALogEdit;
    QLineEdit* txtRequestFrame;
    QLineEdit* txtAnswerFrame;
    QLineEdit* txtFrameName;
    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;
    QPushButton* cmdRFpor;

    // ---- title and STOP ----
    QLabel* lbl_title_ISO14443A;
    QPushButton* cmdStopCommand;

    // ---- wake-up, halt, cascade levels ----
    QGroupBox* FraActivation;
    QPushButton* cmd_ISO14443A_REQA;
    QPushButton* cmd_ISO14443A_WUPA;
    QPushButton* cmd_ISO14443A_HLTA;
    std::array<QPushButton*, 3> cmd_ISO14443A_Anticol;
    std::array<QPushButton*, 3> cmd_ISO14443A_Select;
    QLabel* lblAnticolArg;
    QLineEdit* txtISO14443A_Anticol_Arg;
    QLabel* lblISO14443A_DataForSelect;
    QLineEdit* txtUIDforSelect123;

    // ---- Topaz ----
    QPushButton* cmd_ISO14443A_TOPAZ_REQA;
    QPushButton* cmd_ISO14443A_TOPAZ_RID;
    QLabel* lblHR0_TOPAZ;
    QLineEdit* txtHR0_TOPAZ;
    QLabel* lblHR1_TOPAZ;
    QLineEdit* txtHR1_TOPAZ;
    QLabel* lblUID_TOPAZ;
    QLineEdit* txtUID_cmdSelect;
    // Under the UID box: why a RID gave no UID when more than one tag answered it.
    QLabel* lblUIDcollision_TOPAZ;
    QPushButton* cmd_ISO14443A_TOPAZ_Write_E;
    QPushButton* cmd_ISO14443A_TOPAZ_Write_NE;

    // ---- RATS and PPS ----
    QPushButton* cmd_ISO14443A_RATS;
    QPushButton* cmd_ISO14443A_PPS;
    QLineEdit* txtRATS_parameter;
    std::array<QLineEdit*, 2> txtPPS_parameter;

    // ---- anticollision processes ----
    QGroupBox* FraAnticolRoutine;
    QPushButton* cmd_ISO14443A_Anticol_Process;
    QPushButton* cmd_ISO14443A_Anticol_Process_NEW;
    QCheckBox* chkREQAorWUPA;
    QTableWidget* fgAnticolProcess;
    QLabel* lblUID;
    QLineEdit* txtAnticolisionProcessUID;
    QGroupBox* fraSensResAnswer;
    QLabel* lblSensRepFrame;
    QLabel* lblSensRepUID;
    QLabel* lblSensRepRFUbit;
    QLabel* lblSensRepAnticolBits;
    QLabel* lblSensRepRFUbits;

    // ---- NFC type 2 tag ----
    QGroupBox* FraISO14443Atype2;
    QPushButton* cmd_ISO14443A_Read;
    QPushButton* cmd_ISO14443A_Write;
    QPushButton* cmd_ISO14443A_Write_compatibility;
    QGroupBox* FraAddressRow;
    std::array<QLineEdit*, 2> txtUserAddress;
    QListWidget* lstReadView;
    QGroupBox* fraPageWrite;
    std::array<QLineEdit*, 16> PWData;
    QLineEdit* mskFillPage;
    QLabel* lblAutoFill;
    QLineEdit* txtPageSize;
    QPushButton* cmdWriteUser;
    QPushButton* cmdCancelWriteTest;

    // ---- NFC type 4 tag: APDU ----
    QGroupBox* FraSendAPDU;
    QLineEdit* txt_request_IBlock_PCB;
    QLineEdit* txt_request_IBlock_DID;
    QLineEdit* txt_request_IBlock_CLA;
    QLineEdit* txt_request_IBlock_INS;
    QLineEdit* txt_request_IBlock_P1;
    QLineEdit* txt_request_IBlock_P2;
    QLineEdit* txt_request_IBlock_LC;
    QLineEdit* txt_request_IBlock_data;
    QLineEdit* txt_request_IBlock_LE;
    QLineEdit* txt_request_IBlock_CRC;
    QLineEdit* txt_answer_IBlock_PCB;
    QLineEdit* txt_answer_IBlock_DID;
    QLineEdit* txt_answer_IBlock_Data;
    QLineEdit* txt_answer_IBlock_SW1;
    QLineEdit* txt_answer_IBlock_SW2;
    QLineEdit* txt_answer_IBlock_CRC;
    QLineEdit* lblStatusWord;      // values shown read-only: they can be long
    QPushButton* cmdSendReceive_Iblock;
    QPushButton* cmd_Request_PCB_BlockNumber;
    QCheckBox* chkAutoFollowBlockNumber;
    QCheckBox* chkPcbField;
    QLineEdit* txtDIDvalue;
    std::array<QRadioButton*, 6> optAPDUexample;

    // ---- NDEF ----
    QGroupBox* FraNDEFiso14443A;
    QPushButton* cmdReadNdefIso1443A;
    QTextEdit* txtNDEFmessage;
    QLabel* lblDetectedUrl;
    QLineEdit* lblInternetLink;    // the link as plain text, never opened

    // ---- transmission flag, response analysis, raw frame ----
    QGroupBox* fraISO14443A_QA70NX_TransmissionFlag;
    QLineEdit* txt_ISO14443A_transFlag;
    std::array<QCheckBox*, 8> chk_QA70NX_transmission_flag;
    QGroupBox* fraISO14443A_answer_analysis;
    std::array<QLabel*, 6> lblISO14443A_answer_analysis;
    std::array<QLineEdit*, 6> lblAnswerAnalysis;
    std::array<QCheckBox*, 8> chk_respflag;
    QLineEdit* txt_ISO14443A_AnyFrame;
    QPushButton* cmd_ISO14443A_SendFrame;
    QLineEdit* txt_ISO14443A_request;
    QLineEdit* txt_ISO14443A_answer;

    // ---- window ----
    void Form_Load();
    void RF_POR();
    void EnableConsoleButtons(bool enabled);
    void cmdStopCommand_Click();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void cmdRFpor_Click() { RF_POR(); }

    // ---- frames and analysis ----
    // What a frame sent by ISO14443A_TransmitFrame got: the reader's answer and the card's bytes in it.
    struct SentFrame {
        QString request;  // as it went out: the frame and its flag
        QString answer;
        QString data;
    };
    SentFrame ISO14443A_TransmitFrame(QString& frameText, const QString& label);
    void ISO14443A_ShowTransmissionFlag(int flag);
    void ISO14443A_ShowResponseAnalysis(const QString& answerText, bool topaz);
    void cmd_ISO14443A_SendFrame_Click();

    // ---- REQA, WUPA, HLTA, cascade levels ----
    void cmd_ISO14443A_REQA_Click();
    void cmd_ISO14443A_WUPA_Click();
    void cmd_ISO14443A_HLTA_Click();
    void cmd_ISO14443A_Anticol_Click(int index);
    void cmd_ISO14443A_Select_Click(int index);

    // ---- anticollision processes ----
    void cmd_ISO14443A_Anticol_Process_Click();
    void cmd_ISO14443A_Anticol_Process_NEW_Click();
    bool ISO14443A_AnticollisionProcess();
    void showProcessOutcome(bool collided, QList<int>& written);

    // ---- RATS, PPS ----
    void cmd_ISO14443A_RATS_Click();
    void cmd_ISO14443A_PPS_Click();

    // ---- Topaz ----
    void cmd_ISO14443A_TOPAZ_REQA_Click();
    void cmd_ISO14443A_TOPAZ_RID_Click();
    void cmd_ISO14443A_TOPAZ_Write_E_Click() { openTopazWrite(10); }
    void cmd_ISO14443A_TOPAZ_Write_NE_Click() { openTopazWrite(11); }
    qint32 ISO14443A_TopazRead(qint32 start, qint32 count, qint32 pageSize, quint8 addressBytes);
    void ISO14443A_TopazWriteE(qint32 address, const QString& data, qint32 byteCount, quint8 addressBytes);
    void ISO14443A_TopazWriteNE(qint32 address, const QString& data, qint32 byteCount, quint8 addressBytes);

    // ---- NFC type 2 ----
    void cmd_ISO14443A_Read_Click();
    qint32 ISO14443A_Type2Read(qint32 start, qint32 count, qint32 bytesPerLine, quint8 addressBytes);
    QString ISO14443A_Type2ReadText(qint32 page);
    void cmd_ISO14443A_Write_Click() { openType2Write(8); }
    void cmd_ISO14443A_Write_compatibility_Click() { openType2Write(9); }
    void SetupPageWriteBoxes(int byteCount);
    void mskFillPage_LostFocus();
    void cmdWriteUser_Click();
    void cmdCancelWriteTest_Click();
    void ISO14443A_Type2Write(qint32 page, const QString& data, qint32 byteCount, quint8 addressBytes);
    void ISO14443A_Type2CompatibilityWrite(qint32 page, const QString& data, qint32 byteCount,
                                           quint8 addressBytes);
    void txtUserAddress_LostFocus(int index);
    void lstReadView_DblClick();
    // One paging key of the memory list, by its key code (33 Page Up to 40 Down).
    void lstReadView_KeyDown(int keyCode);

    // ---- type 4 APDU ----
    void cmdSendReceive_Iblock_Click();
    QString SendApduIBlock(const QString& frame);
    void ShowApduAnswer(const QString& data);
    void UpdateIBlockRequestCRC();
    void cmd_Request_PCB_BlockNumber_Click();
    void chkPcbField_Click();
    void optAPDUexample_Click(int index);
    void txtDIDvalue_LostFocus();

    // ---- NDEF ----
    void cmdReadNdefIso1443A_Click();
    void ISO14443A_DecodeNdefArea(const QString& area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void showMode();
    // One press of a fixed-request button: flag shown, panel cleared, sent
    // (reconnect and repeat on a lost link), shown, logged and analysed.
    // Sends, shows and logs one request. A request that is not whole hex bytes, or made
    // with a typed part (`parts`) that is not, is refused (tw::RefusesParts) and the empty
    // answer returned.
    QString exchange(const QString& request, const QString& label, bool topaz = false,
                     const QStringList& parts = {});
    tw::ReaderResult sendReceive(const QString& request, bool topaz = false);
    // The reconnect of the Topaz mode or of the ISO14443-A mode.
    int reconnect(bool topaz);
    void clearAnalysis();
    // Empties the "request =" / "answer =" pair: they show one exchange, never the
    // request of one beside the answer of another.
    void clearExchangeBoxes();
    void levelExchange(const QString& request, const QString& label, int flag, const QStringList& parts = {});
    void gridRow(int row, const QString& name, const QString& request, const QString& answer);
    void clearGrid();
    void blankGrid();
    void blankGridRowsBut(const QList<int>& written);
    void showAnalysisOf(const QString& answer);
    void gridCell(int row, int column, const QString& text);
    iso14443a::ActivationResult runAnticollisionProcess();
    QString type2Exchange(const QString& request, const QString& label, bool analyse = false);
    void listTagMemoryLines(qint32 start, int count);
    // The last address the memory commands reach, from the tag rather than the
    // products file: a Topaz's byte addresses 00-77, a type 2 tag's pages as far
    // as the READ's one-byte page number goes (the tag itself wraps past its end).
    static qint32 lastTagAddress();
    // The page a listed line holds: a READ past the tag's last page goes on
    // from page 0 (the wrap seen in an answer, or the end its CC announces).
    qint32 listedPage(qint32 page) const;
    void learnType2Size(qint32 start, const QString& data);
    qint32 type2Pages_ = 0;   // the tag's page count, once a READ came round to page 0; 0: not known
    qint32 type2LeastPages_ = 0;   // the pages the tag's CC announces at least
    int outcomeRow_ = 0;      // the grid line that last told a process's collision
    void openType2Write(int mode);
    void openTopazWrite(int mode);
    void openWritePanel(int mode, int byteCount, const QString& writeCaption);
    void topazWrite(const char* command, qint32 address, const QString& data);
    // The UID box holds no UID because the last RID collided: the commands that
    // address the tag by it send nothing and say why, in the line they list.
    bool refusesCollidedUid(const QString& label);
    void showTopazCollision(bool collided);
    bool topazUidCollided_ = false;
    // The memory list shows that refusal: a RID that finds one tag takes it away.
    bool topazListsRefusal_ = false;
    // The last anticollision (a process or a cascade level by hand) collided and no
    // SELECT or process has picked a card since: no card is selected to answer a RATS,
    // a PPS, an I-block or a type 2 command. Each of them is not sent and says why in
    // the answer box and the log; `collidedActivationRefusal` is that text (empty when
    // a card may answer).
    tw::ActivationState activation_{QStringLiteral("UID"), QStringLiteral("an anticollision")};
    QString collidedActivationRefusal() const;
    bool refusesCollidedActivation(const QString& label);
    void setAddressBoxesLocked(bool locked);
    void echo();
    QString joinedRequestFields() const;

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::BusyState busy_;
    iso15693::MemoryList memoryList_;
};
