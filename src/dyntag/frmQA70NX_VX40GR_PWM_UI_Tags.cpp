// The tag panes of the PWM window: inventory and anticollision with the tag list, the tag
// states, AFI, DSFID and system information, the user blocks, the passwords, and the
// "Data in Page" panel through which every write goes.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_PWM_UI.h"
#include "widgets/FrameBoxes.h"
#include "air/iso15693/Iso15693Frames.h"
#include "widgets/TagListView.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

using namespace iso15693;

namespace {

QLineEdit* HexByteBox(QWidget* parent)
{
    auto* box = new QLineEdit(QStringLiteral("00"), parent);
    box->setMaxLength(2);
    box->setMaximumWidth(44);
    return box;
}

// What a write mode of the panel lays out and how its Write button reads.
struct WriteModeRow {
    int mode;
    const char* caption;       // of the Write button
    const char* frameCaption;  // of the panel
};

constexpr WriteModeRow kWriteModes[] = {
    {frmQA70NX_VX40GR_PWM_UI::kWriteSingle, "Write Single Block", "Data in Page"},
    {frmQA70NX_VX40GR_PWM_UI::kWriteConfiguration, "Write configuration", "Data"},
    {frmQA70NX_VX40GR_PWM_UI::kWritePwmControl, "Write Single Block", "Data in Page"},
    {frmQA70NX_VX40GR_PWM_UI::kPresentPassword, "Present Password", "Data in Page"},
    {frmQA70NX_VX40GR_PWM_UI::kWritePassword, "Write Password", "Data in Page"},
};

const WriteModeRow& WriteModeOf(int mode)
{
    for (const WriteModeRow& row : kWriteModes)
        if (row.mode == mode)
            return row;
    return kWriteModes[0];
}

bool IsPasswordMode(int mode)
{
    return mode == frmQA70NX_VX40GR_PWM_UI::kPresentPassword || mode == frmQA70NX_VX40GR_PWM_UI::kWritePassword;
}

// The password the password modes offer first; no tag password is built into the program.
const QString kPasswordKey = QStringLiteral("pwm/defaultPassword");

} // namespace

QString frmQA70NX_VX40GR_PWM_UI::DefaultPassword(int bytes)
{
    QString value = tw::RemoveBlanks(tw::Settings::value(kPasswordKey).toString()).toUpper();
    if (!tw::IsHexText(value))
        value.clear();
    value = value.left(2 * bytes);
    return value + QString(2 * bytes - value.size(), u'0');
}

// ---------------------------------------------------------------------------
// Panes

