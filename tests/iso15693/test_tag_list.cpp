// The tag list's lines, the UID box's rules and the block range of the address boxes,
// as the windows' widgets take them from the air layer: values in, values out.
#include <gtest/gtest.h>

#include "air/iso15693/BlockRange.h"
#include "air/iso15693/TagList.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"

using namespace iso15693;

namespace {

// The rules under test keep the chosen UID and the last block index in the shared tw::App(), so it
// is reset before and after each test; a value left behind would otherwise decide the next test's
// result.
class Iso15693TagListRules : public ::testing::Test {
protected:
    void SetUp() override { tw::App().Reset(); }
    void TearDown() override { tw::App().Reset(); }
    tw::DialogDouble dialogs;
};

// The UID is typed most significant byte first and kept byte-reversed, so E0 02 41 C2 E3 A4 00 01
// becomes 01 00 A4 E3 C2 41 02 E0. Fourteen or eighteen digits, a non-hex digit or an empty box
// turn red and empty the choice, while the placeholder text in either case keeps it.
TEST_F(Iso15693TagListRules, TheUidBoxChoosesOnlyAWholeUid)
{
    struct Case {
        const char* typed;
        const char* shown;
        bool red;
        const char* chosen;  // gSelectedUidLsbFirst after it
    };
    // Each case starts with another UID chosen, to show what the rule keeps or empties.
    const Case cases[] = {
        {"e00241c2e3a40001", "E00241C2E3A40001", false, "0100A4E3C24102E0"},
        {"", "", true, ""},
        {"TRANSPONDER UID", "TRANSPONDER UID", false, "FFEEDDCCBBAA9988"},
        {"transponder uid", "TRANSPONDER UID", false, "FFEEDDCCBBAA9988"},
        {"E00241C2E3A400", "E00241C2E3A400", true, ""},
        {"E00241C2E3A4000G", "E00241C2E3A4000G", true, ""},
        {"E00241C2E3A4000100", "E00241C2E3A4000100", true, ""},
    };
    for (const Case& c : cases) {
        tw::App().gSelectedUidLsbFirst = QStringLiteral("FFEEDDCCBBAA9988");
        const UidBoxState s = UidBox_LostFocus(QString::fromLatin1(c.typed));
        EXPECT_EQ(s.text, QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(s.red, c.red) << c.typed;
        EXPECT_EQ(tw::App().gSelectedUidLsbFirst, QString::fromLatin1(c.chosen)) << c.typed;
    }
}

// Applying is stricter than leaving the box: the placeholder also empties the earlier choice here.
TEST_F(Iso15693TagListRules, ApplyingTheUidBoxTakesAWholeUidOrNone)
{
    const std::pair<const char*, const char*> cases[] = {
        {"e00241c2e3a40001", "0100A4E3C24102E0"},
        {"TRANSPONDER UID", ""},
        {"E00241C2E3A400", ""},
        {"", ""},
    };
    for (const auto& [typed, chosen] : cases) {
        tw::App().gSelectedUidLsbFirst = QStringLiteral("FFEEDDCCBBAA9988");
        // The return value is true exactly when no UID came out, so it is derived from the
        // expected choice.
        EXPECT_EQ(UidBox_Apply(QString::fromLatin1(typed)), *chosen == '\0') << typed;
        EXPECT_EQ(tw::App().gSelectedUidLsbFirst, QString::fromLatin1(chosen)) << typed;
    }
}

TEST_F(Iso15693TagListRules, TheListHoldsAUidAndTellsTheOverflowOnce)
{
    const InventoryTag tag{QStringLiteral("00"), QStringLiteral("E00241C2E3A40001")};
    QStringList lines = TagListHeader(true);
    EXPECT_EQ(lines, QStringList({QStringLiteral(" Nb\tDSFID\tUID"), QString()}));
    EXPECT_FALSE(TagListHolds(lines, tag.uidMsbFirst));
    // The line number is printed in hex, so the tenth tag shows as 0A.
    lines << NumberedTagLine(10, tag);
    EXPECT_EQ(lines.last(), QStringLiteral(" 0A\t00\tE00241C2E3A40001"));
    EXPECT_TRUE(TagListHolds(lines, tag.uidMsbFirst));

    const std::optional<QString> overflow = TagListOverflow(lines.last());
    ASSERT_TRUE(overflow.has_value());
    EXPECT_EQ(*overflow, QStringLiteral("89 : Receive buffer overflow, too many tags"));
    // The notice is given only when the last line is not already the notice, so repeated overflows
    // add one line. An empty last line, as under a bare header, still gets it.
    EXPECT_FALSE(TagListOverflow(*overflow).has_value());
    EXPECT_TRUE(TagListOverflow(QString()).has_value());
}

TEST_F(Iso15693TagListRules, TheBlockRangeIsMaskedAndRunsPastTheLastBlock)
{
    // With 3F as the last block, addresses are masked with 3F: 7F becomes 3F and 40 becomes 00,
    // which leaves the two blocks 3F and 00. An end below the start wraps, so 3E to 01 counts 3E,
    // 3F, 00 and 01.
    tw::App().gLastPageIndex = 0x3F;
    struct Case {
        const char* from;
        const char* to;
        qint32 first, last, count;
    };
    const Case cases[] = {
        {"00", "03", 0x00, 0x03, 4},
        {"3E", "01", 0x3E, 0x01, 4},
        {"7F", "40", 0x3F, 0x00, 2},
        {"05", "05", 0x05, 0x05, 1},
    };
    for (const Case& c : cases) {
        const std::optional<BlockRange> r = ReadBlockRange(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        ASSERT_TRUE(r.has_value()) << c.from << "-" << c.to;
        EXPECT_EQ(r->first, c.first) << c.from << "-" << c.to;
        EXPECT_EQ(r->last, c.last) << c.from << "-" << c.to;
        EXPECT_EQ(r->count, c.count) << c.from << "-" << c.to;
    }
    // Masking and wrapping are silent; no range above may have raised a warning.
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // A box that is not hex shows the address warning and gives no range.
    for (const auto& [from, to] : {std::pair{"0G", "03"}, std::pair{"00", ""}}) {
        // Cleared for each pair, so that the count below is that of one call.
        dialogs.clear();
        EXPECT_FALSE(ReadBlockRange(QString::fromLatin1(from), QString::fromLatin1(to)).has_value()) << from << "-" << to;
        EXPECT_EQ(dialogs.messages().size(), 1) << from << "-" << to;
    }
}

} // namespace
