// Configuration commands of the ISO15693 window: AFI and DSFID, system
// information, sector passwords, kill code, energy-harvesting registers, the
// reader options and RF controls, any typed frame, AUTO LOOP and STOP.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

using namespace iso15693;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Bytes of a secret that follow `before` bytes of a request: masked in the
// request box and the log, sent unchanged.
QVector<tw::MaskRange> SecretAfter(int before, const QString& secret)
{
    const int bytes = (tw::RemoveBlanks(secret).size() + 1) / 2;
    return {tw::MaskRange{before, bytes}};
}

} // namespace

// ---------------------------------------------------------------------------
// AUTO LOOP and STOP

void frmQA70NX_ISO15693_UI::AutoLoopAfterPass()
{
    tw::AppState& app = tw::App();
    if (!app.gAutoLoop)
        return;
    const QString count = txtLOOPnumber->text().trimmed();
    bool ok = false;
    const qint64 n = count.toLongLong(&ok);
    const qint64 shown = lblLoopCount->text().toLongLong();
    const bool lost = tw::BoardLostInRun();
    if (ok && n == 0 && !lost) {
        lblLoopCount->setText(QString::number(shown + 1));
    } else if (!ok || n <= 1 || lost) {
        // The last pass (a count that is no number ends the loop too, and so does a
        // board found gone: each pass would meet the lost link at once).
        app.gAutoLoop = false;
        txtLOOPnumber->setVisible(false);
        lblLOOPnumber->setVisible(false);
        chkUserLoop->setChecked(false);
        txtLOOPnumber->setText(QStringLiteral("0"));
    } else {
        lblLoopCount->setText(QString::number(shown + 1));
        txtLOOPnumber->setText(QString::number(n - 1));
    }
}

void frmQA70NX_ISO15693_UI::runWithAutoLoop(const RunGuard& run, const std::function<void()>& pass)
{
    if (run.nested()) {
        // Between two passes of the window's run: the one command, the controls left as
        // that run set them.
        pass();
        Yield();
        return;
    }
    tw::AppState& app = tw::App();
    lblLoopCount->setText(app.gAutoLoop ? QStringLiteral("1") : QString());
    EnableTagCommands(false);
    SetBusyPointer(true);
    do {
        pass();
        AutoLoopAfterPass();
        Yield();
    } while (app.gAutoLoop);
    // A board found gone ended the loop: the result label says why, not the last outcome.
    ShowBoardLostResult();
    EnableTagCommands(true);
    SetBusyPointer(false);
}

void frmQA70NX_ISO15693_UI::chkUserLoop_Click()
{
    const bool on = chkUserLoop->isChecked();
    tw::App().gAutoLoop = on;
    txtLOOPnumber->setVisible(on);
    lblLOOPnumber->setVisible(on);
}

