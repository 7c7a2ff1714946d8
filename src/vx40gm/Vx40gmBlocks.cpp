// The VX40GM window's tag states, block reads, memory view and "Data in Page" write panel.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

using iso15693::Yield;
using tw::Blank;

// ---------------------------------------------------------------------------
// Tag states


void frmQA70NX_VX40GM_UI::cmdSelect_Click()
{
    // SELECT passes true here, so it asks for a UID whatever the address option says; the other
    // two state commands ask for one only when that option is checked.
    if (requireUid(true, QStringLiteral("SELECT")))
        RunBetweenPasses([this] { ISO15693_Select(tw::App().gSelectedUidLsbFirst); });
}

void frmQA70NX_VX40GM_UI::cmdResetToReady_Click()
{
    if (requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("RESET TO READY")))
        RunBetweenPasses([this] { ISO15693_ResetToReady(); });
}

void frmQA70NX_VX40GM_UI::cmdStayQuiet_Click()
{
    if (requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("STAY QUIET")))
        RunBetweenPasses([this] { ISO15693_StayQuiet(); });
}

// Common path of SELECT, RESET TO READY and STAY QUIET, which differ in command code, UID and
// title. The old explanation is blanked and the result begun before the request goes out, so what
// the window then shows belongs to this exchange.
void frmQA70NX_VX40GM_UI::stateCommand(const QString& code, const QString& uid, const QString& title)
{
    Blank(txt_VX40GM_answer_Explanation);
    BeginResult();
    const QString request = iso15693::BuildRequest(commandFlags(false), code, false, uid);
    const iso15693::Exchange x = runCommand(request, title);
    actionVerdict(x.answer);
    Yield();
}

void frmQA70NX_VX40GM_UI::ISO15693_Select(const QString& uid)
{
    // The UID comes from the caller and not from uidIfAddressed(), so unchecking the address
    // option does not drop it from the request.
    stateCommand(QStringLiteral("25"), uid, QStringLiteral("SELECT"));
}

void frmQA70NX_VX40GM_UI::ISO15693_ResetToReady()
{
    // Here the UID follows the address option, in step with the requireUid test the button made
    // before the command was started.
    stateCommand(QStringLiteral("26"), uidIfAddressed(), QStringLiteral("RESET TO READY"));
}

void frmQA70NX_VX40GM_UI::ISO15693_StayQuiet()
{
    stateCommand(QStringLiteral("02"), uidIfAddressed(), QStringLiteral("STAY QUIET"));
}

// ---------------------------------------------------------------------------
// Block reads

qint32 frmQA70NX_VX40GM_UI::ISO15693_ReadSingleBlock(qint32 firstBlock, qint32 blockCount, qint32 blockBytes)
{
    // The last page index doubles as the wrap mask, so a run past the end of the user memory goes
    // on at block 0.
    return readSingleBlocks(firstBlock, blockCount, blockBytes, false, tw::App().gLastPageIndex);
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_FastReadSingleBlock(qint32 firstBlock, qint32 blockCount, qint32 blockBytes)
{
    return readSingleBlocks(firstBlock, blockCount, blockBytes, true, tw::App().gLastPageIndex);
}

// One request per block, from the first block on; block numbers run on at 0 after the last
// block, so every item holds the block its line names.
qint32 frmQA70NX_VX40GM_UI::readSingleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes, bool fast,
                                             qint32 wrapMask)
{
    tw::AppState& app = tw::App();
    Blank(txt_VX40GM_answer_Explanation);
    app.gTagMemory.Clear();
    // Flags, status option and UID are read once before the loop, so every request of one run is
    // built alike even if a control changes while the loop yields.
    const quint8 flags = commandFlags(true);
    const bool withStatus = chkOptionFlag->isChecked();
    const QString uid = uidIfAddressed();
    const QString code = fast ? QStringLiteral("C0") : QStringLiteral("20");
    const QString title = fast ? QStringLiteral("FAST READ SINGLE BLOCK") : QStringLiteral("READ SINGLE BLOCK");
    qint32 lastLength = 0;
    for (qint32 i = 0; i < blockCount; ++i) {
        // The AND works as a wrap because the mask is one less than a power of two. With mask 3F,
        // first block 3E and a count of 4, the blocks read are 3E, 3F, 00 and 01.
        const qint32 block = (firstBlock + i) & wrapMask;
        const QString request = iso15693::BuildRequest(flags, code, fast, uid, tw::HexFormatN(block, 2));
        const iso15693::Exchange x = runCommand(request, title);
        const QString item = vx40gm::SingleBlockItem(x.answer, x.result.answer, blockBytes, withStatus);
        // An entry is added for each request, also when no frame came back, so the position in
        // gTagMemory keeps matching the block address in the listing.
        app.gTagMemory.AddItem(item);
        if (x.answer.hasFrame)
            txt_VX40GM_answer_Explanation->setText(iso15693::WithCollisionLine(
                x.answer, x.answer.ResponseFlags() == QLatin1String("00") ? QStringLiteral("Data = ") + item : item));
        // The length is that of the last block's frame, or 0 without one. A missing answer does
        // not end the run; the negative value is kept for a run that was broken off.
        lastLength = x.answer.hasFrame ? qint32(x.answer.frame.size()) : 0;
        Yield();
        // Tested after the yield, since Stop, a closing window or a lost board can show up during
        // it. The -1 makes the click handler report an incomplete read, and runRangeRead then
        // clears the list.
        if (app.gStopRequested || unloaded_ || tw::BoardLostInRun())
            return -1;
    }
    return lastLength;
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_ReadMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes)
{
    return readMultipleBlocks(firstBlock, blockCount, blockBytes, false);
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_FastReadMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes)
{
    return readMultipleBlocks(firstBlock, blockCount, blockBytes, true);
}

