// Inventory, anticollision, UID selection, tag states and the initiate
// commands of the ISO15693 window.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "widgets/FrameBoxes.h"
#include "widgets/TagListView.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"

using namespace iso15693;

// ---------------------------------------------------------------------------
// Inventory

quint8 frmQA70NX_ISO15693_UI::inventoryFlags() const
{
    // The boxes are read at the moment of the call, so the flags match the window as it stands
    // when the request is built.
    return InventoryFlags(tw::App().gRequestFlagsBase, chkInventoryAFIOptions->isChecked(),
                          optInventorySlot[0]->isChecked(), dataRateOption());
}

QStringList frmQA70NX_ISO15693_UI::maskBoxTexts() const
{
    // Box order is kept and empty boxes are included: BuildInventoryRequest gets the texts in
    // array order, next to the mask length they belong to.
    QStringList texts;
    for (QLineEdit* box : txtInventoryMaskValue)
        texts << box->text();
    return texts;
}

// The option and mask boxes an inventory-type request carries must hold whole hex bytes;
// this window asks for an AFI byte whenever its option is ticked.
bool frmQA70NX_ISO15693_UI::inventoryBoxesValid(const QString& title)
{
    // With the option ticked, an empty AFI box is turned down here before the shared check runs;
    // the answer is false whatever CheckHexData does with the empty text.
    if (chkInventoryAFIOptions->isChecked() && txtInventoryOptionalAFI->text().isEmpty()) {
        tw::CheckHexData(QString());
        return false;
    }
    return CheckInventoryBoxes(chkInventoryAFIOptions->isChecked(), txtInventoryOptionalAFI, txtInventoryMaskLenght,
                               txtInventoryMaskValue, title, link_.refusalView());
}

QString frmQA70NX_ISO15693_UI::inventoryRequest(const QString& code, bool custom) const
{
    return BuildInventoryRequest(inventoryFlags(), code, custom, chkInventoryAFIOptions->isChecked(),
                                 txtInventoryOptionalAFI->text(), txtInventoryMaskLenght->text(),
                                 maskBoxTexts());
}

void frmQA70NX_ISO15693_UI::cmdInventory_Click()
{
    // A guard that tests false ends the click before the list, the title or the tag commands are
    // touched.
    RunGuard run(this);
    if (!run)
        return;
    // Each way out below this line must call EnableTagCommands(true) again, as the refused boxes
    // and the end of the loop both do; a new early return without it would leave the commands
    // disabled.
    EnableTagCommands(false);
    lstTransponderUID->clear();
    FraINVENTORYresponse->setTitle(QStringLiteral("INVENTORY response"));
    if (!inventoryBoxesValid(QStringLiteral("INVENTORY"))) {
        EnableTagCommands(true);
        return;
    }
    // Built once: option changes during a loop count from the next click.
    const QString request = inventoryRequest(QStringLiteral("01"), false);
    do {
        CommandExchange cmd;
        cmd.request = request;
        cmd.title = QStringLiteral("INVENTORY");
        const Exchange x = link_.Run(cmd);
        Yield();
        if (x.result.status == tw::kLinkAbsent) {
            // Found gone, the board is named in the list as the run ends. Found there by
            // the reconnect, the board still gave no answer to the repeat: said under the
            // header, where the tag would stand.
            if (!tw::LinkStayedLost(x.result))
                TagListVerdict(lstTransponderUID, false, InventoryNoAnswer());
            // In a do-while, continue jumps to the condition, so a pass without an answer still
            // asks ListLoopGoesOn whether to repeat.
            continue;
        }
        listInventoryAnswer(x.answer);
        Yield();
    } while (ListLoopGoesOn(InventoryLoop, QStringLiteral("INVENTORY"), false));
    EnableTagCommands(true);
}

void frmQA70NX_ISO15693_UI::listInventoryAnswer(const TagAnswer& answer)
{
    TagListHeader(lstTransponderUID, false);
    // The tag line and the collision line are decided separately, so the header can be followed by
    // both, one or neither. A frame that parses while collision is set gives the tag first, then
    // the collision line.
    if (const auto tag = ParseInventoryFrame(answer))
        lstTransponderUID->addItem(TagLine(QStringLiteral("   "), *tag));
    // Under the tag a frame whose CRC held still gave, or in its place.
    if (answer.collision)
        lstTransponderUID->addItem(QLatin1String(tw::kCollisionLine));
}

