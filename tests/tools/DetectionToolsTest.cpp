// The two detection tools against the simulated board: the presence probes,
// the auto-detect cycle in its loop modes, the tag detector's calibration and
// the detection runs, each window opened from its Tools menu item.

#include "LayoutWatch.h"
#include "LogTranscript.h"
#include "ToolsFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "shell/AnswerJudgement.h"
#include "shell/AppState.h"
#include "shell/LogView.h"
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
    // detects plays the chip: it gets a threshold and says whether the detector would fire with
    // it. low and high are the pair that the search has to return.
    struct Case {
        const char* what;
        std::function<bool(quint8)> detects;
        quint8 low, high;
    };
    // The search runs in steps of 4, and with b as the index of the last detection the thresholds
    // lie two steps to each side. Index 40 (A0) gives 38 and 42, which are 98 and A8. At the top
    // the upper one is held at FC. At the bottom the lower one is 00: index 3 gives 00 and 14, and
    // index -1 gives 00 and 04.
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
        // ASSERT rather than EXPECT, because the lines below read the value and there is none when
        // the calibration stopped.
        ASSERT_TRUE(t.has_value()) << c.what;
        EXPECT_EQ(t->dacDataL, c.low) << c.what;
        EXPECT_EQ(t->dacDataH, c.high) << c.what;
    }
    // The two ends are checked before the search: silence at 00 or a detection at FC leaves no
    // edge between them to look for, so no thresholds are returned.
    EXPECT_FALSE(Calibrate([](quint8) { return false; }).has_value()) << "no detection at 00";
    EXPECT_FALSE(Calibrate([](quint8) { return true; }).has_value()) << "detection at FC";
}

TEST(TagDetectorCalibration, IdleRequestsWithTheDefaultParameters)
{
    // The second argument is the step index, not the threshold: 63 is sent as 63 * 4 = 252, which
    // is FC. Only the upper threshold byte differs between these two requests.
    EXPECT_EQ(CalibrationIdleRequest({}, 0), QStringLiteral("01 070E03A100F801180020606000003F01"));
    EXPECT_EQ(CalibrationIdleRequest({}, 63), QStringLiteral("01 070E03A100F801180020606000FC3F01"));
    // The detection request carries both thresholds before the 3F01, here 00 FF and below 98 A8.
    // The flag for the wake-up at the cycle end changes 0A to 0B.
    EXPECT_EQ(DetectionIdleRequest({}, true, 0x00, 0xFF), QStringLiteral("01 070E0B21007901180020606000FF3F01"));
    EXPECT_EQ(DetectionIdleRequest({}, false, 0x98, 0xA8), QStringLiteral("01 070E0A21007901180020606098A83F01"));
}

TEST(TagDetectorCalibration, ThresholdStepsAndBoxBytes)
{
    // after is empty where the step is refused. One step is 4: FB goes to FF, but FC would pass FF
    // and 03 would fall below 00, so both stay. An empty box counts as 00 and steps up to 04.
    struct Step {
        const char* box;
        bool plus;
        const char* after;  // "" when unchanged
    };
    const Step steps[] = {{"FC", true, ""}, {"FB", true, "FF"}, {"00", true, "04"}, {"03", false, ""},
                          {"FF", false, "FB"}, {"04", false, "00"}, {"", true, "04"}};
    for (const Step& s : steps) {
        // A refused step returns no value. value_or turns that into an empty text, which can be
        // compared with the empty after of the row.
        const auto v = s.plus ? ThresholdPlus(QString::fromLatin1(s.box)) : ThresholdMinus(QString::fromLatin1(s.box));
        EXPECT_EQ(v.value_or(QString()), QString::fromLatin1(s.after)) << s.box << (s.plus ? " +" : " -");
    }
    // The byte comes from the last two digits, so longer texts neither fail nor overflow: 1ff
    // gives FF, and eleven digits ending in AB give AB.
    EXPECT_EQ(BoxByte(QString()), 0);
    EXPECT_EQ(BoxByte(QStringLiteral("1ff")), 0xFF);
    EXPECT_EQ(BoxByte(QStringLiteral("123456789AB")), 0xAB);
}

// ---- the windows ------------------------------------------------------------------------

class DetectionTools : public ToolsTest {
protected:
    // The base class has to be set up first, because StartWithChip works on what it prepares.
    void SetUp() override
    {
        ToolsTest::SetUp();
        StartWithChip(1);
    }

    // The trace is cleared after the opening, so a test counts only the requests it causes itself.
    // Opening again in a loop over cases also gives each case a fresh log, on which the exact
    // counts of log entries depend.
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

    // Sets all the boxes, also to unticked, so the outcome does not depend on what the window
    // ticks by default.
    static void Tick(const std::array<QCheckBox*, kProtocolCount>& boxes, std::initializer_list<int> ticked)
    {
        for (int i = 0; i < kProtocolCount; ++i)
            boxes[size_t(i)]->setChecked(std::find(ticked.begin(), ticked.end(), i) != ticked.end());
    }

    // Presses the button while a repeating timer clicks `stop` once `until` holds.
    static void RunUntil(QPushButton* run, const std::function<bool()>& until, const std::function<void()>& stop)
    {
        // click() on a looping run returns only when the run has ended, so the stop has to come
        // from inside it. The timer does that: it fires whenever the run lets events through.
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            // The condition can stay true for many ticks. Stopping the timer along with the run
            // makes sure that stop() is called once.
            if (until()) {
                stop();
                t.stop();
            }
        });
        // The timer must be started before the click, as no line after the click is reached while
        // the run is going.
        t.start(0);
        run->click();
    }

    static int Count(const QString& log, const QString& what) { return int(log.count(what)); }

    QString Field(const std::string& tags) { return QString::fromStdString(R"({"tags":[)" + tags + "]}"); }
    // Each call replaces the field as a whole, so a case never sees the tags of the one before.
    // The ASSERT leaves only this helper when the text is refused; the simulator's own message
    // then says why.
    void Load(const std::string& tags) { ASSERT_TRUE(sim.LoadField(R"({"tags":[)" + tags + "]}")) << sim.LastError(); }
};

