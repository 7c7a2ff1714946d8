// Field files and profiles come from outside: numbers out of their range,
// files that are no regular files, huge or deeply nested ones are refused with
// a message naming the key or the file, and the board stays as it was.

#include "ReaderCalls.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

using nlohmann::json;

const char* kOneTag = R"({"tags":[{"type":"Scripted","protocol":"ISO15693","id":"kept"}]})";

struct Refused {
    const char* field;
    const char* key;  // named in the message
};

class FieldInput : public ReaderTest {
protected:
    // On a desk of one tag: the field refused, its key named, the tag kept.
    void expectRefusedKeepingTheTag(const Refused& c)
    {
        ASSERT_TRUE(sim().LoadField(kOneTag));
        EXPECT_FALSE(sim().LoadField(c.field)) << c.field;
        EXPECT_NE(sim().LastError().find(c.key), std::string::npos) << c.field << ": " << sim().LastError();
        ASSERT_EQ(sim().TagCount(), 1) << c.field;
        EXPECT_EQ(sim().TagList()[0]["id"], "kept") << c.field;
    }
};

TEST_F(FieldInput, NumbersOutOfTheirRangeAreRefusedNamingTheKey)
{
    const Refused cases[] = {
        {R"({"tags":[{"type":"Scripted","dsfid":8e88}]})", "dsfid"},
        {R"({"tags":[{"type":"Scripted","dsfid":256}]})", "dsfid"},
        {R"({"tags":[{"type":"Scripted","dsfid":-1}]})", "dsfid"},
        {R"({"tags":[{"type":"Scripted","dsfid":1.5}]})", "dsfid"},
        {R"({"tags":[{"type":"Scripted","replies":[{"request":"26","reply":"44","lastBits":4294967304}]}]})", "lastBits"},
        {R"({"tags":[{"type":"Scripted","replies":[{"request":"26","reply":"44","firstBits":0}]}]})", "firstBits"},
        {R"({"tags":[{"type":"Scripted","state":{"frames":4294967296}}]})", "frames"},
        {R"({"tags":[{"type":"Scripted","state":{"frames":-1e300}}]})", "frames"},
        {R"({"profile":{"dllStatus":8e88}})", "dllStatus"},
        {R"({"profile":{"dllStatus":2147483648}})", "dllStatus"},
        {R"({"profile":{"interfacePin":257}})", "interfacePin"},
        {R"({"profile":{"mcuRevision":[3,256,1]}})", "mcuRevision"},
        {R"({"profile":{"mcuRevision":[3,7e40]}})", "mcuRevision"},
        {R"({"profile":{"mcuRevision":"3.99999999999.1"}})", "mcuRevision"},
        {R"({"profile":{"mcuRevision":"3.300.1"}})", "mcuRevision"},
        {R"({"tags":[{"type":"ISO15693","product":"VLO2K","lockedBlocks":[4294967296]}]})", "lockedBlocks"},
        {R"({"tags":[{"type":"ISO15693","product":"VLO2K","wornBlocks":[1e10]}]})", "wornBlocks"},
        {R"({"tags":[{"type":"ISO15693","product":"VLOQ16KE","presentedPassword":4294967297}]})", "presentedPassword"},
    };
    for (const Refused& c : cases)
        expectRefusedKeepingTheTag(c);
}

// A whole number past 32 bits is refused, never taken as the number its low
// 32 bits would make (2^32 + 45 pages is no type 2 tag of 45 pages).
TEST_F(FieldInput, NumbersPast32BitsAreRefusedNotWrapped)
{
    const Refused cases[] = {
        {R"({"tags":[{"type":"Type2","uid":"04A1B2C3D4E5F6","pageCount":4294967341}]})", "pageCount"},
        {R"({"tags":[{"type":"Type4A","ndefFileSize":4294967299}]})", "ndefFileSize"},
        {R"({"tags":[{"type":"Type4A","retryLimit":4294967297}]})", "retryLimit"},
        {R"({"tags":[{"type":"Type4A","retries":[4294967296,3,3]}]})", "retries"},
        {R"({"tags":[{"type":"Type4A","gpoInterrupts":4294967296}]})", "gpoInterrupts"},
        {R"({"tags":[{"type":"Scripted","detectorShift":4294967296}]})", "detectorShift"},
        {R"({"outsideReader":{"pauseMs":4294967296}})", "pauseMs"},
    };
    for (const Refused& c : cases)
        expectRefusedKeepingTheTag(c);
}

TEST_F(FieldInput, NumbersAtTheEndsOfTheirRangeAreTaken)
{
    ASSERT_TRUE(sim().LoadField(
        R"({"profile":{"dllStatus":-2147483648,"interfacePin":255,"mcuRevision":[255,0]},
            "tags":[{"type":"Scripted","dsfid":255,"state":{"frames":2147483647},
                     "replies":[{"request":"26","reply":"44","lastBits":1,"firstBits":8}]}]})"))
        << sim().LastError();
    EXPECT_EQ(lib.answerCall("QA70NXDll_GetDLLrev").status, INT32_MIN);
    EXPECT_EQ(sim().TagState(0)["state"]["frames"], 2147483647);
}