void frmQA70NX_ISO15693_UI::txtLOOPnumber_LostFocus()
{
    if (txtLOOPnumber->text().isEmpty())
        txtLOOPnumber->setText(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Send any frame

void frmQA70NX_ISO15693_UI::cmd_ISO15693_SendFrame_Click()
{
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run)
        return;
    const QString frame = txt_ISO15693_AnyFrame->text();
    if (frame.isEmpty()) {
        Yield();
        return;
    }
    link_.SendFrame(frame, QStringLiteral("SEND FRAME"));
}

void frmQA70NX_ISO15693_UI::txt_ISO15693_AnyFrame_LostFocus()
{
    const int n = txt_ISO15693_AnyFrame->text().size();
    QPalette p = txt_ISO15693_AnyFrame->palette();
    p.setColor(QPalette::Text, n == 0 || n % 2 ? QColor(0xFF, 0, 0)
                                               : QApplication::palette().color(QPalette::Text));
    txt_ISO15693_AnyFrame->setPalette(p);
    cmd_ISO15693_SendFrame->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Reader options and RF controls

void frmQA70NX_ISO15693_UI::ShowFastForms(bool fast)
{
    cmdReadSingleBlock->setText(fast ? QStringLiteral("Fast Read Single Block") : QStringLiteral("Read Single Block"));
    cmdReadMultipleBlocks->setText(fast ? QStringLiteral("Fast Read Multiple Blocks")
                                        : QStringLiteral("Read Multiple Blocks"));
    cmdInitiate->setText(fast ? QStringLiteral("Fast Initiate") : QStringLiteral("Initiate"));
    cmdInventoryInitiated->setText(fast ? QStringLiteral("Fast Inventory Initiated")
                                        : QStringLiteral("Inventory Initiated"));
    for (QWidget* w : FastOffButtons())
        w->setEnabled(!fast);
}

void frmQA70NX_ISO15693_UI::cmdSendEOF_Click()
{
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run)
        return;
    runWithAutoLoop(run, [this] { SendEof(); });
}

// ---------------------------------------------------------------------------
// AFI and DSFID

void frmQA70NX_ISO15693_UI::ISO15693_WriteAFI(const QString& value)
{
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("27"),
                                false, uidIfAddressed(), value);
    cmd.title = QStringLiteral("WRITE AFI");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_LockAFI()
{
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("28"),
                                false, uidIfAddressed());
    cmd.title = QStringLiteral("LOCK AFI");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_WriteDSFID(const QString& value)
{
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("29"),
                                false, uidIfAddressed(), value);
    cmd.title = QStringLiteral("WRITE DSFID");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_LockDSFID()
{
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("2A"),
                                false, uidIfAddressed());
    cmd.title = QStringLiteral("LOCK DSFID");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::cmdWriteAFI_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    openPanel(1, true, QStringLiteral(" AFI "), QStringLiteral("Write AFI"), 1);
}

void frmQA70NX_ISO15693_UI::cmdWriteDSFID_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    openPanel(2, true, QStringLiteral(" DSFID "), QStringLiteral("Write DSFID"), 1);
}

void frmQA70NX_ISO15693_UI::runLock(void (frmQA70NX_ISO15693_UI::*procedure)())
{
    RunGuard run(this);
    if (!run)
        return;
    lblLoopCount->setText(QString());
    EnableTagCommands(false);
    SetBusyPointer(true);
    if (tw::CheckHexAddress(txtUserAddress[0]->text()) && tw::CheckHexAddress(txtUserAddress[1]->text())) {
        (this->*procedure)();
        Yield();
        Yield();
    }
    lockAddressBoxes(false);
    EnableTagCommands(true);
    SetBusyPointer(false);
}

void frmQA70NX_ISO15693_UI::cmdLockAFI_Click()
{
    runLock(&frmQA70NX_ISO15693_UI::ISO15693_LockAFI);
}

void frmQA70NX_ISO15693_UI::cmdLockDSFID_Click()
{
    runLock(&frmQA70NX_ISO15693_UI::ISO15693_LockDSFID);
}

// ---------------------------------------------------------------------------
// Get System Info

void frmQA70NX_ISO15693_UI::cmdGetSystemInfo_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    EnableTagCommands(false);
    lstSystemInfo->clear();
    FlagRule rule = stateRule();
    rule.option = false;
    rule.protocolExtension = !optExtensionFlag[0]->isChecked();
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(app.gRequestFlagsBase, rule), QStringLiteral("2B"), false,
                                uidIfAddressed());
    cmd.title = QStringLiteral("GET SYSTEM INFO");
    const Exchange x = link_.Run(cmd);
    lstSystemInfo->addItems(SystemInfoLines(x.answer, app.gAddressBytes));
    EnableTagCommands(true);
    Yield();
}

// ---------------------------------------------------------------------------
// Sector passwords

