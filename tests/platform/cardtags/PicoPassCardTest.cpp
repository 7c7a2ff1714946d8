// The simulated PicoPass card, spoken to as the PicoPass window does: ISO15693
// framing with the reader's CRC off and the card's own CRC on both sides.
#include "platform/reader/ReaderCalls.h"

#include <QString>

#include <cstdio>

namespace {

constexpr const char* kSerial = "305A1C00F7FF12E0";
constexpr const char* kAnticollision = "E012FFF7001C5A30";

// The PicoPass CRC of hex text, low byte first (initial E012, reflected 8408).
std::string Crc(const std::string& hex)
{
    uint16_t reg = 0xE012;
    // Empty text skips the loop and yields the initial register, E012, printed low byte first as
    // 12E0.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        reg ^= static_cast<uint16_t>(std::stoul(hex.substr(i, 2), nullptr, 16));
        for (int b = 0; b < 8; ++b)
            reg = (reg & 1) ? static_cast<uint16_t>((reg >> 1) ^ 0x8408) : static_cast<uint16_t>(reg >> 1);
    }
    char t[5];
    std::snprintf(t, sizeof t, "%02X%02X", reg & 0xFF, reg >> 8);
    return t;
}

// Pages list only written blocks; others read as FF bytes. Block 03 exists in page 0 but not in
// page 1, which lets a test see which page a read used.
nlohmann::json Card()
{
    return {{"type", "PicoPass"},
            {"serial", kSerial},
            {"pages", {{{"03", "A1A2A3A40000FFFF"}, {"FF", "F0F1F2F3F4F5F6F7"}, {"05", "0505050505050505"}},
                       {{"01", "2222222222222222"}}}}};
}

class PicoPassCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lib.ok());
        ASSERT_TRUE(lib.sim().Reset());
        nlohmann::json field;
        field["tags"] = nlohmann::json::array({Card()});
        ASSERT_TRUE(lib.sim().LoadField(field)) << lib.sim().LastError();
        Mode(false);
    }
    // Changes the subcarrier mode without switching the field off, so the card keeps its state.
    void Mode(bool two) { ASSERT_EQ(lib.Select(two ? "010E" : "010C").answer, "0000"); }
    std::string Send(const std::string& frame) { return lib.SendReceive(frame).answer; }
    // "80", length, data, the card's CRC over the data, status 00.
    static std::string Answer(const std::string& data)
    {
        char len[3];
        // The length counts data, two CRC bytes and the status: eight data bytes give 0B.
        std::snprintf(len, sizeof len, "%02X", static_cast<unsigned>(data.size() / 2 + 3));
        return "80" + std::string(len) + data + Crc(data) + "00";
    }
    // ACTALL, IDENTIFY, SELECT in the one-subcarrier column.
    void Selected()
    {
        // ACTALL is answered without data or CRC, so its length covers the status byte alone and
        // Answer cannot build it.
        ASSERT_EQ(Send("0A"), "800100");
        // The order matters: only a woken card identifies itself, and SELECT must repeat the
        // number IDENTIFY returned, not the serial.
        ASSERT_EQ(Send("0C"), Answer(kAnticollision));
        ASSERT_EQ(Send(std::string("81") + kAnticollision), Answer(kSerial));
    }
    nlohmann::json State() { return lib.sim().TagState(0); }
    ReaderCalls lib;
};

}  // namespace

TEST_F(PicoPassCard, CrcMatchesTheCardsCheckValues)
{
    EXPECT_EQ(Crc("01"), "FA22");
    EXPECT_EQ(Crc("0102"), "E57B");
    EXPECT_EQ(Crc("616263"), "5D81");
    EXPECT_EQ(Crc(""), "12E0");
}

TEST_F(PicoPassCard, StatesWalkFromReadyToSelectedAndHalted)
{
    EXPECT_EQ(Send("0C"), "8700") << "a ready card does not identify";
    EXPECT_EQ(Send("0F"), "8700");
    Selected();
    EXPECT_EQ(State()["state"], "selected");
    EXPECT_EQ(Send("0F"), Answer(kSerial));
    EXPECT_EQ(Send("00"), "800100");
    EXPECT_EQ(State()["state"], "halted");
    EXPECT_EQ(Send("0A"), "8700") << "ACTALL passes a halted card by";
    // 8E wakes the halted card that 0A passed by, but leaves it active, not selected.
    EXPECT_EQ(Send("8E"), "800100");
    EXPECT_EQ(State()["state"], "active");
    EXPECT_EQ(Send("81" + std::string("0000000000000000")), "8700");
    // Switching the field off is what returns the card to ready; Mode then turns it on again.
    lib.Select("0000");
    Mode(false);
    EXPECT_EQ(State()["state"], "ready");
}