TEST_F(FieldInput, RefusedFileIsNamedWithTheKey)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/big.json").toStdString();
    std::ofstream(path) << R"({"tags":[{"type":"Scripted","dsfid":8e88}]})";
    ASSERT_TRUE(sim().LoadField(kOneTag));
    EXPECT_FALSE(sim().LoadFieldFile(QString::fromStdString(path)));
    EXPECT_NE(sim().LastError().find(path), std::string::npos) << sim().LastError();
    EXPECT_NE(sim().LastError().find("dsfid"), std::string::npos) << sim().LastError();
    setenv("QA70NX_FIELD", path.c_str(), 1);
    EXPECT_FALSE(sim().LoadDefaultField());
    unsetenv("QA70NX_FIELD");
    EXPECT_NE(sim().LastError().find(path), std::string::npos) << sim().LastError();
    EXPECT_EQ(sim().TagCount(), 1);
}

// A FIFO would block open() until a writer came; a folder or a device is no
// field file either. Each is refused at once, naming the file.
TEST_F(FieldInput, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    const std::string fifo = (dir.path() + "/field.fifo").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, dir.path().toStdString(), std::string("/dev/zero")}) {
        ASSERT_TRUE(sim().LoadField(kOneTag));
        EXPECT_FALSE(sim().LoadFieldFile(QString::fromStdString(path))) << path;
        EXPECT_NE(sim().LastError().find(path), std::string::npos) << sim().LastError();
        setenv("QA70NX_FIELD", path.c_str(), 1);
        EXPECT_FALSE(sim().LoadDefaultField()) << path;
        unsetenv("QA70NX_FIELD");
        EXPECT_NE(sim().LastError().find("not a regular file"), std::string::npos) << sim().LastError();
        EXPECT_EQ(sim().TagCount(), 1);
    }
}

TEST_F(FieldInput, HugeFilesAndDeepNestingAreRefused)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/huge.json").toStdString();
    {
        std::ofstream out(path);
        out << "[";
    }
    ASSERT_EQ(truncate(path.c_str(), 100ll * 1024 * 1024), 0);  // sparse: costs no disk
    ASSERT_TRUE(sim().LoadField(kOneTag));
    EXPECT_FALSE(sim().LoadFieldFile(QString::fromStdString(path)));
    EXPECT_NE(sim().LastError().find("larger than"), std::string::npos) << sim().LastError();

    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_FALSE(sim().LoadField(deep));
    EXPECT_NE(sim().LastError().find("nested deeper"), std::string::npos) << sim().LastError();
    // brackets inside texts are no nesting
    json field = json::parse(kOneTag);
    field["comment"] = std::string(1000, '[');
    EXPECT_TRUE(sim().LoadField(field)) << sim().LastError();
    EXPECT_EQ(sim().TagCount(), 1);
}

// Every key of a field file is read before the board takes any of it: the
// delivered desk's own file with one key spoiled is refused, the message names
// the key and what it must be, and the desk saves to the same text as before.
TEST_F(FieldInput, SpoiledDeliveredFileLeavesTheDeskAsItWas)
{
    ASSERT_TRUE(sim().LoadDefaultField()) << sim().LastError();
    const json delivered = sim().SaveField();
    const std::string before = delivered.dump();
    ASSERT_EQ(delivered["airTime"], true);
    ASSERT_TRUE(delivered.contains("outsideReader"));
    size_t shortRange = 0;
    while (shortRange < delivered["tags"].size() && delivered["tags"][shortRange]["type"] != "ShortRange14443B")
        ++shortRange;
    ASSERT_LT(shortRange, delivered["tags"].size());

    struct Spoiled {
        json::json_pointer key;
        json value;
        const char* said;  // in the message
    };
    std::vector<Spoiled> cases;
    for (const char* key : {"airTime", "externalField"})
        for (const json& value : {json("yes"), json(1), json(nullptr), json::array()})
            cases.push_back({json::json_pointer(std::string("/") + key), value,
                             key == std::string("airTime") ? "\"airTime\" must be true or false"
                                                           : "\"externalField\" must be true or false"});
    const std::string tag = "/tags/" + std::to_string(shortRange);
    cases.push_back({json::json_pointer("/chip"), 5, "\"chip\" must be QA70NX, QB70NX or QC70NX"});
    cases.push_back({json::json_pointer("/chip"), "QZ70NX", "\"chip\" must be QA70NX, QB70NX or QC70NX"});
    cases.push_back({json::json_pointer("/profile/idn"), 5, "\"idn\" must be a text"});
    cases.push_back({json::json_pointer("/outsideReader/script"), 5, "\"script\" must be ndefRead or frames"});
    cases.push_back({json::json_pointer("/outsideReader/repeat"), "yes", "\"repeat\" must be true or false"});
    cases.push_back({json::json_pointer(tag + "/uid"), 5, "\"uid\" must be 16 hex digits"});

    for (const Spoiled& c : cases) {
        json field = delivered;
        field[c.key] = c.value;
        EXPECT_FALSE(sim().LoadField(field)) << c.key.to_string() << " = " << c.value.dump();
        EXPECT_NE(sim().LastError().find(c.said), std::string::npos)
            << c.key.to_string() << " = " << c.value.dump() << ": " << sim().LastError();
        const bool same = sim().SaveField().dump() == before;
        EXPECT_TRUE(same) << "the desk changed: " << c.key.to_string() << " = " << c.value.dump();
        if (!same) {
            ASSERT_TRUE(sim().LoadField(delivered)) << sim().LastError();
        }
    }

    // The same file with its keys good loads, every key taken.
    json good = delivered;
    good["airTime"] = false;
    good["externalField"] = true;
    good["chip"] = "QA70NX";
    good["profile"]["idn"] = "a board of its own";
    ASSERT_TRUE(sim().LoadField(good)) << sim().LastError();
    const json saved = sim().SaveField();
    EXPECT_EQ(saved["airTime"], false);
    EXPECT_EQ(saved["externalField"], true);
    EXPECT_EQ(saved["chip"], "QA70NX");
    EXPECT_EQ(saved["profile"]["idn"], "a board of its own");
    EXPECT_EQ(saved["tags"], delivered["tags"]);
    EXPECT_EQ(saved["outsideReader"], delivered["outsideReader"]);
}

