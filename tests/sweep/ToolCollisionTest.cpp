// The tool windows that reach any tag (the script tool, the tool box, the QC70NX
// console, the tag detection tool's ISO15693 pass) with one tag and then with a
// second tag of the same air interface laid on: a collision never reads as a
// tag, as OK or as an empty field.

#include "CollisionRows.h"

#include "console/ConsoleWindow.h"
#include "script/frmQA70NX_Script.h"
#include "tools/DemoKitTools.h"

namespace {

using namespace collision;

const Json kTwoType2 = Json::array({{{"type", "Type2"}, {"uid", "02A1B2C3D4E5F6"}},
                                    {{"type", "Type2"}, {"uid", "02B1C2D3E4F5A6"}}});

// The script window with `script` written in its editor and launched.
std::function<void(QWidget*)> RunsScript(const char* script)
{
    return [script](QWidget* w) {
        auto* s = static_cast<frmQA70NX_Script*>(w);
        s->rtfScriptLoadFileEdit->setPlainText(QString::fromLatin1(script));
        s->cmdLaunchScript->click();
    };
}

std::function<QWidget*()> ScriptWindow()
{
    return [] { return static_cast<QWidget*>(new frmQA70NX_Script); };
}

using Detect = frmQA70NX_AutoDetectTool_UI;

// The detection tool on a board whose firmware predates the board's anticollision (the
// ISO15693 pass sends the one-slot inventory) or has it.
std::function<QWidget*()> DetectOn(const char* firmware)
{
    return [firmware] {
        tw::App().gMcuRevision = QString::fromLatin1(firmware);
        return static_cast<QWidget*>(new Detect);
    };
}

std::vector<Row> NamingRows()
{
    std::vector<Row> rows;
    // The cascade stops at the level whose answer the cards merged and says why.
    rows.push_back({"script tool", "ISO14443-A ANTICOLSELECT123", kTwoType2, ScriptWindow(),
                    RunsScript("QA70NXDLL_SELECT, 02000280\nQA70NX_ISO14443-A_ANTICOLSELECT123"), "TAG selected",
                    true});
    // The inventory stores no UID from an answer two tags merged and names the collision.
    rows.push_back({"script tool", "ISO15693 INVENTORY_1SLOT", kTwoVlo2k, ScriptWindow(),
                    RunsScript("QA70NXDLL_SELECT, 010D\nQA70NX_ISO15693_INVENTORY_1SLOT"),
                    "UID = 0100A4E3C24102E0", true, [](QWidget* w, const std::string& context) {
                        const QString log = static_cast<frmQA70NX_Script*>(w)->scriptLog().LogText();
                        EXPECT_TRUE(log.contains(QLatin1String("ERROR : NO UID STORED"))) << context;
                    }});
    // The tag detection tool's one-slot inventory: the verdict names the collision; the
    // Result line, the pass having found no tag, is empty.
    rows.push_back({"tag detection tool", "ISO15693 one-slot inventory", kTwoVlo2k, DetectOn("1.4.0"),
                    DetectionPass(tw::tools::kIso15693), "UID = E00241C2E3A40001", true,
                    [](QWidget* w, const std::string& context) {
                        auto& panel = static_cast<Detect*>(w)->panel();
                        EXPECT_EQ(panel.lblTagDetected->text(), QLatin1String(tw::kCollisionLine)) << context;
                        EXPECT_EQ(panel.lblTagDetection_result->text(), "") << context;
                    }});
    return rows;
}

// A window whose command shows the reader's raw answer: with two tags it must not
// read as a tag found, as OK or as an empty field.
struct RawRow {
    const char* window;
    const char* command;
    Json tags;
    std::function<QWidget*()> open;
    std::function<void(QWidget*)> run;
    std::function<QString(QWidget*)> result;  // where the command's outcome goes
    const char* oneTagShows;
    // Texts the two-tag outcome must (true) or must not (false) hold.
    std::vector<std::pair<const char*, bool>> twoTags = {};
};

void RunRawRows(const std::vector<RawRow>& rows)
{
    SimControl sim;
    tw::SetWaitScale(0);
    for (const RawRow& row : rows) {
        const std::string name = std::string(row.window) + " / " + row.command;
        WithOneTagThenTwo(sim, name, row.tags, row.open, [&](QPointer<QWidget>& window, int tags) {
            row.run(window);
            ASSERT_TRUE(window) << name;
            const QString result = row.result(window);
            const std::string context = name + (tags == 1 ? " (one tag)" : " (two tags)") + ":\n" + result.toStdString();
            if (tags == 1) {
                EXPECT_TRUE(result.contains(QLatin1String(row.oneTagShows))) << context;
            } else {
                EXPECT_FALSE(result.contains(QLatin1String(row.oneTagShows))) << context;
                EXPECT_FALSE(result.contains(QRegularExpression(QStringLiteral("no (detected )?tag|\\bOK\\b"),
                                                                QRegularExpression::CaseInsensitiveOption)))
                    << context;
                for (const auto& [text, holds] : row.twoTags)
                    EXPECT_EQ(result.contains(QLatin1String(text)), holds) << text << "\n" << context;
            }
        });
    }
}

QString ScriptLog(QWidget* w) { return static_cast<frmQA70NX_Script*>(w)->scriptLog().LogText(); }

std::vector<RawRow> RawRows()
{
    std::vector<RawRow> rows;
    // The send/receive logs the reader's answer as it came; with verify it judges the
    // status byte first, so a merged answer reads as the protocol byte error.
    rows.push_back({"script tool", "SENDRECV inventory", kTwoVlo2k, ScriptWindow(),
                    RunsScript("QA70NXDLL_SELECT, 010D\nQA70NX_SENDRECV, 260100"), ScriptLog, "0100A4E3C24102E0"});
    rows.push_back({"script tool", "SENDRECV_WITH_VERIFY inventory", kTwoVlo2k, ScriptWindow(),
                    RunsScript("QA70NXDLL_SELECT, 010D\nQA70NX_SENDRECV_WITH_VERIFY, 260100, 00000100A4E3C24102E0"),
                    ScriptLog, "<<<<<<<<<<<<< OK ", {{"HS : QA70NX PROTOCOL BYTE ERROR", true}}});
    rows.push_back({"script tool", "SENDRECV REQA then ANTICOLLISION", kTwoType2, ScriptWindow(),
                    RunsScript("QA70NXDLL_SELECT, 02000280\nQA70NX_SENDRECV, 2607\nQA70NX_SENDRECV, 932008"),
                    ScriptLog, "8802A1B299"});
    // The tool box's free reader-chip request: an inventory sent as reader command 04.
    using Tools = frmQA70NX_DemoKit_tools;
    rows.push_back({"tool box", "Send any CV_Cmd request: inventory", kTwoVlo2k,
                    [] { return static_cast<QWidget*>(new Tools); },
                    [](QWidget* w) {
                        auto* t = static_cast<Tools*>(w);
                        tw::Reader().QA70NXDll_Select(QStringLiteral("010D"));
                        t->txtAnyCVCmdRequest->setText(QStringLiteral("0403260100"));
                        t->cmdSendAnyCVCmdRequest->click();
                    },
                    [](QWidget* w) {
                        auto* t = static_cast<Tools*>(w);
                        return t->txtAnyCVCmdAnswer->text() + u'\n' + t->log().LogText();
                    },
                    "0100A4E3C24102E0"});
    return rows;
}

} // namespace

