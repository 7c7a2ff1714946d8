#pragma once

// The verdict line an operation writes when it found no tag to work with. Three
// things end that way and a user acts differently on each: nothing answered (lay
// a tag on), more than one tag answered together (take one away), the reader
// board is gone (plug it in). A verdict keeps its own words before the reason
// ("!!! INVENTORY FAIL : ") and names the real reason after them; its "no tag"
// text stays for the field that gave no answer. Every window that ends an
// operation for want of a tag builds its line here.

#include <QString>

#include "shell/AnswerJudgement.h"
#include "shell/ReaderLibrary.h"

namespace tw {

enum class NoTagReason {
    NoAnswer,   // no tag answered
    Collision,  // more than one tag answered at once: no one tag's answer
    BoardLost,  // the USB link stayed lost after the reconnect
};

// What a verdict says in place of "no tag" when the reader board is gone.
inline constexpr const char* kBoardLostReason = "the reader board is not connected";

// The reason one reader result gives for finding no tag: a link that stayed lost
// (its reconnect found the board gone), else a collision the trailer flags, else no
// answer.
NoTagReason NoTagReasonOf(const ReaderResult& result, StatusTrailer trailer);

// The verdict: `prefix`, then `noAnswer` for a silent field, the collision line
// or the lost-board reason in its place otherwise.
QString NoTagVerdict(const QString& prefix, const QString& noAnswer, NoTagReason reason);

} // namespace tw
