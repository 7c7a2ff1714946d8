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
#include <limits>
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
            char head[40];
            // As entries: a title, then its request and its answer indented under it.
            if (entries && n % 3 != 0)
                std::snprintf(head, sizeof head, "\t\t\t%s 0220%02X", n % 3 == 1 ? ">>>" : "<<<", n % 256);
            else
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
    bool entries = false;   // the lines as entries of three lines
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
// log's own bound on disk, a disk whose last 5 % are kept, a disk that fills
// during the run, one with no room at all, a cache folder that cannot be
// made, and settings of the bound that cannot be taken as they are. Memory
// stays bounded in every case; the disk the log takes is no more than its
// saved size and its bound; past the bound the log keeps its first part and
// its latest lines, one line at their place saying how many are left out
// between them and why in full, with the note beside it, in the pane and in
// the saved file; the place falls between two entries.
TEST(LongLog, ALongRunKeepsItsFirstPartAndItsLatestLinesWithinTheDiskItMayTake)
{
    const qint64 mb = 1 << 20;
    const qint64 huge = qint64(1) << 40;
    struct Case {
        const char* what;
        qint64 room;              // of the disk, for the log's file
        qint64 diskSize;          // the disk's size (the log keeps its last 5 % free)
        const char* limit;        // log/diskLimitMB; none: its default
        bool cacheIsAFile;
        bool entries;             // lines as entries of three lines
        const char* leftOutWhy;   // none: every line is kept
        qint64 mostOnDisk;
        const char* replaced;     // how the setting was taken, said once in the log
    } cases[] = {
        {"the disk takes the lines", huge, 0, nullptr, false, false, nullptr, huge, nullptr},
        {"the log's bound reached", huge, 0, "1", false, false, "the log's disk limit of 1 MB (log/diskLimitMB) is reached", mb, nullptr},
        {"the log's bound reached, in entries", huge, 0, "1", false, true, "the log's disk limit of 1 MB (log/diskLimitMB) is reached", mb, nullptr},
        {"the disk's last 5 % kept", 2 * mb, 20 * mb, nullptr, false, false, "the disk's last 5 % are kept free", mb, nullptr},
        {"the disk's last 5 % kept, in entries", 2 * mb, 20 * mb, nullptr, false, true, "the disk's last 5 % are kept free", mb, nullptr},
        {"the disk full mid-run", 2 * mb, 0, nullptr, false, false, "the disk is full", 2 * mb, nullptr},
        {"a disk with no room at all", 0, 0, nullptr, false, false, "the disk is full", 0, nullptr},
        {"a disk with no room at all, in entries", 0, 0, nullptr, false, true, "the disk is full", 0, nullptr},
        {"no cache folder", huge, 0, nullptr, true, false, "the cache folder %1 cannot be written", 0, nullptr},
        {"a bound of inf", 2 * mb, 20 * mb, "inf", false, false, "the disk's last 5 % are kept free", mb,
         "log/diskLimitMB=inf is more than a disk holds: the log has no limit but the disk's last 5 %"},
        {"a bound of 1e300", 2 * mb, 20 * mb, "1e300", false, false, "the disk's last 5 % are kept free", mb,
         "log/diskLimitMB=1e300 is more than a disk holds: the log has no limit but the disk's last 5 %"},
        {"a bound of -1", huge, 0, "-1", false, false, nullptr, huge,
         "log/diskLimitMB=-1 is no number of megabytes from 0 on: the default of 2048 MB is taken"},
        {"a bound of abc", huge, 0, "abc", false, false, nullptr, huge,
         "log/diskLimitMB=abc is no number of megabytes from 0 on: the default of 2048 MB is taken"},
    };
    const QString noteLead = QStringLiteral("Note: From here on this log keeps its first part and its latest lines");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LongLog l;
        l.entries = c.entries;
        if (c.limit) {
            ASSERT_TRUE(Settings::setValue(QLatin1String(LogSpill::kDiskLimitKey), QString::fromLatin1(c.limit)));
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
        const QString why = c.leftOutWhy ? QString::fromUtf8(c.leftOutWhy).arg(QDir::toNativeSeparators(LongLog::programCache()))
                                         : QString();
        LogView* pane = l.pane();
        {
            FullDiskForTests disk(c.room, c.diskSize);
            // Until lines are left out, and a little more: the note is there once.
            for (int i = 0; i < 200 && pane->LinesLeftOut() == 0; ++i)
                l.append(1000);
            l.append(1000);
            const QString said = pane->toPlainText();
            EXPECT_EQ(said.count(noteLead), c.leftOutWhy ? 1 : 0);
            // And much more: the note stays beside the lines left out, and is not said again.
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
        const QString text = QString::fromUtf8(saved);
        // A setting taken otherwise than it reads is said once, as a note of the log.
        const QString replacedNote = QStringLiteral("\tLOG\r\n\t\t\tNote: ") + QLatin1String(c.replaced ? c.replaced : "");
        EXPECT_EQ(text.count(QStringLiteral("\tLOG\r\n\t\t\tNote: log/diskLimitMB=")), c.replaced ? 1 : 0);
        if (c.replaced) {
            EXPECT_TRUE(text.contains(replacedNote + QStringLiteral("\r\n"))) << text.mid(text.indexOf(QStringLiteral("\tLOG")), 200).toStdString();
        }

        // The pane's first and last lines, as Ctrl+Home and Ctrl+End show them.
        if (!c.entries && !c.replaced) {
            l.key(Qt::Key_Home, Qt::ControlModifier);
            pane->repaint();
            EXPECT_EQ(pane->FirstLineInView(), 0);
            for (int row = 1; row <= 3; ++row)
                EXPECT_EQ(l.wordDoubleClickedOnRow(row), Numbered(row - 1));
            l.key(Qt::Key_End, Qt::ControlModifier);
            pane->repaint();
            EXPECT_EQ(pane->FirstLineInView() + pane->LinesInView(), pane->LineCount());
            EXPECT_EQ(l.wordDoubleClickedOnRow(pane->LinesInView() - 1), Numbered(l.appended - 1));
        }

        const QString all = QString::fromUtf8(l.saved);
        if (!c.leftOutWhy) {
            EXPECT_EQ(pane->LinesLeftOut(), 0);
            EXPECT_EQ(pane->LineCount(), l.appended + 1 + (c.replaced ? 2 : 0));
            if (!c.replaced) {
                EXPECT_TRUE(saved == l.saved) << "every line is saved as it came";
            }
            EXPECT_GT(onDisk, saved.size() - 2 * LogView::kHeldCharactersBound) << "the older lines are on disk";
            continue;
        }
        // The saved file: the first part, the line that says what is left out
        // and why, the note beside it, the latest lines.
        static const QRegularExpression kLeftOut(
            QStringLiteral("\r\n\\.\\.\\. (\\d+) lines left out: (.*) \\.\\.\\.\r\n(\t\t\tNote: [^\r\n]*)\r\n"));
        const QRegularExpressionMatch m = kLeftOut.match(text);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(text.count(QStringLiteral(" lines left out: ")), 1);
        EXPECT_EQ(m.captured(2), why);
        EXPECT_TRUE(m.captured(3).startsWith(QStringLiteral("\t\t\t") + noteLead + QStringLiteral(", the lines between left out: ") + why))
            << m.captured(3).toStdString();
        EXPECT_EQ(text.count(noteLead), 1) << "said once, and kept beside the lines left out";
        const QString first = text.left(m.capturedStart() + 2);
        const QString latest = text.mid(m.capturedEnd());
        // The first part as it came, with the log's note of the setting, if any.
        static const QRegularExpression kReplacedEntry(QStringLiteral("\r\n[^\r\n]*\tLOG\r\n\t\t\tNote: log/diskLimitMB=[^\r\n]*"));
        const QString firstAsCame = QString(first).remove(kReplacedEntry);
        EXPECT_EQ(firstAsCame.size() < first.size(), c.replaced != nullptr);
        EXPECT_TRUE(all.startsWith(firstAsCame)) << "the first part as it came";
        EXPECT_GE(first.size(), c.room == 0 || c.cacheIsAFile ? LogSpill::kFirstPartInMemory / 2 : mb / 2);
        EXPECT_TRUE(all.endsWith(latest)) << "the latest lines as they came";
        // (Entries of short lines keep the pane's bound of lines.)
        EXPECT_GE(latest.size(), LogView::kHeldCharactersBound / (c.entries ? 4 : 2));
        // The place falls between two entries: the first part ends with its
        // entry's answer, the latest lines begin with an entry's title.
        if (c.entries) {
            const QString lastKept = first.mid(first.lastIndexOf(QStringLiteral("\r\n"), first.size() - 3) + 2);
            EXPECT_TRUE(lastKept.startsWith(QStringLiteral("\t\t\t<<< "))) << lastKept.toStdString();
            EXPECT_FALSE(latest.startsWith(u'\t')) << latest.left(40).toStdString();
            EXPECT_TRUE(latest.left(7).toInt() % 3 == 0 && latest.at(7) == u' ') << latest.left(40).toStdString();
        }
        // Every line of the run is kept or counted; the two at the place are the log's own.
        const qsizetype savedLines = text.count(QStringLiteral("\r\n")) + 1;
        EXPECT_EQ(m.captured(1).toLongLong(), l.appended + 1 - (savedLines - 2 - (c.replaced ? 2 : 0)));
        EXPECT_EQ(pane->LinesLeftOut(), m.captured(1).toLongLong());
        // The pane shows the same lines, the left-out one and the note at their place.
        EXPECT_EQ(pane->LineCount(), savedLines);
        const qsizetype at = first.count(QStringLiteral("\r\n"));
        EXPECT_EQ(pane->LineText(at), m.captured(0).mid(2, m.capturedStart(3) - m.capturedStart() - 4));
        EXPECT_EQ(pane->LineText(at + 1), m.captured(3));
        EXPECT_EQ(pane->LineText(at + 2), latest.left(latest.indexOf(QStringLiteral("\r\n"))));

        // The run goes on: the lines that come are kept at the end, one more left out for each.
        const qsizetype before = pane->LinesLeftOut();
        l.append(50000);
        EXPECT_GT(pane->LinesLeftOut(), before);
        if (!c.entries) {
            EXPECT_EQ(l.wordDoubleClickedOnRow(pane->LinesInView() - 1), Numbered(l.appended - 1));
        }
        EXPECT_EQ(pane->toPlainText().count(QStringLiteral(" lines left out: ")), 1);
        EXPECT_EQ(pane->toPlainText().count(noteLead), 1);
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

// The setting log/diskLimitMB read as the log reads it: megabytes from 0 on;
// more than a disk holds is no limit but the disk's last 5 %; what is no
// number, negative or nan is the default; each replacement with its words.
TEST(LongLog, TheDiskLimitSettingIsTakenAsMegabytesOrSaidToBeReplaced)
{
    constexpr qint64 kMB = qint64(1) << 20;
    struct Case {
        const char* text;
        qint64 bytes;
        bool unlimited;
        bool replaced;
    } cases[] = {
        {"100", 100 * kMB, false, false},
        {"0", 0, false, false},
        {" 2.5 ", 5 * kMB / 2, false, false},
        {"8796093022206", 8796093022206 * kMB, false, false},
        {"inf", std::numeric_limits<qint64>::max(), true, true},
        {"1e300", std::numeric_limits<qint64>::max(), true, true},
        {"1e19", std::numeric_limits<qint64>::max(), true, true},
        {"-1", 2048 * kMB, false, true},
        {"-inf", 2048 * kMB, false, true},
        {"abc", 2048 * kMB, false, true},
        {"nan", 2048 * kMB, false, true},
        {"", 2048 * kMB, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LogDiskLimit limit = ReadLogDiskLimit(QString::fromLatin1(c.text), LogSpill::kDefaultDiskLimitMB);
        EXPECT_EQ(limit.bytes, c.bytes);
        EXPECT_EQ(limit.unlimited, c.unlimited);
        EXPECT_EQ(!limit.replaced.isEmpty(), c.replaced);
        if (c.replaced) {
            EXPECT_TRUE(limit.replaced.startsWith(QStringLiteral("log/diskLimitMB=") + QString::fromLatin1(c.text).trimmed()))
                << limit.replaced.toStdString();
        }
    }

    // Where the disk takes none of the log, its first part stays in memory,
    // up to a number of bytes, while the pane holds a number of characters:
    // a log of letters of three bytes each fills that part at its first
    // spill, and the note of the setting, said after it, is among the lines
    // then left out. The saved log still says how the setting was taken.
    const QString replaced = QStringLiteral("log/diskLimitMB=abc is no number of megabytes from 0 on: the default of 2048 MB is taken");
    for (const bool cacheIsAFile : {true, false}) {
        SCOPED_TRACE(cacheIsAFile ? "the cache folder cannot be written" : "a disk with no room");
        LongLog l;
        ASSERT_TRUE(Settings::setValue(QLatin1String(LogSpill::kDiskLimitKey), QStringLiteral("abc")));
        if (cacheIsAFile) {
            ASSERT_TRUE(WriteFileBytes(l.cacheFolder(), "not a folder"));
        }
        QString entry;
        const QString text = QStringLiteral(" \u30bf\u30b0\u306e\u30c6\u30ad\u30b9\u30c8").repeated(8);
        for (int i = 0; i < 1000; ++i)
            entry += QStringLiteral("\r\n") + Numbered(i) + text;
        {
            FullDiskForTests disk(cacheIsAFile ? qint64(1) << 40 : 0);
            for (int i = 0; i < 60; ++i) {
                l.log->Append(entry);
                l.pane();
            }
        }
        ASSERT_GT(l.pane()->LinesLeftOut(), 0);
        const QString path = l.saveLog();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(FileBytes(path)).contains(replaced));
    }
}
