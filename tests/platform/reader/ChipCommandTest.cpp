// Each reader-chip command and its answer codes, per chip variant.

#include "ReaderCalls.h"

namespace {

struct ChipCase {
    const char* what;
    const char* request;  // CVCmd request
    const char* qa;       // expected answer per chip; a trailing '*' matches a prefix
    const char* qb;
    const char* qc;
};

const ChipCase kChipCases[] = {
    {"echo", "0155", "5500", "5500", "5500"},
    {"IDN", "010100", "000F*", "000F*", "000F*"},
    {"IDN with a parameter", "01010100", "8200", "8200", "8200"},
    {"select ISO15693", "010202010D", "0000", "0000", "8300"},
    {"select ISO14443-A", "0102020200", "0000", "0000", "8300"},
    {"select ISO14443-A with AFDT bytes", "010204020000 00", "0000", "0000", "8300"},
    {"select ISO14443-B", "0102020301", "0000", "0000", "8300"},
    {"select ISO18092 with slot counter", "010203045110", "0000", "0000", "8300"},
    {"select tag emulation", "0102021208", "8300", "0000", "0000"},
    {"field off", "0102020000", "0000", "0000", "0000"},
    {"select of an unknown protocol", "0102020700", "8300", "8300", "8300"},
    {"select with a data rate the chip lacks", "0102020130", "8300", "8300", "8300"},
    {"select ISO14443-A at 848 kbit/s both ways", "01020402F00280", "0000", "0000", "8300"},
    {"select ISO14443-B at 848 kbit/s both ways", "01020403F10180", "0000", "0000", "8300"},
    {"select ISO14443-A at 848 kbit/s towards the tag", "01020402C00280", "0000", "0000", "8300"},
    {"select ISO18092 at a fourth rate", "01020204F1", "8300", "8300", "8300"},
    {"select tag emulation at 212 kbit/s", "0102021258", "8300", "0000", "8300"},
    {"select length byte counts more than is sent", "01020301", "8200", "8200", "8200"},
    {"select without parameter byte", "01020101", "8200", "8200", "8200"},
    {"select ISO15693 with a second parameter byte", "010203010D00", "8200", "8200", "8300"},
    {"select ISO14443-A with two parameter bytes", "010203020002", "8200", "8200", "8300"},
    {"select ISO18092 with three parameter bytes", "01020404511005", "8200", "8200", "8300"},
    {"select ISO18092 with all four parameter bytes", "0102050451100500", "0000", "0000", "8300"},
    {"select tag emulation with two parameter bytes", "010203120800", "8300", "8200", "8200"},
    {"poll field, no outside field", "010300", "8300", "000100", "000100"},
    {"poll field with flags", "01030101", "8300", "000100", "000100"},
    {"send/receive without protocol", "010400", "8300", "8300", "8300"},
    {"listen outside tag emulation", "010500", "8300", "8300", "8300"},
    {"send outside tag emulation", "0106020028", "8300", "8300", "8300"},
    {"idle, wake-up by IRQ in", "01070E0804000400180000000000000000", "000108", "000108", "000108"},
    {"idle, wake-up by NSS", "01070E1001003800180000600000000000", "000110", "000110", "000110"},
    {"idle, time-out", "01070E0121003800180060600000000008", "000101", "000101", "000101"},
    {"idle with a short length", "01070C08040004001800000000000000", "8200", "8200", "8200"},
    {"read wake-up event register", "0108036201 00", "000100", "000100", "000100"},
    {"read register, wrong length", "0108020000", "8200", "8200", "8200"},
    {"write ARC_B index", "010903680001", "0000", "0000", "0000"},
    {"write ACC_A value", "01090468010427", "0000", "0000", "0000"},
    {"write TimerW", "0109043A005804", "0000", "0000", "0000"},
    {"write auto-detect filter", "0109040A0102A1", "0000", "0000", "0000"},
    {"XMV3 RF enable", "010903610005", "0000", "0000", "0000"},
    {"write register without data", "0109026800", "8200", "8200", "8200"},
    {"baud rate", "010A0175", "55", "55", "8300"},
    {"baud rate with two bytes", "010A027500", "8200", "8200", "8300"},
    {"AC filter off", "010D00", "8300", "0000", "0000"},
    {"AC filter one cascade level", "010D0744032000000000", "8300", "0000", "0000"},
    {"AC filter set state", "010D0182", "8300", "0000", "0000"},
    {"AC filter return state", "010D020000", "8300", "000100", "000100"},
    {"AC filter wrong length", "010D03000000", "8300", "8200", "8200"},
    {"PicoPass adjustment of a revision 4 reader",
     "0110270003F39310033B90D600930000F247E2F7F6E3E2E0E1930000F3D500F20AE993CEE9F3938011F6", "0000", "0000", "8300"},
    {"adjustment table without bytes", "011000", "8200", "8200", "8300"},
    {"adjustment table shorter than its length byte", "01100300", "8200", "8200", "8300"},
    {"unknown command", "01420100", "8300", "8300", "8300"},
    {"command without length", "0101", "8200", "8200", "8200"},
};

void ExpectAnswer(const std::string& actual, const std::string& expected, const std::string& what)
{
    if (!expected.empty() && expected.back() == '*')
        EXPECT_EQ(actual.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1)) << what;
    else
        EXPECT_EQ(actual, expected) << what;
}