TEST_F(PicoPassCard, EachSubcarrierModeAnswersOnlyItsOwnOpcodes)
{
    // The two modes share the low digit of an opcode and differ in the high one: 0A and AA, 0C and
    // AC, 81 and 21.
    EXPECT_EQ(Send("AA"), "8700");
    Mode(true);
    EXPECT_EQ(Send("0A"), "8700");
    EXPECT_EQ(Send("AA"), "800100");
    EXPECT_EQ(Send("AC"), Answer(kAnticollision));
    EXPECT_EQ(Send(std::string("21") + kAnticollision), Answer(kSerial));
    // A read's CRC covers the block number only, not the opcode, so it is the same in both modes.
    EXPECT_EQ(Send("AC03" + Crc("03")), Answer("A1A2A3A40000FFFF"));
    EXPECT_EQ(Send("0C03" + Crc("03")), "8700");
}

struct ReadCase {
    const char* name;
    std::string frame;
    std::string data;  // empty: no answer
};

TEST_F(PicoPassCard, SelectedCardAnswersItsReads)
{
    Selected();
    // PAGESEL comes last because it changes the page that later reads use. READ4 from FE returns
    // FE, FF, 00 and 01: an unwritten block, the stored one, the serial and the configuration.
    // CHECK XORs the first four bytes of block 03 with the challenge: A1^01, A2^02, A3^03 and
    // A4^04 are all A0.
    const std::vector<ReadCase> cases = {
        {"READ", "0C03" + Crc("03"), "A1A2A3A40000FFFF"},
        {"READ of the serial block", "0C00" + Crc("00"), kSerial},
        {"READ of an unwritten block", "0C10" + Crc("10"), "FFFFFFFFFFFFFFFF"},
        {"READ with a bad CRC", "0C030000", ""},
        {"READ4 wraps after FF", "06FE" + Crc("FE"),
         std::string("FFFFFFFFFFFFFFFF") + "F0F1F2F3F4F5F6F7" + kSerial + "12FFFFFF7F1FFF3C"},
        {"READCHECK takes no CRC", "8805", "0505050505050505"},
        {"CHECK answers the challenge XOR the debit key", "05" "01020304" "00000000", "A0A0A0A0"},
        {"PAGESEL answers the page's configuration", "8401" + Crc("01"), "2222222222222222"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Send(c.frame), c.data.empty() ? "8700" : Answer(c.data)) << c.name;
    EXPECT_EQ(State()["page"], 1) << "PAGESEL chose page 1";
    EXPECT_EQ(Send("0C03" + Crc("03")), Answer("FFFFFFFFFFFFFFFF")) << "page 1 reads its own blocks";
}

TEST_F(PicoPassCard, UpdateWritesTheBlockAndAnswersItWithTheCrcOver87InBothModes)
{
    Selected();
    const std::string data = "0102030405060708";
    // Unlike a read, UPDATE has its CRC taken over opcode, block number and data.
    EXPECT_EQ(Send("8712" + data + Crc("8712" + data)), Answer(data));
    EXPECT_EQ(State()["pages"][0]["12"], data);
    EXPECT_EQ(Send("8713" + data + "0000"), "8700") << "bad CRC: nothing written";
    EXPECT_FALSE(State()["pages"][0].contains("13"));
    // Four bytes follow the data here where a plain UPDATE has a two-byte CRC.
    EXPECT_EQ(Send("8714" + data + "AABBCCDD"), Answer(data)) << "UPDATE SECURE carries the signature";
    EXPECT_EQ(Send("8700" + data + Crc("8700" + data)), "8700") << "the serial is not written";

    Mode(true);  // the card stays selected: the field stays on
    // Opcode 27 is the two-subcarrier form of 87, but its CRC is still computed as if 87 had been
    // sent.
    EXPECT_EQ(Send("2720" + data + Crc("2720" + data)), "8700") << "the CRC input starts with 87";
    EXPECT_EQ(Send("2720" + data + Crc("8720" + data)), Answer(data));
}

TEST_F(PicoPassCard, MemoryAndStateSurviveSaveAndLoad)
{
    Selected();
    // Changes memory first, so the saved state differs from a freshly loaded card in both its
    // blocks and its selected state.
    Send("8712AAAAAAAAAAAAAAAA" + Crc("8712AAAAAAAAAAAAAAAA"));
    const nlohmann::json saved = State();
    nlohmann::json field;
    field["tags"] = nlohmann::json::array({saved});
    ASSERT_TRUE(lib.sim().LoadField(field)) << lib.sim().LastError();
    EXPECT_EQ(State(), saved);
    // Refused in turn: a one-byte serial, a page entry for block 00, an unknown state and an empty
    // page list.
    for (const char* bad : {R"({"type":"PicoPass","serial":"12"})", R"({"type":"PicoPass","pages":[{"00":"0000000000000000"}]})",
                            R"({"type":"PicoPass","state":"asleep"})", R"({"type":"PicoPass","pages":[]})"}) {
        nlohmann::json f;
        f["tags"] = nlohmann::json::array({nlohmann::json::parse(bad)});
        EXPECT_FALSE(lib.sim().LoadField(f)) << bad;
    }
}
