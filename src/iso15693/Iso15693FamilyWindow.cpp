/*
 * Runs what the ISO15693 tag windows have in common: it builds some of their control groups,
 * connects buttons to handlers, sends commands to the reader and puts the answers into boxes, tag
 * list and log. A window creates its controls first and connects them afterwards; clicks then
 * reach either the shared handlers here or the window's own overrides. Handlers that start a run
 * take a RunGuard on busy_, talk to the reader through link_ and yield between steps, so that
 * stops, other clicks and a close can come in. After such a yield a longer run tests unloaded_
 * before it goes on. The stop flags, the current tab and the selected UID live in tw::App(), which
 * all windows share.
 */
#include "iso15693/Iso15693FamilyWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>

#include <optional>

#include "widgets/FrameBoxes.h"
#include "widgets/TagListView.h"
#include "shell/BoardWait.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/NoTagVerdict.h"
#include "shell/FirmwareRevision.h"
#include "shell/ReaderLibrary.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

using iso15693::Yield;

// log_ is declared before link_ in the class, so it already exists when the link takes its
// address. The callback captures this and reads the label pointers at each call, which lets the
// window create those controls after the constructor has run.
Iso15693FamilyWindow::Iso15693FamilyWindow(tw::LinkWindow window, const Iso15693FamilyRow& row,
                                           std::function<QString(qint32 block)> memoryAddress, QWidget* parent)
    : QWidget(parent), log_(this), link_(window, &log_), memoryList_(std::move(memoryAddress)), row_(row)
{
    // A command more than one tag answered says so in the window's status line: its
    // collision line where it has one, else the explanation box, else the result label.
    link_.showCollision = [this](const QString& line) {
        // An empty line means there is no collision to report. The label is then emptied and
        // hidden, so a message about an earlier command doesn't stay beside a newer one.
        if (lblCollision) {
            if (lblCollision->text() != line)
                lblCollision->setText(line);
            // isHidden() tells only whether the label itself was hidden. isVisible() would also be
            // false while a parent is not shown, and the label would then be switched needlessly.
            if (lblCollision->isHidden() != line.isEmpty())
                lblCollision->setHidden(line.isEmpty());
        } else if (line.isEmpty()) {
            // Without a collision label the other two places hold texts of their own, a failure or
            // a result, which an empty line must not wipe out.
            return;
        } else if (explanation_) {
            tw::SetTextIfChanged(explanation_, line);
        } else if (lblWriteTime && lblWriteTime->text() != line) {
            lblWriteTime->setText(line);
        }
    };
}

Iso15693FamilyWindow::~Iso15693FamilyWindow() = default;

namespace {

// The width at which a box shows a whole UID, sixteen of its font's widest hex digits,
// beside its frame and the edit's own margins.
int UidBoxWidth(const QLineEdit* box)
{
    // A run of sixteen equal digits is measured rather than one digit times sixteen, since the
    // advance comes back as a whole number and the rounding would be multiplied too. With digits 8
    // pixels wide, a frame of 1 and no text margins the box gets 128 + 2 + 4 + 0 + 2 = 136 pixels.
    const QFontMetrics metrics = box->fontMetrics();
    int digits = 0;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        digits = std::max(digits, metrics.horizontalAdvance(QString(16, digit)));
    const QMargins margins = box->textMargins();
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    return digits + 2 * frame + 4 + margins.left() + margins.right() + 2;
}

} // namespace

// Tests true only when the busy state accepted the run; a handler that finds it false has to
// return before it touches any control or the reader.
Iso15693FamilyWindow::RunGuard::RunGuard(Iso15693FamilyWindow* window) : guard_(window->busy_) {}

Iso15693FamilyWindow::RunGuard::RunGuard(Iso15693FamilyWindow* window, tw::BetweenSteps between)
    : guard_(window->busy_, between)
{
}

// lblWriteTime has to exist by now: it starts as nullptr and is not tested here or in the other
// result methods. The text comes from result_ each time, so the label shows what a run has
// gathered so far and not just the last command.
void Iso15693FamilyWindow::BeginResult()
{
    result_.BeginCommand();
    lblWriteTime->setText(result_.Text());
}

void Iso15693FamilyWindow::ShowResult(const std::optional<QString>& label, bool success)
{
    result_.Add(label, success);
    lblWriteTime->setText(result_.Text());
}

// The reason is written straight to the label and does not enter result_, so the next BeginResult
// or ShowResult replaces it. Call this after the last ShowResult of a run.
bool Iso15693FamilyWindow::ShowBoardLostResult()
{
    if (!tw::BoardLostInRun())
        return false;
    lblWriteTime->setText(QString::fromLatin1(tw::kBoardLostReason));
    return true;
}

