// The FTM pane of the dynamic-tag window: the fast-transfer mailbox seen from the RF side
// (message length, read and write message with its own "Data in Page" panel) and the
// mailbox control register MB_CTRL_Dyn; the dynamic register reads of the energy
// harvesting pane run the same steps.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/BitGrid.h"
#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/FrameBoxes.h"
#include "shell/Busy.h"
#include "shell/AppState.h"
#include "shell/HexText.h"

using iso15693::Yield;

namespace {

// Bit 0 comes first, in the order in which the grid's rows stand for the bits: the byte 05 shows
// MB_EN and RF_PUT_MSG set.
constexpr std::array<const char*, 8> kMbCtrlBits = {"MB_EN",         "HOST_PUT_MSG",  "RF_PUT_MSG",
                                                    "RFU",           "HOST_MISS_MSG", "RF_MISS_MSG",
                                                    "HOST_CURRENT_MSG", "RF_CURRENT_MSG"};

} // namespace

// The two frames and the message panel share one row. The panel starts hidden and takes the place
// of both frames while a message is being entered; cmdShowWriteMSGData_Click and closeMessagePanel
// do the exchange.
void frmQA70NX_VX40GR_UI::buildMailboxPane(QWidget* pane)
{
    auto* l = new QHBoxLayout(pane);
    auto* mailbox = FraMailbox = new QGroupBox(QStringLiteral("MAILBOX"), pane);
    {
        auto* g = new QGridLayout(mailbox);
        cmdReadMSGLEN = new QPushButton(QStringLiteral("Read Message Length"), mailbox);
        txtReadMSGLen = new QLineEdit(QStringLiteral("00"), mailbox);
        txtReadMSGLen->setMaximumWidth(50);
        txtMSGAddress = new QLineEdit(QStringLiteral("00"), mailbox);
        txtMSGAddress->setMaximumWidth(50);
        // Both count boxes are created without entries. Their text is read with toInt, which gives
        // 0 for an empty text, and the clamps at the points of use turn that into 1.
        cboMSGreadNbBytes = new QComboBox(mailbox);
        cmdReadMSG = new QPushButton(QStringLiteral("Read Message"), mailbox);
        cboMSGwriteNbBytes = new QComboBox(mailbox);
        cmdShowWriteMSGData = new QPushButton(QStringLiteral("Write Message"), mailbox);
        g->addWidget(cmdReadMSGLEN, 0, 0, 1, 2);
        lblReadMSGLen = new QLabel(QStringLiteral("Length value"), mailbox);
        Label7 = new QLabel(QStringLiteral("MBpointer"), mailbox);
        Label4 = new QLabel(QStringLiteral("bytes nb"), mailbox);
        Label11 = new QLabel(QStringLiteral("bytes nb"), mailbox);
        g->addWidget(lblReadMSGLen, 0, 2);
        g->addWidget(txtReadMSGLen, 0, 3);
        g->addWidget(Label7, 1, 0);
        g->addWidget(txtMSGAddress, 1, 1);
        g->addWidget(Label4, 1, 2);
        g->addWidget(cboMSGreadNbBytes, 1, 3);
        g->addWidget(cmdReadMSG, 2, 0, 1, 4);
        g->addWidget(Label11, 3, 2);
        g->addWidget(cboMSGwriteNbBytes, 3, 3);
        g->addWidget(cmdShowWriteMSGData, 4, 0, 1, 4);
        g->setRowStretch(5, 1);
    }
    l->addWidget(mailbox);

    FraMbCtrl = new QGroupBox(QStringLiteral("DYNAMIC CONFIGURATION REGISTER : MB_CTRL_Dyn"), pane);
    {
        auto* g = new QGridLayout(FraMbCtrl);
        // Index 3 belongs to this pane; the buttons at 1 and 4 are made by buildRegisterPanes. The
        // index is what cmdReadDYNCFG_Click turns into a register pointer.
        cmdReadDYNCFG[3] = new QPushButton(QStringLiteral("Read Dynamic Configuration"), FraMbCtrl);
        txtDynCFG_0x0D = new QLineEdit(QStringLiteral("00"), FraMbCtrl);
        txtDynCFG_0x0D->setMaximumWidth(50);
        txtDynCFG_0x0D->setMaxLength(2);
        // The revision decides whether the user may type here. setDynCfg0D can fill the box in
        // both cases, since a read-only QLineEdit still accepts setText from code.
        if (revision_.mbCtrlBoxEditable)
            iso15693::WatchHexBox(txtDynCFG_0x0D, [this] { iso15693::ByteBox_LostFocus(txtDynCFG_0x0D); });
        else
            txtDynCFG_0x0D->setReadOnly(true);
        cmdShowWriteDYNCFGData0x0D = new QPushButton(QStringLiteral("Write Dynamic Configuration"), FraMbCtrl);
        fgDYNCFGMBHelp = new dyntag::BitGrid(kMbCtrlBits, {34, 150, 34}, FraMbCtrl);
        g->addWidget(cmdReadDYNCFG[3], 0, 0);
        g->addWidget(txtDynCFG_0x0D, 0, 1);
        g->addWidget(cmdShowWriteDYNCFGData0x0D, 1, 0, 1, 2);
        g->addWidget(fgDYNCFGMBHelp, 0, 2, 3, 1);
        g->setRowStretch(2, 1);
    }
    fraPageWriteMSG = new dyntag::DataInPagePanel(16, 16, 2, pane);
    fraPageWriteMSG->setVisible(false);
    l->addWidget(FraMbCtrl);
    l->addWidget(fraPageWriteMSG);
    l->addStretch(1);
}