void frmQA70NX_VX40GR_PWM_UI::buildInventoryPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    auto* command = new QGroupBox(QStringLiteral("  Inventory command"), pane);
    {
        auto* c = new QGridLayout(command);
        cmdInventory = new QPushButton(QStringLiteral("Inventory"), command);
        chkLoop = new QCheckBox(QStringLiteral("loop"), command);
        tw::LoopBox(chkLoop);
        auto* options = new QGroupBox(QStringLiteral(" Inventory Options"), command);
        auto* o = new QGridLayout(options);
        chkInventoryAFIOptions = new QCheckBox(QStringLiteral(" AFI option flag"), options);
        txtInventoryOptionalAFI = HexByteBox(options);
        optInventorySlot[0] = new QRadioButton(QStringLiteral("1 slot"), options);
        optInventorySlot[1] = new QRadioButton(QStringLiteral("16 slots"), options);
        optInventorySlot[0]->setChecked(true);
        o->addWidget(chkInventoryAFIOptions, 0, 0);
        o->addWidget(txtInventoryOptionalAFI, 0, 1);
        o->addWidget(optInventorySlot[0], 1, 0);
        o->addWidget(optInventorySlot[1], 1, 1);
        auto* parameters = new QGroupBox(QStringLiteral(" Inventory Parameters"), command);
        auto* p = new QGridLayout(parameters);
        p->addWidget(new QLabel(QStringLiteral("Mask Lenght : "), parameters), 0, 0);
        txtInventoryMaskLenght = HexByteBox(parameters);
        p->addWidget(txtInventoryMaskLenght, 0, 1);
        auto* masks = new QHBoxLayout;
        for (QLineEdit*& box : txtInventoryMaskValue) {
            box = HexByteBox(parameters);
            masks->addWidget(box);
        }
        p->addLayout(masks, 1, 0, 1, 3);
        c->addWidget(cmdInventory, 0, 0);
        c->addWidget(chkLoop, 0, 1);
        c->addWidget(options, 1, 0, 1, 2);
        c->addWidget(parameters, 2, 0, 1, 2);
    }
    FraStates = BuildStatesFrame(pane, QStringLiteral("  States  "));
    cmd_VX40GR_PWM_SendFrame = new QPushButton(QStringLiteral("Send any frame"), pane);
    txt_VX40GR_PWM_AnyFrame = new QLineEdit(pane);
    txt_VX40GR_PWM_AnyFrame->setToolTip(QStringLiteral("any ISO15693 frame, hexadecimal, sent as typed"));

    FraInventoryMultiTags = new QGroupBox(QStringLiteral("  Inventory && Anticollision response  "), pane);
    {
        auto* t = new QGridLayout(FraInventoryMultiTags);
        BuildAnticollisionControls(FraInventoryMultiTags, &cmdAntiCollisionVX40GR_PWM,
                                   &cmdAntiCollisionVX40GR_PWM_NoErase, true);
        lstTransponderUID = new QListWidget(FraInventoryMultiTags);
        // The anticollision, its option and the erase one under the other: the page
        // leaves the read view beside it the width of a write's result lines.
        t->addWidget(cmdAntiCollisionVX40GR_PWM, 0, 0);
        t->addWidget(cmdAntiCollisionVX40GR_PWM_NoErase, 0, 0);
        t->addWidget(chkAnticollisionAddTags, 1, 0);
        t->addWidget(cmdEraseInventoryResponseField, 2, 0);
        t->addWidget(lstTransponderUID, 3, 0, 1, 2);
        t->setColumnStretch(1, 1);
    }
    FraLOOP = new QGroupBox(pane);
    {
        auto* f = new QHBoxLayout(FraLOOP);
        chkUserLoop = new QCheckBox(QStringLiteral("AUTO LOOP"), FraLOOP);
        tw::LoopBox(chkUserLoop);
        txtLOOPnumber = new QLineEdit(QStringLiteral("0"), FraLOOP);
        lblLOOPnumber = new QLabel(QStringLiteral("0 for infinty loop"), FraLOOP);
        for (QWidget* w : std::initializer_list<QWidget*>{chkUserLoop, txtLOOPnumber, lblLOOPnumber})
            f->addWidget(w);
        connect(chkUserLoop, &QCheckBox::toggled, this, [this](bool on) {
            tw::App().gAutoLoop = on;
            txtLOOPnumber->setVisible(on);
            lblLOOPnumber->setVisible(on);
        });
    }
    l->addWidget(command, 0, 0, 2, 1);
    l->addWidget(FraStates, 2, 0);
    auto* frame = new QHBoxLayout;
    frame->addWidget(cmd_VX40GR_PWM_SendFrame);
    frame->addWidget(txt_VX40GR_PWM_AnyFrame, 1);
    l->addLayout(frame, 3, 0);
    l->addWidget(FraLOOP, 4, 0);
    l->addWidget(FraInventoryMultiTags, 0, 1, 5, 1);
    l->setRowStretch(5, 1);
    l->setColumnStretch(1, 1);
}

