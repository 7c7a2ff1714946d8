// The script tool's window: its files, its reopening, closing during a run,
// and the help window with its three pages.

#include "TestFiles.h"
#include "script/ScriptFixture.h"

#include <QFile>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "script/frmScriptHelp.h"

using namespace tw::script;

namespace {
// Works the script tool's window through its buttons and menu: loading and saving, reopening,
// closing in mid-run, help pages, sample scripts against simulated tags, and button positions. The
// file tests queue a path in dialogs, click, and read the editor or the file. The run tests hand a
// script to Run, which returns just the log part that run wrote. A click on load or launch returns
// when the work is over, so whatever must happen in between is queued with Soon beforehand. The
// ASSERT in Write leaves Write alone, and the calling test goes on.
void Write(const QString& path, const QByteArray& bytes)
{
    ASSERT_TRUE(WriteFileBytes(path, bytes));
}
} // namespace

TEST_F(ScriptTest, ScriptsLoadWithEitherLineEndAndNoEmptyLastLine)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"lf.txt", "REM, one\nQA70NX_ECHO\n"},
        {"crlf.txt", "REM, one\r\nQA70NX_ECHO\r\n"},
        {"bare.txt", "REM, one\r\nQA70NX_ECHO"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        Write(path, c.bytes);
        dialogs.answerText(path);
        window->cmdScriptLoad->click();
        // The three inputs differ in line ends and in whether the last line has one, yet give the
        // same text. A final line end kept as a line would show here as an extra "\n" after
        // QA70NX_ECHO.
        EXPECT_EQ(window->rtfScriptLoadFileEdit->toPlainText(), QStringLiteral("REM, one\nQA70NX_ECHO")) << c.name;
        EXPECT_TRUE(window->cmdScriptLoad->isEnabled());
        EXPECT_FALSE(window->cmdScriptLoadSTOP->isVisibleTo(window));
    }
    EXPECT_EQ(dialogs.last(tw::DialogDouble::Kind::OpenFile)->filter, QStringLiteral("Text File (*.txt)"));

    // An empty file and a cancelled dialog leave the editor as it is.
    Write(dir.filePath(QStringLiteral("empty.txt")), "");
    dialogs.answerText(dir.filePath(QStringLiteral("empty.txt")));
    window->cmdScriptLoad->click();
    // The one queued answer went to the click above, so this dialog gets none and stands for the
    // cancelled one.
    window->cmdScriptLoad->click();
    EXPECT_EQ(window->rtfScriptLoadFileEdit->toPlainText(), QStringLiteral("REM, one\nQA70NX_ECHO"));
}

TEST_F(ScriptTest, StopLoadScriptLeavesTheEditorEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    // 2000 lines of 10 bytes, 20000 in total, keep the load busy long enough for a queued job to
    // find the stop button showing.
    Write(path, QByteArray("REM, line\n").repeated(2000));
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("before"));
    dialogs.answerText(path);
    // Looks once per turn of the event loop and queues itself again until the stop button shows.
    // The lambda refers to this local variable by reference, so the variable has to outlive the
    // queued calls.
    std::function<void()> press = [&] {
        if (window->cmdScriptLoadSTOP->isVisibleTo(window))
            window->cmdScriptLoadSTOP->click();
        else
            Soon(press);
    };
    // Queued before the click, since the click comes back only after the load has ended and a
    // later press would find nothing to stop.
    Soon(press);
    window->cmdScriptLoad->click();
    // The earlier text "before" is not brought back: a stopped load leaves neither the old script
    // nor part of the new one.
    EXPECT_TRUE(window->rtfScriptLoadFileEdit->toPlainText().isEmpty());
    // The stop flag belongs to the whole application and not to this window, so it must be down
    // again once the load has ended.
    EXPECT_FALSE(tw::App().gStopRequested);
    EXPECT_TRUE(window->cmdScriptLoad->isEnabled());
}

