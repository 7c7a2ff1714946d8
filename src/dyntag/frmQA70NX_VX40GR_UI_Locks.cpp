// The AFI DSFID INFO pane of the dynamic-tag window (system information, AFI and DSFID with
// their locks) and the lock and security-status commands of the &EEPROM pane.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>

#include "widgets/BitGrid.h"
#include "dyntag/DataInPagePanel.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/FrameBoxes.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"

using iso15693::Yield;

namespace {

// The request field of Extended Get System Info, bit 0 first; 3F asks for every field of
// the standard but the CSI information and the parameter byte.
constexpr std::array<const char*, 8> kRequestFieldBits = {
    "DSFID", "AFI", "VICC memory size", "IC reference", "MOI", "VICC Command list", "CSI Information",
    "Extended Get System Info parameter"};
constexpr quint8 kRequestFieldDefault = 0x3F;

// A frame of one byte value with its Write and Lock buttons.
QGroupBox* ValueFrame(const QString& name, QWidget* pane, QLineEdit** box, QPushButton** write, QPushButton** lock)
{
    // The three widgets go back through the pointer arguments because the window keeps them as
    // members, while the frame, as their Qt parent, deletes them. The name is appended to the
    // captions, so "AFI" gives "Write AFI" and "Lock AFI".
    auto* frame = new QGroupBox(name, pane);
    auto* g = new QGridLayout(frame);
    *box = dyntag::ByteBox(frame);
    *write = new QPushButton(QStringLiteral("Write ") + name, frame);
    *lock = new QPushButton(QStringLiteral("Lock ") + name, frame);
    g->addWidget(*box, 0, 0);
    g->addWidget(*write, 0, 1);
    g->addWidget(*lock, 1, 1);
    return frame;
}

} // namespace

// Only creates and lays out the widgets. connectInfoAndLocks has to run afterwards, since it wires
// these members and puts the first value into the request field, which is still empty here.
void frmQA70NX_VX40GR_UI::buildInfoPane(QWidget* pane)
{
    auto* l = new QGridLayout(pane);
    FraSystemInfo = new QGroupBox(QStringLiteral("SYSTEM INFO "), pane);
    {
        auto* g = new QGridLayout(FraSystemInfo);
        cmdGetSystemInfo = new QPushButton(QStringLiteral("Get System Info"), FraSystemInfo);
        cmdExtendedGetSystemInfo = new QPushButton(QStringLiteral("Extended\nGet System Info"), FraSystemInfo);
        fgGetSystemInfoRequestField = new dyntag::BitGrid(kRequestFieldBits, {34, 120, 40}, FraSystemInfo);
        fgGetSystemInfoRequestField->SetHeader(QStringLiteral("FLAG NAME"), QStringLiteral("VALUE"));
        txtExtendedGetSystemInfoReqField = new QLineEdit(FraSystemInfo);
        // Two hex digits are the whole of the one-byte request field.
        txtExtendedGetSystemInfoReqField->setMaxLength(2);
        txtExtendedGetSystemInfoReqField->setMaximumWidth(50);
        lstSystemInfo = new QListWidget(FraSystemInfo);
        g->addWidget(cmdGetSystemInfo, 0, 0);
        g->addWidget(cmdExtendedGetSystemInfo, 1, 0);
        g->addWidget(txtExtendedGetSystemInfoReqField, 2, 0, Qt::AlignTop);
        g->addWidget(fgGetSystemInfoRequestField, 0, 1, 3, 1);
        g->addWidget(lstSystemInfo, 0, 2, 3, 1);
        g->setColumnStretch(2, 1);
    }
    FraAFI = ValueFrame(QStringLiteral("AFI"), pane, &txtAFIdata2write, &cmdWriteAFI, &cmdLockAFI);
    FraDSFID = ValueFrame(QStringLiteral("DSFID"), pane, &txtDSFIDdata2write, &cmdWriteDSFID, &cmdLockDSFID);
    // The system information spans both rows, with AFI and DSFID stacked at its right; the empty
    // row 2 below takes the spare height.
    l->addWidget(FraSystemInfo, 0, 0, 2, 1);
    l->addWidget(FraAFI, 0, 1);
    l->addWidget(FraDSFID, 1, 1);
    l->setColumnStretch(0, 1);
    l->setRowStretch(2, 1);
}

