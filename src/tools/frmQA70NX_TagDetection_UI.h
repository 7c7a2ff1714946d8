#pragma once

// Tools > Tag Detection tool: calibrates the reader chip's low-power tag
// detector, then puts the chip to sleep with its idle command and, when the
// detector wakes it, runs the presence probes of the ticked protocols, once
// or in loops.

#include <QWidget>

#include <array>

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "tools/DetectionPanel.h"
#include "tools/DetectionProbes.h"
#include "tools/TagDetector.h"

#include "shell/WidgetsForward.h"

class frmQA70NX_TagDetection_UI : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_TagDetection_UI(QWidget* parent = nullptr);
    ~frmQA70NX_TagDetection_UI() override;

    tw::ExchangeLog& log() { return log_; }
    const tw::BusyState& busy() const { return busy_; }
    tw::tools::DetectionPanel& panel() { return panel_; }

    // The window's probes of ISO14443-A, Topaz and FeliCa under their names
    // here (boolConfigure: reset, select and register writes first).
    int ISO14443A_DetectTags(bool boolDisplay, bool boolConfigure);
    int ISO14443A_Topaz_DetectTags(bool boolDisplay, bool boolConfigure);
    int Felica_DetectTags(bool boolDisplay, bool boolConfigure);

    QString SendCalibrationIdleCommand(quint8 dacDataHIndex, bool logIt);
    QString SendDetectionIdleCommand(bool wuCycleEnd, quint8 dacDataL, quint8 dacDataH, bool logIt);
    QString ReadWakeUpEventRegister(bool logIt);
    void EnableTagDetectionControls(bool enabled);

    void cmd_TagDetection_calibration_Click();
    void cmd_TagDetection_Detection_Click();
    void cmdDacDataL_minus_Click();
    void cmdDacDataL_plus_Click();
    void cmdDacDataH_minus_Click();
    void cmdDacDataH_plus_Click();
    void chkLoop_Click();
    void chkLoop_While_detection_Click();


    // Idle parameters
    QGroupBox* FraOptions;
    QLineEdit* txtWUPeriod;
    QLineEdit* txtSwingsCnt;
    QLineEdit* txtTimeOut;
    QLineEdit* txtDacStart;
    QLineEdit* txtOscStart;
    QCheckBox* chkWithReadRg;
    QGroupBox* FraDacDataValues;
    QLineEdit* txt_TagDetection_DacDataL_value;
    QLineEdit* txt_TagDetection_DacDataH_value;
    QLineEdit* txt_TagDetection_AInitIdx_value;
    QPushButton* cmdDacDataL_minus;
    QPushButton* cmdDacDataL_plus;
    QPushButton* cmdDacDataH_minus;
    QPushButton* cmdDacDataH_plus;
    QLabel* lbl_TagDetection_Detection_Answer;
    QLineEdit* txt_TagDetection_WUflags;
    QLabel* shapWuReason;

    // Calibration
    QLabel* lblCalibrationTitle;
    QPushButton* cmd_TagDetection_calibration;
    QGroupBox* FraCalibrationResults;
    QLabel* lblDacDataL_result;
    QLabel* lblDacDataH_result;
    QLineEdit* txt_Calibration_DacDataL_result;
    QLineEdit* txt_Calibration_DacDataH_result;
    QLabel* lbl_TagDetection_Calibration_Answer;
    QLineEdit* txt_TagDetection_Calibr_WUflags;
    QLabel* shapCalibration_WuReason;

    // Detection
    QGroupBox* FraQA70NX_detectTag;
    QPushButton* cmd_TagDetection_Detection;
    std::array<QRadioButton*, 2> pot_TagDetection_AWuCycleEnd{};
    QCheckBox* chkLoop_While_detection;
    QCheckBox* chkLoop;

    // The colour a wake-up shape shows ("" for the neutral one).
    static QString ShapeColour(const QLabel* shape);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    tw::tools::IdleParameters idleParameters() const;
    QString sendIdleExchange(const QString& request, bool logIt);
    void note(const QString& text);

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::tools::DetectionPanel panel_;
    tw::tools::DetectionProbes probes_;
    tw::BusyState busy_;
    std::array<QLineEdit*, 8> parameterBoxes_{};
    bool bLoopDetection = false;
    bool bLoopUntilDetected = false;
    bool unloaded_ = false;
};
