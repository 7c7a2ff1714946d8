// Send/receive in each protocol: the chip's framing of the answer, collisions
// of several tags, the board's ISO15693 anticollision, long answers, and the
// field going off.

#include "ReaderCalls.h"
#include "shell/Crc.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using nlohmann::json;

json ScriptedTag(const char* protocol, std::vector<json> replies, const char* uid = nullptr)
{
    json t = {{"type", "Scripted"}, {"protocol", protocol}, {"replies", replies}};
    if (uid)
        t["uid"] = uid;
    return t;
}

json Reply(const char* request, const char* reply, bool crc = true, int lastBits = 8)
{
    return {{"request", request}, {"reply", reply}, {"crc", crc}, {"lastBits", lastBits}};
}

json FieldOf(std::vector<json> tags) { return {{"tags", tags}}; }

class Rf : public ReaderTest {};

TEST_F(Rf, Iso15693AnswerCarriesFrameCrcAndStatusByte)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("022000", "0011223344")})})));
    lib.Select("010D");
    // 00 11 22 33 44, CRC (ISO/IEC 13239, low byte first), status 00
    const Call r = lib.SendReceive("02 20 00");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.answer.size(), 4u + 16u);
    EXPECT_EQ(r.answer.substr(0, 14), "80080011223344");
    EXPECT_EQ(QString::fromStdString(r.answer.substr(14, 4)), tw::CRC16_HexString("0011223344"));
    EXPECT_EQ(r.answer.substr(18), "00");
    // The same frame through the chip's send/receive command.
    EXPECT_EQ(lib.CVCmd("0104030220 00").answer, r.answer);
    // Lower case and blanks are taken.
    EXPECT_EQ(lib.SendReceive("02 2 0 0 0").answer, r.answer);
    EXPECT_EQ(lib.SendReceive("022001").answer, "8700");
}

TEST_F(Rf, CrcWrittenByTheCallerWhenTheChipAppendsNone)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("022000", "00AA")})})));
    lib.Select("010C");  // no CRC appended by the chip
    EXPECT_EQ(lib.SendReceive("022000").answer, "8700");  // tags drop a frame without CRC
    // 02 20 00 with its CRC
    const Call r = lib.SendReceive("022000" + tw::CRC16_HexString("022000").toStdString());
    EXPECT_EQ(r.answer.substr(0, 8), "800500AA");
}

TEST_F(Rf, SeveralTagsAnsweringCollide)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("*", "0011")}),
                                        ScriptedTag("ISO15693", {Reply("*", "0012")})})));
    lib.Select("010D");
    const Call r = lib.SendReceive("260100");
    ASSERT_EQ(r.answer.substr(0, 4), "8005");
    EXPECT_EQ(r.answer.substr(4, 4), "0013");  // what the reader reads is the OR
    EXPECT_EQ(r.answer.substr(12, 2), "03");   // collision and CRC error
}

TEST_F(Rf, TwoTagsWithTheSameAnswerDoNotCollide)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("*", "0011")}),
                                        ScriptedTag("ISO15693", {Reply("*", "0011")})})));
    lib.Select("010D");
    EXPECT_EQ(lib.SendReceive("260100").answer.substr(12, 2), "00");
}

TEST_F(Rf, Iso14443aTrailerAndShortAnswers)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag(
        "ISO14443A", {Reply("26", "4400", false), Reply("3000", "0102030405060708090A0B0C0D0E0F10"),
                      Reply("A204AABBCCDD", "0A", false, 4)})})));
    lib.Select("02000280");
    // ATQA goes without CRC: the chip flags it as a CRC error
    EXPECT_EQ(lib.SendReceive("2607").answer, "8005440028" "0000");
    // READ with CRC_A appended by the chip; the answer's CRC is good
    const Call read = lib.SendReceive("300028");
    ASSERT_EQ(read.answer.size(), 4u + 2u * (16 + 2 + 3));
    EXPECT_EQ(read.answer.substr(0, 4), "8015");
    EXPECT_EQ(read.answer.substr(read.answer.size() - 6), "080000");
    EXPECT_EQ(QString::fromStdString(read.answer.substr(4 + 32, 4)),
              tw::CRC_A_OfHexString("0102030405060708090A0B0C0D0E0F10"));
    // a 4-bit ACK
    EXPECT_EQ(lib.SendReceive("A204AABBCCDD28").answer, "90040A");
    // an ISO14443-A request without transmission flag
    EXPECT_EQ(lib.SendReceive("26").answer, "8200");
    // nobody answers
    EXPECT_EQ(lib.SendReceive("520007").answer, "8700");
}

