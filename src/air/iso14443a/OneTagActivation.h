#pragma once

// The ISO/IEC 14443-3 activation of one card: REQA or WUPA, then per cascade
// level the anticollision and the SELECT, over up to three levels. Every
// window that activates one card runs this one procedure; what differs between
// them (the wake-up command, the anticollision argument, the rule that says a
// further cascade level follows, how a step is sent, shown and logged) is the
// caller's row and its send function. No widgets here: the caller owns them.
//
// A collision in an anticollision or SELECT answer stops the activation there:
// when two cards answer, the bits the reader merged are no card's UID, and a
// SELECT with them would pick no card (or the wrong one). The wake-up's ATQA
// may collide: the anticollision sorts the cards out.

#include <QString>

#include <functional>

#include "shell/ActivationState.h"
#include "shell/AnswerJudgement.h"

namespace iso14443a {

// The line a window shows when the activation stopped at a collision.
inline constexpr const char* kCollisionLine = tw::kCollisionLine;

// What tells the activation that the UID goes on at the next cascade level.
enum class CascadeRule {
    SakBit,       // bit 3 (04) of the SAK set
    SakValue,     // the SAK is 04, or 24 after level 1 (the type-4A windows)
    CascadeTag,   // the level's UID part begins with the cascade tag 88
};

enum class ActivationStepKind { Wake, Anticollision, Select };

// One frame of the activation: the frame bytes without CRC and without the
// reader's transmission flag (the caller's send adds what its window adds).
struct ActivationStep {
    ActivationStepKind kind = ActivationStepKind::Wake;
    int level = 0;       // 1 to 3; 0 for the wake-up
    QString frame;       // "26"/"52"; SEL + argument; SEL + "70" + UID CLn and BCC
    int flag = 0;        // the transmission flag the frame goes with
};

struct OneTagActivationRow {
    bool wupa = false;                          // WUPA (52) instead of REQA (26)
    CascadeRule rule = CascadeRule::SakBit;
    QString anticollisionArgument = QStringLiteral("20");   // NVB (and any UID bits) after SEL
    int wakeAttempts = 1;                       // the wake-up is repeated while nothing answers
};

enum class ActivationEnd {
    Selected,       // the last SELECT completed the UID
    NoAnswer,       // a step brought no card bytes
    Collision,      // the reader's status trailer flagged a collision
    NotSelected,    // the third level still asked for another one
};

struct ActivationResult {
    ActivationEnd end = ActivationEnd::NoAnswer;
    QString atqa;                // the wake-up's card bytes
    QString uid;                 // cascade tags and BCCs left out; empty after a collision
    QString sak;                 // of the last SELECT answered
    int level = 0;               // the cascade level the run ended at
    ActivationStepKind lastStep = ActivationStepKind::Wake;
};

// Sends one step and returns the reader's whole answer ("80", length, card
// bytes, the three-byte status trailer), as the library returned it.
using SendActivationStep = std::function<QString(const ActivationStep&)>;

ActivationResult ActivateOneTag(const OneTagActivationRow& row, const SendActivationStep& send);

// What the activation found for the window's activation state: a selected card, cards
// that answered together, or none (no answer, or a cascade left unfinished).
tw::ActivationOutcome OutcomeOf(const ActivationResult& result);

// The wake-ups an activation sends while nothing answers. Cards an activation left at a
// collision stand READY, and ISO/IEC 14443-3 sends a READY card back to IDLE on any frame
// but the anticollision and SELECT of its level, a REQA or WUPA among them, without an
// answer; a card the window's own activation selected (ACTIVE, or in the ISO-DEP protocol
// state) takes a wake-up as such an error too: the first wake-up after such an activation
// meets silence, the next one wakes them. Without either, one wake-up is all a field
// without a card gets.
int WakeAttempts(const tw::ActivationState& state);

// The reader's status trailer of an "80" answer flags a collision: bit 7 of
// ErrorStatus (the collision byte and bit indexes follow it).
bool AnswerShowsCollision(const QString& answer);

// Whether a level's SELECT answer (its SAK, two hex digits) or its UID part asks
// for the next cascade level under the rule. The cascade tag rule never asks for
// a fourth level.
bool AsksForNextLevel(CascadeRule rule, int level, const QString& uidPart, const QString& sak);

// The cascade levels' select codes (SEL): 93, 95, 97.
QString SelectCode(int level);

}  // namespace iso14443a
