// Frames of the console: the shared send with its transmission flag, the
// flag and response-analysis panels, any raw frame, REQA/WUPA/HLTA, the
// cascade levels by hand, the two anticollision processes, RATS and PPS.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

#include "air/iso14443a/Iso14443aFrames.h"
#include "air/iso14443a/OneTagActivation.h"
#include "iso14443a/frmQA70NX_ISO14443A_UI.h"
#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/Crc.h"
#include "shell/FrameRefusal.h"
#include "shell/HexText.h"
#include "shell/ScreenRate.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"

using namespace iso14443a;

// A box is rewritten only when its text changes (tw::SetTextIfChanged): a run
// of exchanges shows the same flag, result code and status hundreds of times,
// and every rewrite lays the text out again.
using tw::SetTextIfChanged;

tw::ReaderResult frmQA70NX_ISO14443A_UI::sendReceive(const QString& request, bool topaz)
{
    // A command of a frame or two is over before the screen's next frame: the
    // console shows its end, not what it showed when it yielded on the way.
    tw::PaintNoSoonerThanAFrameFromNow(this);
    return tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                             [this, topaz] { return reconnect(topaz); });
}

void frmQA70NX_ISO14443A_UI::clearExchangeBoxes()
{
    SetTextIfChanged(txt_ISO14443A_request, {});
    SetTextIfChanged(txt_ISO14443A_answer, {});
}

void frmQA70NX_ISO14443A_UI::clearAnalysis()
{
    for (QLineEdit* l : lblAnswerAnalysis)
        SetTextIfChanged(l, {});
    for (QCheckBox* c : chk_respflag)
        c->setChecked(false);
}

QString frmQA70NX_ISO14443A_UI::exchange(const QString& request, const QString& label, bool topaz,
                                        const QStringList& parts)
{
    const tw::RefusalView view{[this](const QString& t) { SetTextIfChanged(txt_ISO14443A_request, t); },
                               [this](const QString& t) { SetTextIfChanged(txt_ISO14443A_answer, t); }, &log_};
    if (tw::RefusesParts(parts, label, view) || tw::RefusesFrame(request, label, view))
        return {};
    const tw::ReaderResult r = sendReceive(request, topaz);
    SetTextIfChanged(txt_ISO14443A_request, request);
    SetTextIfChanged(txt_ISO14443A_answer, r.answer);
    log_.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);
    return r.answer;
}

// The frame goes with the flag its kind takes and is logged under `label`;
// the caller shows it in the frame panel.
frmQA70NX_ISO14443A_UI::SentFrame frmQA70NX_ISO14443A_UI::ISO14443A_TransmitFrame(QString& frameText,
                                                                                 const QString& label)
{
    const FrameKind kind = TransmitFrameKind(frameText);
    frameText = kind.frame;
    const QString request = frameText + QStringLiteral(" ") + tw::HexFormatN(kind.flag, 2);
    const QString sentRequest = tw::RemoveBlanks(request);
    const tw::ReaderResult r = sendReceive(sentRequest);
    log_.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);
    const SentFrame sent{sentRequest, r.answer, TransmitFrameData(r.answer)};
    tw::WaitYields(1);
    return sent;
}

void frmQA70NX_ISO14443A_UI::ISO14443A_ShowTransmissionFlag(int flag)
{
    SetTextIfChanged(txt_ISO14443A_transFlag, tw::HexFormatN(flag & 0xFF, 2));
    for (int i = 0; i < 8; ++i)
        chk_QA70NX_transmission_flag[i]->setChecked(flag & (1 << i));
}