void frmQA70NX_VX40GR_PWM_UI::buildInfoPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    cmdGetSystemInfo = new QPushButton(QStringLiteral("Get System Info"), pane);
    lstSystemInfo = new QListWidget(pane);
    const auto byteFrame = [pane](const char* title, QLineEdit*& box, QPushButton*& write, QPushButton*& lock) {
        auto* frame = new QGroupBox(QString::fromLatin1(title), pane);
        auto* f = new QHBoxLayout(frame);
        box = HexByteBox(frame);
        write = new QPushButton(QStringLiteral("Write"), frame);
        lock = new QPushButton(QStringLiteral("Lock"), frame);
        f->addWidget(box);
        f->addWidget(write);
        f->addWidget(lock);
        return frame;
    };
    l->addWidget(cmdGetSystemInfo, 0, 0);
    l->addWidget(lstSystemInfo, 1, 0, 3, 1);
    l->addWidget(byteFrame("DSFID", txtDSFIDdata2write, cmdWriteDSFID, cmdLockDSFID), 0, 1);
    l->addWidget(byteFrame("AFI", txtAFIdata2write, cmdWriteAFI, cmdLockAFI), 1, 1);
    l->setRowStretch(3, 1);
    l->setColumnStretch(0, 1);
}

void frmQA70NX_VX40GR_PWM_UI::buildUserAreaPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    const auto addressBox = [pane] {
        auto* box = new QLineEdit(QStringLiteral("00"), pane);
        box->setMaxLength(2);
        box->setMaximumWidth(70);
        return box;
    };
    cmdStopCommand = new QPushButton(QStringLiteral("STOP"), pane);
    tw::StopButton(cmdStopCommand);
    QSizePolicy keep = cmdStopCommand->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cmdStopCommand->setSizePolicy(keep);
    txtUserSingleAddress[0] = addressBox();
    txtUserSingleAddress[1] = addressBox();
    txtUserSingleAddress[0]->setToolTip(QStringLiteral("enter here the Address to Write or Read from "));
    txtUserSingleAddress[1]->setToolTip(QStringLiteral("enter here the Address to Write or Read to"));
    cmdReadSingleBlock = new QPushButton(QStringLiteral("Read Single Block"), pane);
    cmdShowWriteSingleBlockData = new QPushButton(QStringLiteral("Write Single Block"), pane);
    cmdGetMultipleBlockSecurityStatus = new QPushButton(QStringLiteral("Get N BSS"), pane);
    l->addWidget(new QLabel(QStringLiteral("from"), pane), 0, 0);
    l->addWidget(txtUserSingleAddress[0], 0, 1);
    l->addWidget(new QLabel(QStringLiteral("to"), pane), 0, 2);
    l->addWidget(txtUserSingleAddress[1], 0, 3);
    l->addWidget(cmdReadSingleBlock, 1, 0, 1, 2);
    l->addWidget(cmdShowWriteSingleBlockData, 1, 2, 1, 2);
    l->addWidget(cmdGetMultipleBlockSecurityStatus, 1, 4);
    l->addWidget(cmdStopCommand, 0, 4);

    FraReadMultilpleAddressRow = new QWidget(pane);
    {
        auto* r = new QHBoxLayout(FraReadMultilpleAddressRow);
        r->setContentsMargins(0, 0, 0, 0);
        txtUserReadMultipleAddress[0] = new QLineEdit(QStringLiteral("00"), FraReadMultilpleAddressRow);
        txtUserReadMultipleAddress[0]->setMaxLength(2);
        txtUserReadMultipleAddress[0]->setMaximumWidth(70);
        cboReadMultipleBlocksNumber = new QComboBox(FraReadMultilpleAddressRow);
        r->addWidget(new QLabel(QStringLiteral("Address"), FraReadMultilpleAddressRow));
        r->addWidget(txtUserReadMultipleAddress[0]);
        r->addWidget(new QLabel(QStringLiteral("Blocks Number"), FraReadMultilpleAddressRow));
        r->addWidget(cboReadMultipleBlocksNumber);
    }
    cmdReadMultipleBlocks = new QPushButton(QStringLiteral("Read Multiple Blocks"), pane);
    l->addWidget(FraReadMultilpleAddressRow, 2, 0, 1, 4);
    l->addWidget(cmdReadMultipleBlocks, 2, 4);

    cboLockBlockNumber = new QComboBox(pane);
    cmdLockBlock = new QPushButton(QStringLiteral("Lock Block"), pane);
    l->addWidget(new QLabel(QStringLiteral("Block Number"), pane), 3, 0, 1, 2);
    l->addWidget(cboLockBlockNumber, 3, 2, 1, 2);
    l->addWidget(cmdLockBlock, 3, 4);
    l->setRowStretch(4, 1);
    l->setColumnStretch(5, 1);
}

