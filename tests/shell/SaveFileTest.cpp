// Saves are whole or not at all: the helper every save goes through, and the
// shell's saves (Save Log, the notes, the usage files) on a full disk.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>

#include "TestFiles.h"
#include "FullDisk.h"
#include "TempConfig.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "shell/NotesWindow.h"
#include "shell/SaveFile.h"
#include "shell/Settings.h"
#include "shell/UsageFiles.h"

using namespace tw;

namespace {

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().Reset();
        Settings::resetNotSavedReport();
    }
    void TearDown() override
    {
        Settings::resetNotSavedReport();
        App().Reset();
    }
    TempConfig config;
    QTemporaryDir out;
    DialogDouble dialogs;
};

TEST_F(SaveFileTest, AWholeSaveReplacesTheFile)
{
    const QString path = out.filePath("a.bin");
    const QByteArray big(300000, 'x');   // more than any write buffer
    for (const QByteArray& bytes : {QByteArray("short"), big, QByteArray()}) {
        const SaveOutcome saved = WriteWholeFile(path, bytes);
        EXPECT_TRUE(saved.saved) << saved.reason.toStdString();
        EXPECT_TRUE(saved.reason.isEmpty());
        EXPECT_EQ(FileBytes(path), bytes);
    }
}

TEST_F(SaveFileTest, AFileInAMissingFolderGivesTheReason)
{
    const SaveOutcome saved = WriteWholeFile(out.filePath("no/such/folder/x.log"), "x");
    EXPECT_FALSE(saved.saved);
    EXPECT_FALSE(saved.reason.isEmpty());
}

// A real full file system, where the machine has one for the test (for
// instance a small tmpfs): TAGWERK_FULL_DISK_DIR names an empty folder on it.
TEST_F(SaveFileTest, ARealFullDiskKeepsTheOldFile)
{
    const QString dir = qEnvironmentVariable("TAGWERK_FULL_DISK_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "TAGWERK_FULL_DISK_DIR names no small file system";
    const QString path = dir + "/kept.txt";
    ASSERT_TRUE(WriteWholeFile(path, kContentBeforeTheSave).saved);
    {
        // Fill what is left.
        QFile filler(dir + "/filler");
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
    }
    const SaveOutcome saved = WriteWholeFile(path, QByteArray(100, 'n'));
    QFile::remove(dir + "/filler");
    EXPECT_FALSE(saved.saved);
    EXPECT_EQ(saved.reason, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(FileBytes(path), kContentBeforeTheSave);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.txt"});
    QFile::remove(path);
}

// Every save of the shell, on a full disk: the old file stays, the user is
// told why, and the folder is not remembered for the next dialog.
struct ShellSave {
    const char* name;
    const char* fileName;
    const char* messageLead;
    std::function<void(const QString& path, DialogDouble& dialogs)> save;
};

const ShellSave kShellSaves[] = {
    {"Save Log", "exchanges.log", "The log could not be saved",
     [](const QString& path, DialogDouble& dialogs) {
         ExchangeLog log;
         log.SetRemembersLogFolder(true);
         log.EventLine("INVENTORY");
         dialogs.answerText(path);
         EXPECT_FALSE(log.SaveLog(nullptr));
         EXPECT_TRUE(App().gLastLogFolder.isEmpty());
     }},
    {"notes", "notes.txt", "The notes could not be saved",
     [](const QString& path, DialogDouble& dialogs) {
         frmMementoFile notes;
         notes.rtfMementoEdit->setPlainText("a note that does not fit");
         dialogs.answerText(path);
         notes.cmdSaveMementoFile->click();
         EXPECT_EQ(notes.rtfMementoEdit->toPlainText(), "a note that does not fit");
     }},
    {"usage settings", nullptr, "Settings are not saved: ",
     [](const QString&, DialogDouble&) { EXPECT_FALSE(SaveUsageSettings("/somewhere/", "&h00FFFFFF")); }},
    {"log folder", nullptr, "Settings are not saved: ",
     [](const QString&, DialogDouble&) { EXPECT_FALSE(SaveLogFolder("/somewhere/")); }},
};

TEST_F(SaveFileTest, EveryShellSaveOnAFullDiskKeepsTheOldFileAndSaysWhy)
{
    for (const ShellSave& s : kShellSaves) {
        for (const qint64 room : kFullDiskRooms) {
            SCOPED_TRACE(s.name);
            Settings::resetNotSavedReport();
            QTemporaryDir dir;
            QString path;
            if (s.fileName) {
                path = dir.filePath(QString::fromLatin1(s.fileName));
            } else {
                QDir().mkpath(UsageConfigFolder());
                path = QString::fromLatin1(s.name) == "usage settings" ? UsageSettingsPath() : UsageLogFolderPath();
                for (const QString& f : QDir(UsageConfigFolder()).entryList(QDir::Files))
                    QFile::remove(UsageConfigFolder() + "/" + f);
            }
            const QStringList usageBefore = QDir(UsageConfigFolder()).entryList(QDir::Files);
            ExpectFullDiskKeepsTheOldFile(path, [&] { s.save(path, dialogs); }, QString::fromLatin1(s.messageLead),
                                          room);
            if (s.fileName) { // the folder of a failed save is not written for the next run
                EXPECT_EQ(QDir(UsageConfigFolder()).entryList(QDir::Files), usageBefore);
            }
        }
    }
}

} // namespace