void Iso15693FamilyWindow::BeginResultRun()
{
    result_.BeginRun();
    lblWriteTime->setText(result_.Text());
}

// Ends the gathering only; the label keeps the text of the finished run until the next result
// method writes it.
void Iso15693FamilyWindow::EndResultRun() { result_.EndRun(); }

// Tied to a scope so that a range which returns early, on a stop or a failure, still closes its
// run. Otherwise the commands after it would count as part of that run.
Iso15693FamilyWindow::ResultRun::ResultRun(Iso15693FamilyWindow* window) : window_(window)
{
    window_->BeginResultRun();
}

Iso15693FamilyWindow::ResultRun::~ResultRun() { window_->EndResultRun(); }

// The flags keep their array places, 0 for select and 1 for address, whatever order they are shown
// in, so code that reads them need not know addressFirst.
QGroupBox* Iso15693FamilyWindow::BuildTagInformation(QCheckBox** optionFlag, bool addressFirst,
                                                     const QString& uidText)
{
    frmWriteTime = new QGroupBox(QStringLiteral("Tag information"), this);
    auto* l = new QGridLayout(frmWriteTime);
    lblChoosenTag = new QLabel(QStringLiteral("Detected Tag :"), frmWriteTime);
    lblChoosenTag->setCursor(Qt::PointingHandCursor);
    txtTransponderUID = new QLineEdit(uidText, frmWriteTime);
    txtTransponderUID->setMaxLength(16);
    txtTransponderUID->setMinimumWidth(UidBoxWidth(txtTransponderUID));
    chk_Select_Address_flag[0] = new QCheckBox(QStringLiteral("Select Flag"), frmWriteTime);
    chk_Select_Address_flag[1] = new QCheckBox(QStringLiteral("Address Flag"), frmWriteTime);
    // Counts the places used in the second row. With the option flag the three boxes stand in
    // columns 0, 1 and 2; without it the two flags stand in 0 and 1.
    int column = 0;
    l->addWidget(lblChoosenTag, 0, 0);
    if (optionFlag) {
        *optionFlag = new QCheckBox(QStringLiteral("Option flag"), frmWriteTime);
        l->addWidget(txtTransponderUID, 0, 1, 1, 2);
        l->addWidget(*optionFlag, 1, column++);
    } else {
        l->addWidget(txtTransponderUID, 0, 1);
    }
    l->addWidget(chk_Select_Address_flag[addressFirst ? 1 : 0], 1, column++);
    l->addWidget(chk_Select_Address_flag[addressFirst ? 0 : 1], 1, column);
    return frmWriteTime;
}

// The two buttons go to the caller and are kept here as well, because
// chkAnticollisionAddTags_Click and LoadAnticollisionControls switch between them. Both methods
// need this one to have run first.
void Iso15693FamilyWindow::BuildAnticollisionControls(QWidget* parent, QPushButton** anticollision,
                                                      QPushButton** noErase, bool keepPlaces)
{
    anticollision_ = *anticollision = new QPushButton(QStringLiteral("Anticollision"), parent);
    anticollisionNoErase_ = *noErase = new QPushButton(QStringLiteral("Cumilative Anticollision"), parent);
    chkAnticollisionAddTags = new QCheckBox(QStringLiteral("cumulative anticollision"), parent);
    cmdEraseInventoryResponseField = new QPushButton(QStringLiteral("Clear && RF POR"), parent);
    if (!keepPlaces)
        return;
    for (QPushButton* b : {anticollision_, anticollisionNoErase_, cmdEraseInventoryResponseField}) {
        // A size policy is a value, so the changed copy has to be set back on the button to take
        // effect.
        QSizePolicy keep = b->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        b->setSizePolicy(keep);
    }
}

// The callbacks hold the bare box pointers, so the boxes must live as long as the link may call
// them. A second call replaces the boxes of the first.
void Iso15693FamilyWindow::ShowExchangeIn(QLineEdit* request, QLineEdit* answer)
{
    // A command sent again with the same answer repaints neither box.
    link_.showRequest = [request](const QString& t) { tw::SetTextIfChanged(request, t); };
    link_.showAnswer = [answer](const QString& t) { tw::SetTextIfChanged(answer, t); };
}

