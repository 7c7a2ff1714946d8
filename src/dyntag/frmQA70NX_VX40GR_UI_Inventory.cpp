// The &INVENTORY pane of the dynamic-tag window: inventory, the board's anticollision with
// the tag list, the UID box that addresses a tag, and the three tag states.
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/FrameBoxes.h"
#include "air/iso15693/Iso15693Frames.h"
#include "widgets/TagListView.h"
#include "shell/Busy.h"
#include "shell/AppState.h"
#include "shell/HexText.h"

using dyntag::ByteBox;
using dyntag::FillNumbers;
using namespace iso15693;

void frmQA70NX_VX40GR_UI::buildInventoryPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    cmdInventory = new QPushButton(QStringLiteral("Inventory"), pane);
    chkInventoryAFIOptions = new QCheckBox(QStringLiteral(" AFI option flag"), pane);
    txtInventoryOptionalAFI = ByteBox(pane);
    optInventorySlot[0] = new QRadioButton(QStringLiteral("1 slot"), pane);
    optInventorySlot[1] = new QRadioButton(QStringLiteral("16 slots"), pane);
    optInventorySlot[0]->setChecked(true);
    txtInventoryMaskLenght = ByteBox(pane);
    chkLoop = new QCheckBox(QStringLiteral("loop"), pane);
    tw::LoopBox(chkLoop);
    l->addWidget(cmdInventory, 0, 0);
    l->addWidget(chkLoop, 0, 1);
    l->addWidget(chkInventoryAFIOptions, 1, 0);
    l->addWidget(txtInventoryOptionalAFI, 1, 1);
    l->addWidget(optInventorySlot[0], 1, 2);
    l->addWidget(optInventorySlot[1], 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Mask Lenght : "), pane), 2, 0);
    l->addWidget(txtInventoryMaskLenght, 2, 1);
    auto* masks = new QHBoxLayout;
    masks->addWidget(new QLabel(QStringLiteral("Mask Value"), pane));
    for (QLineEdit*& box : txtInventoryMaskValue) {
        box = ByteBox(pane);
        masks->addWidget(box);
    }
    l->addLayout(masks, 3, 0, 1, 5);

    BuildAnticollisionControls(pane, &cmdAntiCollisionVX40GR, &cmdAntiCollisionVX40GR_NoErase, true);
    l->addWidget(cmdAntiCollisionVX40GR, 4, 0);
    l->addWidget(cmdAntiCollisionVX40GR_NoErase, 4, 0);
    l->addWidget(chkAnticollisionAddTags, 4, 1, 1, 2);
    l->addWidget(cmdEraseInventoryResponseField, 4, 3, 1, 2);

    FraStates = BuildStatesFrame(pane, QStringLiteral("  States  "));
    l->addWidget(FraStates, 5, 0, 1, 5);

    txt_VX40GR_AnyFrame = new QLineEdit(pane);
    txt_VX40GR_AnyFrame->setToolTip(QStringLiteral("any ISO15693 frame, hexadecimal, sent as typed"));
    cmd_VX40GR_SendFrame = new QPushButton(QStringLiteral("Send any frame"), pane);
    cmdSendEOF[0] = new QPushButton(QStringLiteral("send EOF"), pane);
    l->addWidget(cmd_VX40GR_SendFrame, 6, 0);
    l->addWidget(txt_VX40GR_AnyFrame, 6, 1, 1, 4);
    l->addWidget(cmdSendEOF[0], 7, 0);

    FraInventoryMultiTags = new QGroupBox(QStringLiteral("  Inventory && Anticollision response  "), pane);
    auto* tags = new QVBoxLayout(FraInventoryMultiTags);
    lstTransponderUID = new QListWidget(FraInventoryMultiTags);
    tags->addWidget(lstTransponderUID);
    l->addWidget(FraInventoryMultiTags, 0, 5, 9, 1);
    l->setRowStretch(8, 1);
    l->setColumnStretch(5, 1);
}

void frmQA70NX_VX40GR_UI::connectInventoryPane()
{
    connect(chkLoop, &QCheckBox::clicked, this, [this] { boolInventoryLoop = chkLoop->isChecked(); });
    connect(cmdAntiCollisionVX40GR, &QPushButton::clicked, this, [this] { cmdAntiCollisionVX40GR_Click(); });
    connect(cmdAntiCollisionVX40GR_NoErase, &QPushButton::clicked, this,
            [this] { cmdAntiCollisionVX40GR_NoErase_Click(); });
    connect(chkAnticollisionAddTags, &QCheckBox::clicked, this, [this] { chkAnticollisionAddTags_Click(); });
    for (QCheckBox* box : chk_Select_Address_flag)
        connect(box, &QCheckBox::clicked, this, [this] { chk_Select_Address_flag_Click(); });
    txtTransponderUID->installEventFilter(this);
    WatchFamilyBoxes({}, cboLockBlockNumber);
    lblChoosenTag->installEventFilter(this);
}

