/*
 * Checks the exchange log and the pane that shows it: the layout of entries, when they reach the
 * pane, scrolling, masking and saving. An entry is in LogText() at once, while the pane may take
 * it in later together with others, so many tests run the event loop through WaitForPane() before
 * they look. The log's text uses CR LF and the pane's a bare LF, which Shown() evens out for the
 * comparison. The save tests answer or cancel the file dialog through a double and write into a
 * temporary folder.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "TempConfig.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/UsageFiles.h"

using namespace tw;

namespace {

// ASCII digits only: a locale's own digits must not reach the log.
const QString kStamp = R"(\r\n[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\t)";

// The pattern is anchored at both ends, so text before or after the expected entry fails the
// match. Expected texts are read as regular expressions too: a bracket or a star in one would need
// escaping.
bool matches(const QString& text, const QString& pattern)
{
    return QRegularExpression("^" + pattern + "$").match(text).hasMatch();
}

} // namespace

TEST(ExchangeLog, EntryLayoutIsTheSameOnEveryLocale)
{
    // The default locale belongs to the whole process, so the one in force is kept here and put
    // back after the loop for the tests that follow.
    const QLocale saved;
    // ar_EG and fa_IR write numbers with digits of their own, which the pattern's [0-9] would not
    // match; the others differ in date order and separators.
    for (const char* name : {"en_US", "de_DE", "ar_EG", "fa_IR", "ja_JP"}) {
        QLocale::setDefault(QLocale(name));
        ExchangeLog log;
        log.ExchangeLogEntry("READ SINGLE BLOCK", "QA70NXDLL_SENDRECEIVE", "022001", "80080011223344556600");
        EXPECT_TRUE(matches(log.LogText(), kStamp + "READ SINGLE BLOCK\r\n\t\t\t>>> QA70NXDLL_SENDRECEIVE, "
                                                    "022001\r\n\t\t\t<<< 80080011223344556600"))
            << name << ": " << log.LogText().toStdString();
        // The stamp is today's date, month first.
        const QDate today = QDate::currentDate();
        // Skips the leading CR LF and takes the ten characters of the date: two, a dash, two, a
        // dash, four.
        EXPECT_EQ(log.LogText().mid(2, 10),
                  QString::asprintf("%02d-%02d-%04d", today.month(), today.day(), today.year()));
    }
    QLocale::setDefault(saved);
}

TEST(ExchangeLog, OtherEntryKinds)
{
    ExchangeLog log;
    // An untitled entry puts its request on the line of the time stamp; a titled one puts it on a
    // line of its own below, after three tabs. The log is cleared before each case, so the match
    // covers one entry alone.
    struct Case { std::function<void()> write; QString pattern; } cases[] = {
        {[&] { log.ExchangeLogEntryNoRequest("ECHO", "QA70NXDLL_ECHO", "5500"); },
         kStamp + "ECHO\r\n\t\t\t>>> QA70NXDLL_ECHO\r\n\t\t\t<<< 5500"},
        {[&] { log.UntitledEntry("QA70NXDll_Echo", "5500"); },
         kStamp + ">>> QA70NXDll_Echo\r\n\t\t\t<<< 5500"},
        {[&] { log.UntitledEntry("QA70NXDll_CVCmd", "0101", "0000"); },
         kStamp + ">>> QA70NXDll_CVCmd, 0101\r\n\t\t\t<<< 0000"},
        {[&] { log.EventLine("RF OFF"); }, kStamp + "RF OFF"},
        {[&] { log.Note("INVENTORY", "Process stopped = No answer"); },
         kStamp + "INVENTORY\r\n\t\t\tNote: Process stopped = No answer"},
    };
    for (auto& c : cases) {
        log.ClearLog();
        c.write();
        EXPECT_TRUE(matches(log.LogText(), c.pattern)) << log.LogText().toStdString();
    }
}

// The pane shows its last line as far down as it can, with nothing below it.
static bool AtTheEnd(const LogView* pane)
{
    // With 20 lines and room for 6 the first line in view must be 14; when all lines fit it is 0.
    // A pane too low for even one line is counted as showing one.
    return pane->FirstLineInView() == std::max<qsizetype>(0, pane->LineCount() - std::max(1, pane->LinesInView()));
}

TEST(ExchangeLog, PaneShowsTheTextReadOnlyAtItsEnd)
{
    ExchangeLog log;
    EXPECT_TRUE(log.pane()->isReadOnly());
    // Small enough that the 14 lines written below do not fit, so the pane has to scroll to reach
    // its end.
    log.pane()->resize(300, 60);
    log.pane()->show();
    for (int i = 0; i < 4; ++i)
        log.ExchangeLogEntry("A", "K", "01", "02");
    log.EventLine("B");
    QString shown = log.LogText();
    shown.replace("\r\n", "\n");
    EXPECT_EQ(log.pane()->toPlainText(), shown);
    EXPECT_GT(log.pane()->FirstLineInView(), 0);
    EXPECT_TRUE(AtTheEnd(log.pane()));
    EXPECT_TRUE(log.pane()->isReadOnly());

    log.ClearLog();
    EXPECT_TRUE(log.LogText().isEmpty());
    EXPECT_TRUE(log.pane()->toPlainText().isEmpty());
    EXPECT_EQ(log.pane()->FirstLineInView(), 0);
    // An empty text still counts as one line.
    EXPECT_EQ(log.pane()->LineCount(), 1);
}

TEST(ExchangeLog, HeldBackEntriesShowWhenPaneUpdatesResume)
{
    ExchangeLog log;
    log.SetPaneUpdates(false);
    log.EventLine("ONE");
    // The entry is in the log but not in the pane. Turning the updates on again must bring it
    // there without waiting for another entry.
    EXPECT_TRUE(log.pane()->toPlainText().isEmpty());
    log.SetPaneUpdates(true);
    EXPECT_TRUE(log.pane()->toPlainText().endsWith("\tONE"));
}

namespace {

// The pane's text as the log's text shows in it.
QString Shown(const ExchangeLog& log)
{
    QString shown = log.LogText();
    return shown.replace("\r\n", "\n");
}

// Lets the event loop run until the pane holds the whole log (a few frames at most).
bool WaitForPane(ExchangeLog& log, LogView* pane)
{
    QElapsedTimer t;
    t.start();
    // Gives up after two seconds. The texts are compared once more on return, so a timeout comes
    // back as false and not as a hang.
    while (pane->toPlainText() != Shown(log) && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return pane->toPlainText() == Shown(log);
}

// A log with its pane shown, counting the insertions into the pane.
struct WatchedPane {
    WatchedPane()
    {
        pane->resize(400, 200);
        pane->show();
        // Only insertions that add characters are counted. The lambda keeps the address of this
        // object, so a WatchedPane must not be copied or moved.
        QObject::connect(pane, &LogView::TextAppended, [this](qsizetype added) { insertions += added > 0; });
    }
    ExchangeLog log;
    // Taken from log, which therefore has to be declared first.
    LogView* pane = log.pane();
    int insertions = 0;
};

} // namespace

TEST(ExchangeLog, ARunOfEntriesReachesThePaneInAFewInsertionsAndWhole)
{
    WatchedPane watched;
    ExchangeLog& log = watched.log;
    LogView* pane = watched.pane;
    const int& insertions = watched.insertions;
    log.EventLine("FIRST");
    EXPECT_TRUE(pane->toPlainText().endsWith("\tFIRST"));  // after a pause: at once
    // The running number makes each request different, so a lost or swapped entry shows up when
    // the texts are compared.
    for (int i = 0; i < 200; ++i)
        log.ExchangeLogEntry("READ SINGLE BLOCK", "K", "0220" + QString::number(i), "8008001122334455667700");
    EXPECT_TRUE(log.LogText().endsWith("<<< 8008001122334455667700"));
    ASSERT_TRUE(WaitForPane(log, pane));
    // 201 entries in fewer than ten insertions: entries that follow closely are gathered and go in
    // together.
    EXPECT_LT(insertions, 10);
    EXPECT_TRUE(AtTheEnd(pane));
    // Entries held back for the next frame do not come back after Clear Log.
    log.EventLine("HELD");
    log.EventLine("HELD");
    log.ClearLog();
    QElapsedTimer t;
    t.start();
    // Runs the event loop long enough for a held insertion to come through, if clearing the log
    // had left one behind.
    while (t.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(pane->toPlainText().isEmpty());
    log.EventLine("AFTER");
    ASSERT_TRUE(WaitForPane(log, pane));
}

TEST(ExchangeLog, TheEntriesOfACommandWithinItsFirstFrameGoInTogether)
{
    WatchedPane watched;
    ExchangeLog& log = watched.log;
    LogView* pane = watched.pane;
    const int& insertions = watched.insertions;
    {
        tw::BusyState state;
        // Outside a run an entry after a pause goes in at once. While the guard lives, the first
        // entry waits for the second although the event loop turns between them, hence the single
        // insertion expected below.
        tw::BusyGuard run(state);
        log.ExchangeLogEntry("INVENTORY", "K", "260100", "800D00");
        QCoreApplication::processEvents();
        log.ExchangeLogEntry("READ SINGLE BLOCK", "K", "022000", "800700");
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(log.LogText().endsWith("<<< 800700"));
    ASSERT_TRUE(WaitForPane(log, pane));
    EXPECT_EQ(insertions, 1);
}

TEST(ExchangeLog, ALongAnswerLeavesThePaneAtTheStartOfItsLines)
{
    ExchangeLog log;
    LogView* pane = log.pane();
    pane->resize(300, 120);
    pane->show();
    for (int i = 0; i < 20; ++i)
        log.ExchangeLogEntry("READ MULTIPLE BLOCK", "QA70NXDLL_SENDRECEIVE", "022300FF", "80" + QString(1500, 'A'));
    ASSERT_TRUE(WaitForPane(log, pane));
    QCoreApplication::processEvents();
    // Shows that the lines really are wider than the pane; without that, a scroll position of 0
    // would prove nothing.
    EXPECT_GT(pane->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(pane->horizontalScrollBar()->value(), 0);
    // The last entry is in view.
    EXPECT_GT(pane->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(AtTheEnd(pane));
}

namespace {

// Lets a frame of the screen pass, so that the next entry goes in on its own.
void PassAFrame()
{
    QElapsedTimer t;
    t.start();
    // Turns the event loop instead of sleeping, so that timers and repaints due in this time
    // really happen.
    while (t.elapsed() < 40)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(ExchangeLog, AnEntryWithALongAnswerDoesNotScrollThePaneSidewaysAndBack)
{
    ExchangeLog log;
    LogView* pane = log.pane();
    pane->resize(300, 120);
    pane->show();
    int sidewaysMoves = 0;
    // Counts every move of the bar. The final position alone would hide a jump to the right and
    // back.
    QObject::connect(pane->horizontalScrollBar(), &QScrollBar::valueChanged, [&](int) { ++sidewaysMoves; });
    for (int i = 0; i < 6; ++i) {
        log.ExchangeLogEntry("READ MULTIPLE BLOCK", "QA70NXDLL_SENDRECEIVE", "022300FF", "80" + QString(1500, 'A'));
        PassAFrame();
    }
    ASSERT_TRUE(WaitForPane(log, pane));
    EXPECT_GT(pane->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(pane->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(sidewaysMoves, 0);
    EXPECT_TRUE(AtTheEnd(pane));
}

TEST(ExchangeLog, APaneKeptAtItsWidthShowsABlockReadWholeAndOneNarrowerDoesNot)
{
    // The pane is tried at exactly the width worked out for it and at one pixel less, where the
    // same lines must no longer fit.
    for (const int less : {0, 1}) {
        ExchangeLog log;
        LogView* pane = log.pane();
        if (less == 0) {
            // Sets a minimum width, so it is left out of the narrower case, where it would keep
            // the pane from being made smaller.
            KeepLogWidth(pane);
            EXPECT_EQ(pane->minimumWidth(), LogPaneWidth(pane));
        }
        pane->resize(LogPaneWidth(pane) - less, 120);
        pane->show();
        // Block reads, more than the pane shows: its vertical scroll bar
        // takes its part of the width.
        for (int i = 0; i < 12; ++i)
            log.ExchangeLogEntry("READ", "QA70NXDLL_SENDRECEIVE", "02200F", "8008000000000000077CF00");
        ASSERT_TRUE(WaitForPane(log, pane));
        // The pane lays its lines out and sets its scroll bars on a later turn
        // of the event loop; on a busy machine that turn comes after the text.
        QElapsedTimer t;
        t.start();
        while (!pane->verticalScrollBar()->isVisible() && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        EXPECT_TRUE(pane->verticalScrollBar()->isVisible());
        // A maximum above 0 means that part of a line lies outside the pane: expected for less = 1
        // and not for less = 0.
        EXPECT_EQ(pane->horizontalScrollBar()->maximum() > 0, less > 0) << less;
    }
}

TEST(ExchangeLog, ThePaneScrollsToTheLastLineAndComesBackToItWithTheNextEntry)
{
    for (const int height : {97, 133}) {
        ExchangeLog log;
        LogView* pane = log.pane();
        pane->resize(300, height);
        pane->show();
        for (int i = 0; i < 9; ++i) {
            // Entries 0, 3 and 6 have a short answer of 10 characters and the others one of 402,
            // so lines that fit and lines that do not are mixed.
            log.ExchangeLogEntry("READ MULTIPLE BLOCK", "QA70NXDLL_SENDRECEIVE", "022300FF",
                                 "80" + QString(i % 3 ? 400 : 8, 'A'));
            PassAFrame();
        }
        ASSERT_TRUE(WaitForPane(log, pane));
        EXPECT_EQ(pane->horizontalScrollBar()->value(), 0);
        EXPECT_TRUE(AtTheEnd(pane)) << height;
        // A pane the user scrolled back comes back to the end with the next
        // entry; what the user selected stays selected.
        pane->verticalScrollBar()->setValue(0);
        // Selected after scrolling back, and read again below, so that both the jump to the end
        // and the insertion are shown to leave the selection alone.
        pane->Select(1, 11);
        const QString selected = pane->SelectedText();
        log.EventLine("AFTER");
        ASSERT_TRUE(WaitForPane(log, pane));
        EXPECT_TRUE(AtTheEnd(pane)) << height;
        EXPECT_EQ(pane->SelectedText(), selected);
    }
}

TEST(ExchangeLog, EntriesLayOutOnlyTheLinesThatComeIntoView)
{
    ExchangeLog log;
    LogView* pane = log.pane();
    pane->resize(400, 200);
    for (int i = 0; i < 2000; ++i)
        log.ExchangeLogEntry("READ SINGLE BLOCK", "K", "0220" + QString::number(i), "8008001122334455667700");
    // 2000 entries of three lines each, and one more for the empty line before the first entry's
    // CR LF.
    EXPECT_EQ(log.pane()->LineCount(), 6001);
    EXPECT_EQ(pane->LaidOutLines(), 0);  // not shown yet
    pane->show();
    QCoreApplication::processEvents();
    pane->repaint();
    EXPECT_GT(pane->LaidOutLines(), 0);
    // The limit depends on the height of the pane and not on the 6001 lines, so a long log costs
    // no more to show than a short one.
    EXPECT_LE(pane->LaidOutLines(), pane->LinesInView() + 1);
    EXPECT_EQ(pane->toPlainText(), Shown(log));
}

TEST(ExchangeLog, PasswordBytesAreMaskedInEntries)
{
    // A mask is a start and a length in bytes: {3, 4} keeps 02 B3 02, turns the next four bytes
    // into eight stars and leaves 55. Blanks between bytes are neither counted nor replaced, as
    // the next line shows.
    EXPECT_EQ(MaskHexBytes("02B3021122334455", {{3, 4}}), "02B302********55");
    EXPECT_EQ(MaskHexBytes("02 B3 02 11 22", {{3, 2}}), "02 B3 02 ** **");
    EXPECT_EQ(MaskHexBytes("0102", {}), "0102");

    ExchangeLog log;
    // The first list is for the request, the second for the answer: {1, 1} keeps the 80 and hides
    // the AA.
    log.MaskNext({{3, 4}}, {{1, 1}});
    log.ExchangeLogEntry("PRESENT PASSWORD", "QA70NXDLL_SENDRECEIVE", "02B30211223344", "80AA");
    EXPECT_FALSE(log.LogText().contains("11223344"));
    EXPECT_TRUE(log.LogText().contains(">>> QA70NXDLL_SENDRECEIVE, 02B302********"));
    EXPECT_TRUE(log.LogText().endsWith("<<< 80**"));
    // Masks apply to one entry only.
    log.ExchangeLogEntry("READ", "K", "0220", "8000");
    EXPECT_TRUE(log.LogText().endsWith(">>> K, 0220\r\n\t\t\t<<< 8000"));
}

class SaveLogTest : public ::testing::Test {
protected:
    // The folder is kept in the application's shared state, so it is cleared for every test lest
    // one left by an earlier test be found.
    void SetUp() override { App().gLastLogFolder.clear(); }
    TempConfig config;
    QTemporaryDir out;
    DialogDouble dialogs;
};

TEST_F(SaveLogTest, EmptyLogOpensNoDialog)
{
    ExchangeLog log;
    // With nothing to save the call returns false before asking for a file name.
    EXPECT_FALSE(log.SaveLog(nullptr));
    EXPECT_EQ(dialogs.questions().size(), 0u);
}

TEST_F(SaveLogTest, CancelledDialogWritesNothing)
{
    ExchangeLog log;
    log.EventLine("X");
    EXPECT_FALSE(log.SaveLog(nullptr)); // the double cancels by default
    ASSERT_EQ(dialogs.count(DialogDouble::Kind::SaveFile), 1);
    EXPECT_EQ(dialogs.last(DialogDouble::Kind::SaveFile)->filter, "log File (*.log)");
    // A cancelled dialog leaves neither a log file nor a record of the folder.
    EXPECT_FALSE(QFile::exists(UsageLogFolderPath()));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(SaveLogTest, WritesTheTextWithCrLfAndTheFolderOfTheLastSave)
{
    ExchangeLog log;
    log.ExchangeLogEntry("INVENTORY", "QA70NXDLL_SENDRECEIVE", "260100", "8000");
    log.Append("\nraw line"); // a lone line feed is saved as CR LF too
    QDir(out.path()).mkpath("first");
    QDir(out.path()).mkpath("second/log.log"); // the title occurs as a folder name
    // The folder has the same name as the file. Cutting the name out of the path wherever it
    // occurs would spoil the folder; only the last part may go.
    const QString first = out.path() + "/first/a.log";
    const QString second = out.path() + "/second/log.log/log.log";
    // The blanks around the path must be dropped, since the file is read back below under the bare
    // path. The two answers are used in turn, one for each save.
    dialogs.answerText("  " + first + "  ");
    dialogs.answerText(second);
    ASSERT_TRUE(log.SaveLog(nullptr));
    ASSERT_TRUE(log.SaveLog(nullptr));

    const QByteArray saved = FileBytes(first);
    EXPECT_TRUE(saved.startsWith("\r\n"));
    EXPECT_TRUE(saved.endsWith("<<< 8000\r\nraw line"));
    // Looks for a line feed with no carriage return before it; finding none shows that the lone
    // one appended above was converted.
    EXPECT_FALSE(QString::fromUtf8(saved).contains(QRegularExpression("[^\r]\n")));
    EXPECT_EQ(FileBytes(second), saved);
    // The record holds the folder of the second save alone, in quotes, with its closing slash and
    // a CR LF.
    EXPECT_EQ(FileBytes(UsageLogFolderPath()), "\"" + (out.path() + "/second/log.log/").toUtf8() + "\"\r\n");
    // Both dialogs started in the default folder: the log folder is not remembered.
    for (const auto& q : dialogs.questions())
        EXPECT_TRUE(q.folder.isEmpty());
    EXPECT_TRUE(App().gLastLogFolder.isEmpty());
}

TEST_F(SaveLogTest, UnwritableFileSaysWhyKeepsTheLogAndRemembersNoFolder)
{
    ExchangeLog log;
    // Switched on so that the empty folder at the end is due to the failed save and not to the
    // setting.
    log.SetRemembersLogFolder(true);
    log.EventLine("X");
    // The folders on this path do not exist, so the file cannot be created.
    dialogs.answerText(out.path() + "/no/such/folder/x.log");
    EXPECT_FALSE(log.SaveLog(nullptr));
    ASSERT_EQ(dialogs.count(DialogDouble::Kind::MsgBox), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("The log could not be saved: ")) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(log.LogText().endsWith("\tX"));
    EXPECT_FALSE(QFile::exists(UsageLogFolderPath()));
    EXPECT_TRUE(App().gLastLogFolder.isEmpty());
}