// Besides the three boxes handed back, this sets lblWriteTime and explanation_ and points the
// link's callbacks at the new boxes, so result texts and exchanges appear without further wiring.
QGroupBox* Iso15693FamilyWindow::BuildExchangeBoxes(QLineEdit** request, QLineEdit** answer, QLineEdit** explanation,
                                                    const QString& title, const QString& requestCaption,
                                                    const QString& answerCaption)
{
    auto* frame = new QGroupBox(title, this);
    auto* l = new QGridLayout(frame);
    *request = new QLineEdit(frame);
    *answer = new QLineEdit(frame);
    explanation_ = *explanation = new QLineEdit(frame);
    // A long frame or its data scrolls: each box shows its start (the result
    // code and length, "Data = ..."), as the ISO15693 window's boxes do.
    for (QLineEdit* box : {*request, *answer, *explanation}) {
        box->setReadOnly(true);
        tw::ShowStartOfValue(box);
    }
    lblWriteTime = new QLabel(frame);
    lblWriteTime->setMinimumWidth(40);
    l->addWidget(new QLabel(requestCaption, frame), 0, 0);
    l->addWidget(*request, 0, 1);
    l->addWidget(new QLabel(answerCaption, frame), 1, 0);
    l->addWidget(*answer, 1, 1);
    l->addWidget(lblWriteTime, 2, 0);
    l->addWidget(*explanation, 2, 1);
    ShowExchangeIn(*request, *answer);
    return frame;
}

QGroupBox* Iso15693FamilyWindow::BuildStatesFrame(QWidget* parent, const QString& title)
{
    auto* frame = new QGroupBox(title, parent);
    auto* l = new QHBoxLayout(frame);
    cmdSelect = new QPushButton(QStringLiteral("Select"), frame);
    cmdResetToReady = new QPushButton(QStringLiteral("Reset to ready"), frame);
    cmdStayQuiet = new QPushButton(QStringLiteral("Stay Quiet"), frame);
    for (QPushButton* b : {cmdSelect, cmdResetToReady, cmdStayQuiet})
        l->addWidget(b);
    return frame;
}

// Takes effect once, however often it is called. unloaded_ is set before anything else, so a run
// that wakes from a yield sees that the window is gone, and the loops are ended before the reader
// is reset so that they don't use it afterwards.
void Iso15693FamilyWindow::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    EndLoopsOnUnload();
    // The reader goes back to its idle state for the next window.
    tw::Reader().QA70NXDll_ResetSPI();
    tw::Reader().QA70NXDll_Echo();
}

void Iso15693FamilyWindow::closeEvent(QCloseEvent* event)
{
    // The helper gets the busy state, the step that tells runs to stop and the step that unloads.
    // Setting the flags ends nothing by itself: a run notices them at its next check, and until
    // then the window has to stay alive.
    tw::CloseStoppingRun(this, event, {&busy_, [this] {
                                           tw::AppState& app = tw::App();
                                           app.gStopRequested = true;
                                           app.gStopFileTransfer = true;
                                           app.gRangeOpRunning = false;
                                           boolInventoryLoop = false;
                                           StopOwnRunsOnClose();
                                       },
                                       [this] { Form_Unload(); }});
}

void Iso15693FamilyWindow::cmdClearLog_Click()
{
    log_.ClearLog();
}

void Iso15693FamilyWindow::cmdSaveLog_Click()
{
    log_.SaveLog(this);
}

void Iso15693FamilyWindow::clearExplanation()
{
    if (explanation_)
        tw::SetTextIfChanged(explanation_, QString());
}

// Needs the inventory boxes to exist already. The mask boxes are shown once at the start, since
// the watchers react only to later changes.
void Iso15693FamilyWindow::WatchFamilyBoxes(std::initializer_list<QLineEdit*> byteBoxes, QComboBox* lockBlock)
{
    iso15693::WatchInventoryBoxes(txtInventoryOptionalAFI, txtInventoryMaskLenght, txtInventoryMaskValue);
    iso15693::ShowMaskBoxes(txtInventoryMaskLenght, txtInventoryMaskValue);
    for (QLineEdit* box : byteBoxes)
        iso15693::WatchHexBox(box, [box] { iso15693::ByteBox_LostFocus(box); });
    // A combo box has a line edit only while it is editable; a list with fixed choices needs no
    // entry rule.
    if (lockBlock && lockBlock->lineEdit())
        iso15693::WatchHexBox(lockBlock->lineEdit());
}

