// Block commands of the ISO15693 window: reads (single, multiple, security
// status) into the memory list and its paging, the write-data panel with the
// block range write, and Lock Block.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "shell/WindowClose.h"
#include "widgets/BlockRangeBoxes.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"

using namespace iso15693;

namespace {

const QString kThreeBlanks = QStringLiteral("   ");

} // namespace

// ---------------------------------------------------------------------------
// Flag rules

bool frmQA70NX_ISO15693_UI::selectFlag() const { return chk_Select_Address_flag[0]->isChecked(); }
bool frmQA70NX_ISO15693_UI::addressFlag() const { return chk_Select_Address_flag[1]->isChecked(); }
bool frmQA70NX_ISO15693_UI::lockBits() const { return chkLockBits->isChecked(); }

FlagRule frmQA70NX_ISO15693_UI::blockRule(quint8 addressBytes) const
{
    return FlagRule{selectFlag(), addressFlag(), lockBits(), addressBytes != 1, dataRateOption()};
}

FlagRule frmQA70NX_ISO15693_UI::writeRule() const
{
    return FlagRule{selectFlag(), addressFlag(), lockBits(), std::nullopt, dataRateOption()};
}

FlagRule frmQA70NX_ISO15693_UI::stateRule() const
{
    return FlagRule{selectFlag(), addressFlag(), std::nullopt, std::nullopt, dataRateOption()};
}

QString frmQA70NX_ISO15693_UI::uidIfAddressed() const
{
    return addressFlag() ? tw::App().gSelectedUidLsbFirst : QString();
}

void frmQA70NX_ISO15693_UI::runLabelledCommand(const CommandExchange& cmd)
{
    BeginResult();
    const Exchange x = link_.Run(cmd);
    ShowResult(CommandResultLabel(x.answer), x.answer.hasFrame && x.answer.ResponseFlags() == QLatin1String("00"));
}

// ---------------------------------------------------------------------------
// Read procedures

qint32 frmQA70NX_ISO15693_UI::readSingleBlocks(qint32 firstBlock, qint32 blockCount,
                                               qint32 blockBytes, quint8 addressBytes, bool fast)
{
    tw::AppState& app = tw::App();
    app.gTagMemory.Clear();
    const quint8 flags = RequestFlags(app.gRequestFlagsBase, blockRule(addressBytes));
    qint32 block = firstBlock;
    qint32 lastLength = 0;
    for (qint32 i = 0; i < blockCount; ++i) {
        CommandExchange cmd;
        cmd.request = BuildRequest(flags, fast ? QStringLiteral("C0") : QStringLiteral("20"), fast,
                                    uidIfAddressed(), BlockNumberText(block, addressBytes));
        cmd.title = fast ? QStringLiteral("FAST READ SINGLE BLOCK") : QStringLiteral("READ SINGLE BLOCK");
        cmd.log = !chkDisableDataLog->isChecked();
        const Exchange x = link_.Run(cmd);
        app.gTagMemory.AddItem(ReadSingleBlockItem(x.answer, x.result.answer, blockBytes, lockBits()));
        lastLength = x.answer.hasFrame ? x.answer.frame.size() : 0;
        Yield();
        block = (block + 1) & app.gLastPageIndex;
        if (app.gStopRequested || tw::BoardLostInRun()) {
            if (!fast)
                return -1;
            app.gStopRequested = false;
            return -99;
        }
    }
    return lastLength;
}

qint32 frmQA70NX_ISO15693_UI::ISO15693_ReadSingleBlock(qint32 firstBlock, qint32 blockCount,
                                                       qint32 blockBytes, quint8 addressBytes)
{
    return readSingleBlocks(firstBlock, blockCount, blockBytes, addressBytes, false);
}

qint32 frmQA70NX_ISO15693_UI::ISO15693_FastReadSingleBlock(qint32 firstBlock, qint32 blockCount,
                                                           qint32 blockBytes, quint8 addressBytes)
{
    return readSingleBlocks(firstBlock, blockCount, blockBytes, addressBytes, true);
}

