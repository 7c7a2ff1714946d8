#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The initialisation the NDEF tag windows share: a new capability container and
// an empty NDEF message written over what the tag holds. A message on the tag is
// replaced only once the user said so, and what the tag holds afterwards is read
// back rather than assumed (a container byte can be one-time programmable, a
// block locked). The windows differ in how they write, read and note: their row.
namespace ndef {

struct TagInitialisation {
    QString cc;                                        // the container, as written
    QString emptyMessage;                              // the block after it, as written
    std::function<bool()> holdsMessage;                // a message the writes would replace
    std::function<bool(const QString& cc)> writeCc;    // false: not written (said by the write)
    std::function<bool(const QString& empty)> writeEmptyMessage;
    // The container and the block after it as the tag now holds them; nullopt
    // when the tag did not answer.
    std::function<std::optional<std::pair<QString, QString>>()> readBack;
    std::function<void(const QString& line)> note;     // a line of the window's log
};

// Asks (through tw::Dialogs) before a message is replaced, writes the container
// and the empty message, reads them back and notes the outcome.
void InitialiseTag(const TagInitialisation& row);

}  // namespace ndef
