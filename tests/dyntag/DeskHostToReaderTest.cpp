// The host-to-reader demos as a user runs them on the delivered desk: the field window's
// "Host sends a file to the reader..." says what the host sends, and START in the FTM
// DEMOS tab reads it, whichever comes first, the first time and every time after. The
// desk's air time is off for speed; the dynamic tag lies alone on the antenna, as the
// window's follow rule lays it.

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DemoFixture.h"
#include "SrecCat.h"
#include "dyntag/DynTagDemoPanel.h"
#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "simfield/frmSimulatedField.h"

namespace {

// The delivered desk's dynamic tag and the earlier revision's beside it.
constexpr char kDeskUid[] = "E002270000A1B2C3";
constexpr char kSecondDynamicUid[] = "E002250000A1B2C4";

// What the mailbox holds when the run starts.
enum class Before {
    DeliveredDesk,    // the desk's "Hello from the host", HOST_PUT_MSG set
    HostToReaderRun,  // the host's verdict of the last run, already read
    ReaderToHostRun,  // the reader's closing acknowledge, taken by the host
    // The window closed during a run of the demo, and opened again.
    ClosedInHostToReaderRun,
    ClosedInReaderToHostRun,
    // The STOP of another window (the ISO15693 window of a VLO2K) pressed while nothing ran.
    StopOfAnotherWindow,
};
enum class Asked { BeforeStart, AfterStart };

struct DeskCase {
    bool picture;
    bool fast;
    Before before;
    Asked asked;
};

std::string NameOf(const DeskCase& c)
{
    static const char* const befores[] = {"delivered desk",
                                          "after an H2R run",
                                          "after an R2H run",
                                          "opened again after a close during an H2R run",
                                          "opened again after a close during an R2H run",
                                          "after the VLO2K window's STOP"};
    return std::string(c.picture ? "image" : "data") + (c.fast ? ", fast" : ", normal rate") + ", " +
           befores[int(c.before)] + (c.asked == Asked::BeforeStart ? ", host asked before START" : ", host asked after START");
}

void PrintTo(const DeskCase& c, std::ostream* os) { *os << NameOf(c); }

// A small picture the picture box can show.
QByteArray Picture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpeg;
}

QByteArray PaddedToWords(QByteArray bytes)
{
    while (bytes.size() % 4)
        bytes += '\0';
    return bytes;
}