void frmQA70NX_ISO15693_UI::ISO15693_WritePassword(qint32 passwordNumber, const QString& password,
                                                   qint32 byteCount, quint8 addressBytes)
{
    const QString uid = uidIfAddressed();
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("B1"),
                                true, uid, tw::HexFormatN(passwordNumber, 2) + password);
    cmd.title = QStringLiteral("WRITE SECTOR PASSWORD");
    cmd.mask = SecretAfter(4 + uid.size() / 2, password);
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_PresentPassword(qint32 passwordNumber, const QString& password,
                                                     qint32 byteCount, quint8 addressBytes)
{
    const QString uid = uidIfAddressed();
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("B3"),
                                true, uid, tw::HexFormatN(passwordNumber, 2) + password);
    cmd.title = QStringLiteral("PRESENT PASSWORD");
    cmd.mask = SecretAfter(4 + uid.size() / 2, password);
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_LockSectorPassword(qint32 sectorNumber, const QString& protectStatus,
                                                        qint32 byteCount, quint8 addressBytes)
{
    FlagRule rule = writeRule();
    rule.protocolExtension = addressBytes != 1;
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, rule), QStringLiteral("B2"), true,
                                uidIfAddressed(), BlockNumberText(sectorNumber, addressBytes) + protectStatus);
    cmd.title = QStringLiteral("LOCK SECTOR PASSWORD");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::cmdWriteSectorPassword_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    openPanel(5, true, QStringLiteral(" PASSWORD "), QStringLiteral("Write Password"), pageSize());
}

void frmQA70NX_ISO15693_UI::cmdPresentSectorPassword_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    openPanel(7, true, QStringLiteral(" PASSWORD "), QStringLiteral("Present Password"), pageSize());
}

void frmQA70NX_ISO15693_UI::cmdLockSectorPassword_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    const QString ref = tw::App().gProduct.Reference;
    const bool sss = ref.left(5) == u"ZT52A" || ref.left(6) == u"VLOQ64";
    EnableTagCommands(false);
    openPanel(6, false, sss ? QStringLiteral(" SSS ") : QStringLiteral(" PROTECT STATUS "),
              QStringLiteral("Lock Password"), 1);
}

// ---------------------------------------------------------------------------
// Kill code

bool frmQA70NX_ISO15693_UI::confirmKill(const QString& prompt, const QString& title)
{
    return tw::Dialogs::MsgBox(prompt, tw::vbOKCancel | tw::vbExclamation, title) == tw::vbOK;
}

void frmQA70NX_ISO15693_UI::cmdWriteKill_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    if (!confirmKill(QStringLiteral("Warning : ") + kCrLf + QStringLiteral("You are going to modify the KILL code. ")
                         + kCrLf + QStringLiteral("There is no way to retrieve the KILL code after this.")
                         + kCrLf + QStringLiteral("please, remenber it !"),
                     QStringLiteral("VLO2K : Write KILL code command"))) {
        EnableTagCommands(true);
        return;
    }
    openPanel(3, true, QStringLiteral(" KILL CODE "), QStringLiteral("WRITE KILL"), pageSize());
}

void frmQA70NX_ISO15693_UI::cmdLockKill_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    if (!confirmKill(QStringLiteral("Warning : ") + kCrLf
                         + QStringLiteral("You are going to lock the KILL code permanently. ") + kCrLf
                         + QStringLiteral("There is no way to modify the KILL code after this.") + kCrLf,
                     QStringLiteral("VLO2K : Lock KILL code command"))) {
        EnableTagCommands(true);
        return;
    }
    openPanel(8, true, QStringLiteral(" PROTECT STATUS "), QStringLiteral("LOCK KILL"), 1);
}

void frmQA70NX_ISO15693_UI::cmdKill_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    if (!requireSelectedUid(QStringLiteral("Kill"))
        || !confirmKill(QStringLiteral("Warning : ") + kCrLf + QStringLiteral("You are going to KILL definitly your tag. ")
                            + kCrLf + QStringLiteral("There is no way to 'UN-KILL' your tag after this.") + kCrLf,
                        QStringLiteral("VLO2K : KILL command"))) {
        EnableTagCommands(true);
        return;
    }
    openPanel(4, true, QStringLiteral(" KILL CODE "), QStringLiteral("KILL"), pageSize());
}