class ChipCommands : public ReaderTest {};

TEST_F(ChipCommands, EachCommandPerChipVariant)
{
    const char* chips[] = {"QA70NX", "QB70NX", "QC70NX"};
    for (int c = 0; c < 3; ++c) {
        for (const auto& row : kChipCases) {
            ASSERT_TRUE(sim().Reset());
            ASSERT_TRUE(sim().SetChip(chips[c]));
            const Call r = lib.CVCmd(row.request);
            EXPECT_EQ(r.status, 0) << chips[c] << " " << row.what;
            const char* expected = c == 0 ? row.qa : c == 1 ? row.qb : row.qc;
            ExpectAnswer(r.answer, expected, std::string(chips[c]) + " " + row.what + " (" + row.request + ")");
        }
    }
}

TEST_F(ChipCommands, SelectFunctionTakesTheProtocolAndItsParameters)
{
    EXPECT_EQ(lib.Select("010D").answer, "0000");
    EXPECT_EQ(sim().BoardState()["protocol"], "01");
    EXPECT_EQ(sim().BoardState()["selectParams"], "0D");
    EXPECT_TRUE(sim().BoardState()["fieldOn"]);
    EXPECT_EQ(lib.Select("0451100500").answer, "0000");
    EXPECT_EQ(sim().BoardState()["selectParams"], "51100500");
    EXPECT_EQ(lib.Select("0000").answer, "0000");
    EXPECT_FALSE(sim().BoardState()["fieldOn"]);
    EXPECT_EQ(lib.Select("01").answer, "8200");
    EXPECT_EQ(lib.Select("02000280AABBCC").answer, "8200");
}

TEST_F(ChipCommands, IdnCarriesTheChipTextItsNulAndTwoCrcBytes)
{
    // "NFC KQ9HLMR4" + NUL + CRC: 15 bytes
    const Call r = lib.answerCall("QA70NXDll_Idn");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.answer.substr(0, 30), "000F4E4643204B5139484C4D523400");
    EXPECT_EQ(r.answer.size(), 4u + 30u);
    EXPECT_EQ(lib.CVCmd("010100").answer, r.answer);
    sim().SetProfile({{"idn", "NFC KQ7VLMR3"}});
    EXPECT_EQ(lib.answerCall("QA70NXDll_Idn").answer.substr(0, 30), "000F4E4643204B5137564C4D523300");
}

TEST_F(ChipCommands, RegistersReadBackWhatWasWritten)
{
    // ARC_B through the index register and the data port
    EXPECT_EQ(lib.CVCmd("0109046801" "01" "5F").answer, "0000");
    EXPECT_EQ(lib.CVCmd("010903680001").answer, "0000");
    EXPECT_EQ(lib.CVCmd("0108036901 00").answer, "00015F");
    EXPECT_EQ(sim().BoardState()["registers"]["ARC_B"], "5F");
    // ACC_A
    EXPECT_EQ(lib.CVCmd("01090468010432").answer, "0000");
    EXPECT_EQ(lib.CVCmd("010903680004").answer, "0000");
    EXPECT_EQ(lib.CVCmd("010803690100").answer, "000132");
    EXPECT_EQ(lib.CVCmd("0109043A005C04").answer, "0000");
    EXPECT_EQ(sim().BoardState()["registers"]["timerW"], "5C04");
    EXPECT_EQ(lib.CVCmd("0109040A0102A1").answer, "0000");
    EXPECT_EQ(sim().BoardState()["registers"]["autoDetectFilter"], "02A1");
}