TEST(ToolCollisionTable, ToolsNameTheCollisionWhereTheirResultGoes)
{
    RunCollisionRows(NamingRows());
}

TEST(ToolCollisionTable, RawAnswersOfTwoTagsNeverReadAsATagOrAsOk)
{
    RunRawRows(RawRows());
}

// The board's own anticollision tells the two tags apart: the pass lists both UIDs and
// the verdict is a tag found, never a collision or an empty field.
TEST(ToolCollisionTable, TheBoardAnticollisionListsTwoTagsApart)
{
    SimControl sim;
    tw::DialogDouble dialogs;
    tw::SetWaitScale(0);
    StartOnDemoBoard(sim);
    ASSERT_TRUE(sim.LoadField(Json{{"tags", kTwoVlo2k}})) << sim.LastError();
    QPointer<QWidget> window = DetectOn("1.4.1")();
    window->show();
    DetectionPass(tw::tools::kIso15693)(window);
    auto& panel = static_cast<Detect*>(window.data())->panel();
    EXPECT_EQ(panel.txtISO15693DetectTags->text(), " E00241C2E3A40001 E00241C2E3A40003");
    EXPECT_EQ(panel.lblTagDetected->text(), "Detected Tag");
    EXPECT_EQ(panel.lblTagDetection_result->text(), "2 ISO15693 ");
    delete window.data();
    EndWindowTest(window, sim);
}

// The QC70NX console emulates a tag and sends no request to the tags on the antenna:
// its Poll Field, Listen and Send answer the same with a second tag laid on, and name
// no collision and no empty field.
TEST(ToolCollisionTable, TheQc70nxConsoleAnswersAlikeWithTwoTags)
{
    SimControl sim;
    tw::DialogDouble dialogs;
    tw::SetWaitScale(0);
    const char* const commands[] = {" 03 : Poll Field ", " 05 : Listen ", " 06 : Send "};
    std::array<QStringList, 2> shown;
    for (int tags = 1; tags <= 2; ++tags) {
        StartOnDemoBoard(sim);
        Json field = {{"tags", kTwoType2}};
        field["tags"][1]["onAntenna"] = tags == 2;
        ASSERT_TRUE(sim.LoadField(field)) << sim.LastError();
        sim.SetChip("QC70NX");
        QPointer<ReaderChipConsole> window = new frmQC70NX_UserInterface;
        window->show();
        for (const char* command : commands) {
            ASSERT_TRUE(window->chooseCommand(QString::fromLatin1(command))) << command;
            window->cmdSendCommandCodeXX->click();
            shown[size_t(tags - 1)] << VisibleText(window, true);
        }
        delete window.data();
        EndWindowTest(window, sim);
    }
    for (size_t i = 0; i < std::size(commands); ++i) {
        // The log's time stamps aside.
        const QRegularExpression stamp(QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d"));
        const QString one = QString(shown[0][qsizetype(i)]).remove(stamp);
        const QString two = QString(shown[1][qsizetype(i)]).remove(stamp);
        EXPECT_TRUE(one.contains(QLatin1String(">>> QA70NXDll_CVCmd"))) << commands[i] << " was not sent";
        EXPECT_EQ(two, one) << commands[i];
        EXPECT_FALSE(two.contains(QLatin1String(tw::kCollisionLine))) << commands[i];
        EXPECT_FALSE(two.contains(QRegularExpression(QStringLiteral("no (detected )?tag"),
                                                     QRegularExpression::CaseInsensitiveOption)))
            << commands[i] << "\n" << two.toStdString();
    }
}
