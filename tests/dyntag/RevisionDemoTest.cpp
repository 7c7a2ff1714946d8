// The fast-transfer demos of the earlier silicon revision's window: the demo engine of the
// dynamic-tag window run from that revision's row (its codes, no GPO write, waits without
// the polling tick, a rate switch around each fast read and the closing acknowledge of a
// host-to-reader transfer), against a simulated VX40GR64K_cut1.1 and its board host.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>

#include "SrecCat.h"
#include "DemoFixture.h"
#include "dyntag/DynTagDemoPanel.h"
#include "dyntag/DynTagDemos.h"

namespace demo = dyntag::demo;

namespace {

const char kEarlier[] = "VX40GR64K_cut1.1";

class EarlierDemo : public DynTagDemoTest {
protected:
    void OpenWithHost(nlohmann::json host = nlohmann::json::object(), nlohmann::json extra = nlohmann::json::object())
    {
        OpenDemo(kEarlier, std::move(host), std::move(extra));
        if (HasFatalFailure())
            return;
        panel->optLogManagement[0]->setChecked(true);
    }
    // The reader's mailbox messages, in order.
    QStringList Writes() const
    {
        QStringList out;
        for (const QString& r : Requests())
            if (r.mid(2, 2) == u"AA")
                out << r.mid(8);
        return out;
    }
};

TEST_F(EarlierDemo, AThousandBytesGoInFiveFramesWithTheRevisionsCodesAndNoGpoWrite)
{
    OpenWithHost();
    LoadData(RandomImage(1000, 31));
    ASSERT_EQ(window->cbo_FWUDemo_NbBytesByFrame->currentText(), "243");
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_EQ(Host()["framesTaken"], 5);
    const QStringList sent = Requests();
    // Configuration: password 00, MB_EN, MB_WDG, then MB_CTRL_Dyn off and on through AF.
    ASSERT_GE(sent.size(), 5);
    EXPECT_EQ(sent[0].left(8), "02B30200");
    EXPECT_EQ(sent.mid(1, 4), (QStringList{"02A1020D01", "02A1020E00", "02AF020D00", "02AF020D01"}));
    const QStringList writes = Writes();
    ASSERT_EQ(writes.size(), 6);
    // Chained headers: code, kind, status, chaining, total 1000, 5 frames, number, length.
    const QStringList heads{"03000001000003E800050001F3", "03000001000003E800050002F3", "03000001000003E800050003F3",
                            "03000001000003E800050004F3", "03000001000003E8000500051C"};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(writes[k].left(26), heads[k]) << k;
    EXPECT_EQ(writes[5], "0302000000");
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    EXPECT_TRUE(window->LogText().contains("POLLING ON DYN REG UNTIL HOST WRITE MSG WITH CRC"));
    EXPECT_EQ(Host()["acknowledgesTaken"], 1);
}

TEST_F(EarlierDemo, TheStepHintsFollowTheChosenDemo)
{
    OpenWithHost();
    struct Case {
        int demo;
        QStringList hints;
        bool shown;
    };
    const QStringList data{"2) LAUNCH TESSEL SOFTWARE", "3) CLICK TO LAUNCH DATA TRANSFER DEMO"};
    const QStringList firmware{"3) LAUNCH TESSEL SOFTWARE", "4) CLICK TO LAUNCH FIRWARE UPGRADE DEMO"};
    // A host-to-reader choice keeps the hints of the last reader-to-host one, hidden.
    const Case cases[] = {{1, firmware, true}, {3, firmware, false}, {2, data, true},
                          {4, data, false},    {1, firmware, true}, {0, data, true}};
    for (const Case& c : cases) {
        panel->optDemo[c.demo]->setChecked(true);
        EXPECT_EQ((QStringList{panel->Label18->text(), panel->lblExplanations_2->text()}), c.hints) << c.demo;
        EXPECT_EQ(panel->Label18->isVisibleTo(window.get()), c.shown) << c.demo;
        EXPECT_EQ(panel->lblExplanations_2->isVisibleTo(window.get()), c.shown) << c.demo;
    }
}

TEST_F(EarlierDemo, ARefusedFirmwarePasswordSendsNoFrame)
{
    OpenWithHost({{"password", "1234ABCD"}});
    panel->optDemo[1]->setChecked(true);
    LoadData(RandomImage(400, 32));
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_EQ(Host()["framesTaken"], 0);
    EXPECT_TRUE(window->LogText().contains("!!! ERROR DETECTED : FWU DEMO PASSWORD ERROR!!!"));
}

TEST_F(EarlierDemo, ALateHostIsWaitedForAndACrcMismatchIsAcknowledgedWithOne)
{
    OpenWithHost({{"slow", 40}});
    LoadData(RandomImage(1000, 33));
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    EXPECT_EQ(Writes().last(), "0302000000");

    OpenWithHost({{"crcFault", true}});
    LoadData(RandomImage(600, 34));
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPAISON HS "));
    EXPECT_EQ(Writes().last(), "0302010000");
}

class EarlierHostToReader : public EarlierDemo {
protected:
    void Start(const QByteArray& data, nlohmann::json host = nlohmann::json::object())
    {
        host["send"] = data.toHex().toUpper().toStdString();
        host["function"] = "0A";
        OpenWithHost(host, {{"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}});
        panel->optDemo[4]->setChecked(true);
    }
};

TEST_F(EarlierHostToReader, AThousandAndOneBytesArePaddedToWholeWordsAndAcknowledged)
{
    const QByteArray data = RandomImage(1001, 35);
    Start(data);
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    EXPECT_EQ(panel->txtH2RBytesNumber->text(), "1004");
    EXPECT_EQ(panel->rtfDemoR2HEdit->toPlainText(), QString::fromLatin1((data + QByteArray(3, '\0')).toHex().toUpper()));
    const QStringList writes = Writes();
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0], "0A00000004" + panel->txtH2Rcrc->text());
    EXPECT_EQ(writes[1], "0A02000000");
    EXPECT_EQ(Host()["acknowledgesTaken"], 1);
    EXPECT_TRUE(window->LogText().contains("SEND ACKNOWLEDGE : "));
}

TEST_F(EarlierHostToReader, ALateVerdictIsReadOnceItIsThereAndAMismatchIsAcknowledgedWithOne)
{
    Start(RandomImage(300, 36), {{"slow", 30}});
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    EXPECT_EQ(Writes().last(), "0A02000000");

    Start(RandomImage(300, 37), {{"crcFault", true}, {"slow", 30}});
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPAISON HS "));
    EXPECT_EQ(Writes().last(), "0A02010000");
}

TEST_F(EarlierHostToReader, TheFastReadSwitchesTheRateAroundEachMessage)
{
    Start(RandomImage(500, 38), {{"frameSize", 243}});
    window->chkFastOption->click();
    sim.ClearTrace();
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK ")) << window->LogText().toStdString();
    // The window's fast mode left for the first wait; three messages: fast mode before each
    // fast read (AD), the high rate after it; the window's fast mode back at the end.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"),
              (QStringList{"010D", "011D", "010D", "011D", "010D", "011D", "010D", "011D"}));
    int fastReads = 0;
    for (const QString& r : Requests())
        fastReads += r.mid(2, 2) == u"AD";
    EXPECT_EQ(fastReads, 3);
}

TEST_F(EarlierHostToReader, StopWhilePollingEndsTheWait)
{
    OpenWithHost(nlohmann::json::object(), {{"staticRegisters", {{"0D", "01"}}}, {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}});
    panel->optDemo[4]->setChecked(true);
    QTimer::singleShot(0, panel, [this] { panel->cmdStop_H2R_Demo->click(); });
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
    EXPECT_TRUE(Writes().isEmpty());
}

} // namespace

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST_F(EarlierHostToReader, TheReceivedPictureGoesToTheUsersDataFolder)
{
    QTemporaryDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    Start(jpeg);
    nlohmann::json state = sim.TagState(0);
    state["host"]["function"] = "07";
    state["host"]["send"] = jpeg.toHex().toUpper().toStdString();
    ASSERT_TRUE(sim.SetTagState(0, state));
    panel->optDemo[3]->setChecked(true);
    panel->cmd_START_H2R_DEMOS->click();
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/downloaded_picture.jpg");
    if (oldData.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    EXPECT_TRUE(path.startsWith(data.path()));
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(jpeg));
    EXPECT_TRUE(panel->pict_H2R_demo->isVisibleTo(panel));
}

} // namespace

