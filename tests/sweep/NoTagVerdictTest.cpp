// Every NDEF window's operation that finds no tag to work with ends on one verdict
// line: its own words, then the real reason: no answer from an empty field, the
// collision line when two tags answered together, the lost board when the reader
// board is unplugged. "No tag" is said of the empty field alone.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include "DemoBoardStart.h"
#include "SimControl.h"
#include "WindowTestEnd.h"
#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5VicinityTags.h"
#include "shell/AnswerJudgement.h"
#include "shell/Dialogs.h"
#include "shell/NoTagVerdict.h"
#include "shell/Wait.h"

namespace {

using Json = nlohmann::json;

// One operation of one window, with what its verdict must be. `window` and `command` only label a
// failure. The expected line is `prefix` followed by the reason, compared character by character,
// so spaces count. `tags[0]` also serves alone as the single tag of the LinkFault case.
struct Row {
    const char* window;
    const char* command;
    Json tags;  // two tags that collide
    std::function<QWidget*()> open;
    // `run` and `log` get the widget that `open` of the same row made and cast it back to its
    // class, so the three must name the same type.
    std::function<void(QWidget*)> run;
    std::function<QString(QWidget*)> log;
    const char* prefix;
    const char* noAnswer;
};

// The row for a window's READ button; W needs a reachable `cmdReadNDEFmessage` and `LogText()`.
// The test reads the log as soon as `run` returns, so the verdict has to be written by the time
// `click()` comes back.
template <class W>
Row Read(const char* window, Json tags, const char* prefix, const char* noAnswer)
{
    return {window, "READ", std::move(tags), [] { return static_cast<QWidget*>(new W); },
            [](QWidget* w) { static_cast<W*>(w)->cmdReadNDEFmessage->click(); },
            [](QWidget* w) { return static_cast<W*>(w)->LogText(); }, prefix, noAnswer};
}

// The last verdict line of a log, without its time stamp.
QString LastVerdict(const QString& log)
{
    // Stays null when the log has no verdict, which then fails the comparison since each expected
    // line starts with "!!! ".
    QString last;
    // Only a "!!! " directly after a tab counts. The capture leaves out the tab and the line end
    // but keeps trailing spaces: "\t!!! ABC \r\n" gives "!!! ABC ".
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\t(!!! [^\r\n]*)")).globalMatch(log);
    while (it.hasNext())
        last = it.next().captured(1);
    return last;
}

std::vector<Row> Rows()
{
    // Shared by both type 5 windows. The two tags differ in the last byte of the uid and in one
    // data block.
    const Json type5 = Json::array({{{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40001"},
                                     {"blocks", {"E1401F00", "03081101", "03547402", "656E4869", "FE000000"}}},
                                    {{"type", "ISO15693"}, {"product", "VLO2K"}, {"uid", "E00241C2E3A40003"},
                                     {"blocks", {"E1401F00", "03081101", "03547402", "656E486F", "FE000000"}}}});
    const Json type2 = Json::array({{{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}},
                                    {{"type", "Type2"}, {"uid", "0451A2B3C4D5E6"}}});
    const Json type4a = Json::array({{{"type", "Type4A"}, {"uid", "04A1B2C3D4E5F6"}, {"ndef", "D101055402656E4869"}},
                                     {{"type", "Type4A"}, {"uid", "0451A2B3C4D5E6"}, {"ndef", "D101055402656E486F"}}});
    const Json type4b = Json::array({{{"type", "Type4B"}, {"pupi", "4B340123"}, {"ndef", "D101055402656E4869"}},
                                     {{"type", "Type4B"}, {"pupi", "4B340456"}, {"ndef", "D101055402656E486F"}}});
    const Json felica = Json::array({{{"type", "FeliCa"}, {"idm", "012E4C2A11223344"}},
                                     {{"type", "FeliCa"}, {"idm", "012E4C2A11223388"}}});
    using Type3 = frmQA70NX_NDEFmessage_Type3;
    using Type4A = frmQA70NX_NDEFmessage_Type4A;
    // Shared by the type 4A and 4B rows. Type 2A spells out its own text because that one ends in
    // a space, which the exact comparison needs.
    const char* anticollision = "NO TAG DETECTED DURING ANTICOLLISION";
    return {
        Read<frmQA70NX_NDEFmessage_Type5>("NDEF type 5", type5, "!!! INVENTORY FAIL : ", "No tag detected in RF field"),
        Read<frmQA70NX_NDEFmessage_Type5VicinityTags>("NDEF vicinity", type5, "!!! INVENTORY FAIL : ",
                                                      "No tag detected in RF field"),
        Read<frmQA70NX_NDEFmessage_Type2A>("NDEF type 2A", type2, "!!! ", "NO TAG DETECTED DURING ANTICOLLISION "),
        Read<Type4A>("NDEF type 4A", type4a, "!!! ", anticollision),
        {"NDEF type 4A", "Desfire formatting", type4a, [] { return static_cast<QWidget*>(new Type4A); },
         [](QWidget* w) { static_cast<Type4A*>(w)->cmdMifareInitProcedure->click(); },
         [](QWidget* w) { return static_cast<Type4A*>(w)->LogText(); }, "!!! ", anticollision},
        Read<frmQA70NX_NDEFmessage_Type4B>("NDEF type 4B", type4b, "!!! ", anticollision),
        Read<Type3>("NDEF type 3", felica, "!!! ", "NO TAG DETECTED DURING POLLING"),
        {"NDEF type 3", "WRITE", felica, [] { return static_cast<QWidget*>(new Type3); },
         [](QWidget* w) { static_cast<Type3*>(w)->WriteNDEFMessageType3(QStringLiteral("D1010354026869")); },
         [](QWidget* w) { return static_cast<Type3*>(w)->LogText(); }, "!!! NDEF MESSAGE NOT WRITTEN : ",
         "NO TAG DETECTED DURING POLLING"},
    };
}

} // namespace

// Runs each of the eight rows in four fields, 32 cases. The simulator is shared by them all, so
// each case starts the board anew and takes back its faults at the end.
TEST(NoTagVerdict, EveryNdefWindowNamesTheRealReasonAfterItsOwnWords)
{
    SimControl sim;
    tw::DialogDouble dialogs;
    tw::SetWaitScale(0);
    // LinkFault: one tag on the antenna and the board plugged in, yet every call answered
    // "link lost", its reconnect finding the link there: no answer came, the board is not gone.
    enum class Field { Empty, TwoTags, Unplugged, LinkFault };
    for (const Row& row : Rows()) {
        for (const Field field : {Field::Empty, Field::TwoTags, Field::Unplugged, Field::LinkFault}) {
            // The command is part of the label because type 4A and type 3 have two rows each, for
            // example "NDEF type 4A / Desfire formatting (two tags)".
            const std::string name = std::string(row.window) + " / " + row.command +
                                     (field == Field::Empty       ? " (empty field)"
                                      : field == Field::TwoTags   ? " (two tags)"
                                      : field == Field::Unplugged ? " (board unplugged)"
                                                                  : " (calls failing, board there)");
            StartOnDemoBoard(sim);
            // Unplugged gets an empty field too, yet must report the lost board and not the
            // missing tag. `Json::array` keeps the single LinkFault tag inside a list, which is
            // what "tags" holds in the other cases as well.
            const Json tags = field == Field::TwoTags     ? row.tags
                              : field == Field::LinkFault ? Json::array({row.tags[0]})
                                                          : Json::array();
            ASSERT_TRUE(sim.LoadField(Json{{"tags", tags}})) << name << ": " << sim.LastError();
            // Made after the field is loaded but before the board is unplugged or calls fail, so
            // the fault meets the command and not the window's construction.
            std::unique_ptr<QWidget> window(row.open());
            if (field == Field::Unplugged) {
                ASSERT_TRUE(sim.SetUsbPresent(false)) << name;
            }
            if (field == Field::LinkFault) {
                // The count has to outlast every call and retry of one command: a tag is present
                // here, so a call that got through could change the verdict. What is left over is
                // dropped by `ClearFaults()` below.
                ASSERT_TRUE(sim.FailNextCalls(1000)) << name << ": " << sim.LastError();
            }
            row.run(window.get());
            // Empty and LinkFault both take the row's own `noAnswer`. For the first row in the
            // empty field the whole line is "!!! INVENTORY FAIL : No tag detected in RF field".
            const QString reason = field == Field::TwoTags     ? QString::fromLatin1(tw::kCollisionLine)
                                   : field == Field::Unplugged ? QString::fromLatin1(tw::kBoardLostReason)
                                                               : QString::fromLatin1(row.noAnswer);
            // An EXPECT, so that after a mismatch the clean-up below still runs and the remaining
            // cases are still tried.
            EXPECT_EQ(LastVerdict(row.log(window.get())).toStdString(),
                      (QString::fromLatin1(row.prefix) + reason).toStdString())
                << name;
            // Done for every field, whichever fault was set, and before the window goes, so that
            // its destruction meets a board that is plugged in and answering.
            sim.ClearFaults();
            sim.SetUsbPresent(true);
            window.reset();
            EndWindowTest(window, sim);
        }
    }
}
