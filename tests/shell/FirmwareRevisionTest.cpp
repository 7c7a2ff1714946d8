// Board firmware revisions compared by their parts.
#include <gtest/gtest.h>

#include "shell/FirmwareRevision.h"

// A missing part counts as zero, so 1.4 equals 1.4.0, and parts compare as numbers, so 1.3.10 is
// later than 1.3.9. Empty text and text with a part that is no number, such as 3.x.1, rank below
// even 0 and 0.0.1.
TEST(FirmwareRevision, ComparedPartByPartAndUnknownAsTheOldest)
{
    struct Case {
        const char* revision;
        const char* other;
        int order;  // -1 older, 0 same, 1 later
    };
    const Case cases[] = {
        {"1.3.10", "1.3.9", 1},
        {"1.3.9", "1.4.1", -1},
        {"1.4.1", "1.4.1", 0},
        {"1.4", "1.4.0", 0},
        {"1.10.0", "1.4.1", 1},
        {"2.0", "1.99.99", 1},
        {"3.6.3", "3.6.4", -1},
        {" 3.7.1 ", "3.7.1", 0},
        {"000", "1.4.1", -1},
        {"", "0", -1},
        {"3.x.1", "0.0.1", -1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        const int got = tw::CompareFirmwareRevisions(QString::fromLatin1(c.revision), QString::fromLatin1(c.other));
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.revision << " against " << c.other;
        // Swapping the arguments must turn the sign round; only signs are compared, so the size of
        // the result is free.
        const int back = tw::CompareFirmwareRevisions(QString::fromLatin1(c.other), QString::fromLatin1(c.revision));
        EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.other << " against " << c.revision;
        EXPECT_EQ(tw::FirmwareAtLeast(QString::fromLatin1(c.revision), QString::fromLatin1(c.other)), c.order >= 0);
    }
}