struct IdleCase {
    const char* what;
    const char* frame;   // the fourteen parameter bytes
    bool tagInField;
    const char* wakeUp;  // wake-up event
};

const IdleCase kIdleCases[] = {
    {"hibernate, IRQ in", "0804000400180000000000000000", false, "08"},
    {"sleep, IRQ in", "0801003800180000600000000000", false, "08"},
    {"sleep, NSS", "1001003800180000600000000000", false, "10"},
    {"sleep with time-out", "0121003800180060600000000008", false, "01"},
    {"tag detector, empty field", "0A21007901180020606098A83F08", false, "08"},
    {"tag detector, tag in the field", "0A21007901180020606098A83F08", true, "02"},
    {"calibration with DacDataH 00", "03A100F801180020606000003F01", false, "02"},
    {"calibration with DacDataH FC", "03A100F8011800206060 00FC3F01", false, "01"},
    {"nothing enabled", "0004000400180000000000000000", false, "08"},
};

TEST_F(ChipCommands, IdleWakesAsItsEarliestEnabledSourceAndSetsTheWakeUpRegister)
{
    for (const auto& c : kIdleCases) {
        ASSERT_TRUE(sim().Reset());
        if (c.tagInField) {
            ASSERT_TRUE(sim().LoadField(
                R"({"tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001"}]})"));
        }
        const Call r = lib.CVCmd(std::string("01070E") + c.frame);
        EXPECT_EQ(r.answer, std::string("0001") + c.wakeUp) << c.what;
        EXPECT_EQ(lib.CVCmd("010803620100").answer, std::string("0001") + c.wakeUp) << c.what;
    }
}

TEST_F(ChipCommands, IdleLeavesTheFieldOffUntilTheNextSelect)
{
    lib.Select("010D");
    lib.CVCmd("01070E0804000400180000000000000000");
    EXPECT_FALSE(sim().BoardState()["fieldOn"]);
    EXPECT_EQ(lib.SendReceive("260100").answer, "8300");
}

TEST_F(ChipCommands, AcFilterStateIsSetAndReturned)
{
    for (const char* state : {"00", "01", "02", "03", "04", "80", "81", "82", "83", "84"}) {
        EXPECT_EQ(lib.CVCmd(std::string("010D01") + state).answer, "0000");
        EXPECT_EQ(lib.CVCmd("010D020000").answer, std::string("0001") + state);
    }
    EXPECT_EQ(lib.CVCmd("010D0B4403208800000000000000").answer, "0000");
    EXPECT_TRUE(sim().BoardState()["acFilter"]);
    EXPECT_EQ(lib.CVCmd("010D00").answer, "0000");
    EXPECT_FALSE(sim().BoardState()["acFilter"]);
}

TEST_F(ChipCommands, ListenSendAndPollingReadingInTagEmulation)
{
    // Without an outside field the chip refuses to listen unless told to wait for it.
    EXPECT_EQ(lib.Select("1200").answer, "0000");
    EXPECT_EQ(lib.CVCmd("010500").answer, "8F00");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "");
    EXPECT_EQ(lib.Select("1208").answer, "0000");
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");

    ASSERT_TRUE(sim().QueueListenFrame("E080"));
    EXPECT_EQ(lib.CVCmd("010300").answer, "000101");
    // frame, CRC_A, status byte 08
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "8005E080317308");
    EXPECT_EQ(lib.CVCmd("010603057828").answer, "0000");
    const std::string sent = sim().BoardState()["sentFrames"][0];
    EXPECT_EQ(sent.substr(0, 4), "0578");  // with the CRC_A the chip appends
    EXPECT_EQ(sent.size(), 8u);
    // The outside reader is gone once its frames are heard.
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "8F00");
    EXPECT_EQ(lib.CVCmd("010300").answer, "000100");
}

