// The two detection tools against the simulated board: the presence probes,
// the auto-detect cycle in its loop modes, the tag detector's calibration and
// the detection runs, each window opened from its Tools menu item.

#include "ToolsFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "shell/AppState.h"
#include "tools/TagDetector.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"
#include "tools/frmQA70NX_TagDetection_UI.h"

namespace {

using namespace tw::tools;
using AutoDetect = frmQA70NX_AutoDetectTool_UI;
using TagDetection = frmQA70NX_TagDetection_UI;

// ---- pure parts -------------------------------------------------------------------

TEST(TagDetectorCalibration, SearchEndsAtTheThresholdsAroundTheLastDetection)
{
    struct Case {
        const char* what;
        std::function<bool(quint8)> detects;
        quint8 low, high;
    };
    const Case cases[] = {
        {"detection up to A0 (index 40)", [](quint8 h) { return h <= 0xA0; }, 0x98, 0xA8},
        {"detection everywhere below FC", [](quint8 h) { return h < 0xFC; }, 0xF0, 0xFC},
        {"detection up to 0C (b = 3)", [](quint8 h) { return h <= 0x0C; }, 0x00, 0x14},
        {"detection at 00 only (b = 0)", [](quint8 h) { return h == 0x00; }, 0x00, 0x08},
        // A chip that detected at 00 in the first check and never again.
        {"no detection in the search (b = -1)", [n = 0](quint8) mutable { return n++ == 0; }, 0x00, 0x04},
    };
    for (const Case& c : cases) {
        const auto t = Calibrate(c.detects);
        ASSERT_TRUE(t.has_value()) << c.what;
        EXPECT_EQ(t->dacDataL, c.low) << c.what;
        EXPECT_EQ(t->dacDataH, c.high) << c.what;
    }
    EXPECT_FALSE(Calibrate([](quint8) { return false; }).has_value()) << "no detection at 00";
    EXPECT_FALSE(Calibrate([](quint8) { return true; }).has_value()) << "detection at FC";
}

TEST(TagDetectorCalibration, IdleRequestsWithTheDefaultParameters)
{
    EXPECT_EQ(CalibrationIdleRequest({}, 0), QStringLiteral("01 070E03A100F801180020606000003F01"));
    EXPECT_EQ(CalibrationIdleRequest({}, 63), QStringLiteral("01 070E03A100F801180020606000FC3F01"));
    EXPECT_EQ(DetectionIdleRequest({}, true, 0x00, 0xFF), QStringLiteral("01 070E0B21007901180020606000FF3F01"));
    EXPECT_EQ(DetectionIdleRequest({}, false, 0x98, 0xA8), QStringLiteral("01 070E0A21007901180020606098A83F01"));
}

TEST(TagDetectorCalibration, ThresholdStepsAndBoxBytes)
{
    struct Step {
        const char* box;
        bool plus;
        const char* after;  // "" when unchanged
    };
    const Step steps[] = {{"FC", true, ""}, {"FB", true, "FF"}, {"00", true, "04"}, {"03", false, ""},
                          {"FF", false, "FB"}, {"04", false, "00"}, {"", true, "04"}};
    for (const Step& s : steps) {
        const auto v = s.plus ? ThresholdPlus(QString::fromLatin1(s.box)) : ThresholdMinus(QString::fromLatin1(s.box));
        EXPECT_EQ(v.value_or(QString()), QString::fromLatin1(s.after)) << s.box << (s.plus ? " +" : " -");
    }
    EXPECT_EQ(BoxByte(QString()), 0);
    EXPECT_EQ(BoxByte(QStringLiteral("1ff")), 0xFF);
    EXPECT_EQ(BoxByte(QStringLiteral("123456789AB")), 0xAB);
}

// ---- the windows ------------------------------------------------------------------------

class DetectionTools : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        StartWithChip(1);
    }

    AutoDetect* OpenAutoDetect()
    {
        auto* w = Open<AutoDetect>(main->mnuShowAutoDetectTool, tw::win::AutoDetect);
        sim.ClearTrace();
        return w;
    }
    TagDetection* OpenTagDetection()
    {
        auto* w = Open<TagDetection>(main->mnuShowTagDetectionTool, tw::win::TagDetection);
        sim.ClearTrace();
        return w;
    }

    static void Tick(const std::array<QCheckBox*, kProtocolCount>& boxes, std::initializer_list<int> ticked)
    {
        for (int i = 0; i < kProtocolCount; ++i)
            boxes[size_t(i)]->setChecked(std::find(ticked.begin(), ticked.end(), i) != ticked.end());
    }

    // Presses the button while a repeating timer clicks `stop` once `until` holds.
    static void RunUntil(QPushButton* run, const std::function<bool()>& until, const std::function<void()>& stop)
    {
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (until()) {
                stop();
                t.stop();
            }
        });
        t.start(0);
        run->click();
    }

    static int Count(const QString& log, const QString& what) { return int(log.count(what)); }

    QString Field(const std::string& tags) { return QString::fromStdString(R"({"tags":[)" + tags + "]}"); }
    void Load(const std::string& tags) { ASSERT_TRUE(sim.LoadField(R"({"tags":[)" + tags + "]}")) << sim.LastError(); }
};

