// Commands of the B-prime window: selection and authentication, and the memory
// commands with their block reads, the editor's opening and the block write.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "air/iso14443b/Iso14443bFrames.h"
#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/SetIfChanged.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

using namespace iso14443b;

namespace {

constexpr qint32 kLastExtBlock = 0x07;
constexpr qint32 kLastBlock = 0x1F;

void Yield()
{
    tw::WaitYields(1);
}

// What a REQT, IDENTIFY or SELECT found: the bare "8000" is a good answer that names no card.
tw::ActivationOutcome BPrimeOutcome(const QString& answer)
{
    if (tw::AnswerShowsCollision(answer, tw::StatusTrailer::OneByte))
        return tw::ActivationOutcome::Collided;
    if (GoodBPrimeAnswer(answer) && !AnswerBytes(answer)[0].isEmpty())
        return tw::ActivationOutcome::OneCard;
    return tw::ActivationOutcome::NoCard;
}

} // namespace

// ---------------------------------------------------------------------------
// Selection and authentication

void frmQA70NX_ISO14443B_BPRIME_UI::clearAnswerBoxes()
{
    for (QLineEdit* box : txtAnswer)
        memory->SetBoxText(box, QString());
}

void frmQA70NX_ISO14443B_BPRIME_UI::showAnswerBytes(const QString& answer)
{
    // An answer too short for the four bytes leaves the rest blank.
    const std::array<QString, 4> bytes = AnswerBytes(answer);
    for (size_t i = 0; i < 4; ++i)
        memory->SetBoxText(txtAnswer[i], bytes[i]);
}

void frmQA70NX_ISO14443B_BPRIME_UI::selectionCommand(const QString& frame, const QString& label, bool clearsSerial,
                                                     bool takesSerial, const QStringList& boxes)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    clearAnswerBoxes();
    if (clearsSerial)
        for (QLineEdit* box : txtSelect_Serial)
            box->clear();
    const std::array<QString, 2> sentSerial{txtSelect_Serial[0]->text(), txtSelect_Serial[1]->text()};
    const QString answer = BPrimeFrameExchange(frame, label, boxes);
    const tw::ActivationOutcome outcome = BPrimeOutcome(answer);
    const bool picked = !pickedSerial_[0].isEmpty() || !pickedSerial_[1].isEmpty();
    if (label == QLatin1String("SELECT")) {
        // The card of the serial answers alone; any other answer leaves no card selected.
        pickedSerial_ = outcome == tw::ActivationOutcome::OneCard ? sentSerial : std::array<QString, 2>{};
    } else if (label == QLatin1String("DESACTIVATE")) {
        pickedSerial_ = {};  // every awake card heard it
    }
    // A REQT wakes the cards; an IDENTIFY or SELECT that one card answers picks that card.
    // Cards answering together beside the selected one do not undo its selection.
    const bool activation =
        label == QLatin1String("REQT") || label == QLatin1String("IDENTIFY") || label == QLatin1String("SELECT");
    if (activation && !(picked && outcome == tw::ActivationOutcome::Collided))
        card_.Record(outcome);
    if (picked && clearsSerial && outcome == tw::ActivationOutcome::Collided) {
        txtSelect_Serial[0]->setText(pickedSerial_[0]);
        txtSelect_Serial[1]->setText(pickedSerial_[1]);
    }
    if (!GoodBPrimeAnswer(answer))
        return;
    showAnswerBytes(answer);
    if (takesSerial) {
        txtSelect_Serial[0]->setText(txtAnswer[0]->text());
        txtSelect_Serial[1]->setText(txtAnswer[1]->text());
    }
}

void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_Detect_Click()
{
    {
        tw::BusyGuard run(busy_);
        if (run)
            BPrimeFrameExchange(QStringLiteral("FF"), QStringLiteral("DETECT"));
    }
    Yield();
}

void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_REQT_Click()
{
    selectionCommand(QStringLiteral("10"), QStringLiteral("REQT"), true, false);
}

void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_IDENTIFY_Click()
{
    selectionCommand(QStringLiteral("00") + txt_Identify_NB[0]->text() + txt_Identify_NB[1]->text(),
                     QStringLiteral("IDENTIFY"), true, true, {txt_Identify_NB[0]->text(), txt_Identify_NB[1]->text()});
}

QString frmQA70NX_ISO14443B_BPRIME_UI::noSerialReason() const
{
    return card_.Refusal();
}

bool frmQA70NX_ISO14443B_BPRIME_UI::refusesWithoutCard(const QString& label)
{
    return card_.Refuses(label, refusalView());
}