TEST_F(ScriptTest, SavedScriptsLoadBackAsTheyWere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("REM, a\n\nQA70NX_ECHO"));
    dialogs.answerText(path);
    window->cmdScriptSave->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each "\n" of the editor becomes "\r\n", the blank line included, and nothing is added after
    // the last line.
    EXPECT_EQ(f.readAll(), QByteArray("REM, a\r\n\r\nQA70NX_ECHO"));
    // Emptied first, so that the text compared below can only have come from the file.
    window->rtfScriptLoadFileEdit->clear();
    dialogs.answerText(path);
    window->cmdScriptLoad->click();
    EXPECT_EQ(window->rtfScriptLoadFileEdit->toPlainText(), QStringLiteral("REM, a\n\nQA70NX_ECHO"));

    // Nothing to save: no dialog.
    dialogs.clear();
    window->rtfScriptLoadFileEdit->clear();
    window->cmdScriptSave->click();
    window->cmdSaveScriptLog->click();
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(ScriptTest, ReopeningTheToolStartsItAfresh)
{
    Run(QStringLiteral("QA70NX_SET_PARAMETER,_UID_,0102\nQA70NX_SET_PARAMETER,_PWD3_,0102\n"
                       "QA70NX_ISO14443-A_SEND_APDU,00\nQA70NX_BRNXX_INITIATE"));
    // Shows that the run really moved the session away from its starting "02"; without this the
    // check after reopening would prove nothing.
    ASSERT_EQ(window->session().strIBlockPcb, QStringLiteral("03"));
    QPointer<frmQA70NX_Script> first = window;
    window = OpenFromMenu();
    // Deferred deletes wait for an event loop to take them up, and none is running here, so they
    // are delivered by hand before the old window is looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(LogText().isEmpty());
    EXPECT_EQ(window->session().strIBlockPcb, QStringLiteral("02"));
    const tw::AppState& app = tw::App();
    EXPECT_EQ(app.gBRNQChipId, QStringLiteral("00"));
    EXPECT_EQ(app.gScriptUid, kDefaultUid);
    EXPECT_EQ(app.gScriptBadUid, kDefaultBadUid);
    for (const QString* p : {&app.gScriptPwd1, &app.gScriptPwd2, &app.gScriptPwd3, &app.gScriptPwd4})
        EXPECT_EQ(*p, QStringLiteral("7C3A95E1B4D2F6A8"));
    // 15525 / 15 by 10290 / 15 is 1035 by 686 pixels.
    EXPECT_EQ(window->size(), QSize(15525 / 15, 10290 / 15));
}

TEST_F(ScriptTest, ClosingDuringARunStopsItAndThenCloses)
{
    QPointer<frmQA70NX_Script> w = window;
    // Runs at a turn of the event loop inside the run, so the close request meets a script that is
    // still polling.
    Soon([] { tw::Windows().close(tw::win::Script); });
    // The first line polls until it is stopped. WAIT and REM come after it, so a log that ends on
    // the stop entry shows that neither was carried out.
    const QString log = Run(QStringLiteral("QA70NX_SENDRECV_POLLING_UNTIL_ANSWER,022001,0011223344\nWAIT,9999999\nREM, no"));
    EXPECT_TRUE(log.contains(QStringLiteral("POLLING STOPPED BY USER"))) << log.toStdString();
    EXPECT_TRUE(log.endsWith(Entry(QStringLiteral(">>> ") + msg::kStopped))) << log.toStdString();
    // processEvents called from outside an event loop does not carry out deferred deletes, so each
    // round sends them itself; several rounds leave time for a close that is finished in later
    // turns.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(tw::App().gScriptLoop);
    // The fixture's plain pointer would otherwise still point at the deleted window.
    window = nullptr;
}