// The UID is taken as the last 16 characters of the line, so the number or other text in front of
// it doesn't matter.
void Iso15693FamilyWindow::lstTransponderUID_Click()
{
    QListWidgetItem* item = lstTransponderUID->currentItem();
    if (!item || !lstTransponderUID->isEnabled())
        return;
    // A line without a UID (the heading) leaves no tag chosen.
    txtTransponderUID->clear();
    // The old selection is dropped before the new text is checked, so a line that yields no UID
    // cannot leave commands addressed to the tag chosen earlier.
    tw::App().gSelectedUidLsbFirst.clear();
    txtTransponderUID->setText(item->text().right(16));
    // Setting text from code moves no focus, so the check made on leaving the box is called by
    // hand. It is virtual, so a window's own version runs here too.
    txtTransponderUID_LostFocus();
    lstTransponderUID->setFocus();
}

void Iso15693FamilyWindow::txtTransponderUID_LostFocus()
{
    iso15693::UidBox_LostFocus(txtTransponderUID);
}

void Iso15693FamilyWindow::lblChoosenTag_Click()
{
    if (!lblChoosenTag->isEnabled())
        return;
    iso15693::UidBox_Apply(txtTransponderUID);
    Yield();
}

// Switches the list between single and cumulative anticollision. Both directions empty the list
// and reset the tags, so no entries from one form carry over into the other.
void Iso15693FamilyWindow::chkAnticollisionAddTags_Click()
{
    if (busy_.busy()) {
        // No reset while a run is under way: the click is undone.
        QSignalBlocker block(chkAnticollisionAddTags);
        // With the signals blocked, putting the tick back doesn't start this handler again.
        chkAnticollisionAddTags->setChecked(!chkAnticollisionAddTags->isChecked());
        return;
    }
    // A new cumulative list starts from tags that all answer again.
    iso15693::TagListHeader(lstTransponderUID, true);
    ResetTagCounts();
    ISO15693_ResetAllToReady();
    Yield();
    // Read after the yields above, so the buttons match the box as it stands now, even if it was
    // clicked again in the meantime.
    const bool cumulative = chkAnticollisionAddTags->isChecked();
    anticollision_->setVisible(!cumulative);
    anticollisionNoErase_->setVisible(cumulative);
    cmdEraseInventoryResponseField->setVisible(cumulative);
}

void Iso15693FamilyWindow::cmdEraseInventoryResponseField_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    clearExplanation();
    iso15693::TagListHeader(lstTransponderUID, true);
    ResetTagCounts();
    // The tags lose their power and forget which of them the cumulative runs have seen.
    link_.FieldPowerOnReset();
}

void Iso15693FamilyWindow::ISO15693_ResetAllToReady()
{
    // Inside a run the window stays locked until the run ends; alone, the reset is its own run.
    std::optional<RunGuard> own;
    // When a run is already under way its own end restores the controls; enabling them here would
    // give the commands back in the middle of it.
    if (!busy_.busy()) {
        own.emplace(this);
        EnableTagCommands(false);
    }
    clearExplanation();
    iso15693::CommandExchange cmd;
    cmd.request = iso15693::ResetAllToReadyRequest(tw::App().gRequestFlagsBase, dataRateOption());
    cmd.title = QStringLiteral("RESET TO READY");
    link_.Run(cmd);
    Yield();
    // The guard is released only when the function returns, so the controls are switched while the
    // window still counts as busy.
    if (own)
        EnableTagCommands(true);
}

// The place of a button in optDataRate is also its rate number, which is why the kRate constants
// can index the same array in chkFastOption_Click.
int Iso15693FamilyWindow::dataRateOption() const
{
    for (int i = 0; i < 4; ++i)
        if (optDataRate[i]->isChecked())
            return i;
    return row_.rateWhenNoneTicked;
}

int Iso15693FamilyWindow::ISO15693_SET_DATARATE(int code)
{
    return link_.ISO15693_SET_DATARATE(code);
}

void Iso15693FamilyWindow::optDataRate_Click(int index)
{
    // Only the high rate has a fast form.
    chkFastOption->setEnabled(index == iso15693::kRateHigh);
    // Fast is passed as false because the other three rates are disabled while the fast box is
    // ticked. The one case left is chkFastOption_Click ticking the high rate itself, and it
    // selects again afterwards with the right value.
    ISO15693_SET_DATARATE(iso15693::DataRateCodeFromOptions(index, optPourcent[1]->isChecked(), false));
}

// Changes the modulation alone: rate and fast option are read back from their controls and sent
// along, as one code carries all three. Index 1 is the "100%" button.
void Iso15693FamilyWindow::optPourcent_Click(int index)
{
    ISO15693_SET_DATARATE(
        iso15693::DataRateCodeFromOptions(dataRateOption(), index == 1, chkFastOption->isChecked()));
}