// One request for the run; long answers ("A0", "C0") carry the blocks too. Exactly
// blockCount entries are appended, whatever the answer.
qint32 frmQA70NX_VX40GM_UI::readMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes, bool fast)
{
    tw::AppState& app = tw::App();
    Blank(txt_VX40GM_answer_Explanation);
    // ISO15693 sends the number of blocks less one. Sixteen blocks from block 10 (hex) give
    // "100F", a single block from there gives "1000", and 256 blocks still fit as "FF".
    const QString parameters = tw::HexFormatN(firstBlock, 2) + tw::HexFormatN((blockCount - 1) & 0xFF, 2);
    const QString request = iso15693::BuildRequest(commandFlags(true), fast ? QStringLiteral("C3") : QStringLiteral("23"),
                                                   fast, uidIfAddressed(), parameters);
    const iso15693::Exchange x = runCommand(
        request, fast ? QStringLiteral("FAST READ MULTIPLE BLOCKS") : QStringLiteral("READ MULTIPLE BLOCKS"), true);
    const vx40gm::BlockRead read = vx40gm::BlocksOf(x.answer, blockCount, blockBytes, chkOptionFlag->isChecked());
    // Entries are appended without clearing gTagMemory first, unlike in readSingleBlocks. The
    // caller clears it, which lets a wrapped read join the blocks of two requests in one listing.
    for (const QString& item : read.items)
        app.gTagMemory.AddItem(item);
    if (read.explanation)
        txt_VX40GM_answer_Explanation->setText(*read.explanation);
    Yield();
    // A length above 0 means a frame with response flags 00; a missing frame and a tag error both
    // return 0. No value here stands for a stop, so callers test the stop flags themselves.
    return x.answer.hasFrame && x.answer.ResponseFlags() == QLatin1String("00") ? qint32(x.answer.frame.size()) : 0;
}

void frmQA70NX_VX40GM_UI::closeWritePanel()
{
    // Hides the write panel, drops the fill value and sets the mode back to 0, which
    // cmdWriteUser_Click takes as the block write over the user address range.
    fraPageWrite->setVisible(false);
    Blank(mskFillPage);
    tw::App().gWriteUserMode = 0;
}

void frmQA70NX_VX40GM_UI::lockRow(const std::array<QLineEdit*, 2>& row, QComboBox* countList, bool locked)
{
    // The address boxes become read-only and not disabled, while the count list has to be disabled
    // to hold its value during the run.
    for (QLineEdit* box : row)
        box->setReadOnly(locked);
    countList->setEnabled(!locked);
}