void frmQA70NX_VX40GR_PWM_UI::buildPasswordPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    chkUse64bitPassword = new QCheckBox(QStringLiteral("Use 64-bit password (Area 1)"), pane);
    cboPasswordNumber = new QComboBox(pane);
    cmdShowPresentPasswordData = new QPushButton(QStringLiteral("Present Password"), pane);
    cmdShowWritePasswordData = new QPushButton(QStringLiteral("Write Password"), pane);
    l->addWidget(new QLabel(QStringLiteral("Password number"), pane), 0, 0);
    l->addWidget(cboPasswordNumber, 0, 1);
    l->addWidget(chkUse64bitPassword, 1, 0, 1, 2);
    l->addWidget(cmdShowPresentPasswordData, 2, 0);
    l->addWidget(cmdShowWritePasswordData, 2, 1);
    l->setRowStretch(3, 1);
    l->setColumnStretch(2, 1);
}

// ---------------------------------------------------------------------------
// Inventory and anticollision

void frmQA70NX_VX40GR_PWM_UI::cmdInventory_Click()
{
    if (!iso15693::CheckInventoryBoxes(chkInventoryAFIOptions->isChecked(), txtInventoryOptionalAFI,
                                       txtInventoryMaskLenght, txtInventoryMaskValue, QStringLiteral("INVENTORY"),
                                       link_.refusalView()))
        return;
    // The outcome stays in the pane: gTagMemory keeps the last block read.
    RunTagCommand([this] { InventoryPasses(boolInventoryLoop, false); });
}

QString frmQA70NX_VX40GR_PWM_UI::startAnticollision(const QString& caption)
{
    txt_VX40GR_PWM_answer_Explanation->clear();
    FraInventoryMultiTags->setTitle(caption);
    return BoardAnticollisionRequest();
}

// One anticollision by the board per pass (its whole answer buffer read), listed anew or,
// cumulative, adding the tags not listed yet.
void frmQA70NX_VX40GR_PWM_UI::listAnticollision(bool cumulative)
{
    RunTagCommand([this, cumulative] {
        if (!cumulative)
            lstTransponderUID->clear();
        const QString request = startAnticollision(QStringLiteral("ANTICOLLISION response"));
        do {
            const BoardPass pass = BoardAnticollision(request, !cumulative);
            if (unloaded_)
                return;
            if (pass.tags.isEmpty())
                txt_VX40GR_PWM_answer_Explanation->setText(QStringLiteral("No detected answer"));
            ListBoardPass(pass, cumulative, cumulative ? lngCumulativeTagCount : lngTagCount);
            if (!cumulative)
                ISO15693_ResetAllToReady();
            Yield();
        } while (boolInventoryLoop && !unloaded_);
    });
}

void frmQA70NX_VX40GR_PWM_UI::cmdAntiCollisionVX40GR_PWM_Click() { listAnticollision(false); }
void frmQA70NX_VX40GR_PWM_UI::cmdAntiCollisionVX40GR_PWM_NoErase_Click() { listAnticollision(true); }

void frmQA70NX_VX40GR_PWM_UI::cmdSelect_Click()
{
    RunBetweenPasses([this] { commands_.ISO15693_Select(tw::App().gSelectedUidLsbFirst); });
}
void frmQA70NX_VX40GR_PWM_UI::cmdResetToReady_Click()
{
    RunBetweenPasses([this] { commands_.ISO15693_ResetToReady(tw::App().gSelectedUidLsbFirst); });
}
void frmQA70NX_VX40GR_PWM_UI::cmdStayQuiet_Click()
{
    RunBetweenPasses([this] { commands_.ISO15693_StayQuiet(tw::App().gSelectedUidLsbFirst); });
}