// A tag's key holding a value of the wrong kind (a number for a text, a text
// for true or false, one value for a list) is refused naming the key, in every
// family, and the desk keeps its tag.
TEST_F(FieldInput, TagKeysOfTheWrongKindAreRefusedNamingTheKey)
{
    const Refused cases[] = {
        {R"({"tags":[{"type":"Scripted","protocol":5}]})", "\"protocol\""},
        {R"({"tags":[{"type":"Scripted","id":5}]})", "\"id\""},
        {R"({"tags":[{"type":"Scripted","uid":5}]})", "\"uid\""},
        {R"({"tags":[{"type":"Scripted","replies":5}]})", "\"replies\""},
        {R"({"tags":[{"type":"Scripted","replies":[5]}]})", "\"replies\""},
        {R"({"tags":[{"type":"Scripted","replies":[{"request":5,"reply":"44"}]}]})", "\"request\""},
        {R"({"tags":[{"type":"Scripted","replies":[{"request":"26","reply":5}]}]})", "\"reply\""},
        {R"({"tags":[{"type":"Scripted","replies":[{"request":"26","reply":"44","crc":"no"}]}]})", "\"crc\""},
        {R"({"tags":[{"type":"Scripted","state":{"powered":"yes"}}]})", "\"powered\""},
        {R"({"tags":[{"type":"Scripted","state":5}]})", "\"state\""},
        {R"({"tags":[{"type":"BPrime","serial":5}]})", "\"serial\""},
        {R"({"tags":[{"type":"BPrime","blocks":[5]}]})", "\"blocks\""},
        {R"({"tags":[{"type":"BPrime","state":{"state":5}}]})", "\"state\""},
        {R"({"tags":[{"type":"BPrime","state":{"authenticated":1}}]})", "\"authenticated\""},
        {R"({"tags":[{"type":"ShortRange14443B","product":5}]})", "\"product\""},
        {R"({"tags":[{"type":"ShortRange14443B","seed":"x"}]})", "\"seed\""},
        {R"({"tags":[{"type":"ShortRange14443B","blocks":[5]}]})", "\"blocks\""},
        {R"({"tags":[{"type":"ShortRange14443B","systemArea":5}]})", "\"systemArea\""},
        {R"({"tags":[{"type":"ShortRange14443B","writeAck":"yes"}]})", "\"writeAck\""},
        {R"({"tags":[{"type":"ShortRange14443B","state":{"state":5}}]})", "\"state\""},
        {R"({"tags":[{"type":"ShortRange14443B","state":{"chipId":5}}]})", "\"chipId\""},
        {R"({"tags":[{"type":"FeliCa","idm":5}]})", "\"idm\""},
        {R"({"tags":[{"type":"FeliCa","systemCode":5}]})", "\"systemCode\""},
        {R"({"tags":[{"type":"DESFireEV1","applications":[5]}]})", "applications"},
        {R"({"tags":[{"type":"Type4A","files":[{"size":"big"}]}]})", "files.size"},
        {R"({"tags":[{"type":"Type4A","systemFile":{"layout":5}}]})", "systemFile.layout"},
        {R"({"tags":[{"type":"VX40GR","host":{"crcFault":"yes"}}]})", "crcFault"},
        {R"({"tags":[{"type":"VX40GR","host":{"silent":1}}]})", "silent"},
        // A desk of no tag is "tags": []; a file without it, or with no list
        // there, is more likely spoilt than meant empty.
        {R"({"tags":{}})", "\"tags\" is not a list of tags (an empty desk is \"tags\": [])"},
        {R"({"tags":null})", "\"tags\" is not a list of tags (an empty desk is \"tags\": [])"},
        {R"({"chip":"QA70NX"})", "\"tags\" is missing (an empty desk is \"tags\": [])"},
        {R"({})", "\"tags\" is missing (an empty desk is \"tags\": [])"},
        {R"({"airTime":false,"comment":"no tags"})", "\"tags\" is missing"},
    };
    for (const Refused& c : cases) {
        expectRefusedKeepingTheTag(c);
        EXPECT_EQ(sim().LastError().find("json.exception"), std::string::npos) << c.field << ": " << sim().LastError();
    }
    // Another key of a file without "tags" is named for what it is.
    expectRefusedKeepingTheTag({R"({"chip":"QZ70NX"})", "\"chip\" must be"});
    ASSERT_TRUE(sim().LoadField(R"({"chip":"QA70NX","tags":[]})")) << sim().LastError();
    EXPECT_EQ(sim().TagCount(), 0);

    // A key of one byte is said to hold one byte, not "1 bytes": in a field
    // file and in the tag's new state, the desk as it was.
    struct OneByte {
        json entry;
        const char* key;
        const char* said;  // the end of the message
    };
    const OneByte oneByte[] = {
        {{{"type", "Type4B"}}, "afi", "Type4B tag: \"afi\" must be 1 byte"},
        {{{"type", "DESFireEV1"}}, "storage", "DESFireEV1 tag: \"storage\" must hold 1 byte"},
        {{{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E002240011223301"}}, "dsfid",
         "ISO15693 tag: \"dsfid\" must hold 1 byte as hex digits"},
    };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const OneByte& c : oneByte) {
        SCOPED_TRACE(c.entry.dump());
        json entry = c.entry;
        entry[c.key] = "0102";
        ASSERT_TRUE(sim().LoadField(kOneTag));
        const std::string desk = sim().SaveField().dump();
        EXPECT_FALSE(sim().LoadField(json{{"tags", {entry}}}));
        EXPECT_TRUE(endsWith(sim().LastError(), c.said)) << sim().LastError();
        EXPECT_EQ(sim().SaveField().dump(), desk) << "the desk changed";

        ASSERT_TRUE(sim().LoadField(json{{"tags", {c.entry}}})) << sim().LastError();
        const std::string tagged = sim().SaveField().dump();
        EXPECT_FALSE(sim().SetTagState(0, {{c.key, "0102"}}));
        EXPECT_TRUE(endsWith(sim().LastError(), c.said)) << sim().LastError();
        EXPECT_EQ(sim().SaveField().dump(), tagged) << "the tag changed";
    }
}

// A key given twice in one object would leave the board with one of the two
// values without a word: the file is refused, naming the key and where it
// stands, and the desk keeps its tag. The same key in two objects is no repeat.
TEST_F(FieldInput, AKeyGivenTwiceInOneObjectIsRefusedNamingItAndWhere)
{
    const Refused cases[] = {
        {R"({"chip":"QA70NX","chip":"QC70NX"})", "\"chip\" is given twice"},
        {R"({"airTime":false,"tags":[],"airTime":true})", "\"airTime\" is given twice"},
        {R"({"profile":{"idn":"one","dllStatus":0,"idn":"two"}})", "\"idn\" is given twice in profile"},
        {R"({"tags":[{"type":"Scripted","id":"a"},{"type":"Scripted","id":"b","id":"c"}]})",
         "\"id\" is given twice in tags[1]"},
        {R"({"tags":[{"type":"Scripted","replies":[{"request":"26","reply":"44"},{"request":"52","reply":"44","reply":"00"}]}]})",
         "\"reply\" is given twice in tags[0].replies[1]"},
        {R"({"tags":[{"type":"VX40GR","product":"VX40GR04K","uid":"E002240011223344","vcc":true,
                      "host":{"slow":1,"silent":false,"slow":2}}]})",
         "\"slow\" is given twice in tags[0].host"},
        {R"({"wired":[[1,2],{"tag":0,"tag":0}],"tags":[{"type":"Scripted"}]})", "\"tag\" is given twice in wired[1]"},
    };
    for (const Refused& c : cases)
        expectRefusedKeepingTheTag(c);

    // One key in each of two objects, and a repeat inside a text, are taken.
    ASSERT_TRUE(sim().LoadField(R"({"comment":"{\"chip\":1,\"chip\":2}","chip":"QA70NX",
                                    "tags":[{"type":"Scripted","id":"a"},{"type":"Scripted","id":"b"}]})"))
        << sim().LastError();
    EXPECT_EQ(sim().TagCount(), 2);
    // A profile or a tag's state given twice a key is refused alike.
    EXPECT_FALSE(sim().SetProfileText(R"({"idn":"one","idn":"two"})"));
    EXPECT_NE(sim().LastError().find("\"idn\" is given twice"), std::string::npos) << sim().LastError();
    EXPECT_FALSE(sim().SetTagStateText(0, R"({"id":"x","id":"y"})"));
    EXPECT_NE(sim().LastError().find("\"id\" is given twice"), std::string::npos) << sim().LastError();
    EXPECT_EQ(sim().TagList()[0]["id"], "a");
}