TEST_F(ScriptTest, HelpShowsThreePagesFromTheMenuAndTheButton)
{
    window->cmdShowHelpScript->click();
    auto* help = qobject_cast<frmScriptHelp*>(tw::Windows().find(tw::win::ScriptHelp));
    ASSERT_NE(help, nullptr);
    // Gives the number of the page on show, counted from 1, or 0 if there is none, and checks on
    // the way that each page and its example are shown or hidden together. isVisibleTo asks about
    // the frame within the help window, whether or not that window is itself on screen.
    auto visiblePair = [help] {
        int shown = 0, which = 0;
        for (int p = 0; p < 3; ++p) {
            const bool v = help->FraScriptHelp[size_t(p)]->isVisibleTo(help);
            EXPECT_EQ(v, help->FraScriptHelpExample[size_t(p)]->isVisibleTo(help));
            if (v) {
                ++shown;
                which = p + 1;
            }
        }
        EXPECT_EQ(shown, 1);
        return which;
    };
    // The first step goes back from page 1 and the fourth goes on from page 3; both must stay
    // where they are. The handlers are called directly because click() on a disabled button does
    // nothing, and the limits would go untested.
    const struct {
        void (frmScriptHelp::*press)();
        int page;
        bool previous, next;
    } steps[] = {
        {&frmScriptHelp::cmdPreviousPage_Click, 1, false, true},
        {&frmScriptHelp::cmdNextPage_Click, 2, true, true},
        {&frmScriptHelp::cmdNextPage_Click, 3, true, false},
        {&frmScriptHelp::cmdNextPage_Click, 3, true, false},
        {&frmScriptHelp::cmdPreviousPage_Click, 2, true, true},
        {&frmScriptHelp::cmdNextPage_Click, 3, true, false},
    };
    EXPECT_EQ(visiblePair(), 1);
    for (const auto& s : steps) {
        (help->*s.press)();
        EXPECT_EQ(visiblePair(), s.page);
        EXPECT_EQ(help->txtPage->text(), QStringLiteral("page %1/3").arg(s.page));
        EXPECT_EQ(help->cmdPreviousPage->isEnabled(), s.previous);
        EXPECT_EQ(help->cmdNextPage->isEnabled(), s.next);
        Shot(help, QStringLiteral("script-help-page%1").arg(s.page));
    }
    // The menu shows the open window as it is, on its page.
    main->mnuScriptHelp->trigger();
    // The same pointer and still page 3: the menu neither builds a second window nor turns back to
    // the first page.
    EXPECT_EQ(tw::Windows().find(tw::win::ScriptHelp), help);
    EXPECT_EQ(help->page(), 3);
    EXPECT_EQ(help->cmdNextPage->text(), QStringLiteral("Next "));

    // The password's default never shows.
    for (const QLabel* l : help->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("7C3A95E1B4D2F6A8"))) << l->text().toStdString();
    bool typoKept = false;
    for (const QLabel* l : help->findChildren<QLabel*>())
        typoKept = typoKept || l->text().contains(QStringLiteral("_PDW2_"));
    EXPECT_TRUE(typoKept);
}

// The sample scripts beside the program run against the default field with
// every check met.
TEST_F(ScriptTest, TheSampleScriptsRunCleanAgainstTheDefaultField)
{
    ASSERT_TRUE(sim.LoadDefaultField());
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/data/scripts/");
    for (const char* name : {"iso15693_read_and_check.txt", "vx40gr_mailbox.txt"}) {
        dialogs.answerText(folder + QLatin1String(name));
        window->cmdScriptLoad->click();
        // An empty editor would give a log without errors, so a sample that failed to load has to
        // end the test here.
        ASSERT_FALSE(window->rtfScriptLoadFileEdit->toPlainText().isEmpty()) << name;
        const QString log = Run(window->rtfScriptLoadFileEdit->toPlainText());
        EXPECT_FALSE(log.contains(QStringLiteral("Error"))) << name << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("HS :"))) << name << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("POLLING STOPPED"))) << name << log.toStdString();
        // A sample whose lines check their answers ends on a check that is met: a good
        // run does not close on an answer that reads as a failure.
        if (log.contains(QStringLiteral("<<<<<<<<<<<<< OK"))) {
            // The trim drops trailing line ends, so section -1 is the last line with text and not
            // an empty piece after it.
            const QString last = log.trimmed().section(QStringLiteral("\r\n"), -1).trimmed();
            EXPECT_TRUE(last.endsWith(QStringLiteral("<<<<<<<<<<<<< OK"))) << name << log.toStdString();
        }
    }
    EXPECT_TRUE(LogText().contains(QStringLiteral("<<< 80170048656C6C6F"))) << LogText().toStdString();
}

