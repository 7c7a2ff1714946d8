/*
 * Wires the log, RF reset and loop controls that a derived window creates, and does the first
 * steps of its opening. The derived window must have built its controls and memory panel before
 * connectAlike and loadAlike, which use the pointers at once. loadAlike empties the log, so it
 * belongs before setUpReader, whose steps write to it.
 */
#include "iso14443b/Iso14443bBlockWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/BoardWait.h"
#include "shell/AppState.h"
#include "shell/LogView.h"

// link_ gets the address of log_, so log_ has to stay declared before it in the class.
Iso14443bBlockWindow::Iso14443bBlockWindow(QWidget* parent, tw::LinkWindow window)
    : QWidget(parent), log_(this), link_(window, &log_)
{
}

void Iso14443bBlockWindow::connectAlike()
{
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { cmdClearLog_Click(); });
    connect(cmdSaveLog, &QPushButton::clicked, this, [this] { cmdSaveLog_Click(); });
    // A log is saved or cleared beside the board: at once, while it waits too.
    tw::WorksWhileBoardWaits({cmdSaveLog, cmdClearLog});
    connect(cmdResetSetH2RF, &QPushButton::clicked, this, [this] { cmdResetSetH2RF_Click(); });
    connect(chkAnticollisionLoop, &QCheckBox::toggled, this, [this](bool) { chkAnticollisionLoop_Click(); });
}

void Iso14443bBlockWindow::loadAlike(tw::LogView* pane)
{
    tw::AppState& app = tw::App();
    app.gScriptLoop = false;
    move(100 / 15, 100 / 15);
    // Integer division gives 912 by 676, placed at 6, 6.
    resize(13680 / 15, 10140 / 15);

    log_.ClearLog();
    pane->setVisible(true);

    app.gAddressBytes = 1;
    memory->lstReadView->clear();
    app.gReadViewTop = 1;
    for (QLineEdit* box : memory->txtUserAddress)
        box->setMaxLength(2);
}

void Iso14443bBlockWindow::setUpReader(QLineEdit* request, QLineEdit* answer, const iso14443b::Reconnect& reconnect)
{
    iso14443b::CheckReaderByEcho(log_, answer, reconnect);
    iso14443b::SelectIso14443B(log_, request, answer, reconnect);
}

void Iso14443bBlockWindow::cmdClearLog_Click()
{
    log_.ClearLog();
}

void Iso14443bBlockWindow::cmdSaveLog_Click()
{
    log_.SaveLog(this);
}

void Iso14443bBlockWindow::cmdResetSetH2RF_Click()
{
    link_.POR_ResetSet_HF2RF();
}

void Iso14443bBlockWindow::chkAnticollisionLoop_Click()
{
    tw::App().gIso14443BLoop = chkAnticollisionLoop->isChecked();
}

void Iso14443bBlockWindow::EnableButtons(bool enabled)
{
    for (QWidget* w : runControls_)
        w->setEnabled(enabled);
    // Cleared on switching off as well as on, so a stop asked for in an earlier run does not end
    // the next one.
    tw::App().gStopRequested = false;
}

void Iso14443bBlockWindow::SetBusyPointer(bool on)
{
    pointer_.set(on);
}