// The UIDs of this tag and the next differ only in their last digit. Tests put both in the field
// to get either a clean anticollision with two finds or two answers merged in one slot.
const std::string kVlo1 = R"({"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001"})";
const std::string kVlo2 = R"({"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40009"})";
const std::string kCardA = R"({"type":"ISO14443A","uid":"04112233"})";
const std::string kTopazTag = R"({"type":"Topaz","uid":"02102030405060"})";
const std::string kFelica = R"({"type":"FeliCa","idm":"012E4C2A11223344"})";
// slot is the slot in which the chip answers, seed tells apart chips that share one. The UID takes
// just the last digit of the slot, so it keeps its sixteen digits for slot 12 as well.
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
    // The load size is 897 by 683 pixels. The two checks below see that the contents fit into it:
    // a larger minimum hint would mean that something is squeezed or cut off.
    EXPECT_EQ(a->size(), QSize(13455 / 15, 10245 / 15));
    EXPECT_LE(a->minimumSizeHint().width(), a->width());
    EXPECT_LE(a->minimumSizeHint().height(), a->height());
    for (QCheckBox* c : a->panel().chkTagDetSelectProtocols)
        EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(a->optLoopAutoDetectionTool[0]->isChecked());
    EXPECT_TRUE(a->cmdStopLoop->isHidden());
    EXPECT_TRUE(a->panel().FraLog->findChild<tw::LogView*>("rtfAutoDetectLogEdit")->isReadOnly());
    Shot(a, QStringLiteral("autodetect"));

    TagDetection* t = OpenTagDetection();
    ASSERT_NE(t, nullptr);
    // Lets the closing of the other window finish before it is looked up. From here on the pointer
    // to the Auto Detect window must not be used.
    QApplication::processEvents();
    EXPECT_EQ(tw::Windows().find(tw::win::AutoDetect), nullptr);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("   Tag Detection  user interface  "));
    EXPECT_EQ(t->size(), QSize(13785 / 15, 10245 / 15));
    EXPECT_LE(t->minimumSizeHint().width(), t->width());
    EXPECT_LE(t->minimumSizeHint().height(), t->height());
    EXPECT_EQ(t->txt_TagDetection_DacDataH_value->text(), QStringLiteral("FF"));
    EXPECT_FALSE(t->chkWithReadRg->isChecked());
    // For this chip the box for reading the register is offered but not ticked; a chip of revision
    // zero gets the opposite, as a later test shows.
    EXPECT_FALSE(t->chkWithReadRg->isHidden());
    Shot(t, QStringLiteral("tagdetection"));
}

TEST_F(DetectionTools, AutoDetectFindsEveryTagKindOfTheDefaultField)
{
    ASSERT_TRUE(sim.LoadDefaultField());
    AutoDetect* a = OpenAutoDetect();
    a->cmd_Auto_Detection_Process->click();
    // ISO14443-B twice: the short-range chip and the type 4 card's ATQB.
    EXPECT_EQ(a->panel().lblTagDetection_result->text(),
              QStringLiteral("8 ISO15693 1 ISO14443-A 1 ISO14443-A Topaz 1 ISO14443-B 1 ISO14443-B 1 FELICA"));
    EXPECT_EQ(a->panel().lblTagDetected->text(), QStringLiteral("Detected Tag"));
    EXPECT_FALSE(a->panel().ShapTagDetected[1]->isHidden());
    // The inventory box is a list in which each UID has a blank in front of it, the first one too.
    // Eight entries match the 8 in the summary.
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QStringLiteral(" E002270000A1B2C3 E002250000A1B2C4 E002A10000002048 E002A10000000512 E00262A1B2C30002 E00242C2E3A40002 E00261A1B2C30001 E00241C2E3A40001"));
    EXPECT_EQ(a->panel().txtISO14443ADetectTags->text(), QStringLiteral("02A1B2C3D4E5F6"));
    // The Topaz box shows the four UID bytes that the RID answer carries, not the whole UID of the
    // tag.
    EXPECT_EQ(a->panel().txtISO14443ATopazDetectTags->text(), QStringLiteral("02102030"));
    EXPECT_EQ(a->panel().txtFelicaDetectTags->text(), QStringLiteral("01012E4C2A1122334403014B024F49"));
    EXPECT_TRUE(a->cmd_Auto_Detection_Process->isEnabled());
    // The flag is shared by the whole application, so a run that left it set would still look
    // stopped to whatever reads it next.
    EXPECT_FALSE(tw::App().gStopRequested);
    // One echo check, one reset per pass.
    EXPECT_EQ(Count(a->log().LogText(), QStringLiteral("QA70NXDLL_ECHO")), 2) << "the cycle's and the Topaz probe's";
    EXPECT_EQ(Count(a->log().LogText(), QStringLiteral("POR Reset HF2RF")), 2) << "the pass's and the Topaz probe's";
}

