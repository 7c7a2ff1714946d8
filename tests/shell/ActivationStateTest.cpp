// The one activation state of the windows that refuse a command after cards answered
// an activation together, and what an activation's answer found.
#include <gtest/gtest.h>

#include "shell/ActivationState.h"

using tw::ActivationOutcome;
using tw::StatusTrailer;

TEST(ActivationState, AnAnswerIsOneCardCardsTogetherOrNone)
{
    struct Case {
        const char* answer;
        StatusTrailer trailer;
        ActivationOutcome found;
    };
    const Case cases[] = {
        {"80046C125900", StatusTrailer::OneByte, ActivationOutcome::OneCard},
        {"80046C125902", StatusTrailer::OneByte, ActivationOutcome::Collided},
        {"80046C125901", StatusTrailer::OneByte, ActivationOutcome::NoCard},  // a damaged frame names no card
        {"8000", StatusTrailer::OneByte, ActivationOutcome::NoCard},
        {"8700", StatusTrailer::OneByte, ActivationOutcome::NoCard},
        {"90", StatusTrailer::OneByte, ActivationOutcome::NoCard},
        // ISO14443-A: the low nibble of ErrorStatus counts bits, no error.
        {"8006201234000000", StatusTrailer::Iso14443a, ActivationOutcome::OneCard},
        {"8008F1B2C3D4F4A80004", StatusTrailer::Iso14443a, ActivationOutcome::Collided},
        {"8006201234200000", StatusTrailer::Iso14443a, ActivationOutcome::NoCard},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(tw::OutcomeOfAnswer(QString::fromLatin1(c.answer), c.trailer)), int(c.found)) << c.answer;
}

TEST(ActivationState, CollidedUntilOneCardIsActivated)
{
    tw::ActivationState state(QStringLiteral("PUPI"), QStringLiteral("a REQB"));
    EXPECT_EQ(state.Refusal(), "");
    state.Record(ActivationOutcome::Collided);
    EXPECT_EQ(state.Refusal(), "NOT SENT : no PUPI, a REQB must find one card first");
    // An activation no card answers picks none.
    state.Record(ActivationOutcome::NoCard);
    EXPECT_TRUE(state.collided());
    state.Record(ActivationOutcome::OneCard);
    EXPECT_EQ(state.Refusal(), "");
    state.Record(ActivationOutcome::NoCard);
    EXPECT_FALSE(state.collided());
    state.Collided();
    state.FieldCycled();
    EXPECT_FALSE(state.collided());
    // A request naming its card by a typed part goes with the part, even after a collision.
    state.Collided();
    EXPECT_FALSE(state.RefusesWithout(QStringLiteral("4B340123"), QStringLiteral("ATTRIB"), {}));
    EXPECT_TRUE(state.RefusesWithout(QString(), QStringLiteral("ATTRIB"), {}));
}