// Another window may have moved the antenna before the script tool opens: a
// sample then still ends by itself, its first log line names the tag to lay
// on, and what it reads says whether that tag answered.
TEST_F(ScriptTest, TheSamplesEndAndSayWhatToLayOnWhereverTheAntennaWasLeft)
{
    const QString vlo2k = QStringLiteral("Lay on the antenna the VLO2K E00241C2E3A40001");
    const QString vx40gr = QStringLiteral("Lay on the antenna the VX40GR64K E002270000A1B2C3");
    const QString message = QStringLiteral("<<< 80170048656C6C6F");  // "Hello" from the wired host
    const struct {
        const char* name;
        const char* sample;
        const QString& firstLine;
        // Positions in the simulator's tag list; those not named are taken off the antenna before
        // the run.
        std::vector<int> on;  // desk positions left on the antenna
        bool answers;         // the sample's tag among them
    } cases[] = {
        {"ISO15693 after the dynamic tag window", "iso15693_read_and_check.txt", vlo2k, {5}, false},
        {"ISO15693 after the ISO14443-A window", "iso15693_read_and_check.txt", vlo2k, {2, 3}, false},
        {"ISO15693 after the VLO2K window", "iso15693_read_and_check.txt", vlo2k, {0, 1}, true},
        {"mailbox after the VLO2K window", "vx40gr_mailbox.txt", vx40gr, {0, 1}, false},
        {"mailbox after the dynamic tag window", "vx40gr_mailbox.txt", vx40gr, {5}, true},
    };
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/data/scripts/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, so that what the previous sample wrote or moved does not
        // carry over.
        ASSERT_TRUE(sim.LoadDefaultField());
        // Each tag is set one way or the other: with {2, 3}, positions 2 and 3 are laid on and the
        // rest are lifted, whatever the default field had there.
        for (int i = 0; i < int(sim.TagList().size()); ++i)
            ASSERT_TRUE(sim.SetTagOnAntenna(i, std::find(c.on.begin(), c.on.end(), i) != c.on.end()));
        dialogs.answerText(folder + QLatin1String(c.sample));
        window->cmdScriptLoad->click();
        const QString log = Run(window->rtfScriptLoadFileEdit->toPlainText());
        EXPECT_TRUE(log.startsWith(Entry(QStringLiteral("REM,  ") + c.firstLine))) << log.left(300).toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("POLLING STOPPED"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Error"))) << log.toStdString();
        if (QLatin1String(c.sample) == QLatin1String("vx40gr_mailbox.txt")) {
            // An equality, so it works both ways: the message must appear with position 5 laid on
            // and must be absent with 0 and 1.
            EXPECT_EQ(log.contains(message), c.answers) << log.toStdString();
        } else {
            // The text is matched letter for letter as the log writes it, so its spelling here has
            // to follow the log's.
            EXPECT_EQ(log.contains(QStringLiteral("HS : NO ANSWMER")), !c.answers) << log.toStdString();
            // The wrong UID's and the end of frame's "no answer" are met with no tag too.
            EXPECT_EQ(log.count(QStringLiteral("<<<<<<<<<<<<< OK")), c.answers ? 4 : 2) << log.toStdString();
        }
    }
}

TEST_F(ScriptTest, TheButtonsStayInPlaceWhenStopPollingAndThePassCounterShow)
{
    // What a polling line and a looped run show, as the interpreter shows them.
    ScriptHost& host = *window;
    // Pending events are handled first so that a layout change just asked for has taken place;
    // otherwise the old positions would be read and the comparison would hold for no reason. Only
    // the heights within the window are compared.
    auto places = [this] {
        QCoreApplication::processEvents();
        return std::vector<int>{window->cmdScriptLoad->mapTo(window, QPoint()).y(),
                                window->cmdLaunchScript->mapTo(window, QPoint()).y(),
                                window->cmdLaunchScriptSTOP->mapTo(window, QPoint()).y()};
    };
    const auto before = places();
    host.showStopPolling(true);
    host.setPassCount(QStringLiteral("pass 1"));
    host.showPassCount(true);
    // Both extras are on show at this point, so neither may have pushed a button up or down.
    EXPECT_EQ(places(), before);
    host.showStopPolling(false);
    host.showPassCount(false);
    // Hiding them again must not let the buttons move into the freed room either.
    EXPECT_EQ(places(), before);
}