void Iso15693FamilyWindow::chkFastOption_Click()
{
    const bool fast = chkFastOption->isChecked();
    // The fast commands exist at the high data rate with one subcarrier only.
    for (int i : {iso15693::kRateLow, iso15693::kRateLowTwoSc, iso15693::kRateHighTwoSc})
        optDataRate[i]->setEnabled(!fast);
    optDataRate[iso15693::kRateHigh]->setEnabled(true);
    // With the options connected, this tick runs optDataRate_Click, which selects the plain high
    // rate. The select below must therefore come after it, or the fast form would be lost.
    if (fast)
        optDataRate[iso15693::kRateHigh]->setChecked(true);
    ISO15693_SET_DATARATE(
        iso15693::DataRateCodeFromOptions(iso15693::kRateHigh, optPourcent[1]->isChecked(), fast));
    ShowFastForms(fast);
}

// Only asks for the stop. The run goes on until its next check, so its current exchange is still
// completed.
void Iso15693FamilyWindow::cmdStopCommand_Click()
{
    if (row_.stopEnablesCommands)
        EnableTagCommands(true);
    tw::App().gStopRequested = true;
    busy_.RequestStop();
    if (row_.stopHides)
        cmdStopCommand->setVisible(false);
}

// The clipboard is emptied first, so a double-click with no selected line leaves it empty instead
// of holding an older copy.
void Iso15693FamilyWindow::lstReadView_DblClick()
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (QListWidgetItem* item = lstReadView->currentItem(); item && item->isSelected())
        clipboard->setText(item->text());
}

void Iso15693FamilyWindow::tabStripchoice_Click()
{
    tw::AppState& app = tw::App();
    // With the default paneOfTab, tab 0 shows pane 1 and tab 2 shows pane 3. A strip with no
    // current tab gives index -1 and so pane 0.
    const int pane = paneOfTab(tabStripchoice->currentIndex());
    if (pane == app.gCurrentTab)
        return;
    app.gWriteUserMode = 0;
    if (row_.tabEndsAutoLoop)
        app.gAutoLoop = false;
    Yield();
    lstReadView->setVisible(false);
    pageWrite_->setVisible(false);
    tw::Blank(fillBox_);
    // Every other pane goes, not only the one gCurrentTab names: the number is program-wide,
    // and another window may have left one that this window does not show.
    for (int other = 0; other < tabPanes_.size(); ++other)
        if (other != pane && tabPanes_[other])
            tabPanes_[other]->setVisible(false);
    // Stored before the new pane is shown and before PaneShown runs, so code called from there
    // already reads the new number.
    app.gCurrentTab = qint16(pane);
    if (pane >= 0 && pane < tabPanes_.size() && tabPanes_[pane])
        tabPanes_[pane]->setVisible(true);
    PaneShown(pane);
}

// Has to be called before a tab can change, since tabStripchoice_Click hides the write panel
// without testing the pointer. The list may hold nullptr for numbers that have no pane.
void Iso15693FamilyWindow::SetTabPanes(QList<QWidget*> panes, QWidget* pageWrite, QLineEdit* fillBox)
{
    tabPanes_ = std::move(panes);
    pageWrite_ = pageWrite;
    fillBox_ = fillBox;
}

// isVisibleTo asks whether the panel would show if the window did, so a hidden or minimised window
// doesn't make an open panel look closed. A window without such a panel never holds its commands
// off.
bool Iso15693FamilyWindow::TagCommandsHeldOff() const
{
    return pageWrite_ && pageWrite_->isVisibleTo(this);
}

// Takes no guard, so it also works from inside cmdRFpor_Click, which already holds one. The
// exchange is logged whether or not the window has boxes to show it.
void Iso15693FamilyWindow::cmdRF_OFF_Click()
{
    const tw::AppState& app = tw::App();
    const QString off = QStringLiteral("0000");
    const tw::ReaderResult r = link_.Select(off);
    if (link_.showRequest)
        link_.showRequest(off);
    if (link_.showAnswer)
        link_.showAnswer(r.answer);
    link_.LogEntry(app.gLogLabelRfOff, app.gDllKwSelect, off, r.answer);
}

void Iso15693FamilyWindow::cmdRF_ON_Click()
{
    ISO15693_SET_DATARATE(WindowRateCode());
}