class DeskDemo : public DynTagDemoTest {
protected:
    void SetUp() override
    {
        DynTagDemoTest::SetUp();
        before_ = QDir::currentPath();
        // The current revision saves the received picture in the working folder.
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    void TearDown() override
    {
        field.reset();
        QDir::setCurrent(before_);
        DynTagDemoTest::TearDown();
    }

    // The delivered desk with these tags on the antenna, the VX40GR64K window on its demos
    // tab and the field window beside it.
    void OpenOnDesk(std::initializer_list<const char*> onAntenna = {kDeskUid})
    {
        window.reset();
        field.reset();
        ASSERT_TRUE(sim.LoadDefaultFieldWithoutAirTime()) << sim.LastError();
        const nlohmann::json tags = sim.TagList();
        for (const auto& t : tags) {
            bool on = false;
            for (const char* uid : onAntenna)
                on = on || t["id"].get<std::string>() == uid;
            ASSERT_TRUE(sim.SetTagOnAntenna(t["index"].get<int>(), on));
        }
        OpenTheWindow();
        field = std::make_unique<frmSimulatedField>();
        sim.ClearTrace();
    }
    // The VX40GR64K window (again), on its demos tab, the desk as it is.
    void OpenTheWindow()
    {
        window.reset();
        FillVx40grProduct("VX40GR64K");
        tw::AppState& app = tw::App();
        app.gProduct.NbAdressByte = app.gProduct.NbAdressByteRF = 2;
        app.gLastByteAddress = app.gMemorySizeBytes - 1;
        window = RevisionWindow("VX40GR64K");
        panel = window->demoPanel;
        window->tabStripchoice->setCurrentIndex(7);
        panel->optLogManagement[0]->setChecked(true);
    }
    // The window closed while a demo runs: the host-to-reader one waiting for a host that
    // was never asked, or the reader-to-host one with a file. The close is held until the
    // run has stopped, then made.
    void CloseDuringARun(bool hostToReader)
    {
        window->show();
        panel->optDemo[hostToReader ? 4 : 0]->setChecked(true);
        if (!hostToReader)
            LoadData(RandomImage(2000, 78));
        bool closedInRun = false;
        QTimer::singleShot(0, window.get(), [this, &closedInRun] {
            closedInRun = window->busy();
            window->close();
        });
        (hostToReader ? panel->cmd_START_H2R_DEMOS : panel->cmd_START_R2H_DEMOS)->click();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(closedInRun);
        ASSERT_FALSE(window->isVisible());
        ASSERT_FALSE(window->busy());
    }
    // STOP of the ISO15693 window of a VLO2K, with no run of its own.
    void PressTheVlo2kWindowsStop()
    {
        FillProduct(QStringLiteral("VLO2K"), 2, 4, 256, 4);
        frmQA70NX_ISO15693_UI vlo2k;
        vlo2k.cmdStopCommand->click();
    }
    int DeskRow() const
    {
        for (int r = 0; r < field->lstDesk->rowCount(); ++r)
            if (field->lstDesk->item(r, 3)->text() == QLatin1String(kDeskUid))
                return r;
        return -1;
    }
    // The dynamic tag's place on the board's desk.
    int DeskIndex() const
    {
        for (const auto& t : sim.TagList())
            if (t["id"] == kDeskUid)
                return t["index"].get<int>();
        return -1;
    }
    // In the field window: the dynamic tag's row, what its host sends, the file.
    void HostSends(bool picture, const QByteArray& bytes)
    {
        field->lstDesk->selectRow(DeskRow());
        field->cboHostSends->setCurrentIndex(picture ? 1 : 0);
        dialogs.clear();
        dialogs.answerText(File(picture ? QStringLiteral("host.jpg") : QStringLiteral("host.bin"), bytes));
        field->cmdHostSendFile->click();
        EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    }
    // One host-to-reader run of the demo, the host asked before START or while it runs.
    void Run(bool picture, Asked asked, const QByteArray& bytes)
    {
        panel->optDemo[picture ? 3 : 4]->setChecked(true);
        window->log().ClearLog();
        if (asked == Asked::BeforeStart)
            HostSends(picture, bytes);
        else
            QTimer::singleShot(0, field.get(), [this, picture, bytes] { HostSends(picture, bytes); });
        // A run that would never end is stopped long after one that goes on has ended.
        QTimer::singleShot(60000, panel, [this] {
            stoppedByTest = true;
            panel->cmdStop_H2R_Demo->click();
        });
        panel->cmd_START_H2R_DEMOS->click();
    }
    void FastDataRate()
    {
        window->tabStripchoice->setCurrentIndex(0);
        window->chkFastOption->click();
        ASSERT_TRUE(window->chkFastOption->isChecked());
        window->tabStripchoice->setCurrentIndex(7);
    }
    QString Log() const { return window->LogText(); }

    std::unique_ptr<frmSimulatedField> field;
    bool stoppedByTest = false;

private:
    QString before_;
};

class DeskHostToReader : public DeskDemo, public ::testing::WithParamInterface<DeskCase> {};

TEST_P(DeskHostToReader, TheTransferEndsWithTheDataOrThePictureShown)
{
    const DeskCase& c = GetParam();
    OpenOnDesk();
    if (HasFatalFailure())
        return;
    if (c.before == Before::ClosedInHostToReaderRun || c.before == Before::ClosedInReaderToHostRun) {
        CloseDuringARun(c.before == Before::ClosedInHostToReaderRun);
        if (HasFatalFailure())
            return;
        OpenTheWindow();
    } else if (c.before == Before::StopOfAnotherWindow) {
        PressTheVlo2kWindowsStop();
        OpenTheWindow();
    }
    if (c.before == Before::HostToReaderRun) {
        Run(false, Asked::BeforeStart, RandomImage(500, 71));
        ASSERT_TRUE(Log().contains("---> TRANSFER DONE SUCCESSFULLY ")) << Log().toStdString();
    } else if (c.before == Before::ReaderToHostRun) {
        panel->optDemo[0]->setChecked(true);
        LoadData(RandomImage(400, 72));
        panel->cmd_START_R2H_DEMOS->click();
        ASSERT_TRUE(Log().contains("---> TRANSFER DONE SUCCESSFULLY ")) << Log().toStdString();
    }
    if (c.fast)
        FastDataRate();
    const QByteArray sent = c.picture ? Picture() : RandomImage(700, 73);
    ASSERT_FALSE(sent.isEmpty());
    Run(c.picture, c.asked, sent);

    const QString log = Log();
    EXPECT_FALSE(stoppedByTest);
    EXPECT_TRUE(log.contains("---> CRC COMPARISON OK ")) << log.toStdString();
    EXPECT_TRUE(log.contains("---> TRANSFER DONE SUCCESSFULLY "));
    EXPECT_FALSE(log.contains("!!!")) << log.toStdString();
    const QByteArray padded = PaddedToWords(sent);
    EXPECT_EQ(panel->txtH2RBytesNumber->text(), QString::number(padded.size()));
    EXPECT_EQ(panel->txtH2Rcrc->text().size(), 8);
    if (c.picture) {
        EXPECT_TRUE(panel->pict_H2R_demo->isVisibleTo(panel));
        EXPECT_FALSE(panel->pict_H2R_demo->pixmap().isNull());
        QFile saved(dir.filePath("downloaded_picture.jpg"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), padded);
    } else {
        EXPECT_TRUE(panel->rtfDemoR2HEdit->isVisibleTo(panel));
        EXPECT_EQ(panel->rtfDemoR2HEdit->toPlainText(), QString::fromLatin1(padded.toHex().toUpper()));
    }
    // The file taken whole: the field window shows no file of the host's any more.
    field->RefreshLive();
    EXPECT_FALSE(field->lblHostFile->isVisibleTo(field.get())) << field->lblHostFile->text().toStdString();
}

std::vector<DeskCase> DeskCases()
{
    std::vector<DeskCase> cases;
    for (const bool picture : {false, true})
        for (const bool fast : {false, true})
            for (const auto& [before, asked] : {std::pair{Before::DeliveredDesk, Asked::BeforeStart},
                                                {Before::DeliveredDesk, Asked::AfterStart},
                                                {Before::HostToReaderRun, Asked::BeforeStart},
                                                {Before::HostToReaderRun, Asked::AfterStart},
                                                {Before::ReaderToHostRun, Asked::BeforeStart}})
                cases.push_back({picture, fast, before, asked});
    // Nothing of a window closed during a run, or of another window's STOP, stops a later
    // run: every demo runs as on a fresh start.
    for (const Before before : {Before::ClosedInHostToReaderRun, Before::ClosedInReaderToHostRun,
                                Before::StopOfAnotherWindow})
        for (const bool picture : {false, true})
            for (const Asked asked : {Asked::BeforeStart, Asked::AfterStart})
                cases.push_back({picture, false, before, asked});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Desk, DeskHostToReader, ::testing::ValuesIn(DeskCases()),
                         [](const ::testing::TestParamInfo<DeskCase>& info) {
                             std::string name = NameOf(info.param);
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A second dynamic tag on the antenna: the first request the two answer differently
// collides. The collision is named in the log at once, never resent as a busy tag.
TEST_F(DeskDemo, TwoDynamicTagsOnTheAntennaNameTheCollision)
{
    for (const bool hostToReader : {true, false}) {
        const char* what = hostToReader ? "host to reader" : "reader to host";
        OpenOnDesk({kDeskUid, kSecondDynamicUid});
        if (HasFatalFailure())
            return;
        if (hostToReader) {
            Run(false, Asked::BeforeStart, RandomImage(300, 74));
        } else {
            panel->optDemo[0]->setChecked(true);
            LoadData(RandomImage(300, 75));
            sim.ClearTrace();
            panel->cmd_START_R2H_DEMOS->click();
        }
        const QString log = Log();
        EXPECT_TRUE(log.contains("!!! COLLISION: MORE THAN ONE TAG ANSWERED : DEMO ENDED !!!")) << what << log.toStdString();
        EXPECT_FALSE(log.contains("NO CLEAN ANSWER")) << what;
        EXPECT_FALSE(log.contains("TRANSFER DONE SUCCESSFULLY")) << what;
        EXPECT_EQ(panel->txtRetryNumber->text(), "0") << what;
        // The collided request went once, and nothing after it. Requests the two tags answer
        // alike (the same password, the same register writes) collide with nothing.
        const QStringList sent = Requests();
        ASSERT_FALSE(sent.isEmpty()) << what;
        EXPECT_EQ(sent.count(sent.last()), 1) << what << ": " << sent.join(' ').toStdString();
        if (hostToReader) {
            EXPECT_EQ(sent.size(), 1) << what << ": " << sent.join(' ').toStdString();
        }
    }
}

// The host never asked to send: the tag answers every read, and the run says that no
// frame came from the host, not that the tag gave no clean answer.
TEST_F(DeskDemo, ARunTheHostSentNothingToSaysSo)
{
    OpenOnDesk();
    if (HasFatalFailure())
        return;
    panel->optDemo[4]->setChecked(true);
    panel->cmd_START_H2R_DEMOS->click();
    const QString log = Log();
    EXPECT_TRUE(log.contains("!!! THE TAG ANSWERED BUT NO HOST FRAME CAME AFTER 1000 RESENDS : DEMO ENDED !!!"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("NO CLEAN ANSWER"));
    EXPECT_FALSE(log.contains("SOFTWARE ENDED"));
    EXPECT_FALSE(panel->txtH2RBytesNumber->isVisibleTo(panel));
}

// A file the host was asked to send and the reader never took: the field window shows it
// and withdraws it; a reader-to-host demo that meets it says the mailbox holds the host's
// message, and runs once it is withdrawn. The mailbox's switch in that demo's set-up
// empties away a host frame that lay unread: the field window counts only what the reader
// read, and says the frame was lost and the file must be sent again.
TEST_F(DeskDemo, AHostFileNotTakenIsShownNamedByTheReaderToHostDemoAndWithdrawn)
{
    OpenOnDesk();
    if (HasFatalFailure())
        return;
    HostSends(false, RandomImage(600, 76));
    field->RefreshLive();
    EXPECT_TRUE(field->lblHostFile->isVisibleTo(field.get()));
    EXPECT_TRUE(field->lblHostFile->text().contains(
        "The host of E002270000A1B2C3 sends data (600 bytes), not yet taken: the reader has read 0 of its 3 frames"))
        << field->lblHostFile->text().toStdString();
    EXPECT_TRUE(field->cmdHostWithdraw->isEnabled());

    panel->optDemo[0]->setChecked(true);
    LoadData(RandomImage(300, 77));
    panel->cmd_START_R2H_DEMOS->click();
    QString log = Log();
    EXPECT_TRUE(log.contains("!!! ERROR DETECTED DURING WRITE MSG!!!")) << log.toStdString();
    EXPECT_TRUE(log.contains("!!! THE MAILBOX HOLDS THE HOST'S MESSAGE, NOT YET READ : THE READER'S CANNOT BE PUT !!!"));
    field->RefreshLive();
    EXPECT_TRUE(field->lblHostFile->isVisibleTo(field.get()));
    // The switch emptied away the desk's own message: the host's frame 1 came after it.
    EXPECT_EQ(field->lblHostFile->text().toStdString(),
              "The host of E002270000A1B2C3 sends data (600 bytes), not yet taken: the reader has read 0 of its 3 frames");

    // Met again, the demo's switch empties frame 1 away; the host goes on with frame 2.
    window->log().ClearLog();
    panel->cmd_START_R2H_DEMOS->click();
    log = Log();
    EXPECT_TRUE(log.contains("WRITE DYN REGISTER @00")) << log.toStdString();
    EXPECT_TRUE(log.contains("!!! THE MAILBOX HOLDS THE HOST'S MESSAGE, NOT YET READ : THE READER'S CANNOT BE PUT !!!"));
    field->RefreshLive();
    const std::string lost = "; its frame 1 was lost at the mailbox's switch before the reader read it: the file "
                             "must be sent again";
    EXPECT_EQ(field->lblHostFile->text().toStdString(),
              "The host of E002270000A1B2C3 sends data (600 bytes), not yet taken: the reader has read 0 of its 3 "
              "frames" + lost);
    // The next host-to-reader run finds the gap; frame 3 then lies unread.
    panel->optDemo[4]->setChecked(true);
    window->log().ClearLog();
    panel->cmd_START_H2R_DEMOS->click();
    log = Log();
    EXPECT_TRUE(log.contains("!!! FRAMES LOST IN THE MAILBOX : FRAME 1 NOT RECEIVED !!!")) << log.toStdString();
    field->RefreshLive();
    EXPECT_EQ(field->lblHostFile->text().toStdString(),
              "The host of E002270000A1B2C3 sends data (600 bytes), not yet taken: the reader has read 1 of its 3 "
              "frames" + lost);
    panel->optDemo[0]->setChecked(true);
    LoadData(RandomImage(300, 77));

    field->lstDesk->selectRow(DeskRow());
    dialogs.clear();
    field->cmdHostWithdraw->click();
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0) << dialogs.messages().join(u'\n').toStdString();
    EXPECT_FALSE(field->lblHostFile->isVisibleTo(field.get())) << field->lblHostFile->text().toStdString();
    EXPECT_FALSE(field->cmdHostWithdraw->isEnabled());
    const nlohmann::json state = sim.TagState(DeskIndex());
    EXPECT_FALSE(state["host"].contains("sending")) << state["host"].dump();
    // The host's unread frame left the mailbox with the file.
    const int mbCtrl = std::stoi(state["dynamicRegisters"]["MB_CTRL_Dyn"].get<std::string>(), nullptr, 16);
    EXPECT_EQ(mbCtrl & 0x02, 0) << state["dynamicRegisters"].dump();

    window->log().ClearLog();
    panel->cmd_START_R2H_DEMOS->click();
    log = Log();
    EXPECT_TRUE(log.contains("---> TRANSFER DONE SUCCESSFULLY ")) << log.toStdString();
    EXPECT_FALSE(log.contains("!!!"));
}

} // namespace
