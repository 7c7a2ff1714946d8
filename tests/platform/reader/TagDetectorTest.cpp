// The board's tag detector: the antenna level each tag moves, calibration,
// arming and the IRQ-out line the wake-up check reads.

#include "ReaderCalls.h"

namespace {

using TagDetector = ReaderTest;

// The shifts are decimal while levels and thresholds are hex: together they add 17, or 11h. That
// puts the level above 98..A8 but inside 80..C0, so one field serves as a firing case and as a
// quiet one.
const char* const kTwoShiftedTags = R"({"tags":[
    {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","detectorShift":-3},
    {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000002","detectorShift":20}]})";

TEST_F(TagDetector, CalibrationAnswersTheThresholdsAroundTheEmptyAntenna)
{
    // The answer is status 80, length 02, then the lower threshold 98 and the upper one A8. The
    // empty antenna's A2 lies between them.
    EXPECT_EQ(lib.CVCmd("02A400").answer, "800298A8");
    // Without its last byte the command is refused with 82 and no data.
    EXPECT_EQ(lib.CVCmd("02A4").answer, "8200");
    EXPECT_EQ(lib.CVCmd("02C400").answer, "8000");
}

// One board runs through the whole table, so each pass must find the detector disarmed again. The
// second case shows it: its tag puts the level at 8A, and arming left over from the first case
// would turn the read before arming into 00.
TEST_F(TagDetector, ArmedDetectorFiresWhenTheLevelLeavesItsThresholds)
{
    struct Case {
        const char* what;
        const char* field;
        const char* arm;
        const char* irqOut;
    };
    // The last byte of irqOut is the line: 01 while the detector is quiet, 00 once it has fired.
    // The lone tag fires from below, as 8A is under 98, and the pair fires from above, so both
    // edges of the window are crossed.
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
        // 02A3 carries the lower threshold, then the upper: 02A380C0 arms the window 80..C0.
        EXPECT_EQ(lib.CVCmd(c.arm).answer, "0000") << c.what;
        EXPECT_EQ(lib.CVCmd("02A200").answer, c.irqOut) << c.what;
    }
}

TEST_F(TagDetector, ShiftSurvivesSavingTheFieldAndABadShiftIsRefused)
{
    ASSERT_TRUE(sim().LoadField(std::string(kTwoShiftedTags)));
    const auto saved = sim().SaveField();
    // What is saved is the entry's own signed shift, not the antenna level that the tags add up
    // to.
    EXPECT_EQ(saved["tags"][0]["detectorShift"], -3);
    EXPECT_EQ(saved["tags"][1]["detectorShift"], 20);
    EXPECT_FALSE(sim().LoadField(
        std::string(R"({"tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","detectorShift":"x"}]})")));
    // The refused load has left the earlier field with its two tags in place.
    EXPECT_EQ(sim().TagCount(), 2);
}

TEST_F(TagDetector, IdleTagDetectionUsesTheSameLevel)
{
    // Idle with the tag detector and the default thresholds 98..A8.
    const std::string idle = "01070E0A21007901180020606098A83F08";
    // Sources 0A include no time-out, so at level A2 nothing fires and the answer ends in 08, IRQ
    // in.
    EXPECT_EQ(lib.CVCmd(idle).answer, "000108");
    ASSERT_TRUE(sim().LoadField(std::string(kTwoShiftedTags)));
    // B3 is above A8, so the same frame now ends in 02. It needs no 02A3 first, because the idle
    // frame brings its own thresholds.
    EXPECT_EQ(lib.CVCmd(idle).answer, "000102");
}

} // namespace

namespace {

using TagDetectorIdle = ReaderTest;

// The idle frame with the given wake-up sources and thresholds.
std::string Idle(const char* sources, const char* dacL, const char* dacH)
{
    // 0E counts the bytes after it, 14: the sources, nine fixed ones, the two thresholds and the
    // two at the end. Each argument must therefore be exactly one byte, two hex digits.
    return std::string("01070E") + sources + "2100790118002060" "60" + dacL + dacH + "3F01";
}

// The sources are bits: 01 the time-out, 02 the detector, 08 IRQ in. The answer's last byte is the
// bit of the source that fired. When both detector and time-out are enabled and the level A2 is
// above A0, the detector is reported.
TEST_F(TagDetectorIdle, WakesFromTheFirstSourceThatFires)
{
    struct Case {
        const char* what;
        const char* sources;
        const char* dacL;
        const char* dacH;
        bool tag;
        const char* answer;
    };
    // Empty antenna A2, one tag at the default shift 8A.
    const Case cases[] = {
        {"detector and time-out, level above DacDataH", "0B", "00", "A0", false, "000102"},
        {"detector and time-out, level inside", "0B", "98", "A8", false, "000101"},
        {"detector and time-out, a tag moves the level below DacDataL", "0B", "98", "A8", true, "000102"},
        {"detector only, nothing fires: IRQ in", "0A", "98", "A8", false, "000108"},
        {"time-out only, whatever the level", "01", "98", "A8", true, "000101"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sim().LoadField(std::string(
            c.tag ? R"({"tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001"}]})" : R"({"tags":[]})")));
        EXPECT_EQ(lib.CVCmd(Idle(c.sources, c.dacL, c.dacH)).answer, c.answer) << c.what;
        // Register 62 repeats the source of the last idle call, so it has to be read before the
        // next pass idles again.
        EXPECT_EQ(lib.CVCmd("010803620100").answer, c.answer) << c.what << ": register 62";
    }
}

// Idle calls are counted from 1 after the load, and a change takes effect within the call it
// names: with 3 and 5 the tag is there in calls 3 and 4 and already gone in call 5.
TEST_F(TagDetectorIdle, ATagComesAndGoesAtTheIdleCallsItsEntryNames)
{
    ASSERT_TRUE(sim().LoadField(std::string(R"({"tags":[
        {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","arrivesAtIdle":3,"leavesAtIdle":5}]})")));
    EXPECT_EQ(sim().TagCount(), 0);
    const std::string idle = Idle("0B", "98", "A8");
    std::vector<std::string> answers;
    for (int call = 1; call <= 6; ++call)
        answers.push_back(lib.CVCmd(idle).answer);
    EXPECT_EQ(answers, (std::vector<std::string>{"000101", "000101", "000102", "000102", "000101", "000101"}));
    EXPECT_EQ(sim().TagCount(), 0);

    // Saved midway, what is still to come is counted from the save.
    ASSERT_TRUE(sim().LoadField(std::string(R"({"tags":[
        {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","arrivesAtIdle":3}]})")));
    lib.CVCmd(idle);
    // One of the three calls has passed, so 3 - 1 = 2 are still to come.
    EXPECT_EQ(sim().SaveField()["tags"][0]["arrivesAtIdle"], 2);
    lib.CVCmd(idle);
    lib.CVCmd(idle);
    EXPECT_EQ(sim().TagCount(), 1);
    // Once the tag is there the key must go, or loading the saved field would hold the tag back a
    // second time.
    EXPECT_FALSE(sim().SaveField()["tags"][0].contains("arrivesAtIdle"));

    // Refused are a tag that leaves before it arrives and, below, an arrival at call 0, since the
    // first call is 1.
    EXPECT_FALSE(sim().LoadField(std::string(R"({"tags":[
        {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","arrivesAtIdle":3,"leavesAtIdle":2}]})")));
    EXPECT_FALSE(sim().LoadField(std::string(R"({"tags":[
        {"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","arrivesAtIdle":0}]})")));
}

using FelicaCard = ReaderTest;

TEST_F(FelicaCard, AnswersThePollingOfItsSystemWithIdmAndPmm)
{
    ASSERT_TRUE(sim().LoadField(std::string(R"({"tags":[
        {"type":"FeliCa","idm":"0102030405060708","pmm":"1112131415161718","systemCode":"88B4"}]})")));
    lib.Select("0451100500");
    const std::string card = "0102030405060708" "1112131415161718";
    struct Case {
        const char* polling;
        std::string answer;
    };
    // A polling is command 00, the system code, a request code and the time slots. FF matches any
    // byte of the system code, so FFFF and 88FF both reach 88B4. Length 12h is 18 bytes: the 01,
    // 16 of the card and the closing 00. Request codes 01 and 02 add two bytes, which makes 14h.
    // 8700 means no answer.
    const Case cases[] = {
        {"00FFFF0000", "8012" "01" + card + "00"},
        {"0088B40000", "8012" "01" + card + "00"},
        {"0088FF0000", "8012" "01" + card + "00"},
        {"0012FC0000", "8700"},                              // another system
        {"0088B40100", "8014" "01" + card + "88B4" "00"},    // with the system code
        {"0088B40200", "8014" "01" + card + "0083" "00"},    // with its performance
        {"0600FFFF0000", "8012" "01" + card + "00"},         // with a length byte
        {"06FFFF0000", "8700"},                              // no polling
    };
    for (const Case& c : cases)
        EXPECT_EQ(lib.SendReceive(c.polling).answer, c.answer) << c.polling;
    // Not heard in another protocol.
    lib.Select("02000280");
    EXPECT_EQ(lib.SendReceive("00FFFF0000").answer.substr(0, 4), "8700");
}

TEST_F(FelicaCard, TwoCardsInOneTimeSlotCollide)
{
    ASSERT_TRUE(sim().LoadField(std::string(R"({"tags":[{"type":"FeliCa","idm":"0102030405060708"},
                                                         {"type":"FeliCa","idm":"0102030405060709"}]})")));
    lib.Select("0451100500");
    const std::string a = lib.SendReceive("00FFFF0000").answer;
    // The last byte is the reception status, 00 after a clean answer. The two idm differ in their
    // last bit alone, and that already gives 02.
    EXPECT_EQ(a.substr(a.size() - 2), "02");
    EXPECT_FALSE(sim().LoadField(std::string(R"({"tags":[{"type":"FeliCa","idm":"01"}]})")));
}

} // namespace
