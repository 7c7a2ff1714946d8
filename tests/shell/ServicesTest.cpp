#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <stdexcept>

#include "TempConfig.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/Memoire.h"
#include "shell/Settings.h"

using namespace tw;

// Positions run from 1 to Size(), and a duplicate takes its own place: A, B, B gives size 3, so 0
// and 4 both throw.
TEST(Memoire, KeepsItemsInOrderFromOne)
{
    Memoire m;
    EXPECT_EQ(m.Size(), 0);
    m.Clear();
    m.AddItem("A");
    m.AddItem("B");
    m.AddItem("B");
    EXPECT_EQ(m.Size(), 3);
    EXPECT_EQ(m.Contenu(1), "A");
    EXPECT_EQ(m.Contenu(3), "B");
    EXPECT_THROW(m.Contenu(0), std::out_of_range);
    EXPECT_THROW(m.Contenu(4), std::out_of_range);
    m.Clear();
    EXPECT_EQ(m.Size(), 0);
}

TEST(AppState, LogLabelsAndReset)
{
    AppState s;
    s.SetLogLabels();
    EXPECT_EQ(s.gDllKwFieldOff, "QA70NXDll_FieldOff");
    EXPECT_EQ(s.gLogLabelRfOff, "QA70NX RF OFF");
    s.gTagMemory.AddItem("x");
    s.gProduct.Density = 64;
    s.Reset();
    EXPECT_EQ(s.gTagMemory.Size(), 0);
    EXPECT_EQ(s.gProduct.Density, 0);
    // Reset empties the labels too, so SetLogLabels has to run again before they are used.
    EXPECT_TRUE(s.gDllKwFieldOff.isEmpty());
    EXPECT_EQ(&App(), &App());
}

TEST(Busy, ASecondRunIsIgnoredWhileTheFirstRuns)
{
    BusyState state;
    int runs = 0;
    // A std::function, not auto, because the lambda calls itself by name.
    std::function<void(int)> click = [&](int depth) {
        // click(0) holds the guard while it calls click(1), whose guard tests false and returns
        // before the count, leaving runs at 1. The guard is released on return, so the later
        // click(1) counts and makes 2.
        BusyGuard run(state);
        if (!run)
            return;
        ++runs;
        if (depth == 0)
            click(1); // a click arriving while the first run yields
    };
    click(0);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(state.busy());
    click(1);
    EXPECT_EQ(runs, 2);
}

TEST(Busy, StopIsClearedWhenTheNextRunStarts)
{
    BusyState state;
    state.RequestStop(); // no run: no effect on the next one
    BusyGuard run(state);
    EXPECT_FALSE(state.StopRequested());
    state.RequestStop();
    EXPECT_TRUE(state.StopRequested());
}

TEST(Settings, UserOnlyFileWithDeliveredDefaults)
{
    // Has to stand before the first Settings call, since the file's path lies inside its folder.
    TempConfig config;
    EXPECT_EQ(Settings::value("AccessCode", "delivered").toString(), "delivered");
    Settings::setValue("AccessCode", "changed");
    EXPECT_EQ(Settings::value("AccessCode", "delivered").toString(), "changed");
    EXPECT_TRUE(Settings::filePath().startsWith(config.path()));
    const auto perms = QFileInfo(Settings::filePath()).permissions();
    EXPECT_TRUE(perms.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(perms & others);
}

TEST(DialogDouble, AnswersFromTheScriptThenDefaults)
{
    DialogDouble dialogs;
    dialogs.answerMsgBox(vbNo);
    dialogs.answerText("typed");
    EXPECT_EQ(Dialogs::MsgBox("Sure?", vbYesNo | vbQuestion, "T"), vbNo);
    EXPECT_EQ(Dialogs::InputBox("Name"), "typed");
    // The script is used up here, so the buttons decide: Yes for vbYesNo, No when the second
    // button is the default, OK for a plain note.
    EXPECT_EQ(Dialogs::MsgBox("Sure?", vbYesNo), vbYes);
    EXPECT_EQ(Dialogs::MsgBox("Sure?", vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(Dialogs::MsgBox("Note"), vbOK);
    EXPECT_EQ(Dialogs::InputBox("Name"), "");
    EXPECT_EQ(Dialogs::GetOpenFileName(nullptr, "Open", "/tmp/", "Text (*.txt)|*.txt|All|*.*"), "");
    EXPECT_FALSE(Dialogs::ChooseColor(nullptr, Qt::red).isValid());
    // An ASSERT, as the lines below index into the list.
    ASSERT_EQ(dialogs.questions().size(), 8u);
    EXPECT_EQ(dialogs.questions()[0].title, "T");
    EXPECT_EQ(dialogs.last(DialogDouble::Kind::OpenFile)->filter, "Text (*.txt);;All (*.*)");
    EXPECT_EQ(dialogs.last(DialogDouble::Kind::OpenFile)->folder, "/tmp/");
}

TEST(Dialogs, BasicFiltersBecomeQtFilters)
{
    // A pattern already in the description is not added twice; semicolons become spaces and pairs
    // are joined by two semicolons.
    EXPECT_EQ(Dialogs::ToQtFilter("log File (*.log)|*.log"), "log File (*.log)");
    EXPECT_EQ(Dialogs::ToQtFilter("Images|*.jpg;*.jpeg|All Files (*.*)|*.*"),
              "Images (*.jpg *.jpeg);;All Files (*.*)");
    EXPECT_EQ(Dialogs::ToQtFilter(""), "");
}