const std::string kVlo1 = R"({"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"})";
const std::string kVlo2 = R"({"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40009"})";
const std::string kCardA = R"({"type":"ISO14443A","uid":"04112233"})";
const std::string kTopaz = R"({"type":"Topaz","uid":"02102030405060"})";
const std::string kFelica = R"({"type":"FeliCa","idm":"012E4C2A11223344"})";
std::string ShortRange(int slot, int seed)
{
    return R"({"type":"ShortRange14443B","uid":"D00233000000000)" + std::to_string(slot % 10) +
           R"(","slot":)" + std::to_string(slot) + R"(,"seed":)" + std::to_string(seed) + "}";
}

TEST_F(DetectionTools, BothOpenFromTheToolsMenuWholeAndExcludeEachOther)
{
    AutoDetect* a = OpenAutoDetect();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("   Auto Detect Tool  user interface  "));
    EXPECT_EQ(a->size(), QSize(13455 / 15, 10245 / 15));
    EXPECT_LE(a->minimumSizeHint().width(), a->width());
    EXPECT_LE(a->minimumSizeHint().height(), a->height());
    for (QCheckBox* c : a->panel().chkTagDetSelectProtocols)
        EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(a->optLoopAutoDetectionTool[0]->isChecked());
    EXPECT_TRUE(a->cmdStopLoop->isHidden());
    EXPECT_TRUE(a->panel().FraLog->findChild<QPlainTextEdit*>("rtfAutoDetectLogEdit")->isReadOnly());
    Shot(a, QStringLiteral("autodetect"));

    TagDetection* t = OpenTagDetection();
    ASSERT_NE(t, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(tw::Windows().find(tw::win::AutoDetect), nullptr);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("   Tag Detection  user interface  "));
    EXPECT_EQ(t->size(), QSize(13785 / 15, 10245 / 15));
    EXPECT_LE(t->minimumSizeHint().width(), t->width());
    EXPECT_LE(t->minimumSizeHint().height(), t->height());
    EXPECT_EQ(t->txt_TagDetection_DacDataH_value->text(), QStringLiteral("FF"));
    EXPECT_FALSE(t->chkWithReadRg->isChecked());
    EXPECT_FALSE(t->chkWithReadRg->isHidden());
    Shot(t, QStringLiteral("tagdetection"));
}

TEST_F(DetectionTools, AutoDetectFindsEveryTagKindOfTheDefaultField)
{
    ASSERT_TRUE(sim.LoadDefaultField());
    AutoDetect* a = OpenAutoDetect();
    a->cmd_Auto_Detection_Process->click();
    EXPECT_EQ(a->panel().lblTagDetection_result->text(),
              QStringLiteral("3 ISO15693 1 ISO14443-A 1 ISO14443-A Topaz1 ISO14443-B 1 FELICA"));
    EXPECT_EQ(a->panel().lblTagDetected->text(), QStringLiteral("Detected Tag"));
    EXPECT_FALSE(a->panel().ShapTagDetected[1]->isHidden());
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QStringLiteral(" E00241C2E3A40001 E00242C2E3A40002 E002270000A1B2C3"));
    EXPECT_EQ(a->panel().txtISO14443ADetectTags->text(), QStringLiteral("02A1B2C3D4E5F6"));
    EXPECT_EQ(a->panel().txtISO14443ATopazDetectTags->text(), QStringLiteral("02102030"));
    EXPECT_EQ(a->panel().txtFelicaDetectTags->text(), QStringLiteral("01012E4C2A1122334403014B024F49"));
    EXPECT_TRUE(a->cmd_Auto_Detection_Process->isEnabled());
    EXPECT_FALSE(tw::App().gStopRequested);
    // One echo check, one reset per pass.
    EXPECT_EQ(Count(a->log().LogText(), QStringLiteral("QA70NXDLL_ECHO")), 2) << "the cycle's and the Topaz probe's";
    EXPECT_EQ(Count(a->log().LogText(), QStringLiteral("POR Reset HF2RF")), 2) << "the pass's and the Topaz probe's";
}