// A tag the file gives wrong is named by its place in "tags", its family and
// the number it gives, so a person finds it among tags of one family.
TEST_F(FieldInput, ARefusedTagIsNamedByItsPlaceItsFamilyAndItsNumber)
{
    const Refused cases[] = {
        {R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E002240011223301"},
                     {"type":"ISO15693","product":"VLO2K","uid":"E002240011223302","lockedBlocks":[4294967296]}]})",
         "tags[1] (ISO15693, uid E002240011223302): "},
        {R"({"tags":[{"type":"Type2","uid":"04A1B2C3D4E5F6","pageCount":4294967341}]})",
         "tags[0] (Type2, uid 04A1B2C3D4E5F6): "},
        {R"({"tags":[{"type":"Scripted","id":"one"},{"type":"Scripted","id":"two","onAntenna":"yes"}]})",
         "tags[1] (Scripted, id two): \"onAntenna\""},
        {R"({"tags":[{"type":"FeliCa","idm":5}]})", "tags[0] (FeliCa): "},
        {R"({"tags":[{"type":"BPrime","serial":"12345"}]})", "tags[0] (BPrime, serial 12345): "},
        {R"({"tags":[{"type":"Scripted"},{"type":"Nothing"}]})", "tags[1] (Nothing): unknown tag type"},
        {R"({"tags":[{"type":"Scripted"},5]})", "tags[1]: "},
        {R"({"tags":[{"type":"Scripted","id":"x","arrivesAtIdle":3,"leavesAtIdle":2}]})", "tags[0] (Scripted, id x): "},
        // A number holding a line separator or an override is shown escaped.
        {R"({"tags":[{"type":"Scripted","id":"x\u2028y\u202Ez","onAntenna":1}]})", "tags[0] (Scripted, id x\\u2028y\\u202ez): "},
    };
    for (const Refused& c : cases)
        expectRefusedKeepingTheTag(c);
}