void frmQA70NX_VX40GM_UI::runRangeRead(const std::array<QLineEdit*, 2>& row, const std::function<bool()>& read,
                                       bool easArea)
{
    // The guard is taken before any control is touched, so a refused start leaves the window as it
    // was. It stays alive until this method returns and so covers the whole read.
    RunGuard run(this);
    if (!run)
        return;
    QPushButton* stop = easArea ? cmdStopCommand_AES : cmdStopCommand;
    QComboBox* countList = easArea ? cboReadMultipleBlocksNumber_AES : cboReadMultipleBlocksNumber;
    lstReadView->setEnabled(false);
    EnableTagCommands(false);
    stop->setVisible(true);
    pointer_.set(true);
    closeWritePanel();
    lockRow(row, countList, true);
    bool completed = true;
    // With a bad address the read is skipped, but completed stays true and the unlocking below
    // still runs, so the user can correct the box.
    if (tw::CheckHexAddress(row[0]->text()) && tw::CheckHexAddress(row[1]->text())) {
        tw::AppState& app = tw::App();
        // The wrapped addresses are written back before read() runs, because the callbacks take
        // the range from the boxes again. With a last page index of 3F, a typed 45 becomes 05, so
        // the box names the block that is really read.
        const qint32 mask = easArea ? 0xFF : app.gLastPageIndex;
        for (QLineEdit* box : row)
            tw::SetTextIfChanged(box, tw::HexFormatN(tw::HexValue(box->text()) & mask, row[0]->maxLength()));
        app.gCmdBlockBytes = app.gBlockSizeBytes;
        // The read's lines take the place of the list's in one step at its end: a list
        // emptied first would lay itself out and hide its scroll bar at the read's first
        // yield, and show it again for the same lines.
        lstReadView->setVisible(true);
        Blank(lblWriteTime);
        // The callback sends the requests and fills the list; false means it was stopped. The list
        // is then emptied, so no lines of a partial read stay on view.
        completed = read();
        if (!completed && !unloaded_)
            lstReadView->clear();
        if (!unloaded_)
            ShowBoardLostResult();
    }
    // Once the window has been unloaded its controls are left alone, so the unlocking is skipped
    // on this path.
    if (unloaded_)
        return;
    lockRow(row, countList, false);
    // The list takes input again only after a read that ran to its end, and only if it is on view.
    lstReadView->setEnabled(completed && lstReadView->isVisible());
    EnableTagCommands(true);
    stop->setVisible(false);
    pointer_.set(false);
}

void frmQA70NX_VX40GM_UI::fillView(qint32 first, qint32 count, int addressDigits)
{
    // The address width goes with the listing: single reads pass the length of their address box,
    // multiple reads pass 2.
    viewAddressDigits_ = addressDigits;
    memoryList_.Fill(first, count);
}

void frmQA70NX_VX40GM_UI::cmdReadSingleBlock_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), readTitle(false)))
        return;
    runRangeRead(txtUserSingleAddress, [this] {
        tw::AppState& app = tw::App();
        // Both ends were checked as hex and wrapped by runRangeRead before this callback runs, so
        // they are parsed here without another test.
        const qint32 first = tw::HexValue(txtUserSingleAddress[0]->text());
        const qint32 last = tw::HexValue(txtUserSingleAddress[1]->text());
        const qint32 count = iso15693::RangeCount(first, last, app.gLastPageIndex);
        const qint32 bytes = app.gProduct.PageSize;
        const qint32 result = chkFastOption->isChecked() ? ISO15693_FastReadSingleBlock(first, count, bytes)
                                                         : ISO15693_ReadSingleBlock(first, count, bytes);
        // Only a negative result counts as a stopped run. A 0 from a last block without an answer
        // still fills the view, where that block has its own line.
        if (result < 0)
            return false;
        fillView(first, count, txtUserSingleAddress[0]->maxLength());
        return true;
    });
}

