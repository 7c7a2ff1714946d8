// The board's tag detector: the antenna level each tag moves, calibration,
// arming and the IRQ-out line the wake-up check reads.

#include "ReaderCalls.h"

namespace {

using TagDetector = ReaderTest;

const char* const kTwoShiftedTags = R"({"tags":[
    {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","detectorShift":-3},
    {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000002","detectorShift":20}]})";

TEST_F(TagDetector, CalibrationAnswersTheThresholdsAroundTheEmptyAntenna)
{
    EXPECT_EQ(lib.CVCmd("02A400").answer, "800298A8");
    EXPECT_EQ(lib.CVCmd("02A4").answer, "8200");
    EXPECT_EQ(lib.CVCmd("02C400").answer, "8000");
}

TEST_F(TagDetector, ArmedDetectorFiresWhenTheLevelLeavesItsThresholds)
{
    struct Case {
        const char* what;
        const char* field;
        const char* arm;
        const char* irqOut;
    };
    const Case cases[] = {
        {"empty field inside 98..A8", R"({"tags":[]})", "02A398A8", "800101"},
        {"one tag at the default shift", R"({"tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001"}]})",
         "02A398A8", "800100"},
        // A2 - 3 + 20 = B3: above the window.
        {"tags moving the level up", kTwoShiftedTags, "02A398A8", "800100"},
        {"the same tags inside a wider window", kTwoShiftedTags, "02A380C0", "800101"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sim().LoadField(std::string(c.field))) << c.what;
        EXPECT_EQ(lib.CVCmd("02A200").answer, "800101") << c.what << ": not armed";
        EXPECT_EQ(lib.CVCmd(c.arm).answer, "0000") << c.what;
        EXPECT_EQ(lib.CVCmd("02A200").answer, c.irqOut) << c.what;
    }
}

TEST_F(TagDetector, ShiftSurvivesSavingTheFieldAndABadShiftIsRefused)
{
    ASSERT_TRUE(sim().LoadField(std::string(kTwoShiftedTags)));
    const auto saved = sim().SaveField();
    EXPECT_EQ(saved["tags"][0]["detectorShift"], -3);
    EXPECT_EQ(saved["tags"][1]["detectorShift"], 20);
    EXPECT_FALSE(sim().LoadField(
        std::string(R"({"tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","detectorShift":"x"}]})")));
    EXPECT_EQ(sim().TagCount(), 2);
}

TEST_F(TagDetector, IdleTagDetectionUsesTheSameLevel)
{
    // Idle with the tag detector and the default thresholds 98..A8.
    const std::string idle = "01070E0A21007901180020606098A83F08";
    EXPECT_EQ(lib.CVCmd(idle).answer, "000108");
    ASSERT_TRUE(sim().LoadField(std::string(kTwoShiftedTags)));
    EXPECT_EQ(lib.CVCmd(idle).answer, "000102");
}

} // namespace
