// The PWM control block builder, its checks and the decode of a block read back.

#include <gtest/gtest.h>

#include "dyntag/PwmSettings.h"
#include "shell/HexText.h"

namespace pwm = dyntag::pwm;

namespace {

// Joins the bytes with single spaces and leaves none at the end, so the expected texts below stop
// at the last digit.
QString BlockText(const std::array<quint8, 4>& b)
{
    return tw::BytesToHex(b.data(), 4, u" ");
}

// One worked case: the typed values, the period and pulse width counted in steps of the resolution
// (ns), the four bytes of the block, and the frequency and duty a decode gives back. The block
// holds the period and then the pulse width, low byte first, and the top bit of the pulse half is
// the enable flag.
struct Example {
    const char* resolution;
    int frequency, duty;
    bool enabled;
    int period, pulse;
    const char* block;
    int readFrequency, readDuty;
};

TEST(PwmBuilder, WorkedExamplesGiveTheirBlocksAndReadBack)
{
    // Traced for 3000 Hz at 33 %: 10^9 / (3000 x 62.5) = 5333.3, so the period is 5333 = 0x14D5,
    // stored D5 14. 33 % of 5333 is 1759.9, cut to 1759 = 0x06DF; with the enable bit it is
    // 0x86DF, stored DF 86. The disabled row keeps its pulse of 4000 = 0x0FA0 without that bit.
    const Example kExamples[] = {
        {"62.5", 1000, 50, true, 16000, 8000, "80 3E 40 9F", 1000, 50},
        {"62.5", 500, 50, true, 32000, 16000, "00 7D 80 BE", 500, 50},
        {"62.5", 31250, 50, true, 512, 256, "00 02 00 81", 31250, 50},
        {"62.5", 3000, 33, true, 5333, 1759, "D5 14 DF 86", 3000, 33},
        {"62.5", 1000, 25, false, 16000, 4000, "80 3E A0 0F", 1000, 25},
        {"62.5", 1000, 0, true, 16000, 0, "80 3E 00 80", 1000, 0},
        {"62", 1000, 50, true, 16129, 8064, "01 3F 80 9F", 1000, 50},
    };
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.block);
        const double r = *pwm::ToNumber(QString::fromLatin1(e.resolution), QStringLiteral("."));
        pwm::BuilderInput in{QString::fromLatin1(e.resolution), QString::number(e.frequency), QString::number(e.duty),
                             pwm::RangeText(pwm::RangeOf(r)), e.enabled};
        const pwm::BuilderResult b = pwm::Build(in, QStringLiteral("."));
        ASSERT_TRUE(b.computed);
        EXPECT_EQ(b.period, e.period);
        EXPECT_EQ(b.pulseWidth, e.pulse);
        EXPECT_EQ(BlockText(b.block), QString::fromLatin1(e.block));
        // The block text gets a trailing space because that is how the window lists a block it has
        // read. The duty is rounded on the way back: 1759 / 5333 is 32.98 %, and 33 is expected
        // although the pulse width was cut.
        const auto back = pwm::Decode(QString::fromLatin1(e.block) + u' ', r);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->enabled, e.enabled);
        EXPECT_EQ(back->frequency, e.readFrequency);
        EXPECT_EQ(back->duty, e.readDuty);
    }
}

TEST(PwmBuilder, RangesStartAtTheLowestFrequencyWhosePeriodFits)
{
    // The low end is the first whole frequency whose period fits in 15 bits: 10^9 / (62.5 x 32767)
    // = 488.3, so 489. The high end is the frequency with a period of 512 steps: 10^9 / (62.5 x
    // 512) = 31250.
    EXPECT_EQ(pwm::RangeText(pwm::RangeOf(62.5)), QStringLiteral("[489-31250]"));
    EXPECT_EQ(pwm::RangeText(pwm::RangeOf(62)), QStringLiteral("[493-31502]"));
    // 10^9 / (50 x 512) = 39062.5: the half goes to the even neighbour.
    EXPECT_EQ(pwm::RangeText(pwm::RangeOf(50)), QStringLiteral("[611-39062]"));
    // 0.51 rounds to 1, so it passes; its range is worked out from 0.51 itself.
    ASSERT_TRUE(pwm::RangeOf(0.51));
    // 10^9 / (0.51 x 512) = 3829656.9, rounded to 3829657; a resolution taken as 1 would give
    // 1953125.
    EXPECT_EQ(pwm::RangeOf(0.51)->highest, 3829657);
    EXPECT_EQ(pwm::RangeText(pwm::RangeOf(0.4)), QStringLiteral("[X:X]"));
    EXPECT_EQ(pwm::RangeText(pwm::RangeOf(0.5)), QStringLiteral("[X:X]"));
    // Pins the low end from both sides. At 62.5 ns, 489 Hz needs about 32720 steps and fits, while
    // 488 Hz needs about 32787 and passes 0x7FFF = 32767.
    for (double r : {62.5, 62.0, 50.0, 100.0, 1000.0, 1.0}) {
        const auto range = pwm::RangeOf(r);
        ASSERT_TRUE(range);
        EXPECT_LE(pwm::PeriodOf(range->lowest, r), 0x7FFF) << r;
        EXPECT_GT(pwm::PeriodOf(range->lowest - 1, r), 0x7FFF) << r;
    }
}