TEST_F(Rf, Iso14443aCollisionNamesItsByteAndBit)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO14443A", {Reply("9320", "0401020307", false)}),
                                        ScriptedTag("ISO14443A", {Reply("9320", "0405020303", false)})})));
    lib.Select("02000280");
    const Call r = lib.SendReceive("932008");
    // 04 01^05 ...: first difference in byte 1, bit 2
    ASSERT_EQ(r.answer.substr(0, 4), "8008");
    const std::string trailer = r.answer.substr(r.answer.size() - 6);
    EXPECT_EQ(trailer.substr(0, 1), "A");  // collision, CRC error
    EXPECT_EQ(trailer.substr(2), "0102");
}

TEST_F(Rf, OnlyTagsOfTheSelectedProtocolAnswer)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO14443B", {Reply("050000", "50AABBCCDD")}),
                                        ScriptedTag("ISO15693", {Reply("*", "00")})})));
    lib.Select("03010180");
    const Call r = lib.SendReceive("050000");
    EXPECT_EQ(r.answer.substr(0, 14), "800850AABBCCDD");
    EXPECT_EQ(r.answer.substr(r.answer.size() - 2), "00");
    lib.Select("0451100500");
    EXPECT_EQ(lib.SendReceive("0600FFFF0100").answer, "8700");
}

TEST_F(Rf, Iso18092AnswersWithTheFelicaCrc)
{
    // CRC-16/CCITT with initial 0000 of "123456789" is 31C3, sent high byte first
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO18092", {Reply("*", "313233343536373839")})})));
    lib.Select("0451100500");
    EXPECT_EQ(lib.SendReceive("0600FFFF0100").answer, "800C31323334353637383931C300");

    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO18092", {Reply("0600FFFF0100", "120101020304050607")})})));
    lib.Select("0451100500");
    const Call r = lib.SendReceive("0600FFFF0100");
    EXPECT_EQ(r.answer.substr(0, 22), "800C120101020304050607");
    EXPECT_EQ(r.answer.substr(r.answer.size() - 2), "00");
}

TEST_F(Rf, FelicaPollingKeepsTheFirstTimeSlotWithAnAnswer)
{
    // answers whose bytes put them in time slots 2 and 1 of four
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO18092", {Reply("0600FFFF0103", "0002")}),
                                        ScriptedTag("ISO18092", {Reply("0600FFFF0103", "0001")})})));
    lib.Select("0451100500");  // search for the reply
    EXPECT_EQ(lib.SendReceive("0600FFFF0103").answer.substr(0, 8), "80050001");
    lib.Select("045100");  // respect the slot counter: one slot
    EXPECT_EQ(lib.SendReceive("0600FFFF0103").answer, "8700");
    lib.Select("045101");  // two slots
    EXPECT_EQ(lib.SendReceive("0600FFFF0103").answer.substr(0, 8), "80050001");
    // one time slot for all: they collide
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO18092", {Reply("*", "0202")}),
                                        ScriptedTag("ISO18092", {Reply("*", "0201")})})));
    lib.Select("0451100500");
    const Call r = lib.SendReceive("0600FFFF0100");
    EXPECT_EQ(r.answer.substr(r.answer.size() - 2), "03");
}

TEST_F(Rf, NothingGoesOutWithoutAProtocol)
{
    EXPECT_EQ(lib.SendReceive("260100").answer, "8300");
    lib.Select("1208");
    EXPECT_EQ(lib.SendReceive("260100").answer, "8300");
    sim().SetChip("QC70NX");
    EXPECT_EQ(lib.SendReceive("260100").answer, "8300");
}

TEST_F(Rf, LongAnswersNeedLongFrames)
{
    std::string big(2 * 300, 'A');
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("*", big.c_str())})})));
    lib.Select("010D");
    EXPECT_EQ(lib.SendReceive("0223000A").answer, "8900");
    EXPECT_EQ(lib.CVCmd("02A8").answer, "0000");
    const Call r = lib.SendReceive("0223000A");
    // 300 bytes + CRC + status = 303 = 256 + 0x2F
    EXPECT_EQ(r.answer.substr(0, 4), "A02F");
    EXPECT_EQ(r.answer.size(), 4u + 2u * 303);

    std::string bigger(2 * 600, 'B');
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("*", bigger.c_str())})})));
    lib.Select("010D");
    lib.CVCmd("02A8");
    EXPECT_EQ(lib.SendReceive("0223000A").answer.substr(0, 4), "C05B");
}

TEST_F(Rf, EndOfFrameAlone)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("EOF", "00")})})));
    lib.Select("010D");
    EXPECT_EQ(lib.CVCmd("010400").answer.substr(0, 6), "800400");
    EXPECT_EQ(lib.SendReceive("").answer.substr(0, 6), "800400");
    // The lone byte 00 (flags, no command code) goes out as an end of frame too.
    EXPECT_EQ(lib.SendReceive("00").answer.substr(0, 6), "800400");
}

