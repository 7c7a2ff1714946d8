// About box, notes window and the Help menu's outside program.

#include "ShellWindowFixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include "shell/AboutBox.h"
#include "shell/NotesWindow.h"
#include "shell/UsageFiles.h"

namespace {
// Catches the URLs the program hands to the desktop, so no browser starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};
} // namespace

using SmallWindows = ShellWindowTest;

TEST_F(SmallWindows, AboutBoxShowsTheVersionAndOpensTheMakersPage)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), "   About QA70NX development software");
    EXPECT_EQ(about.lblVersion->text(), "VERSION 2.3.1");
    EXPECT_TRUE(about.lblTitle->text().startsWith("SOFTWARE FOR \r\n\r\n              QA70NX demonstration board"));
    UrlCatcher catcher;
    about.lblInternetLink->setText("https://elsewhere.example/");   // the label's text is not what opens
    about.lblInternetLink_Click();
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl(kMakerProductPage));
}

TEST_F(SmallWindows, HexorelAbsentIsSilent)
{
    Start();
    dialogs.clear();
    main->mnuHexorelExe_Click();
    EXPECT_TRUE(dialogs.questions().empty());
}

TEST_F(SmallWindows, NotesAreSavedAndLoadedWholeAndTheFolderRemembered)
{
    Start();
    frmMementoFile notes;
    // An empty pane asks nothing.
    notes.cmdSaveMementoFile->click();
    EXPECT_TRUE(dialogs.questions().empty());

    QTemporaryDir dir;
    const QString file = dir.path() + "/notes.txt";
    notes.rtfMementoEdit->setPlainText("line one\nline two");
    dialogs.answerText("  " + file + "  ");
    notes.cmdSaveMementoFile->click();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()), "line one\nline two");
    EXPECT_EQ(dialogs.last(tw::DialogDouble::Kind::SaveFile)->filter, "txt File (*.txt)");
    EXPECT_EQ(dialogs.last(tw::DialogDouble::Kind::SaveFile)->folder, tw::App().gLastFolder);
    // The new folder goes to the usage file; this run keeps its start folder.
    QFile usage(tw::UsageSettingsPath());
    ASSERT_TRUE(usage.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(usage.readAll()).startsWith("\"" + dir.path() + "/\""));
    EXPECT_EQ(tw::App().gLastFolder, tw::ProgramFolder());

    // Loading replaces the notes; a cancelled dialog keeps them.
    notes.rtfMementoEdit->setPlainText("something else");
    dialogs.answerText(file);
    notes.cmdLoadMementoFile->click();
    EXPECT_EQ(notes.rtfMementoEdit->toPlainText(), "line one\nline two");
    notes.cmdLoadMementoFile->click();
    EXPECT_EQ(notes.rtfMementoEdit->toPlainText(), "line one\nline two");
}

#include "SmallWindowsTest.moc"