struct Check {
    const char* resolution;
    const char* frequency;
    const char* duty;
    const char* range;
    const char* text;  // "" : computed
    const char* title;
};

TEST(PwmBuilder, ChecksRefuseInTheirOrder)
{
    // A row can break more than one rule, and the first check to fail picks the message:
    // resolution, then range text, frequency and duty. So .5, which rounds to 0, is refused as
    // zero before its missing leading digit matters, while .7 rounds to 1 and gets as far as the
    // format check. The limits are read from the range text, with or without " Hz" after it, and
    // both ends are accepted, as are duties 0 and 100.
    const Check kChecks[] = {
        {"", "500", "50", "[489-31250]", "Resolution value cannot be empty\r\nPlease change it.", "Resolution value"},
        {"0.4", "500", "50", "[489-31250]", "Resolution value cannot be equal to 0\r\nPlease change it.", "Resolution value"},
        {".5", "500", "50", "[489-31250]", "Resolution value cannot be equal to 0\r\nPlease change it.", "Resolution value"},
        {".7", "500", "50", "[489-31250]", "Resolution format issue\r\nPlease change it.", "Resolution value"},
        {"62.", "500", "50", "[489-31250]", "Resolution value format issue\r\nPlease change it.", "Resolution value"},
        {"62.5", "500", "50", "[X:X]", "Freq range errors\r\nPlease check it.", "Freq value"},
        {"62.5", "", "50", "[489-31250]", "Freq value cannot be empty\r\nPlease change it.", "Freq value"},
        {"62.5", "488", "50", "[489-31250] Hz", "Freq value cannot be < 489\r\nPlease change it.", "Freq value"},
        {"62.5", "31251", "50", "[489-31250]", "Freq value cannot be > 31250\r\nPlease change it.", "Freq value"},
        {"62.5", "489", "", "[489-31250]", "Duty Cycle value cannot be empty\r\nPlease change it.", "Duty Cycle value"},
        {"62.5", "489", "101", "[489-31250]", "Duty Cycle value cannot be > 100\r\nPlease change it.", "Duty Cycle value"},
        {"62.5", "489", "100", "[489-31250] Hz", "", ""},
        {"62.5", "31250", "0", "[489-31250]", "", ""},
        {"0.6", "1000000", "50", "[X:X]", "Freq range errors\r\nPlease check it.", "Freq value"},
    };
    for (const Check& c : kChecks) {
        SCOPED_TRACE(std::string(c.resolution) + " " + c.frequency + " " + c.duty + " " + c.range);
        const pwm::BuilderResult b = pwm::Build({QString::fromLatin1(c.resolution), QString::fromLatin1(c.frequency),
                                                 QString::fromLatin1(c.duty), QString::fromLatin1(c.range), true},
                                                QStringLiteral("."));
        if (!*c.text) {
            EXPECT_FALSE(b.warning);
            EXPECT_TRUE(b.computed);
            continue;
        }
        // The assertion leaves the test here if there is no warning, before the next lines
        // dereference it.
        ASSERT_TRUE(b.warning);
        EXPECT_EQ(b.warning->text, QString::fromLatin1(c.text));
        EXPECT_EQ(b.warning->title, QString::fromLatin1(c.title));
        EXPECT_FALSE(b.computed);
    }
}

TEST(PwmBuilder, TextThatIsNoNumberEndsSilently)
{
    const pwm::BuilderResult b =
        pwm::Build({QStringLiteral("abc"), QStringLiteral("500"), QStringLiteral("50"), QStringLiteral("[489-31250]"), true},
                   QStringLiteral("."));
    // Neither a warning nor a result: a caller that looks at the warning alone would take this for
    // success, so the computed flag has to be tested as well.
    EXPECT_FALSE(b.warning);
    EXPECT_FALSE(b.computed);
}

TEST(PwmBuilder, TheDecodeRefusesTextAndAZeroPeriod)
{
    // The period bytes are 00 00, and the frequency comes from dividing by the period. The other
    // two inputs are an error text and a bare reader answer, which can stand where block data is
    // expected.
    EXPECT_FALSE(pwm::Decode(QStringLiteral("00 00 40 9F "), 62.5));
    EXPECT_FALSE(pwm::Decode(QStringLiteral("(10) Block address not available"), 62.5));
    EXPECT_FALSE(pwm::Decode(QStringLiteral("8700"), 62.5));
}

TEST(PwmBuilder, CommaSeparatorReadsTheResolution)
{
    EXPECT_EQ(*pwm::ToNumber(QStringLiteral("62,5"), QStringLiteral(",")), 62.5);
    EXPECT_EQ(*pwm::ToNumber(QStringLiteral("62.5"), QStringLiteral(".")), 62.5);
}

} // namespace