void frmQA70NX_ISO15693_UI::chkLoop_Click()
{
    // The list loops pass this member to ListLoopGoesOn after each pass, so a change made while a
    // run is under way counts from the end of the current pass.
    InventoryLoop = chkLoop->isChecked();
}

// ---------------------------------------------------------------------------
// Choosing the UID

void frmQA70NX_ISO15693_UI::txtInventoryMask_LostFocus(QLineEdit* box, int mask)
{
    iso15693::ByteBox_LostFocus(box, mask);
}

void frmQA70NX_ISO15693_UI::txtInventoryMaskLenght_LostFocus()
{
    iso15693::MaskLength_LostFocus(txtInventoryMaskLenght, txtInventoryMaskValue);
}

void frmQA70NX_ISO15693_UI::ShowInventoryMaskBoxes()
{
    iso15693::ShowMaskBoxes(txtInventoryMaskLenght, txtInventoryMaskValue);
}

// ---------------------------------------------------------------------------
// Anticollision run by the board

void frmQA70NX_ISO15693_UI::cmdAntiCollisionIso15693_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    lstTransponderUID->clear();
    FraINVENTORYresponse->setTitle(QStringLiteral("ANTICOLLISION response"));
    // Built before the loop, so each pass sends the same request.
    const QString request = BoardAnticollisionRequest();
    do {
        // The count starts from 0 in each pass, unlike TagCounter in the no-erase command, which
        // lives on between passes and clicks.
        qint32 listed = 0;
        ListBoardPass(BoardAnticollision(request, true), false, listed);
        // Comes before the loop test, so it follows the last pass as well. In ISO 15693 a tag in
        // the quiet state takes no part in an inventory until it is reset, selected or loses the
        // field.
        ISO15693_ResetAllToReady();
        Yield();
        Yield();
    } while (ListLoopGoesOn(InventoryLoop, QStringLiteral("ANTICOLLISION"), true));
    EnableTagCommands(true);
}

void frmQA70NX_ISO15693_UI::cmdAntiCollisionIso15693_NoErase_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    FraINVENTORYresponse->setTitle(QStringLiteral("INVENTORY response"));
    const QString request = BoardAnticollisionRequest();
    do {
        // The list is not cleared here and TagCounter is not set back, so new passes add to what
        // earlier ones left. No reset to ready follows the pass either.
        ListBoardPass(BoardAnticollision(request, false), true, TagCounter);
        Yield();
    } while (ListLoopGoesOn(InventoryLoop, QStringLiteral("ANTICOLLISION"), true));
    EnableTagCommands(true);
}

// ---------------------------------------------------------------------------
// Tag states

bool frmQA70NX_ISO15693_UI::requireSelectedUid(const QString& command)
{
    const QString uid = tw::App().gSelectedUidLsbFirst;
    // Sixteen hex digits are the eight bytes of a UID; 14 digits, or 16 with one that is not hex,
    // bring up the message, as does an unticked address flag.
    if (addressFlag() && uid.size() == 16 && tw::IsHexText(uid))
        return true;
    tw::Dialogs::MsgBox(command + QStringLiteral(" is sent in addressed mode only: tick \"Address Flag\" "
                                                 "and choose the tag's UID (16 hex digits) first."),
                        tw::vbExclamation, QStringLiteral("ISO15693"));
    return false;
}

// The three state commands: flags from the boxes, the code, the UID.
void frmQA70NX_ISO15693_UI::stateCommand(const QString& code, const QString& uid, const QString& title)
{
    CommandExchange cmd;
    // An empty uid is allowed here, for Reset to Ready; Select and Stay Quiet have theirs checked
    // by the click handlers before they get this far.
    cmd.request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, stateRule()), code, false, uid);
    cmd.title = title;
    runLabelledCommand(cmd);
    Yield();
}

void frmQA70NX_ISO15693_UI::ISO15693_Select(const QString& uid)
{
    stateCommand(QStringLiteral("25"), uid, QStringLiteral("SELECT"));
}