// Keeps the request-field box and its bit grid on one byte: a click in the grid goes through
// setRequestField, which writes both, and an edit of the box goes through showRequestField, which
// redraws the grid alone. The box and grid must already exist.
void frmQA70NX_VX40GR_UI::connectInfoAndLocks()
{
    connect(cmdExtendedGetSystemInfo, &QPushButton::clicked, this, [this] { cmdExtendedGetSystemInfo_Click(); });
    connect(fgGetSystemInfoRequestField, &QTableWidget::cellClicked, this, [this](int row, int) {
        // A click toggles the bit of its row.
        bool ok = false;
        // The byte is read back from the box, which is its only store here; a text that is not hex
        // counts as 0.
        const qint32 value = tw::HexValue(txtExtendedGetSystemInfoReqField->text(), &ok);
        // With 3F in the box, a click on row 6 gives 3F ^ 40 = 7F, and a second click gives 3F
        // again.
        setRequestField(static_cast<quint8>((ok ? value : 0) ^ (1 << row)));
    });
    // The handlers run long after this loop has ended, so each takes its box pointer by value.
    for (QLineEdit* box : {txtAFIdata2write, txtDSFIDdata2write})
        iso15693::WatchHexBox(box, [this, box] { ByteValueBox_LostFocus(box); });
    iso15693::WatchHexBox(txtExtendedGetSystemInfoReqField, [this] {
        // Runs before the text is parsed, so that the grid is drawn from what the box holds after
        // this step. A text that still does not parse leaves the grid as it was.
        iso15693::ByteBox_LostFocus(txtExtendedGetSystemInfoReqField);
        bool ok = false;
        const qint32 value = tw::HexValue(txtExtendedGetSystemInfoReqField->text(), &ok);
        if (ok)
            showRequestField(static_cast<quint8>(value));
    });
    // Fills the box and the grid together, so the pane opens with both showing the same byte.
    setRequestField(kRequestFieldDefault);
}

// The way in for a value that comes from code or from the grid; the box's own handler calls
// showRequestField instead, so that it does not rewrite the text it has just read.
void frmQA70NX_VX40GR_UI::setRequestField(quint8 value)
{
    txtExtendedGetSystemInfoReqField->setText(tw::HexFormatN(value, 2));
    showRequestField(value);
}

void frmQA70NX_VX40GR_UI::showRequestField(quint8 value)
{
    fgGetSystemInfoRequestField->ShowValue(value);
    // The revision that names each flag by its state says what the byte asks for.
    if (revision_.requestFieldSetTexts && revision_.requestFieldClearedTexts) {
        // The names depend on the state of the bits, so all eight are built again at each change.
        // For the byte 01 the first name comes from the set texts and the other seven from the
        // cleared texts, which is why both tables must be present and hold eight entries.
        QStringList names;
        for (int bit = 0; bit < 8; ++bit)
            names << QString::fromLatin1((value >> bit) & 1 ? revision_.requestFieldSetTexts[bit]
                                                            : revision_.requestFieldClearedTexts[bit]);
        fgGetSystemInfoRequestField->SetNames(names);
    }
}

void frmQA70NX_VX40GR_UI::ByteValueBox_LostFocus(QLineEdit* box)
{
    iso15693::ByteBox_LostFocus(box);
}

// Replaces the whole list, so nothing of an earlier answer stays; an empty list of lines leaves
// the view empty.
void frmQA70NX_VX40GR_UI::setSystemInfoLines(const QStringList& lines)
{
    lstSystemInfo->clear();
    lstSystemInfo->addItems(lines);
}

// ---------------------------------------------------------------------------

void frmQA70NX_VX40GR_UI::runTagCommand(const std::function<void()>& command, bool reopenAddresses)
{
    // The address boxes are made writable only after the command has returned, still inside the
    // same run. The lambda holds the command by reference, so it has to be run before this method
    // returns.
    RunTagCommand([&] {
        command();
        if (reopenAddresses)
            for (QLineEdit* box : txtUserSingleAddress)
                box->setReadOnly(false);
    });
}

void frmQA70NX_VX40GR_UI::cmdGetSystemInfo_Click()
{
    runTagCommand([this] { commands_.GetSystemInfo(); });
}

void frmQA70NX_VX40GR_UI::cmdExtendedGetSystemInfo_Click()
{
    // Checked before the run starts, so a refused text sends nothing and leaves the window's state
    // alone.
    if (!tw::CheckWholeHexData(txtExtendedGetSystemInfoReqField->text()))
        return;
    runTagCommand([this] { commands_.ExtendedGetSystemInfo(txtExtendedGetSystemInfoReqField->text()); });
}

void frmQA70NX_VX40GR_UI::cmdWriteAFI_Click()
{
    if (!tw::CheckHexData(txtAFIdata2write->text()))
        return;
    // The text is turned into a number and back, so the command gets two digits whatever was
    // typed: "5" is sent as "05". The mask keeps the value to one byte.
    runTagCommand([this] { commands_.WriteAFI(tw::HexFormatN(tw::HexValue(txtAFIdata2write->text()) & 0xFF, 2)); });
}

void frmQA70NX_VX40GR_UI::cmdWriteDSFID_Click()
{
    // The same order as for the AFI: the check comes first, and the run starts only with a text
    // that passed it.
    if (!tw::CheckHexData(txtDSFIDdata2write->text()))
        return;
    runTagCommand(
        [this] { commands_.WriteDSFID(tw::HexFormatN(tw::HexValue(txtDSFIDdata2write->text()) & 0xFF, 2)); });
}

void frmQA70NX_VX40GR_UI::cmdLockAFI_Click()
{
    // No value goes with the command: the tag locks the AFI it holds at that moment, and ISO 15693
    // has no command to unlock it. A new AFI therefore has to be written before this.
    runTagCommand([this] { commands_.ISO15693_LockAFI(); });
}