// A tag's new state is taken whole or not at all: a state whose first keys are
// good and a later one bad is refused naming that key, and the tag keeps every
// part it had (its product, its number, its memory).
TEST_F(FieldInput, RefusedTagStateLeavesTheTagAsItWas)
{
    ASSERT_TRUE(sim().LoadField(R"({"tags":[{"type":"Scripted","protocol":"ISO14443A","id":"kept"},
                                            {"type":"BPrime","serial":"1234","blocks":["ABCD"]},
                                            {"type":"ShortRange14443B","product":"BRN4K","blocks":["01020304"]}]})"))
        << sim().LastError();
    struct Case {
        int tag;
        const char* state;
        const char* key;  // named in the message
    };
    const Case cases[] = {
        {0, R"({"id":"changed","protocol":"ISO15693","replies":[{"request":5,"reply":"00"}]})", "\"request\""},
        {1, R"({"serial":"0001","blocks":["0000"],"state":{"state":5}})", "\"state\""},
        {2, R"({"product":"BRN512","blocks":["0A0B0C0D"],"uid":5})", "\"uid\""},
    };
    const std::string desk = sim().SaveField().dump();
    // What the tag holds and what it answers as (its protocol and number).
    const auto seen = [&](int tag) { return sim().TagState(tag).dump() + sim().TagList()[tag].dump(); };
    for (const Case& c : cases) {
        const std::string before = seen(c.tag);
        EXPECT_FALSE(sim().SetTagState(c.tag, json::parse(c.state))) << c.state;
        EXPECT_NE(sim().LastError().find(c.key), std::string::npos) << c.state << ": " << sim().LastError();
        EXPECT_EQ(seen(c.tag), before) << c.state;
    }
    EXPECT_EQ(sim().SaveField().dump(), desk);
}

// The long-frame command compares the firmware revision as one decimal
// number; a revision of sixteen three-digit parts is a large number, not an
// overflow.
TEST_F(FieldInput, LongFramesFollowTheRevisionWhateverItsLength)
{
    struct Case {
        json revision;
        const char* answer;
    };
    const Case cases[] = {
        {json::array({3, 6, 4}), "FD00"},
        {json::array({3, 6, 5}), "0000"},
        {json::array({0, 0, 3, 6, 5}), "0000"},
        {json::array({0, 0, 0}), "FD00"},
        {json(std::vector<int>(16, 255)), "0000"},
        {json(std::vector<int>(7, 100)), "0000"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sim().Reset());
        ASSERT_TRUE(sim().SetProfile({{"mcuRevision", c.revision}})) << sim().LastError();
        EXPECT_EQ(lib.CVCmd("02A8").answer, c.answer) << c.revision.dump();
    }
}

// A request byte that is not UTF-8 is traced as it came; reading the trace
// gives JSON and no exception leaves the library.
TEST_F(FieldInput, TraceOfRequestsThatAreNotUtf8)
{
    const Call r = lib.CVCmd("01\xff\xfe");
    EXPECT_EQ(r.status, 1);
    const json trace = sim().Trace();
    ASSERT_TRUE(trace.is_array()) << trace.dump();
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0]["fn"], "QA70NXDll_CVCmd");
    EXPECT_EQ(trace[0]["request"].get<std::string>().substr(0, 2), "01");
    EXPECT_EQ(lib.CVCmd("0155").answer, "5500");
}

// A tag of each family, as a field file gives it.
json EveryFamily()
{
    return json::array({
        {{"type", "ISO15693"}, {"product", "VLOQ16KE"}, {"uid", "E002240011223301"}},
        {{"type", "VX40GR-PWM"}},
        {{"type", "VX40GM"}, {"passwords", {{"00", "00000000"}}}},
        {{"type", "VX40GR"}, {"product", "VX40GR64K"}, {"uid", "E002250011223344"}, {"host", {{"password", "00000000"}}}},
        {{"type", "Scripted"}, {"protocol", "ISO15693"}, {"id", "S1"}, {"replies", {{{"request", "*"}, {"reply", "00"}}}}},
        {{"type", "BPrime"}},
        {{"type", "ShortRange14443B"}},
        {{"type", "FeliCa"}},
        {{"type", "PicoPass"}},
        {{"type", "ISO14443A"}, {"sakAtLevel", {{"1", "08"}}}},
        {{"type", "Type2"}},
        {{"type", "Topaz"}},
        {{"type", "Type4A"}, {"files", {json::object(), json::object()}}},
        {{"type", "DESFireEV1"}, {"applications", {{{"aid", "000001"}, {"files", {{{"no", 0}}}}}}}},
        {{"type", "Type4B"}},
    });
}

