// The VX40GM window's inventory commands: Inventory, the board's anticollision and its
// cumulative form, "Clear && RF POR", the UID list and box, the option boxes, Initiate,
// Inventory Initiated and Inventory Read.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "shell/Busy.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/ReaderLink.h"
#include "shell/SetIfChanged.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"
#include "widgets/TagListView.h"
#include "widgets/FrameBoxes.h"

using iso15693::InventoryTag;
using iso15693::Yield;
using tw::Blank;
using tw::ShowLines;

namespace {

const QString kTab = QStringLiteral("\t");
const QString kNoAnswer = QStringLiteral("No detected answer");

QString FormatProblem(const QString& flags)
{
    return u'(' + flags + QStringLiteral(") Answer format problem");
}

} // namespace

// ---------------------------------------------------------------------------
// Requests

quint8 frmQA70NX_VX40GM_UI::inventoryFlags(QCheckBox* afi, QRadioButton* oneSlot) const
{
    return iso15693::InventoryFlags(tw::App().gRequestFlagsBase, afi->isChecked(), oneSlot->isChecked(),
                                    dataRateOption());
}

std::optional<QString> frmQA70NX_VX40GM_UI::inventoryRequest(const QString& code, bool custom, QCheckBox* afi,
                                                             QLineEdit* afiBox, QRadioButton* oneSlot,
                                                             QLineEdit* maskLength,
                                                             const std::array<QLineEdit*, 8>& masks,
                                                             const QString& title) const
{
    // An empty mask length cannot be read as a number: nothing is sent; nor is half a byte.
    if (maskLength->text().isEmpty())
        return std::nullopt;
    if (!iso15693::CheckInventoryBoxes(afi->isChecked(), afiBox, maskLength, masks, title, link_.refusalView()))
        return std::nullopt;
    QStringList maskTexts;
    for (QLineEdit* box : masks)
        maskTexts << box->text();
    return iso15693::BuildInventoryRequest(inventoryFlags(afi, oneSlot), code, custom, afi->isChecked(),
                                           afiBox->text(), maskLength->text(), maskTexts);
}

void frmQA70NX_VX40GM_UI::addTagLine(const QString& number, const InventoryTag& tag)
{
    lstTransponderUID->addItem(iso15693::TagLine(number, tag));
}

// The one tag an inventory answer holds, under the list's heading; no answer, or the tag's
// error, goes into gTagMemory instead.
void frmQA70NX_VX40GM_UI::listInventoryAnswer(const iso15693::TagAnswer& answer)
{
    tw::AppState& app = tw::App();
    QStringList lines = iso15693::TagListHeader(false);
    if (!answer.hasFrame)
        app.gTagMemory.AddItem(iso15693::WithCollisionLine(answer, kNoAnswer));
    else if (answer.ResponseFlags() == QLatin1String("00"))
        lines << iso15693::TagLine(QStringLiteral("   "), vx40gm::InventoryAnswerTag(answer));
    else
        app.gTagMemory.AddItem(iso15693::WithCollisionLine(answer, FormatProblem(answer.ResponseFlags())));
    // Under the tag a frame whose CRC held still gave, or in its place.
    ShowLines(lstTransponderUID, iso15693::WithCollisionLine(answer, lines));
}

// ---------------------------------------------------------------------------
// Inventory

void frmQA70NX_VX40GM_UI::cmdInventory_Click()
{
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    Blank(txt_VX40GM_answer_Explanation);
    FraInventoryMultiTags->setTitle(QStringLiteral("INVENTORY response"));
    const std::optional<QString> request =
        inventoryRequest(QStringLiteral("01"), false, chkInventoryAFIOptions, txtInventoryOptionalAFI,
                         optInventorySlot[0], txtInventoryMaskLenght, txtInventoryMaskValue,
                         QStringLiteral("INVENTORY"));
    if (!request) {
        lstTransponderUID->clear();
        EnableTagCommands(true);
        return;
    }
    // The press starts a new list: the first pass that lists puts its lines in place of
    // the list's in one step; without one the list ends empty.
    bool listed = false;
    do {
        const iso15693::Exchange x = runCommand(*request, QStringLiteral("INVENTORY"));
        Yield();
        if (unloaded_)
            return;
        if (x.result.status == tw::kLinkAbsent) {
            // Found gone, the board is named in the list as the run ends. Found there by the
            // reconnect, the board still gave no answer to the repeat: said under the header,
            // where the tag would stand, and in the buffer as any pass without a tag.
            if (!tw::LinkStayedLost(x.result)) {
                iso15693::TagListVerdict(lstTransponderUID, false, iso15693::InventoryNoAnswer());
                tw::App().gTagMemory.AddItem(kNoAnswer);
                listed = true;
            }
        } else if (!vx40gm::IsUnreadableAnswer(x.result.status, x.result.answer)) {
            listInventoryAnswer(x.answer);
            listed = true;
            Yield();
        }
    } while (ListLoopGoesOn(boolInventoryLoop, QStringLiteral("INVENTORY"), false));
    if (tw::BoardLostInRun())
        listed = true;   // the list says the board is gone
    if (!listed && !unloaded_)
        lstTransponderUID->clear();
    EnableTagCommands(true);
}