void frmQA70NX_ISO15693_UI::ISO15693_ResetToReady()
{
    // The one state command here that can go out without a UID: uidIfAddressed decides, and so the
    // click handler has no requireSelectedUid.
    stateCommand(QStringLiteral("26"), uidIfAddressed(), QStringLiteral("RESET TO READY"));
}

void frmQA70NX_ISO15693_UI::ISO15693_StayQuiet(const QString& uid)
{
    stateCommand(QStringLiteral("02"), uid, QStringLiteral("STAY QUIET"));
}

void frmQA70NX_ISO15693_UI::cmdSelect_Click()
{
    RunGuard run(this, tw::BetweenSteps::Nested);
    // The guard is tested first, so a click refused by it does not bring up the UID message.
    if (!run || !requireSelectedUid(QStringLiteral("Select")))
        return;
    // The lambda reads the selected UID when it is called; the text is not captured when the loop
    // starts.
    runWithAutoLoop(run, [this] { ISO15693_Select(tw::App().gSelectedUidLsbFirst); });
}

void frmQA70NX_ISO15693_UI::cmdResetToReady_Click()
{
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run)
        return;
    // The step goes in as a callable, so runWithAutoLoop can repeat it under the guard taken
    // above.
    runWithAutoLoop(run, [this] { ISO15693_ResetToReady(); });
}

// Stay Quiet has no non-addressed form (ISO/IEC 15693-3): a tag ignores it without a UID.
void frmQA70NX_ISO15693_UI::cmdStayQuiet_Click()
{
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run || !requireSelectedUid(QStringLiteral("Stay Quiet")))
        return;
    runWithAutoLoop(run, [this] { ISO15693_StayQuiet(tw::App().gSelectedUidLsbFirst); });
}

// ---------------------------------------------------------------------------
// Initiate and Inventory Initiated

void frmQA70NX_ISO15693_UI::inventoryInitiateCommon(bool initiate)
{
    RunGuard run(this);
    if (!run)
        return;
    // Read once, so the title of the frame, the title of the command and the request code agree
    // even if the box changes later.
    const bool fast = chkFastOption->isChecked();
    // Cleared before the boxes are checked: a refused Inventory Initiated leaves an empty list
    // under the new title.
    lstTransponderUID->clear();
    QString request;
    QString title;
    if (initiate) {
        FraINVENTORYresponse->setTitle(fast ? QStringLiteral("FAST INITIATE response")
                                            : QStringLiteral("INITIATE response"));
        title = fast ? QStringLiteral("FAST INITIATE") : QStringLiteral("INITIATE");
        // Initiate carries neither AFI nor mask, so the boxes need no check in this branch. The
        // flags come from stateRule as for the state commands, and the UID is left empty.
        request = BuildRequest(RequestFlags(tw::App().gRequestFlagsBase, stateRule()),
                               fast ? QStringLiteral("C2") : QStringLiteral("D2"), true, {});
    } else {
        FraINVENTORYresponse->setTitle(fast ? QStringLiteral("FAST INVENTORY INITIATED response")
                                            : QStringLiteral("INVENTORY INITIATED response"));
        title = fast ? QStringLiteral("FAST INVENTORY INITIATED") : QStringLiteral("INVENTORY INITIATED");
        // A plain return is enough, since this method does not disable the tag commands and has
        // nothing to restore.
        if (!inventoryBoxesValid(title))
            return;
        // Same builder as the standard inventory, with custom set to true and the code C1 or D1 in
        // place of 01.
        request = inventoryRequest(fast ? QStringLiteral("C1") : QStringLiteral("D1"), true);
    }
    CommandExchange cmd;
    cmd.request = request;
    cmd.title = title;
    // One exchange without a loop; both commands have their answer read as an inventory frame.
    listInventoryAnswer(link_.Run(cmd).answer);
}

void frmQA70NX_ISO15693_UI::cmdInitiate_Click()
{
    inventoryInitiateCommon(true);
}

void frmQA70NX_ISO15693_UI::cmdInventoryInitiated_Click()
{
    inventoryInitiateCommon(false);
}
