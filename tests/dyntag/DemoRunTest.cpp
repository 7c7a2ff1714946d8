// What a demo run leaves on the demos' pane and on the reader, in both silicon revisions'
// windows: the time line after a stop, the marks of the last run when a new demo or file
// is chosen, a host-to-reader run after a reader-to-host one, and "Fast data rate" ticked
// as a user ticks it.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include "DemoFixture.h"
#include "SrecCat.h"
#include "dyntag/DynTagDemoPanel.h"

namespace {

struct Revision {
    const char* product;
    const char* name;
};
const Revision kRevisions[] = {{"VX40GR64K", "current"}, {"VX40GR64K_cut1.1", "earlier"}};

const QColor kRunning(0x00, 0x00, 0xFF);
const QColor kFailed(0xC0, 0x00, 0x00);

// Presses the stop button when the step's box turns to the running colour.
class StopWhenRunning : public QObject {
public:
    StopWhenRunning(QWidget* step, QPushButton* stop) : step_(step), stop_(stop) { step_->installEventFilter(this); }
    ~StopWhenRunning() override { step_->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == step_ && event->type() == QEvent::PaletteChange &&
            step_->palette().color(QPalette::WindowText) == kRunning)
            stop_->click();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* step_;
    QPushButton* stop_;
};

class DemoRun : public DynTagDemoTest {
protected:
    // The tag's mailbox on, as the board's application leaves it for a host-to-reader run.
    void OpenReady(const Revision& r, nlohmann::json host = nlohmann::json::object())
    {
        OpenDemo(r.product, std::move(host),
                 {{"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}});
        if (HasFatalFailure())
            return;
        panel->optLogManagement[0]->setChecked(true);
    }
    // The board's application starts sending these data.
    void HostSends(const QByteArray& data)
    {
        nlohmann::json state = sim.TagState(0);
        state["host"]["send"] = data.toHex().toUpper().toStdString();
        state["host"]["function"] = "0A";
        ASSERT_TRUE(sim.SetTagState(0, state));
    }
    QColor Colour(int step) const { return panel->chkDemoTimeLine[step]->palette().color(QPalette::WindowText); }
    bool Emphasised(int step) const { return panel->chkDemoTimeLine[step]->font().bold(); }
    // No step looks as if it were still running.
    void ExpectNoStepRunning(const char* what) const
    {
        for (int step = 0; step < 6; ++step) {
            EXPECT_NE(Colour(step), kRunning) << what << " step " << step;
            EXPECT_FALSE(Emphasised(step)) << what << " step " << step;
        }
    }
    // The time line, the time and the resend count as before any run.
    void ExpectNoMarksOfTheLastRun(const char* what) const
    {
        const QColor plain = QCheckBox().palette().color(QPalette::WindowText);
        for (int step = 0; step < 6; ++step) {
            EXPECT_EQ(panel->chkDemoTimeLine[step]->checkState(), Qt::Unchecked) << what << " step " << step;
            EXPECT_EQ(Colour(step), plain) << what << " step " << step;
            EXPECT_FALSE(Emphasised(step)) << what << " step " << step;
        }
        EXPECT_FALSE(panel->lblTimeMeasurement->text().contains("TIME =")) << what;
        EXPECT_EQ(panel->txtRetryNumber->text(), "0") << what;
        EXPECT_FALSE(panel->FraRetryNumber->isVisibleTo(panel)) << what;
    }
    // A host-to-reader run that the host never feeds, stopped by the user while it waits.
    void StoppedHostToReaderRun()
    {
        panel->optDemo[4]->setChecked(true);
        // The first request unanswered: a resend is counted before the stop.
        sim.SilenceNext(1);
        QTimer::singleShot(0, panel, [this] { panel->cmdStop_H2R_Demo->click(); });
        panel->cmd_START_H2R_DEMOS->click();
    }
    // A reader-to-host run whose first request goes unanswered, stopped by the user.
    void StoppedReaderToHostRun()
    {
        panel->optDemo[0]->setChecked(true);
        LoadData(RandomImage(100, 60));
        sim.SilenceNext(1);
        QTimer::singleShot(0, panel, [this] { panel->cmdStop_R2H_Demo->click(); });
        panel->cmd_START_R2H_DEMOS->click();
    }
};

} // namespace

TEST_F(DemoRun, AStoppedRunMarksTheStepItWasRunningFailedAndNoOtherStepRuns)
{
    for (const Revision& r : kRevisions) {
        OpenReady(r);
        StoppedHostToReaderRun();
        ASSERT_TRUE(window->boolDemoStop) << r.name;
        ExpectNoStepRunning(r.name);
        // The transfer was under way: that step failed, the CRC step never began.
        EXPECT_EQ(Colour(3), kFailed) << r.name;
        EXPECT_NE(Colour(4), kFailed) << r.name;
        EXPECT_NE(Colour(5), kFailed) << r.name;
    }
}

TEST_F(DemoRun, AFirmwareUpgradeStoppedWhileItWaitsForThePasswordsAcknowledgeFailsThatStep)
{
    for (const Revision& r : kRevisions) {
        // The board's application takes the password and never answers it.
        OpenReady(r, {{"silent", true}});
        panel->optDemo[1]->setChecked(true);
        LoadData(RandomImage(100, 65));
        // The user stops as soon as the password step shows running.
        StopWhenRunning stopper(panel->chkDemoTimeLine[2], panel->cmdStop_R2H_Demo);
        panel->cmd_START_R2H_DEMOS->click();
        ASSERT_TRUE(window->boolDemoStop) << r.name;
        ExpectNoStepRunning(r.name);
        EXPECT_EQ(Colour(2), kFailed) << r.name;
        for (int step : {3, 4, 5})
            EXPECT_NE(Colour(step), kFailed) << r.name << " step " << step;
    }
}

TEST_F(DemoRun, ANewDemoOrFileTakesAwayTheLastRunsMarks)
{
    for (const Revision& r : kRevisions) {
        for (const char* next : {"demo choice", "file load"}) {
            OpenReady(r);
            const bool choice = QLatin1String(next) == u"demo choice";
            if (choice)
                StoppedHostToReaderRun();
            else
                StoppedReaderToHostRun();
            // A resend counted, steps marked and the time shown: the marks of the run.
            ASSERT_EQ(panel->txtRetryNumber->text(), "1") << r.name << ", " << next;
            ASSERT_EQ(panel->chkDemoTimeLine[0]->checkState(), Qt::Checked) << r.name << ", " << next;
            ASSERT_TRUE(panel->lblTimeMeasurement->text().contains("TIME =")) << r.name << ", " << next;
            if (choice)
                panel->optDemo[1]->setChecked(true);
            else
                LoadData(RandomImage(100, 61));
            ExpectNoMarksOfTheLastRun((std::string(r.name) + ", " + next).c_str());
        }
    }
}

TEST_F(DemoRun, AHostToReaderRunAfterAReaderToHostRunTakesTheHostsFrames)
{
    for (const Revision& r : kRevisions) {
        OpenReady(r);
        LoadData(RandomImage(300, 62));
        panel->cmd_START_R2H_DEMOS->click();
        ASSERT_TRUE(window->LogText().contains("---> TRANSFER DONE SUCCESSFULLY ")) << r.name;
        window->log().ClearLog();
        // The reader's closing acknowledge may still wait in the mailbox for the host.
        HostSends(RandomImage(40, 63));
        panel->optDemo[4]->setChecked(true);
        panel->cmd_START_H2R_DEMOS->click();
        const QString log = window->LogText();
        EXPECT_TRUE(log.contains("---> TRANSFER DONE SUCCESSFULLY ")) << r.name << ": " << log.toStdString();
        EXPECT_FALSE(log.contains("!!! SOFTWARE ENDED DUE TO ERROR CODE DETECTED !!!")) << r.name;
        EXPECT_EQ(panel->txtH2RBytesNumber->text(), "40") << r.name;
    }
}

TEST_F(DemoRun, WithFastDataRateTickedEachDirectionRunsAndLeavesTheFastMode)
{
    for (const Revision& r : kRevisions) {
        for (const bool hostToReader : {true, false}) {
            const std::string what = std::string(r.name) + (hostToReader ? ", host to reader" : ", reader to host");
            OpenReady(r);
            if (hostToReader)
                HostSends(RandomImage(500, 64));
            // Ticked as a user ticks it: its handler puts the reader in the fast mode.
            window->tabStripchoice->setCurrentIndex(0);
            window->chkFastOption->click();
            ASSERT_TRUE(window->chkFastOption->isChecked());
            ASSERT_EQ(sim.RequestsOf("QA70NXDll_Select").last(), "011D") << what;
            window->tabStripchoice->setCurrentIndex(7);
            panel->optDemo[hostToReader ? 4 : 0]->setChecked(true);
            if (!hostToReader)
                LoadData(RandomImage(600, 66));
            // A run that cannot go on is stopped, long after a run that goes on has ended.
            bool stoppedByTest = false;
            QTimer watchdog;
            watchdog.setSingleShot(true);
            QObject::connect(&watchdog, &QTimer::timeout, panel, [&] {
                stoppedByTest = true;
                panel->cmdStop_R2H_Demo->click();
            });
            watchdog.start(20000);
            sim.ClearTrace();
            (hostToReader ? panel->cmd_START_H2R_DEMOS : panel->cmd_START_R2H_DEMOS)->click();
            EXPECT_FALSE(stoppedByTest) << what;
            const QString log = window->LogText();
            EXPECT_TRUE(log.contains("---> TRANSFER DONE SUCCESSFULLY ")) << what << ": " << log.toStdString();
            if (hostToReader) {
                EXPECT_EQ(panel->txtH2RBytesNumber->text(), "500") << what;
            }
            // Far fewer exchanges than requests resent until they are given up.
            EXPECT_LT(Requests().size(), 200) << what;
            // The window's fast mode again for its next command.
            const QStringList selects = sim.RequestsOf("QA70NXDll_Select");
            ASSERT_FALSE(selects.isEmpty()) << what;
            EXPECT_EQ(selects.last(), "011D") << what;
        }
    }
}

// With "Address Flag" ticked and no tag picked, every request of a demo would carry the
// flag and no UID: neither direction starts, nothing is sent, and the window says why. A
// UID of fewer than 16 digits picks no tag either.
TEST_F(DemoRun, WithTheAddressFlagAndNoTagPickedNoDemoStarts)
{
    for (const Revision& r : kRevisions) {
        SCOPED_TRACE(r.name);
        OpenReady(r);
        window->chk_Select_Address_flag[1]->setChecked(true);
        panel->optDemo[0]->setChecked(true);
        LoadData(RandomImage(100, 61));
        for (const char* uid : {"", "2301"})
        for (QPushButton* start : {panel->cmd_START_R2H_DEMOS, panel->cmd_START_H2R_DEMOS}) {
            SCOPED_TRACE(uid);
            tw::App().gSelectedUidLsbFirst = QString::fromLatin1(uid);
            sim.ClearTrace();
            start->click();
            EXPECT_TRUE(Requests().isEmpty()) << Requests().join(' ').toStdString();
            EXPECT_EQ(window->txt_VX40GR_answer->text(), "NOT SENT : pick a tag in the inventory list first");
            EXPECT_EQ(panel->chkDemoTimeLine[0]->checkState(), Qt::Unchecked);
            EXPECT_FALSE(window->busy());
        }
    }
}