qint32 frmQA70NX_ISO15693_UI::readMultipleBlocks(qint32 firstBlock, qint32 blockCount,
                                                 qint32 blockBytes, quint8 addressBytes, bool fast)
{
    tw::AppState& app = tw::App();
    const quint8 flags = RequestFlags(app.gRequestFlagsBase, blockRule(addressBytes));
    CommandExchange cmd;
    cmd.request = BuildRequest(flags, fast ? QStringLiteral("C3") : QStringLiteral("23"), fast,
                                uidIfAddressed(),
                                BlockNumberText(firstBlock, addressBytes)
                                    + tw::HexFormatN((blockCount - 1) & 0xFF, 2));
    cmd.title = fast ? QStringLiteral("FAST READ MULTIPLE BLOCK") : QStringLiteral("READ MULTIPLE BLOCK");
    cmd.log = !chkDisableDataLog->isChecked();
    const Exchange x = link_.Run(cmd);
    for (const QString& item : ReadMultipleBlockItems(x.answer, blockCount, blockBytes, lockBits()))
        app.gTagMemory.AddItem(item);
    Yield();
    Yield();
    return x.answer.hasFrame && x.answer.ResponseFlags() == QLatin1String("00") ? x.answer.frame.size() : 0;
}

qint32 frmQA70NX_ISO15693_UI::ISO15693_ReadMultipleBlocks(qint32 firstBlock, qint32 blockCount,
                                                          qint32 blockBytes, quint8 addressBytes)
{
    return readMultipleBlocks(firstBlock, blockCount, blockBytes, addressBytes, false);
}

qint32 frmQA70NX_ISO15693_UI::ISO15693_FastReadMultipleBlocks(qint32 firstBlock, qint32 blockCount,
                                                              qint32 blockBytes, quint8 addressBytes)
{
    return readMultipleBlocks(firstBlock, blockCount, blockBytes, addressBytes, true);
}

qint32 frmQA70NX_ISO15693_UI::ISO15693_GetMultipleBlockSecurityStatus(qint32 firstBlock,
                                                                      qint32 blockCount,
                                                                      quint8 addressBytes)
{
    tw::AppState& app = tw::App();
    FlagRule rule = blockRule(addressBytes);
    rule.option = false;
    const quint8 flags = RequestFlags(app.gRequestFlagsBase, rule);
    CommandExchange cmd;
    cmd.request = BuildRequest(flags, QStringLiteral("2C"), false, uidIfAddressed(),
                                BlockNumberText(firstBlock, addressBytes)
                                    + BlockNumberText(blockCount - 1, addressBytes));
    cmd.title = QStringLiteral("GET MULTIPLE BLOCK SECURITY STATUS");
    cmd.log = !chkDisableDataLog->isChecked();
    cmd.acceptLong = true;
    const Exchange x = link_.Run(cmd);
    for (const QString& item : SecurityStatusItems(x.answer, blockCount))
        app.gTagMemory.AddItem(item);
    Yield();
    cmdStopCommand->setVisible(false);
    return x.answer.hasFrame && x.answer.ResponseFlags() == QLatin1String("00") ? x.answer.frame.size() : 0;
}

// ---------------------------------------------------------------------------
// Range handlers and the memory list

void frmQA70NX_ISO15693_UI::lockAddressBoxes(bool locked)
{
    txtUserAddress[0]->setReadOnly(locked);
    txtUserAddress[1]->setReadOnly(locked);
}

bool frmQA70NX_ISO15693_UI::readRangeFromBoxes(Range* range)
{
    const auto r = ReadBlockRange(txtUserAddress[0], txtUserAddress[1]);
    if (!r)
        return false;
    *range = *r;
    tw::App().gCmdBlockBytes = tw::App().gBlockSizeBytes;
    return true;
}

void frmQA70NX_ISO15693_UI::FillReadView(qint32 first, qint32 count) { memoryList_.Fill(first, count); }

void frmQA70NX_ISO15693_UI::beginRangeRun(bool showStop)
{
    lblLoopCount->setText(QString());
    lstReadView->setEnabled(false);
    EnableTagCommands(false);
    if (showStop)
        tw::ShowStopOnceAFrameHasRun(cmdStopCommand);
    SetBusyPointer(true);
    closePageWrite();
    addressBoxesHeld_ = true;
}

void frmQA70NX_ISO15693_UI::startRangeList()
{
    lstReadView->clear();
    lstReadView->setVisible(true);
    lblWriteTime->setText(QString());
    tw::App().gTagMemory.Clear();
}