// ---------------------------------------------------------------------------
// The board's anticollision

void frmQA70NX_VX40GM_UI::cmdAntiCollisionVX40GM_Click()
{
    anticollision(false);
}

void frmQA70NX_VX40GM_UI::cmdAntiCollisionVX40GM_NoErase_Click()
{
    anticollision(true);
}

// The board runs the anticollision itself and answers every tag found; only the flags
// byte reaches it. The plain form lists the pass's tags and sends every tag back to Ready;
// the cumulative form adds the tags not listed yet, numbered on from the last.
void frmQA70NX_VX40GM_UI::anticollision(bool cumulative)
{
    RunGuard run(this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    EnableTagCommands(false);
    Blank(txt_VX40GM_answer_Explanation);
    FraInventoryMultiTags->setTitle(cumulative ? QStringLiteral("INVENTORY response")
                                               : QStringLiteral("ANTICOLLISION response"));
    const QString request = BoardAnticollisionRequest();
    // The plain form starts a new list: each pass that can be read puts its lines in place
    // of the list's in one step; without one the list ends empty.
    bool listed = false;
    do {
        const tw::ReaderResult r = link_.CVCmd(request);
        Yield();
        if (unloaded_)
            return;
        txt_VX40GM_request->setText(request);
        txt_VX40GM_answer->setText(r.answer);
        if (!cumulative)
            link_.LogEntry(QStringLiteral("ANTICOLLISION"), app.gDllKwCVCmd, request, r.answer);
        const std::optional<QList<InventoryTag>> tags = vx40gm::BoardAnticollisionTags(r.status, r.answer);
        if (!tags)
            continue;  // the answer cannot be read: the pass ends here
        if (!cumulative) {
            QStringList lines = iso15693::TagListHeader(true);
            if (tags->isEmpty())
                app.gTagMemory.AddItem(kNoAnswer);
            for (int k = 0; k < tags->size(); ++k)
                lines << iso15693::TagLine(u' ' + tw::HexFormatN(k + 1, 2), tags->at(k));
            ShowLines(lstTransponderUID, lines);
            listed = true;
            ISO15693_ResetAllToReady();
            Yield();
            Yield();
            continue;
        }
        if (tags->isEmpty()) {
            app.gTagMemory.AddItem(kNoAnswer);
        } else {
            link_.LogEntry(QStringLiteral("ANTICOLLISION"), app.gDllKwCVCmd, request, r.answer);
            for (const InventoryTag& tag : *tags) {
                bool listed = false;
                for (int i = 0; i < lstTransponderUID->count() && !listed; ++i)
                    listed = lstTransponderUID->item(i)->text().right(16) == tag.uidMsbFirst;
                if (listed)
                    continue;
                ++lCumulativeTagCount;
                addTagLine(u' ' + tw::HexFormatN(lCumulativeTagCount, 2), tag);
            }
        }
        Yield();
    } while (ListLoopGoesOn(boolInventoryLoop, QStringLiteral("ANTICOLLISION"), true));
    if (tw::BoardLostInRun())
        listed = true;   // the list says the board is gone
    if (!cumulative && !listed && !unloaded_)
        lstTransponderUID->clear();
    EnableTagCommands(true);
}

// ---------------------------------------------------------------------------
// UID list and box

// ---------------------------------------------------------------------------
// Option boxes of the Inventory and Inventory Read frames

void frmQA70NX_VX40GM_UI::optionBoxLostFocus(QLineEdit* box)
{
    iso15693::ByteBox_LostFocus(box);
}

void frmQA70NX_VX40GM_UI::ShowInventoryMaskBoxes()
{
    iso15693::ShowMaskBoxes(txtInventoryMaskLenght, txtInventoryMaskValue);
}

void frmQA70NX_VX40GM_UI::ShowInventoryReadMaskBoxes()
{
    iso15693::ShowMaskBoxes(txtInventoryReadMaskLenght, txtInventoryReadMaskValue);
}

// ---------------------------------------------------------------------------
// Initiate and Inventory Initiated

void frmQA70NX_VX40GM_UI::cmdInitiate_Click()
{
    initiateCommand(false);
}

void frmQA70NX_VX40GM_UI::cmdInventoryInitiated_Click()
{
    initiateCommand(true);
}

// Initiate marks every tag in the field that is not quiet; Inventory Initiated then finds
// only marked tags. One exchange each; the one answer is listed.
void frmQA70NX_VX40GM_UI::initiateCommand(bool inventory)
{
    RunGuard run(this);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    const bool fast = chkFastOption->isChecked();
    Blank(txt_VX40GM_answer_Explanation);
    const QString name = inventory ? QStringLiteral("INVENTORY INITIATED") : QStringLiteral("INITIATE");
    const QString title = fast ? QStringLiteral("FAST ") + name : name;
    FraInventoryMultiTags->setTitle(title + QStringLiteral(" response"));
    QString request;
    if (inventory) {
        const std::optional<QString> built =
            inventoryRequest(fast ? QStringLiteral("C1") : QStringLiteral("D1"), true, chkInventoryAFIOptions,
                             txtInventoryOptionalAFI, optInventorySlot[0], txtInventoryMaskLenght,
                             txtInventoryMaskValue, title);
        if (!built) {
            lstTransponderUID->clear();
            return;  // an empty mask length: nothing to send, as the Inventory does
        }
        request = *built;
    } else {
        iso15693::FlagRule rule;
        rule.select = chk_Select_Address_flag[0]->isChecked();
        rule.address = chk_Select_Address_flag[1]->isChecked();
        rule.dataRateOption = dataRateOption();
        // Initiate goes to every tag: never a UID, whatever the Address flag says.
        request = iso15693::BuildRequest(iso15693::RequestFlags(app.gRequestFlagsBase, rule),
                                         fast ? QStringLiteral("C2") : QStringLiteral("D2"), true, QString());
    }
    listInventoryAnswer(runCommand(request, title).answer);
}

// ---------------------------------------------------------------------------
// Inventory Read

void frmQA70NX_VX40GM_UI::cmdInventoryRead_Click()
{
    runRangeRead(txtUserReadMultipleAddress, [this] {
        tw::AppState& app = tw::App();
        const qint32 first = tw::HexValue(txtUserReadMultipleAddress[0]->text()) & app.gLastPageIndex;
        const qint32 count = cboReadMultipleBlocksNumber->currentText().toInt();
        app.gTagMemory.Clear();
        if (!inventoryRead(first, count, app.gProduct.PageSize, chkFastOption->isChecked()))
            return false;
        Yield();
        fillView(first, count, 2);
        Yield();
        return true;
    });
}

// The passes of one Inventory Read: the request built once, sent while the loop box is
// ticked (a STOP ends the loop after its pass). Each pass leaves in the buffer the entries
// of its own blocks only. False when a STOP ended it.
bool frmQA70NX_VX40GM_UI::inventoryRead(qint32 firstBlock, qint32 blockCount, qint32 blockBytes, bool fast)
{
    tw::AppState& app = tw::App();
    Blank(txt_VX40GM_answer_Explanation);
    FraInventoryMultiTags->setTitle(QStringLiteral("INVENTORY response"));
    const QString title = fast ? QStringLiteral("FAST INVENTORY READ") : QStringLiteral("INVENTORY READ");
    const std::optional<QString> selection =
        inventoryRequest(fast ? QStringLiteral("D3") : QStringLiteral("D4"), true, chkInventoryReadAFIOptions,
                         txtInventoryReadOptionalAFI, optInventoryReadSlot[0], txtInventoryReadMaskLenght,
                         txtInventoryReadMaskValue, title);
    if (!selection) {
        lstTransponderUIDinventoryRead->clear();
        return !app.gStopRequested;
    }
    const QString request =
        *selection + tw::HexFormatN(firstBlock, 2) + tw::HexFormatN((blockCount - 1) & 0xFF, 2);
    bool firstPass = true;
    do {
        if (!firstPass)
            app.gTagMemory.Clear();
        firstPass = false;
        const iso15693::Exchange x = runCommand(request, title, true);
        // The request never carries the option flag, so the blocks come without status bytes.
        const vx40gm::InventoryReadPass pass = vx40gm::InventoryReadOf(x.answer, blockCount, blockBytes, false);
        QStringList lines{QStringLiteral("   ") + kTab + QStringLiteral("DSFID") + kTab + QStringLiteral("UID"),
                          QString()};
        // The tag the frame names, and under it a collision the reader flagged.
        if (pass.tag) {
            lines << iso15693::TagLine(QStringLiteral("   "), *pass.tag);
            lines = iso15693::WithCollisionLine(x.answer, lines);
        }
        ShowLines(lstTransponderUIDinventoryRead, lines);
        for (const QString& item : pass.blocks.items)
            app.gTagMemory.AddItem(item);
        if (pass.blocks.explanation)
            txt_VX40GM_answer_Explanation->setText(*pass.blocks.explanation);
        Yield();
    } while (boolInventoryLoop && !app.gStopRequested && !unloaded_ && tw::RunGoesOn(chkLoop));
    if (tw::BoardLostInRun()) {
        // Ended as a STOP ends it, the list saying why.
        boolInventoryLoop = false;
        ShowLines(lstTransponderUIDinventoryRead,
                  iso15693::TagListBoardLost(false, QStringLiteral("!!! ") + title + QStringLiteral(" FAIL : ")));
        return false;
    }
    Yield();
    return !app.gStopRequested;
}
