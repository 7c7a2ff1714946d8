// Every fault of the control API as the caller sees it, and requests the
// library must refuse without harm.

#include "ReaderCalls.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>

namespace {

using nlohmann::json;

const char* kOneTag15693 =
    R"({"tags":[{"type":"Scripted","protocol":"ISO15693","replies":[{"request":"*","reply":"0011"}]}]})";

class Faults : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        ASSERT_TRUE(sim().LoadField(kOneTag15693));
        lib.Select("010D");
    }
};

TEST_F(Faults, LinkLostForTheNextCalls)
{
    ASSERT_TRUE(sim().FailNextCalls(3, 5));
    EXPECT_EQ(lib.SendReceive("260100").status, 5);
    EXPECT_EQ(lib.SendReceive("260100").answer, "");
    // the reconnect's own calls are not among them
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBconnect"), 0);
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBhandlecheck"), 0);
    EXPECT_EQ(lib.answerCall("QA70NXDll_Echo").status, 5);
    const Call r = lib.SendReceive("260100");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.answer.substr(0, 8), "80050011");
}

TEST_F(Faults, OtherStatusesToo)
{
    sim().FailNextCalls(1, 3);
    EXPECT_EQ(lib.CVCmd("0155").status, 3);
    EXPECT_EQ(lib.CVCmd("0155").status, 0);
}

TEST_F(Faults, HandleCheckResultsInOrder)
{
    ASSERT_TRUE(sim().SetHandleCheckResults({1, 6}));
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBhandlecheck"), 1);
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBhandlecheck"), 6);
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBhandlecheck"), 0);
}

TEST_F(Faults, UnpluggedBoardUntilConnectedAgain)
{
    sim().SetUsbPresent(false);
    EXPECT_NE(lib.linkCall("QA70NXDLL_USBconnect"), 0);
    EXPECT_NE(lib.linkCall("QA70NXDLL_USBhandlecheck"), 0);
    EXPECT_EQ(lib.SendReceive("260100").status, 5);
    EXPECT_EQ(lib.answerCall("QA70NXDll_GetDLLrev").answer, "1.5");  // the library's own
    sim().SetUsbPresent(true);
    EXPECT_EQ(lib.SendReceive("260100").status, 5);  // closed until connected
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBconnect"), 0);
    EXPECT_EQ(lib.SendReceive("260100").status, 0);
}