void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_Select_Click()
{
    // Without a serial (after a REQT, whether no card or several answered it) the bare
    // command byte would name no card: nothing goes out until one is typed or an IDENTIFY gives it.
    if (tw::RefusedInRun(busy_)
        || tw::RefusesMissingPart(txtSelect_Serial[0]->text() + txtSelect_Serial[1]->text(), QStringLiteral("serial"),
                                  QStringLiteral("a REQT"), QStringLiteral("SELECT"), refusalView()))
        return;
    selectionCommand(QStringLiteral("90") + txtSelect_Serial[0]->text() + txtSelect_Serial[1]->text(),
                     QStringLiteral("SELECT"), false, false, {txtSelect_Serial[0]->text(), txtSelect_Serial[1]->text()});
}

void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_Authenticate_Click()
{
    if (tw::RefusedInRun(busy_) || refusesWithoutCard(QStringLiteral("AUTHENTICATE")))
        return;
    QString frame = QStringLiteral("40");
    QStringList boxes;
    for (QLineEdit* box : txt_Authenticate_RND) {
        frame += box->text();
        boxes << box->text();
    }
    selectionCommand(frame, QStringLiteral("AUTHENTICATE"), true, true, boxes);
}

void frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_Desactivate_Click()
{
    selectionCommand(QStringLiteral("F0"), QStringLiteral("DESACTIVATE"), false, false);
}

void frmQA70NX_ISO14443B_BPRIME_UI::txt_Identify_NB_LostFocus(int index)
{
    QLineEdit* box = txt_Identify_NB[static_cast<size_t>(index)];
    box->setText(NormaliseHexBox(box->text(), 0xFF, 2));
}

// ---------------------------------------------------------------------------
// Memory reads

qint32 frmQA70NX_ISO14443B_BPRIME_UI::ISO14443Bprime_ReadBlocks(qint32 first, qint32 count, qint32 bytesPerBlock)
{
    return readFrames(first, count, bytesPerBlock, 1);
}

qint32 frmQA70NX_ISO14443B_BPRIME_UI::ISO14443Bprime_MultiReadBlocks(qint32 first, qint32 count,
                                                                     qint32 bytesPerBlock)
{
    return readFrames(first, count, bytesPerBlock, 4);
}

qint32 frmQA70NX_ISO14443B_BPRIME_UI::readFrames(qint32 first, qint32 count, qint32 bytesPerBlock,
                                                 int blocksPerFrame)
{
    tw::AppState& app = tw::App();
    clearAnswerBoxes();
    app.gTagMemory.Clear();
    if (count < 1)
        return 0;
    const BPrimeCommand& command = BPrimeReadCommand(app.gWriteUserMode);
    // A READ answers one block: one item, its bytes also shown in the answer
    // boxes. A MULTIREAD answers four: its bytes are cut into two-byte items.
    // After a REQT that cards answered together no card is selected to read from.
    if (refusesWithoutCard(QString::fromLatin1(command.label))) {
        app.gTagMemory.AddItem(noSerialReason());
        return 4;
    }
    const bool oneBlock = blocksPerFrame == 1;
    const int items = oneBlock ? 1 : 2 * bytesPerBlock;
    const int itemBytes = oneBlock ? bytesPerBlock : 2;
    qint32 address = first;
    for (qint32 k = 0; k < count / blocksPerFrame; ++k) {
        FraAnswer->setVisible(oneBlock);
        const QString answer = BPrimeFrameExchange(BPrimeCommandByte(command, address), QString::fromLatin1(command.label));
        const bool good = GoodBPrimeAnswer(answer);
        if (good && oneBlock)
            showAnswerBytes(answer);
        for (int i = 0; i < items; ++i)
            app.gTagMemory.AddItem(good ? BPrimeItem(answer, itemBytes * i, itemBytes) : QStringLiteral("no answer"));
        Yield();
        // A board found gone ends the read as a stop does: every later frame would meet it.
        if (app.gStopRequested || tw::BoardLostInRun())
            return -1;
        address += blocksPerFrame;
    }
    return 4;
}

bool frmQA70NX_ISO14443B_BPRIME_UI::extRangeAccepted(qint32 from, qint32 to)
{
    if (!IsExtMode(tw::App().gWriteUserMode) || (from <= kLastExtBlock && to <= kLastExtBlock))
        return true;
    tw::Dialogs::MsgBox(QStringLiteral("EXT block address MUST BE <= 07"), tw::vbCritical,
                        QStringLiteral("Address management for EXT blocks"));
    return false;
}