// With the default row the field stays off for 4 waits of 10001 yields, 40004 in all, and then
// comes back at the rate code the window chose.
void Iso15693FamilyWindow::cmdRFpor_Click()
{
    // Left enabled during the window's runs: the reset goes between two of their steps.
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run)
        return;
    cmdRF_OFF_Click();
    // Long enough without field for every tag to lose its power.
    for (int i = 0; i < row_.porWaits; ++i)
        tw::WaitYields(10001);
    // A window closed during the waits has already handed the reader back idle; selecting a
    // protocol now would switch the field on again behind it.
    if (unloaded_)
        return;
    ISO15693_SET_DATARATE(WindowRateCode());
}

void Iso15693FamilyWindow::SendEof()
{
    const QString eof = QStringLiteral("010400");
    const tw::ReaderResult r = link_.CVCmd(eof);
    // The request box is emptied because a lone end of frame carries no request bytes. The log
    // still gets the command that was sent to the reader.
    if (link_.showRequest)
        link_.showRequest(QString());
    if (link_.showAnswer)
        link_.showAnswer(r.answer);
    link_.LogEntry(QStringLiteral("SEND EOF"), tw::App().gDllKwCVCmd, eof, r.answer);
}

// The controls must be built before this call. Those declared with nullptr, such as cmdRF_ON, may
// be left out and are skipped, while the others have no starting value and must be set by the
// window.
void Iso15693FamilyWindow::ConnectFamilyHandlers()
{
    connect(tabStripchoice, &QTabBar::currentChanged, this, [this] { tabStripchoice_Click(); });
    connect(lstTransponderUID, &QListWidget::itemClicked, this, [this] { lstTransponderUID_Click(); });
    using Handler = void (Iso15693FamilyWindow::*)();
    // A pointer to a virtual method still calls the override, so a base class entry such as
    // cmdSelect_Click runs the window's own command.
    const std::pair<QPushButton*, Handler> buttons[] = {
        {cmdSaveLog, &Iso15693FamilyWindow::cmdSaveLog_Click},
        {cmdClearLog, &Iso15693FamilyWindow::cmdClearLog_Click},
        {cmdRFpor, &Iso15693FamilyWindow::cmdRFpor_Click},
        {cmdRF_ON, &Iso15693FamilyWindow::cmdRF_ON_Click},
        {cmdRF_OFF, &Iso15693FamilyWindow::cmdRF_OFF_Click},
        {cmdStopCommand, &Iso15693FamilyWindow::cmdStopCommand_Click},
        {cmdInventory, &Iso15693FamilyWindow::cmdInventory_Click},
        {cmdEraseInventoryResponseField, &Iso15693FamilyWindow::cmdEraseInventoryResponseField_Click},
        {cmdSelect, &Iso15693FamilyWindow::cmdSelect_Click},
        {cmdResetToReady, &Iso15693FamilyWindow::cmdResetToReady_Click},
        {cmdStayQuiet, &Iso15693FamilyWindow::cmdStayQuiet_Click},
        {cmdGetSystemInfo, &Iso15693FamilyWindow::cmdGetSystemInfo_Click},
        {cmdWriteAFI, &Iso15693FamilyWindow::cmdWriteAFI_Click},
        {cmdLockAFI, &Iso15693FamilyWindow::cmdLockAFI_Click},
        {cmdWriteDSFID, &Iso15693FamilyWindow::cmdWriteDSFID_Click},
        {cmdLockDSFID, &Iso15693FamilyWindow::cmdLockDSFID_Click},
        {cmdReadSingleBlock, &Iso15693FamilyWindow::cmdReadSingleBlock_Click},
        {cmdReadMultipleBlocks, &Iso15693FamilyWindow::cmdReadMultipleBlocks_Click},
        {cmdLockBlock, &Iso15693FamilyWindow::cmdLockBlock_Click},
        {cmdGetMultipleBlockSecurityStatus, &Iso15693FamilyWindow::cmdGetMultipleBlockSecurityStatus_Click},
    };
    for (const auto& row : buttons)
        if (row.first)
            connect(row.first, &QPushButton::clicked, this, [this, handler = row.second] { (this->*handler)(); });
    // A log is saved or cleared beside the board: at once, while it waits too.
    tw::WorksWhileBoardWaits({cmdSaveLog, cmdClearLog});
}

// Choosing one button of a group makes two of them toggle, one off and one on. Reacting only to
// the one that goes on gives a single select for each choice.
void Iso15693FamilyWindow::ConnectDataRateOptions()
{
    for (int i = 0; i < 4; ++i)
        connect(optDataRate[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optDataRate_Click(i);
        });
    for (int i = 0; i < 2; ++i)
        connect(optPourcent[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optPourcent_Click(i);
        });
}