// The board's anticollision finds every tag, also those that share slots.
TEST_F(Rf, BoardAnticollisionListsEveryTag)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {}, "E002000000000011"),
                                        ScriptedTag("ISO15693", {}, "E002000000000021"),
                                        ScriptedTag("ISO15693", {}, "E0020000000000A5")})));
    lib.Select("010D");
    for (const char* flags : {"06", "26"}) {
        const Call r = lib.CVCmd(std::string("02A001") + flags);
        ASSERT_EQ(r.answer.substr(0, 6), "801C03") << flags;  // 1 + 3 x 9 bytes, 3 tags
        for (const char* uidLsbFirst : {"11000000000002E0", "21000000000002E0", "A5000000000002E0"})
            EXPECT_NE(r.answer.find(std::string("00") + uidLsbFirst), std::string::npos) << uidLsbFirst;
    }
}

TEST_F(Rf, BoardAnticollisionWithoutTags)
{
    lib.Select("010D");
    EXPECT_EQ(lib.CVCmd("02A00106").answer, "800100");
    EXPECT_EQ(lib.CVCmd("02A00206").answer, "8200");
    lib.Select("02000280");
    EXPECT_EQ(lib.CVCmd("02A00106").answer, "8300");
}

// Every way of switching the reader's field off powers the tags down: their
// state goes back to power-on.
TEST_F(Rf, FieldOffResetsTagState)
{
    struct Off {
        const char* what;
        std::function<void(ReaderCalls&)> off;
    };
    const Off offs[] = {
        {"select 0000", [](ReaderCalls& l) { l.Select("0000"); }},
        {"chip protocol select 00", [](ReaderCalls& l) { l.CVCmd("0102020000"); }},
        {"FieldOff", [](ReaderCalls& l) { l.answerCall("QA70NXDll_FieldOff"); }},
        {"ResetSPI", [](ReaderCalls& l) { l.answerCall("QA70NXDll_ResetSPI"); }},
        {"HF2RF reset", [](ReaderCalls& l) { l.CVCmd("01090468010710"); }},
        {"idle", [](ReaderCalls& l) { l.CVCmd("01070E0804000400180000000000000000"); }},
        {"tag emulation", [](ReaderCalls& l) { l.Select("1208"); }},
    };
    for (const auto& o : offs) {
        ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO14443A", {Reply("*", "00")})})));
        lib.Select("02000280");
        lib.SendReceive("2607");
        lib.SendReceive("2607");
        ASSERT_EQ(sim().TagState(0)["state"]["frames"], 2) << o.what;
        EXPECT_TRUE(sim().TagState(0)["state"]["powered"]);
        o.off(lib);
        EXPECT_EQ(sim().TagState(0)["state"]["frames"], 0) << o.what;
        EXPECT_FALSE(sim().TagState(0)["state"]["powered"]) << o.what;
    }
}

TEST_F(Rf, Hf2rfSetBringsTheFieldBack)
{
    ASSERT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO14443A", {Reply("26", "4400", false)})})));
    lib.Select("02000280");
    lib.CVCmd("01090468010710");
    EXPECT_EQ(lib.SendReceive("2607").answer, "8700");
    lib.CVCmd("01090468010700");
    EXPECT_TRUE(sim().TagState(0)["state"]["powered"]);
    EXPECT_EQ(lib.SendReceive("2607").answer.substr(0, 8), "80054400");
}

TEST_F(Rf, AirTimeTimesRequestsAtTheReaderRateAndAnswersAtTheTagRate)
{
    // An exchange's air time, as the tags' clock counts it, and how long the call took.
    struct Exchange {
        double airMs;
        double wallMs;
    };
    const auto exchange = [&](const char* reply, const std::string& request) {
        EXPECT_TRUE(sim().LoadField(FieldOf({ScriptedTag("ISO15693", {Reply("*", reply)})})));
        sim().SetAirTime(true);
        lib.Select("012D");  // the tag answers at the low rate, 6.62 kbit/s
        const auto clock = sim().BoardState()["clockMicros"].get<uint64_t>();
        const auto start = std::chrono::steady_clock::now();
        lib.SendReceive(request);
        const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        return Exchange{double(sim().BoardState()["clockMicros"].get<uint64_t>() - clock) / 1000.0, wallMs};
    };
    // 35 answer bytes at 6.62 kbit/s take 42 ms at least, and the call waits them.
    const Exchange slowAnswer = exchange(std::string(64, '0').c_str(), "0223000A");
    EXPECT_GT(slowAnswer.airMs, 42.0);
    EXPECT_GE(slowAnswer.wallMs, slowAnswer.airMs);
    // 34 request bytes at 26.48 kbit/s and a short answer: about 14 ms, far from the
    // 42 ms the answer rate would give.
    const Exchange longRequest = exchange("00", "0221" + std::string(64, '1'));
    EXPECT_GT(longRequest.airMs, 10.0);
    EXPECT_LT(longRequest.airMs, 20.0);
    EXPECT_GE(longRequest.wallMs, longRequest.airMs);
}

}  // namespace