void frmQA70NX_VX40GM_UI::cmdReadMultipleBlocks_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), readTitle(true)))
        return;
    runRangeRead(txtUserReadMultipleAddress, [this] {
        tw::AppState& app = tw::App();
        const qint32 first = tw::HexValue(txtUserReadMultipleAddress[0]->text());
        const qint32 count = cboReadMultipleBlocksNumber->currentText().toInt();
        const qint32 bytes = app.gProduct.PageSize;
        const bool fast = chkFastOption->isChecked();
        const auto read = [&](qint32 from, qint32 n) {
            return fast ? ISO15693_FastReadMultipleBlocks(from, n, bytes) : ISO15693_ReadMultipleBlocks(from, n, bytes);
        };
        // Cleared once for the whole read, as the two requests below may both append to it.
        app.gTagMemory.Clear();
        // A run past the last block goes on from block 0 in a second request, so every
        // line holds the block its address names.
        const qint32 toEnd = app.gLastPageIndex + 1 - first;
        // With a last page index of 3F, first block 3C and a count of 8, toEnd is 4: this request
        // reads 3C to 3F and the next one reads 00 to 03.
        read(first, std::min(count, toEnd));
        // The second request is held back after a stop or an unload during the first.
        if (count > toEnd && !app.gStopRequested && !unloaded_)
            read(0, count - toEnd);
        if (app.gStopRequested || unloaded_)
            return false;
        Yield();
        fillView(first, count, 2);
        return true;
    });
}

// ---------------------------------------------------------------------------
// The memory view

void frmQA70NX_VX40GM_UI::lstReadView_KeyDown(int keyCode)
{
    viewAddressDigits_ = 2;
    memoryList_.KeyDown(keyCode);
}

void frmQA70NX_VX40GM_UI::txtUserSingleAddress_LostFocus(int index)
{
    QLineEdit* box = txtUserSingleAddress[index];
    // An empty box counts as address 0. The mask comes from the product's density: with 2 it is 2
    // * 32 - 1 = 63, so 45 (hex) turns into 05. A mask of -1 marks a four-digit box, whose value
    // is kept whole.
    const qint32 value = box->text().isEmpty() ? 0 : tw::HexValue(box->text());
    const qint32 mask = box->maxLength() == 4 ? -1 : tw::App().gProduct.Density * 32 - 1;
    box->setText(tw::HexFormatN(mask < 0 ? value : value & mask, box->maxLength()));
}

void frmQA70NX_VX40GM_UI::txtUserReadMultipleAddress_LostFocus(int index)
{
    QLineEdit* box = txtUserReadMultipleAddress[index];
    const qint32 value = box->text().isEmpty() ? 0 : tw::HexValue(box->text());
    // The density mask holds for boxes that are neither two nor four digits long. A two-digit box
    // keeps its full range up to FF, unlike in txtUserSingleAddress_LostFocus.
    qint32 mask = tw::App().gProduct.Density * 32 - 1;
    if (box->maxLength() == 2)
        mask = 0xFF;
    else if (box->maxLength() == 4)
        mask = -1;
    box->setText(tw::HexFormatN(mask < 0 ? value : value & mask, box->maxLength()));
}

// ---------------------------------------------------------------------------
// The "Data in Page" write panel

void frmQA70NX_VX40GM_UI::openWritePanel(int mode, const QString& writeCaption, const QString& frameCaption,
                                         int bytes, const std::array<QLineEdit*, 2>& checked, QLineEdit* locked)
{
    tw::FocusOnButton keep;
    EnableTagCommands(false);
    // Both addresses must be valid hex before the panel opens; otherwise the commands are enabled
    // again and the mode stays unchanged.
    if (!tw::CheckHexAddress(checked[0]->text()) || !tw::CheckHexAddress(checked[1]->text())) {
        EnableTagCommands(true);
        return;
    }
    // The mode has to be stored before SetupBlockWriteBoxes runs, because that method reads it to
    // choose between one password box and a row of data boxes.
    tw::App().gWriteUserMode = qint16(mode);
    cmdWriteUser->setText(writeCaption);
    checked[0]->setReadOnly(false);
    checked[1]->setReadOnly(false);
    // This comes after the two unlocks because the locked box can be one of the checked pair, as
    // in the single block write. In the other order it would end up editable.
    locked->setReadOnly(true);
    fraPageWrite->setTitle(frameCaption);
    SetupBlockWriteBoxes(bytes);
    lstReadView->setEnabled(false);
    mskFillPage->clear();
    fraPageWrite->setVisible(true);
    PWData[0]->setFocus();
}