// The cumulative buttons start hidden and the box unticked, which is the same state
// chkAnticollisionAddTags_Click leaves when the box is cleared.
void Iso15693FamilyWindow::LoadAnticollisionControls()
{
    const bool board = tw::FirmwareAtLeast(tw::App().gMcuRevision, QStringLiteral("1.4.1"));
    anticollision_->setVisible(board);
    chkAnticollisionAddTags->setVisible(board);
    anticollisionNoErase_->setVisible(false);
    cmdEraseInventoryResponseField->setVisible(false);
    chkAnticollisionAddTags->setChecked(false);
}

QString Iso15693FamilyWindow::BoardAnticollisionRequest() const
{
    // Neither the AFI value nor a mask goes with it: the board runs the slots itself.
    return QStringLiteral("02A001")
           + iso15693::FlagsText(iso15693::InventoryFlags(tw::App().gRequestFlagsBase,
                                                          chkInventoryAFIOptions->isChecked(),
                                                          optInventorySlot[0]->isChecked(), dataRateOption()));
}

Iso15693FamilyWindow::BoardPass Iso15693FamilyWindow::BoardAnticollision(const QString& request, bool logAlways)
{
    // Read into the whole answer buffer: every tag the board reports is listed.
    const tw::ReaderResult r = link_.CVCmd(request);
    Yield();
    if (link_.showRequest)
        link_.showRequest(request);
    if (link_.showAnswer)
        link_.showAnswer(r.answer);
    // "Link lost" after the reconnect and its repeat names the board gone only when the
    // reconnect found its USB link absent.
    const bool boardLost = tw::LinkStayedLost(r);
    // boardLost and noAnswer are never both set: a lost link counts as no answer only when the
    // board itself is still there. ListBoardPass depends on this to choose between its two
    // verdicts.
    BoardPass pass{iso15693::ParseBoardAnticollision(r.status, r.answer),
                   iso15693::BoardAnticollisionOverflowed(r.status, r.answer), boardLost,
                   r.status == tw::kLinkAbsent && !boardLost};
    // A caller that repeats passes can leave logAlways off, and passes that found nothing then
    // don't fill the log.
    if (logAlways || !pass.tags.isEmpty() || pass.overflow)
        link_.LogEntry(QStringLiteral("ANTICOLLISION"), tw::App().gDllKwCVCmd, request, r.answer);
    return pass;
}

// counter belongs to the caller and lives on between passes. Every path that empties the list also
// sets it to 0, so that numbers and lines stay in step.
void Iso15693FamilyWindow::ListBoardPass(const BoardPass& pass, bool cumulative, qint32& counter)
{
    if (pass.boardLost) {
        iso15693::TagListBoardLost(lstTransponderUID, true, QStringLiteral("!!! ANTICOLLISION FAIL : "));
        counter = 0;
        return;
    }
    // Said under the heading where the tags would stand; a cumulative list keeps its tags.
    if (pass.noAnswer && !cumulative) {
        iso15693::TagListVerdict(lstTransponderUID, true,
                                 iso15693::NoAnswerVerdict(QStringLiteral("!!! ANTICOLLISION FAIL : ")));
        counter = 0;
        return;
    }
    // A list that says why it holds no tag (the board gone, no answer) starts anew.
    if (!cumulative || (lstTransponderUID->count() == 2
                        && lstTransponderUID->item(1)->text().startsWith(QLatin1String("!!! ")))) {
        // A count of 2 with "!!! " at the start of the second line means a heading with a verdict
        // under it and no tags. Without this test a cumulative run would add its tags below an
        // outdated failure.
        iso15693::TagListHeader(lstTransponderUID, true);
        counter = 0;
    }
    for (const iso15693::InventoryTag& tag : pass.tags) {
        // A tag that answers again is listed once, whatever its DSFID.
        if (cumulative && iso15693::TagListHolds(lstTransponderUID, tag.uidMsbFirst))
            continue;
        // The counter moves only for a tag that is really added. At 3, a cumulative pass with one
        // known and one new tag lists the new one as number 4.
        lstTransponderUID->addItem(iso15693::NumberedTagLine(++counter, tag));
    }
    if (pass.overflow)
        iso15693::TagListOverflow(lstTransponderUID);
}

