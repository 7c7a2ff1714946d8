#pragma once

// Tools > Script tool: the script editor, its files, the run of the script by
// the interpreter, and the timed log of the run.

#include <QWidget>

#include "script/ScriptInterpreter.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

class frmQA70NX_Script : public QWidget, public tw::HoldsCloseWhileRunning, public tw::script::ScriptHost {
    Q_OBJECT
public:
    explicit frmQA70NX_Script(QWidget* parent = nullptr);
    ~frmQA70NX_Script() override;

    bool commandRunning() const override { return busy_.busy(); }
    tw::ExchangeLog& scriptLog() override { return log_; }
    const tw::script::ScriptSession& session() const { return session_; }

    void cmdScriptLoad_Click();
    void cmdScriptLoadSTOP_Click();
    void cmdScriptSave_Click();
    void cmdLaunchScript_Click();
    void cmdLaunchScriptSTOP_Click();
    void chkLoopOnScript_Click();
    void cmdStopPolling_Click();
    void cmdEraseScriptLog_Click();
    void cmdSaveScriptLog_Click();
    void cmdShowHelpScript_Click();
    void EnableScriptButtons(bool enabled);

    QPlainTextEdit* rtfScriptLoadFileEdit;
    tw::LogView* rtfScriptLogEdit;
    QLabel* lblFraScriptAutomation;
    QLabel* lblLoopCount;
    QPushButton* cmdScriptLoad;
    QPushButton* cmdScriptLoadSTOP;
    QPushButton* cmdScriptSave;
    QPushButton* cmdStopPolling;
    QPushButton* cmdLaunchScript;
    QPushButton* cmdLaunchScriptSTOP;
    QCheckBox* chkLoopOnScript;
    QLineEdit* txtLOOPnumber;
    QLabel* lblLOOPnumber;
    QPushButton* cmdShowHelpScript;
    QPushButton* cmdSaveScriptLog;
    QPushButton* cmdEraseScriptLog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();

    // ScriptHost
    void showStopPolling(bool shown) override;
    QString loopCountText() const override;
    void setLoopCountText(const QString& text) override;
    void setPassCount(const QString& text) override;
    void showPassCount(bool shown) override;
    void endLooping() override;

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::script::ScriptSession session_;
    tw::BusyState busy_;
    bool unloaded_ = false;
};