TEST_F(DetectionTools, AutoDetectLoopModes)
{
    // stopAt and stopCount describe when Stop Loop is pressed, for the modes that would go on
    // forever. passes and inventories are counted apart, because a narrowed cycle runs passes
    // without an ISO15693 probe.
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
    // The stop never cuts a pass short: with no tag, three REQC entries mean three whole passes.
    // In the last row the first pass tries ISO15693, finds the Topaz card and narrows the cycle,
    // so the second pass has no inventory: two passes but one inventory.
    const Case cases[] = {
        {"no tag, no loop", "", AutoDetect::NoLoop, nullptr, 0, "", 1, 1},
        {"one A card, no loop", kCardA, AutoDetect::NoLoop, nullptr, 0, "1 ISO14443-A ", 1, 1},
        {"no tag, infinite loop until stopped", "", AutoDetect::InfiniteLoop, "REQC", 3, "", 3, 3},
        {"until found: ends after the first pass with a find", kCardA, AutoDetect::UntilFound, nullptr, 0,
         "1 ISO14443-A ", 1, 1},
        {"two ISO15693 tags, then only ISO15693", kVlo1 + "," + kVlo2, AutoDetect::UntilFoundThenThisTag,
         "ANTICOLLISION ALGO", 3, "2 ISO15693 ", 3, 3},
        {"Topaz only: the pass ends at the Topaz probe, then ISO14443-A and Topaz", kTopazTag,
         AutoDetect::UntilFoundThenThisTag, "ISO14443-A TOPAZ RID", 2, "1 ISO14443-A Topaz", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.tags);
        AutoDetect* a = OpenAutoDetect();
        a->optLoopAutoDetectionTool[size_t(c.mode)]->setChecked(true);
        // The stop condition reads this text while the run is adding to it, so it has to stay
        // bound to the window's own log; a copy taken here would never change.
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

TEST_F(DetectionTools, ARepeatedAutoDetectionMovesNothingInTheWindow)
{
    // The three cases cover a find, finds of two kinds and an empty field, as each fills different
    // boxes and labels.
    struct Case {
        const char* what;
        std::string tags;
        const char* summary;
    };
    const Case cases[] = {
        {"one A card", kCardA, "1 ISO14443-A "},
        {"an ISO15693 tag and an A card", kVlo1 + "," + kCardA, "1 ISO15693 1 ISO14443-A "},
        {"no tag", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.tags);
        AutoDetect* a = OpenAutoDetect();
        // The first pass may show things for the first time (the shapes, the
        // log's scroll bar); the next one finds the same and shows it in place.
        a->cmd_Auto_Detection_Process->click();
        QCoreApplication::processEvents();
        // The watch starts only after the first pass and its events are done, so what appears for
        // the first time is not counted as a movement.
        LayoutWatch watch(a);
        a->cmd_Auto_Detection_Process->click();
        QCoreApplication::processEvents();
        // Comparing with an empty list instead of a count makes a failure print what has moved.
        EXPECT_EQ(watch.moved, QStringList{});
        EXPECT_EQ(a->panel().lblTagDetection_result->text(), QString::fromLatin1(c.summary));
        EXPECT_EQ(a->panel().lblTagDetected->text(), QString::fromLatin1(*c.summary ? "Detected Tag" : "No Detected Tag"));
        // Shape 1 marks a found tag and appears only then. Shape 0 stays visible in both cases.
        EXPECT_EQ(a->panel().ShapTagDetected[1]->isHidden(), !*c.summary);
        EXPECT_FALSE(a->panel().ShapTagDetected[0]->isHidden());
    }
}

TEST_F(DetectionTools, AutoDetectModeThreeProbesTheOtherInterfacesAfterABadCrcInventory)
{
    Load(kVlo1 + "," + kTopazTag);
    AutoDetect* a = OpenAutoDetect();
    // With this firmware the probe sends the one-slot inventory through SendReceive, the call
    // overridden below. From 1.4.1 on it would use the board's own anticollision instead.
    tw::App().gMcuRevision = QStringLiteral("1.4.0");
    a->optLoopAutoDetectionTool[AutoDetect::UntilFoundThenThisTag]->setChecked(true);
    // The board flags the first inventory answer and its CRC is wrong: 99, no tag.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "800D0000" "0100A4E3C24102E0" "0000" "01"));
    const QString& log = a->log().LogText();
    // (Or after a few passes, should the cycle never get past the inventory.)
    RunUntil(a->cmd_Auto_Detection_Process,
             [&] {
                 // The first condition is the expected end. The second only keeps the test from
                 // running on forever if the cycle keeps repeating the inventory.
                 return Count(log, QStringLiteral("ISO14443-A TOPAZ RID")) >= 2 ||
                        Count(log, QStringLiteral("INVENTORY")) >= 4;
             },
             [a] { a->cmdStopLoop->click(); });
    EXPECT_TRUE(log.contains(QStringLiteral("0000" "01  01 -> CRC HS (expected=38CE)")));
    // The first pass went on past the failed inventory and found the Topaz
    // card, which narrowed the cycle to ISO14443-A and Topaz: no inventory since.
    EXPECT_EQ(Count(log, QStringLiteral("INVENTORY")), 1);
    // At least two REQA entries show that ISO14443-A stayed in the narrowed cycle next to Topaz.
    // The title of the Topaz REQA is a different text and is not counted here.
    EXPECT_GE(Count(log, QStringLiteral("ISO14443-A REQA")), 2);
    EXPECT_EQ(a->panel().lblTagDetection_result->text(), QStringLiteral("1 ISO14443-A Topaz"));
    EXPECT_EQ(a->panel().txtISO14443ATopazDetectTags->text(), QStringLiteral("02102030"));
}

TEST_F(DetectionTools, Iso15693ProbeChoosesTheBoardAnticollisionByTheFirmwareParts)
{
    Load(kVlo1);
    AutoDetect* a = OpenAutoDetect();
    // The result is the same either way, one tag found; only the requests tell which of the two
    // methods was taken.
    struct Case {
        const char* firmware;
        bool board;  // the board's anticollision, else the one-slot inventory
    };
    // The parts are compared as numbers, one after the other: 1.10.0 comes after 1.4.1 and 1.3.10
    // before it, though as text they would sort the other way round. 2.0 shows that two parts are
    // enough, and 000 counts as old.
    for (const Case c : {Case{"1.4.1", true}, Case{"1.4.0", false}, Case{"1.3.10", false}, Case{"1.10.0", true},
                         Case{"2.0", true}, Case{"000", false}}) {
        SCOPED_TRACE(c.firmware);
        tw::App().gMcuRevision = QString::fromLatin1(c.firmware);
        sim.ClearTrace();
        EXPECT_EQ(a->probes().ProbeISO15693(false, true), 1);
        // The two checks are opposites, so a row also fails when the probe uses both methods or
        // neither.
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").contains(QStringLiteral("02A00126")), c.board);
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").contains(QStringLiteral("260100")), !c.board);
    }
}

// Before the board's anticollision two tags answer the one-slot inventory together:
// their merged UID fails its CRC, the box stays empty, and the pass says the
// collision, not "No Detected Tag".
TEST_F(DetectionTools, APassWhoseOneSlotInventoryTwoTagsAnsweredSaysTheCollision)
{
    Load(kVlo1 + "," + kVlo2);
    AutoDetect* a = OpenAutoDetect();
    tw::App().gMcuRevision = QStringLiteral("1.4.0");
    // With the other protocols unticked, nothing else can find a tag, and the verdict comes from
    // the collision alone.
    for (int i = 0; i < tw::tools::kProtocolCount; ++i)
        a->panel().chkTagDetSelectProtocols[size_t(i)]->setChecked(i == tw::tools::kIso15693);
    a->cmd_Auto_Detection_Process->click();
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QString());
    EXPECT_EQ(a->panel().lblTagDetected->text(), QLatin1String(tw::kCollisionLine));
}

TEST_F(DetectionTools, Iso15693ProbeByFirmwareAndAnswer)
{
    Load(kVlo1 + "," + kVlo2);
    AutoDetect* a = OpenAutoDetect();
    tw::App().gMcuRevision = QStringLiteral("1.4.1");
    // From 1.4.1 on the board separates the tags, so the two answers that would merge in one slot
    // are counted as two.
    EXPECT_EQ(a->probes().ProbeISO15693(true, true), 2);
    // The button adds its finds behind those of the probe, so each UID stands in the box twice.
    a->panel().cmdISO15693_AntiCollision->click();
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(),
              QStringLiteral(" E00241C2E3A40001 E00241C2E3A40009 E00241C2E3A40001 E00241C2E3A40009"))
        << "Auto Detect keeps what the box showed";
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").count(QStringLiteral("0226")), 2);

    Load(kVlo1);
    // An empty answer leaves the field's own tag to reply. The others replace one answer, so that
    // status, CRC and data can be set as no real tag would send them.
    struct Case {
        const char* what;
        const char* firmware;
        const char* answer;  // what the inventory answers, "" for the field's own
        int result;
        const char* box;
    };
    // 0D counts 13 bytes: two in front, eight of the UID, two of the CRC and the status. The UID
    // comes last byte first, so 0100A4E3C24102E0 is shown as E00241C2E3A40001. With status 00 even
    // the CRC ABCD is taken. With status 02 the CRC decides: 38CE is a find, 0000 gives 99.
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
        // The one-slot inventory replaces the old text or clears it, while the board's
        // anticollision adds to it.
        a->panel().txtISO15693DetectTags->setText(QStringLiteral("old"));
        if (*c.answer) {
            ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer));
        }
        EXPECT_EQ(a->probes().ProbeISO15693(true, true), c.result);
        EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QString::fromLatin1(c.box));
    }
    const QString log = a->log().LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("38CE02  02 -> CRC OK")));
    EXPECT_TRUE(a->panel().FraLog->findChild<tw::LogView*>("rtfAutoDetectLogEdit")->isReadOnly());
}

