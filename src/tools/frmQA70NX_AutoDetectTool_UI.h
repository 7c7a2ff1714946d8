#pragma once

// Tools > Auto Detect tool: finds whatever tag is in the field by running the
// presence probes of the ticked protocols pass after pass, each pass after an
// RF power-on reset, in one of four loop modes.

#include <QWidget>

#include <array>

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "tools/DetectionPanel.h"
#include "tools/DetectionProbes.h"

#include "shell/WidgetsForward.h"

class frmQA70NX_AutoDetectTool_UI : public QWidget {
    Q_OBJECT
public:
    explicit frmQA70NX_AutoDetectTool_UI(QWidget* parent = nullptr);
    ~frmQA70NX_AutoDetectTool_UI() override;

    // Loop modes, the indices of optLoopAutoDetectionTool.
    enum LoopMode { NoLoop, InfiniteLoop, UntilFound, UntilFoundThenThisTag };

    tw::ExchangeLog& log() { return log_; }
    const tw::BusyState& busy() const { return busy_; }
    tw::tools::DetectionPanel& panel() { return panel_; }
    tw::tools::DetectionProbes& probes() { return probes_; }

    void cmd_Auto_Detection_Process_Click();
    void cmdStopLoop_Click();
    void chkTagDetSelectProtocols_Click();
    void EnableAutoDetectControls(bool enabled);


    std::array<QRadioButton*, 4> optLoopAutoDetectionTool{};
    QGroupBox* FraOptLoop;
    QLabel* Label1;
    QLabel* lblTagDetectionTitle;
    QPushButton* cmd_Auto_Detection_Process;
    QPushButton* cmdStopLoop;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    int loopMode() const;

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::tools::DetectionPanel panel_;
    tw::tools::DetectionProbes probes_;
    tw::BusyState busy_;
    QButtonGroup* loopGroup_;
    bool unloaded_ = false;
};