void frmQA70NX_ISO14443B_BPRIME_UI::readButton(int mode)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    tw::AppState& app = tw::App();
    QListWidget* view = memory->lstReadView;
    QLineEdit* from = memory->txtUserAddress[0];
    QLineEdit* to = memory->txtUserAddress[1];
    memory->BeginRead(true);
    app.gWriteUserMode = static_cast<qint16>(mode);
    auto end = [this](bool listed) { memory->EndRead(listed); };

    if (!tw::CheckHexAddress(from->text()) || !tw::CheckHexAddress(to->text()))
        return end(true);
    const qint32 first = tw::HexValue(from->text()) & 0xFF;
    const qint32 last = tw::HexValue(to->text()) & 0xFF;
    tw::SetTextIfChanged(from, tw::HexFormatN(first, 2));
    tw::SetTextIfChanged(to, tw::HexFormatN(last, 2));
    if (!extRangeAccepted(first, last))
        return end(false);
    if (last < first) {
        tw::Dialogs::MsgBox(QStringLiteral("Address From MUST BE < Address To"), tw::vbCritical,
                            QStringLiteral("Address management for Multi Read"));
        return end(false);
    }
    const bool multi = mode == 1 || mode == 3;
    qint32 count = last - first + 1;
    if (multi)
        count = (count / 4 + (count % 4 ? 1 : 0)) * 4;
    // The view keeps its lines until the read has its own: the same lines
    // again are left as they are.
    view->setVisible(true);
    const qint32 pageSize = app.gProduct.PageSize;
    const qint32 result = multi ? ISO14443Bprime_MultiReadBlocks(first, count, pageSize)
                                : ISO14443Bprime_ReadBlocks(first, count, pageSize);
    if (result <= 0) {
        view->clear();
        memory->ShowBoardLost();
        return end(false);
    }
    memory->FillReadView(first, count, multi ? kLastBlock : 0xFF);
    end(true);
}

// ---------------------------------------------------------------------------
// Memory writes

void frmQA70NX_ISO14443B_BPRIME_UI::writeButton(int mode)
{
    if (tw::RefusedInRun(busy_))
        return;
    tw::FocusOnButton keep;
    static const char* const captions[4] = {"Write", "Update", "Write Ext", "Update Ext"};
    tw::AppState& app = tw::App();
    EnableButtons(false);
    memory->lblMSB->setVisible(true);
    memory->lblLSB->setVisible(true);
    const QString from = memory->txtUserAddress[0]->text();
    const QString to = memory->txtUserAddress[1]->text();
    if (!tw::CheckHexAddress(from) || !tw::CheckHexAddress(to)) {
        EnableButtons(true);
        return;
    }
    app.gWriteUserMode = static_cast<qint16>(mode);
    if (!extRangeAccepted(tw::HexValue(from), tw::HexValue(to))) {
        EnableButtons(true);
        return;
    }
    memory->OpenEditor(QString::fromLatin1(captions[mode]));
}

void frmQA70NX_ISO14443B_BPRIME_UI::ISO14443Bprime_WriteBlock(qint32 address, const QString& data)
{
    const BPrimeCommand& command = BPrimeWriteCommand(tw::App().gWriteUserMode);
    clearAnswerBoxes();
    if (refusesWithoutCard(QString::fromLatin1(command.label))) {
        tw::App().gTagMemory.AddItem(noSerialReason());
        return;
    }
    const QString answer = BPrimeFrameExchange(BPrimeCommandByte(command, address) + data,
                                               QString::fromLatin1(command.label));
    // A card may answer a write with no data ("80 00"): that is a good answer.
    const bool good = GoodBPrimeAnswer(answer);
    if (good)
        showAnswerBytes(answer);
    tw::App().gTagMemory.AddItem(good ? QStringLiteral("(00) No error during Prog sequence")
                                      : QStringLiteral("Error code"));
    Yield();
}

void frmQA70NX_ISO14443B_BPRIME_UI::WriteBlock(qint32 address, const QString& data)
{
    ISO14443Bprime_WriteBlock(address, data);
}

// The walk wraps within the blocks the mode reaches: 07 for the EXT blocks,
// 1F for the others.
qint32 frmQA70NX_ISO14443B_BPRIME_UI::WriteWrap() const
{
    return IsExtMode(tw::App().gWriteUserMode) ? kLastExtBlock : kLastBlock;
}

bool frmQA70NX_ISO14443B_BPRIME_UI::AcceptWriteRange(qint32 from, qint32 to)
{
    return extRangeAccepted(from, to);
}
