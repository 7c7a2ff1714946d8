#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "shell/ReaderLibrary.h"

// The one rule every window applies before a request made of typed text goes to
// the reader: the text must be whole hexadecimal bytes. Half a byte, or a character
// that is no hex digit, would reach the tag as some other command, or as none the
// user asked for, so such a request never leaves the window; the window says why,
// in its answer box and its log, in the same words everywhere, and nothing it shows
// or saves reads as if the request had been sent.
namespace tw {

class ExchangeLog;

// The status of a request that was never sent, and the result standing for it.
constexpr qint32 kRefusedStatus = -2;
inline ReaderResult RefusedRequest() { return {kRefusedStatus, QString()}; }

// Why a request made of this text is not sent; empty when it is whole hex bytes.
QString FrameRefusalReason(const QString& frame);

// Why a request is not sent when a part only an earlier exchange can give (a card's
// PUPI, its IDm) is empty: `what` names the part, `from` the exchange that gives it.
// Sent without it the request would reach every card, or none, as no command the
// user asked for. Empty when the part is there.
QString MissingPartReason(const QString& part, const QString& what, const QString& from);

// Why a request is not sent after an activation that cards answered together: none of
// them was picked, so the part the request needs (`what`, which `from` gives) never came.
// Empty when the activation did not collide.
QString CollidedActivationReason(bool collided, const QString& what, const QString& from);
// The same for the ISO14443-A activation, whose anticollision finds the UID.
inline QString NoUidAfterCollision(bool collided)
{
    return CollidedActivationReason(collided, QStringLiteral("UID"), QStringLiteral("an anticollision"));
}

// The reason of the first of the texts (the parts a request is made of, each of them
// bytes of their own: a box for a UID, an AFI, a parameter) that is not whole hex
// bytes; empty when every part is. An empty part adds no byte and passes.
QString FirstPartRefusal(const QStringList& parts);

// Why a request that names one tag by its UID (an ISO15693 command with the address flag,
// a Select) is not sent when no tag has been picked: without its UID the tags would take
// the bytes behind the command for one, and none, or some other tag, would answer. A picked
// UID that is not 16 hex digits names no tag either. Empty when the request names no tag
// or a whole UID is picked.
QString MissingAddressReason(bool namesItsTag, const QString& pickedUid);

// Where a window shows a refusal. Unset hooks and a null log are left alone.
struct RefusalView {
    std::function<void(const QString&)> showRequest;  // emptied: nothing went out
    std::function<void(const QString&)> showAnswer;   // says why
    ExchangeLog* log = nullptr;                        // "title : why", no sent entry
};

// Shows a refusal `why` (non-empty) under `title`: the data warning (for typed text that is
// not whole hex bytes), the request box emptied, the answer box and a log line saying why.
void ShowFrameRefusal(const QString& why, const QString& title, const RefusalView& view, bool dataWarning = true);

// True when the frame is refused (and the refusal shown as ShowFrameRefusal does);
// false, with nothing shown, when it is whole hex bytes and may be sent.
bool RefusesFrame(const QString& frame, const QString& title, const RefusalView& view);
// The same over the parts of one request (FirstPartRefusal).
bool RefusesParts(const QStringList& parts, const QString& title, const RefusalView& view);
// True when `part` is empty (MissingPartReason), the refusal shown as ShowFrameRefusal
// does but without the data warning: nothing typed is wrong, the part is still to come.
bool RefusesMissingPart(const QString& part, const QString& what, const QString& from, const QString& title,
                        const RefusalView& view);
// True when `why` (a CollidedActivationReason) is not empty, the refusal shown as
// RefusesMissingPart shows it.
bool RefusesAfterCollision(const QString& why, const QString& title, const RefusalView& view);

} // namespace tw
