// The dynamic-tag window's "Data in Page" panel and its write dispatcher: single and
// multiple block writes (standard and extended), the static and dynamic register writes
// and the two password commands all take their bytes from the one panel.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/FrameBoxes.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

using iso15693::Yield;

namespace {

// What a write mode lays out, which box it locks and how its outcome lines are labelled.
enum class Lock { SingleAddress, MultipleAddress, CfgAddress };
enum class Label { Block, Register, Blank };

struct WriteModeRow {
    int mode;
    const char* caption;      // of the Write button
    const char* fastCaption;  // with "Fast data rate" ticked, or null when the same
    int bytes;                // 0: four bytes per block of the multiple-block count
    Lock lock;
    Label label;
};

constexpr WriteModeRow kWriteModes[] = {
    {frmQA70NX_VX40GR_UI::kWriteSingle, "Write Single Block", nullptr, 4, Lock::SingleAddress, Label::Block},
    {frmQA70NX_VX40GR_UI::kWriteExtendedSingle, "Extended Write Single Block", nullptr, 4, Lock::SingleAddress,
     Label::Block},
    {frmQA70NX_VX40GR_UI::kWriteMultiple, "Write Multiple Blocks", nullptr, 0, Lock::MultipleAddress, Label::Block},
    {frmQA70NX_VX40GR_UI::kWriteExtendedMultiple, "Extended Write Multiple Blocks", nullptr, 0,
     Lock::MultipleAddress, Label::Block},
    {frmQA70NX_VX40GR_UI::kWriteConfiguration, "Write Configuration (STATIC REGISTER)", nullptr, 1, Lock::CfgAddress,
     Label::Register},
    {frmQA70NX_VX40GR_UI::kWriteMbCtrl, "Write Dynamic Configuration (MB_CTRL_Dyn)",
     "Fast Write Dynamic Configuration (MB_CTRL_Dyn)", 1, Lock::CfgAddress, Label::Register},
    {frmQA70NX_VX40GR_UI::kWriteEhCtrl, "Write Dynamic Configuration (EH_CTRL_Dyn)",
     "Fast Write Dynamic Configuration (EH_CTRL_Dyn)", 1, Lock::CfgAddress, Label::Register},
    {frmQA70NX_VX40GR_UI::kPresentPassword, "Present Password", nullptr, 8, Lock::CfgAddress, Label::Blank},
    {frmQA70NX_VX40GR_UI::kWritePassword, "Write Password", nullptr, 8, Lock::CfgAddress, Label::Blank},
};

const WriteModeRow* WriteModeOf(int mode)
{
    for (const WriteModeRow& row : kWriteModes)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

// The register writes whose Write button a revision may caption its own way.
constexpr std::pair<int, dyntag::Caption> kFrameCaptions[] = {
    {frmQA70NX_VX40GR_UI::kWriteConfiguration, dyntag::Caption::WriteConfigurationFrame},
    {frmQA70NX_VX40GR_UI::kWriteMbCtrl, dyntag::Caption::WriteMbCtrlFrame},
    {frmQA70NX_VX40GR_UI::kWriteEhCtrl, dyntag::Caption::WriteEhCtrlFrame},
};

bool IsPasswordMode(int mode)
{
    return mode == frmQA70NX_VX40GR_UI::kPresentPassword || mode == frmQA70NX_VX40GR_UI::kWritePassword;
}

// The tag password the password modes offer first; a setting, so that no tag's password
// is built into the program.
constexpr const char* kTagPasswordName = "dyntag/defaultTagPassword";
const QString kTagPasswordKey = QString::fromLatin1(kTagPasswordName);
const QString kTagPasswordDefault = QString::fromLatin1(tw::DeliveredValue(kTagPasswordName));

} // namespace

QString frmQA70NX_VX40GR_UI::DefaultTagPassword()
{
    const QString value = tw::Settings::value(kTagPasswordKey).toString();
    return value.size() == 16 && tw::IsHexText(value) ? value.toUpper() : kTagPasswordDefault;
}

void frmQA70NX_VX40GR_UI::buildPasswordPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    cboPasswordNumber = new QComboBox(pane);
    cmdShowPresentPasswordData = new QPushButton(QStringLiteral("Present Password"), pane);
    cmdShowWritePasswordData = new QPushButton(QStringLiteral("Write Password"), pane);
    l->addWidget(new QLabel(QStringLiteral("Password number"), pane), 0, 0);
    l->addWidget(cboPasswordNumber, 0, 1);
    l->addWidget(cmdShowPresentPasswordData, 1, 0);
    l->addWidget(cmdShowWritePasswordData, 1, 1);
    l->setRowStretch(2, 1);
    l->setColumnStretch(2, 1);
}