void frmQA70NX_VX40GR_UI::cmdLockDSFID_Click()
{
    // The address check sits inside the run, so a refusal still passes through the start and end
    // of runTagCommand and only the lock itself is left out.
    runTagCommand([this] {
        // The block-address boxes are checked first, as for every command of the pane's
        // neighbour that locks memory.
        if (tw::CheckHexAddress(txtUserSingleAddress[0]->text()) && tw::CheckHexAddress(txtUserSingleAddress[1]->text()))
            commands_.ISO15693_LockDSFID();
    });
}

// ---------------------------------------------------------------------------
// Lock Block and block security status

int frmQA70NX_VX40GR_UI::blockAddressWidth() const
{
    // Counted in hex digits, not bytes: 4 digits reach FFFF in extended mode, 2 digits reach FF.
    // The same width serves the check of a typed address and its display, so the two agree.
    return chkExtendedOption->isChecked() ? 4 : 2;
}

void frmQA70NX_VX40GR_UI::cmdLockBlock_Click()
{
    // The number can be typed: anything that is not hex, or that the address field of the
    // mode cannot carry, is refused before a lock is sent (a lock is for good).
    if (!iso15693::CheckAddressFits(cboLockBlockNumber->currentText(), blockAddressWidth()))
        return;
    // Parsed once and captured by value, so the block that is locked is the one that passed the
    // check, whatever the combo box holds later.
    const qint32 block = tw::HexValue(cboLockBlockNumber->currentText());
    runRegisterRead(true, [this, block] {
        // The number cannot be changed while the lock is under way; the last statement of this
        // body enables the box again.
        cboLockBlockNumber->setEnabled(false);
        startRegisterRead();
        if (chkExtendedOption->isChecked())
            commands_.ISO15693_ExtendedLockBlock(block);
        else
            commands_.ISO15693_LockBlock(block);
        const int width = blockAddressWidth();
        listLastItems(1, [block, width](qint32) { return tw::HexFormatN(block & tw::App().gLastPageIndex, width); });
        cboLockBlockNumber->setEnabled(true);
    });
}

// Reads the security status of a range in three steps: refuse bad addresses, bring both ends into
// the tag's range and show them so, then ask chunk by chunk and list everything at the end.
void frmQA70NX_VX40GR_UI::cmdGetMultipleBlockSecurityStatus_Click()
{
    runRegisterRead(true, [this] {
        tw::AppState& app = tw::App();
        // The two address boxes count as held for the length of this body. The scope guard below
        // empties the list on every way out: a refusal, an unloaded window or the normal end.
        heldBoxes_ = {txtUserSingleAddress[0], txtUserSingleAddress[1]};
        const auto release = qScopeGuard([this] { heldBoxes_.clear(); });
        const int width = blockAddressWidth();
        // A refused range hides the read view, so no list of another range stands beside the bad
        // address. runRegisterRead then leaves the hidden view disabled.
        if (!tw::CheckHexAddress(txtUserSingleAddress[0]->text()) || !tw::CheckHexAddress(txtUserSingleAddress[1]->text())) {
            lstReadView->setVisible(false);
            return;
        }
        if (extendedRangeRefused(txtUserSingleAddress)) {
            lstReadView->setVisible(false);
            return;
        }
        // The mask acts as a wrap when the last index is one less than a power of two: with 7F as
        // the last index, 85 becomes 05.
        const qint32 first = tw::HexValue(txtUserSingleAddress[0]->text()) & app.gLastPageIndex;
        const qint32 last = tw::HexValue(txtUserSingleAddress[1]->text()) & app.gLastPageIndex;
        // The boxes show the range that is really read, in the digits of the mode: a typed "5"
        // becomes "0005" in extended mode.
        tw::SetTextIfChanged(txtUserSingleAddress[0], tw::HexFormatN(first, width));
        tw::SetTextIfChanged(txtUserSingleAddress[1], tw::HexFormatN(last, width));
        const qint32 count = iso15693::RangeCount(first, last, app.gLastPageIndex);
        startRegisterRead();
        // Emptied once ahead of all requests and not between them, because the list is filled from
        // the buffer only after the last one.
        app.gTagMemory.Clear();
        // Read once before the loop, so that every request of the range uses the same form even if
        // the check box changes at a Yield.
        const bool extended = chkExtendedOption->isChecked();
        // Requests of at most gMaxBlocksPerRead blocks; a range past the last block goes on
        // at block 0, so that every line holds the block its address names.
        for (const iso15693::Chunk& chunk :
             iso15693::SplitRange(first, count, std::max<qint32>(1, app.gMaxBlocksPerRead), app.gLastPageIndex, false)) {
            if (extended)
                commands_.ISO15693_ExtendedGetMultipleBlockSecurityStatus(chunk.first, chunk.count);
            else
                commands_.ISO15693_GetMultipleBlockSecurityStatus(chunk.first, chunk.count);
            // The window can be unloaded by the time Yield returns, so the flag is tested at once:
            // the remaining requests are dropped and the list is not touched.
            Yield();
            if (unloaded_)
                return;
        }
        // Takes the whole range, not the last chunk, so the lines run on from the first address
        // over the borders between requests.
        memoryList_.Fill(first, count);
    });
}
