#include "air/iso14443a/OneTagActivation.h"

#include "air/iso14443a/Iso14443aFrames.h"
#include "shell/HexText.h"
#include "shell/Wait.h"

namespace iso14443a {

namespace {

constexpr int kCascadeLevels = 3;
constexpr int kSakCascadeBit = 0x04;
const QString kCascadeTag = QStringLiteral("88");

}  // namespace

bool AsksForNextLevel(CascadeRule rule, int level, const QString& uidPart, const QString& sak)
{
    switch (rule) {
    case CascadeRule::SakBit: {
        bool ok = false;
        const int value = tw::HexValue(sak, &ok);
        return ok && (value & kSakCascadeBit);
    }
    case CascadeRule::SakValue:
        return sak.compare(QLatin1String("04"), Qt::CaseInsensitive) == 0 ||
               (level == 1 && sak.compare(QLatin1String("24"), Qt::CaseInsensitive) == 0);
    case CascadeRule::CascadeTag: return uidPart.startsWith(kCascadeTag) && level < kCascadeLevels;
    }
    return false;
}

QString SelectCode(int level) { return tw::HexFormatN(0x93 + 2 * (level - 1), 2); }

bool AnswerShowsCollision(const QString& answer)
{
    return tw::AnswerShowsCollision(answer, tw::StatusTrailer::Iso14443a);
}

tw::ActivationOutcome OutcomeOf(const ActivationResult& result)
{
    switch (result.end) {
    case ActivationEnd::Selected: return tw::ActivationOutcome::OneCard;
    case ActivationEnd::Collision: return tw::ActivationOutcome::Collided;
    case ActivationEnd::NoAnswer:
    case ActivationEnd::NotSelected: break;
    }
    return tw::ActivationOutcome::NoCard;
}

int WakeAttempts(const tw::ActivationState& state)
{
    return state.collided() || state.cardActivated() ? 2 : 1;
}

ActivationResult ActivateOneTag(const OneTagActivationRow& row, const SendActivationStep& send)
{
    ActivationResult result;
    // One step sent; false ends the run with `result.end` set.
    auto step = [&](const ActivationStep& s, QString* bytes) {
        result.level = s.level;
        result.lastStep = s.kind;
        const QString answer = send(s);
        // Cards of different ATQA collide in the wake-up's answer as a matter of
        // course (ISO/IEC 14443-3 goes on to the anticollision, where only the
        // cards that take part in it answer); in the UID and the SAK a collision
        // means the bytes belong to no single card.
        if (s.kind != ActivationStepKind::Wake && AnswerShowsCollision(answer)) {
            result.end = ActivationEnd::Collision;
            result.uid.clear();
            return false;
        }
        *bytes = TransmitFrameData(answer);
        if (bytes->isEmpty()) {
            result.end = ActivationEnd::NoAnswer;
            return false;
        }
        return true;
    };

    const ActivationStep wake{ActivationStepKind::Wake, 0,
                              row.wupa ? QStringLiteral("52") : QStringLiteral("26"), kFlagShortFrame};
    bool woken = false;
    for (int attempt = 0; attempt < std::max(1, row.wakeAttempts) && !woken; ++attempt) {
        woken = step(wake, &result.atqa);
    }
    if (!woken)
        return result;

    for (int level = 1; level <= kCascadeLevels; ++level) {
        tw::WaitYields(1);
        const QString sel = SelectCode(level);
        QString uidPart;
        if (!step({ActivationStepKind::Anticollision, level, sel + row.anticollisionArgument, kFlagBytes}, &uidPart))
            return result;
        // Four bytes and their BCC; a cascade tag in front leaves three UID bytes here.
        uidPart = uidPart.left(10);
        result.uid += uidPart.startsWith(kCascadeTag) ? uidPart.mid(2, 6) : uidPart.left(8);
        QString sak;
        if (!step({ActivationStepKind::Select, level, sel + QStringLiteral("70") + uidPart, kFlagCrc}, &sak))
            return result;
        result.sak = sak.left(2);
        if (!AsksForNextLevel(row.rule, level, uidPart, result.sak)) {
            result.end = ActivationEnd::Selected;
            return result;
        }
    }
    result.end = ActivationEnd::NotSelected;
    return result;
}

}  // namespace iso14443a