void frmQA70NX_VX40GR_UI::connectWritePanel()
{
    connect(cmdShowWriteSingleBlockData, &QPushButton::clicked, this,
            [this] { openWritePanel(chkExtendedOption->isChecked() ? kWriteExtendedSingle : kWriteSingle); });
    connect(cmdShowWriteMultipleBlocksData, &QPushButton::clicked, this,
            [this] { openWritePanel(chkExtendedOption->isChecked() ? kWriteExtendedMultiple : kWriteMultiple); });
    connect(cmdShowWriteCFGData, &QPushButton::clicked, this, [this] { openWritePanel(kWriteConfiguration); });
    connect(cmdShowWriteDYNCFGData0x0D, &QPushButton::clicked, this, [this] { openWritePanel(kWriteMbCtrl); });
    connect(cmdShowWriteDYNCFGData0x02, &QPushButton::clicked, this, [this] {
        if (revision_.ehOneClickWriteTitle)
            cmdWriteDynCFG_0x02_Click();
        else
            openWritePanel(kWriteEhCtrl);
    });
    connect(cmdShowPresentPasswordData, &QPushButton::clicked, this, [this] { openWritePanel(kPresentPassword); });
    connect(cmdShowWritePasswordData, &QPushButton::clicked, this, [this] { openWritePanel(kWritePassword); });
    connect(fraPageWrite->cmdWriteUser, &QPushButton::clicked, this, [this] { cmdWriteUser_Click(); });
    connect(fraPageWrite->cmdCancelWriteUser, &QPushButton::clicked, this, [this] { cmdCancelWriteUser_Click(); });
    fraPageWrite->mskFillPage->installEventFilter(this);
    // Whichever write opens it, the panel is as wide, and the log beside it keeps its width.
    QStringList captions;
    for (const WriteModeRow& row : kWriteModes) {
        captions << QString::fromLatin1(row.caption);
        if (row.fastCaption)
            captions << QString::fromLatin1(row.fastCaption);
    }
    for (const auto& [frameMode, slot] : kFrameCaptions)
        if (const dyntag::ButtonCaption* own = revision_.caption(slot))
            captions << QString::fromLatin1(own->text);
    fraPageWrite->HoldWidestWriteCaption(captions);
}

int frmQA70NX_VX40GR_UI::writeByteCount(int mode) const
{
    const WriteModeRow* row = WriteModeOf(mode);
    if (!row)
        return 1;
    return row->bytes != 0 ? row->bytes : 4 * std::clamp(cboWriteMultipleBlocksNumber->currentText().toInt(), 1, 4);
}

void frmQA70NX_VX40GR_UI::lockWriteAddresses(bool locked)
{
    for (QLineEdit* box : {txtUserSingleAddress[0], txtUserSingleAddress[1], txtUserWriteMultipleAddress[0],
                           txtUserWriteMultipleAddress[1], txtCFGAddress})
        box->setReadOnly(locked);
}