void frmQA70NX_ISO15693_UI::ISO15693_WriteKill(const QString& killCode)
{
    const QString uid = uidIfAddressed();
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("B1"),
                                true, uid, QStringLiteral("00") + killCode);
    cmd.title = QStringLiteral("WRITE KILL");
    cmd.mask = SecretAfter(4 + uid.size() / 2, killCode);
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_LockKill(const QString& protectStatus)
{
    const quint8 flags = RequestFlags(tw::App().gRequestFlagsBase, writeRule()) | kFlagCustom80;
    CommandExchange cmd;
    cmd.request = BuildRequest(flags, QStringLiteral("B2"), true, uidIfAddressed(),
                                QStringLiteral("00") + protectStatus);
    cmd.title = QStringLiteral("LOCK KILL");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_Kill(const QString& killCode)
{
    // Killing is for good: only the one chosen tag, addressed by its UID.
    if (!requireSelectedUid(QStringLiteral("Kill")))
        return;
    const QString uid = uidIfAddressed();
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), QStringLiteral("A6"),
                                true, uid, QStringLiteral("00") + killCode);
    cmd.title = QStringLiteral("KILL");
    cmd.mask = SecretAfter(4 + uid.size() / 2, killCode);
    runLabelledCommand(cmd);
    Yield();
}

// ---------------------------------------------------------------------------
// Energy-harvesting registers

void frmQA70NX_ISO15693_UI::readEhRegister(const QString& code, const QString& title, QLineEdit* display)
{
    RunGuard run(this);
    if (!run)
        return;
    FlagRule rule = stateRule();
    rule.option = false;
    rule.protocolExtension = false;
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, rule), code, true, uidIfAddressed());
    cmd.title = title;
    const Exchange x = link_.Run(cmd);
    if (x.answer.hasFrame)
        display->setText(x.answer.ResponseFlags() == QLatin1String("00") ? x.answer.Byte(1) : QStringLiteral("XX"));
    else if (x.answer.collision)
        // Tags that answered together gave no register: the value of the read before is
        // no tag's now (the status line names the collision).
        display->setText(QString());
    Yield();
}

void frmQA70NX_ISO15693_UI::writeEhRegister(const QString& code, const QString& title, const QString& value)
{
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, writeRule()), code, true,
                                uidIfAddressed(), value);
    cmd.title = title;
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_WriteConfiguration(const QString& value)
{
    writeEhRegister(QStringLiteral("A1"), QStringLiteral("WRITE EH CONFIG"), value);
}

void frmQA70NX_ISO15693_UI::ISO15693_SetResetEHEnable(const QString& value)
{
    writeEhRegister(QStringLiteral("A2"), QStringLiteral("SET RESET EH CONFIG"), value);
}

void frmQA70NX_ISO15693_UI::ISO15693_WriteDOConfiguration(const QString& value)
{
    writeEhRegister(QStringLiteral("A4"), QStringLiteral("WRITE DO CONFIG"), value);
}

void frmQA70NX_ISO15693_UI::cmdReadEHconfig_Click()
{
    readEhRegister(QStringLiteral("A0"), QStringLiteral("READ EH CONFIG"), txtEHstatus);
}

void frmQA70NX_ISO15693_UI::cmdCheckEHenable_Click()
{
    readEhRegister(QStringLiteral("A3"), QStringLiteral("CHECK EH ENABLE"), txtCheckEHenable);
}

void frmQA70NX_ISO15693_UI::cmdWriteEHCfg_Click()
{
    RunGuard run(this);
    if (run)
        ISO15693_WriteConfiguration(txtEHconfig->text());
}

void frmQA70NX_ISO15693_UI::cmdSetEHenable_Click()
{
    RunGuard run(this);
    if (run)
        ISO15693_SetResetEHEnable(QStringLiteral("01"));
}

void frmQA70NX_ISO15693_UI::cmdResetEHenable_Click()
{
    RunGuard run(this);
    if (run)
        ISO15693_SetResetEHEnable(QStringLiteral("00"));
}

void frmQA70NX_ISO15693_UI::cmdWriteDOconfig_Click()
{
    RunGuard run(this);
    if (run)
        ISO15693_WriteDOConfiguration(txtWriteDOconfig->text());
}

void frmQA70NX_ISO15693_UI::txtEHbox_LostFocus(QLineEdit* box)
{
    box->setText(tw::LowByteText(box->text()));
}