// ---------------------------------------------------------------------------
// AFI, DSFID, system information

void frmQA70NX_VX40GR_PWM_UI::cmdGetSystemInfo_Click()
{
    RunTagCommand([this] { commands_.GetSystemInfo(); });
}

void frmQA70NX_VX40GR_PWM_UI::cmdWriteAFI_Click()
{
    if (!tw::CheckHexAddress(txtAFIdata2write->text()))
        return;
    RunTagCommand([this] { commands_.WriteAFI(tw::HexFormatN(tw::HexValue(txtAFIdata2write->text()) & 0xFF, 2)); });
}
void frmQA70NX_VX40GR_PWM_UI::cmdLockAFI_Click()
{
    RunTagCommand([this] { commands_.ISO15693_LockAFI(); });
}
void frmQA70NX_VX40GR_PWM_UI::cmdWriteDSFID_Click()
{
    if (!tw::CheckHexAddress(txtDSFIDdata2write->text()))
        return;
    RunTagCommand([this] { commands_.WriteDSFID(tw::HexFormatN(tw::HexValue(txtDSFIDdata2write->text()) & 0xFF, 2)); });
}
void frmQA70NX_VX40GR_PWM_UI::cmdLockDSFID_Click()
{
    RunTagCommand([this] { commands_.ISO15693_LockDSFID(); });
}

// ---------------------------------------------------------------------------
// User blocks

std::optional<BlockRange> frmQA70NX_VX40GR_PWM_UI::startRead(QLineEdit* from, QLineEdit* to)
{
    tw::AppState& app = tw::App();
    lblLoopCount->setText(QString());
    fraPageWrite->setVisible(false);
    fraPageWrite->ClearFill();
    app.gWriteUserMode = 0;
    const std::optional<BlockRange> range = ReadBlockRange(from, to);
    if (!range)
        return range;
    app.gCmdBlockBytes = app.gBlockSizeBytes;
    lstReadView->clear();
    lstReadView->setVisible(true);
    lblWriteTime->setText(QString());
    return range;
}

void frmQA70NX_VX40GR_PWM_UI::cmdReadSingleBlock_Click()
{
    RunTagCommand(
        [this] {
            lstReadView->setEnabled(false);
            const std::optional<BlockRange> range = startRead(txtUserSingleAddress[0], txtUserSingleAddress[1]);
            if (!range)
                return;
            // The block numbers wrap from the last block to block 0, one byte each.
            if (commands_.ISO15693_ReadSingleBlock(range->first, range->count, tw::App().gProduct.PageSize) >= 0) {
                memoryList_.Fill(range->first, range->count);
                lstReadView->setEnabled(true);
            }
        },
        true);
}

void frmQA70NX_VX40GR_PWM_UI::cmdReadMultipleBlocks_Click()
{
    RunTagCommand(
        [this] {
            lstReadView->setEnabled(false);
            const std::optional<BlockRange> start =
                startRead(txtUserReadMultipleAddress[0], txtUserReadMultipleAddress[0]);
            if (!start)
                return;
            tw::AppState& app = tw::App();
            const qint32 count = cboReadMultipleBlocksNumber->currentText().toInt();
            const qint32 bytes = app.gProduct.PageSize;
            app.gTagMemory.Clear();
            // Past the last block the range goes on at block 0 in its own request; each
            // request adds its blocks to gTagMemory.
            for (const Chunk& chunk : SplitRange(start->first, count, std::max<qint32>(1, app.gMaxBlocksPerRead),
                                                 app.gLastPageIndex, false)) {
                commands_.ISO15693_ReadMultipleBlocks(chunk.first, chunk.count, bytes);
                if (app.gStopRequested)
                    return;
            }
            memoryList_.Fill(start->first, count);
            lstReadView->setEnabled(true);
        },
        true);
}

