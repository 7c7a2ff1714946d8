/*
 * Drives one initialisation through the caller's callbacks in a fixed order: ask, write the
 * container, write the empty message, read back, compare, note.
 */
#include "ndef/TagInitialisation.h"

#include "shell/Dialogs.h"

namespace ndef {

void InitialiseTag(const TagInitialisation& row)
{
    // A tag without a message gets no question; any reply but Yes ends here, before the first
    // write.
    if (row.holdsMessage() &&
        tw::Dialogs::MsgBox(
            QStringLiteral("The tag holds an NDEF message: the initialisation replaces it with an empty one. Go on?"),
            tw::vbYesNo | tw::vbQuestion, QStringLiteral("Tag initialisation")) != tw::vbYes) {
        row.note(QStringLiteral("INITIALIZATION CANCELLED : NDEF MESSAGE KEPT"));
        return;
    }
    // The || stops at the first failed write, so a refused container leaves the message block
    // untouched.
    if (!row.writeCc(row.cc) || !row.writeEmptyMessage(row.emptyMessage))
        return;
    const std::optional<std::pair<QString, QString>> back = row.readBack();
    if (!back) {
        row.note(QStringLiteral("!!! NO ANSWER RECEIVED"));
        return;
    }
    const auto& [held, heldEmpty] = *back;
    // Letter case is ignored: "e110" matches "E110".
    if (held.compare(row.cc, Qt::CaseInsensitive) != 0 || heldEmpty.compare(row.emptyMessage, Qt::CaseInsensitive) != 0) {
        row.note(QStringLiteral("!!! TAG NOT INITIALIZED : THE TAG HOLDS CC %1 AND BLOC 1 %2").arg(held, heldEmpty));
        return;
    }
    row.note(QStringLiteral("TAG INITIALIZED SUCCESSFULLY : CC %1").arg(held));
}

}  // namespace ndef
