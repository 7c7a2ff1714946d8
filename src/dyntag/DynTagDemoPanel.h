#pragma once

#include <QString>
#include <QVector>
#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "dyntag/DynTagDemoEngine.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"

#include "shell/WidgetsForward.h"
class frmQA70NX_VX40GR_UI;

namespace dyntag {

// The FTM DEMOS pane of the dynamic-tag window: a file sent through the tag's mailbox to
// the board's application on the tag's wired side, in chained frames, timed and checked
// by CRC-32 ("R2H Data Transfer", "R2H Firmware Upgrade", "R2H Image Transfer"). The
// demos' runs and their request operations, which retry until the reader answers cleanly
// or STOP, are DynTagDemoEngine's; the pane moves text between its controls and the engine.
class DynTagDemoPanel : public QWidget {
public:
    DynTagDemoPanel(frmQA70NX_VX40GR_UI& window, QWidget* parent);

    std::array<QRadioButton*, 5> optDemo;
    QPushButton* cmdLoadfile_BINARY;
    QPushButton* cmdLoadfile_JPEG;
    QLabel* lblExplanations_1;
    // The step hints above START, rewritten by the demo choice.
    QLabel* Label18;
    QLabel* lblExplanations_2;
    QLabel* lblImageSize;
    QLineEdit* txtImageSizeWidth;
    QLineEdit* txtImageSizeHeightWidth;
    QLineEdit* txtImageSizeHeight;
    QLineEdit* txtFileSize;
    QLabel* lblFileSizeBytes;
    QLineEdit* txtCRCresultFromFile;
    QGroupBox* fraPasswordForFWU;
    QGroupBox* FraVX40GRdemos0;  // the reader-to-host sub-panel: loaders and start
    QGroupBox* FraVX40GRdemosSuite;
    std::array<QComboBox*, 8> cboPassword;
    QCheckBox* chkWithPoillingOnRegister;
    QPushButton* cmd_START_R2H_DEMOS;
    QPushButton* cmdStop_R2H_Demo;
    QProgressBar* VX40GR_R2Hdemo_ProgressBar;
    QLabel* lblNbBytesTransfered;
    std::array<QCheckBox*, 6> chkDemoTimeLine;
    QLabel* lblTimeMeasurement;
    // Host-to-reader sub-panel.
    QGroupBox* FraH2R;
    QPushButton* cmd_START_H2R_DEMOS;
    QPushButton* cmdStop_H2R_Demo;
    QProgressBar* VX40GR_H2Rdemo_ProgressBar;
    QLabel* lblH2RBytesNumber;
    QLineEdit* txtH2RBytesNumber;
    QLabel* lblH2RBytesNumberBytes;
    QLabel* lblH2Rcrc;
    QLineEdit* txtH2Rcrc;
    QLabel* pict_H2R_demo;
    QPlainTextEdit* rtfDemoR2HEdit;
    QGroupBox* FraLogManagement;
    std::array<QRadioButton*, 3> optLogManagement;
    QGroupBox* FraRetryNumber;
    QLineEdit* txtRetryNumber;

    // The loaded data as hex text, and the demo run state.
    QString strDemoFileData;
    QString strDemoRequestFlags;
    QString strDemoLog;

    // ---- handlers ----
    void optDemo_Click(int index);
    void cmdLoadfile_BINARY_Click();
    void cmdLoadfile_JPEG_Click();
    void cmd_START_R2H_DEMOS_Click();
    void cmd_START_H2R_DEMOS_Click();
    void cmdStop_R2H_Demo_Click();

    // ---- request operations (answer left in the window's answer box) ----
    void VX40GR_DEMO_PresentPassword(const QString& strPassword, const QString& strPasswordNumber, const QString& strLog);
    void VX40GR_DEMO_WriteStaticRegister(const QString& address, const QString& value, const QString& strLog);
    void VX40GR_DEMO_ReadDynamicRegister(const QString& address, const QString& strLog);
    void VX40GR_DEMO_WriteDynamicRegister(const QString& address, const QString& value, const QString& strLog);
    void VX40GR_DEMO_WriteMailbox(const QString& strData2Transfer, const QString& strLog);
    void VX40GR_DEMO_ReadMailbox(const QString& index, const QString& count, const QString& strLog);
    void VX40GR_DEMO_FastReadMailbox(const QString& index, const QString& count, const QString& strLog);

    // ---- polling of the mailbox register ----
    int PollDynamicRegisterPattern(const QString& pattern, qint32 maxPolls, qint32 waitMs, const QString& label);
    int PollUntilHostReadMessage(qint32 maxPolls, qint32 waitMs);

    // The configuration password the demos present (a setting).
    static QString ConfigurationPassword();
    static QString FirmwareUpgradePassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    using StepState = DynTagDemoEngine::StepState;
    void buildControls();
    // Loaded data of a file that passed its checks: size, log lines, hex text and CRC-32;
    // false when the CRC library is missing.
    bool takeData(const QString& name, const QByteArray& bytes);
    // The open dialog with the window's commands off: the chosen name, empty when none.
    QString chooseDemoFile(const QString& filter);
    // The chosen file loaded as it is (its length judged before it is read), odd lengths
    // refused, or padded with 00 to whole 4-byte words.
    void loadPlainFile(const QString& name, bool padToWords);
    DynTagDemoEngine::Io engineIo();
    void countRetry();
    int logOption() const;
    // Text for the log of the option: window log (0), demo log (1), nowhere (2).
    void logByOption(const QString& text);
    void setStep(int step, StepState state);
    void clearLastRun();
    // With "Address Flag" ticked a tag must be picked before a demo starts (the address
    // rule of the window's link): false, the refusal shown, when none is.
    bool tagPicked();
    // The run's time line, progress, outcome lines and options for the engine.
    DynTagDemoEngine::RunView runView(int option, QProgressBar* progress);
    // The data of a host-to-reader demo shown (the picture saved and shown, or the data);
    // false when the picture cannot be saved or read back.
    bool showDelivery(const DynTagDemoEngine::HostDelivery& delivery);
    // The demo run's frame: commands and choice off, stop shown; its end: the ending line,
    // the time, everything usable again.
    void beginRun(QProgressBar* progress);
    void endRun(QProgressBar* progress, int option, const QElapsedTimer& elapsed);
    void heading(int option);
    QString answerBox() const;
    bool stopped() const;
    // A failure line: the demo log with "Displayed Log at the end", else the window log.
    void failureLine(const QString& text);

    frmQA70NX_VX40GR_UI& window_;
    // The log option of the running demo.
    int runOption_ = 0;
    DynTagDemoEngine engine_;
};

} // namespace dyntag