// The one-slot inventory of the older boards: two tags answering it are named in the log,
// whether their merged frame is dropped by its CRC or one frame held under the collision bit.
TEST_F(DetectionTools, Iso15693OneSlotProbeNamesACollisionInTheLog)
{
    // The note is expected under its own INVENTORY title, so the test also fails if it lands
    // beneath another entry.
    const QString note = QStringLiteral("\tINVENTORY\r\n\t\t\tNote: collision: more than one tag answered");
    Load(kVlo1 + "," + kVlo2);
    AutoDetect* a = OpenAutoDetect();
    tw::App().gMcuRevision = QStringLiteral("1.4.0");
    // The merged frame gets the result for a bad CRC, which is kept apart from 0 so that a caller
    // can tell a collision from an empty field.
    EXPECT_EQ(a->probes().ProbeISO15693(true, true), kBadCrcResult);
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QString());
    EXPECT_TRUE(a->log().LogText().contains(" -> CRC HS (expected="));
    EXPECT_TRUE(a->log().LogText().endsWith(note)) << a->log().LogText().right(200).toStdString();

    Load(kVlo1);
    ASSERT_TRUE(sim.StatusByteNext(0x02));
    // With the collision bit set but a good CRC the tag still counts and its UID is shown. The
    // note in the log is then the only sign of the second answer.
    EXPECT_EQ(a->probes().ProbeISO15693(true, true), 1);
    EXPECT_EQ(a->panel().txtISO15693DetectTags->text(), QStringLiteral("UID = E00241C2E3A40001"));
    EXPECT_TRUE(a->log().LogText().contains("  02 -> CRC OK"));
    EXPECT_TRUE(a->log().LogText().endsWith(note)) << a->log().LogText().right(200).toStdString();
    // Two probes have been made, so two notes mean that each wrote exactly one.
    EXPECT_EQ(a->log().LogText().count(note), 2);
}

TEST_F(DetectionTools, Iso14443AProbeWalksTheCascadeLevels)
{
    // The number of selects follows from the length of the UID: 4, 7 and 10 bytes need one, two
    // and three cascade levels. A level that is not the last spends one of its four bytes on the
    // cascade tag 88 and so carries only three of the UID.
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
    // The result and the box part here: no card is counted, as the select was not answered, but
    // the four bytes from the anticollision stay on view.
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

TEST_F(DetectionTools, Iso14443AProbeLogsEachStepUnderItsTitle)
{
    Load(R"({"type":"ISO14443A","uid":"04112233445566"})");
    AutoDetect* a = OpenAutoDetect();
    // The log already holds what the opening wrote. Remembering its length lets the comparison
    // below start at the first entry of the probe.
    const qsizetype from = a->log().LogText().size();
    EXPECT_EQ(a->probes().ProbeISO14443A(true, true), 1);
    // The transcript puts a fixed mark in place of the time, so the text can be compared exactly.
    // The cascade can be read from it: level 1 answers 88041122 with the check byte BF, the XOR of
    // the four, and level 2 answers 33445566 with 44. Without the 88 they make the seven bytes of
    // the UID.
    EXPECT_EQ(LogTranscript(a->log().LogText().mid(from)),
              "\\r\\n"
              "<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n"
              "\\t\\t\\t<<< 0000\\r\\n"
              "<stamp>\\tQA70NX CONFIGURATION : \\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_CVCMD, 0109043A005804\\r\\n"
              "\\t\\t\\t<<< 0000\\r\\n"
              "<stamp>\\tQA70NX INCREASE DEMO GAIN : \\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_CVCMD, 01 0904680101D3\\r\\n"
              "\\t\\t\\t<<< 0000\\r\\n"
              "<stamp>\\tISO14443-A REQA\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2607\\r\\n"
              "\\t\\t\\t<<< 80054400280000\\r\\n"
              "<stamp>\\tISO14443-A ANTICOL 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 932008\\r\\n"
              "\\t\\t\\t<<< 800888041122BF280000\\r\\n"
              "<stamp>\\tISO14443-A SELECT 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 937088041122BF28\\r\\n"
              "\\t\\t\\t<<< 800604DA17080000\\r\\n"
              "<stamp>\\tISO14443-A ANTICOL 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 952008\\r\\n"
              "\\t\\t\\t<<< 80083344556644280000\\r\\n"
              "<stamp>\\tISO14443-A SELECT 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9570334455664428\\r\\n"
              "\\t\\t\\t<<< 800608B6DD080000");
}

TEST_F(DetectionTools, Iso14443AProbeStopsAtACollisionWithoutSelecting)
{
    // Both UIDs begin with 04 and then part, A1 against 51, so the two cards answer the first
    // anticollision with different bits.
    Load(R"({"type":"ISO14443A","uid":"04A1B2C3D4E5F6"},{"type":"ISO14443A","uid":"0451A2B3C4D5E6"})");
    AutoDetect* a = OpenAutoDetect();
    EXPECT_EQ(a->probes().ProbeISO14443A(true, true), 0);
    const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
    // After a collision the bytes received belong to no single card, so a select with them would
    // address nobody. The probe has to stop before it sends one.
    EXPECT_TRUE(sent.filter(QRegularExpression("^9370")).isEmpty()) << sent.join(' ').toStdString();
    EXPECT_EQ(a->panel().txtISO14443ADetectTags->text(), QLatin1String(tw::kCollisionLine));
    EXPECT_TRUE(a->log().LogText().endsWith(
        "\tISO14443-A ANTICOL 1\r\n\t\t\tNote: collision: more than one tag answered"))
        << a->log().LogText().toStdString();
}

TEST_F(DetectionTools, TopazProbeTakesTheUidFromTheRidAnswer)
{
    Load(kTopazTag);
    AutoDetect* a = OpenAutoDetect();
    EXPECT_EQ(a->probes().ProbeTopaz(true, true), 1);
    // Four of the card's seven UID bytes are shown, since the RID answer brings no more.
    EXPECT_EQ(a->panel().txtISO14443ATopazDetectTags->text(), QStringLiteral("02102030"));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"02000300"});
    // An empty RID frame is no card.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "80050C00000000"));
    // The overrides are used up in order: the one above answers the REQA as a card would, this one
    // answers the RID with an empty frame.
    ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, "8000"));
    a->panel().cmdISO14443A_Topaz_AntiCollision->click();
    EXPECT_EQ(a->panel().txtISO14443ATopazDetectTags->text(), QString());
    // The answer box shows the last raw answer as it came, also when the probe made nothing of it.
    EXPECT_EQ(a->panel().answer->text(), QStringLiteral("8000"));
    // No REQA answer: the RID is not sent.
    Load("");
    sim.ClearTrace();
    EXPECT_EQ(a->probes().ProbeTopaz(false, false), 0);
    // The REQA is the only request in the trace, so the probe ended at the first silence.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList{"2607"});
}