void frmQA70NX_ISO14443A_UI::ISO14443A_ShowResponseAnalysis(const QString& answerText, bool topaz)
{
    if (answerText.startsWith(u"8000") || !answerText.startsWith(u"80"))
        return;
    const AnswerFields f = topaz ? SplitTopazAnswer(answerText) : SplitAnswer(answerText);
    SetTextIfChanged(lblAnswerAnalysis[0], f.resultCode);
    SetTextIfChanged(lblAnswerAnalysis[1], f.length);
    SetTextIfChanged(lblAnswerAnalysis[2], f.data);
    if (topaz)
        return;
    SetTextIfChanged(lblAnswerAnalysis[3], f.errorStatus);
    SetTextIfChanged(lblAnswerAnalysis[4], f.collisionByte);
    SetTextIfChanged(lblAnswerAnalysis[5], f.collisionBit);
    bool ok = false;
    const int status = tw::HexValue(f.errorStatus, &ok);
    for (int i = 0; i < 8; ++i)
        chk_respflag[i]->setChecked(ok && (status & (1 << i)));
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_SendFrame_Click()
{
    const QString request = txt_ISO14443A_AnyFrame->text();
    if (request.isEmpty()) {
        tw::WaitYields(1);
        return;
    }
    exchange(request, QStringLiteral("SEND FRAME"));
}

// ---- REQA, WUPA, HLTA ---------------------------------------------------------

namespace {
struct WakeRow {
    const char* request;
    int flagShown;
    const char* label;
};
const WakeRow kReqa{"2607", kFlagShortFrame, "ISO14443-A REQA"};
const WakeRow kWupa{"5207", kFlagShortFrame, "ISO14443-A WUPA"};
// HLTA goes with flag 28 (the reader's CRC) and shows 00.
const WakeRow kHlta{"500028", 0x00, "ISO14443-A HLTA"};
}  // namespace

// The answer box and the analysis are written once, with the answer: the
// same answer again leaves them as they are.
void frmQA70NX_ISO14443A_UI::showAnalysisOf(const QString& answer)
{
    if (answer.startsWith(u"80") && !answer.startsWith(u"8000"))
        ISO14443A_ShowResponseAnalysis(answer, false);
    else
        clearAnalysis();
}

void frmQA70NX_ISO14443A_UI::levelExchange(const QString& request, const QString& label, int flag,
                                           const QStringList& parts)
{
    ISO14443A_ShowTransmissionFlag(flag);
    const QString answer = exchange(request, label, false, parts);
    showAnalysisOf(answer);
    if (answer.startsWith(u"8000"))
        tw::WaitYields(1);
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_REQA_Click()
{
    levelExchange(QString::fromLatin1(kReqa.request), QString::fromLatin1(kReqa.label), kReqa.flagShown);
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_WUPA_Click()
{
    levelExchange(QString::fromLatin1(kWupa.request), QString::fromLatin1(kWupa.label), kWupa.flagShown);
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_HLTA_Click()
{
    levelExchange(QString::fromLatin1(kHlta.request), QString::fromLatin1(kHlta.label), kHlta.flagShown);
}

// ---- cascade levels by hand ---------------------------------------------------

QString frmQA70NX_ISO14443A_UI::collidedActivationRefusal() const
{
    return activation_.Refusal();
}

bool frmQA70NX_ISO14443A_UI::refusesCollidedActivation(const QString& label)
{
    if (!activation_.collided())
        return false;
    clearAnalysis();
    return activation_.Refuses(label, {[this](const QString& t) { SetTextIfChanged(txt_ISO14443A_request, t); },
                                      [this](const QString& t) { SetTextIfChanged(txt_ISO14443A_answer, t); }, &log_});
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Click(int index)
{
    ISO14443A_ShowTransmissionFlag(kFlagBytes);
    levelExchange(SelectCode(index + 1) + txtISO14443A_Anticol_Arg->text() + txt_ISO14443A_transFlag->text(),
                  QStringLiteral("ISO14443-A ANTICOL %1").arg(index + 1), kFlagBytes,
                  {txtISO14443A_Anticol_Arg->text()});
    if (tw::AnswerShowsCollision(txt_ISO14443A_answer->text(), tw::StatusTrailer::Iso14443a)) {
        activation_.Collided();
        log_.Note(QStringLiteral("ISO14443-A ANTICOL %1").arg(index + 1), QLatin1String(kCollisionLine));
    }
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Select_Click(int index)
{
    ISO14443A_ShowTransmissionFlag(kFlagCrc);
    levelExchange(SelectCode(index + 1) + QStringLiteral("70") + txtUIDforSelect123->text() +
                      txt_ISO14443A_transFlag->text(),
                  QStringLiteral("ISO14443-A SELECT %1").arg(index + 1), kFlagCrc, {txtUIDforSelect123->text()});
    // A SAK from one card: that card is selected.
    activation_.Record(tw::OutcomeOfAnswer(txt_ISO14443A_answer->text(), tw::StatusTrailer::Iso14443a));
}

// ---- the anticollision grid ------------------------------------------------------

void frmQA70NX_ISO14443A_UI::clearGrid()
{
    blankGrid();
    for (int c = 0; c < 3; ++c)
        gridCell(0, c, c == 0 ? QStringLiteral(" ") : c == 1 ? QStringLiteral("request") : QStringLiteral("answer"));
}

// The grid's cells are emptied in place rather than dropped: dropping them
// resets the whole table, which then lays itself out and repaints, where a run
// that fills the same rows again changes nothing the user sees.
void frmQA70NX_ISO14443A_UI::blankGrid()
{
    fgAnticolProcess->clearSelection();
    fgAnticolProcess->setCurrentIndex({});
    for (int r = 0; r < fgAnticolProcess->rowCount(); ++r)
        for (int c = 0; c < fgAnticolProcess->columnCount(); ++c)
            if (QTableWidgetItem* item = fgAnticolProcess->item(r, c))
                item->setText({});
}

// The rows a run did not write (the caption row among them) are emptied once
// it is over, not before: a run that fills the same rows again changes no cell.
void frmQA70NX_ISO14443A_UI::blankGridRowsBut(const QList<int>& written)
{
    fgAnticolProcess->clearSelection();
    fgAnticolProcess->setCurrentIndex({});
    for (int r = 0; r < fgAnticolProcess->rowCount(); ++r)
        for (int c = 0; !written.contains(r) && c < fgAnticolProcess->columnCount(); ++c)
            if (QTableWidgetItem* item = fgAnticolProcess->item(r, c))
                item->setText({});
}

void frmQA70NX_ISO14443A_UI::gridCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = fgAnticolProcess->item(row, column))
        item->setText(text);
    else
        fgAnticolProcess->setItem(row, column, new QTableWidgetItem(text));
}

void frmQA70NX_ISO14443A_UI::gridRow(int row, const QString& name, const QString& request, const QString& answer)
{
    gridCell(row, 0, name);
    gridCell(row, 1, request);
    gridCell(row, 2, answer);
}

// After a collision the grid's line under the step that collided says why no UID
// came (the UID box stays empty), across the grid's three columns. A process only
// collides at an ANTICOL step, so the line under it is free; it joins `written`.
void frmQA70NX_ISO14443A_UI::showProcessOutcome(bool collided, QList<int>& written)
{
    if (!collided || written.isEmpty()) {
        if (fgAnticolProcess->columnSpan(outcomeRow_, 0) > 1)
            fgAnticolProcess->setSpan(outcomeRow_, 0, 1, 1);
        return;
    }
    const int row = std::min(written.last() + 1, fgAnticolProcess->rowCount() - 1);
    if (row != outcomeRow_ && fgAnticolProcess->columnSpan(outcomeRow_, 0) > 1)
        fgAnticolProcess->setSpan(outcomeRow_, 0, 1, 1);
    outcomeRow_ = row;
    gridRow(row, QString::fromLatin1(kCollisionLine), QString(), QString());
    if (fgAnticolProcess->columnSpan(row, 0) != fgAnticolProcess->columnCount())
        fgAnticolProcess->setSpan(row, 0, 1, fgAnticolProcess->columnCount());
    written << row;
}

// "Anticollision Process": REQA, then each level's ANTICOLLISION and SELECT
// while the level's UID part carries the cascade tag.
void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process_Click()
{
    tw::BusyGuard run(busy_);
    if (run)
        runAnticollisionProcess();
}

iso14443a::ActivationResult frmQA70NX_ISO14443A_UI::runAnticollisionProcess()
{
    EnableConsoleButtons(false);
    type2Pages_ = type2LeastPages_ = 0;   // another tag may answer now

    OneTagActivationRow row;
    row.rule = CascadeRule::CascadeTag;
    row.anticollisionArgument = txtISO14443A_Anticol_Arg->text();
    row.wakeAttempts = WakeAttempts(activation_);
    QString label;
    // The flag, request, answer and analysis boxes show the last step's
    // exchange; the steps before it are in the grid and the log. They are
    // written once, at the end, so a run like the one before repaints none.
    int lastFlag = -1;
    QList<int> gridLines;
    QString lastRequest, lastAnswer;
    const auto send = [&](const ActivationStep& step) {
        static const char* names[] = {"ANTICOL 1", "SELECT 1", "ANTICOL 2", "SELECT 2", "ANTICOL 3", "SELECT 3"};
        const bool wake = step.kind == ActivationStepKind::Wake;
        const bool select = step.kind == ActivationStepKind::Select;
        const int gridLine = wake ? 1 : select ? 2 * step.level + 1 : 2 * step.level;
        const QString name = wake ? QStringLiteral("REQ A") : QString::fromLatin1(names[gridLine - 2]);
        label = wake     ? QStringLiteral("ISO14443-A REQA")
                : select ? QStringLiteral("ISO14443-A SELECT %1").arg(step.level)
                         : QStringLiteral("ISO14443-A ANTICOL %1").arg(step.level);
        const QString request = step.frame + tw::HexFormatN(step.flag, 2);
        const tw::ReaderResult r = sendReceive(request);
        lastFlag = step.flag;
        lastRequest = request;
        lastAnswer = r.answer;
        gridLines << gridLine;
        gridRow(gridLine, name, QStringLiteral(" ") + request, QStringLiteral(" ") + r.answer);
        log_.ExchangeLogEntry(label, tw::App().gDllKwSendReceive, request, r.answer);
        if (r.answer.startsWith(u"8000"))
            tw::WaitYields(1);
        return r.answer;
    };
    const ActivationResult result = ActivateOneTag(row, send);
    activation_.Record(OutcomeOf(result));
    showProcessOutcome(result.end == ActivationEnd::Collision, gridLines);
    blankGridRowsBut(gridLines);
    if (lastFlag >= 0) {
        ISO14443A_ShowTransmissionFlag(lastFlag);
        SetTextIfChanged(txt_ISO14443A_request, lastRequest);
        SetTextIfChanged(txt_ISO14443A_answer, lastAnswer);
        showAnalysisOf(lastAnswer);
    }
    SetTextIfChanged(txtAnticolisionProcessUID, result.uid);
    if (result.end == ActivationEnd::Collision)
        log_.Note(label, QLatin1String(kCollisionLine));
    tw::WaitYields(1);
    EnableConsoleButtons(true);
    return result;
}

// ---- one-tag anticollision and selection ------------------------------------------

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_Anticol_Process_NEW_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    EnableConsoleButtons(false);
    fgAnticolProcess->setVisible(true);
    ISO14443A_AnticollisionProcess();
    EnableConsoleButtons(true);
}

bool frmQA70NX_ISO14443A_UI::ISO14443A_AnticollisionProcess()
{
    type2Pages_ = type2LeastPages_ = 0;   // another tag may answer now
    OneTagActivationRow row;
    row.wupa = chkREQAorWUPA->isChecked();
    row.rule = CascadeRule::SakBit;
    row.wakeAttempts = WakeAttempts(activation_);
    // The frame panel shows the last step's frame, its name and its answer;
    // the steps before it are in the grid and the log. It is written once, at
    // the end, so a run like the one before repaints none of it.
    QString lastRequest, lastLabel;
    SentFrame last;
    QList<int> gridLines;
    // Each step goes through the frame transmission: the console computes the
    // SELECT's CRC_A itself and sends it with flag 08.
    const auto send = [&](const ActivationStep& step) {
        QString name, label, frame = step.frame;
        switch (step.kind) {
        case ActivationStepKind::Wake:
            name = row.wupa ? QStringLiteral("  WUP A") : QStringLiteral("  REQ A");
            label = row.wupa ? QStringLiteral("ISO14443A WUP-A") : QStringLiteral("ISO14443A REQ-A");
            break;
        case ActivationStepKind::Anticollision:
            name = QStringLiteral("  ANTICOL %1").arg(step.level);
            label = QStringLiteral("ISO14443A ANTICOL %1").arg(step.level);
            break;
        case ActivationStepKind::Select:
            name = QStringLiteral("  SELECT %1").arg(step.level);
            label = QStringLiteral("ISO14443A SELECT %1").arg(step.level);
            frame += tw::CRC_A_OfHexString(frame);
            break;
        }
        lastRequest = frame;
        lastLabel = label;
        last = ISO14443A_TransmitFrame(frame, label);
        const int gridLine = step.kind == ActivationStepKind::Wake ? 1
                             : step.kind == ActivationStepKind::Anticollision ? 2 * step.level
                                                                               : 2 * step.level + 1;
        gridLines << gridLine;
        gridRow(gridLine, name, frame + QStringLiteral(" "), last.data + QStringLiteral(" "));
        if (step.kind == ActivationStepKind::Wake) {
            const SensRes sens = last.data.isEmpty() ? NoSensRes() : DecodeSensRes(last.data);
            lblSensRepFrame->setText(sens.frame);
            lblSensRepUID->setText(sens.uidSize);
            lblSensRepRFUbit->setText(sens.rfuBit);
            lblSensRepAnticolBits->setText(sens.anticolBits);
            lblSensRepRFUbits->setText(sens.rfuBits);
        }
        return last.answer;
    };
    const ActivationResult result = ActivateOneTag(row, send);
    activation_.Record(OutcomeOf(result));
    showProcessOutcome(result.end == ActivationEnd::Collision, gridLines);
    blankGridRowsBut(gridLines);
    if (!gridLines.isEmpty()) {
        SetTextIfChanged(txtRequestFrame, lastRequest);
        SetTextIfChanged(txtFrameName, lastLabel);
        SetTextIfChanged(txtAnswerFrame, last.answer);
        // The pair shows the last step's exchange whole: its request beside its card's bytes.
        SetTextIfChanged(txt_ISO14443A_request, last.request);
        SetTextIfChanged(txt_ISO14443A_answer, last.data);
    }
    SetTextIfChanged(txtAnticolisionProcessUID, result.uid);
    if (result.end == ActivationEnd::Collision) {
        // The answer analysis ticks "collision detected" from the answer that collided.
        showAnalysisOf(last.answer);
        log_.Note(txtFrameName->text(), QLatin1String(kCollisionLine));
    }
    tw::WaitYields(1);
    return result.end == ActivationEnd::Selected;
}

// ---- RATS and PPS -------------------------------------------------------------------

namespace {
void RatsPpsAnswer(frmQA70NX_ISO14443A_UI& w, const QString& answer)
{
    if (answer.startsWith(u"8000"))
        tw::WaitYields(1);
    else if (answer.startsWith(u"80"))
        w.ISO14443A_ShowResponseAnalysis(answer, false);
}
}  // namespace

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_RATS_Click()
{
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A RATS")))
        return;
    RatsPpsAnswer(*this, exchange(QStringLiteral("E0") + txtRATS_parameter->text() + QStringLiteral("28"),
                                  QStringLiteral("ISO14443-A RATS"), false, {txtRATS_parameter->text()}));
}

void frmQA70NX_ISO14443A_UI::cmd_ISO14443A_PPS_Click()
{
    if (refusesCollidedActivation(QStringLiteral("ISO14443-A PPS")))
        return;
    RatsPpsAnswer(*this, exchange(QStringLiteral("D0") + txtPPS_parameter[0]->text() + txtPPS_parameter[1]->text() +
                                      QStringLiteral("28"),
                                  QStringLiteral("ISO14443-A PPS"), false,
                                  {txtPPS_parameter[0]->text(), txtPPS_parameter[1]->text()}));
}
