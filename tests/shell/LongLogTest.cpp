// A log left growing for hours: the pane holds a bounded part of it in memory
// and the older lines on disk, in a file of the user's cache folder, and
// still shows, copies and saves every line; Clear Log empties both; a disk
// that cannot take the lines is said once and they stay in memory.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include <sys/stat.h>

#include "EnvironmentVariable.h"
#include "TempConfig.h"
#include "TestFiles.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/SaveFile.h"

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
    // The files of the program's cache folder, by their permissions: those
    // with a name, and those the program holds open there without one.
    QList<QFile::Permissions> spillFiles() const
    {
        QList<QFile::Permissions> files;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        EXPECT_TRUE(folder.startsWith(cacheFolder()));
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            files << f.permissions();
        for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
            const QString target = fd.symLinkTarget();
            struct stat st {};
            if (target.startsWith(folder + u'/') && target.endsWith(QStringLiteral(" (deleted)"))
                && ::stat(QFile::encodeName(fd.filePath()).constData(), &st) == 0) {
                QFile::Permissions p;
                if (st.st_mode & S_IRUSR) p |= QFile::ReadOwner;
                if (st.st_mode & S_IWUSR) p |= QFile::WriteOwner;
                if (st.st_mode & S_IRGRP) p |= QFile::ReadGroup;
                if (st.st_mode & S_IWGRP) p |= QFile::WriteGroup;
                if (st.st_mode & S_IROTH) p |= QFile::ReadOther;
                if (st.st_mode & S_IWOTH) p |= QFile::WriteOther;
                files << p;
            }
        }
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

qsizetype Count(const QString& text, const QString& what) { return text.count(what); }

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

// A disk with no room at all, one that fills during the run, and a cache
// folder that cannot be made: the log says so once, keeps the lines in memory
// from there on, and Save Log still writes every line.
TEST(LongLog, ADiskThatCannotTakeTheLinesIsSaidOnceAndNothingIsLost)
{
    struct Case {
        const char* what;
        std::optional<qint64> room;   // none: the real disk
        bool cacheIsAFile;
    } cases[] = {
        {"full disk", 0, false},
        {"disk full during the run", 1 << 20, false},
        {"cache folder cannot be made", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LongLog l;
        if (c.cacheIsAFile) {
            ASSERT_TRUE(WriteFileBytes(l.cacheFolder(), "not a folder"));
        }
        {
            std::optional<FullDiskForTests> full;
            if (c.room)
                full.emplace(*c.room);
            l.append(100000);
            QCoreApplication::processEvents();
        }
        const QString text = l.log->LogText();
        EXPECT_EQ(Count(text, kKeptInMemory), 1) << "said once";
        const qsizetype note = text.indexOf(kKeptInMemory);
        EXPECT_TRUE(text.lastIndexOf(QStringLiteral("\t\t\tNote: The older lines of this log"), note) > 0);
        EXPECT_EQ(Count(l.pane()->toPlainText(), kKeptInMemory), 1);
        EXPECT_GT(l.pane()->HeldLines(), LogView::kHeldLinesBound) << "the lines stay in memory";

        // The run goes on; what comes is logged and nothing is said again.
        l.log->EventLine(QStringLiteral("AFTER"));
        l.pane();
        EXPECT_EQ(Count(l.log->LogText(), kKeptInMemory), 1);
        EXPECT_TRUE(l.pane()->LineText(l.pane()->LineCount() - 1).endsWith(QStringLiteral("\tAFTER")));

        // Save Log writes every line: those on disk before it filled, those
        // kept in memory, the note among them.
        const QString path = l.saveLog();
        ASSERT_FALSE(path.isEmpty());
        QString saved = QString::fromUtf8(FileBytes(path));
        const QString noteLead = QStringLiteral("\tLOG\r\n\t\t\tNote: The older lines of this log");
        const qsizetype lead = saved.indexOf(noteLead);
        ASSERT_GT(lead, 0);
        const qsizetype noteStart = saved.lastIndexOf(QStringLiteral("\r\n"), lead);
        saved.remove(noteStart, saved.indexOf(QStringLiteral("\r\n"), lead + noteLead.size()) - noteStart);
        const QString expected = QString::fromUtf8(l.saved);
        EXPECT_TRUE(saved.startsWith(expected));
        // The stamp line of AFTER: CR LF, date and time, TAB, title.
        EXPECT_EQ(saved.size(), expected.size() + 2 + 19 + 1 + 5);
        EXPECT_TRUE(saved.endsWith(QStringLiteral("\tAFTER")));
    }
}