TEST_F(DetectionTools, ShortRangeProbeSelectsEachChipOfItsSlotsPassByPass)
{
    Load(ShortRange(3, 1) + "," + ShortRange(12, 2));
    AutoDetect* a = OpenAutoDetect();
    EXPECT_EQ(a->probes().ProbeShortRangeB(true, true), 2);
    const auto& slotBoxes = a->panel().txt_ISO14443B_anticollision_result;
    // The label takes four characters for either slot: "3 : " has a blank after the colon, "12 :"
    // has not.
    EXPECT_TRUE(slotBoxes[3]->text().startsWith(QStringLiteral("3 : ChipID = "))) << slotBoxes[3]->text().toStdString();
    EXPECT_TRUE(slotBoxes[12]->text().startsWith(QStringLiteral("12 :ChipID = "))) << slotBoxes[12]->text().toStdString();
    // The slot a chip answered in is the last hex digit of its identifier: 3 for slot 3 and C for
    // slot 12. This ties each box to the right chip.
    EXPECT_TRUE(slotBoxes[3]->text().endsWith(u'3'));
    EXPECT_TRUE(slotBoxes[12]->text().endsWith(u'C'));
    const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
    // 0604 opens a pass. The first pass finds both chips; the second finds none and ends the
    // probe, which is why there are two passes for one round of finds.
    EXPECT_EQ(sent.count(QStringLiteral("0604")), 2) << "a second pass finds nothing more";
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^0E"))).size(), 2);

    // Two chips in one slot collide: neither is taken, one pass, and the slot's box names
    // the collision after its number.
    Load(ShortRange(5, 1) + "," + ShortRange(5, 2));
    a = OpenAutoDetect();
    // Loading a new field and opening the window again gives empty slot boxes, so the collision
    // text cannot be left over from the slots above.
    EXPECT_EQ(a->probes().ProbeShortRangeB(true, true), 0);
    EXPECT_EQ(a->panel().txt_ISO14443B_anticollision_result[5]->text(),
              QStringLiteral("5 : ") + QLatin1String(tw::kCollisionLine));
    // A pass that selects no chip ends the probe, and a collision selects none, so there is no
    // second pass.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").count(QStringLiteral("0604")), 1);

    // A chip that answers every pass stops the probe at its pass limit.
    Load(R"({"type":"Scripted","protocol":"ISO14443B","replies":[{"request":"36","reply":"A5"}]})");
    a = OpenAutoDetect();
    // The scripted chip answers again in each pass and is counted each time, so the result equals
    // the limit. Without a limit this probe would not end.
    EXPECT_EQ(a->probes().ProbeShortRangeB(true, true), DetectionProbes::kMaxShortRangePasses);
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive").count(QStringLiteral("0604")),
              DetectionProbes::kMaxShortRangePasses);
    // An answer without a chip identifier is not clean.
    Load(R"({"type":"Scripted","protocol":"ISO14443B","replies":[{"request":"36","reply":"","crc":false}]})");
    a = OpenAutoDetect();
    EXPECT_EQ(a->probes().ProbeShortRangeB(true, true), 0);
}

TEST_F(DetectionTools, ReqbAndFelicaProbes)
{
    Load(R"({"type":"Scripted","protocol":"ISO14443B","replies":[{"request":"050000","reply":"50AABBCCDD11223344556677"}]},)" +
         kFelica);
    AutoDetect* a = OpenAutoDetect();
    EXPECT_EQ(a->probes().ProbeISO14443B(true, true), 1);
    // The box shows twelve bytes of the raw answer, the length byte first. 0F is 15: the twelve
    // bytes of the reply, two of the CRC and the status. That leaves room for eleven bytes of the
    // reply, so its last byte, 77, is not shown.
    EXPECT_EQ(a->panel().txt_ISO14443B_REQB_result->text(), QStringLiteral("0F50AABBCCDD112233445566"));
    EXPECT_EQ(a->probes().ProbeFelica(true, true), 1);
    EXPECT_EQ(a->panel().txtFelicaDetectTags->text(), QStringLiteral("01012E4C2A1122334403014B024F49"));
    // A lost link on the REQC reconnects and selects FeliCa again, but polls no more.
    ASSERT_TRUE(sim.FailNextCalls(1));
    sim.ClearTrace();
    a->panel().cmdFelica_AntiCollision->click();
    EXPECT_EQ(a->panel().txtFelicaDetectTags->text(), QString());
    // The trace has one REQC, the one that was lost, and one select from the reconnect. A second
    // poll would add another request here; the empty box above is the price of leaving it out.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList{"00FFFF0000"});
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList{"0451100500"});
}

// A probe step that finds the USB link lost reconnects the probe's protocol and is made
// once more; the probe finds the tag as without the loss.
TEST_F(DetectionTools, AProbeStepOnALostLinkIsReconnectedAndMadeOnceMore)
{
    // probe is a pointer to a member function, so one loop can run three different probes. lostOn
    // is the beginning of the request during which the link breaks.
    struct Case {
        const char* name;
        std::string tag;
        int (tw::tools::DetectionProbes::*probe)(bool, bool);
        const char* lostOn;
    };
    const Case cases[] = {
        {"ISO15693 inventory", kVlo1, &tw::tools::DetectionProbes::ProbeISO15693, "0226"},
        {"ISO14443-A REQA", kCardA, &tw::tools::DetectionProbes::ProbeISO14443A, "2607"},
        {"Topaz RID", kTopazTag, &tw::tools::DetectionProbes::ProbeTopaz, "78"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.tag);
        AutoDetect* a = OpenAutoDetect();
        // Counts the requests in the trace that begin with lostOn. The ^ matters: a short text
        // like 78 could also turn up inside another request.
        auto lost = [&] {
            return sim.RequestsOf("QA70NXDll_SendReceive").filter(QRegularExpression(QStringLiteral("^") + c.lostOn)).size();
        };
        // A first run without any loss gives the usual number of such requests, so the check below
        // does not depend on how often a probe sends it.
        EXPECT_EQ((a->probes().*c.probe)(true, true), 1);
        const qsizetype once = lost();
        Load(c.tag);   // the tag as it was
        sim.ClearTrace();
        ASSERT_TRUE(sim.FailNextRequest(c.lostOn));
        EXPECT_EQ((a->probes().*c.probe)(true, true), 1);
        // Exactly one more than usual: the lost request and its repeat, with no further tries.
        EXPECT_EQ(lost(), once + 1);
        EXPECT_TRUE(sim.CallNames().contains("QA70NXDLL_USBconnect"));
    }
}

// ---- Tag Detection ----------------------------------------------------------------------

// A tag that moves the detector's level from A2 by `shift`.
std::string Shifted(int shift)
{
    // The shift goes into the text as a signed decimal number: -0xA2 brings the level from A2 down
    // to 00, and 0x5C brings it up to FE.
    return R"({"type":"Scripted","protocol":"ISO15693","uid":"E002000000000001","detectorShift":)" +
           std::to_string(shift) + "}";
}

