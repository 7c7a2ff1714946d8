// A log left growing for hours: the pane holds a bounded part of it in memory
// and the older lines once on disk, in a file of the user's cache folder, and
// still shows, copies and saves every line; Clear Log empties both. A log
// takes at most its disk limit and never the disk's last 5 %: past that, and
// where the disk takes nothing, it keeps its first part and its latest lines,
// one line saying how many are left out between them and why. A long log is
// saved, and a long selection copied, a part at a time with the event loop
// turning.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "AddressSanitizer.h"
#include "EnvironmentVariable.h"
#include "FolderFiles.h"
#include "FullDisk.h"
#include "TempConfig.h"
#include "TestFiles.h"
#include "TimerGaps.h"
#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/LogSpill.h"
#include "shell/LogView.h"
#include "shell/SaveFile.h"
#include "shell/Settings.h"
#include "shell/Wait.h"

using namespace tw;

namespace {

constexpr int kMillion = 1000000;
const QString kKeptInMemory = QStringLiteral("cannot be kept on disk");

// A log whose spilled lines go to a cache folder of the test's own.
struct LongLog {
    LongLog()
    {
        App().gLastLogFolder.clear();
        log = std::make_unique<ExchangeLog>();
        pane()->resize(400, 200);
        pane()->show();
        QCoreApplication::processEvents();
    }
    LogView* pane() { return log->pane(); }
    QString cacheFolder() const { return cache.path() + QStringLiteral("/cache"); }
    // The program's cache folder.
    static QString programCache() { return QStandardPaths::writableLocation(QStandardPaths::CacheLocation); }
    // The files of the program's cache folder, by their permissions: those
    // with a name, and those the program holds open there without one.
    QList<QFile::Permissions> spillFiles() const
    {
        QList<QFile::Permissions> files;
        const QString folder = programCache();
        EXPECT_TRUE(folder.startsWith(cacheFolder()));
        for (const FolderFile& f : FilesOfFolder(folder))
            files << f.permissions;
        return files;
    }

    // Appends `lines` lines in entries of a thousand lines (each starting with
    // CR LF, a few with a lone line feed and a letter beyond ASCII), the pane
    // taking each entry as a run's frame does; `saved` gets what Save Log
    // must write for them.
    void append(int lines)
    {
        QString entry;
        QString expected;
        for (int i = 0; i < lines; ++i) {
            const int n = appended++;
            char head[32];
            std::snprintf(head, sizeof head, "%07d >>> 0220%02X <<< 8008", n, n % 256);
            const QString line = QLatin1String(head) + (n % 7 == 0 ? QStringLiteral(" \u00b5s") : QString());
            const bool loneFeed = n % 1001 == 500;
            entry += (loneFeed ? QStringLiteral("\n") : QStringLiteral("\r\n")) + line;
            expected += QStringLiteral("\r\n") + line;
            if (entry.size() > 40000 || i + 1 == lines) {
                log->Append(entry);
                pane();   // the pane takes what came, as at the next frame
                saved += expected.toUtf8();
                entry.clear();
                expected.clear();
            }
        }
    }

    QString saveLog()
    {
        const QString path = out.path() + QStringLiteral("/run.log");
        QFile::remove(path);
        dialogs.answerText(path);
        return log->SaveLog(nullptr) ? path : QString();
    }

    void key(int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(pane(), &event);
    }

    // The word the user's double click at the start of the view's `row` takes.
    QString wordDoubleClickedOnRow(int row)
    {
        const int spacing = pane()->fontMetrics().lineSpacing();
        const QPoint at(LogView::kMargin + 2, LogView::kMargin + row * spacing + spacing / 2);
        QMouseEvent event(QEvent::MouseButtonDblClick, at, pane()->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane()->viewport(), &event);
        return pane()->SelectedText();
    }

    QTemporaryDir cache;
    EnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path() + QStringLiteral("/cache")};
    TempConfig config;
    QTemporaryDir out;
    DialogDouble dialogs;
    std::unique_ptr<ExchangeLog> log;
    int appended = 0;
    QByteArray saved;
};

QString Numbered(int n) { return QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')); }

} // namespace

