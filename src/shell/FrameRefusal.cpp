#include "shell/FrameRefusal.h"

#include "shell/ExchangeLog.h"
#include "shell/HexText.h"

namespace tw {

QString FrameRefusalReason(const QString& frame)
{
    if (IsWholeHexBytes(frame))
        return {};
    if (!IsHexText(frame))
        return QStringLiteral("NOT SENT : a frame holds hexadecimal digits only");
    return QStringLiteral("NOT SENT : %1 digits, a frame is whole bytes (an even number of digits)")
        .arg(frame.size());
}

QString MissingPartReason(const QString& part, const QString& what, const QString& from)
{
    if (!part.isEmpty())
        return {};
    return QStringLiteral("NOT SENT : no %1, %2 must find one card first").arg(what, from);
}

QString CollidedActivationReason(bool collided, const QString& what, const QString& from)
{
    return collided ? MissingPartReason(QString(), what, from) : QString();
}

QString FirstPartRefusal(const QStringList& parts)
{
    // An empty part adds no byte to the request.
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        const QString why = FrameRefusalReason(part);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QString MissingAddressReason(bool namesItsTag, const QString& pickedUid)
{
    // An ISO15693 UID is eight bytes: with fewer, or with a character that is no hex digit,
    // the tags would take bytes of the parameters for the rest of it, as with none.
    if (!namesItsTag || (pickedUid.size() == 16 && IsHexText(pickedUid)))
        return {};
    return QStringLiteral("NOT SENT : pick a tag in the inventory list first");
}

void ShowFrameRefusal(const QString& why, const QString& title, const RefusalView& view, bool dataWarning)
{
    // The data warning every request of typed text that is refused shows.
    if (dataWarning)
        CheckHexData(QString());
    if (view.showRequest)
        view.showRequest(QString());
    if (view.showAnswer)
        view.showAnswer(why);
    if (view.log)
        view.log->EventLine(title + QStringLiteral(" : ") + why);
}

namespace {
bool ShowsRefusal(const QString& why, const QString& title, const RefusalView& view)
{
    if (why.isEmpty())
        return false;
    ShowFrameRefusal(why, title, view);
    return true;
}
} // namespace

bool RefusesFrame(const QString& frame, const QString& title, const RefusalView& view)
{
    return ShowsRefusal(FrameRefusalReason(frame), title, view);
}

bool RefusesParts(const QStringList& parts, const QString& title, const RefusalView& view)
{
    return ShowsRefusal(FirstPartRefusal(parts), title, view);
}

bool RefusesMissingPart(const QString& part, const QString& what, const QString& from, const QString& title,
                        const RefusalView& view)
{
    return RefusesAfterCollision(MissingPartReason(part, what, from), title, view);
}

bool RefusesAfterCollision(const QString& why, const QString& title, const RefusalView& view)
{
    if (why.isEmpty())
        return false;
    ShowFrameRefusal(why, title, view, false);
    return true;
}

} // namespace tw
