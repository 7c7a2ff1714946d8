#include "ndef/activation/Iso14443aActivation.h"

#include <QLineEdit>
#include <QTableWidget>

#include "iso14443a/Iso14443aFrames.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

namespace ndefa {

namespace {

constexpr int kCascadeLevels = 3;
const char* const kSelectCodes[kCascadeLevels] = {"93", "95", "97"};
const QString kCascadeTag = QStringLiteral("88");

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

QString Iso14443aActivation::exchange(int row, const QString& step, const QString& caption, const QString& frame,
                                      int flag, bool log)
{
    boxes_.frameName->setText(caption);
    const QString request = frame + tw::HexFormatN(flag, 2);
    tw::ReaderResult r = tw::Reader().QA70NXDll_SendReceive(request);
    if (r.status == 5) {
        if (reconnect_)
            reconnect_();
        r = tw::Reader().QA70NXDll_SendReceive(request);
    }
    boxes_.answerFrame->setText(AcceptedAnswer(r.answer));
    const QString answer = boxes_.answerFrame->text();
    SetCell(boxes_.steps, row, 0, step);
    SetCell(boxes_.steps, row, 1, u' ' + request);
    SetCell(boxes_.steps, row, 2, u' ' + answer);
    if (log && log_)
        log_->ExchangeLogEntry(boxes_.frameName->text(), tw::App().gDllKwSendReceive, request, answer);
    return answer;
}

bool Iso14443aActivation::Run(const ActivationOptions& options, bool log)
{
    boxes_.uid->clear();
    if (boxes_.steps)
        boxes_.steps->clearContents();
    if (exchange(1, QStringLiteral("REQ A"), QStringLiteral("ISO14443A REQ-A"), QStringLiteral("26"),
                 iso14443a::kFlagShortFrame, log)
            .isEmpty())
        return false;

    bool selected = false;
    for (int level = 1; level <= kCascadeLevels && !selected; ++level) {
        tw::WaitYields(1);
        const QString n = QString::number(level);
        const QString code = QString::fromLatin1(kSelectCodes[level - 1]);
        const QString uidPart = exchange(2 * level, QStringLiteral("ANTICOL ") + n,
                                         QStringLiteral("ISO14443A ANTICOL ") + n, code + QStringLiteral("20"),
                                         iso14443a::kFlagBytes, log);
        if (uidPart.isEmpty())
            return false;
        boxes_.uid->setText(boxes_.uid->text() +
                            (uidPart.startsWith(kCascadeTag) ? uidPart.mid(2, 6) : uidPart.left(8)));
        const QString sak = exchange(2 * level + 1, QStringLiteral("SELECT ") + n,
                                     QStringLiteral("ISO14443A SELECT ") + n, code + QStringLiteral("70") + uidPart,
                                     iso14443a::kFlagCrc, log)
                                .left(2);
        if (sak.isEmpty())
            return false;
        const bool nextLevel = (level == 1 && (sak == "04" || sak == "24")) || (level >= 2 && sak == "04");
        if (nextLevel && level == kCascadeLevels)
            return false;
        selected = !nextLevel;
    }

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