TEST(LongLog, AMillionLinesKeepThePaneBoundedAndEveryLineShownAndSaved)
{
    LongLog l;
    l.append(kMillion);
    LogView* pane = l.pane();
    // The log starts with the empty line of its first entry's CR LF.
    ASSERT_EQ(pane->LineCount(), kMillion + 1);
    EXPECT_LE(pane->HeldCharacters(), LogView::kHeldCharactersBound);
    EXPECT_LE(pane->HeldLines(), LogView::kHeldLinesBound);
    EXPECT_LE(l.log->HeldCharacters(), 2 * ExchangeLog::kHeldCharactersBound);

    // The last line in view, then the first.
    pane->repaint();
    EXPECT_EQ(pane->FirstLineInView() + pane->LinesInView(), pane->LineCount());
    EXPECT_EQ(pane->LineText(kMillion), Numbered(kMillion - 1) + QStringLiteral(" >>> 02203F <<< 8008 \u00b5s"));
    EXPECT_EQ(l.wordDoubleClickedOnRow(pane->LinesInView() - 1), Numbered(kMillion - 1));
    l.key(Qt::Key_Home, Qt::ControlModifier);
    pane->repaint();
    EXPECT_EQ(pane->FirstLineInView(), 0);
    EXPECT_EQ(pane->LineText(0), QString());
    EXPECT_EQ(pane->LineText(1), QStringLiteral("0000000 >>> 022000 <<< 8008 \u00b5s"));
    EXPECT_EQ(l.wordDoubleClickedOnRow(1), Numbered(0));
    EXPECT_EQ(l.wordDoubleClickedOnRow(3), Numbered(2));
    // A page further, where the lines are on disk too.
    l.key(Qt::Key_PageDown, Qt::NoModifier);
    pane->repaint();
    const int first = pane->FirstLineInView();
    EXPECT_GT(first, 0);
    EXPECT_EQ(l.wordDoubleClickedOnRow(0), Numbered(first - 1));
    EXPECT_LE(pane->HeldCharacters(), LogView::kHeldCharactersBound);

    // Save Log writes every line of the run, as it writes a short log.
    const QString path = l.saveLog();
    ASSERT_FALSE(path.isEmpty());
    const QByteArray saved = FileBytes(path);
    EXPECT_EQ(saved.size(), l.saved.size());
    EXPECT_TRUE(saved == l.saved) << "the saved log differs from the lines appended";
}

TEST(LongLog, TheLinesOnDiskAreTheUsersAloneAndGoWithClearLogAndWithTheLog)
{
    LongLog l;
    l.append(100000);
    const QList<QFile::Permissions> files = l.spillFiles();
    ASSERT_FALSE(files.isEmpty()) << "the older lines are on disk, in the cache folder";
    for (const QFile::Permissions p : files)
        EXPECT_EQ(p & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions()) << "the user's alone";

    // A selection reaching back to the lines on disk copies them.
    LogView* pane = l.pane();
    pane->SelectAll();
    const QString all = pane->SelectedText();
    EXPECT_EQ(all.count(u'\n'), 100000);
    EXPECT_TRUE(all.startsWith(QStringLiteral("\n0000000 >>> 022000")));

    l.log->ClearLog();
    EXPECT_TRUE(l.log->isEmpty());
    EXPECT_EQ(pane->LineCount(), 1);
    EXPECT_EQ(pane->HeldCharacters(), 0);
    EXPECT_EQ(pane->toPlainText(), QString());
    EXPECT_TRUE(l.spillFiles().isEmpty()) << "Clear Log empties the disk too";
    EXPECT_FALSE(l.log->SaveLog(nullptr)) << "an empty log saves nothing";

    // After the clear the log starts again; the lines before it never come back.
    l.saved.clear();
    l.append(100000);
    EXPECT_FALSE(l.spillFiles().isEmpty());
    const QString path = l.saveLog();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(FileBytes(path) == l.saved);
    l.log.reset();
    EXPECT_TRUE(l.spillFiles().isEmpty()) << "the file goes with the log";
}