// A tag that a request left out of its power-on state (READY after REQA,
// quiet after Stay Quiet), then the board unplugged and plugged back: the
// unplug took the reader's field down with the board's power, so the field is
// off until a protocol select, and the tag, powered again, answers the
// request that starts a session as at its first power-up.
TEST_F(Faults, AnUnplugDropsTheFieldAndTheTagsComeBackFreshlyPowered)
{
    struct Case {
        const char* what;
        json tag;
        const char* select;
        std::vector<std::string> leaveItsPowerOnState;
        const char* wake;       // answered only by a tag in its power-on state
        const char* answered;   // the start of that answer
    };
    const Case cases[] = {
        {"type 4A tag left READY by a REQA", {{"type", "Type4A"}, {"uid", "02840011223344"}}, "02000280", {"2607"},
         "2607", "80054400"},
        {"VLO2K left quiet", {{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40001"}}, "010D",
         {"22020100A4E3C24102E0"}, "260100", "800D00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sim().LoadField(json{{"tags", {c.tag}}}));
        lib.Select(c.select);
        for (const std::string& r : c.leaveItsPowerOnState)
            lib.SendReceive(r);

        ASSERT_TRUE(sim().SetUsbPresent(false));
        EXPECT_EQ(sim().BoardState()["fieldOn"], false) << "the field dropped with the board's power";
        ASSERT_TRUE(sim().SetUsbPresent(true));
        ASSERT_EQ(lib.linkCall("QA70NXDLL_USBconnect"), 0);
        EXPECT_EQ(sim().BoardState()["fieldOn"], false) << "plugged back, the field waits for a protocol select";
        EXPECT_EQ(sim().BoardState()["protocol"], "00");
        lib.Select(c.select);
        EXPECT_EQ(sim().BoardState()["fieldOn"], true);
        EXPECT_EQ(lib.SendReceive(c.wake).answer.substr(0, std::string(c.answered).size()), c.answered)
            << "the first request after the plug is answered";
    }
}

TEST_F(Faults, BadCrcOnTheNextAnswer)
{
    const std::string good = lib.SendReceive("260100").answer;
    ASSERT_TRUE(sim().BadCrcNext());
    const std::string bad = lib.SendReceive("260100").answer;
    ASSERT_EQ(bad.size(), good.size());
    EXPECT_EQ(bad.substr(0, 8), good.substr(0, 8));
    EXPECT_NE(bad.substr(8, 4), good.substr(8, 4));
    EXPECT_EQ(bad.substr(12), "01");  // the chip saw the CRC error
    EXPECT_EQ(lib.SendReceive("260100").answer, good);
}

TEST_F(Faults, StatusByteOnTheNextAnswer)
{
    ASSERT_TRUE(sim().StatusByteNext(0x44));
    EXPECT_EQ(lib.SendReceive("260100").answer.substr(12), "44");
    EXPECT_EQ(lib.SendReceive("260100").answer.substr(12), "00");
}

TEST_F(Faults, SilenceForTheNextExchanges)
{
    ASSERT_TRUE(sim().SilenceNext(2));
    EXPECT_EQ(lib.SendReceive("260100").answer, "8700");
    EXPECT_EQ(lib.CVCmd("0104032601 00").answer, "8700");
    EXPECT_EQ(lib.SendReceive("260100").answer.substr(0, 2), "80");
}

TEST_F(Faults, TruncatedAnswer)
{
    ASSERT_TRUE(sim().TruncateNext(5));
    EXPECT_EQ(lib.SendReceive("260100").answer, "80050");
    EXPECT_EQ(lib.SendReceive("260100").answer.size(), 14u);
}

TEST_F(Faults, OverriddenAnswer)
{
    ASSERT_TRUE(sim().OverrideNext("QA70NXDll_CVCmd", 0, std::string(130, '8')));
    EXPECT_EQ(lib.CVCmd("0155").answer.size(), 130u);
    EXPECT_EQ(lib.CVCmd("0155").answer, "5500");
    EXPECT_FALSE(sim().OverrideNext("NoSuchFunction", 0, ""));
    EXPECT_NE(sim().LastError().find("NoSuchFunction"), std::string::npos);
}

TEST_F(Faults, AFailedRequestStrikesOnlyTheCallItNames)
{
    ASSERT_TRUE(sim().FailNextRequest("26 01", 5));
    EXPECT_EQ(lib.CVCmd("0155").answer, "5500") << "another request goes through";
    const Call failed = lib.SendReceive("260100");
    EXPECT_EQ(failed.status, 5);
    EXPECT_EQ(failed.answer, "");
    EXPECT_EQ(lib.SendReceive("260100").answer.substr(0, 8), "80050011") << "it strikes once";
    EXPECT_FALSE(sim().FailNextRequest(" ", 5));
    sim().FailNextRequest("2601");
    sim().ClearFaults();
    EXPECT_EQ(lib.SendReceive("260100").status, 0);
}

TEST_F(Faults, ResetClearsEveryFault)
{
    sim().FailNextCalls(3);
    sim().SilenceNext(3);
    sim().SetHandleCheckResults({4});
    sim().SetUsbPresent(false);
    sim().Reset();
    EXPECT_EQ(lib.linkCall("QA70NXDLL_USBhandlecheck"), 0);
    EXPECT_EQ(lib.CVCmd("0155").answer, "5500");
    EXPECT_EQ(sim().TagCount(), 0);
}

struct BadRequest {
    const char* what;
    const char* function;
    std::string request;
    int32_t status;
    const char* answer;
};

TEST_F(Faults, MalformedRequestsGetErrorAnswersAndTheLibraryStaysUsable)
{
    const BadRequest cases[] = {
        {"not hex", "QA70NXDll_SendReceive", "26G100", 1, "8200"},
        {"odd digit count", "QA70NXDll_SendReceive", "26010", 1, "8200"},
        {"5000 characters", "QA70NXDll_SendReceive", std::string(5000, 'A'), 1, "8200"},
        {"5000 characters", "QA70NXDll_CVCmd", "0104" + std::string(4996, 'A'), 1, "8200"},
        {"5000 characters", "QA70NXDll_Select", std::string(5000, '0'), 1, "8200"},
        {"not hex", "QA70NXDll_CVCmd", "01 55 xx", 1, "8200"},
        {"not hex", "QA70NXDll_Select", "01-0D", 1, "8200"},
        {"wrong length byte", "QA70NXDll_CVCmd", "0104052601", 0, "8200"},
        {"wrong length byte", "QA70NXDll_CVCmd", "0108046201", 0, "8200"},
        {"empty command", "QA70NXDll_CVCmd", "", 0, "8200"},
        {"unknown prefix", "QA70NXDll_CVCmd", "0355", 0, "FD00"},
    };
    for (const auto& c : cases) {
        const Call r = lib.requestCall(c.function, c.request);
        EXPECT_EQ(r.status, c.status) << c.what << " " << c.function;
        EXPECT_EQ(r.answer, c.answer) << c.what << " " << c.function;
        EXPECT_EQ(lib.CVCmd("0155").answer, "5500") << "after " << c.what;
    }
    EXPECT_EQ(lib.SendReceive("260100").answer.substr(0, 8), "80050011");
}

TEST_F(Faults, NullRequestIsAnEmptyOne)
{
    auto f = reinterpret_cast<int32_t (*)(const char*, char*)>(
        dlsym(dlopen(QFile::encodeName(sim().libraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD),
              "QA70NXDll_CVCmd"));
    ASSERT_NE(f, nullptr);
    char buffer[4097];
    EXPECT_EQ(f(nullptr, buffer), 0);
    EXPECT_STREQ(buffer, "8200");
}

TEST_F(Faults, TraceListsEveryCall)
{
    sim().ClearTrace();
    lib.CVCmd("0155");
    lib.SendReceive("260100");
    const json t = sim().Trace();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0]["fn"], "QA70NXDll_CVCmd");
    EXPECT_EQ(t[0]["request"], "0155");
    EXPECT_EQ(t[0]["answer"], "5500");
    EXPECT_EQ(t[1]["fn"], "QA70NXDll_SendReceive");
}

class FieldFile : public ReaderTest {
protected:
    void TearDown() override
    {
        unsetenv("QA70NX_FIELD");
        ReaderTest::TearDown();
    }
};

TEST_F(FieldFile, LoadsChipProfileAirTimeAndTags)
{
    const json field = {
        {"chip", "QA70NX"},
        {"profile", {{"mcuRevision", "3.6.4"}, {"idn", "NFC KQ7VLMR3"}}},
        {"airTime", false},
        {"tags", {{{"type", "Scripted"}, {"protocol", "ISO15693"}, {"id", "one"}}}},
    };
    ASSERT_TRUE(sim().LoadField(field));
    EXPECT_EQ(sim().BoardState()["chip"], "QA70NX");
    EXPECT_EQ(lib.answerCall("QA70NXDLL_getMCUrev").answer, "0003030604");
    EXPECT_EQ(sim().TagCount(), 1);
    EXPECT_EQ(sim().TagList()[0]["id"], "one");
    EXPECT_EQ(sim().TagList()[0]["protocol"], "ISO15693");
    const json saved = sim().SaveField();
    EXPECT_EQ(saved["chip"], "QA70NX");
    EXPECT_EQ(saved["profile"]["idn"], "NFC KQ7VLMR3");
    // what is saved loads back to the same board
    ASSERT_TRUE(sim().LoadField(saved));
    EXPECT_EQ(sim().SaveField(), saved);
}

TEST_F(FieldFile, RefusedFileLeavesTheBoardAsItWas)
{
    ASSERT_TRUE(sim().LoadField(kOneTag15693));
    EXPECT_FALSE(sim().LoadField("{not json"));
    EXPECT_FALSE(sim().LoadField(R"({"tags":[{"type":"NoSuchFamily"}]})"));
    EXPECT_NE(sim().LastError().find("NoSuchFamily"), std::string::npos);
    EXPECT_FALSE(sim().LoadField(R"({"chip":"QZ70NX"})"));
    EXPECT_FALSE(sim().LoadField(R"({"profile":{"colour":"red"}})"));
    EXPECT_FALSE(sim().LoadField(R"({"tagz":[]})"));
    EXPECT_FALSE(sim().LoadField(R"([1,2])"));
    EXPECT_EQ(sim().TagCount(), 1);
}

TEST_F(FieldFile, EnvironmentNamesAnotherFile)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/field.json").toStdString();
    std::ofstream(path) << R"({"chip":"QC70NX","tags":[]})";
    setenv("QA70NX_FIELD", path.c_str(), 1);
    ASSERT_TRUE(sim().LoadDefaultField());
    EXPECT_EQ(sim().BoardState()["chip"], "QC70NX");
    setenv("QA70NX_FIELD", (path + ".missing").c_str(), 1);
    EXPECT_FALSE(sim().LoadDefaultField());
    ASSERT_TRUE(sim().LoadFieldFile(QString::fromStdString(path)));
    EXPECT_EQ(sim().BoardState()["chip"], "QC70NX");
}

TEST_F(FieldFile, DefaultFieldBesideTheLibrary)
{
    unsetenv("QA70NX_FIELD");
    ASSERT_TRUE(sim().LoadDefaultField()) << sim().LastError();
    EXPECT_EQ(sim().BoardState()["chip"], "QB70NX");
    // Two ISO15693 tags with data, a VLO2K with a locked block and a VLOQ2K whose
    // second sector is written only with password 1, ISO14443-A tags, a dynamic
    // tag and one of its earlier revision, a VX40GM512 and a VX40GM02K, the two PWM tags, a short-range ISO14443-B chip, a B-prime
    // card, an ISO14443-B type 4 card, a FeliCa card holding an NFC Forum type 3 message and a PicoPass card.
    // Those on the antenna; the desk holds the others beside it (the type 4A tag
    // among them), for the windows that lay them on.
    std::vector<std::string> types;
    bool type4aBeside = false;
    for (const auto& t : sim().TagList()) {
        if (t["onAntenna"])
            types.push_back(t["type"]);
        else if (t["type"] == "Type4A")
            type4aBeside = true;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"ISO15693", "ISO15693", "Type2", "Topaz", "VX40GR", "VX40GR", "VX40GM", "VX40GM",
                                               "VX40GR-PWM", "VX40GR-PWM",
                                               "ShortRange14443B", "BPrime", "Type4B", "FeliCa", "PicoPass"}));
    EXPECT_TRUE(type4aBeside);
    EXPECT_EQ(sim().TagState(0)["uid"], "E00241C2E3A40001");
    EXPECT_EQ(sim().TagState(1)["uid"], "E00242C2E3A40002");
    lib.Select("010D");
    const std::string vlo2k = "0100A4E3C24102E0", vloq2k = "0200A4E3C24202E0";   // on air
    EXPECT_EQ(lib.SendReceive("2220" + vlo2k + "00").answer.substr(4, 10), "0054616777");    // "Tagw"
    EXPECT_EQ(lib.SendReceive("2221" + vlo2k + "0311223344").answer.substr(4, 4), "0112");   // locked
    EXPECT_EQ(lib.SendReceive("2221" + vloq2k + "2011223344").answer.substr(4, 4), "0112");  // sector 1
    EXPECT_EQ(lib.SendReceive("22B302" + vloq2k + "0112345678").answer.substr(4, 2), "00");
    EXPECT_EQ(lib.SendReceive("2221" + vloq2k + "2011223344").answer.substr(4, 2), "00");
    const std::string gm512 = "1205000000A102E0";  // VX40GM512 E002A10000000512 on air
    EXPECT_EQ(lib.SendReceive("2220" + gm512 + "00").answer.substr(4, 10), "0056583430");   // "VX40"
    lib.Select("02000280");
    EXPECT_EQ(lib.SendReceive("2607").answer.substr(0, 10), "8005440CA8") << "the two ATQAs (44 00, 00 0C) collide";
    EXPECT_EQ(lib.SendReceive("9320" "08").answer, "8008" "8802A1B299" "280000") << "the type 2 tag alone";
    lib.Select("0451100500");
    EXPECT_EQ(lib.SendReceive("00FFFF0000").answer, "8012" "01" "012E4C2A11223344" "03014B024F4993FF" "00");
    EXPECT_EQ(lib.SendReceive("06012E4C2A11223344" "010B00" "018000").answer.substr(0, 36),
              "801D" "07" "012E4C2A11223344" "0000" "01" "10040100") << "the type 3 attribute block";
    lib.Select("010E");
    EXPECT_EQ(lib.SendReceive("AA").answer, "800100") << "the PicoPass card wakes in two-subcarrier mode";
}

}  // namespace