void frmQA70NX_ISO15693_UI::endRangeRun(bool stopped)
{
    addressBoxesHeld_ = false;
    lockAddressBoxes(false);
    ShowBoardLostResult();
    // A stopped read keeps the list empty and disabled.
    lstReadView->setEnabled(!stopped && lstReadView->isVisibleTo(this));
    EnableTagCommands(true);
    tw::HideStop(cmdStopCommand);
    SetBusyPointer(false);
}

void frmQA70NX_ISO15693_UI::runRangeRead(bool showStop, bool readButton,
                                         const std::function<bool(const Range&)>& read)
{
    RunGuard run(this);
    if (!run)
        return;
    beginRangeRun(showStop);
    if (readButton)
        tw::App().gWriteUserMode = 0;
    Range r;
    bool stopped = false;
    if (readRangeFromBoxes(&r)) {
        startRangeList();
        stopped = read(r);
        if (!stopped)
            FillReadView(r.first, r.count);
    }
    endRangeRun(stopped && readButton);
}

void frmQA70NX_ISO15693_UI::cmdReadSingleBlock_Click()
{
    runRangeRead(true, true, [this](const Range& r) {
        const tw::AppState& app = tw::App();
        const qint32 result =
            chkFastOption->isChecked()
                ? ISO15693_FastReadSingleBlock(r.first, r.count, app.gProduct.PageSize, app.gAddressBytes)
                : ISO15693_ReadSingleBlock(r.first, r.count, app.gProduct.PageSize, app.gAddressBytes);
        return result < 0;
    });
}

void frmQA70NX_ISO15693_UI::cmdReadMultipleBlocks_Click()
{
    runRangeRead(true, true, [this](const Range& r) {
        const tw::AppState& app = tw::App();
        // A long-frame reader carries 32 blocks per answer, others 8.
        const qint32 chunk = IsLongFrameReader(app.gReaderIdn, app.gDllRevision, app.gMcuRevision) ? 32 : 8;
        const bool stopped = RunChunks(r, chunk, true, [&](const Chunk& c) {
            if (chkFastOption->isChecked())
                ISO15693_FastReadMultipleBlocks(c.first, c.count, app.gProduct.PageSize, app.gAddressBytes);
            else
                ISO15693_ReadMultipleBlocks(c.first, c.count, app.gProduct.PageSize, app.gAddressBytes);
        });
        if (!stopped)
            Yield();
        return stopped;
    });
}

void frmQA70NX_ISO15693_UI::cmdGetMultipleBlockSecurityStatus_Click()
{
    runRangeRead(false, false, [this](const Range& r) {
        const tw::AppState& app = tw::App();
        // Never past the last block: the request that would reach beyond it is
        // split there, so the tag is not asked for blocks it does not have.
        return RunChunks(r, std::max<qint32>(1, app.gMaxBlocksPerRead), false, [&](const Chunk& c) {
            ISO15693_GetMultipleBlockSecurityStatus(c.first, c.count, app.gAddressBytes);
        });
    });
}

void frmQA70NX_ISO15693_UI::lstReadView_KeyDown(int keyCode) { memoryList_.KeyDown(keyCode); }

// ---------------------------------------------------------------------------
// Lock Block

void frmQA70NX_ISO15693_UI::ISO15693_LockBlock(qint32 blockNumber, quint8 addressBytes)
{
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, stateRule()), QStringLiteral("22"),
                                false, uidIfAddressed(), BlockNumberText(blockNumber, addressBytes));
    cmd.title = QStringLiteral("LOCK");
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::cmdLockBlock_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    lblLoopCount->setText(QString());
    EnableTagCommands(false);
    SetBusyPointer(true);
    if (tw::CheckHexAddress(txtUserAddress[0]->text()) && tw::CheckHexAddress(txtUserAddress[1]->text())) {
        app.gRangeOpRunning = true;
        qint32 block = tw::HexValue(txtUserAddress[0]->text()) & app.gLastPageIndex;
        const qint32 last = tw::HexValue(txtUserAddress[1]->text()) & app.gLastPageIndex;
        // The count is fixed before the first block, so the range always ends.
        const qint32 count = RangeCount(block, last, app.gLastPageIndex);
        ResultRun result(this);
        const qint32 first = block;
        qint32 locked = 0;
        for (; locked < count && app.gRangeOpRunning; ++locked) {
            ISO15693_LockBlock(block, app.gAddressBytes);
            Yield();
            block = (block + 1) & app.gLastPageIndex;
        }
        app.gRangeOpRunning = false;
        if (locked < count)
            sayWhereTheCloseStopped(QStringLiteral("block lock"), first, last, locked);
        Yield();
        Yield();
    }
    lockAddressBoxes(false);
    EnableTagCommands(true);
    SetBusyPointer(false);
}

