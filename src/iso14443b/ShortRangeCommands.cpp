// Commands of the short-range ISO14443-B window: the single commands and the
// free frame, the 16-slot anticollision, and block reads and writes.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "widgets/BoxKeys.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/NoTagVerdict.h"
#include "shell/FrameRefusal.h"
#include "shell/SetIfChanged.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

using namespace iso14443b;

namespace {

constexpr long long kCycleEndYields = 10001;

void Yield()
{
    tw::WaitYields(1);
}

} // namespace

// ---------------------------------------------------------------------------
// Single commands

void frmQA70NX_ISO14443B_UI::simpleCommand(const QString& request, const QString& label, const QStringList& parts)
{
    // The guard covers this one exchange, and without it nothing is sent. The callers here take no
    // guard of their own and leave that to this method.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    ShortRangeExchange(request, label, parts);
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Initiate_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // The old ID goes first, so an INITIATE that fails leaves the box empty instead of naming an
    // earlier chip.
    txt_ISO14443B_ChipID->clear();
    const QString answer = ShortRangeExchange(QStringLiteral("0600"), QStringLiteral("INITIATE"));
    // Recorded whatever the answer was, a failure or a collision too: SELECT, GET UID, COMPLETION,
    // READ and WRITE ask chip_ whether they may go out.
    chip_.Record(tw::OutcomeOfAnswer(answer, tw::StatusTrailer::OneByte));
    if (CleanShortRangeAnswer(answer))
        txt_ISO14443B_ChipID->setText(ChipIdOf(answer));
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Pcall16_Click()
{
    simpleCommand(QStringLiteral("0604"), QStringLiteral("PCALL16"));
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_SlotMarker_Click()
{
    std::array<QString, 4> bits;
    for (size_t i = 0; i < 4; ++i)
        bits[i] = txt_ISO14443B_SN[i]->text();
    simpleCommand(SlotMarkerFrame(bits), QStringLiteral("SLOT MARKER"));
}

QString frmQA70NX_ISO14443B_UI::noChipReason() const
{
    return chip_.Refusal();
}

bool frmQA70NX_ISO14443B_UI::refusesWithoutChip(const QString& label)
{
    return chip_.Refuses(label, refusalView());
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Select_Click()
{
    // An INITIATE that chips answered together gives no chip ID: the SELECT would reach
    // no chip the user picked, unless one is typed (a PCALL16 or SLOT MARKER, or the
    // slot anticollision, lists each chip's).
    if (tw::RefusedInRun(busy_) || chip_.RefusesWithout(txt_ISO14443B_ChipID->text(), QStringLiteral("SELECT"), refusalView()))
        return;
    // RefusedInRun and the guard both work on busy_, so the check comes first, before this command
    // holds the busy state itself.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const QString answer = ShortRangeExchange(QStringLiteral("0E") + txt_ISO14443B_ChipID->text(),
                                              QStringLiteral("SELECT"), {txt_ISO14443B_ChipID->text()});
    // The chip whose ID it names answers alone: that chip is selected.
    if (tw::OutcomeOfAnswer(answer, tw::StatusTrailer::OneByte) == tw::ActivationOutcome::OneCard)
        chip_.OneCardActivated();
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_GetUID_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // Emptied before the chip check, so a refused GET UID does not leave an earlier chip's UID on
    // show either.
    txt_ISO14443B_UID->clear();
    if (refusesWithoutChip(QStringLiteral("GET UID")))
        return;
    const QString answer = ShortRangeExchange(QStringLiteral("0B"), QStringLiteral("GET UID"));
    if (CleanShortRangeAnswer(answer))
        txt_ISO14443B_UID->setText(UidOf(answer));
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Completion_Click()
{
    // The run is asked about first: a click during a run stops there and does not write a
    // missing-chip refusal over the exchange being shown.
    if (tw::RefusedInRun(busy_) || refusesWithoutChip(QStringLiteral("COMPLETION")))
        return;
    simpleCommand(QStringLiteral("0F"), QStringLiteral("COMPLETION"));
    Yield();
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_ResetToInventory_Click()
{
    if (tw::RefusedInRun(busy_) || refusesWithoutChip(QStringLiteral("RESET TO INVENTORY")))
        return;
    simpleCommand(QStringLiteral("0C"), QStringLiteral("RESET TO INVENTORY"));
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_SendFrame_Click()
{
    const QString frame = txt_ISO14443B_AnyFrame->text();
    // An empty box ends the click without a frame, a log entry or a busy state.
    if (frame.isEmpty())
        return;
    simpleCommand(frame, QStringLiteral("SEND FRAME"));
}

void frmQA70NX_ISO14443B_UI::txt_ISO14443B_ChipID_LostFocus()
{
    txt_ISO14443B_ChipID->setText(NormaliseHexBox(txt_ISO14443B_ChipID->text(), 0xFF, 2));
}

void frmQA70NX_ISO14443B_UI::txt_ISO14443B_SN_LostFocus(int index)
{
    // index is the box's place in the array, 0 to 3, the same order in which SlotMarkerFrame gets
    // the bits.
    QLineEdit* box = txt_ISO14443B_SN[static_cast<size_t>(index)];
    box->setText(NormaliseHexBox(box->text(), 1, 1, QStringLiteral("0")));
}

void frmQA70NX_ISO14443B_UI::txt_ISO14443B_AnyFrame_LostFocus()
{
    ColourAnyFrameOnLeave(txt_ISO14443B_AnyFrame);
    cmd_ISO14443B_SendFrame->setEnabled(true);
}

// ---------------------------------------------------------------------------
// Anticollision

void frmQA70NX_ISO14443B_UI::ISO14443B_Select_forAnticollision(const QString& chipId)
{
    // Takes no guard, as the anticollision run that calls it holds one already. The answer goes to
    // the boxes and the log and is not judged here.
    ShortRangeExchange(QStringLiteral("0E") + chipId, QStringLiteral("SELECT ChipID = ") + chipId);
}

// Each cycle restarts the field, sends RESET TO INVENTORY and INITIATE, then asks slot 0 with
// PCALL16 and slots 1 to 15 with SLOT MARKER. A chip found is selected in its slot at once. If the
// cycle found exactly one, that chip is selected again and asked for its UID; with none or several
// the UID box ends empty.
void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Anticollision_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    EnableButtons(false);
    // Some twenty exchanges a cycle: the request and answer boxes show them at
    // the screen's pace, and the chip and UID boxes take each cycle's outcome
    // once it is known, so a cycle like the one before rewrites none of them.
    const iso14443b::PacedBoxTexts paced(*memory);
    // Kept across the cycles, unlike uidShown: a cycle that finds none or several leaves the ID of
    // the last single chip in the box, or an empty box if this run has had none.
    QString chipIdShown;
    labelSlots();
    do {
        POR_ResetSet_HF2RF();
        std::array<QString, 16> slotTexts;
        int found = 0;
        int lastSlot = 0;
        QString uidShown;
        // The window may have been closed during the RF reset, so this is asked before the first
        // frame of the cycle goes out.
        if (closing_) {
            tw::SetTextIfChanged(txt_ISO14443B_UID, uidShown);
            break;
        }
        ShortRangeExchange(QStringLiteral("0C"), QStringLiteral("RESET TO INVENTORY"));
        ShortRangeExchange(QStringLiteral("0600"), QStringLiteral("INITIATE"));
        // A window closed meanwhile, or a board found gone, ends the run after the
        // exchange under way.
        for (int n = 0; n < 16 && !closing_ && !tw::BoardLostInRun(); ++n) {
            // The marker byte carries the slot in its upper digit and 6 in the lower: slot 1 gives
            // 16 + 6 = 22, "16", and slot 15 gives 240 + 6 = 246, "F6".
            const QString answer = n == 0 ? ShortRangeExchange(QStringLiteral("0604"), QStringLiteral("PCALL16"))
                                          : ShortRangeExchange(tw::HexFormatN(n * 16 + 6, 2),
                                                               QStringLiteral("SLOT MARKER (%1)").arg(n));
            // A clean answer without an identifier ("8000") names no chip:
            // the slot stays empty and no SELECT goes out for it. Chips that
            // answered in the slot together name none either, but the slot says
            // so rather than look empty.
            const QString chipId = ChipIdOf(answer);
            // Judged before the clean answer, so an ID cut from merged answers is neither listed
            // nor selected, and the slot does not count in found.
            if (tw::AnswerShowsCollision(answer, tw::StatusTrailer::OneByte)) {
                slotTexts[static_cast<size_t>(n)] = QLatin1String(kSlotCollision);
            } else if (CleanShortRangeAnswer(answer) && !chipId.isEmpty()) {
                slotTexts[static_cast<size_t>(n)] = QStringLiteral(" ChipID = ") + chipId + u' ';
                ++found;
                // Used only when found ends at 1, and then it is the slot of that one chip.
                lastSlot = n;
                ISO14443B_Select_forAnticollision(chipId);
            }
            if (n > 0)
                Yield();
        }
        // A closing window leaves the slot table as it was and goes straight to the end of the
        // run. A lost board does not break here: the slots seen so far are still written.
        if (closing_) {
            tw::SetTextIfChanged(txt_ISO14443B_UID, uidShown);
            break;
        }
        // The table fills column by column, three rows deep: slot 7 goes to row 7 % 3 = 1, column
        // 7 / 3 = 2, and slot 15 to row 0, column 5. Each of these cells must already hold an
        // item, since item() gives null for an empty one.
        for (int n = 0; n < 16; ++n)
            fgISO14443Banticol->item(n % 3, n / 3)->setText(QString::number(n) + QStringLiteral(": ")
                                                            + slotTexts[static_cast<size_t>(n)]);
        Yield();
        if (found == 1) {
            const QString& text = slotTexts[static_cast<size_t>(lastSlot)];
            // Takes the ID back out of the slot text, which must keep the layout given to it
            // above: " ChipID = 3A " has 13 characters, so the two from 11 on, counted from 1, are
            // "3A" and the closing blank stays out.
            chipIdShown = tw::Mid(text, text.size() - 2, 2);
            // Selected a second time because slot markers may have gone out since this chip's
            // first SELECT.
            const QString selected = ShortRangeExchange(QStringLiteral("0E") + chipIdShown, QStringLiteral("SELECT"));
            if (CleanShortRangeAnswer(selected)) {
                // The slots told the chips apart and this one is selected.
                chip_.OneCardActivated();
                const QString uid = ShortRangeExchange(QStringLiteral("0B"), QStringLiteral("GET UID"));
                if (CleanShortRangeAnswer(uid))
                    uidShown = UidOf(uid);
            }
        }
        tw::SetTextIfChanged(txt_ISO14443B_ChipID, chipIdShown);
        tw::SetTextIfChanged(txt_ISO14443B_UID, uidShown);
        // The pause comes before the loop test, so a close or a cleared loop box during it already
        // counts there.
        tw::WaitYields(kCycleEndYields);
    } while (app.gIso14443BLoop && !closing_ && tw::RunGoesOn(chkAnticollisionLoop));
    // The breaks above skip the writing of the chip ID at the cycle's end, so it is made up for
    // here.
    if (closing_)
        tw::SetTextIfChanged(txt_ISO14443B_ChipID, chipIdShown);
    else if (tw::BoardLostInRun())
        memory->SetBoxText(txt_ISO14443B_answer, QString::fromLatin1(tw::kBoardLostReason));   // not its last empty answer
    // Both breaks and the normal end come through here, so the controls switched off at the start
    // are on again after each run.
    EnableButtons(true);
}

// ---------------------------------------------------------------------------
// Block read and write

qint32 frmQA70NX_ISO14443B_UI::ISO14443B_ReadBlocks(qint32 start, qint32 count, qint32 bytesPerBlock,
                                                    quint8 /*addressBytes*/)
{
    // Fills gTagMemory with one item for each block asked. The result is 4 when the read went
    // through, 0 for a count below 1 and -1 for a stop or a lost board; readRange takes 0 and
    // below as failed. A block answered with an error still counts as read, with the error text as
    // its item.
    tw::AppState& app = tw::App();
    // Emptied before the checks, so an early return leaves no items of an earlier read behind.
    app.gTagMemory.Clear();
    if (app.gStopRequested)
        return -1;
    if (count < 1)
        return 0;
    if (refusesWithoutChip(QStringLiteral("READ"))) {
        // The reason becomes the only item and the result is 4, so readRange goes on to fill the
        // view from it instead of clearing the view as after a failure.
        app.gTagMemory.AddItem(noChipReason());
        return 4;
    }
    for (qint32 k = 0; k < count; ++k) {
        // The address wraps within one byte: start 0xFE with k = 3 gives 257 % 256 = 1, sent as
        // "01".
        const QString request = QStringLiteral("08") + tw::HexFormatN((start + k) % 256, 2);
        const QString answer = ShortRangeExchange(request, QStringLiteral("READ"));
        app.gTagMemory.AddItem(CleanShortRangeAnswer(answer) ? ShortRangeBlockItem(answer, bytesPerBlock)
                                                             : QStringLiteral("error code returned"));
        Yield();
        // A board found gone ends the read as a stop does: every later block would meet it.
        if (app.gStopRequested || tw::BoardLostInRun())
            return -1;
    }
    return 4;
}

qint32 frmQA70NX_ISO14443B_UI::ISO14443B_WriteBlock(qint32 address, const QString& data, qint32 /*byteCount*/,
                                                    quint8 /*addressBytes*/)
{
    // The result is 0 on each way out; how the write went is told only by the item added to
    // gTagMemory.
    if (refusesWithoutChip(QStringLiteral("WRITE"))) {
        tw::App().gTagMemory.AddItem(noChipReason());
        return 0;
    }
    // The blanks go from the whole request, so data may come with its bytes spaced: address 5 with
    // "11 22 33 44" is sent as "090511223344".
    const QString request = tw::RemoveBlanks(QStringLiteral("09") + tw::HexFormatN(address, 2) + data);
    const QString answer = ShortRangeExchange(request, QStringLiteral("WRITE"));
    tw::App().gTagMemory.AddItem(CleanShortRangeAnswer(answer) ? QStringLiteral("(00) No error during Prog sequence")
                                                               : QStringLiteral("Error code"));
    Yield();
    return 0;
}

// The tag's blocks are four bytes whatever the products file says.
constexpr qint32 kShortRangeBlockBytes = 4;

// Reads the range in the two address boxes, or the single block FF for the system area, and
// repeats it while gAutoLoop is set. After BeginRead each way out goes through one of the two
// lambdas, so that EndRead is not missed; a new return has to do the same.
void frmQA70NX_ISO14443B_UI::readRange(bool systemArea)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    QListWidget* view = memory->lstReadView;
    memory->BeginRead(!systemArea);
    // Puts the write mode back to the user area; WriteOnceAtSystemArea would otherwise still
    // answer by a 1 from the last editor.
    app.gWriteUserMode = 0;
    auto normalEnd = [this] { memory->EndRead(true); };
    auto failedEnd = [this] { memory->EndRead(false); };

    qint32 start = 0xFF;
    qint32 count = 1;
    if (!systemArea) {
        QLineEdit* from = memory->txtUserAddress[0];
        QLineEdit* to = memory->txtUserAddress[1];
        // An address that is no hex ends the read before anything is sent, and counts as a normal
        // end, so the view keeps its lines.
        if (!tw::CheckHexAddress(from->text()) || !tw::CheckHexAddress(to->text()))
            return normalEnd();
        start = tw::HexValue(from->text()) & 0xFF;
        const qint32 end = tw::HexValue(to->text()) & 0xFF;
        // The boxes are rewritten to the byte really used: the mask keeps the low eight bits, and
        // a single "5" becomes "05".
        tw::SetTextIfChanged(from, tw::HexFormatN(start, 2));
        tw::SetTextIfChanged(to, tw::HexFormatN(end, 2));
        count = WrappedCount(start, end, 0xFF);
    }
    // The view keeps its lines until the read has its own: the same lines
    // again are left as they are.
    view->setVisible(true);
    qint32 result = ISO14443B_ReadBlocks(start, count, kShortRangeBlockBytes, app.gAddressBytes);
    if (result <= 0) {
        view->clear();
        memory->ShowBoardLost();
        return failedEnd();
    }
    memory->FillReadView(start, count, 0xFF);
    while (app.gAutoLoop && tw::RunGoesOn()) {
        result = ISO14443B_ReadBlocks(start, count, kShortRangeBlockBytes, app.gAddressBytes);
        // Unlike the first read, a failed repeat leaves the lines of the read before it in the
        // view.
        if (result < 1) {
            memory->ShowBoardLost();
            return failedEnd();
        }
        memory->FillReadView(start, count, 0xFF);
        Yield();
    }
    memory->ShowBoardLost();
    normalEnd();
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Read_Click()
{
    readRange(false);
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Read_SystemAreaAddressFF_Click()
{
    readRange(true);
}

// Opens the write editor for the user area (mode 0) or for block FF (mode 1). The controls go off
// first and stay off while the editor is open; only a refused address switches them on again here.
void frmQA70NX_ISO14443B_UI::openEditor(int mode)
{
    if (tw::RefusedInRun(busy_))
        return;
    tw::FocusOnButton keep;
    tw::AppState& app = tw::App();
    EnableButtons(false);
    memory->lblMSB->setVisible(true);
    memory->lblLSB->setVisible(true);
    if (!tw::CheckHexAddress(memory->txtUserAddress[0]->text())
        || !tw::CheckHexAddress(memory->txtUserAddress[1]->text())) {
        EnableButtons(true);
        return;
    }
    // Set before the editor opens, as WriteOnceAtSystemArea answers from it.
    app.gWriteUserMode = static_cast<qint16>(mode);
    memory->OpenEditor(mode == 0 ? QStringLiteral("Write Single Block") : QStringLiteral("Write Single Block @FF"));
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Write_Click()
{
    openEditor(0);
}

void frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Write_SystemAreaAddressFF_Click()
{
    openEditor(1);
}

void frmQA70NX_ISO14443B_UI::WriteBlock(qint32 address, const QString& data)
{
    ISO14443B_WriteBlock(address, data, kShortRangeBlockBytes, tw::App().gAddressBytes);
}

qint32 frmQA70NX_ISO14443B_UI::AddressBoxMask() const
{
    // The highest block number at four bytes a block: 512 bytes make 128 blocks and give 127,
    // 0x7F. As a mask it has all its low bits set only if the number of blocks is a power of two.
    return tw::App().gMemorySizeBytes / 4 - 1;
}

qint32 frmQA70NX_ISO14443B_UI::WriteWrap() const
{
    return tw::App().gLastPageIndex;
}

bool frmQA70NX_ISO14443B_UI::WriteOnceAtSystemArea() const
{
    return tw::App().gWriteUserMode == 1;
}
