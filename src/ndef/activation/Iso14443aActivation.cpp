/*
 * Activates one ISO14443-A tag and shows each step as it runs. ActivateOneTag chooses the steps,
 * and the lambda in Run turns each one into an exchange that sends the frame, fills the boxes and
 * the step grid, and logs it if asked. The exchanges gather a lost link in linkLost_, which Run
 * clears at the start and reads to set failure_.
 */
#include "ndef/activation/Iso14443aActivation.h"

#include <QLineEdit>
#include <QTableWidget>

#include "air/iso14443a/Iso14443aFrames.h"
#include "air/iso14443a/OneTagActivation.h"
#include "shell/FrameRefusal.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/Wait.h"

namespace ndefa {

namespace {

// Run's clearContents deletes the cells' items, so the first text in a cell has to create one; the
// table then owns it. Without a grid this does nothing.
void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (!grid)
        return;
    QTableWidgetItem* item = grid->item(row, column);
    if (!item)
        grid->setItem(row, column, item = new QTableWidgetItem);
    item->setText(text);
}

}  // namespace

Iso14443aActivation::Iso14443aActivation(ActivationBoxes boxes, tw::ExchangeLog* log, Reconnect reconnect)
    : boxes_(boxes), log_(log), reconnect_(std::move(reconnect))
{
}

QString Iso14443aActivation::AcceptedAnswer(const QString& answer)
{
    return iso14443a::TransmitFrameData(answer);
}

// Returns the answer as AcceptedAnswer leaves it, while readerAnswer receives the reader's own
// text. A refused frame returns an empty string, leaves readerAnswer untouched and adds no line to
// grid or log.
QString Iso14443aActivation::exchange(int row, const QString& step, const QString& caption, const QString& frame,
                                      int flag, bool log, QString* readerAnswer)
{
    boxes_.frameName->setText(caption);
    const QString request = frame + tw::HexFormatN(flag, 2);
    if (tw::RefusesFrame(request, caption,
                         {nullptr, [this](const QString& t) { boxes_.answerFrame->setText(t); }, log ? log_ : nullptr}))
        return {};
    const tw::ReaderResult r = tw::WithReconnect([&] { return tw::Reader().QA70NXDll_SendReceive(request); },
                                                 [this] { return reconnect_ ? reconnect_() : tw::kLinkAbsent; });
    // Kept once set, so a later exchange that works doesn't hide an earlier loss.
    linkLost_ = linkLost_ || tw::LinkStayedLost(r);
    boxes_.answerFrame->setText(AcceptedAnswer(r.answer));
    const QString answer = boxes_.answerFrame->text();
    SetCell(boxes_.steps, row, 0, step);
    SetCell(boxes_.steps, row, 1, u' ' + request);
    SetCell(boxes_.steps, row, 2, u' ' + answer);
    if (log && log_)
        log_->ExchangeLogEntry(boxes_.frameName->text(), tw::App().gDllKwSendReceive, request, answer);
    if (readerAnswer)
        *readerAnswer = r.answer;
    return answer;
}

// True means the tag was selected. failure_ is assigned on success as well, so it has a meaning
// only after false.
bool Iso14443aActivation::Run(const ActivationOptions& options, bool log)
{
    boxes_.uid->clear();
    linkLost_ = false;
    if (boxes_.steps)
        boxes_.steps->clearContents();
    iso14443a::OneTagActivationRow row;
    row.rule = iso14443a::CascadeRule::SakValue;
    const auto send = [this, log](const iso14443a::ActivationStep& s) {
        using Kind = iso14443a::ActivationStepKind;
        const QString n = QString::number(s.level);
        const QString name = s.kind == Kind::Wake            ? QStringLiteral("REQ A")
                             : s.kind == Kind::Anticollision ? QStringLiteral("ANTICOL ") + n
                                                             : QStringLiteral("SELECT ") + n;
        const int gridLine = s.kind == Kind::Wake ? 1 : s.kind == Kind::Anticollision ? 2 * s.level : 2 * s.level + 1;
        QString answer;
        exchange(gridLine, name, QStringLiteral("ISO14443A ") + (s.kind == Kind::Wake ? QStringLiteral("REQ-A") : name),
                 s.frame, s.flag, log, &answer);
        return answer;
    };
    const iso14443a::ActivationResult result = iso14443a::ActivateOneTag(row, send);
    boxes_.uid->setText(result.uid);
    // A collision outranks a lost link, since it shows that tags did answer.
    failure_ = result.end == iso14443a::ActivationEnd::Collision ? tw::NoTagReason::Collision
               : linkLost_                                        ? tw::NoTagReason::BoardLost
                                                                  : tw::NoTagReason::NoAnswer;
    if (result.end == iso14443a::ActivationEnd::Collision && log && log_)
        log_->Note(boxes_.frameName->text(), QLatin1String(iso14443a::kCollisionLine));
    if (result.end != iso14443a::ActivationEnd::Selected)
        return false;

    // These answers are shown but not checked: the result stays true whatever the tag replies. In
    // the RATS parameter, the digit 8 announces frames of up to 256 bytes, 4 up to 48.
    if (options.ratsAndPps) {
        exchange(8, QStringLiteral("RATS"), QStringLiteral("ISO14443-A RATS"),
                 options.longFrames ? QStringLiteral("E080") : QStringLiteral("E040"), iso14443a::kFlagCrc, log);
        exchange(9, QStringLiteral("PPS"), QStringLiteral("ISO14443-A PPS"), QStringLiteral("D01100"),
                 iso14443a::kFlagCrc, log);
    }
    tw::WaitYields(1);
    return true;
}

}  // namespace ndefa