TEST_F(ChipCommands, BoardCommands)
{
    EXPECT_EQ(lib.CVCmd("02A8").answer, "0000");
    EXPECT_TRUE(sim().BoardState()["longFrames"]);
    EXPECT_EQ(lib.CVCmd("02A5").answer, "0000");
    EXPECT_TRUE(sim().BoardState()["bPrime"]);
    EXPECT_EQ(lib.CVCmd("0277").answer, "FD00");
    // Firmware up to 3.6.4 carries no long frames.
    sim().Reset();
    sim().SetProfile({{"mcuRevision", "3.6.4"}});
    EXPECT_EQ(lib.CVCmd("02A8").answer, "FD00");
    EXPECT_FALSE(sim().BoardState()["longFrames"]);
    sim().SetProfile({{"mcuRevision", "3.6.5"}});
    EXPECT_EQ(lib.CVCmd("02A8").answer, "0000");
}

TEST_F(ChipCommands, DirectFunctions)
{
    EXPECT_EQ(lib.answerCall("QA70NXDll_Echo").answer, "5500");
    EXPECT_EQ(lib.answerCall("QA70NXDll_SendIRQPulse").status, 0);
    EXPECT_EQ(lib.answerCall("QA70NXDll_SendNSSPulse").status, 0);
    EXPECT_EQ(lib.answerCall("QA70NXDLL_getInterfacePinState").answer, "000101");
    EXPECT_EQ(lib.answerCall("QA70NXDLL_getMCUrev").answer, "0003030701");
    EXPECT_EQ(lib.answerCall("QA70NXDll_GetDLLrev").answer, "1.5");
    lib.Select("010D");
    EXPECT_EQ(lib.answerCall("QA70NXDll_FieldOff").answer, "0000");
    EXPECT_FALSE(sim().BoardState()["fieldOn"]);
    EXPECT_EQ(lib.answerCall("QA70NXDll_ResetSPI").status, 0);
}

}  // namespace

namespace {

TEST_F(ChipCommands, AcFilterAnswersTheAnticollisionAndPassesOnWhatAnActiveTagHears)
{
    // ATQA 4400, SAK 20, a UID of two cascade levels
    ASSERT_EQ(lib.Select("1208").answer, "0000");
    ASSERT_EQ(lib.CVCmd("010D0B" "4400" "20" "88010203" "04050607").answer, "0000");
    sim().SetExternalField(true);
    const uint8_t bcc1 = 0x88 ^ 0x01 ^ 0x02 ^ 0x03;
    const uint8_t bcc2 = 0x04 ^ 0x05 ^ 0x06 ^ 0x07;
    char cl1[16], cl2[16];
    std::snprintf(cl1, sizeof cl1, "88010203%02X", bcc1);
    std::snprintf(cl2, sizeof cl2, "04050607%02X", bcc2);
    for (const std::string& f : {std::string("26"), std::string("9320"), "9370" + std::string(cl1),
                                std::string("9520"), "9570" + std::string(cl2), std::string("E080")})
        ASSERT_TRUE(sim().QueueListenFrame(f));
    EXPECT_EQ(lib.CVCmd("010500").answer, "0000");
    // only RATS reaches the host
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "8005E080317308");
    EXPECT_EQ(lib.CVCmd("010D020000").answer, "000104");
    const auto sent = sim().BoardState()["sentFrames"];
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0], "4400");
    EXPECT_EQ(sent[1], std::string(cl1));
    EXPECT_EQ(sent[2].get<std::string>().substr(0, 2), "04");  // cascade bit, more to come
    EXPECT_EQ(sent[3], std::string(cl2));
    EXPECT_EQ(sent[4].get<std::string>().substr(0, 2), "20");
    // HLTA, then only a WUPA wakes the tag, into the starred states
    ASSERT_TRUE(sim().QueueListenFrame("5000"));
    ASSERT_TRUE(sim().QueueListenFrame("26"));
    ASSERT_TRUE(sim().QueueListenFrame("52"));
    lib.CVCmd("010500");
    EXPECT_EQ(lib.answerCall("QA70NXDll_Polling_Reading").answer, "");
    EXPECT_EQ(lib.CVCmd("010D020000").answer, "000181");
}

}  // namespace