namespace {

// Random requests, well-formed or not, to every function that takes one: the
// library answers each within its buffer and stays usable.
TEST_F(Faults, RandomRequestsNeverHurtTheLibrary)
{
    ASSERT_TRUE(sim().LoadField(
        R"({"tags":[{"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","replies":[{"request":"*","reply":"00"}]},
                    {"type":"Scripted","protocol":"ISO14443A","replies":[{"request":"*","reply":"4400","crc":false}]},
                    {"type":"ISO15693","product":"VLO2K","uid":"E002410012345678"}]})"));
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    const char* functions[] = {"QA70NXDll_CVCmd", "QA70NXDll_Select", "QA70NXDll_SendReceive"};
    const char alphabet[] = "0123456789ABCDEFabcdef  G-";
    for (int i = 0; i < 3000; ++i) {
        std::string request;
        const int kind = next() % 4;
        if (kind == 0)
            request = next() % 2 ? "01" : "02";
        const int length = static_cast<int>(next() % (next() % 8 == 0 ? 600 : 40));
        for (int k = 0; k < length; ++k)
            request.push_back(kind == 3 ? alphabet[next() % (sizeof alphabet - 1)] : "0123456789ABCDEF"[next() % 16]);
        const Call r = lib.requestCall(functions[next() % 3], request);
        EXPECT_LE(r.answer.size(), 4096u);
    }
    lib.answerCall("QA70NXDll_ResetSPI");
    EXPECT_EQ(lib.CVCmd("0155").answer, "5500");
    EXPECT_EQ(lib.Select("010D").answer, "0000");
    EXPECT_EQ(lib.SendReceive("26010000").answer.substr(0, 2), "80");
}

}  // namespace