void frmQA70NX_VX40GM_UI::cmdShowWriteSingleBlockData_Click()
{
    // The first address box is locked and the second stays editable, so the end of the range can
    // still be moved while the panel is open. The 4 bytes agree with what ModeBytes gives for mode
    // 0.
    openWritePanel(0, QStringLiteral("Write Single Block"), QStringLiteral("Data in Page"), 4, txtUserSingleAddress,
                   txtUserSingleAddress[0]);
}

namespace {

// The input mask of a data box for n bytes: ">" then "NN " per byte (letters upper case).
QString DataMask(int bytes)
{
    // Two bytes give ">NN NN ". In a Qt input mask N takes any letter or digit, so a full box may
    // still hold text that is not hex.
    return u'>' + QStringLiteral("NN ").repeated(bytes);
}

// Adding 7 before the division by 15 rounds to the nearest whole number: 1582 / 15 gives 105 here,
// and 3082 / 15 gives 205 below.
constexpr int kDataBoxWidth = (1575 + 7) / 15;
constexpr int kPasswordBoxWidth = (3075 + 7) / 15;

} // namespace

void frmQA70NX_VX40GM_UI::SetupBlockWriteBoxes(int byteCount)
{
    // At least 1, because the block size is used as a divisor below and a size of 0 would divide
    // by zero.
    const int blockBytes = qMax<int>(1, tw::App().gBlockSizeBytes);
    // All boxes are hidden first, so a short entry does not leave boxes of an earlier, longer one
    // on view.
    for (QLineEdit* box : PWData) {
        box->setVisible(false);
        box->setEnabled(true);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cmdWriteUser, cmdCancelWriteUser, mskFillPage, lblAutoFill}) {
        w->setEnabled(true);
        w->setVisible(true);
    }
    // The width is set back for each box because a password mode may have widened the first one.
    for (QLineEdit* box : PWData) {
        box->setEchoMode(QLineEdit::Normal);
        box->setFixedWidth(kDataBoxWidth);
    }
    const int mode = tw::App().gWriteUserMode;
    if (mode == kWritePassword || mode == kPresentPassword) {
        // One box for the whole password, whatever the count.
        byteCount = PasswordBytes();
        PWData[0]->setFixedWidth(kPasswordBoxWidth);
        PWData[0]->setInputMask(DataMask(byteCount));
        PWData[0]->setText(QStringLiteral("00 ").repeated(byteCount));
        PWData[0]->setVisible(true);
        return;
    }
    // Taking 1 off before dividing and adding it after the remainder gives a full last box its
    // whole block instead of 0 bytes. Ten bytes in blocks of 4 give last = 2 and rest = 2, so the
    // boxes hold 4, 4 and 2 bytes.
    const int last = (byteCount - 1) / blockBytes;
    const int rest = (byteCount - 1) % blockBytes + 1;
    for (int i = 0; i <= last && i < 16; ++i) {
        const int bytes = i < last ? blockBytes : rest;
        // The mask is set before the text, since QLineEdit fits text to the mask in force. The box
        // starts as complete zero bytes.
        PWData[i]->setInputMask(DataMask(bytes));
        PWData[i]->setText(QStringLiteral("00 ").repeated(bytes));
        PWData[i]->setVisible(true);
    }
}

namespace {

// Bytes of each write mode's data.
int ModeBytes(int mode)
{
    // Modes 0 and 15, the two range writes, fall under the default of 4 bytes. The fill box and
    // cmdWriteUser_Click both count their boxes from this value, so it has to agree with the count
    // the panel was opened with.
    switch (mode) {
    case 8: return 2;
    case 9:
    case 13:
    case 14: return 1;
    default: return 4;
    }
}

} // namespace

void frmQA70NX_VX40GM_UI::mskFillPage_LostFocus()
{
    if (mskFillPage->text().isEmpty())
        return;
    // The added space gives the value the "NN " form of the data boxes. A typed A5 becomes "A5 ",
    // and four of them fill a 4-byte box as "A5 A5 A5 A5 ".
    const QString value = mskFillPage->text() + u' ';
    // A fill value that is not hex leaves the data boxes as they are.
    if (!tw::CheckHexData(value, true))
        return;
    const int mode = tw::App().gWriteUserMode;
    if (mode == kWritePassword || mode == kPresentPassword) {
        PWData[0]->setText(value.repeated(PasswordBytes()));
        return;
    }
    // The same split into boxes as in SetupBlockWriteBoxes, so each value is as long as the mask
    // of its box.
    const int blockBytes = qMax<int>(1, tw::App().gBlockSizeBytes);
    const int bytes = ModeBytes(mode);
    const int last = (bytes - 1) / blockBytes;
    const int rest = (bytes - 1) % blockBytes + 1;
    for (int i = 0; i <= last && i < 16; ++i)
        PWData[i]->setText(value.repeated(i < last ? blockBytes : rest));
}