// A key that no object of the tag's family holds would be passed over without
// a word, leaving the tag as it was ("OnAntenna": false leaves it on the
// antenna): in a field file and in a tag's new state it is refused, named as
// a message names a key (cut when long, its control characters escaped) with
// where it stands, and the desk stays as it was.
TEST_F(FieldInput, AKeyItsFamilyDoesNotHoldIsRefusedInATagAndInATagStateNamingItAndWhere)
{
    const std::string mega(1 << 20, 'k');
    const std::string shownMega = "\"" + std::string(60, 'k') + "...\" (1048576 characters)";
    const std::string nul("a\0b", 3);
    struct Case {
        size_t family;         // in EveryFamily()
        std::string key;       // a JSON pointer from the entry
        json value;
        std::string named;     // as the message names it
        std::string inside;    // the object it stands in, below the entry
    };
    const Case cases[] = {
        {0, "/OnAntenna", false, "\"OnAntenna\"", ""},
        {0, "/lockedblocks", json::array({3}), "\"lockedblocks\"", ""},
        {0, "/UID", "E002240011223301", "\"UID\"", ""},
        {0, "/" + mega, 1, shownMega, ""},
        {0, "/" + nul, 1, "\"a\\u0000b\"", ""},
        // A line separator would break the message, an override turn it around.
        {0, "/a\u2028b", 1, "\"a\\u2028b\"", ""},
        {0, "/a\u2029b\u202Ec", 1, "\"a\\u2029b\\u202ec\"", ""},
        {3, "/host/\u2067x\u200Fy\u2069", 1, "\"\\u2067x\\u200fy\\u2069\"", ".host"},
        {0, "/energyHarvesting/confg", "00", "\"confg\"", ".energyHarvesting"},
        {1, "/pwm/0/period2", 1, "\"period2\"", ".pwm[0]"},
        {2, "/eas/sett", true, "\"sett\"", ".eas"},
        {2, "/passwords/04", "00000000", "\"04\"", ".passwords"},
        {3, "/host/sendd", "0102", "\"sendd\"", ".host"},
        {3, "/host/sending/nxt", 1, "\"nxt\"", ".host.sending"},
        {3, "/dynamicRegisters/MB_CTRL", "00", "\"MB_CTRL\"", ".dynamicRegisters"},
        {4, "/state/frame", 1, "\"frame\"", ".state"},
        {4, "/replies/0/replay", "00", "\"replay\"", ".replies[0]"},
        {5, "/state/auth", true, "\"auth\"", ".state"},
        {6, "/state/chipid", "00", "\"chipid\"", ".state"},
        {7, "/blockcount", 4, "\"blockcount\"", ""},
        {8, "/Serial", "305A1C00F7FF12E0", "\"Serial\"", ""},
        {9, "/sakAtLevel/4", "08", "\"4\"", ".sakAtLevel"},
        {10, "/pagecount", 16, "\"pagecount\"", ""},
        {11, "/HR", "1148", "\"HR\"", ""},
        {12, "/files/1/sise", 10, "\"sise\"", ".files[1]"},
        {12, "/systemFile/layot", "ZT52B", "\"layot\"", ".systemFile"},
        {13, "/applications/0/files/0/acess", "0000", "\"acess\"", ".applications[0].files[0]"},
        {14, "/passwords/rea", "00", "\"rea\"", ".passwords"},
    };
    const json families = EveryFamily();
    for (const Case& c : cases) {
        const json::json_pointer at(c.key);
        const std::string family = families[c.family]["type"];
        SCOPED_TRACE(family + " " + (c.key.size() > 80 ? c.key.substr(0, 80) + "..." : c.key));

        // In a field file: the tag alone on the desk.
        json entry = families[c.family];
        entry[at] = c.value;
        ASSERT_TRUE(sim().LoadField(kOneTag));
        const std::string desk = sim().SaveField().dump();
        EXPECT_FALSE(sim().LoadField(json{{"tags", {entry}}}));
        const std::string said = sim().LastError();
        EXPECT_EQ(said.rfind("unknown key " + c.named + " in tags[0]" + c.inside + " (" + family, 0), 0u) << said.substr(0, 300);
        EXPECT_LT(said.size(), 200u);
        EXPECT_EQ(sim().SaveField().dump(), desk) << "the desk changed";

        // In a tag's new state: its own state with the key added.
        ASSERT_TRUE(sim().LoadField(json{{"tags", families}})) << sim().LastError();
        const int index = static_cast<int>(c.family);
        const json before = sim().TagState(index);
        json state = before;
        state[at] = c.value;
        EXPECT_FALSE(sim().SetTagState(index, state));
        const std::string stateSaid = sim().LastError();
        EXPECT_EQ(stateSaid.rfind("unknown key " + c.named + " in the state of tags[" + std::to_string(index) + "]" +
                                      c.inside + " (" + family,
                                  0),
                  0u)
            << stateSaid.substr(0, 300);
        EXPECT_LT(stateSaid.size(), 200u);
        EXPECT_EQ(sim().TagState(index), before) << "the tag changed";
    }

    // The whole message, as a person reads it.
    ASSERT_FALSE(sim().LoadField(
        R"({"tags":[{"type":"ISO15693","product":"VLO2K","uid":"E002240011223302","OnAntenna":false}]})"));
    EXPECT_EQ(sim().LastError(), "unknown key \"OnAntenna\" in tags[0] (ISO15693, uid E002240011223302)");

    // A state is refused naming where, as a file is, whether its family's own
    // check refuses it or it gives the tag another family or protocol (which
    // the family would pass over); a character that moves the text is escaped
    // in a key and in the values around it. Each in a file and in a state.
    struct Placed {
        size_t family;       // in EveryFamily()
        json change;         // merged into the entry, and into the tag's state
        std::string inFile;  // the start of the file's refusal, the tag alone on the desk
        std::string inState; // the start of the state's refusal
        std::string said;    // in both
    };
    const Placed placed[] = {
        {7, {{"blocks", {{"zz", "00"}}}}, "tags[0] (FeliCa): ", "in the state of tags[7] (FeliCa, idm ",
         "FeliCa card: block \"zz\" must be"},
        {3, {{"host", {{"password", "00"}}}}, "tags[0] (VX40GR, uid E002250011223344): ",
         "in the state of tags[3] (VX40GR, uid E002250011223344): ", "\"host.password\""},
        {3, {{"type", "Topaz"}}, "unknown key \"host\" in tags[0] (Topaz, uid E002250011223344)",
         "in the state of tags[3] (VX40GR, uid E002250011223344): ", "\"type\" \"Topaz\" is not the tag's (VX40GR)"},
        {3, {{"type", "VX40GR\u202E"}}, "tags[0] (VX40GR\\u202e, uid E002250011223344): unknown tag type",
         "in the state of tags[3] (VX40GR, uid E002250011223344): ", "\"type\" \"VX40GR\\u202e\" is not the tag's"},
        {4, {{"protocol", "ISO14443A"}, {"uid", 5}}, "tags[0] (Scripted, id S1): ", "in the state of tags[4] (Scripted, id S1): ",
         "\"uid\" must be a text"},
        {4, {{"id", "S\u2028"}, {"protocol", "ISO14443A"}}, "", "in the state of tags[4] (Scripted, id S1): ",
         "\"protocol\" \"ISO14443A\" is not the tag's (ISO15693)"},
        {4, {{"id", "S\u2028"}, {"dsfid", 256}}, "tags[0] (Scripted, id S\\u2028): ", "", "\"dsfid\""},
    };
    for (const Placed& c : placed) {
        const json entry = [&] {
            json e = families[c.family];
            e.merge_patch(c.change);
            return e;
        }();
        SCOPED_TRACE(entry.dump());
        if (!c.inFile.empty()) {
            ASSERT_TRUE(sim().LoadField(kOneTag));
            const std::string desk = sim().SaveField().dump();
            EXPECT_FALSE(sim().LoadField(json{{"tags", {entry}}}));
            const std::string said = sim().LastError();
            EXPECT_EQ(said.rfind(c.inFile, 0), 0u) << said;
            if (c.inFile.find("unknown") == std::string::npos) {
                EXPECT_NE(said.find(c.said), std::string::npos) << said;
            }
            EXPECT_EQ(sim().SaveField().dump(), desk) << "the desk changed";
        }
        if (!c.inState.empty()) {
            ASSERT_TRUE(sim().LoadField(json{{"tags", families}})) << sim().LastError();
            const std::string desk = sim().SaveField().dump();
            const int index = static_cast<int>(c.family);
            json state = sim().TagState(index);
            state.merge_patch(c.change);
            EXPECT_FALSE(sim().SetTagState(index, state));
            const std::string said = sim().LastError();
            EXPECT_EQ(said.rfind(c.inState, 0), 0u) << said;
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
            EXPECT_EQ(sim().SaveField().dump(), desk) << "the desk changed";
        }
    }

    // A scripted tag's state without "protocol" would move it to the default
    // one; a state that is no object, or no JSON, is named by its place too.
    ASSERT_TRUE(sim().LoadField(json{{"tags", families}})) << sim().LastError();
    const std::string desk = sim().SaveField().dump();
    json withoutProtocol = sim().TagState(4);
    withoutProtocol.erase("protocol");
    EXPECT_FALSE(sim().SetTagState(4, withoutProtocol));
    EXPECT_EQ(sim().LastError(), "in the state of tags[4] (Scripted, id S1): \"protocol\" absent, which stands for "
                                 "ISO14443A, is not the tag's (ISO15693)");
    EXPECT_FALSE(sim().SetTagState(3, {{"type", 5}}));
    EXPECT_EQ(sim().LastError(), "in the state of tags[3] (VX40GR, uid E002250011223344): \"type\" 5 is not the tag's (VX40GR)");
    EXPECT_FALSE(sim().SetTagStateText(7, "[1]"));
    EXPECT_EQ(sim().LastError().rfind("in the state of tags[7] (FeliCa, idm ", 0), 0u) << sim().LastError();
    EXPECT_FALSE(sim().SetTagStateText(7, "{\"idm\":"));
    EXPECT_EQ(sim().LastError().rfind("in the state of tags[7] (FeliCa, idm ", 0), 0u) << sim().LastError();
    EXPECT_EQ(sim().SaveField().dump(), desk) << "the desk changed";
    // The tag's own type and protocol are taken.
    json own = sim().TagState(4);
    own["id"] = "S2";
    EXPECT_TRUE(sim().SetTagState(4, own)) << sim().LastError();
    EXPECT_EQ(sim().TagList()[4]["id"], "S2");
}