// ---------------------------------------------------------------------------
// Write-data panel

int frmQA70NX_ISO15693_UI::pageSize() const
{
    return cboPageSize->currentText().toInt();
}

void frmQA70NX_ISO15693_UI::SetupPageWriteBoxes(int byteCount)
{
    const int blockBytes = std::max<int>(1, tw::App().gBlockSizeBytes);
    for (QLineEdit* box : PWData) {
        box->setVisible(false);
        box->setEnabled(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdWriteUser, cmdWriteTest, cmdCancelWriteTest,
                                                      mskFillPage, lblAutoFill})
        w->setEnabled(true);
    cmdWriteUser->setVisible(false);
    cmdWriteTest->setVisible(false);
    cmdCancelWriteTest->setVisible(false);
    mskFillPage->setVisible(false);
    lblAutoFill->setVisible(false);
    if (tw::App().gCurrentTab == 2)
        cmdWriteUser->setVisible(true);
    cmdCancelWriteTest->setVisible(true);
    mskFillPage->setVisible(true);
    lblAutoFill->setVisible(true);

    // Each box holds one block's bytes; the last box the rest.
    panelBytes_ = std::clamp(byteCount, 1, 16 * blockBytes);
    const int boxes = (panelBytes_ - 1) / blockBytes + 1;
    for (int b = 0; b < boxes; ++b) {
        const int fields = b < boxes - 1 ? blockBytes : (panelBytes_ - 1) % blockBytes + 1;
        PWData[b]->setInputMask(QString());
        PWData[b]->clear();
        PWData[b]->setInputMask(QStringLiteral(">") + QStringLiteral("HH ").repeated(fields)
                                + QStringLiteral(";_"));
        PWData[b]->setText(QStringLiteral("00 ").repeated(fields));
        PWData[b]->setVisible(true);
    }
}

namespace {
// Panel modes whose bytes are a secret: the kill code (written or used) and
// a sector password (written or presented).
bool HoldsSecret(int mode) { return mode == 3 || mode == 4 || mode == 5 || mode == 7; }
} // namespace

void frmQA70NX_ISO15693_UI::closePageWrite()
{
    fraPageWrite->setVisible(false);
    tw::Blank(mskFillPage);
    if (!HoldsSecret(tw::App().gWriteUserMode))
        return;
    for (QLineEdit* box : PWData) {
        const QString mask = box->inputMask();
        box->setInputMask(QString());
        box->clear();
        box->setInputMask(mask);
    }
}

// A secret box shows stars once it is left, so its bytes are read from the
// text itself; one not filled in reads as a group of blanks, which the hex
// check refuses as it refuses the blanks a plain box shows.
QString frmQA70NX_ISO15693_UI::pageWriteBoxText(int box) const
{
    const QLineEdit* b = PWData[box];
    if (b->echoMode() == QLineEdit::Normal)
        return b->displayText();
    return b->hasAcceptableInput() ? b->text() : QStringLiteral("__ ");
}

bool frmQA70NX_ISO15693_UI::openPanel(int mode, bool checks, const QString& panelCaption,
                                      const QString& writeCaption, int bytesLaidOut)
{
    tw::AppState& app = tw::App();
    if (checks && (!tw::CheckHexAddress(txtUserAddress[0]->text())
                   || !tw::CheckHexAddress(txtUserAddress[1]->text()))) {
        EnableTagCommands(true);
        return false;
    }
    app.gWriteUserMode = mode;
    if (checks) {
        txtUserAddress[0]->setReadOnly(true);
        txtUserAddress[1]->setReadOnly(false);
    }
    cmdWriteUser->setText(writeCaption);
    fraPageWrite->setTitle(panelCaption);
    SetupPageWriteBoxes(bytesLaidOut);
    for (QLineEdit* box : PWData)
        box->setEchoMode(HoldsSecret(mode) ? QLineEdit::PasswordEchoOnEdit : QLineEdit::Normal);
    if (mode == 0)
        lstReadView->setEnabled(false);
    else
        lstReadView->setVisible(false);
    mskFillPage->clear();
    fraPageWrite->setVisible(true);
    PWData[0]->setFocus();
    return true;
}