void frmQA70NX_VX40GM_UI::unlockAddressBoxes()
{
    // Both address rows are released whichever of them the panel had locked, so callers need not
    // look at the mode.
    for (QLineEdit* box : txtUserSingleAddress)
        box->setReadOnly(false);
    for (QLineEdit* box : txtUserSingleAddress_AES)
        box->setReadOnly(false);
}

// The dispatcher: the data of the boxes, checked as hex pairs, then the mode's command;
// the block modes walk their address range, one Write Single Block per block.
void frmQA70NX_VX40GM_UI::cmdWriteUser_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    const int mode = app.gWriteUserMode;
    // Modes other than 0 and 15 send a single command and have no address range; they run in
    // writeOneCommand while this method still holds the guard.
    if (mode != 0 && mode != 15) {
        writeOneCommand(mode);
        return;
    }
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("WRITE SINGLE BLOCK")))
        return;
    EnableTagCommands(false);
    pointer_.set(true);
    for (QLineEdit* box : PWData)
        box->setEnabled(false);
    cmdWriteUser->setEnabled(false);

    // Gives back the address boxes, the commands and the pointer on the ways out before the
    // listing. Passing false, after an incomplete run, also disables the list.
    const auto endEarly = [&](bool keepPanel) {
        unlockAddressBoxes();
        EnableTagCommands(true);
        pointer_.set(false);
        if (!keepPanel)
            lstReadView->setEnabled(false);
    };
    qint32 start = 0, end = 0, wrap = 0xFF;
    if (mode == 0) {
        if (!tw::CheckHexAddress(txtUserSingleAddress[0]->text()) ||
            !tw::CheckHexAddress(txtUserSingleAddress[1]->text())) {
            endEarly(true);
            return;
        }
        // The user memory wraps at its last block; mode 15 keeps the FF that wrap was given above.
        wrap = app.gLastPageIndex;
        start = tw::HexValue(txtUserSingleAddress[0]->text()) & wrap;
        end = tw::HexValue(txtUserSingleAddress[1]->text()) & wrap;
        // At the boxes' own width: two digits would not fit the one-digit boxes of a
        // 16-block tag, and the cut text would name another block.
        txtUserSingleAddress[0]->setText(tw::HexFormatN(start, txtUserSingleAddress[0]->maxLength()));
        txtUserSingleAddress[1]->setText(tw::HexFormatN(end, txtUserSingleAddress[1]->maxLength()));
    } else {
        start = tw::HexValue(txtUserSingleAddress_AES[0]->text()) & 0xFF;
        end = tw::HexValue(txtUserSingleAddress_AES[1]->text()) & 0xFF;
    }
    const int blockBytes = qMax<int>(1, app.gBlockSizeBytes);
    QString data;
    // Joins only as many boxes as the mode's byte count needs, so text left in a hidden box does
    // not get into the request.
    for (int i = 0; i <= (ModeBytes(mode) - 1) / blockBytes && i < 16; ++i)
        data += PWData[i]->text();
    // Masked boxes take any letter or digit: only hex pairs go to the tag.
    if (!tw::CheckHexData(data, true)) {
        for (QLineEdit* box : PWData)
            box->setEnabled(true);
        cmdWriteUser->setEnabled(true);
        endEarly(true);
        return;
    }
    // The loop goes on only while this flag is set. Cancel clears it during a yield, and the run
    // then ends after the block in progress.
    app.gRangeOpRunning = true;
    app.gCmdBlockBytes = app.gBlockSizeBytes;
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();

    // The range rule of every family window: on past the last block at block 0.
    const qint32 count = iso15693::RangeCount(start, end, wrap);
    qint32 address = start;
    bool complete = false;
    // The label says how the whole range went.
    ResultRun result(this);
    // The test stands at the end, so equal start and end addresses write one block.
    do {
        ISO15693_WriteSingleBlock(address, data);
        Yield();
        if (unloaded_)
            return;
        // Tested for equality and not for order, so a range may pass the end of the memory: from
        // 3E to 01 with wrap 3F the loop writes 3E, 3F, 00 and 01, then stops.
        if (address == end) {
            complete = true;
            app.gRangeOpRunning = false;
        }
        address = address == wrap ? 0 : address + 1;
    } while (app.gRangeOpRunning && tw::RunGoesOn());
    ShowBoardLostResult();
    // Reached with complete unset when the run was cancelled, stopped or lost its board before the
    // end address. The listing of written blocks is then skipped.
    if (!complete) {
        endEarly(false);
        return;
    }
    viewAddressDigits_ = 2;
    // The listing: each written block's address and its result, the last sixteen of a longer
    // run; the EAS area's addresses wrap at FF, not at the user memory's last block.
    if (mode == 15)
        fillEasView(start, count);
    else
        memoryList_.Fill(start, count);
    Yield();
    endWritePanel();
}