TEST_F(DetectionTools, CalibrationAtTheDetectorLevels)
{
    // low and high are what the parameter boxes hold afterwards: the new thresholds after a good
    // run, the values 00 and FF when it stopped early.
    struct Case {
        const char* what;
        std::string tags;
        const char* override;  // the first idle command's answer, nullptr: the board's
        const char* lastNote;
        const char* low;
        const char* high;
    };
    // The chip detects while the threshold lies below the level. With the level at 00 nothing is
    // detected even at 00, and with FE there is still a detection at FC, so both stop at the end
    // checks. The answer 8700 has no flags to read and stops the first step.
    const Case cases[] = {
        {"empty antenna at A2", "", nullptr, " ---> Calibration result : DacDataL = 0x98 / DacDataH = 0xA8\r\n", "98",
         "A8"},
        {"level 00", Shifted(-0xA2), nullptr,
         "-> Calibration process stopped : no detection observed with DacDataH=0x00", "00", "FF"},
        {"level FE", Shifted(0x5C), nullptr, "-> Calibration process stopped : detection observed with DacDataH=0xFC",
         "00", "FF"},
        {"an answer too short for flags", "", "8700", "-> Calibration process stopped : read register value problem",
         "00", "FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.tags);
        TagDetection* t = OpenTagDetection();
        if (c.override) {
            ASSERT_TRUE(sim.OverrideNext("QA70NXDll_CVCmd", 0, c.override));
        }
        t->cmd_TagDetection_calibration->click();
        EXPECT_TRUE(t->log().LogText().endsWith(QString::fromLatin1(c.lastNote))) << t->log().LogText().right(120).toStdString();
        EXPECT_EQ(t->txt_TagDetection_DacDataL_value->text(), QString::fromLatin1(c.low));
        EXPECT_EQ(t->txt_TagDetection_DacDataH_value->text(), QString::fromLatin1(c.high));
        // Checked for the stopped runs as well: each way out of the calibration has to give the
        // button and the busy mark back.
        EXPECT_TRUE(t->cmd_TagDetection_calibration->isEnabled());
        EXPECT_FALSE(t->busy().busy());
    }
    // The search the empty antenna took: 7C, BC, 9C, AC, A4, A0.
    TagDetection* t = qobject_cast<TagDetection*>(tw::Windows().find(tw::win::TagDetection));
    // The window is the one the last case left open. The field is loaded again and the calibration
    // runs once more, this time with no answer replaced.
    Load("");
    t->cmd_TagDetection_calibration->click();
    // The upper threshold is byte 14 of the request, counted from 0, and so starts at character
    // 28. The prefix picks the idle commands of the calibration and leaves other requests out.
    QStringList probed;
    for (const QString& r : sim.RequestsOf("QA70NXDll_CVCmd"))
        if (r.startsWith(QStringLiteral("01070E03")))
            probed << r.mid(28, 2);
    // After the two ends the search halves its step: 7C detects, so up by 40 to BC; silent, so
    // down by 20 to 9C; detected, up by 10 to AC; silent, down by 8 to A4; silent, down by 4 to
    // A0, which detects. Two steps around A0 give 98 and A8.
    EXPECT_EQ(probed, (QStringList{"00", "FC", "7C", "BC", "9C", "AC", "A4", "A0"}));
    EXPECT_EQ(t->txt_Calibration_DacDataL_result->text(), QStringLiteral("98"));
    EXPECT_EQ(t->lblDacDataH_result->text(), QStringLiteral("DacDataH = "));
    // These are the flags of the last step, A0, where the detector did fire: 02 is shown with the
    // green mark.
    EXPECT_EQ(t->txt_TagDetection_Calibr_WUflags->text(), QStringLiteral("02"));
    EXPECT_EQ(TagDetection::ShapeColour(t->shapCalibration_WuReason), QStringLiteral("rgb(0, 192, 0)"));
    EXPECT_TRUE(t->log().LogText().contains(QStringLiteral("-> 3rd step : Calibration with DacDataH=0x7C")));
    EXPECT_TRUE(t->log().LogText().contains(QStringLiteral("-> 8th step : Calibration with DacDataH=0xA0")));

    // With ReadReg the flags come from register 62 after each idle command.
    t->chkWithReadRg->setChecked(true);
    sim.ClearTrace();
    t->cmd_TagDetection_calibration->click();
    // Eight reads belong to the eight steps listed above. One fewer would mean that a step was
    // judged by flags that had not been read.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").count(QStringLiteral("010803620100")), 8);
    EXPECT_EQ(t->txt_TagDetection_DacDataH_value->text(), QStringLiteral("A8"));
}

TEST_F(DetectionTools, ParameterBoxesTakeHexBytesAndStepByFour)
{
    TagDetection* t = OpenTagDetection();
    // shown is the text after the box was left. Of three digits the last two remain, so abc
    // becomes BC; the g is dropped and the single 1 is filled up to 01.
    struct Typed {
        const char* keys;
        const char* shown;
    };
    for (const Typed& c : {Typed{"abc", "BC"}, Typed{"7", "07"}, Typed{"g1", "01"}, Typed{"", ""}}) {
        QLineEdit* box = t->txtWUPeriod;
        box->clear();
        Type(box, QString::fromLatin1(c.keys));
        Leave(box);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.shown)) << c.keys;
    }
    // The table takes the buttons from the open window, so it can be filled only after the
    // opening. The limits are those of the step functions tested above, seen here through the
    // boxes.
    struct Click {
        const char* before;
        QPushButton* button;
        const char* after;
    };
    const Click clicks[] = {{"FC", t->cmdDacDataH_plus, "FC"},
                            {"FB", t->cmdDacDataH_plus, "FF"},
                            {"03", t->cmdDacDataL_minus, "03"},
                            {"FF", t->cmdDacDataL_minus, "FB"},
                            {"", t->cmdDacDataL_plus, "04"}};
    for (const Click& c : clicks) {
        // Chooses the box that belongs to the clicked button: the H buttons work on the upper
        // threshold, the others on the lower.
        QLineEdit* box = c.button == t->cmdDacDataH_plus || c.button == t->cmdDacDataH_minus
                             ? t->txt_TagDetection_DacDataH_value
                             : t->txt_TagDetection_DacDataL_value;
        box->setText(QString::fromLatin1(c.before));
        c.button->click();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.before;
    }
    // An empty box is sent as 00.
    t->txtTimeOut->clear();
    // The time-out is the last byte of the request: with the box emptied the request ends in 3F00,
    // where the default gives 3F01. The answer starting with 0001 shows that the board took it.
    EXPECT_TRUE(t->SendDetectionIdleCommand(true, 0, 0xFF, false).startsWith(QStringLiteral("0001")));
    EXPECT_TRUE(sim.RequestsOf("QA70NXDll_CVCmd").back().endsWith(QStringLiteral("3F00")));
}