// Where the log's lines go, over a long run: a disk that takes them, the
// log's own bound on disk, a disk that fills during the run, one with no room
// at all, a cache folder that cannot be made. Memory stays bounded in every
// case; the disk the log takes is no more than its saved size and its bound;
// past the bound the log keeps its first part and its latest lines, one line
// at their place saying how many are left out between them and why, in the
// pane and in the saved file, and the run says so once.
TEST(LongLog, ALongRunKeepsItsFirstPartAndItsLatestLinesWithinTheDiskItMayTake)
{
    const qint64 mb = 1 << 20;
    struct Case {
        const char* what;
        qint64 room;          // of the disk, for the log's file
        qint64 diskSize;      // the disk's size (the log keeps its last 5 % free)
        double limitMB;       // log/diskLimitMB; 0: its default
        bool cacheIsAFile;
        const char* leftOutWhy;   // none: every line is kept
        qint64 mostOnDisk;
    } cases[] = {
        {"the disk takes the lines", qint64(1) << 40, 0, 0, false, nullptr, qint64(1) << 40},
        {"the log's bound reached", qint64(1) << 40, 0, 1, false, "the log's disk limit is reached", mb},
        {"the disk full mid-run", 2 * mb, 20 * mb, 0, false, "the disk is full", mb},
        {"a disk with no room at all", 0, 0, 0, false, "the disk is full", 0},
        {"no cache folder", qint64(1) << 40, 0, 0, true, "the cache folder cannot be written", 0},
    };
    const QString noteLead = QStringLiteral("Note: From here on this log keeps its first part and its latest lines");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LongLog l;
        if (c.limitMB > 0) {
            ASSERT_TRUE(Settings::setValue(QLatin1String(LogSpill::kDiskLimitKey), c.limitMB));
        }
        constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                               | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        if (c.cacheIsAFile) {
            ASSERT_TRUE(WriteFileBytes(l.cacheFolder(), "not a folder"));
        } else {
            // Made before, open to all.
            ASSERT_TRUE(QDir().mkpath(LongLog::programCache()));
            ASSERT_TRUE(QFile::setPermissions(LongLog::programCache(), QFile::ReadOwner | QFile::WriteOwner
                                                  | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
        }
        LogView* pane = l.pane();
        {
            FullDiskForTests disk(c.room, c.diskSize);
            // Until lines are left out, and a little more: the run says so once.
            for (int i = 0; i < 200 && pane->LinesLeftOut() == 0; ++i)
                l.append(1000);
            l.append(1000);
            const QString said = pane->toPlainText();
            EXPECT_EQ(said.count(noteLead), c.leftOutWhy ? 1 : 0);
            // And much more: the note itself goes with the lines left out, and is not said again.
            l.append(150000);
            QCoreApplication::processEvents();
            pane = l.pane();
        }
        EXPECT_LE(pane->HeldCharacters(), LogView::kHeldCharactersBound);
        EXPECT_LE(pane->HeldLines(), LogView::kHeldLinesBound);
        EXPECT_LE(pane->HeldBytes(), 8 * mb) << "the program's memory stays bounded";
        EXPECT_LE(l.log->HeldCharacters(), 2 * ExchangeLog::kHeldCharactersBound);

        const qint64 onDisk = SizeOfFolderFiles(LongLog::programCache());
        const QString path = l.saveLog();
        ASSERT_FALSE(path.isEmpty());
        const QByteArray saved = FileBytes(path);
        EXPECT_LE(onDisk, saved.size()) << "the log is on disk once";
        EXPECT_LE(onDisk, c.mostOnDisk);
        EXPECT_EQ(pane->BytesOnDisk(), onDisk);
        if (!c.cacheIsAFile) {
            EXPECT_EQ(QFileInfo(LongLog::programCache()).permissions() & kOthers, QFile::Permissions())
                << "the cache folder is the user's alone";
        }

        // The pane's first and last lines, as Ctrl+Home and Ctrl+End show them.
        l.key(Qt::Key_Home, Qt::ControlModifier);
        pane->repaint();
        EXPECT_EQ(pane->FirstLineInView(), 0);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(l.wordDoubleClickedOnRow(row), Numbered(row - 1));
        l.key(Qt::Key_End, Qt::ControlModifier);
        pane->repaint();
        EXPECT_EQ(pane->FirstLineInView() + pane->LinesInView(), pane->LineCount());
        EXPECT_EQ(l.wordDoubleClickedOnRow(pane->LinesInView() - 1), Numbered(l.appended - 1));

        const QString all = QString::fromUtf8(l.saved);
        const QString text = QString::fromUtf8(saved);
        if (!c.leftOutWhy) {
            EXPECT_EQ(pane->LinesLeftOut(), 0);
            EXPECT_EQ(pane->LineCount(), l.appended + 1);
            EXPECT_TRUE(saved == l.saved) << "every line is saved as it came";
            EXPECT_GT(onDisk, saved.size() - 2 * LogView::kHeldCharactersBound) << "the older lines are on disk";
            continue;
        }
        // The saved file: the first part, the line that says what is left out, the latest lines.
        static const QRegularExpression kLeftOut(QStringLiteral("\r\n\\.\\.\\. (\\d+) lines left out: (.*) \\.\\.\\.\r\n"));
        const QRegularExpressionMatch m = kLeftOut.match(text);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(text.count(QStringLiteral(" lines left out: ")), 1);
        EXPECT_EQ(m.captured(2), QLatin1String(c.leftOutWhy));
        EXPECT_FALSE(text.contains(noteLead)) << "said once, and gone with the lines left out";
        const QString first = text.left(m.capturedStart() + 2);
        const QString latest = text.mid(m.capturedEnd());
        EXPECT_TRUE(all.startsWith(first)) << "the first part as it came";
        EXPECT_GE(first.size(), c.room == 0 || c.cacheIsAFile ? LogSpill::kFirstPartInMemory / 2 : mb / 2);
        EXPECT_TRUE(all.endsWith(latest)) << "the latest lines as they came";
        EXPECT_GE(latest.size(), LogView::kHeldCharactersBound / 2);
        // Every line of the run (and the two of its note) is kept or counted.
        const qsizetype savedLines = text.count(QStringLiteral("\r\n")) + 1;
        EXPECT_EQ(m.captured(1).toLongLong(), l.appended + 3 - (savedLines - 1));
        EXPECT_EQ(pane->LinesLeftOut(), m.captured(1).toLongLong());
        // The pane shows the same lines, the left-out one at its place.
        EXPECT_EQ(pane->LineCount(), savedLines);
        const qsizetype at = first.count(QStringLiteral("\r\n"));
        EXPECT_EQ(pane->LineText(at), m.captured(0).mid(2, m.capturedLength() - 4));
        EXPECT_EQ(pane->LineText(at + 1), latest.left(latest.indexOf(QStringLiteral("\r\n"))));

        // The run goes on: the lines that come are kept at the end, one more left out for each.
        const qsizetype before = pane->LinesLeftOut();
        l.append(50000);
        EXPECT_GT(pane->LinesLeftOut(), before);
        EXPECT_EQ(l.wordDoubleClickedOnRow(pane->LinesInView() - 1), Numbered(l.appended - 1));
        EXPECT_EQ(pane->toPlainText().count(QStringLiteral(" lines left out: ")), 1);
    }
}

// A log of ten million lines, most of them on disk, saved while a timer of
// 10 ms turns: the save gives the event loop its turn between its parts and
// shows its progress, the file holds every line as it came, and a save
// cancelled halfway leaves the file as it was.
TEST(LongLog, SavingTenMillionLinesKeepsTheEventLoopTurning)
{
    const int lines = kUnderAddressSanitizer ? 2000000 : 10000000;
    LongLog l;
    FullDiskForTests roomy(qint64(1) << 40);
    QByteArray expected;
    expected.reserve(qsizetype(lines) * 9);
    QString entry;
    for (int n = 0; n < lines; ++n) {
        char line[16];
        std::snprintf(line, sizeof line, "\r\n%07d", n);
        entry += QLatin1String(line);
        if (entry.size() >= 90000 || n + 1 == lines) {
            l.log->Append(entry);
            l.pane();
            expected += entry.toLatin1();
            entry.clear();
        }
    }
    ASSERT_EQ(l.pane()->LineCount(), lines + 1);
    ASSERT_GT(l.pane()->BytesOnDisk(), expected.size() / 2);
    // The file goes to memory where the system has a memory file system, and
    // so does the usage file that keeps the log's folder: the save's syncs
    // then wait for no disk, whose speed is the machine's (a disk busy with
    // other writes holds a sync of even a small file for a second).
    const QString shm = QStringLiteral("/dev/shm");
    const QString memory = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    QTemporaryDir out(memory + QStringLiteral("/tagwerk-save-XXXXXX"));
    ASSERT_TRUE(out.isValid());
    const TempConfig configInMemory(memory);
    const QString path = out.filePath(QStringLiteral("run.log"));

    // The gaps between a timer's turns, from the press to the end of the save.
    TimerGaps gaps;
    double worstMs = 0;
    const auto save = [&] {
        l.dialogs.answerText(path);
        gaps.start();
        const bool saved = l.log->SaveLog(nullptr);
        worstMs = gaps.stopMs();
        return saved;
    };

    // Cancelled halfway: the old file stays, nothing is left beside it, nothing is said.
    ASSERT_TRUE(WriteFileBytes(path, kContentBeforeTheSave));
    l.dialogs.cancelProgressAt(expected.size() / 2);
    EXPECT_FALSE(save());
    EXPECT_EQ(FileBytes(path), kContentBeforeTheSave);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("run.log")});
    EXPECT_TRUE(l.dialogs.messages().isEmpty());
    ASSERT_EQ(l.dialogs.progressReached().size(), 1u);
    EXPECT_GE(l.dialogs.progressReached()[0], expected.size() / 2);
    EXPECT_LT(l.dialogs.progressReached()[0], expected.size());

    // Saved whole: every line, and the timer turning all along.
    EXPECT_TRUE(save());
    EXPECT_LT(worstMs, 250) << "the event loop's longest hold during the save";
    EXPECT_GT(gaps.turns(), 0);
    EXPECT_EQ(l.dialogs.count(DialogDouble::Kind::Progress), 2);
    EXPECT_GT(l.dialogs.progressReached().back(), 0) << "the progress followed the save";
    const QByteArray saved = FileBytes(path);
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "the saved log differs from the lines appended";
}