void frmQA70NX_VX40GR_UI::openWritePanel(int mode)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    const WriteModeRow* row = WriteModeOf(mode);
    if (!row)
        return;
    EnableTagCommands(false);
    const auto addressesValid = [](const std::array<QLineEdit*, 2>& boxes) {
        return tw::CheckHexAddress(boxes[0]->text()) && tw::CheckHexAddress(boxes[1]->text());
    };
    if ((row->lock == Lock::SingleAddress && !addressesValid(txtUserSingleAddress))
        || (row->lock == Lock::MultipleAddress && !addressesValid(txtUserWriteMultipleAddress))
        || (mode == kWriteConfiguration && !iso15693::CheckAddressFits(txtCFGAddress->text(), 2))) {
        EnableTagCommands(true);
        return;
    }
    if ((row->lock == Lock::SingleAddress && extendedRangeRefused(txtUserSingleAddress))
        || (row->lock == Lock::MultipleAddress && multipleWriteRefused(mode))) {
        EnableTagCommands(true);
        return;
    }
    app.gWriteUserMode = mode;
    const bool fast = chkFastOption->isChecked() && row->fastCaption;
    fraPageWrite->cmdWriteUser->setText(QString::fromLatin1(fast ? row->fastCaption : row->caption));
    for (const auto& [frameMode, slot] : kFrameCaptions)
        if (const dyntag::ButtonCaption* own = revision_.caption(slot); own && frameMode == mode)
            fraPageWrite->cmdWriteUser->setText(QString::fromLatin1(own->text));
    switch (row->lock) {
    case Lock::SingleAddress:
        txtUserSingleAddress[0]->setReadOnly(true);
        txtUserSingleAddress[1]->setReadOnly(false);
        break;
    case Lock::MultipleAddress:
        txtUserWriteMultipleAddress[0]->setReadOnly(true);
        txtUserWriteMultipleAddress[1]->setReadOnly(false);
        break;
    case Lock::CfgAddress:
        txtCFGAddress->setReadOnly(true);
        break;
    }
    fraPageWrite->setTitle(QStringLiteral("Data in Page"));
    if (IsPasswordMode(mode))
        fraPageWrite->SetupPassword(DefaultTagPassword());
    else
        fraPageWrite->SetupBoxes(writeByteCount(mode));
    lstReadView->setEnabled(false);
    fraPageWrite->ClearFill();
    fraPageWrite->setVisible(true);
    fraPageWrite->PWData[0]->setFocus();
}

bool frmQA70NX_VX40GR_UI::extendedRangeRefused(const std::array<QLineEdit*, 2>& boxes)
{
    return extendedRangeRefused(tw::HexValue(boxes[0]->text()), tw::HexValue(boxes[1]->text()));
}

bool frmQA70NX_VX40GR_UI::multipleWriteRefused(int mode)
{
    const qint32 first = tw::HexValue(txtUserWriteMultipleAddress[0]->text());
    return mode == kWriteExtendedMultiple && extendedRangeRefused(first, first + writeByteCount(mode) / 4 - 1);
}

bool frmQA70NX_VX40GR_UI::extendedRangeRefused(qint32 first, qint32 last)
{
    // Two-byte addresses do not wrap: a range is counted before anything is sent, and one
    // that ends below its start (thousands of blocks round the memory) or past the memory
    // is refused.
    if (!chkExtendedOption->isChecked())
        return false;
    if (last >= first && last <= lngProductLastPageIndex)
        return false;
    tw::Dialogs::MsgBox(QStringLiteral("The range must end at or after its start and at block ")
                            + tw::HexFormatN(lngProductLastPageIndex, 4) + QStringLiteral(" at most."),
                        tw::vbExclamation, QStringLiteral("Block range"));
    return true;
}

void frmQA70NX_VX40GR_UI::mskFillPage_LostFocus()
{
    if (fraPageWrite->isVisibleTo(this))
        fraPageWrite->Fill(writeByteCount(tw::App().gWriteUserMode));
}

void frmQA70NX_VX40GR_UI::closeWritePanel()
{
    fraPageWrite->SetBoxesEnabled(true);
    fraPageWrite->setVisible(false);
    fraPageWrite->ClearFill();
}

// Outcome lines of a write: the last sixteen items of gTagMemory, each after its label.
void frmQA70NX_VX40GR_UI::listWriteOutcomes(int mode, qint32 first, qint32 count)
{
    const WriteModeRow* row = WriteModeOf(mode);
    if (row && row->label == Label::Block) {
        memoryList_.Fill(first, count);
        return;
    }
    const QString label = row && row->label == Label::Register ? QStringLiteral("00") : QStringLiteral("  ");
    memoryList_.FillItems(count, [label](qint32) { return label; });
}