void frmQA70NX_ISO15693_UI::cmdShowWriteSingleBlockData_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    openPanel(0, true, QStringLiteral("Data in Page"), QStringLiteral("Write Single Block"), pageSize());
}

void frmQA70NX_ISO15693_UI::mskFillPage_LostFocus()
{
    const QString fill = mskFillPage->displayText();
    if (fill == QLatin1String("__") || !fraPageWrite->isVisibleTo(this))
        return;
    const QString field = fill + QLatin1Char(' ');
    if (!tw::CheckHexData(field, true))
        return;
    // The fill covers exactly the byte fields the panel laid out.
    const int blockBytes = std::max<int>(1, tw::App().gBlockSizeBytes);
    const int boxes = (panelBytes_ - 1) / blockBytes + 1;
    for (int b = 0; b < boxes; ++b) {
        const int fields = b < boxes - 1 ? blockBytes : (panelBytes_ - 1) % blockBytes + 1;
        PWData[b]->setText(field.repeated(fields));
    }
}

void frmQA70NX_ISO15693_UI::cboPageSize_Click()
{
    closePageWrite();
    lstReadView->setVisible(false);
}

void frmQA70NX_ISO15693_UI::txtUserAddress_LostFocus(int index)
{
    QLineEdit* box = txtUserAddress[index];
    // Addresses of 4-byte blocks: Density (kbit) x 32 blocks.
    const qint32 mask = tw::App().gProduct.Density * 1024 / 8 / 4 - 1;
    bool ok = true;
    const QString text = box->text().trimmed();
    qint32 value = text.isEmpty() ? 0 : tw::HexValue(text, &ok);
    if (!ok) {
        // Pasted text that is not hex: the box keeps it, the commands refuse it.
        return;
    }
    box->setText(tw::HexFormatN(value & mask, box->maxLength()));
}

void frmQA70NX_ISO15693_UI::cmdCancelWriteTest_Click()
{
    tw::AppState& app = tw::App();
    app.gRangeOpRunning = false;
    closePageWrite();
    app.gAutoLoop = false;
    if (chkUserLoop->isChecked())
        chkUserLoop->setChecked(false);
    EnableTagCommands(true);
    lockAddressBoxes(false);
}

bool frmQA70NX_ISO15693_UI::rangeWrite(qint32 first, qint32 last, const QString& data, qint32 byteCount)
{
    tw::AppState& app = tw::App();
    const qint32 count = RangeCount(first, last, app.gLastPageIndex);
    qint32 block = first;
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();
    ResultRun result(this);
    qint32 written = 0;
    while (written < count && app.gRangeOpRunning && tw::RunGoesOn()) {
        ISO15693_WriteSingleBlock(block, data, byteCount, app.gAddressBytes);
        Yield();
        ++written;
        block = (block + 1) & app.gLastPageIndex;
    }
    app.gRangeOpRunning = false;
    ShowBoardLostResult();
    if (written < count)
        sayWhereTheCloseStopped(QStringLiteral("block write"), first, last, written);
    if (written < count) {
        // Cancel, or a board found gone, stopped the range after the block in progress.
        lstReadView->setEnabled(false);
        lockAddressBoxes(false);
        EnableTagCommands(true);
        SetBusyPointer(false);
        return false;
    }
    FillReadView(first, count);
    return true;
}

void frmQA70NX_ISO15693_UI::sayWhereTheCloseStopped(const QString& run, qint32 first, qint32 last, qint32 done)
{
    const int digits = txtUserAddress[0]->maxLength();
    const qint32 mask = tw::App().gLastPageIndex;
    const auto text = [&](qint32 block) { return tw::HexFormatN(block & mask, digits); };
    tw::SayWhereTheCloseStoppedTheRun(this, run, done > 0 ? text(first + done - 1) : QString(), text(first), text(last));
}