void frmQA70NX_VX40GM_UI::endWritePanel()
{
    // Closes the panel after a complete range write and undoes what cmdWriteUser_Click had
    // disabled.
    for (QLineEdit* box : PWData)
        box->setEnabled(true);
    cmdWriteUser->setEnabled(true);
    fraPageWrite->setVisible(false);
    mskFillPage->clear();
    EnableTagCommands(true);
    pointer_.set(false);
    unlockAddressBoxes();
}

QStringList frmQA70NX_VX40GM_UI::bufferLines(const QString& prefix)
{
    tw::AppState& app = tw::App();
    app.gReadViewTop = 1;
    QStringList lines;
    // Entries of gTagMemory are counted from 1, so the loop includes Size(). An empty buffer gives
    // an empty list, though the view's top line is still reset.
    for (qint32 k = 1; k <= app.gTagMemory.Size(); ++k)
        lines << prefix + app.gTagMemory.Contenu(k);
    return lines;
}

void frmQA70NX_VX40GM_UI::cmdCancelWriteUser_Click()
{
    // This is what ends a range write in progress: its loop looks at the flag after each block.
    // The block being sent is still finished.
    tw::App().gRangeOpRunning = false;
    fraPageWrite->setVisible(false);
    mskFillPage->clear();
    unlockAddressBoxes();
    // The multiple read's boxes are released here because unlockAddressBoxes leaves them out.
    for (QLineEdit* box : txtUserReadMultipleAddress)
        box->setReadOnly(false);
    EnableTagCommands(true);
}

void frmQA70NX_VX40GM_UI::ISO15693_WriteSingleBlock(qint32 blockNumber, const QString& data)
{
    tw::AppState& app = tw::App();
    Blank(txt_VX40GM_answer_Explanation);
    BeginResult();
    // The parameters are the block number in two hex digits followed by the data, so block 5 with
    // "11 22 33 44 " gives "0511 22 33 44 ".
    const QString request =
        iso15693::BuildRequest(commandFlags(true), QStringLiteral("21"), false, uidIfAddressed(),
                               tw::HexFormatN(blockNumber, 2) + data);
    const iso15693::Exchange x = runCommand(request, QStringLiteral("WRITE SINGLE BLOCK"));
    QString entry;
    if (!x.answer.hasFrame) {
        // Tags that answered together left no frame: the line says so beside the answer.
        entry = iso15693::WithCollisionLine(x.answer, txt_VX40GM_answer->text());
        txt_VX40GM_answer_Explanation->setText(entry);
        ShowResult(std::nullopt, false);
    } else {
        // The verdict comes before the entry is made, because for flags other than 00 the entry
        // copies the explanation box, which was blanked at the start.
        actionVerdict(x.answer);
        entry = x.answer.ResponseFlags() == QLatin1String("00") ? QStringLiteral("(00) No error during Prog sequence")
                                                                 : txt_VX40GM_answer_Explanation->text();
    }
    // Both branches end here with one entry per call, so the n-th entry belongs to the n-th block
    // of the range, as the listing needs.
    app.gTagMemory.AddItem(entry);
    Yield();
}