// A key the file, its profile, its outside reader or a step of the reader's
// script does not hold is refused alike, and one given twice is named short.
TEST_F(FieldInput, AKeyTheFileDoesNotHoldIsNamedShortWithWhereItStands)
{
    const std::string mega(1 << 20, 'k');
    const std::string shownMega = "\"" + std::string(60, 'k') + "...\" (1048576 characters)";
    struct Case {
        json field;
        std::string said;  // the message
    };
    const Case cases[] = {
        {{{"Chip", "QA70NX"}}, "unknown key \"Chip\""},
        {{{mega, 1}}, "unknown key " + shownMega},
        {{{std::string("a\0b", 3), 1}}, "unknown key \"a\\u0000b\""},
        {{{"profile", {{"IDN", "x"}}}}, "unknown key \"IDN\" in profile"},
        {{{"outsideReader", {{"scrip", "ndefRead"}}}}, "unknown key \"scrip\" in outsideReader"},
        {{{"outsideReader", {{"script", "frames"}, {"frames", {"26", {{"frame", "26"}, {"fieldof", true}}}}}}},
         "unknown key \"fieldof\" in outsideReader.frames[1]"},
        {{{"wired", {{{"tag", 0}, {"request", "00"}, {"after", 1}}}}, {"tags", {{{"type", "Scripted"}}}}},
         "unknown key \"after\" in wired[0]"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sim().LoadField(kOneTag));
        EXPECT_FALSE(sim().LoadField(c.field));
        EXPECT_EQ(sim().LastError(), c.said);
        EXPECT_EQ(sim().TagList()[0]["id"], "kept");
    }
    EXPECT_FALSE(sim().SetProfile({{"Idn", "x"}}));
    EXPECT_EQ(sim().LastError(), "unknown key \"Idn\" in profile");

    // A key given twice is named as short, in the place it stands.
    const std::string twice = "{\"tags\":[{\"type\":\"Scripted\",\"" + mega + "\":1,\"" + mega + "\":2}]}";
    EXPECT_FALSE(sim().LoadField(twice));
    EXPECT_EQ(sim().LastError(), shownMega + " is given twice in tags[0]");
    EXPECT_FALSE(sim().LoadField(R"({"tags":[{"type":"Scripted","a\u0000b":1,"a\u0000b":2}]})"));
    EXPECT_EQ(sim().LastError(), "\"a\\u0000b\" is given twice in tags[0]");
    EXPECT_FALSE(sim().LoadField("{\"" + mega + "\":{\"x\":1,\"x\":2}}"));
    EXPECT_EQ(sim().LastError(), "\"x\" is given twice in " + std::string(60, 'k') + "... (1048576 characters)");
}