TEST_F(DetectionTools, DetectionRunsProbeTheTickedProtocolsWhenTheDetectorWakesTheChip)
{
    const std::string kReqbCard =
        R"({"type":"Scripted","protocol":"ISO14443B","replies":[{"request":"050000","reply":"50AABBCCDD11223344556677"}]})";
    // flags is the wake-up reason shown in the window, and it decides what follows: only 02, the
    // tag detector, leads to the probes. detected is separate from text, because a run with no
    // protocol ticked detects a tag without naming one.
    struct Case {
        const char* what;
        std::string tags;
        std::vector<int> ticked;
        bool wuCycleEnd;
        const char* flags;
        const char* text;
        bool detected;
    };
    // The two ISO14443-B probes are summed up apart: the REQB card and the short-range chip stand
    // as two entries of 1, two short-range chips as one entry of 2. A probe that finds nothing
    // adds no entry, so the REQB card is not hidden by a short-range probe without a find.
    const Case cases[] = {
        {"empty antenna: time-out", "", {kIso15693}, true, "01", "", false},
        {"empty antenna without the cycle end: IRQ in", "", {kIso15693}, false, "08", "", false},
        {"two ISO15693 tags", kVlo1 + "," + kVlo2, {kIso15693}, true, "02", "2 ISO15693 ", true},
        {"a Topaz card and two short-range chips", kTopazTag + "," + ShortRange(3, 1) + "," + ShortRange(12, 2),
         {kTopaz, kShortRangeB}, true, "02", "1 ISO14443-A TOPAZ 2 ISO14443-B ", true},
        {"no protocol ticked: tag detection only", kCardA, {}, true, "02", "", true},
        {"a REQB card but no short-range chip: the REQB card counts",
         kReqbCard, {kIso14443B, kShortRangeB}, true, "02", "1 ISO14443-B ", true},
        {"a REQB card beside a short-range chip: each counted", kReqbCard + "," + ShortRange(5, 1),
         {kIso14443B, kShortRangeB}, true, "02", "1 ISO14443-B 1 ISO14443-B ", true},
        {"two short-range chips and no REQB card", ShortRange(3, 1) + "," + ShortRange(12, 2),
         {kIso14443B, kShortRangeB}, true, "02", "2 ISO14443-B ", true},
        {"every kind: A card and FeliCa", kCardA + "," + kFelica, {kIso14443A, kIso18092}, true, "02",
         "1 ISO14443-A 1 FELICA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.tags);
        TagDetection* t = OpenTagDetection();
        for (int i = 0; i < kProtocolCount; ++i)
            t->panel().chkTagDetSelectProtocols[size_t(i)]->setChecked(
                std::find(c.ticked.begin(), c.ticked.end(), i) != c.ticked.end());
        // Option 0 turns the wake-up at the cycle end on, option 1 off. On an empty antenna this
        // decides whether the run ends with the time-out flag 01 or with the IRQ flag 08.
        t->pot_TagDetection_AWuCycleEnd[c.wuCycleEnd ? 0 : 1]->setChecked(true);
        // These are the thresholds that a calibration of the empty antenna gives. With them the
        // detector stays quiet at the level A2 and fires once a tag moves it.
        t->txt_TagDetection_DacDataL_value->setText(QStringLiteral("98"));
        t->txt_TagDetection_DacDataH_value->setText(QStringLiteral("A8"));
        t->cmd_TagDetection_Detection->click();
        EXPECT_EQ(t->txt_TagDetection_WUflags->text(), QString::fromLatin1(c.flags));
        // The mark is green for 02 alone; a time-out and a wake-up by the IRQ line both show red.
        EXPECT_EQ(TagDetection::ShapeColour(t->shapWuReason),
                  QString::fromLatin1(*c.flags == '0' && c.flags[1] == '2' ? "rgb(0, 192, 0)" : "rgb(255, 0, 0)"));
        EXPECT_EQ(t->panel().lblTagDetection_result->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(t->panel().lblTagDetected->text(), QString::fromLatin1(c.detected ? "Detected Tag" : "No Detected Tag"));
        EXPECT_EQ(t->panel().ShapTagDetected[1]->isHidden(), !c.detected);
        const QStringList idles = sim.RequestsOf("QA70NXDll_CVCmd").filter(QStringLiteral("01070E"));
        // An ASSERT, because the next line reads the first entry of the list. One idle command
        // also shows that the run did not loop.
        ASSERT_EQ(idles.size(), 1);
        EXPECT_EQ(idles[0], QStringLiteral("01070E") + (c.wuCycleEnd ? "0B" : "0A") + "21007901180020606098A83F01");
        if (QString::fromLatin1(c.flags) != QStringLiteral("02")) {
            EXPECT_TRUE(sim.RequestsOf("QA70NXDll_SendReceive").isEmpty()) << "no probe runs";
        }
        EXPECT_TRUE(t->cmd_TagDetection_Detection->isEnabled());
    }
}

// The Result line sums up what a pass found: a pass whose only answer was two cards
// answering together found no tag, and its Result line is empty while the verdict names
// the collision; beside a tag found, the collided protocol is named in the summary.
TEST_F(DetectionTools, TheResultLineIsEmptyWhenAPassFoundNoTag)
{
    // Differs from kCardA in the first byte only, 05 against 04, which is enough to make the two
    // cards collide in the anticollision.
    const std::string kOtherCardA = R"({"type":"ISO14443A","uid":"05112233"})";
    const struct {
        const char* what;
        std::string tags;
        const char* result;
        const char* verdict;
    } cases[] = {
        {"two ISO14443-A cards alone", kCardA + "," + kOtherCardA, "", tw::kCollisionLine},
        {"two ISO14443-A cards and a FeliCa card", kCardA + "," + kOtherCardA + "," + kFelica,
         "ISO14443-A collision 1 FELICA", "Detected Tag"},
    };
    // Both windows have to show the same result and verdict for the same field, so each case runs
    // through the one and then the other.
    for (const bool autoDetect : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(autoDetect ? "auto detection, " : "tag detection, ") + c.what);
            // A pass that found a tag first: its summary is not what the next pass shows.
            Load(kFelica);
            // The two windows have the same kind of panel but differ in how a pass is started. The
            // pointer and the function hide that difference from the checks below.
            DetectionPanel* panel = nullptr;
            std::function<void()> pass;
            if (autoDetect) {
                AutoDetect* a = OpenAutoDetect();
                panel = &a->panel();
                pass = [a] { a->cmd_Auto_Detection_Process->click(); };
            } else {
                TagDetection* t = OpenTagDetection();
                t->txt_TagDetection_DacDataL_value->setText(QStringLiteral("98"));
                t->txt_TagDetection_DacDataH_value->setText(QStringLiteral("A8"));
                panel = &t->panel();
                pass = [t] { t->cmd_TagDetection_Detection->click(); };
            }
            Tick(panel->chkTagDetSelectProtocols, {kIso14443A, kIso18092});
            pass();
            // Makes sure there is an old summary to be replaced; without it an empty line after
            // the second pass would prove nothing.
            ASSERT_EQ(panel->lblTagDetection_result->text(), QStringLiteral("1 FELICA"));
            Load(c.tags);
            pass();
            EXPECT_EQ(panel->lblTagDetection_result->text(), QString::fromLatin1(c.result));
            // Two cards alone give the collision as the verdict. With a FeliCa card beside them
            // the verdict is a detected tag, and the collision moves into the summary.
            EXPECT_EQ(panel->lblTagDetected->text(), QString::fromLatin1(c.verdict));
        }
    }
}

