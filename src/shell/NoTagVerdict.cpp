#include "shell/NoTagVerdict.h"

#include "shell/ReaderLink.h"

namespace tw {

NoTagReason NoTagReasonOf(const ReaderResult& result, StatusTrailer trailer)
{
    if (LinkStayedLost(result))
        return NoTagReason::BoardLost;
    if (AnswerShowsCollision(result.answer, trailer))
        return NoTagReason::Collision;
    return NoTagReason::NoAnswer;
}

QString NoTagVerdict(const QString& prefix, const QString& noAnswer, NoTagReason reason)
{
    switch (reason) {
    case NoTagReason::NoAnswer: break;
    case NoTagReason::Collision: return prefix + QLatin1String(kCollisionLine);
    case NoTagReason::BoardLost: return prefix + QLatin1String(kBoardLostReason);
    }
    return prefix + noAnswer;
}

} // namespace tw
