#include "shell/ActivationState.h"

namespace tw {

namespace {
// The error bits of a status trailer: for ISO14443-A the collision, CRC and parity bits
// (its low nibble counts the significant bits of the first byte, no error).
constexpr int kIso14443aErrorBits = 0xB0;
} // namespace

ActivationOutcome OutcomeOfAnswer(const QString& answer, StatusTrailer trailer)
{
    const AnswerJudgement judged = JudgeAnswer(answer, trailer);
    if (judged.collision)
        return ActivationOutcome::Collided;
    const int errors = trailer == StatusTrailer::Iso14443a ? judged.status & kIso14443aErrorBits : judged.status;
    if (judged.received && errors == 0 && !judged.frame.isEmpty())
        return ActivationOutcome::OneCard;
    return ActivationOutcome::NoCard;
}

} // namespace tw