// looping is a reference to the caller's flag, so a click handled during a yield can clear it and
// the next test sees that. A copy would keep the loop running.
bool Iso15693FamilyWindow::InventoryPasses(const bool& looping, bool failureToMemory)
{
    tw::AppState& app = tw::App();
    clearExplanation();
    lstTransponderUID->clear();
    // Built once: a looping press sends the same request in every pass.
    const QString request = iso15693::InventoryRequestOf(
        chkInventoryAFIOptions->isChecked(), txtInventoryOptionalAFI->text(), optInventorySlot[0]->isChecked(),
        dataRateOption(), txtInventoryMaskLenght->text(), txtInventoryMaskValue);
    // A pass's result replaces the one of the pass before: a loop left
    // running for hours keeps one, not one per pass.
    const qint32 itemsBefore = app.gTagMemory.Size();
    // The test stands at the end, so one pass is sent even when looping is false from the start.
    // In memory mode, 5 items before the run mean each pass cuts the list back to 5 and then adds
    // its own failure, if it had one.
    do {
        if (failureToMemory)
            app.gTagMemory.KeepFirst(itemsBefore);
        const tw::ReaderResult r = link_.SendReceive(request);
        Yield();
        // A close may have been handled in the yield; the boxes and the list are then left alone
        // and the caller learns of it from the false result.
        if (unloaded_)
            return false;
        if (link_.showRequest)
            link_.showRequest(request);
        if (link_.showAnswer)
            link_.showAnswer(r.answer);
        if (const std::optional<QString> failure =
                iso15693::ListInventoryAnswer(link_, request, r, lstTransponderUID)) {
            if (failureToMemory)
                app.gTagMemory.AddItem(*failure);
            else if (explanation_)
                explanation_->setText(*failure);
        }
        Yield();
    } while (ListLoopGoesOn(looping, QStringLiteral("INVENTORY"), false));
    if (!unloaded_ && tw::BoardLostInRun()) {
        if (failureToMemory)
            app.gTagMemory.AddItem(iso15693::InventoryBoardLost());
        else if (explanation_)
            explanation_->setText(iso15693::InventoryBoardLost());
    }
    return !unloaded_;
}

// The checks go in order of weight: a closed window gets no more output, a lost board is reported
// even after a single pass, and only then does the caller's flag decide.
bool Iso15693FamilyWindow::ListLoopGoesOn(bool looping, const QString& title, bool numbered)
{
    if (unloaded_)
        return false;
    if (!tw::BoardLostInRun())
        return looping;
    // The return value is not needed, as no further pass follows here in any case.
    tw::RunGoesOn(chkLoop);
    boolInventoryLoop = false;
    // The title "INVENTORY" gives "!!! INVENTORY FAIL : " in front of the reason. ListBoardPass
    // recognises such a verdict by its first four characters, so they must stay the same in both
    // places.
    iso15693::TagListBoardLost(lstTransponderUID, numbered, QStringLiteral("!!! ") + title + QStringLiteral(" FAIL : "));
    return false;
}

// Key presses count without looking at the key, so a filter that refuses these events also holds
// back the arrow keys and Tab.
bool Iso15693FamilyWindow::EditsLineBox(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonRelease:
        // Releases of the other buttons are let through, so text can still be selected with the
        // mouse while a command runs. The cast is valid because this event type is always a
        // QMouseEvent.
        return static_cast<const QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

void Iso15693FamilyWindow::RunTagCommand(const std::function<void()>& command, bool showStop)
{
    RunGuard run(this);
    if (!run)
        return;
    // An open write panel already holds the commands off; they come on again when
    // the command ends unless the panel is still open (its own write closes it).
    if (!TagCommandsHeldOff())
        EnableTagCommands(false);
    if (showStop)
        cmdStopCommand->setVisible(true);
    pointer_.set(true);
    command();
    // Clicks that piled up during the command are delivered here, while the guard still holds, and
    // so are ignored. After the controls are back they would start commands nobody expects.
    Yield();
    // Asked again and not remembered from the start, since the command itself may have opened or
    // closed the panel.
    if (!TagCommandsHeldOff())
        EnableTagCommands(true);
    if (showStop)
        cmdStopCommand->setVisible(false);
    pointer_.set(false);
}

// Nested, the command leaves pointer, STOP button and enabled state as they are, because the run
// around it still depends on them and restores them at its end.
void Iso15693FamilyWindow::RunBetweenPasses(const std::function<void()>& command)
{
    if (!busy_.busy()) {
        RunTagCommand(command);
        return;
    }
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run)
        return;
    command();
    Yield();
}

void Iso15693FamilyWindow::cmdSendEOF_Click()
{
    // Goes through RunBetweenPasses so that an end of frame can be sent while a loop is running,
    // between two of its passes and not in the middle of an exchange.
    RunBetweenPasses([this] {
        clearExplanation();
        lblLoopCount->setText(QString());
        SendEof();
    });
}