void frmQA70NX_VX40GR_PWM_UI::showResult(const QString& address)
{
    tw::AppState& app = tw::App();
    app.gReadViewTop = 1;
    lstReadView->clear();
    lstReadView->setVisible(true);
    lstReadView->addItem(address + QStringLiteral("   ") + app.gTagMemory.Contenu(1));
}

void frmQA70NX_VX40GR_PWM_UI::cmdLockBlock_Click()
{
    // A lock is for good: a number that is no one-byte block is refused, never cut.
    if (!iso15693::CheckAddressFits(cboLockBlockNumber->currentText(), 2))
        return;
    const qint32 block = tw::HexValue(cboLockBlockNumber->currentText());
    RunTagCommand([this, block] {
        fraPageWrite->setVisible(false);
        lblWriteTime->setText(QString());
        commands_.ISO15693_LockBlock(block);
        showResult(tw::HexFormatN(block, 2));
    });
}

void frmQA70NX_VX40GR_PWM_UI::cmdGetMultipleBlockSecurityStatus_Click()
{
    RunTagCommand([this] {
        tw::AppState& app = tw::App();
        lstReadView->setEnabled(false);
        const std::optional<BlockRange> range = startRead(txtUserSingleAddress[0], txtUserSingleAddress[1]);
        if (!range)
            return;
        app.gTagMemory.Clear();
        for (const Chunk& chunk : SplitRange(range->first, range->count, std::max<qint32>(1, app.gMaxBlocksPerRead),
                                             app.gLastPageIndex, false))
            commands_.ISO15693_GetMultipleBlockSecurityStatus(chunk.first, chunk.count);
        memoryList_.Fill(range->first, range->count);
        lstReadView->setEnabled(true);
    });
}

// ---------------------------------------------------------------------------
// "Data in Page"

int frmQA70NX_VX40GR_PWM_UI::writeByteCount(int mode) const
{
    if (mode == kWriteConfiguration)
        return 1;
    if (IsPasswordMode(mode))
        return chkUse64bitPassword->isChecked() ? 8 : 4;
    return 4;
}

void frmQA70NX_VX40GR_PWM_UI::lockWriteBoxes(bool locked)
{
    txtUserSingleAddress[0]->setReadOnly(locked);
    txtUserSingleAddress[1]->setReadOnly(false);
    cboReadBlocksNumber_PWM_CTRL->setEnabled(!locked);
}

QString frmQA70NX_VX40GR_PWM_UI::passwordNumber() const
{
    // "00", "01", "10", "11" in the list name the passwords 00 to 03.
    return tw::HexFormatN(cboPasswordNumber->currentIndex() & 0x03, 2);
}

void frmQA70NX_VX40GR_PWM_UI::openWritePanel(int mode)
{
    if (tw::RefusedInRun(busy_))
        return;
    tw::FocusOnButton keep;
    tw::AppState& app = tw::App();
    EnableTagCommands(false);
    // Write Config checks the block boxes too, as the write of a block does.
    if ((mode == kWriteSingle || mode == kWriteConfiguration)
        && (!tw::CheckHexAddress(txtUserSingleAddress[0]->text())
            || !tw::CheckHexAddress(txtUserSingleAddress[1]->text()))) {
        EnableTagCommands(true);
        return;
    }
    app.gWriteUserMode = mode;
    const WriteModeRow& row = WriteModeOf(mode);
    fraPageWrite->cmdWriteUser->setText(QString::fromLatin1(row.caption));
    fraPageWrite->setTitle(QString::fromLatin1(row.frameCaption));
    if (mode == kWriteSingle)
        lockWriteBoxes(true);
    if (mode == kWritePwmControl)
        cboReadBlocksNumber_PWM_CTRL->setEnabled(false);
    const int bytes = writeByteCount(mode);
    if (IsPasswordMode(mode)) {
        fraPageWrite->SetupPassword(DefaultPassword(bytes));
    } else {
        fraPageWrite->SetupBoxes(bytes);
        if (mode == kWritePwmControl)
            fraPageWrite->PWData[0]->setText(builderBlockText(iSelectedPwm));
    }
    lstReadView->setEnabled(false);
    fraPageWrite->ClearFill();
    fraPageWrite->setVisible(true);
    fraPageWrite->PWData[0]->setFocus();
}

