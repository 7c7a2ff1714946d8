#pragma once

#include <QWidget>

#include <vector>

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "shell/ReaderSetUp.h"
#include "shell/WindowRegistry.h"
#include "widgets/BlockMemoryPanel.h"

#include "shell/WidgetsForward.h"

// What the short-range and B-prime windows have alike: the exchange log with
// Clear Log, Save Log and RF POR, the anticollision loop box, the block memory
// panel and its host's busy state and pointer, the controls a run switches
// off, and the first steps of their opening (the log, the one-byte block
// addresses, the reader checked by echo and set to ISO14443-B).
class Iso14443bBlockWindow : public QWidget,
                             public tw::HoldsCloseWhileRunning,
                             protected iso14443b::BlockMemoryHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }

    tw::ExchangeLog& log() { return log_; }
    QString LogText() const { return log_.LogText(); }
    tw::ReaderLink& link() { return link_; }
    bool busy() const { return busy_.busy(); }

    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;
    QPushButton* cmdResetSetH2RF;
    QCheckBox* chkAnticollisionLoop;
    iso14443b::BlockMemoryPanel* memory;

    // The window's command controls (runControls_) off or on; clears gStopRequested.
    void EnableButtons(bool enabled) override;

    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void cmdResetSetH2RF_Click();
    void chkAnticollisionLoop_Click();

protected:
    Iso14443bBlockWindow(QWidget* parent, tw::LinkWindow window);

    // The log buttons, RF POR and the loop box to their handlers.
    void connectAlike();
    // The opening's first steps: no script loop, the window's place and size,
    // the log emptied into its read-only pane, one-byte block addresses of two
    // digits, an empty block view at its top.
    void loadAlike(tw::LogView* pane);
    // The reader checked by echo and set to ISO14443-B, as both windows' loads do.
    void setUpReader(QLineEdit* request, QLineEdit* answer, const iso14443b::Reconnect& reconnect);

    void SetBusyPointer(bool on) override;
    tw::BusyState& Busy() override { return busy_; }

    // What EnableButtons switches.
    std::vector<QWidget*> runControls_;
    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::BusyState busy_;
    bool unloaded_ = false;
    tw::BusyPointer pointer_;
};
