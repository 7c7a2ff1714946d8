// The ISO15693 window's result label (lblWriteTime) after a failure: a write, lock or state
// command that gets no answer never stands beside the "OK" of the command before it, and a
// range says how the whole run went: one failed block and the label no longer says "OK".

#include <QLineEdit>
#include <QPushButton>

#include "ResultLabelCases.h"
#include "WindowFixture.h"

namespace {

using Case = ResultLabelCase<frmQA70NX_ISO15693_UI>;

void Write(frmQA70NX_ISO15693_UI* w)
{
    w->cmdShowWriteSingleBlockData->click();
    w->PWData[0]->setText("11 22 33 44 ");
    w->cmdWriteUser->click();
}

void RangeOf(frmQA70NX_ISO15693_UI* w, const char* from, const char* to)
{
    w->txtUserAddress[0]->setText(from);
    w->txtUserAddress[1]->setText(to);
}

const std::vector<Case> kResultCases = {
    {"reset to ready unanswered after one answered", nlohmann::json::object(),
     [](frmQA70NX_ISO15693_UI* w) { w->cmdResetToReady->click(); }, 0,
     [](frmQA70NX_ISO15693_UI* w) { w->cmdResetToReady->click(); }, ""},
    {"a block write unanswered after one answered", nlohmann::json::object(),
     [](frmQA70NX_ISO15693_UI* w) { RangeOf(w, "05", "05"); Write(w); }, 0, Write, ""},
    {"a range write whose tag is lifted after its first block", nlohmann::json::object(),
     [](frmQA70NX_ISO15693_UI* w) { RangeOf(w, "00", "03"); }, 1, Write, ""},
    {"a range lock whose tag is lifted after its first block", nlohmann::json::object(),
     [](frmQA70NX_ISO15693_UI* w) { RangeOf(w, "00", "03"); }, 1,
     [](frmQA70NX_ISO15693_UI* w) { w->cmdLockBlock->click(); }, ""},
    {"a range write whose first block is locked", {{"lockedBlocks", {0}}},
     [](frmQA70NX_ISO15693_UI* w) { RangeOf(w, "00", "01"); }, -1, Write, "HS"},
    {"a range write of answered blocks", nlohmann::json::object(),
     [](frmQA70NX_ISO15693_UI* w) { RangeOf(w, "00", "01"); }, -1, Write, "OK"},
};

TEST_F(Iso15693Window, TheResultLabelSaysHowTheWholeRunWent)
{
    ExpectResultLabels<frmQA70NX_ISO15693_UI>(sim, kResultCases, [this](const Case& c) {
        window.reset();
        OpenOne("VLO2K", c.tag);
        UserMode();
        return window.get();
    });
}

// The label is the run's: the lifted tag took the first block and no other.
TEST_F(Iso15693Window, ARangeWriteThatLosesItsTagListsWhatTheTagTook)
{
    OpenOne("VLO2K");
    UserMode();
    RangeOf(window.get(), "00", "03");
    sim.ClearTrace();
    LiftTagMidRun lift(sim, 1);
    Write(window.get());
    ASSERT_TRUE(lift.lifted());
    ASSERT_TRUE(sim.SetTagOnAntenna(0, true));
    EXPECT_EQ(TagState()["blocks"][0], "11223344");
    EXPECT_EQ(TagState()["blocks"][1], "00000000");
    const QStringList lines = ListLines(window->lstReadView);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "0000   (00) No error during Prog sequence");
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(lines[i].contains("No error")) << lines[i].toStdString();
    EXPECT_EQ(window->lblWriteTime->text(), "");
}

} // namespace