void frmQA70NX_VX40GR_PWM_UI::mskFillPage_LostFocus()
{
    fraPageWrite->Fill(writeByteCount(tw::App().gWriteUserMode));
}

void frmQA70NX_VX40GR_PWM_UI::closeWritePanel()
{
    fraPageWrite->setVisible(false);
    fraPageWrite->ClearFill();
    txtUserSingleAddress[0]->setReadOnly(false);
    txtUserSingleAddress[1]->setReadOnly(false);
    cboReadBlocksNumber_PWM_CTRL->setEnabled(true);
}

void frmQA70NX_VX40GR_PWM_UI::cmdWriteUser_Click()
{
    tw::AppState& app = tw::App();
    const int mode = app.gWriteUserMode;
    const int bytes = writeByteCount(mode);
    const QString data = fraPageWrite->Data(bytes);
    // Every byte is checked before anything is sent.
    if (!tw::CheckHexData(data, true))
        return;
    qint32 first = 0, last = 0;
    if (mode == kWriteSingle) {
        if (!tw::CheckHexAddress(txtUserSingleAddress[0]->text()) || !tw::CheckHexAddress(txtUserSingleAddress[1]->text()))
            return;
        first = tw::HexValue(txtUserSingleAddress[0]->text()) & app.gLastPageIndex;
        last = tw::HexValue(txtUserSingleAddress[1]->text()) & app.gLastPageIndex;
    } else if (mode == kWritePwmControl) {
        first = last = tw::HexValue(cboReadBlocksNumber_PWM_CTRL->currentText()) & 0xFF;
    }
    RunTagCommand([&] {
        lblLoopCount->setText(QString());
        fraPageWrite->SetBoxesEnabled(false);
        fraPageWrite->cmdCancelWriteUser->setEnabled(true);
        app.gRangeOpRunning = true;
        lstReadView->clear();
        lstReadView->setVisible(true);
        app.gTagMemory.Clear();
        const QString hex = tw::RemoveBlanks(data);
        // The label says how the whole write went, over every block.
        ResultRun result(this);
        if (mode == kWriteSingle || mode == kWritePwmControl) {
            const qint32 mask = mode == kWriteSingle ? app.gLastPageIndex : 0xFF;
            const qint32 count = RangeCount(first, last, mask);
            qint32 done = 0;
            for (qint32 block = first; done < count; block = (block + 1) & mask) {
                commands_.ISO15693_WriteSingleBlock(block, hex, bytes);
                Yield();
                ++done;
                if (!app.gRangeOpRunning || unloaded_)
                    break;
            }
            if (done < count) {
                lstReadView->setEnabled(false);
            } else {
                memoryList_.FillItems(app.gTagMemory.Size(), [first, mask](qint32 item) {
                    return tw::HexFormatN((first + item - 1) & mask, 2);
                });
            }
        } else if (mode == kWriteConfiguration) {
            commands_.ISO15693_WriteConfiguration(hex, cboConfigID->currentText(), QStringLiteral("WRITE CONFIG"));
            Yield();
            showResult(QStringLiteral("  "));
        } else {
            if (mode == kPresentPassword)
                commands_.ISO15693_PresentPassword(passwordNumber(), hex);
            else
                commands_.ISO15693_WritePassword(passwordNumber(), hex);
            Yield();
            showResult(QStringLiteral("  "));
        }
        app.gRangeOpRunning = false;
        fraPageWrite->SetBoxesEnabled(true);
        closeWritePanel();
    });
}

void frmQA70NX_VX40GR_PWM_UI::cmdCancelWriteUser_Click()
{
    tw::App().gRangeOpRunning = false;
    closeWritePanel();
    if (!busy_.busy())
        EnableTagCommands(true);
}
