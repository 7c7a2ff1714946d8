// The simulated FeliCa card's reads and writes without encryption, as the
// ISO18092 and type 3 windows send them: no length byte, no CRC; the answer is
// "80", length, the response, status 00.
#include "platform/reader/ReaderCalls.h"

namespace {

constexpr const char* kIdm = "012E4C2A11223344";

// Block 01 and block 12C (300) are written; the others read as zeros. The count of 400 is 190 in
// hex, so 18F is the last valid block. Keys in extra replace whole top-level entries and are not
// merged into them.
nlohmann::json Card(nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json t = {{"type", "FeliCa"},
                        {"idm", kIdm},
                        {"blockCount", 400},
                        {"blocks", {{"01", "11111111111111111111111111111111"},
                                    {"12C", "2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C"}}}};
    t.update(extra);
    return t;
}

class FelicaCard : public ::testing::Test {
protected:
    // Resets the simulator itself, so a test may call it again midway and start with a fresh card.
    void Field(nlohmann::json card = Card())
    {
        ASSERT_TRUE(lib.ok());
        ASSERT_TRUE(lib.sim().Reset());
        nlohmann::json field;
        field["tags"] = nlohmann::json::array({card});
        ASSERT_TRUE(lib.sim().LoadField(field)) << lib.sim().LastError();
        ASSERT_EQ(lib.Select("0451100500").answer, "0000");
    }
    // The answer's response part (after "80" and the length, before the status byte).
    std::string Response(const std::string& request)
    {
        // Anything but a status 00 answer comes back with a leading "!", so the comparison fails
        // and prints the raw answer.
        const std::string a = lib.SendReceive(request).answer;
        if (a.size() < 6 || a.substr(0, 2) != "80" || a.substr(a.size() - 2) != "00")
            return "!" + a;
        // The length byte counts the response and the status byte, but neither 80 nor itself.
        EXPECT_EQ(std::stoul(a.substr(2, 2), nullptr, 16) * 2 + 4, a.size()) << a;
        return a.substr(4, a.size() - 6);
    }
    ReaderCalls lib;
};

const std::string kZero(32, '0');

}  // namespace

struct AccessCase {
    const char* name;
    std::string request;   // after the command code and IDm
    std::string response;  // after the response code and IDm
};

TEST_F(FelicaCard, ReadWithoutEncryptionAnswersBlocksOrAnError)
{
    Field();
    // A request is service count, services, block count, block elements, numbers low byte first:
    // 01 0900 01 8001 reads block 1 through service 0009. An element starting with 80 has two
    // bytes, one starting with 00 three, so 009001 is block 0190, decimal 400, the first past the
    // end.
    const std::vector<AccessCase> cases = {
        {"one block", "0109000180" "01", "0000" "01" "11111111111111111111111111111111"},
        {"two blocks, the second never written", "0109000280" "018002", "0000" "02" "11111111111111111111111111111111" + kZero},
        {"the read-only service reaches the same blocks", "010B000180" "01", "0000" "01" "11111111111111111111111111111111"},
        {"a three-byte element past block FF", "01090001002C01", "0000" "01" "2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C2C"},
        {"no service", "00", "01A1"},
        {"no block", "01090000", "01A2"},
        {"an unknown service", "014800018001", "01A6"},
        {"a block past the card's last", "01090001009001", "01A8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Response(std::string("06") + kIdm + c.request), std::string("07") + kIdm + c.response) << c.name;
    EXPECT_EQ(lib.SendReceive("06" "0000000000000000" "0109000180" "01").answer, "8700") << "another card's IDm";
}

TEST_F(FelicaCard, WriteWithoutEncryptionWritesOnlyThroughTheWritableService)
{
    Field();
    const std::string data = "00112233445566778899AABBCCDDEEFF";
    EXPECT_EQ(Response(std::string("08") + kIdm + "0109000180" "05" + data), std::string("09") + kIdm + "0000");
    EXPECT_EQ(lib.sim().TagState(0)["blocks"]["05"], data);
    // Service 000B serves reads, yet a write through it gets 01A6, the same code as an unknown
    // service.
    EXPECT_EQ(Response(std::string("08") + kIdm + "010B000180" "06" + data), std::string("09") + kIdm + "01A6");
    // Thirty digits are 15 bytes, one short of the single block announced.
    EXPECT_EQ(Response(std::string("08") + kIdm + "0109000180" "07" + data.substr(0, 30)), std::string("09") + kIdm + "01A2");
    // A block gets an entry only once written, so the missing key shows the refused writes stored
    // nothing.
    EXPECT_FALSE(lib.sim().TagState(0)["blocks"].contains("06"));

    Field(Card({{"services", {"000B"}}}));
    EXPECT_EQ(Response(std::string("08") + kIdm + "0109000180" "05" + data), std::string("09") + kIdm + "01A6")
        << "a card without a writable service";
}

TEST_F(FelicaCard, PollingAsksForTheSystemCodeWithWildcards)
{
    Field(Card({{"systemCode", "12FC"}}));
    EXPECT_EQ(Response("00FFFF0100").substr(0, 18), std::string("01") + kIdm);
    // Offset 34 skips the response code, the IDm and eight more bytes; the system code follows
    // because the request byte after FFFF is 01.
    EXPECT_EQ(Response("00FFFF0100").substr(34), "12FC");
    // FF matches any value in its own byte only: 12FF finds 12FC, while 88B4 below does not.
    EXPECT_EQ(Response("0012FF0000").substr(0, 18), std::string("01") + kIdm);
    EXPECT_EQ(lib.SendReceive("0088B40000").answer, "8700");
}
