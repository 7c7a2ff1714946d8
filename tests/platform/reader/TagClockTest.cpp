// The clock the tags see and the field file's plan for a tag's wired host, as far as the
// board owns them (the tags' own answers are tested with their families).

#include "ReaderCalls.h"

#include <functional>

namespace {

const char* kOneTag15693 =
    R"({"tags":[{"type":"Scripted","protocol":"ISO15693","replies":[{"request":"*","reply":"0011"}]}]})";

using TagClock = ReaderTest;

TEST_F(TagClock, EachExchangeMovesTheClockByItsAirTimeWithoutWaitingIt)
{
    ASSERT_TRUE(sim().LoadField(kOneTag15693));
    lib.Select("010D");
    const auto before = sim().BoardState()["clockMicros"].get<uint64_t>();
    lib.SendReceive("022000");
    const auto after = sim().BoardState()["clockMicros"].get<uint64_t>();
    // 3 request bytes + CRC at 26.48 kbit/s, 2 answer bytes + CRC, SOF/EOF and the tag's delay
    EXPECT_GT(after - before, 1000u);
    EXPECT_LT(after - before, 5000u);
    ASSERT_TRUE(sim().AdvanceClock(250000));
    EXPECT_EQ(sim().BoardState()["clockMicros"].get<uint64_t>(), after + 250000);
    EXPECT_FALSE(sim().AdvanceClock(-1));
}

// What goes on air counts as one exchange whichever function carried it: the
// board's own inventory (sixteen slots, one call) as much as a request to the
// tags; a call to the chip alone does not count, nor one refused before the air.
TEST_F(TagClock, EachCallThatPutsFramesOnAirCountsAsOneExchange)
{
    ASSERT_TRUE(sim().LoadField(kOneTag15693));
    lib.Select("010D");
    const auto exchanges = [this] { return sim().BoardState()["airExchanges"].get<uint64_t>(); };
    struct Case {
        const char* what;
        std::function<void()> call;
        uint64_t counted;
    };
    const Case cases[] = {
        {"a request to the tags", [this] { lib.SendReceive("022000"); }, 1},
        {"the board's sixteen-slot inventory", [this] { lib.CVCmd("02A00106"); }, 1},
        {"the chip's identity", [this] { lib.CVCmd("010100"); }, 0},
        {"a request that is not hex", [this] { lib.SendReceive("02XX"); }, 0},
    };
    for (const Case& c : cases) {
        const auto before = exchanges();
        const auto clock = sim().BoardState()["clockMicros"].get<uint64_t>();
        c.call();
        EXPECT_EQ(exchanges() - before, c.counted) << c.what;
        EXPECT_EQ(sim().BoardState()["clockMicros"].get<uint64_t>() > clock, c.counted > 0) << c.what;
    }
}

TEST_F(TagClock, LoadingAFieldStartsTheClockAgain)
{
    ASSERT_TRUE(sim().LoadField(kOneTag15693));
    ASSERT_TRUE(sim().AdvanceClock(1000));
    ASSERT_TRUE(sim().LoadField(kOneTag15693));
    EXPECT_EQ(sim().BoardState()["clockMicros"].get<uint64_t>(), 0u);
}

TEST_F(TagClock, AWiredRequestToATagWithoutWiredSideIsUnanswered)
{
    ASSERT_TRUE(sim().LoadField(kOneTag15693));
    EXPECT_EQ(sim().Wired(0, "0102"), std::optional<std::string>(""));
    EXPECT_EQ(sim().Wired(1, "0102"), std::nullopt);
    EXPECT_EQ(sim().Wired(0, "0X"), std::nullopt);
}

TEST_F(TagClock, TheWiredPlanRunsBetweenFramesInItsOrder)
{
    ASSERT_TRUE(sim().LoadField(
        R"({"wired":[{"tag":0,"afterFrames":1,"request":"AA"},{"tag":0,"afterFrames":1,"request":"BB"}],)"
        R"("tags":[{"type":"Scripted","protocol":"ISO15693","replies":[{"request":"*","reply":"00"}]}]})"));
    lib.Select("010D");
    lib.SendReceive("022000");
    EXPECT_EQ(sim().BoardState()["wiredPending"], 2);
    lib.SendReceive("022000");
    const auto state = sim().BoardState();
    EXPECT_EQ(state["wiredPending"], 0);
    ASSERT_EQ(state["wired"].size(), 2u);
    EXPECT_EQ(state["wired"][0]["request"], "AA");
    EXPECT_EQ(state["wired"][1]["request"], "BB");
}

// A desk saved before its wired plan has run keeps the requests to come, counted from
// the save; one that has run is not planned again.
TEST_F(TagClock, ADeskSavedBeforeItsWiredPlanRanKeepsTheRequestsToCome)
{
    ASSERT_TRUE(sim().LoadField(
        R"({"wired":[{"tag":0,"afterFrames":0,"request":"AA"},{"tag":0,"afterFrames":3,"request":"BB"}],)"
        R"("tags":[{"type":"Scripted","protocol":"ISO15693","replies":[{"request":"*","reply":"00"}]}]})"));
    lib.Select("010D");
    lib.SendReceive("022000");  // AA goes before this frame
    const nlohmann::json saved = sim().SaveField();
    ASSERT_TRUE(saved.contains("wired")) << saved.dump();
    EXPECT_EQ(saved["wired"], nlohmann::json::parse(R"([{"tag":0,"afterFrames":2,"request":"BB"}])"));

    ASSERT_TRUE(sim().Reset());
    ASSERT_TRUE(sim().LoadField(saved)) << sim().LastError();
    lib.Select("010D");
    lib.SendReceive("022000");
    lib.SendReceive("022000");
    EXPECT_EQ(sim().BoardState()["wiredPending"], 1);
    lib.SendReceive("022000");
    const auto state = sim().BoardState();
    EXPECT_EQ(state["wiredPending"], 0);
    ASSERT_EQ(state["wired"].size(), 1u);
    EXPECT_EQ(state["wired"][0]["request"], "BB");
    EXPECT_FALSE(sim().SaveField().contains("wired")) << "a plan that has run is saved no more";
}

TEST_F(TagClock, AWiredPlanNamingNoTagOrNoHexIsRefused)
{
    EXPECT_FALSE(sim().LoadField(R"({"wired":[{"tag":0,"request":"AA"}]})"));
    EXPECT_NE(sim().LastError().find("wired"), std::string::npos);
    EXPECT_FALSE(sim().LoadField(
        R"({"wired":[{"tag":0,"request":"XY"}],"tags":[{"type":"Scripted","protocol":"ISO15693"}]})"));
}

}  // namespace