// Also connects the dynamic-register buttons of the energy harvesting pane, so both
// buildMailboxPane and buildRegisterPanes have to come first.
void frmQA70NX_VX40GR_UI::connectMailboxPane()
{
    connect(cmdReadMSGLEN, &QPushButton::clicked, this, [this] { cmdReadMSGLEN_Click(); });
    connect(cmdReadMSG, &QPushButton::clicked, this, [this] { cmdReadMSG_Click(); });
    connect(cmdShowWriteMSGData, &QPushButton::clicked, this, [this] { cmdShowWriteMSGData_Click(); });
    connect(fraPageWriteMSG->cmdWriteUser, &QPushButton::clicked, this, [this] { cmdWriteMSG_Click(); });
    connect(fraPageWriteMSG->cmdCancelWriteUser, &QPushButton::clicked, this, [this] { cmdCancelWriteMSG_Click(); });
    // Hands the events of the fill box to the window's eventFilter before the box itself gets
    // them.
    fraPageWriteMSG->mskFillPage->installEventFilter(this);
    // The only indexes that have a button in these panes; the lambda needs its own copy of the
    // index because the loop variable is gone when a click arrives.
    for (int index : {1, 3, 4})
        connect(cmdReadDYNCFG[index], &QPushButton::clicked, this, [this, index] { cmdReadDYNCFG_Click(index); });
}

// The last sixteen items of gTagMemory (all of them when there are fewer), each after the
// address that `address` gives its 1-based buffer index.
void frmQA70NX_VX40GR_UI::listLastItems(qint32 lines, const std::function<QString(qint32 item)>& address)
{
    memoryList_.FillItems(lines, address);
}

// The common shell of the register, mailbox, lock-block and security-status commands: it sets the
// window up, runs the body and puts the window back. A body may return early on bad input, because
// the restoring steps stand after the call and still run.
void frmQA70NX_VX40GR_UI::runRegisterRead(bool unlockAddresses, const std::function<void()>& read)
{
    // If another run holds busy_, the guard is false and nothing has been changed yet. Otherwise
    // the guard covers the whole method, body and restoring steps included.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    lblLoopCount->setText(QString());
    lstReadView->setEnabled(false);
    EnableTagCommands(false);
    pointer_.set(true);
    // An open block-write panel is closed and its mode reset to 0, so a read ends a write that was
    // prepared but not sent.
    fraPageWrite->setVisible(false);
    fraPageWrite->ClearFill();
    app.gWriteUserMode = 0;
    read();
    // Done after the body, so the boxes become writable only once the command has finished.
    if (unlockAddresses)
        for (QLineEdit* box : txtUserSingleAddress)
            box->setReadOnly(false);
    // The view comes back enabled only if it is on show: a body that hid it, or never showed it,
    // leaves it disabled.
    lstReadView->setEnabled(lstReadView->isVisible());
    EnableTagCommands(true);
    pointer_.set(false);
}

// The read view shown and emptied for the one command about to run.
void frmQA70NX_VX40GR_UI::startRegisterRead()
{
    // Called by the bodies and not by runRegisterRead itself, so that each can check its input
    // first. In cmdReadMSG_Click and cmdReadCFG_Click a refused address thus leaves the earlier
    // list in place.
    tw::AppState& app = tw::App();
    app.gCmdBlockBytes = app.gBlockSizeBytes;
    lstReadView->clear();
    lstReadView->setVisible(true);
    lblWriteTime->setText(QString());
}

