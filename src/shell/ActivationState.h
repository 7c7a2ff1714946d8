#pragma once

#include <QString>

#include <utility>

#include "shell/AnswerJudgement.h"
#include "shell/FrameRefusal.h"

// Whether a window has one card to send its commands to after an activation that
// cards answered together. The cards that answered at once stand woken but none of
// them is picked, so a command that only an activated card takes would reach all of
// them (their answers merged) or none. That lasts until one card is activated by any
// way the window offers (its own anticollision, a SELECT or ATTRIB of an id that one
// card answers, an activation command that one card answers cleanly); then every
// command goes. A later activation that cards answer together starts it again. An
// activation no card answers picks none and ends no collision: that stands as it was.
//
// It also knows whether the window's last activation left one card activated. Such a
// card takes a later wake-up as an error in some air interfaces (an ISO/IEC 14443-3
// type A card drops back to IDLE without a word), so the activation that follows must
// wake it once more; an activation no card answers leaves no card activated.
namespace tw {

// What one activation exchange found in the field.
enum class ActivationOutcome {
    OneCard,   // one card answered cleanly: it is activated
    Collided,  // cards answered together
    NoCard,    // nothing answered (or nothing that names a card)
};

// What an activation command's answer found: cards answered together when the trailer
// flags a collision; one card when a frame of card bytes came with no error in its
// trailer; no card otherwise (silence, a reader error code, an empty or damaged frame).
ActivationOutcome OutcomeOfAnswer(const QString& answer, StatusTrailer trailer);

class ActivationState {
public:
    // `what` names the part the activation gives the later commands (a UID, a PUPI, a
    // serial), `from` the exchange that gives it ("a REQB"): the words of the refusal.
    ActivationState(QString what, QString from) : what_(std::move(what)), from_(std::move(from)) {}

    void Record(ActivationOutcome outcome)
    {
        if (outcome != ActivationOutcome::NoCard)
            collided_ = outcome == ActivationOutcome::Collided;
        cardActivated_ = outcome == ActivationOutcome::OneCard;
    }
    void Collided() { Record(ActivationOutcome::Collided); }
    void OneCardActivated() { Record(ActivationOutcome::OneCard); }
    // The field was cycled: every card is back to its start, none woken by the activation before.
    void FieldCycled() { collided_ = cardActivated_ = false; }

    bool collided() const { return collided_; }
    // The last activation left one card activated (and nothing has ended it since).
    bool cardActivated() const { return cardActivated_; }
    // Why a command that needs an activated card is not sent; empty when it may go.
    QString Refusal() const { return CollidedActivationReason(collided_, what_, from_); }
    // True when the command under `title` is refused (shown as RefusesAfterCollision shows it).
    bool Refuses(const QString& title, const RefusalView& view) const
    {
        return RefusesAfterCollision(Refusal(), title, view);
    }
    // A command that names its card by `part` (a typed or listed id) goes whenever the
    // part is there: it picks the card itself. Without it, it is refused after a collision.
    bool RefusesWithout(const QString& part, const QString& title, const RefusalView& view) const
    {
        return collided_ && RefusesMissingPart(part, what_, from_, title, view);
    }

private:
    QString what_, from_;
    bool collided_ = false;
    bool cardActivated_ = false;
};

} // namespace tw