// What the board saves it loads back as it was: every field file delivered,
// a desk of every family fresh and after use, and each tag's state given back
// to it (what the field window does to send a host's file).
TEST_F(FieldInput, EveryDeliveredFileAndEverySavedDeskLoadsBackUnchanged)
{
    const auto loadsBack = [&](const std::string& what) {
        SCOPED_TRACE(what);
        const json saved = sim().SaveField();
        ASSERT_TRUE(sim().LoadField(saved)) << sim().LastError();
        EXPECT_EQ(sim().SaveField(), saved);
        for (int i = 0; i < sim().TagCount(); ++i) {
            const json state = sim().TagState(i);
            EXPECT_TRUE(sim().SetTagState(i, state)) << "tags[" << i << "]: " << sim().LastError();
            EXPECT_EQ(sim().TagState(i), state) << "tags[" << i << "]";
        }
    };
    const QDir data(QFileInfo(sim().libraryPath()).absolutePath() + "/data");
    const QStringList files = data.entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_GE(files.size(), 5);
    for (const QString& file : files) {
        ASSERT_TRUE(sim().LoadFieldFile(data.absoluteFilePath(file))) << file.toStdString() << ": " << sim().LastError();
        loadsBack(file.toStdString());
    }

    ASSERT_TRUE(sim().LoadField(json{{"tags", EveryFamily()}})) << sim().LastError();
    loadsBack("every family");
    // Used: the ISO15693 tags inventoried, the ISO14443-A cards woken, the
    // dynamic tag's host having taken frames and sending a file.
    ASSERT_TRUE(sim().SetAirTime(false));
    EXPECT_EQ(lib.Select("010D").answer, "0000");
    lib.SendReceive("260100");
    EXPECT_EQ(lib.Select("02000280").answer, "0000");
    lib.SendReceive("2607");
    ASSERT_TRUE(sim().SetTagState(3, {{"host", {{"framesTaken", 3}, {"acknowledgesTaken", 2}, {"send", "0102030405"}}}}))
        << sim().LastError();
    ASSERT_TRUE(sim().SetTagState(12, {{"gpoInterrupts", 4}}));
    loadsBack("every family, used");
    EXPECT_EQ(sim().TagState(3)["host"]["framesTaken"], 3);
}

}  // namespace
