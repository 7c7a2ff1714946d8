#pragma once

// The tool box: one button per reader-library function with its raw answer
// (and what it means, where the window reads it), a free reader-chip request,
// the board's tag-detector commands and the ISO14443-A register values every
// ISO14443-A window writes after its select.

#include <QString>
#include <QVector>
#include <QWidget>

#include <array>

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"

#include "shell/WidgetsForward.h"

class frmQA70NX_DemoKit_tools : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_DemoKit_tools(QWidget* parent = nullptr);

    // The library-call buttons, in the window's order.
    enum Call {
        Echo, IDN, ResetSPI, SendIRQPulse, NegativePulseOnNSS, FieldOff, PollingReading,
        InterfacePinState, DLLrevision, MCUrevision, HardwareVersion, USBhandlecheck, USBconnect,
        kCallCount
    };
    struct CallControls {
        QPushButton* button = nullptr;
        QLineEdit* answer = nullptr;
    };
    const CallControls& call(int index) const { return calls_[size_t(index)]; }

    void Form_Load();
    void LibraryCall_Click(int index);
    void cmdSendAnyCVCmdRequest_Click();
    void cmdCalibrateTagDetection_Click();
    void cmdGotoTagDetectionState_Click();
    void cmdIsQa70nxWakeUp_Click();
    void cmdActiveTagTacking_Click();
    void cmdExtendTransferBytes_Click();
    void cboIso14443A_Click();
    void cmdISO14443AchangeRegValue_Click();
    void cmdISO14443AchangeTimerWValue_Click();
    void txtDACdataRequest_LostFocus(QLineEdit* box);

    tw::ExchangeLog& log() { return log_; }

    // ---- controls ----
    QGroupBox* FraDemokitTools;
    QLineEdit* txtIDn;
    QLineEdit* txtDLLrevision;
    QLineEdit* txtMCUrevision;
    QLineEdit* txtHardwareVersion;
    QGroupBox* FraPins;
    std::array<QRadioButton*, 3> OptPinState{};
    QPushButton* cmdSendAnyCVCmdRequest;
    QLineEdit* txtAnyCVCmdRequest;
    QLineEdit* txtAnyCVCmdAnswer;

    QGroupBox* FraSelfControl;
    QPushButton* cmdCalibrateTagDetection;
    QLineEdit* txtCalibrateTagDetection;
    QLineEdit* txtDACdataLAnswer;
    QLineEdit* txtDACdataHAnswer;
    QPushButton* cmdGotoTagDetectionState;
    QLineEdit* txtDACdataLRequest;
    QLineEdit* txtDACdataHRequest;
    QLineEdit* txtGotoTagDetectionState;
    QPushButton* cmdIsQa70nxWakeUp;
    QLineEdit* txtIsQa70nxWakeUp;
    QGroupBox* FraIrqOutAnswer;
    std::array<QCheckBox*, 2> chkIrqOut{};
    QPushButton* cmdActiveTagTacking;
    QLineEdit* txtActiveTagTacking;
    QPushButton* cmdExtendTransferBytes;
    QLineEdit* txtExtendTransferBytesAsnwer;

    QGroupBox* FraIso14443AregisterValue;
    QComboBox* cboIso14443AModulationDepth;
    QComboBox* cboIso14443AReceiverGain;
    QLineEdit* txtISO14443AModDepthReceiverGain;
    QPushButton* cmdISO14443AchangeRegValue;
    QLineEdit* txtRegisterValue_Answer;
    QComboBox* cboIso14443ATimerW;
    QPushButton* cmdISO14443AchangeTimerWValue;
    QLineEdit* txtTimerWValue_Answer;
    QLabel* labelIso14443Awarning;

    QGroupBox* FraDemoKitToolsLog;
    tw::LogView* rtfQA70NXDemoKitToolsEdit;
    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Log layouts of the window: a call (date only, no title) and a register change.
    void CallEntry(const QString& keyword, const QString& request, const QString& answer, bool withRequest);
    void RegisterEntry(const QString& title, const QString& request, const QString& answer);
    // One board command: yields, the request sent without blanks, the answer
    // shown and logged.
    QString BoardCommand(const QString& logged, QLineEdit* answerBox);
    void decode(int index, const QString& answer);
    tw::ReaderResult invoke(int index);

    std::array<CallControls, kCallCount> calls_{};
    tw::ExchangeLog log_;
    tw::BusyState busy_;
};
