// An outside reader named by the field file, in front of the chip while it
// emulates a tag: its field, the activation the anticollision filter answers,
// the frames it hands the host and its R(NACK)s when no answer comes.

#include "ReaderCalls.h"

#include <cstdio>

namespace {

using OutsideReader = ReaderTest;

// Expects plain digit pairs without blanks, since the string is cut in steps of two from its
// start; E080 becomes E0803173.
std::string WithCrcA(const std::string& hex)
{
    // CRC_A (ISO/IEC 14443-3): initial 6363, reflected 8408, low byte first.
    unsigned crc = 0x6363;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        crc ^= std::stoul(hex.substr(i, 2), nullptr, 16);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1u) ? (crc >> 1) ^ 0x8408u : crc >> 1;
    }
    char out[5];
    std::snprintf(out, sizeof out, "%02X%02X", crc & 0xFF, (crc >> 8) & 0xFF);
    return hex + out;
}

// Builds the answer a poll gives for a frame that arrived intact. The count after 80 covers frame,
// CRC and closing 08, so E080 gives 2 + 2 + 1 = 5 bytes: 8005E080317308. Its two digits limit the
// frame to 252 bytes.
std::string Received(const std::string& frame)
{
    const std::string body = WithCrcA(frame) + "08";
    char len[3];
    std::snprintf(len, sizeof len, "%02X", static_cast<unsigned>(body.size() / 2));
    return "80" + std::string(len) + body;
}

void SetUpEmulation(ReaderCalls& lib)
{
    EXPECT_EQ(lib.Select("1208").answer, "0000");
    // 0B counts the eleven bytes after it: 42 00, 20, 88 and the seven-byte UID. The reader's
    // report must later show the same atqa, sak and uid.
    EXPECT_EQ(lib.CVCmd("010D0B42002088028412CE14443A").answer, "0000");
}

TEST_F(OutsideReader, FilterActivatesItAndTheHostHearsRats)
{
    ASSERT_TRUE(sim().LoadField(std::string(R"({"chip":"QB70NX","tags":[],"outsideReader":{"script":"ndefRead"}})")));
    EXPECT_EQ(lib.CVCmd("010300").answer, "000101");
    SetUpEmulation(lib);
    // Each frame takes two calls: 010500 starts listening, then the poll fetches what arrived.
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, Received("E080"));
    // A copy of the state at this moment; the error checked at the end needs a new BoardState
    // call.
    const auto report = sim().BoardState()["outsideReader"];
    EXPECT_EQ(report["atqa"], "4200");
    EXPECT_EQ(report["sak"], "20");
    EXPECT_EQ(report["uid"], "028412CE14443A");

    // The ATS, then the reader's first I-block.
    EXPECT_EQ(lib.CVCmd("0106060574005000" "28").answer, "0000");
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, Received("0200A4040007D276000085010100"));
    // No answer: R(NACK) twice, then the reader gives up and its field goes.
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    // B2 carries block number 0, as does the unanswered I-block 02.
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, Received("B2"));
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, Received("B2"));
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "8F00");
    // The last byte was 01 while the outside field was on.
    EXPECT_EQ(lib.CVCmd("010300").answer, "000100");
    EXPECT_NE(sim().BoardState()["outsideReader"]["error"].get<std::string>().find("R(NACK)"), std::string::npos);
}

TEST_F(OutsideReader, FramesScriptRecordsEachAnswerAndSpoilsWhatItIsTold)
{
    // A plain string is sent as it stands; an object spoils its frame or drops the field. C2 comes
    // after fieldOff, so this test never hears it.
    ASSERT_TRUE(sim().LoadField(std::string(R"({"chip":"QC70NX","tags":[],"outsideReader":{"script":"frames","frames":[
        "E080", {"frame":"B2","crc":"bad"}, {"frame":"B3","status":"00"}, {"fieldOff":true}, "C2"]}})")));
    SetUpEmulation(lib);
    lib.CVCmd("010500");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, Received("E080"));
    lib.CVCmd("0106060574005000" "28");
    lib.CVCmd("010500");
    // Received computes a good CRC, so the spoiled frame has to differ from it.
    EXPECT_NE(lib.answerCall("QA70NXDll_Polling_Reading").answer, Received("B2"));
    lib.CVCmd("010500");  // no answer to it
    std::string status = lib.answerCall("QA70NXDll_Polling_Reading").answer;
    // The script's status replaces the usual closing 08.
    EXPECT_EQ(status.substr(status.size() - 2), "00");
    lib.CVCmd("010500");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "8F00");
    const auto ex = sim().BoardState()["outsideReader"]["exchanges"];
    // Stops the test before n - 3 could wrap, and requires at least three exchanges ahead of E080,
    // those of the activation.
    ASSERT_GE(ex.size(), 6u);
    const size_t n = ex.size();
    EXPECT_EQ(ex[n - 3]["sent"], "E080");
    // The log holds the five ATS bytes without the 28 that ended the command.
    EXPECT_EQ(ex[n - 3]["answer"], "0574005000");
    EXPECT_EQ(ex[n - 2]["answer"], "");
    EXPECT_EQ(ex[n - 1]["answer"], "");
}

TEST_F(OutsideReader, BadDescriptionIsRefusedWhole)
{
    EXPECT_FALSE(sim().LoadField(std::string(R"({"outsideReader":{"script":"frames","frames":["zz"]}})")));
    EXPECT_FALSE(sim().LoadField(std::string(R"({"outsideReader":{"script":"sing"}})")));
    EXPECT_FALSE(sim().LoadField(std::string(R"({"outsideReader":{"colour":"red"}})")));
    // Only pauseMs is at fault here, as repeat alone loads below.
    EXPECT_FALSE(sim().LoadField(std::string(R"({"outsideReader":{"repeat":true,"pauseMs":-1}})")));
    ASSERT_TRUE(sim().LoadField(std::string(R"({"tags":[],"outsideReader":{"script":"ndefRead","repeat":true}})")));
    EXPECT_EQ(sim().SaveField()["outsideReader"]["repeat"], true);
}

} // namespace