void frmQA70NX_VX40GR_UI::cmdReadMSGLEN_Click()
{
    runRegisterRead(true, [this] {
        startRegisterRead();
        if (chkFastOption->isChecked())
            commands_.ISO15693_FastReadMessageLength();
        else
            commands_.ISO15693_ReadMessageLength();
        // The length is a single value without a mailbox address, so its one line carries a fixed
        // 00.
        listLastItems(1, [](qint32) { return QStringLiteral("00"); });
    });
}

void frmQA70NX_VX40GR_UI::cmdReadMSG_Click()
{
    runRegisterRead(true, [this] {
        // Two digits are the limit because the mailbox pointer is one byte. The return goes back
        // into runRegisterRead, which restores the window.
        if (!iso15693::CheckAddressFits(txtMSGAddress->text(), 2))
            return;
        const qint32 pointer = tw::HexValue(txtMSGAddress->text()) & 0xFF;
        // At least one byte and at most 256, as many as the addresses 00 to FF can name; an empty
        // or non-numeric text becomes 1.
        const qint32 count = std::clamp(cboMSGreadNbBytes->currentText().toInt(), 1, 256);
        startRegisterRead();
        // A product without a page size falls back to 4, so the read is never given zero or a
        // negative size.
        const qint32 pageSize = tw::App().gProduct.PageSize > 0 ? tw::App().gProduct.PageSize : 4;
        // The result counts hex digits, two for each byte. Ten bytes give 20 digits and (10 + 3) /
        // 4 = 3 lines, the last one partly filled; a result of 0 or less still gets one line.
        const qint32 digits = chkFastOption->isChecked() ? commands_.ISO15693_FastReadMessage(pointer, count, pageSize)
                                                         : commands_.ISO15693_ReadMessage(pointer, count, pageSize);
        // One line per started group of four message bytes, each at its mailbox address.
        const qint32 lines = digits <= 0 ? 1 : (digits / 2 + 3) / 4;
        // Items count from 1, so the first line stands at the pointer itself. The mask wraps the
        // address within one byte: from pointer F8 the third line is F8 + 8 = 100, shown as 00.
        listLastItems(lines, [pointer](qint32 item) { return tw::HexFormatN((pointer + 4 * (item - 1)) & 0xFF, 2); });
    });
}

void frmQA70NX_VX40GR_UI::cmdReadDYNCFG_Click(int index)
{
    // Button 1 reads register 02, button 3 reads 0D and button 4 reads 00, the same three pointers
    // for which showDynamicBits has a grid.
    const qint32 pointer = index <= 1 ? 0x02 : index <= 3 ? 0x0D : 0x00;
    // Passes false, unlike the other reads: no block address is involved, so the address boxes
    // keep the state they had.
    runRegisterRead(false, [this, pointer] {
        startRegisterRead();
        if (chkFastOption->isChecked())
            commands_.ISO15693_FastReadDynamicConfiguration(pointer);
        else
            commands_.ISO15693_ReadDynamicConfiguration(pointer);
        listLastItems(1, [pointer](qint32) { return tw::HexFormatN(pointer & tw::App().gLastPageIndex, 2); });
    });
}

int frmQA70NX_VX40GR_UI::messageByteCount() const
{
    // The number of boxes, the fill and the data to send all take their count from here. It must
    // therefore stay the same while the panel is open, which is why the combo box is disabled for
    // that time.
    return std::clamp(cboMSGwriteNbBytes->currentText().toInt(), 1, 256);
}

void frmQA70NX_VX40GR_UI::cmdShowWriteMSGData_Click()
{
    // The guard covers only the opening and is released on return, so that Write and Cancel can
    // act later. The tag commands stay disabled beyond that, until the message is written or the
    // panel cancelled.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    EnableTagCommands(false);
    // A count changed while the panel is open would leave boxes that are never written.
    cboMSGwriteNbBytes->setEnabled(false);
    app.gWriteUserMode = kWriteMessage;
    // The frame's button takes the caption of the button that opened it, fast form included.
    fraPageWriteMSG->cmdWriteUser->setText(cmdShowWriteMSGData->text());
    fraPageWriteMSG->setTitle(QStringLiteral("Data in Page"));
    // Has to come before the panel is shown and after the count box is disabled, so that the boxes
    // on screen match the count used for the write.
    fraPageWriteMSG->SetupBoxes(messageByteCount());
    lstReadView->setEnabled(false);
    fraPageWriteMSG->ClearFill();
    // The panel takes the pane while it is open; the mailbox buttons are off meanwhile.
    FraMailbox->setVisible(false);
    FraMbCtrl->setVisible(false);
    fraPageWriteMSG->setVisible(true);
    fraPageWriteMSG->PWData[0]->setFocus();
}