namespace {

// The earlier revision's loaders send the file as it is: up to 1,000,000 bytes (a picture
// padded to whole words first, never analysed), their outcome titled "Importation Result",
// the CRC-32 shown as the CRC library gives it.
TEST_F(EarlierDemo, TheLoadersTakeTheirLimitsTitlesAndCrcFromTheRevision)
{
    OpenWithHost();
    struct Case {
        int demo;
        int size;
        const char* text;
        const char* title;
        const char* shownSize;  // empty: refused
    } cases[] = {
        {0, 1000000, "File Successfully Transfered", "Importation Result", "1000000"},
        {0, 1000001, "File Importation Failed", "File length exceed MAX (0x0F4241)", ""},
        {0, 3, "File Importation Failed", "Importation Result", ""},
        {2, 999999, "File Successfully Transfered", "Importation Result", "1000000"},
        {2, 999997, "File Successfully Transfered", "Importation Result", "1000000"},
        {2, 1000001, "File Importation Failed", "File length exceed MAX (0x0F4244)", ""},
        {2, 5, "File Successfully Transfered", "Importation Result", "8"},
    };
    for (const Case& c : cases) {
        panel->optDemo[c.demo]->setChecked(true);
        dialogs.clear();
        // Not a picture: this revision does not look inside the file.
        dialogs.answerText(File(QStringLiteral("demo.bin"), QByteArray(c.size, '\x31')));
        (c.demo == 2 ? panel->cmdLoadfile_JPEG : panel->cmdLoadfile_BINARY)->click();
        ASSERT_NE(dialogs.last(), nullptr) << c.size;
        EXPECT_EQ(dialogs.last()->text, c.text) << c.size;
        EXPECT_EQ(dialogs.last()->title, c.title) << c.size;
        EXPECT_EQ(panel->txtFileSize->text(), c.shownSize) << c.size;
    }
    EXPECT_EQ(panel->strDemoFileData, "3131313131000000");  // five bytes and three of padding
    panel->optDemo[0]->setChecked(true);
    LoadData(QByteArray("12345678"));
    EXPECT_EQ(panel->txtCRCresultFromFile->text(), "9AE0DAAF");
    // The host reports the same digits: the comparison holds.
    LoadData(RandomImage(600, 39));
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    EXPECT_TRUE(window->LogText().contains("---> CRC SENT BY HOST= " + panel->txtCRCresultFromFile->text()));
}

TEST_F(EarlierHostToReader, ASilentHostGivesNoVerdictAndNoSuccess)
{
    Start(RandomImage(300, 40), {{"silent", true}});
    panel->cmd_START_H2R_DEMOS->click();
    const QString log = window->LogText();
    EXPECT_FALSE(log.contains("TRANSFER DONE SUCCESSFULLY"));
    EXPECT_TRUE(log.contains("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
    EXPECT_EQ(Writes().size(), 1);  // the CRC message; no acknowledge of a verdict never given
}

} // namespace