TEST_F(DetectionTools, AutoDetectLoopModes)
{
    struct Case {
        const char* what;
        std::string tags;
        int mode;
        const char* stopAt;  // Stop Loop once the log holds this entry stopCount times; nullptr: ends by itself
        int stopCount;
        const char* summary;
        int passes;
        int inventories;  // ISO15693 probes run
    };
    const Case cases[] = {
        {"no tag, no loop", "", AutoDetect::NoLoop, nullptr, 0, "", 1, 1},
        {"one A card, no loop", kCardA, AutoDetect::NoLoop, nullptr, 0, "1 ISO14443-A ", 1, 1},
        {"no tag, infinite loop until stopped", "", AutoDetect::InfiniteLoop, "REQC", 3, "", 3, 3},
        {"until found: ends after the first pass with a find", kCardA, AutoDetect::UntilFound, nullptr, 0,
         "1 ISO14443-A ", 1, 1},
        {"two ISO15693 tags, then only ISO15693", kVlo1 + "," + kVlo2, AutoDetect::UntilFoundThenThisTag,
         "ANTICOLLISION ALGO", 3, "2 ISO15693 ", 3, 3},
        {"Topaz only: the pass ends at the Topaz probe, then ISO14443-A and Topaz", kTopaz,
         AutoDetect::UntilFoundThenThisTag, "ISO14443-A TOPAZ RID", 2, "1 ISO14443-A Topaz", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.tags);
        AutoDetect* a = OpenAutoDetect();
        a->optLoopAutoDetectionTool[size_t(c.mode)]->setChecked(true);
        const QString& log = a->log().LogText();
        if (c.stopAt)
            RunUntil(a->cmd_Auto_Detection_Process,
                     [&] { return Count(log, QString::fromLatin1(c.stopAt)) >= c.stopCount; },
                     [a] { a->cmdStopLoop->click(); });
        else
            a->cmd_Auto_Detection_Process->click();
        EXPECT_EQ(a->panel().lblTagDetection_result->text(), QString::fromLatin1(c.summary));
        EXPECT_EQ(a->panel().lblTagDetected->text(),
                  QString::fromLatin1(*c.summary ? "Detected Tag" : "No Detected Tag"));
        // Each pass resets the RF once, and so does each Topaz probe.
        EXPECT_EQ(Count(log, QStringLiteral("POR Reset HF2RF")) - Count(log, QStringLiteral("ISO14443-A TOPAZ REQA")),
                  c.passes);
        EXPECT_EQ(Count(log, QStringLiteral("ANTICOLLISION ALGO")), c.inventories);
        EXPECT_TRUE(a->cmdStopLoop->isHidden());
        EXPECT_FALSE(tw::App().gStopRequested);
    }
}

TEST_F(DetectionTools, AutoDetectModeThreeEndsThePassOnABadCrcInventory)
{
    Load(kVlo1 + "," + kCardA);
    AutoDetect* a = OpenAutoDetect();
    tw::App().gMcuRevision = QStringLiteral("1.4.0");
    a->optLoopAutoDetectionTool[AutoDetect::UntilFoundThenThisTag]->setChecked(true);
    // The board flags the first inventory answer and its CRC is wrong: 99, no tag.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "800D0000" "0100A4E3C24102E0" "0000" "01"));
    const QString& log = a->log().LogText();
    RunUntil(a->cmd_Auto_Detection_Process, [&] { return Count(log, QStringLiteral("INVENTORY")) >= 3; },
             [a] { a->cmdStopLoop->click(); });
    EXPECT_TRUE(log.contains(QStringLiteral("0000" "01  01 -> CRC HS (expected=38CE)")));
    // The first pass ended after its ISO15693 probe; the second found the
    // tag and narrowed the cycle to ISO15693 (and Topaz).
    const int secondPass = int(log.indexOf(QStringLiteral("INVENTORY"), log.indexOf(QStringLiteral("INVENTORY")) + 1));
    EXPECT_FALSE(log.left(secondPass).contains(QStringLiteral("ISO14443-A REQA")));
    EXPECT_EQ(Count(log, QStringLiteral("ISO14443-A REQA")), 0);
    EXPECT_EQ(a->panel().lblTagDetection_result->text(), QStringLiteral("1 ISO15693 "));
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QStringLiteral("UID = E00241C2E3A40001"));
}