void frmQA70NX_VX40GR_UI::mskFillPageMSG_LostFocus()
{
    // The fill box can also lose focus because the panel is being closed, and then nothing may be
    // filled. isVisibleTo asks whether the panel itself is open, even if the window is hidden at
    // that moment.
    if (fraPageWriteMSG->isVisibleTo(this))
        fraPageWriteMSG->Fill(messageByteCount());
}

// Undoes what cmdShowWriteMSGData_Click did to the pane, for both the write and the cancel.
// Turning the tag commands on again is left to the callers.
void frmQA70NX_VX40GR_UI::closeMessagePanel()
{
    // cmdWriteMSG_Click disables the boxes for the write; without this step the next message would
    // open with boxes that take no input.
    fraPageWriteMSG->SetBoxesEnabled(true);
    fraPageWriteMSG->setVisible(false);
    fraPageWriteMSG->ClearFill();
    FraMailbox->setVisible(true);
    FraMbCtrl->setVisible(true);
    cboMSGwriteNbBytes->setEnabled(true);
}

// Sends the message in the panel: freeze the boxes, collect and check the bytes, write, list the
// answer, and only then close the panel and enable the commands.
void frmQA70NX_VX40GR_UI::cmdWriteMSG_Click()
{
    tw::BusyGuard run(busy_);
    // A click that arrives when the panel is already closed has no message to send and ends here.
    if (!run || !fraPageWriteMSG->isVisibleTo(this))
        return;
    tw::AppState& app = tw::App();
    lblLoopCount->setText(QString());
    EnableTagCommands(false);
    pointer_.set(true);
    // Frozen before the data is collected, so what the user sees during the write is what was
    // checked and sent.
    fraPageWriteMSG->SetBoxesEnabled(false);
    const QString message = fraPageWriteMSG->Data(messageByteCount());
    if (!tw::CheckHexData(message, true)) {
        // Left open for the correction.
        fraPageWriteMSG->SetBoxesEnabled(true);
        // The tag commands stay disabled on this way out, as they were since the panel opened; a
        // corrected write or a cancel enables them.
        pointer_.set(false);
        return;
    }
    app.gCmdBlockBytes = 16;
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();
    // The blanks must go before the length is taken, because the size is halved to get from digits
    // to bytes.
    const QString bytes = tw::RemoveBlanks(message);
    // The length byte holds the count minus one, so that 256 fits in it: one byte gives 00, and
    // 512 digits give 256 - 1 = FF.
    const QString lengthByte = tw::HexFormatN(bytes.size() / 2 - 1, 2);
    if (chkFastOption->isChecked())
        commands_.ISO15693_FastWriteMessage(message, lengthByte);
    else
        commands_.ISO15693_WriteMessage(message, lengthByte);
    Yield();
    // A message write has no address to show, so the line of the answer starts with blanks
    // instead.
    listLastItems(1, [](qint32) { return QStringLiteral("      "); });
    Yield();
    Yield();
    // Comes after the answer is listed, because closing also gives back the count box that the
    // write depends on.
    closeMessagePanel();
    for (QLineEdit* box : {txtUserSingleAddress[0], txtUserSingleAddress[1], txtCFGAddress})
        box->setReadOnly(false);
    EnableTagCommands(true);
    pointer_.set(false);
}

void frmQA70NX_VX40GR_UI::cmdCancelWriteMSG_Click()
{
    // A cancel is refused while a run is going on, so the panel cannot be closed under a message
    // that is being written.
    if (tw::RefusedInRun(busy_))
        return;
    closeMessagePanel();
    EnableTagCommands(true);
    for (QLineEdit* box : {txtUserSingleAddress[0], txtUserSingleAddress[1], txtUserReadMultipleAddress[0]})
        box->setReadOnly(false);
}

// ---------------------------------------------------------------------------
// DynTagHost: what the mailbox and register procedures show

void frmQA70NX_VX40GR_UI::setMessageLength(const QString& text)
{
    txtReadMSGLen->setText(text);
}

// Called with the register's pointer, not a button index. A pointer other than 00, 02 and 0D has
// no grid and is ignored; an empty value is passed on to the grid as it is.
void frmQA70NX_VX40GR_UI::showDynamicBits(int pointer, std::optional<quint8> value)
{
    if (dyntag::BitGrid* grid = pointer == 0x0D ? fgDYNCFGMBHelp : pointer == 0x02 ? fgDYNCFGEHHelp
                                                               : pointer == 0x00 ? fgDYNCFGGPOHelp
                                                                                 : nullptr)
        grid->ShowValue(value);
}

void frmQA70NX_VX40GR_UI::setDynCfg0D(const QString& text)
{
    txtDynCFG_0x0D->setText(text);
}
