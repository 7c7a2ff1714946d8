// The VX40GM window's protection commands: Lock Block and the block security status of the
// USER AREA tab, and the AFI and DSFID writes and locks of the AFI DSFID INFO tab.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/Busy.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

using iso15693::Yield;
using tw::Blank;

// One digit or three would put another byte on air than the user meant.
bool frmQA70NX_VX40GM_UI::CheckHexByte(const QString& text)
{
    return tw::CheckHexAddress(text.size() == 2 ? text : QString());
}

// ---------------------------------------------------------------------------
// The short-answer frame

// The label is emptied first, so a failure never shows an earlier "OK".
qint32 frmQA70NX_VX40GM_UI::shortCommand(const ShortCommand& command)
{
    Blank(txt_VX40GM_answer_Explanation);
    BeginResult();
    const bool custom = command.code.compare(QLatin1String("A0"), Qt::CaseInsensitive) >= 0;
    const QString request =
        iso15693::BuildRequest(commandFlags(true), command.code, custom, uidIfAddressed(), command.parameters);
    QVector<tw::MaskRange> secret;
    if (command.secretBytes > 0)
        secret.push_back({int(request.size() / 2) - command.secretBytes, command.secretBytes});
    const iso15693::Exchange x = runCommand(request, command.title, false, secret);
    const vx40gm::ShortOutcome outcome =
        vx40gm::ShortOutcomeOf(x.answer, txt_VX40GM_answer->text(), command.successLine);
    if (outcome.explanation)
        txt_VX40GM_answer_Explanation->setText(*outcome.explanation);
    else if (command.showsMissing)
        txt_VX40GM_answer_Explanation->setText(outcome.line);
    if (outcome.label && (command.setsHs || *outcome.label != QLatin1String("HS")))
        ShowResult(outcome.label, x.answer.ResponseFlags() == QLatin1String("00"));
    if (command.keepsResultLine)
        tw::App().gTagMemory.AddItem(outcome.line);
    Yield();
    return x.answer.hasFrame ? qint32(x.answer.frame.size()) : 0;
}

// ---------------------------------------------------------------------------
// The long-answer frame

qint32 frmQA70NX_VX40GM_UI::longCommand(const QString& code, const QString& parameters, const QString& title,
                                        qint32 entries, qint32 entryBytes, std::optional<bool> option)
{
    tw::App().gTagMemory.Clear();
    const bool withStatus = chkOptionFlag->isChecked();
    return longCommand(
        code, parameters, title,
        [&](const iso15693::TagAnswer& answer) { return vx40gm::BlocksOf(answer, entries, entryBytes, withStatus); },
        option);
}

qint32 frmQA70NX_VX40GM_UI::longCommand(const QString& code, const QString& parameters, const QString& title,
                                        const std::function<vx40gm::BlockRead(const iso15693::TagAnswer&)>& cut,
                                        std::optional<bool> option)
{
    Blank(txt_VX40GM_answer_Explanation);
    const bool custom = code.compare(QLatin1String("A0"), Qt::CaseInsensitive) >= 0;
    quint8 flags = commandFlags(true);
    if (option)
        flags = quint8((flags & ~0x40) | (*option ? 0x40 : 0x00));
    const QString request = iso15693::BuildRequest(flags, code, custom, uidIfAddressed(), parameters);
    const iso15693::Exchange x = runCommand(request, title, true);
    const vx40gm::BlockRead read = cut(x.answer);
    for (const QString& item : read.items)
        tw::App().gTagMemory.AddItem(item);
    if (read.explanation)
        txt_VX40GM_answer_Explanation->setText(*read.explanation);
    Yield();
    Yield();
    return x.answer.hasFrame && x.answer.ResponseFlags() == QLatin1String("00") ? qint32(x.answer.frame.size()) : 0;
}

void frmQA70NX_VX40GM_UI::lockHandler(const std::function<void()>& procedure)
{
    RunGuard run(this);
    if (!run)
        return;
    Blank(lblLoopCount);
    lstReadView->setEnabled(false);
    EnableTagCommands(false);
    pointer_.set(true);
    procedure();
    if (unloaded_)
        return;
    unlockAddressBoxes();
    if (lstReadView->isVisible())
        lstReadView->setEnabled(true);
    EnableTagCommands(true);
    pointer_.set(false);
}

// ---------------------------------------------------------------------------
// Lock Block and Get Multiple Block Security Status