TEST_F(DetectionTools, Iso15693ProbeByFirmwareAndAnswer)
{
    Load(kVlo1 + "," + kVlo2);
    AutoDetect* a = OpenAutoDetect();
    tw::App().gMcuRevision = QStringLiteral("1.4.1");
    EXPECT_EQ(a->probes().ProbeISO15693(true, true), 2);
    a->panel().cmdISO15693_AntiCollision->click();
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(),
              QStringLiteral(" E00241C2E3A40001 E00241C2E3A40009 E00241C2E3A40001 E00241C2E3A40009"))
        << "Auto Detect keeps what the box showed";
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").count(QStringLiteral("0226")), 2);

    Load(kVlo1);
    struct Case {
        const char* what;
        const char* firmware;
        const char* answer;  // what the inventory answers, "" for the field's own
        int result;
        const char* box;
    };
    const Case cases[] = {
        {"1.4.0 one-slot inventory", "1.4.0", "", 1, "UID = E00241C2E3A40001"},
        {"before detection ran", "000", "800D0000" "0100A4E3C24102E0" "ABCD" "00", 1, "UID = E00241C2E3A40001"},
        {"status 02 with a good CRC", "1.4.0", "800D0000" "0100A4E3C24102E0" "38CE" "02", 1, "UID = E00241C2E3A40001"},
        {"status 02 with a bad CRC", "1.4.0", "800D0000" "0100A4E3C24102E0" "0000" "02", 99, ""},
        {"an empty answer is no tag", "1.4.0", "8000", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tw::App().gMcuRevision = QString::fromLatin1(c.firmware);
        a->panel().txtISO15693DetectTags->setText(QStringLiteral("old"));
        if (*c.answer) {
            ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer));
        }
        EXPECT_EQ(a->probes().ProbeISO15693(true, true), c.result);
        EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QString::fromLatin1(c.box));
    }
    const QString log = a->log().LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("38CE02  02 -> CRC OK")));
    EXPECT_TRUE(a->panel().FraLog->findChild<QPlainTextEdit*>("rtfAutoDetectLogEdit")->isReadOnly());
}

TEST_F(DetectionTools, Iso14443AProbeWalksTheCascadeLevels)
{
    struct Case {
        std::string uid;
        const char* box;
        int selects;
    };
    const Case cases[] = {{"04112233", "04112233", 1},
                          {"04112233445566", "04112233445566", 2},
                          {"04112233445566778899", "04112233445566778899", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        Load(R"({"type":"ISO14443A","uid":")" + c.uid + R"("})");
        AutoDetect* a = OpenAutoDetect();
        EXPECT_EQ(a->probes().ProbeISO14443A(true, true), 1);
        EXPECT_EQ(a->panel().txtISO14443ADetectTags->text(), QString::fromLatin1(c.box));
        EXPECT_EQ(Count(a->log().LogText(), QStringLiteral("ISO14443-A SELECT ")), c.selects);
    }
    // A SELECT 1 that nobody answers after a good ANTICOL 1 keeps the level-1 bytes.
    Load(R"({"type":"Scripted","protocol":"ISO14443A","replies":[
              {"request":"26","reply":"4400","crc":false},
              {"request":"9320","reply":"0411223304","crc":false}]})");
    AutoDetect* a = OpenAutoDetect();
    EXPECT_EQ(a->probes().ProbeISO14443A(true, true), 0);
    EXPECT_EQ(a->panel().txtISO14443ADetectTags->text(), QStringLiteral("04112233"));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"),
              (QStringList{"2607", "932008", "9370041122330428"}));
    // The button selects nothing first: after the FeliCa select the REQA goes
    // out in ISO18092 and finds no card.
    a->probes().ProbeFelica(false, true);
    a->panel().cmdISO14443A_AntiCollision->click();
    EXPECT_EQ(a->panel().txtISO14443ADetectTags->text(), QString());
}

} // namespace
