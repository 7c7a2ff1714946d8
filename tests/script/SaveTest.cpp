// The script tool's saves: whole or not at all, and never a script that
// would come back different.

#include "script/ScriptFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FullDisk.h"
#include "shell/UsageFiles.h"

namespace {

// Drives the script window's two save buttons through queued dialog answers, then looks at what
// lies on disk. One test repeats both saves for each entry of kFullDiskRooms; the other offers
// text that Latin-1 cannot hold over an existing file, then text that it can. The path must be
// queued before the click, because the click itself asks for it.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ScriptTest, SavesOnAFullDiskKeepTheOldFileAndSayWhy)
{
    struct Save {
        const char* name;
        const char* messageLead;
        std::function<void(frmQA70NX_Script&)> click;
    };
    const Save saves[] = {
        {"script", "The script could not be saved", [](frmQA70NX_Script& w) { w.cmdScriptSave->click(); }},
        {"script log", "The log could not be saved", [](frmQA70NX_Script& w) { w.cmdSaveScriptLog->click(); }},
    };
    // Both sources need content: with an empty editor or an empty log the click opens no dialog,
    // so no save would be tried.
    window->scriptLog().EventLine("ECHO");
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("REM, a\nQA70NX_ECHO"));
    for (const Save& s : saves) {
        for (const qint64 room : kFullDiskRooms) {
            SCOPED_TRACE(s.name);
            // A new folder for each pairing of save and room, so no file from an earlier round can
            // pass for the old one.
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("saved.txt"));
            ExpectFullDiskKeepsTheOldFile(
                path,
                [&] {
                    dialogs.answerText(path);
                    s.click(*window);
                },
                QString::fromLatin1(s.messageLead), room);
            // The folder of a save that failed is not the next run's start.
            EXPECT_FALSE(QFile::exists(tw::UsageSettingsPath()));
            EXPECT_FALSE(QFile::exists(tw::UsageLogFolderPath()));
            EXPECT_TRUE(window->cmdScriptSave->isEnabled());
        }
    }
}

TEST_F(ScriptTest, AScriptWithCharactersBeyondLatin1IsRefusedNotSavedWithQuestionMarks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.txt"));
    {
        // The inner scope closes the file before the first save, so its bytes are on disk to be
        // compared.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("REM, old\r\n");
    }
    for (const QString& text : {QStringLiteral("REM, 20 \u20AC\nQA70NX_ECHO"), QStringLiteral("REM, \u0141\u00F3d\u017A")}) {
        dialogs.clear();
        window->rtfScriptLoadFileEdit->setPlainText(text);
        dialogs.answerText(path);
        window->cmdScriptSave->click();
        EXPECT_EQ(ReadAll(path), QByteArray("REM, old\r\n"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages()[0].startsWith("The script could not be saved: ")) << dialogs.messages()[0].toStdString();
        EXPECT_EQ(window->rtfScriptLoadFileEdit->toPlainText(), text);
    }
    // Latin-1 beyond ASCII is a script file's own text and is saved as such.
    window->rtfScriptLoadFileEdit->setPlainText(QStringLiteral("REM, caf\u00E9 \u00B5s"));
    dialogs.answerText(path);
    window->cmdScriptSave->click();
    // One byte per character: U+00E9 becomes E9 and U+00B5 becomes B5, where UTF-8 would write two
    // bytes for each.
    EXPECT_EQ(ReadAll(path), QByteArray("REM, caf\xE9 \xB5s"));
}