// Save Log pressed during a run (from one of its waits): the run goes on
// while the log is written; the file holds the log as it was at the press,
// and the lines that came meanwhile go into the next save.
TEST(LongLog, ASaveDuringARunLetsTheRunGoOnAndKeepsItsNewLinesForTheNextSave)
{
    LongLog l;
    FullDiskForTests roomy(qint64(1) << 40);
    l.append(kUnderAddressSanitizer ? 200000 : 400000);
    const QByteArray atThePress = l.saved;
    const QString path = l.out.filePath(QStringLiteral("run.log"));
    ASSERT_TRUE(WriteFileBytes(path, kContentBeforeTheSave));

    BusyState running;
    {
        BusyGuard run(running);
        ASSERT_TRUE(run);
        l.dialogs.answerText(path);
        EXPECT_FALSE(l.log->SaveLog(nullptr)) << "not written yet: it goes on in the run's turns";
        EXPECT_EQ(FileBytes(path), kContentBeforeTheSave);
        // The run: an exchange logged, then its yield.
        int exchanges = 0;
        while (FileBytes(path) == kContentBeforeTheSave && exchanges < 1000000) {
            l.log->EventLine(QStringLiteral("MEANWHILE %1").arg(exchanges++));
            WaitYields(0);
        }
        EXPECT_GE(exchanges, 1) << "the run went on while the save was under way";
    }
    const QByteArray first = FileBytes(path);
    EXPECT_TRUE(first == atThePress) << "the file holds the log as it was at the press";

    // The next save has the lines that came meanwhile.
    ASSERT_FALSE(l.saveLog().isEmpty());
    const QString next = QString::fromUtf8(FileBytes(l.out.filePath(QStringLiteral("run.log"))));
    EXPECT_TRUE(next.startsWith(QString::fromUtf8(atThePress)));
    EXPECT_TRUE(next.endsWith(QStringLiteral("\tMEANWHILE %1").arg(next.count(QStringLiteral("\tMEANWHILE ")) - 1)));
}

// Copying a long selection, lines on disk among them: a part at a time with
// its progress; the clipboard gets every line, and a cancelled copy leaves it
// as it was.
TEST(LongLog, CopyingALongSelectionGoesInPartsAndACancelLeavesTheClipboard)
{
    LongLog l;
    FullDiskForTests roomy(qint64(1) << 40);
    l.append(kUnderAddressSanitizer ? 100000 : 200000);
    LogView* pane = l.pane();
    pane->SelectAll();
    const QString expected = pane->SelectedText();
    ASSERT_GT(expected.size(), LogView::kCopyInOneGo);
    ASSERT_GT(pane->BytesOnDisk(), 0);

    QApplication::clipboard()->setText(QStringLiteral("what the clipboard held"));
    l.dialogs.cancelProgressAt(expected.size() / 2);
    pane->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("what the clipboard held"));

    pane->Copy();
    EXPECT_EQ(l.dialogs.count(DialogDouble::Kind::Progress), 2);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied.size(), expected.size());
    EXPECT_TRUE(copied == expected);
    EXPECT_TRUE(copied.startsWith(QStringLiteral("\n0000000 >>> 022000")));
}