// ---------------------------------------------------------------------------
// Inventory

void frmQA70NX_VX40GR_UI::cmdInventory_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    if (!iso15693::CheckInventoryBoxes(chkInventoryAFIOptions->isChecked(), txtInventoryOptionalAFI,
                                       txtInventoryMaskLenght, txtInventoryMaskValue, QStringLiteral("INVENTORY"),
                                       link_.refusalView()))
        return;
    EnableTagCommands(false);
    FraInventoryMultiTags->setTitle(QStringLiteral("INVENTORY response"));
    if (InventoryPasses(boolInventoryLoop, true))
        EnableTagCommands(true);
}

// ---------------------------------------------------------------------------
// Anticollision run by the board

// Commands off, the list's caption; the request is built once per press: option changes
// during a loop count from the next press.
QString frmQA70NX_VX40GR_UI::startAnticollision(const QString& caption)
{
    EnableTagCommands(false);
    txt_VX40GR_answer_Explanation->clear();
    FraInventoryMultiTags->setTitle(caption);
    return BoardAnticollisionRequest();
}

Iso15693FamilyWindow::BoardPass frmQA70NX_VX40GR_UI::boardAnticollision(const QString& request, bool logAlways)
{
    BoardPass pass = BoardAnticollision(request, logAlways);
    if (pass.tags.isEmpty())
        tw::App().gTagMemory.AddItem(QStringLiteral("No detected answer"));
    return pass;
}

void frmQA70NX_VX40GR_UI::cmdAntiCollisionVX40GR_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    lstTransponderUID->clear();
    const QString request = startAnticollision(QStringLiteral("ANTICOLLISION response"));
    do {
        const BoardPass pass = boardAnticollision(request, true);
        if (unloaded_)
            return;
        qint32 listed = 0;
        ListBoardPass(pass, false, listed);
        ISO15693_ResetAllToReady();
        Yield();
        Yield();
    } while (ListLoopGoesOn(boolInventoryLoop, QStringLiteral("ANTICOLLISION"), true));
    EnableTagCommands(true);
}

void frmQA70NX_VX40GR_UI::cmdAntiCollisionVX40GR_NoErase_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const QString request = startAnticollision(QStringLiteral("INVENTORY response"));
    do {
        const BoardPass pass = boardAnticollision(request, false);
        if (unloaded_)
            return;
        ListBoardPass(pass, true, lngCumulativeTagCount);
        Yield();
    } while (ListLoopGoesOn(boolInventoryLoop, QStringLiteral("ANTICOLLISION"), true));
    EnableTagCommands(true);
}

// ---------------------------------------------------------------------------
// Addressing and tag states

void frmQA70NX_VX40GR_UI::chk_Select_Address_flag_Click()
{
    // An addressed frame carries the 8 UID bytes, which leaves less room for data.
    const bool addressed = addressFlag();
    if (revision_.addressedFrameBytes) {
        const int bytes = addressed ? revision_.addressedFrameBytes : revision_.plainFrameBytes;
        FillNumbers(cbo_FWUDemo_NbBytesByFrame, 1, bytes, bytes);
        return;
    }
    switch (tier_) {
    case 251:
        FillNumbers(cboMSGwriteNbBytes, 1, addressed ? 243 : 251, 1);
        FillNumbers(cbo_FWUDemo_NbBytesByFrame, 1, addressed ? 243 : 251, addressed ? 230 : 238);
        break;
    case 32:
        FillNumbers(cboMSGwriteNbBytes, 1, addressed ? 48 : 56, 1);
        FillNumbers(cbo_FWUDemo_NbBytesByFrame, 1, addressed ? 43 : 44, addressed ? 35 : 43);
        break;
    default:
        break;
    }
}

void frmQA70NX_VX40GR_UI::cmdSelect_Click()
{
    RunBetweenPasses([this] { commands_.ISO15693_Select(tw::App().gSelectedUidLsbFirst); });
}

void frmQA70NX_VX40GR_UI::cmdResetToReady_Click()
{
    RunBetweenPasses([this] { commands_.ISO15693_ResetToReady(tw::App().gSelectedUidLsbFirst); });
}

void frmQA70NX_VX40GR_UI::cmdStayQuiet_Click()
{
    RunBetweenPasses([this] { commands_.ISO15693_StayQuiet(tw::App().gSelectedUidLsbFirst); });
}
