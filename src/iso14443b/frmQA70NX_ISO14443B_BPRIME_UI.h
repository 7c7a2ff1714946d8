#pragma once

#include <QWidget>
#include <array>

#include "iso14443b/Iso14443bBlockWindow.h"

#include "shell/ActivationState.h"
#include "shell/FrameRefusal.h"
#include "shell/WidgetsForward.h"

// The ISO14443-B prime window: DETECT, REQT, IDENTIFY, SELECT, AUTHENTICATE and
// DESACTIVATE, the memory commands READ, MULTIREAD, WRITE and UPDATE with their
// EXT forms, any typed frame, and the block view and page editor. Board
// firmware below 3.6.3 carries the tag frames inside the chip's send/receive
// command; later firmware takes them as they are.
class frmQA70NX_ISO14443B_BPRIME_UI : public Iso14443bBlockWindow {
    Q_OBJECT
public:
    explicit frmQA70NX_ISO14443B_BPRIME_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ISO14443B_BPRIME_UI() override;

    static constexpr const char* kDesignCaption = "   ISO14443-B PRIME user interface  ";

    // ---- log frame ----
    QGroupBox* FraLog;
    tw::LogView* rtfISO14443BprimeLogEdit;
    QPushButton* cmdRFoff;
    QPushButton* cmdRFon;

    // ---- exchange ----
    QLineEdit* txt_ISO14443Bprime_request;
    QLineEdit* txt_ISO14443Bprime_answer;
    QLineEdit* txt_ISO14443Bprime_AnyFrame;
    QPushButton* cmd_ISO14443Bprime_SendFrame;

    // ---- selection frame ----
    QPushButton* cmd_ISO14443Bprime_Detect;
    QPushButton* cmd_ISO14443Bprime_REQT;
    QPushButton* cmd_ISO14443Bprime_IDENTIFY;
    QPushButton* cmd_ISO14443Bprime_Select;
    QPushButton* cmd_ISO14443Bprime_Authenticate;
    QPushButton* cmd_ISO14443Bprime_Desactivate;
    std::array<QLineEdit*, 2> txt_Identify_NB;
    std::array<QLineEdit*, 2> txtSelect_Serial;
    std::array<QLineEdit*, 6> txt_Authenticate_RND;
    QGroupBox* FraAnswer;
    std::array<QLineEdit*, 4> txtAnswer;

    // ---- memory ----
    QPushButton* cmd_ISO14443Bprime_Read;
    QPushButton* cmd_ISO14443Bprime_Read_Ext;
    QPushButton* cmd_ISO14443Bprime_MultiRead;
    QPushButton* cmd_ISO14443Bprime_MultiRead_Ext;
    QPushButton* cmd_ISO14443Bprime_Write;
    QPushButton* cmd_ISO14443Bprime_Write_Ext;
    QPushButton* cmd_ISO14443Bprime_Update;
    QPushButton* cmd_ISO14443Bprime_Update_Ext;

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    int DEMO_QA70NX_A_reconnect_iso14443Bprime();
    // One tag frame, wrapped for old firmware; returns the answer.
    // A frame that is not whole hex bytes, or carries a typed box (`boxes`) that is not,
    // is refused (tw::RefusesParts): nothing sent, the empty answer returned.
    QString BPrimeFrameExchange(const QString& frame, const QString& label, const QStringList& boxes = {});
    // The request and answer boxes and the log, where a refused frame says why.
    tw::RefusalView refusalView();

    qint32 ISO14443Bprime_ReadBlocks(qint32 first, qint32 count, qint32 bytesPerBlock);
    qint32 ISO14443Bprime_MultiReadBlocks(qint32 first, qint32 count, qint32 bytesPerBlock);
    void ISO14443Bprime_WriteBlock(qint32 address, const QString& data);

    // ---- handlers ----
    void cmdRFoff_Click();
    void cmdRFon_Click();
    void cmd_ISO14443Bprime_SendFrame_Click();
    void txt_ISO14443Bprime_AnyFrame_LostFocus();
    void cmd_ISO14443Bprime_Detect_Click();
    void cmd_ISO14443Bprime_REQT_Click();
    void cmd_ISO14443Bprime_IDENTIFY_Click();
    void cmd_ISO14443Bprime_Select_Click();
    void cmd_ISO14443Bprime_Authenticate_Click();
    void cmd_ISO14443Bprime_Desactivate_Click();
    void txt_Identify_NB_LostFocus(int index);
    void cmd_ISO14443Bprime_Read_Click() { readButton(0); }
    void cmd_ISO14443Bprime_MultiRead_Click() { readButton(1); }
    void cmd_ISO14443Bprime_Read_Ext_Click() { readButton(2); }
    void cmd_ISO14443Bprime_MultiRead_Ext_Click() { readButton(3); }
    void cmd_ISO14443Bprime_Write_Click() { writeButton(0); }
    void cmd_ISO14443Bprime_Update_Click() { writeButton(1); }
    void cmd_ISO14443Bprime_Write_Ext_Click() { writeButton(2); }
    void cmd_ISO14443Bprime_Update_Ext_Click() { writeButton(3); }
    // A memory button by its mode code (0 to 3, as the table of the commands has them).
    void readButton(int mode);
    void writeButton(int mode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // BlockMemoryHost
    void WriteBlock(qint32 address, const QString& data) override;
    qint32 AddressBoxMask() const override { return 0x1F; }
    qint32 WriteWrap() const override;
    bool AcceptWriteRange(qint32 from, qint32 to) override;

    void buildControls();
    void unload(bool yield);
    void connectHandlers();
    void readFirmwareRevision();
    bool extRangeAccepted(qint32 from, qint32 to);
    // A selection command: the boxes it empties, its frame, the good answer shown.
    void selectionCommand(const QString& frame, const QString& label, bool clearsSerial, bool takesSerial,
                          const QStringList& boxes = {});
    void showAnswerBytes(const QString& answer);
    // READ or MULTIREAD frames over count blocks; the procedures' one body.
    qint32 readFrames(qint32 first, qint32 count, qint32 bytesPerBlock, int blocksPerFrame);
    void clearAnswerBoxes();
    // After a REQT that cards answered together no card is picked until an IDENTIFY or a
    // SELECT one card answers.
    tw::ActivationState card_{QStringLiteral("serial"), QStringLiteral("a REQT")};
    // The serial (LSB, MSB) of the card the last SELECT picked; empty while none is. Only a
    // SELECT changes which card is selected: cards that answer a REQT, IDENTIFY or
    // AUTHENTICATE together leave it selected, and the serial boxes keep its serial.
    std::array<QString, 2> pickedSerial_{};
    // Why what needs a selected card is not sent after such a REQT; empty otherwise.
    QString noSerialReason() const;
    bool refusesWithoutCard(const QString& label);
};
