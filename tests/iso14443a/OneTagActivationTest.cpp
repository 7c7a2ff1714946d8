// The one ISO14443-A activation over scripted reader answers: the three
// cascade rules, the collision trailer, the steps it sends.

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "air/iso14443a/OneTagActivation.h"

namespace {

using namespace iso14443a;

// Under SakBit no leading 88 is needed: 04, 24 and 0C have bit 04 set and ask for the next level,
// 20 has not. SakValue takes the SAK as a whole, so 0C is turned down though its bit 04 is set,
// and 24 counts at level 1 but not at level 2. CascadeTag goes by the leading 88, so SAK 00 asks
// on and 04 without the 88 does not; at level 3 even an 88 ends the climb.
TEST(OneTagActivation, TheCascadeRules)
{
    const struct {
        CascadeRule rule;
        int level;
        const char* uidPart;
        const char* sak;
        bool next;
    } cases[] = {
        {CascadeRule::SakBit, 1, "0411223300", "04", true},
        {CascadeRule::SakBit, 1, "0411223300", "24", true},
        {CascadeRule::SakBit, 2, "0411223300", "0C", true},
        {CascadeRule::SakBit, 1, "0411223300", "20", false},
        {CascadeRule::SakValue, 1, "8811223300", "24", true},
        {CascadeRule::SakValue, 2, "8811223300", "24", false},
        {CascadeRule::SakValue, 3, "8811223300", "04", true},
        {CascadeRule::SakValue, 1, "8811223300", "0C", false},
        {CascadeRule::CascadeTag, 1, "8811223300", "00", true},
        {CascadeRule::CascadeTag, 1, "0411223300", "04", false},
        {CascadeRule::CascadeTag, 3, "8811223300", "04", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsksForNextLevel(c.rule, c.level, c.uidPart, c.sak), c.next)
            << int(c.rule) << " level " << c.level << " " << c.uidPart << " " << c.sak;
}

// Both long answers declare 08 bytes, five of data and three of trailer. The first trailer byte is
// A8 in one and 28 in the other, which is the same value without the top bit. 8700 and 80 have no
// trailer to look at and count as no collision.
TEST(OneTagActivation, TheTrailersCollisionBit)
{
    EXPECT_TRUE(AnswerShowsCollision("80081122336666A80301"));
    EXPECT_FALSE(AnswerShowsCollision("80081122334400280000"));
    EXPECT_FALSE(AnswerShowsCollision("8700"));
    EXPECT_FALSE(AnswerShowsCollision("80"));
}

// Answers in the order the steps go out; what was sent is kept.
struct Script {
    QStringList answers;
    QStringList sent{};
    QString operator()(const ActivationStep& s)
    {
        // The flag is added as two upper-case hex digits: frame 26 with flag 7 is kept as 2607,
        // frame 9320 with flag 8 as 932008.
        sent << s.frame + QString::number(s.flag, 16).rightJustified(2, u'0').toUpper();
        // Once the answers run out, each further step gets 8700, so an empty script plays an empty
        // field.
        return answers.isEmpty() ? QStringLiteral("8700") : answers.takeFirst();
    }
};

TEST(OneTagActivation, ACollisionInTheUidEndsTheRunBeforeAnySelect)
{
    Script script{{"80054C00A80003", "80088806F1B2FFA80102"}};
    // std::ref hands over this very script; with a copy, the steps sent could not be read back
    // from it below.
    const ActivationResult r = ActivateOneTag({}, std::ref(script));
    EXPECT_EQ(r.end, ActivationEnd::Collision);
    EXPECT_TRUE(r.uid.isEmpty());
    EXPECT_EQ(script.sent, (QStringList{"2607", "932008"})) << "an ATQA collision goes on to the anticollision";
}

// Level 1 answers 88 04A1B2 9F: the 88 and the closing 9F are dropped and 04A1B2 is kept. SAK 04
// leads on to level 2, which adds C3D4E5F6 without its 04, and SAK 20 ends the run. Each SELECT
// still carries its whole five-byte part, 88 and BCC included.
TEST(OneTagActivation, ADoubleUidIsCollectedWithoutCascadeTagAndBcc)
{
    Script script{{"80054400280000", "80088804A1B29F280000", "800604DA17080000", "8008C3D4E5F604280000",
                   "800620FC70080000"}};
    OneTagActivationRow row;
    row.wupa = true;
    const ActivationResult r = ActivateOneTag(row, std::ref(script));
    EXPECT_EQ(r.end, ActivationEnd::Selected);
    EXPECT_EQ(r.uid, "04A1B2C3D4E5F6");
    EXPECT_EQ(r.sak, "20");
    EXPECT_EQ(script.sent, (QStringList{"5207", "932008", "93708804A1B29F28", "952008", "9570C3D4E5F60428"}));
}

TEST(OneTagActivation, TheWakeUpIsRepeatedAsTheRowAsks)
{
    Script script;
    OneTagActivationRow row;
    row.wakeAttempts = 2;
    EXPECT_EQ(ActivateOneTag(row, std::ref(script)).end, ActivationEnd::NoAnswer);
    EXPECT_EQ(script.sent, (QStringList{"2607", "2607"}));
}

// A card the window's last activation left woken (READY after a collision, ACTIVE after a
// selection) takes the first wake-up as an error: a second one goes out while nothing
// answers. With no card left woken, an empty field gets one.
TEST(OneTagActivation, TheWakeUpGoesTwiceWhileTheLastActivationLeftACardWoken)
{
    using tw::ActivationOutcome;
    const struct {
        const char* what;
        std::vector<ActivationOutcome> before;
        bool fieldCycled;
        int attempts;
    } cases[] = {
        {"nothing before", {}, false, 1},
        {"one card selected", {ActivationOutcome::OneCard}, false, 2},
        {"cards collided", {ActivationOutcome::Collided}, false, 2},
        {"a selection, then a run nothing answered", {ActivationOutcome::OneCard, ActivationOutcome::NoCard}, false, 1},
        {"a collision, then a run nothing answered", {ActivationOutcome::Collided, ActivationOutcome::NoCard}, false, 2},
        {"a collision, then one card selected", {ActivationOutcome::Collided, ActivationOutcome::OneCard}, false, 2},
        {"a selection, then the field cycled", {ActivationOutcome::OneCard}, true, 1},
    };
    for (const auto& c : cases) {
        tw::ActivationState state(QStringLiteral("UID"), QStringLiteral("an anticollision"));
        // The outcomes go in oldest first, since the order counts: an unanswered run takes the
        // count back to one after a selection, but not after a collision.
        for (const ActivationOutcome o : c.before)
            state.Record(o);
        if (c.fieldCycled)
            state.FieldCycled();
        EXPECT_EQ(WakeAttempts(state), c.attempts) << c.what;
    }
}

}  // namespace