// A pass that wakes nobody shows no card: the answers of the pass before it
// go with the cards.
TEST_F(DetectionTools, APassThatDetectsNothingLeavesNoEarlierProbeAnswer)
{
    const std::string kReqbCard =
        R"({"type":"Scripted","protocol":"ISO14443B","replies":[{"request":"050000","reply":"50AABBCCDD11223344556677"}]})";
    Load(kReqbCard + "," + kFelica);
    TagDetection* t = OpenTagDetection();
    Tick(t->panel().chkTagDetSelectProtocols, {kIso14443B, kIso18092});
    t->txt_TagDetection_DacDataL_value->setText(QStringLiteral("98"));
    t->txt_TagDetection_DacDataH_value->setText(QStringLiteral("A8"));
    t->cmd_TagDetection_Detection->click();
    ASSERT_EQ(t->panel().lblTagDetection_result->text(), QStringLiteral("1 ISO14443-B 1 FELICA"));
    // Both boxes must be filled by the first pass, or finding them empty at the end would say
    // nothing.
    ASSERT_FALSE(t->panel().txtFelicaDetectTags->text().isEmpty());
    ASSERT_FALSE(t->panel().txt_ISO14443B_REQB_result->text().isEmpty());
    Load("");
    t->cmd_TagDetection_Detection->click();
    // The flag 01 shows that the second pass ended by the time-out, before any probe. The probes
    // therefore cannot have emptied the boxes; the pass has to do it itself.
    ASSERT_EQ(t->txt_TagDetection_WUflags->text(), QStringLiteral("01"));
    EXPECT_EQ(t->panel().lblTagDetected->text(), QStringLiteral("No Detected Tag"));
    EXPECT_EQ(t->panel().txtFelicaDetectTags->text(), QString());
    EXPECT_EQ(t->panel().txt_ISO14443B_REQB_result->text(), QString());
}

TEST_F(DetectionTools, DetectionLoopsUntilATagArrivesAndReadsRegister62WhenAsked)
{
    // The tag comes into the field with the third idle command, so the first two passes find the
    // antenna empty.
    Load(R"({"type":"ISO15693","product":"VLO2K","uid":"E00241C2E3A40001","arrivesAtIdle":3})");
    TagDetection* t = OpenTagDetection();
    t->panel().chkTagDetSelectProtocols[kIso15693]->setChecked(true);
    t->txt_TagDetection_DacDataL_value->setText(QStringLiteral("98"));
    t->txt_TagDetection_DacDataH_value->setText(QStringLiteral("A8"));
    t->chkWithReadRg->setChecked(true);
    t->chkLoop->setChecked(true);
    // The second loop box is ticked after the first, so that its own tick has to take the other
    // one away.
    t->chkLoop_While_detection->setChecked(true);
    EXPECT_FALSE(t->chkLoop->isChecked()) << "the two loop boxes exclude each other";
    // No stop is needed here: this loop ends by itself when the tag is found, and only then does
    // click() return.
    t->cmd_TagDetection_Detection->click();
    const QStringList cv = sim.RequestsOf("QA70NXDll_CVCmd");
    // Two empty passes and the one with the tag make three idle commands. The register reads and
    // the RF resets below must come to the same number, one for each pass.
    EXPECT_EQ(cv.filter(QStringLiteral("01070E")).size(), 3);
    EXPECT_EQ(cv.count(QStringLiteral("010803620100")), 3) << "each idle command is followed by the register read";
    EXPECT_EQ(t->panel().lblTagDetection_result->text(), QStringLiteral("1 ISO15693 "));
    EXPECT_EQ(t->panel().txtISO15693DetectTags->text(), QStringLiteral(" E00241C2E3A40001"));
    EXPECT_EQ(Count(t->log().LogText(), QStringLiteral("POR Reset HF2RF")), 3);
}

TEST_F(DetectionTools, ClosingTagDetectionEndsItsLoopAfterThePass)
{
    Load("");
    TagDetection* t = OpenTagDetection();
    // The window is destroyed during this test. A QPointer turns null when that happens, where a
    // plain pointer would go on pointing at the old place.
    QPointer<TagDetection> alive = t;
    t->chkLoop->setChecked(true);
    // The frame is closed while the run is still inside the window's own code, so the window must
    // live on until the run has returned.
    RunUntil(t->cmd_TagDetection_Detection,
             [&] { return sim.RequestsOf("QA70NXDll_CVCmd").filter(QStringLiteral("01070E")).size() >= 2; },
             [] { tw::Windows().frame(tw::win::TagDetection)->close(); });
    // The second pass was under way when the window closed. The count staying at two shows that no
    // third pass was begun.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd").filter(QStringLiteral("01070E")).size(), 2);
    EXPECT_TRUE(tw::App().gStopRequested);
    // The destruction waits for the event loop, so events have to be handled before the pointer
    // can be checked.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(alive.isNull()) << "destroyed once the run returned";
}

TEST_F(DetectionTools, RevisionZeroChipReadsRegister62Always)
{
    TagDetection* t = OpenTagDetection();
    EXPECT_FALSE(t->chkWithReadRg->isChecked());
    // The window chooses by the last character of the name when it opens, so the name is changed
    // first and the window then opened again.
    tw::App().gReaderIdn = QStringLiteral("IDN = NFC KQ9HLMR0");
    t = OpenTagDetection();
    EXPECT_TRUE(t->chkWithReadRg->isChecked());
    // The box is ticked and also hidden, so the user cannot turn the register read off for this
    // chip.
    EXPECT_TRUE(t->chkWithReadRg->isHidden());
}

TEST_F(DetectionTools, TagDetectionFindsEveryTagKindOfTheDefaultField)
{
    ASSERT_TRUE(sim.LoadDefaultField());
    TagDetection* t = OpenTagDetection();
    // The boxes are ticked here one and all, because the expected summary names each kind of tag
    // and the test must not depend on the defaults of the window.
    for (QCheckBox* c : t->panel().chkTagDetSelectProtocols)
        c->setChecked(true);
    // The thresholds a calibration of the empty antenna gives.
    t->txt_TagDetection_DacDataL_value->setText(QStringLiteral("98"));
    t->txt_TagDetection_DacDataH_value->setText(QStringLiteral("A8"));
    t->cmd_TagDetection_Detection->click();
    // The flag has to be 02 for the probes to run at all; with another value the summary below
    // would be empty.
    EXPECT_EQ(t->txt_TagDetection_WUflags->text(), QStringLiteral("02"));
    // The type 4A tag lies beside the antenna: the type 2 tag is found alone.
    EXPECT_EQ(t->panel().lblTagDetection_result->text(),
              QStringLiteral("8 ISO15693 1 ISO14443-A 1 ISO14443-A TOPAZ 1 ISO14443-B 1 ISO14443-B 1 FELICA"));
    EXPECT_EQ(t->panel().lblTagDetected->text(), QStringLiteral("Detected Tag"));
    // The two boxes hold the same texts as in the Auto Detect test of the same field: both windows
    // read the cards in the same way and differ only in how the summary writes Topaz.
    EXPECT_EQ(t->panel().txtISO14443ATopazDetectTags->text(), QStringLiteral("02102030"));
    EXPECT_EQ(t->panel().txtFelicaDetectTags->text(), QStringLiteral("01012E4C2A1122334403014B024F49"));
    Shot(t, QStringLiteral("tagdetection_default_field"));
}

} // namespace