void frmQA70NX_VX40GR_UI::cmdWriteUser_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    const int mode = app.gWriteUserMode;
    const WriteModeRow* row = WriteModeOf(mode);
    if (!row || !fraPageWrite->isVisibleTo(this))
        return;
    lblLoopCount->setText(QString());
    EnableTagCommands(false);
    pointer_.set(true);
    fraPageWrite->SetBoxesEnabled(false);
    const auto finish = [this] {
        lockWriteAddresses(false);
        EnableTagCommands(true);
        pointer_.set(false);
    };

    const std::array<QLineEdit*, 2>& boxes =
        row->lock == Lock::MultipleAddress ? txtUserWriteMultipleAddress : txtUserSingleAddress;
    qint32 first = 0;
    qint32 last = 0;
    if (row->label == Label::Block) {
        if (!tw::CheckHexAddress(boxes[0]->text()) || !tw::CheckHexAddress(boxes[1]->text())) {
            finish();
            return;
        }
        first = tw::HexValue(boxes[0]->text()) & app.gLastPageIndex;
        last = tw::HexValue(boxes[1]->text()) & app.gLastPageIndex;
    }
    if (multipleWriteRefused(mode)) {
        finish();
        return;
    }
    const int bytes = writeByteCount(mode);
    const QString data = fraPageWrite->Data(bytes);
    app.gRangeOpRunning = true;
    if (!tw::CheckHexData(data, true)) {
        // The panel stays open for the correction.
        fraPageWrite->SetBoxesEnabled(true);
        pointer_.set(false);
        return;
    }
    app.gCmdBlockBytes = app.gBlockSizeBytes;
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();

    const bool fast = chkFastOption->isChecked();
    qint32 count = 1;
    // The label says how the whole write went, over every block and request.
    ResultRun result(this);
    switch (mode) {
    case kWriteSingle:
    case kWriteExtendedSingle: {
        // Every block from the first to the last address, on past the last block to block 0,
        // gets the same bytes; Cancel stops the run between two blocks.
        count = iso15693::RangeCount(first, last, app.gLastPageIndex);
        qint32 block = first;
        for (qint32 i = 0; i < count && app.gRangeOpRunning; ++i) {
            if (mode == kWriteSingle)
                commands_.ISO15693_WriteSingleBlock(block, data, 4);
            else
                commands_.ISO15693_ExtendedWriteSingleBlock(block, data, 4);
            Yield();
            if (unloaded_)
                return;
            block = (block + 1) & app.gLastPageIndex;
        }
        if (app.gTagMemory.Size() < count) {
            lstReadView->setEnabled(false);
            finish();
            return;
        }
        break;
    }
    case kWriteMultiple:
    case kWriteExtendedMultiple:
        // Cut at FF as the reads are, so that each line names the block the tag wrote.
        count = bytes / 4;
        for (const iso15693::WriteChunk& chunk : iso15693::SplitWrite(first, count, data, 4)) {
            if (mode == kWriteMultiple)
                commands_.ISO15693_WriteMultipleBlocks(chunk.blocks.first, chunk.data, chunk.blocks.count);
            else
                commands_.ISO15693_ExtendedWriteMultipleBlocks(chunk.blocks.first, chunk.data, chunk.blocks.count);
            Yield();
            if (unloaded_)
                return;
        }
        break;
    case kWriteConfiguration:
        commands_.ISO15693_WriteConfiguration(data, txtCFGAddress->text());
        Yield();
        break;
    case kWriteMbCtrl:
    case kWriteEhCtrl: {
        const qint32 pointer = mode == kWriteMbCtrl ? 0x0D : 0x02;
        if (fast)
            commands_.ISO15693_FastWriteDynamicConfiguration(data, pointer);
        else
            commands_.ISO15693_WriteDynamicConfiguration(data, pointer);
        Yield();
        break;
    }
    case kPresentPassword:
    case kWritePassword: {
        const QString number = tw::HexFormatN(cboPasswordNumber->currentText().left(2).toInt(), 2);
        if (mode == kPresentPassword)
            commands_.ISO15693_PresentPassword(number, data);
        else
            commands_.ISO15693_WritePassword(number, data);
        Yield();
        break;
    }
    default:
        break;
    }
    app.gRangeOpRunning = false;
    listWriteOutcomes(mode, first, count);
    Yield();
    closeWritePanel();
    finish();
}

void frmQA70NX_VX40GR_UI::cmdCancelWriteUser_Click()
{
    tw::App().gRangeOpRunning = false;
    fraPageWrite->setVisible(false);
    fraPageWrite->ClearFill();
    // A running write ends at its next block and enables the commands itself.
    if (busy_.busy())
        return;
    for (QLineEdit* box : {txtUserSingleAddress[0], txtUserSingleAddress[1], txtUserReadMultipleAddress[0],
                           txtUserReadMultipleAddress[1], txtUserWriteMultipleAddress[0],
                           txtUserWriteMultipleAddress[1]})
        box->setReadOnly(false);
    EnableTagCommands(true);
}