qint32 frmQA70NX_ISO15693_UI::ISO15693_WriteSingleBlock(qint32 blockNumber, const QString& data,
                                                        qint32 byteCount, quint8 addressBytes)
{
    tw::AppState& app = tw::App();
    const bool datalog = !chkDisableDataLog->isChecked();
    CommandExchange cmd;
    cmd.request = BuildRequest(RequestFlags(app.gRequestFlagsBase, blockRule(addressBytes)),
                                QStringLiteral("21"), false, uidIfAddressed(),
                                BlockNumberText(blockNumber, addressBytes) + data);
    cmd.title = QStringLiteral("WRITE SINGLE BLOCK");
    cmd.log = datalog;
    cmd.showBoxes = datalog;
    BeginResult();
    const Exchange x = link_.Run(cmd);
    const TagAnswer& a = x.answer;
    QString item;
    if (!a.hasFrame) {
        item = txt_ISO15693_answer->text();
        ShowResult(std::nullopt, false);
    } else if (a.ResponseFlags() == QLatin1String("00")) {
        item = QStringLiteral("(00) No error during Prog sequence");
        ShowResult(QStringLiteral("OK"), true);
    } else if (a.ResponseFlags() == QLatin1String("01")) {
        item = ISO15693_ErrorCodeText(a.Byte(1));
        ShowResult(QStringLiteral("HS"), false);
    } else {
        item = QStringLiteral("(") + a.ResponseFlags() + QStringLiteral(") Answer format problem");
        ShowResult(std::nullopt, false);
    }
    app.gTagMemory.AddItem(item);
    Yield();
    return a.hasFrame ? a.frame.size() : 0;
}

void frmQA70NX_ISO15693_UI::cmdWriteUser_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    lblLoopCount->setText(QString());
    EnableTagCommands(false);
    SetBusyPointer(true);
    for (QLineEdit* box : PWData)
        box->setEnabled(false);
    cmdWriteUser->setEnabled(false);

    auto unlock = [&] {
        lockAddressBoxes(false);
        EnableTagCommands(true);
        SetBusyPointer(false);
    };
    if (!tw::CheckHexAddress(txtUserAddress[0]->text()) || !tw::CheckHexAddress(txtUserAddress[1]->text())) {
        unlock();
        return;
    }
    const qint32 first = tw::HexValue(txtUserAddress[0]->text()) & app.gLastPageIndex;
    const qint32 last = tw::HexValue(txtUserAddress[1]->text()) & app.gLastPageIndex;
    const int mode = app.gWriteUserMode;
    const bool oneByte = mode == 1 || mode == 2 || mode == 3 || mode == 6;
    const qint32 byteCount = oneByte ? 1 : pageSize();
    const int blockBytes = std::max<int>(1, app.gBlockSizeBytes);
    QString data;
    for (int b = 0; b <= (byteCount - 1) / blockBytes && b < int(PWData.size()); ++b)
        data += pageWriteBoxText(b);
    app.gRangeOpRunning = true;
    if (!tw::CheckHexData(data, true)) {
        for (QLineEdit* box : PWData)
            box->setEnabled(true);
        cmdWriteUser->setEnabled(true);
        EnableTagCommands(false);
        SetBusyPointer(false);
        app.gRangeOpRunning = false;
        return;
    }
    const qint32 passwordNumber = OptPasswordNumber[0]->isChecked() ? 1 : OptPasswordNumber[1]->isChecked() ? 2 : 3;
    switch (mode) {
    case 0:
        if (!rangeWrite(first, last, data, byteCount))
            return;
        break;
    case 1: ISO15693_WriteAFI(data); break;
    case 2: ISO15693_WriteDSFID(data); break;
    case 3: ISO15693_WriteKill(data); break;
    case 4: ISO15693_Kill(data); break;
    case 5: ISO15693_WritePassword(passwordNumber, data, byteCount, app.gAddressBytes); break;
    case 6: ISO15693_LockSectorPassword(first, data, byteCount, app.gAddressBytes); break;
    case 7: ISO15693_PresentPassword(passwordNumber, data, byteCount, app.gAddressBytes); break;
    case 8: ISO15693_LockKill(data); break;
    default: break;
    }
    app.gRangeOpRunning = false;
    Yield();
    Yield();
    cmdWriteUser->setEnabled(true);
    for (QLineEdit* box : PWData)
        box->setEnabled(true);
    closePageWrite();
    unlock();
}