void frmQA70NX_VX40GM_UI::cmdLockBlock_Click()
{
    const QString typed = cboLockBlockNumber->currentText().trimmed();
    if (!CheckHexByte(typed))
        return;
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("LOCK")))
        return;
    listedRead([this, typed]() -> std::optional<QStringList> {
        tw::AppState& app = tw::App();
        cboLockBlockNumber->setEnabled(false);
        const qint32 block = tw::HexValue(typed);
        ISO15693_LockBlock(block);
        if (unloaded_)
            return std::nullopt;
        fillView(block & app.gLastPageIndex, 1, 2);
        cboLockBlockNumber->setEnabled(true);
        return std::nullopt;
    });
}

void frmQA70NX_VX40GM_UI::ISO15693_LockBlock(qint32 blockNumber)
{
    tw::App().gTagMemory.Clear();
    ShortCommand lock;
    lock.code = QStringLiteral("22");
    lock.parameters = tw::HexFormatN(blockNumber & 0xFF, 2);
    lock.title = QStringLiteral("LOCK");
    shortCommand(lock);
}

void frmQA70NX_VX40GM_UI::cmdGetMultipleBlockSecurityStatus_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("GET MULTIPLE BLOCK SECURITY STATUS")))
        return;
    runRangeRead(txtUserSingleAddress, [this] {
        tw::AppState& app = tw::App();
        iso15693::BlockRange range;
        range.first = tw::HexValue(txtUserSingleAddress[0]->text());
        range.last = tw::HexValue(txtUserSingleAddress[1]->text());
        range.count = iso15693::RangeCount(range.first, range.last, app.gLastPageIndex);
        app.gTagMemory.Clear();
        // A range through the last block goes on at block 0 in a request of its own, so
        // each line holds the status of the block it names.
        const bool stopped = iso15693::RunChunks(range, app.gMaxBlocksPerRead, false, [this](const iso15693::Chunk& c) {
            ISO15693_GetMultipleBlockSecurityStatus(c.first, c.count);
        });
        if (stopped || unloaded_)
            return false;
        fillView(range.first, range.count, 2);
        Yield();
        return true;
    });
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_GetMultipleBlockSecurityStatus(qint32 firstBlock, qint32 blockCount)
{
    const QString parameters = tw::HexFormatN(firstBlock & 0xFF, 2) + tw::HexFormatN((blockCount - 1) & 0xFF, 2);
    return longCommand(QStringLiteral("2C"), parameters, QStringLiteral("GET MULTIPLE BLOCK SECURITY STATUS"),
                       [blockCount](const iso15693::TagAnswer& answer) {
                           return vx40gm::SecurityStatusOf(answer, blockCount);
                       });
}

// ---------------------------------------------------------------------------
// AFI and DSFID

frmQA70NX_VX40GM_UI::ShortCommand frmQA70NX_VX40GM_UI::IdentifierCommand(const char* code, const QString& value,
                                                                          const char* title)
{
    ShortCommand c = EasCommand(code, value, title, false);
    c.keepsResultLine = false;
    return c;
}

// A write sends its box's value at once; the window stays as it is.
void frmQA70NX_VX40GM_UI::cmdWriteAFI_Click()
{
    // The value is the request's last byte: an empty box would send Write AFI without it.
    if (!tw::RefusedInRun(busy_) && tw::CheckWholeHexData(txtAFIdata2write->text()) && requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("WRITE AFI")))
        shortCommand(IdentifierCommand("27", txtAFIdata2write->text(), "WRITE AFI"));
}

void frmQA70NX_VX40GM_UI::cmdWriteDSFID_Click()
{
    if (!tw::RefusedInRun(busy_) && tw::CheckWholeHexData(txtDSFIDdata2write->text()) && requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("WRITE DSFID")))
        shortCommand(IdentifierCommand("29", txtDSFIDdata2write->text(), "WRITE DSFID"));
}

void frmQA70NX_VX40GM_UI::ISO15693_LockAFI()
{
    shortCommand(IdentifierCommand("28", QString(), "LOCK AFI"));
}

void frmQA70NX_VX40GM_UI::ISO15693_LockDSFID()
{
    shortCommand(IdentifierCommand("2A", QString(), "LOCK DSFID"));
}

void frmQA70NX_VX40GM_UI::cmdLockAFI_Click()
{
    if (requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("LOCK AFI")))
        lockHandler([this] { ISO15693_LockAFI(); });
}

void frmQA70NX_VX40GM_UI::cmdLockDSFID_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("LOCK DSFID")))
        return;
    lockHandler([this] {
        if (tw::CheckHexAddress(txtUserSingleAddress[0]->text()) && tw::CheckHexAddress(txtUserSingleAddress[1]->text()))
            ISO15693_LockDSFID();
    });
}
