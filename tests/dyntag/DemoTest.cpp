// The fast-transfer demos of the dynamic-tag window: the mailbox messages on their own,
// then the request operations and the reader-to-host demos against a simulated VX40GR tag
// whose board application answers on the wired side.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QTabBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>

#include "FullDisk.h"
#include "SrecCat.h"
#include "DemoFixture.h"
#include "dyntag/DynTagDemoPanel.h"
#include "dyntag/DynTagDemos.h"
#include "shell/HexText.h"
#include "shell/Settings.h"

namespace demo = dyntag::demo;

// Checks the message builders without a window or a tag: the frame count, the layout of a data
// frame, the short messages, and the limits on the frame size.
TEST(DemoMessages, FilesAreCutIntoNumberedFramesOfTheChosenSize)
{
    // The frame count is the byte count divided by the frame size, rounded up: 200000 / 243 is
    // 823.05, so 824 frames. An exact multiple adds no empty frame (972 / 243 gives 4), and a
    // single byte still takes one.
    struct Case {
        qint64 bytes;
        int frameSize;
        qint64 frames;
    } cases[] = {{200000, 243, 824}, {1000000, 243, 4116}, {1000000, 43, 23256}, {243, 243, 1}, {972, 243, 4}, {1, 243, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(demo::FrameCount(c.bytes, c.frameSize), c.frames) << c.bytes << "/" << c.frameSize;
    // The header is 13 bytes: the function code and a zero byte, 0001, the total length in four
    // bytes (200000 is 00030D40), two 16-bit frame numbers (824 is 0338), and the length of this
    // frame's data. The 22 hex digits are 11 bytes, so that last byte is 0B.
    EXPECT_EQ(demo::DataFrame("03", 200000, 824, 824, QString(22, u'A')), "0300000100030D4003380338" "0B" + QString(22, u'A'));
    // The password is preceded by its length in bytes, 04 for eight hex digits.
    EXPECT_EQ(demo::PasswordMessage("1234ABCD"), "080000000" "41234ABCD");
    // The third byte carries the verdict: 01 for a failed transfer, 00 for a good one, as the
    // final messages of the reader-to-host tests show.
    EXPECT_EQ(demo::TransferAcknowledge("09", false), "0902010000");
    EXPECT_EQ(demo::ReversedPairs("CBF43926"), "2639F4CB");
    // Frames must fit the largest message of the reader and the 16-bit frame count.
    EXPECT_FALSE(demo::FrameSizeRefusal(243, 200000, 256));
    // With the 13-byte header, 243 data bytes fill a 256-byte message exactly and 244 need 257. In
    // the same way 43 bytes just fit into 56 and 44 do not.
    EXPECT_TRUE(demo::FrameSizeRefusal(244, 200000, 256));
    EXPECT_TRUE(demo::FrameSizeRefusal(44, 100, 56));
    EXPECT_FALSE(demo::FrameSizeRefusal(43, 100, 56));
    // Here the size fits the message but the count does not: 1000000 / 15 gives 66667 frames, more
    // than the 65535 a 16-bit number can hold.
    EXPECT_TRUE(demo::FrameSizeRefusal(15, 1000000, 256));
}

// Covers how raw answers are read: the host's CRC message, the short token logged for a poll, and
// the bit patterns a register value is compared with.
TEST(DemoMessages, HostRepliesAndRegisterReadsAreJudged)
{
    // Any reader-to-host code is taken as the host's CRC message.
    EXPECT_EQ(demo::HostCrc("800C00" "0901000004" "CBF43926" "AAAA00"), "CBF43926");
    // The CRC is intact here, but the reader's status byte at the end is 01 instead of 00, so the
    // answer yields no CRC at all.
    EXPECT_EQ(demo::HostCrc("800C00" "0301000004" "CBF43926" "AAAA01"), std::nullopt);
    // The second byte of the message must be 01. A message with 02 there is an acknowledge, and
    // its payload must not be mistaken for a CRC.
    EXPECT_EQ(demo::HostCrc("800C00" "0302000004" "CBF43926" "AAAA00"), std::nullopt);
    // The third byte holds the tag's flags. With 00 the token is the register value; with 01 it is
    // BUSY for error code 0F and a question mark for the other code tried, 02. A bad final status
    // byte gives X even when the flags are clear, and an answer with no tag data gives an empty
    // token.
    struct Token {
        const char* answer;
        const char* token;
    } tokens[] = {{"80040003AAAA00", " 03"}, {"8004010FAAAA00", " BUSY"}, {"80040102AAAA00", " ?"},
                  {"80040003AAAA01", " X"},  {"8700", ""}};
    for (const Token& t : tokens)
        EXPECT_EQ(demo::PollToken(t.answer), t.token) << t.answer;
    // A pattern has eight places, highest bit first, and X accepts either bit value. XXXXXX11 asks
    // for the two lowest bits, so 43 (0100 0011) matches and 02 (0000 0010) does not. A wrong
    // length returns 240 and a wrong character 241; a lower-case x counts as a wrong character.
    struct Pattern {
        const char* text;
        int result;
        std::vector<int> matching, other;
    } patterns[] = {{"XXXXXX11", 0, {0x03, 0x07, 0x43, 0xFF}, {0x01, 0x02, 0x00}},
                    {"00000000", 0, {0x00}, {0x01, 0x80}},
                    {"XXXXXXXX", 0, {0x00, 0x5A}, {}},
                    {"xxxxxx11", 241, {}, {}},
                    {"XXXXXX111", 240, {}, {}}};
    for (const Pattern& p : patterns) {
        demo::RegisterPattern pattern;
        // Comes before the matching loops because it fills the pattern they use. The refused texts
        // have empty lists, so a pattern that failed to parse is never matched against.
        EXPECT_EQ(demo::ParsePattern(p.text, pattern), p.result) << p.text;
        for (int v : p.matching)
            EXPECT_TRUE(pattern.matches(quint8(v))) << p.text << " " << v;
        for (int v : p.other)
            EXPECT_FALSE(pattern.matches(quint8(v))) << p.text << " " << v;
    }
}

namespace {

// Adds to the demo fixture a shortcut for opening the usual tag with a host and a way to find the
// reader's last mailbox message, which most transfer tests compare with the expected acknowledge
// or CRC.
class DemoWindow : public DynTagDemoTest {
protected:
    // A VX40GR64K powered by the board, its configuration password the demos' own, and the
    // board's application on its wired side.
    void OpenWithHost(nlohmann::json host = nlohmann::json::object()) { OpenDemo("VX40GR64K", std::move(host)); }
    QString Mailbox() const { return QString::fromStdString(sim.TagState(0).value("mailbox", "")); }
    // The reader's last mailbox message.
    QString LastWrite() const
    {
        // Searches backwards for a mailbox write, AA at the normal rate or CA in its fast form.
        // The eight digits cut off are the flags, the command, one further byte and the message
        // length less one. This fits requests without a UID; in an addressed one the UID would
        // remain at the front of the result.
        const QStringList requests = Requests();
        for (auto r = requests.crbegin(); r != requests.crend(); ++r)
            if (r->mid(2, 2) == u"AA" || r->mid(2, 2) == u"CA")
                return r->mid(8);
        return QString();
    }
};

} // namespace

// Calls the panel's request operations directly, without a demo run, and compares the exact frames
// sent. It covers the plain, fast and addressed forms, the resend rule and the masking of the
// password.
TEST_F(DemoWindow, RequestOperationsBuildTheirFramesAndRetryUntilACleanAnswer)
{
    OpenWithHost();
    // The operations take their flags byte from this field. No demo is started here to fill it, so
    // the test sets it before the first request.
    panel->strDemoRequestFlags = QStringLiteral("02");
    panel->VX40GR_DEMO_ReadDynamicRegister("0D", "READ");
    // A fast command the reader does not answer: sent once after a stop.
    window->chkFastOption->click();
    // One lost answer would normally lead to a resend. With the stop flag already set the loop
    // ends after its first try, so a single 02CD request appears in the trace.
    sim.SilenceNext(1);
    window->boolDemoStop = true;
    panel->VX40GR_DEMO_ReadDynamicRegister("0D", "READ");
    window->boolDemoStop = false;
    window->chkFastOption->click();
    window->chk_Select_Address_flag[1]->setChecked(true);
    // With the address flag ticked, the UID is placed between the command's fixed bytes and the
    // register number, least significant byte first as it is stored here.
    tw::App().gSelectedUidLsbFirst = QStringLiteral("44332211002702E0");
    panel->VX40GR_DEMO_ReadDynamicRegister("0D", "READ");
    window->chk_Select_Address_flag[1]->setChecked(false);
    // No answer and a reader error are tried again; a tag error ends the loop.
    sim.OverrideNext("QA70NXDll_SendReceive", 0, "8700");
    // The first write gets the overridden 8700 and is sent again. The second reaches the tag,
    // which answers with an error because its mailbox is off, and a tag error is final. That makes
    // two identical 02AA requests.
    panel->VX40GR_DEMO_WriteMailbox("A5", "WRITE");
    // The fast read's one try and the time-out each count a retry.
    EXPECT_EQ(panel->txtRetryNumber->text(), "2");
    EXPECT_TRUE(panel->FraRetryNumber->isVisibleTo(panel));
    EXPECT_EQ(Requests(), (QStringList{"02AD020D", "02CD020D", "02AD0244332211002702E00D", "02AA0200A5", "02AA0200A5"}));
    EXPECT_EQ(window->txt_VX40GR_answer->text().mid(4, 2), "01");  // the mailbox is off
    // The configuration password never reaches the boxes or the log.
    panel->optLogManagement[0]->setChecked(true);
    // The password is 16 hex digits, so 16 asterisks stand in the request box after the command
    // bytes. The flags byte 00 in the answer shows that the real password was sent and accepted.
    panel->VX40GR_DEMO_PresentPassword(dyntag::DynTagDemoPanel::ConfigurationPassword(), "00", "PRESENT PASSWORD CONFIG");
    EXPECT_EQ(window->txt_VX40GR_request->text(), "02B30200****************");
    EXPECT_FALSE(window->LogText().contains(dyntag::DynTagDemoPanel::ConfigurationPassword()));
    EXPECT_EQ(window->txt_VX40GR_answer->text().mid(4, 2), "00");
}

// A complete reader-to-host run for three file sizes, checked from both ends: the frames the
// simulated host took, and what the pane and the log show.
TEST_F(DemoWindow, AFileGoesToTheHostInFramesAndItsCrcIsCompared)
{
    // With 243 bytes a frame, 600 bytes take 3 frames, 972 exactly 4, and 1000 take 5, the last
    // holding 28 bytes. The run of 3 frames does not log the register poll before the host's CRC;
    // the runs of 4 and 5 do.
    struct Case {
        int bytes;
        qint64 frames;
        bool patternPoll;  // the last frame waits for the host's CRC message
    } cases[] = {{600, 3, false}, {972, 4, true}, {1000, 5, true}};
    for (const Case& c : cases) {
        OpenWithHost();
        panel->optLogManagement[0]->setChecked(true);
        LoadData(RandomImage(c.bytes, quint32(c.bytes)));
        ASSERT_TRUE(panel->cmd_START_R2H_DEMOS->isEnabled()) << c.bytes;
        EXPECT_EQ(panel->txtFileSize->text(), QString::number(c.bytes));
        // The click returns when the whole demo has ended, so the checks below can follow at once.
        panel->cmd_START_R2H_DEMOS->click();
        EXPECT_EQ(Host()["framesTaken"], c.frames) << c.bytes;
        const QString log = window->LogText();
        // The box shows the CRC with its byte pairs reversed, while the host sends it in normal
        // order. Reversing the box's text again gives the value the log must hold.
        EXPECT_TRUE(log.contains("---> CRC SENT BY HOST= " + demo::ReversedPairs(panel->txtCRCresultFromFile->text())))
            << c.bytes;
        EXPECT_TRUE(log.contains("---> CRC COMPARISON OK ")) << c.bytes;
        EXPECT_TRUE(log.contains("--------------- FILE TRANSFER ENDED ---------------"));
        EXPECT_EQ(log.contains("POLLING ON DYN REG UNTIL HOST WRITE MSG WITH CRC"), c.patternPoll) << c.bytes;
        EXPECT_EQ(LastWrite(), "0302000000") << c.bytes;
        for (QCheckBox* step : {panel->chkDemoTimeLine[0], panel->chkDemoTimeLine[1], panel->chkDemoTimeLine[3],
                                panel->chkDemoTimeLine[4], panel->chkDemoTimeLine[5]})
            EXPECT_EQ(step->checkState(), Qt::Checked) << c.bytes;
        // Step 2 is the password step of the firmware upgrade. A plain data transfer passes it by
        // and leaves it unticked.
        EXPECT_EQ(panel->chkDemoTimeLine[2]->checkState(), Qt::Unchecked);
        EXPECT_EQ(panel->lblTimeMeasurement->text(), "TIME = 0 s");
        EXPECT_FALSE(panel->cmdStop_R2H_Demo->isVisibleTo(panel));
        EXPECT_TRUE(panel->optDemo[0]->isEnabled());
    }
}

// The password goes out before the first data frame, and a host that refuses it must get no frame
// at all. The pane's password lists stand at 00000000, so the first host accepts and the second
// refuses.
TEST_F(DemoWindow, TheFirmwareUpgradeSendsFramesOnlyAfterThePasswordIsAccepted)
{
    struct Case {
        const char* hostPassword;
        qint64 frames;
        const char* line;
    } cases[] = {{"00000000", 2, "---> CRC COMPARISON OK "},
                 {"1234ABCD", 0, "!!! ERROR DETECTED : FWU DEMO PASSWORD ERROR!!!"}};
    for (const Case& c : cases) {
        OpenWithHost({{"password", c.hostPassword}});
        panel->optLogManagement[0]->setChecked(true);
        panel->optDemo[1]->setChecked(true);
        EXPECT_EQ(tw::App().gDemoCommandCode, "04");
        EXPECT_TRUE(panel->fraPasswordForFWU->isVisibleTo(panel));
        // 400 bytes make two frames, 243 and 157 bytes, which is the count expected after an
        // accepted password.
        LoadData(RandomImage(400, 2));
        panel->cmd_START_R2H_DEMOS->click();
        EXPECT_EQ(Host()["framesTaken"], c.frames) << c.hostPassword;
        EXPECT_TRUE(window->LogText().contains(c.line)) << c.hostPassword;
        // The password message goes out whole, its password masked in the log.
        EXPECT_TRUE(Requests().contains("02AA0208080000000400000000"));
        EXPECT_TRUE(window->LogText().contains("02AA020808000000" "04********"));
    }
}

// A host that sends a wrong CRC and one that sends nothing must lead to the same outcome: no
// success, and a closing message that reports the failure.
TEST_F(DemoWindow, AWrongCrcOrASilentHostEndsWithTheCorruptionOutcome)
{
    for (const char* fault : {"crcFault", "silent"}) {
        OpenWithHost({{fault, true}});
        panel->optLogManagement[1]->setChecked(true);
        LoadData(RandomImage(300, 3));
        panel->cmd_START_R2H_DEMOS->click();
        const QString log = window->LogText();
        EXPECT_TRUE(log.contains("(DISPLAY LOG AT THE END OF THE DEMO option checked)")) << fault;
        EXPECT_TRUE(log.contains("---> CRC COMPAISON HS ")) << fault;
        EXPECT_TRUE(log.contains("---> DATA CORRUPTION DURING DATA TRANSFER ")) << fault;
        // The demo log follows the window's lines in one piece at the end.
        EXPECT_LT(log.indexOf("---> CRC SENT BY HOST= "), log.indexOf("-> DEMO SETTING : ")) << fault;
        // The verdict byte is 01 here, where a good transfer ends with 0302000000.
        EXPECT_EQ(LastWrite(), "0302010000") << fault;
    }
}

// Covers two ways a demo does not complete: the user's stop during a run, and a frame size refused
// before anything is sent.
TEST_F(DemoWindow, StopEndsTheDemoAndATooLargeFrameIsRefusedBeforeAnyMessage)
{
    OpenWithHost({{"silent", true}});
    LoadData(RandomImage(2000, 4));
    // The start click does not return until the run ends, so the stop is queued first. It fires
    // when the run handles events while it waits for the silent host.
    QTimer::singleShot(0, panel, [this] { panel->cmdStop_R2H_Demo->click(); });
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("!!! ERROR DETECTED DURING"));
    EXPECT_TRUE(window->boolDemoStop);
    EXPECT_EQ(panel->chkDemoTimeLine[5]->checkState(), Qt::Unchecked);

    // Drops what the stopped run left behind, so the request list and the single message below
    // belong to the second start alone.
    sim.ClearTrace();
    dialogs.clear();
    // 256 data bytes and the 13-byte header make 269, more than the 256 bytes of the mailbox.
    window->cbo_FWUDemo_NbBytesByFrame->setCurrentText("256");
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(Requests().isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith("Frames of 256 bytes do not fit the mailbox"));
}

// The limit itself is accepted. Two bytes more are refused with the size in hex in the title, and
// an odd length is refused although its box has the same title as a successful load, so the start
// button has to tell the two apart.
TEST_F(DemoWindow, TheBinaryLoaderTakesUpToAMillionBytesOfEvenLength)
{
    OpenWithHost();
    struct Case {
        int size;
        const char* title;
        bool loaded;
    } cases[] = {{1000000, "File Importation and CRC calculation", true},
                 {1000002, "File length exceed MAX (0x0F4242)", false},
                 {999999, "File Importation and CRC calculation", false}};
    for (const Case& c : cases) {
        dialogs.clear();
        LoadData(QByteArray(c.size, '\x31'));
        ASSERT_NE(dialogs.last(), nullptr);
        EXPECT_EQ(dialogs.last()->title, c.title) << c.size;
        // The first case enabled the button, so the refused loads after it also prove that a
        // failed load withdraws the file loaded before.
        EXPECT_EQ(panel->cmd_START_R2H_DEMOS->isEnabled(), c.loaded) << c.size;
    }
    // The CRC-32 of "12345678" is 9AE0DAAF: shown with its byte pairs reversed.
    LoadData(QByteArray("12345678"));
    EXPECT_EQ(panel->txtCRCresultFromFile->text(), "AFDAE09A");
    EXPECT_EQ(panel->txtFileSize->text(), "8");
}


namespace {

// A JPEG start: start-of-image, an APP0 segment of `appLength`, a frame header of the
// marker with the size, then zeros up to `total` bytes.
QByteArray Jpeg(int width, int height, int total = 1000, quint8 marker = 0xC0, int appLength = 16)
{
    // Builds just enough of a JPEG for the size check. With the default segment length the headers
    // end after 29 bytes.
    QByteArray b = QByteArray::fromHex("FFD8FFE0");
    b.append(char(appLength >> 8)).append(char(appLength & 0xFF));
    // A segment's length counts its own two bytes, so the filler is two bytes shorter; otherwise
    // the frame header would not start where the length says.
    b.append(QByteArray(appLength - 2, '\x11'));
    b.append(char(0xFF)).append(char(marker)).append(QByteArray::fromHex("001108"));
    // JPEG stores the height before the width, the reverse of this function's parameters.
    b.append(char(height >> 8)).append(char(height & 0xFF)).append(char(width >> 8)).append(char(width & 0xFF));
    // The lower bound of zero keeps the padding count from going negative when the headers are
    // already longer than the total asked for.
    b.append(QByteArray(std::max<qsizetype>(0, total - b.size()), '\0'));
    return b;
}

} // namespace

TEST_F(DemoWindow, TheBinaryLoaderJudgesTheSizeBeforeReading)
{
    OpenWithHost();
    // Three gigabytes on disk, never read: the size alone refuses the file.
    const QString path = File(QStringLiteral("huge.bin"), QByteArray());
    QFile huge(path);
    // The shift is done in 64 bits because three gigabytes exceed a signed 32-bit integer. The
    // size, 0xC0000000, is the number expected in the title below.
    ASSERT_TRUE(huge.resize(3LL << 30));
    dialogs.clear();
    dialogs.answerText(path);
    QElapsedTimer timer;
    timer.start();
    panel->cmdLoadfile_BINARY->click();
    // A generous bound for a refusal based on the size alone.
    EXPECT_LT(timer.elapsed(), 2000);
    ASSERT_NE(dialogs.last(), nullptr);
    EXPECT_EQ(dialogs.last()->title, "File length exceed MAX (0xC0000000)");
    EXPECT_FALSE(panel->cmd_START_R2H_DEMOS->isEnabled());
    huge.remove();
}

// Gives the size reader one good picture and four it must refuse, each differing from the good one
// in a single respect.
TEST(DemoMessages, ThePictureSizeComesFromTheBaselineFrameHeader)
{
    const std::optional<demo::PictureSize> size = demo::JpegImageSize(Jpeg(320, 240));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 320);
    EXPECT_EQ(size->height, 240);
    EXPECT_FALSE(demo::JpegImageSize(Jpeg(320, 240, 1000, 0xC2)));          // progressive only
    EXPECT_FALSE(demo::JpegImageSize(Jpeg(320, 240, 40000, 0xC0, 32768)));  // a segment past 32767
    // The data starts with the end-of-image marker FFD9 where FFD8 is required, so the valid
    // picture behind it does not count.
    EXPECT_FALSE(demo::JpegImageSize(QByteArray::fromHex("FFD9") + Jpeg(320, 240)));
    // 30 bytes contain the complete 29-byte header, width included, and are still refused: the
    // parser wants more data behind the header than this.
    EXPECT_FALSE(demo::JpegImageSize(Jpeg(320, 240).left(30)));  // the header too near the end
}

// Follows the picture loader from the choice of the demo through accepted and refused files to a
// complete transfer.
TEST_F(DemoWindow, ThePictureLoaderChecksLengthAndSizeAndPadsToWholeWords)
{
    OpenWithHost();
    panel->optDemo[2]->setChecked(true);
    EXPECT_EQ(tw::App().gDemoCommandCode, "09");
    EXPECT_TRUE(panel->cmdLoadfile_JPEG->isVisibleTo(panel));
    EXPECT_FALSE(panel->cmdLoadfile_BINARY->isVisibleTo(panel));
    struct Case {
        QByteArray bytes;
        const char* box;
        const char* size;  // txtFileSize after the load
        bool loaded;
    } cases[] = {
        {Jpeg(320, 240, 200000), "CRC calculated, you can now start R2H Data Transfer", "200000", true},
        {Jpeg(320, 240, 200001), "Image file length exceed maximum size : 200k bytes MAX", "200001", false},
        {Jpeg(320, 240, 1001), "CRC calculated, you can now start R2H Data Transfer", "1004", true},
        {Jpeg(321, 240), "Image size exceed LCD dimensions : MAX 240 x 320", "", false},
        {Jpeg(320, 241), "Image size exceed LCD dimensions : MAX 240 x 320", "", false},
        {Jpeg(320, 240, 1000, 0xC2), "Image file format error", "", false},
    };
    // The window stays open across the cases, so an empty size box also shows that a refused
    // picture clears the size of the one before. A file refused for its length keeps its size on
    // show. 1001 bytes are padded to 1004, the next multiple of four.
    for (const Case& c : cases) {
        dialogs.clear();
        dialogs.answerText(File(QStringLiteral("picture.jpg"), c.bytes));
        panel->cmdLoadfile_JPEG->click();
        ASSERT_FALSE(dialogs.messages().isEmpty()) << c.size;
        EXPECT_EQ(dialogs.messages().last(), c.box) << c.bytes.size();
        EXPECT_EQ(panel->txtFileSize->text(), c.size) << c.bytes.size();
        EXPECT_EQ(panel->cmd_START_R2H_DEMOS->isEnabled(), c.loaded) << c.bytes.size();
    }
    // A picture too large keeps its size in the boxes.
    dialogs.answerText(File(QStringLiteral("large.jpg"), Jpeg(321, 240)));
    panel->cmdLoadfile_JPEG->click();
    // The three boxes stand side by side, the middle one holding the x, so their joined text reads
    // as the size.
    EXPECT_EQ(panel->txtImageSizeWidth->text() + panel->txtImageSizeHeightWidth->text() + panel->txtImageSizeHeight->text(),
              "321x240");
    // The padded picture goes to the host whole.
    dialogs.answerText(File(QStringLiteral("small.jpg"), Jpeg(100, 80, 1001)));
    panel->cmdLoadfile_JPEG->click();
    panel->optLogManagement[0]->setChecked(true);
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
    // The padded 1004 bytes are four full frames of 243 and one of 32.
    EXPECT_EQ(Host()["framesTaken"], 5);
}

namespace {

// Sets up transfers in the other direction: the simulated host holds data to send, and the
// matching host-to-reader demo is already chosen when Start returns.
class HostToReaderDemo : public DemoWindow {
protected:
    // The mailbox on, as the board's application leaves it, and a transfer started.
    void Start(const QByteArray& data, const char* function, nlohmann::json host = nlohmann::json::object())
    {
        host["send"] = data.toHex().toUpper().toStdString();
        host["function"] = function;
        // The mailbox is enabled in both the static and the dynamic register, so the host can
        // write its first frame without the reader switching it on.
        Open("VX40GR64K", {{"vcc", true}, {"staticRegisters", {{"0D", "01"}}},
                           {"dynamicRegisters", {{"MB_CTRL_Dyn", "01"}}}, {"host", host}});
        panel = window->demoPanel;
        window->tabStripchoice->setCurrentIndex(7);
        // Function 07 is the picture transfer and selects demo 3; the other code used here, 0A,
        // selects the data demo 4.
        panel->optDemo[QByteArray(function) == "07" ? 3 : 4]->setChecked(true);
        panel->optLogManagement[0]->setChecked(true);
    }
};

} // namespace

// The reader collects the frames, pads them with zero bytes to a multiple of four and answers with
// the CRC, which the host then judges.
TEST_F(HostToReaderDemo, TheHostsFramesAreJoinedPaddedToWholeWordsAndTheirCrcSentBack)
{
    // Ten bytes in one frame grow to 12. 500 bytes arrive as five frames of 100 and need no
    // padding, so joining and padding are tested apart.
    struct Case {
        QByteArray data;
        int frameSize;
        int padded;
    } cases[] = {{QByteArray::fromHex("00112233445566778899"), 243, 12}, {RandomImage(500, 5), 100, 500}};
    for (const Case& c : cases) {
        Start(c.data, "0A", {{"frameSize", c.frameSize}});
        ASSERT_TRUE(panel->cmd_START_H2R_DEMOS->isVisibleTo(panel));
        panel->cmd_START_H2R_DEMOS->click();
        const QByteArray padded = c.data + QByteArray(c.padded - c.data.size(), '\0');
        EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK ")) << c.padded;
        EXPECT_EQ(panel->txtH2RBytesNumber->text(), QString::number(c.padded));
        EXPECT_EQ(panel->rtfDemoR2HEdit->toPlainText(), QString::fromLatin1(padded.toHex().toUpper()));
        // The CRC message ends with its length, 04, and then the digits exactly as the box shows
        // them, with no reversal in between.
        EXPECT_EQ(LastWrite(), "0A00000004" + panel->txtH2Rcrc->text());
        EXPECT_EQ(panel->chkDemoTimeLine[5]->checkState(), Qt::Checked);
    }
}

// Two bad endings that differ: with a different CRC the run still reaches its last step but hides
// the result, while an unreadable picture breaks it off before that step.
TEST_F(HostToReaderDemo, ADifferentCrcHidesTheResultAndABadPictureEndsInTheTrap)
{
    Start(RandomImage(40, 6), "0A", {{"crcFault", true}});
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPAISON HS "));
    EXPECT_FALSE(panel->txtH2RBytesNumber->isVisibleTo(panel));
    EXPECT_EQ(panel->chkDemoTimeLine[5]->checkState(), Qt::Checked);

    // A picture the window cannot show: written, then the trap.
    const QString before = QDir::currentPath();
    // The picture is saved under a fixed name in the current directory, so the test moves to its
    // temporary folder first and goes back right after the run, as the directory is shared by the
    // whole process.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Start(QByteArray(40, '\x42'), "07");
    panel->cmd_START_H2R_DEMOS->click();
    QDir::setCurrent(before);
    EXPECT_TRUE(window->LogText().contains("!!! SOFTWARE ENDED DUE TO ERROR CODE DETECTED !!!"));
    // The received bytes are on disk although they are no picture: saving comes before the attempt
    // to show them.
    EXPECT_EQ(FileBytes(dir.filePath("downloaded_picture.jpg")), QByteArray(40, '\x42'));
    EXPECT_EQ(panel->chkDemoTimeLine[5]->checkState(), Qt::Unchecked);
}

// Repeats the picture transfer with different amounts of room left on the disk. The helper presses
// start itself, so the shortage is in force while the picture is written.
TEST_F(HostToReaderDemo, APictureThatDoesNotFitOnTheDiskKeepsTheOldOneAndSaysWhy)
{
    for (const qint64 room : kFullDiskRooms) {
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        Start(RandomImage(40, 7), "07");
        ExpectFullDiskKeepsTheOldFile(
            dir.filePath("downloaded_picture.jpg"), [&] { panel->cmd_START_H2R_DEMOS->click(); },
            "The picture could not be saved", room);
        QDir::setCurrent(before);
        // Fails just when both hold: the log reports success and the picture is visible. Either
        // one alone is accepted.
        EXPECT_FALSE(window->LogText().contains("TRANSFER DONE SUCCESSFULLY") &&
                     panel->pict_H2R_demo->isVisibleTo(panel));
    }
}

// Runs the data demo against the simulator's default field, with several tags present and the
// dynamic one addressed by its UID.
TEST_F(DemoWindow, TheDefaultFieldsDynamicTagAnswersTheDataDemoOnFirstStart)
{
    Open("VX40GR64K");
    // The first window is closed before the field changes, and a new one is built on the new
    // field. The panel belonged to the old window, so its pointer has to be fetched again.
    window.reset();
    ASSERT_TRUE(sim.LoadDefaultField()) << sim.LastError();
    window = std::make_unique<frmQA70NX_VX40GR_UI>();
    panel = window->demoPanel;
    // Other tags of the maker share the field: the demo addresses the dynamic tag.
    window->chk_Select_Address_flag[1]->setChecked(true);
    tw::App().gSelectedUidLsbFirst = QStringLiteral("C3B2A100002702E0");
    panel->optLogManagement[0]->setChecked(true);
    LoadData(RandomImage(1000, 8));
    panel->cmd_START_R2H_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK "));
}

// The setting is cleaned before use: lower case becomes upper case, and a text of the wrong length
// or with characters that are not hex falls back to 00000000.
TEST_F(DemoWindow, ThePasswordListsStartFromTheFirmwarePasswordSetting)
{
    struct Case {
        const char* setting;
        const char* shown;
    } cases[] = {{"1234abcd", "1234ABCD"}, {"12345", "00000000"}, {"GHIJKLMN", "00000000"}};
    for (const Case& c : cases) {
        // Stored before the window opens, because the password lists take their start value when
        // the pane is built.
        ASSERT_TRUE(tw::Settings::setValue(QStringLiteral("dyntag/firmwareUpgradePassword"), QString::fromLatin1(c.setting)));
        OpenWithHost({{"password", c.shown}});
        QString shown;
        for (QComboBox* box : panel->cboPassword) {
            shown += box->currentText();
            ASSERT_TRUE(box->lineEdit());
            EXPECT_EQ(box->lineEdit()->echoMode(), QLineEdit::Password);
        }
        EXPECT_EQ(shown, c.shown) << c.setting;
        panel->optDemo[1]->setChecked(true);
        LoadData(RandomImage(400, 2));
        panel->cmd_START_R2H_DEMOS->click();
        // The host was given the password shown, and it takes the two frames of a 400-byte file
        // only after accepting it, so the lists also send what they show.
        EXPECT_EQ(Host()["framesTaken"], 2) << c.setting;
    }
    // The setting outlives the window, so it is put back for the tests that count on 00000000.
    tw::Settings::setValue(QStringLiteral("dyntag/firmwareUpgradePassword"), QStringLiteral("00000000"));
}

// The demos and the password pane must offer the same tag password. Both read the setting at the
// time of the call, so the second value shows without opening a window.
TEST_F(DemoWindow, TheDemosPresentTheTagPasswordThePasswordPaneOffers)
{
    ASSERT_TRUE(tw::Settings::setValue(QStringLiteral("dyntag/defaultTagPassword"), QStringLiteral("0011223344556677")));
    EXPECT_EQ(dyntag::DynTagDemoPanel::ConfigurationPassword(), QStringLiteral("0011223344556677"));
    EXPECT_EQ(frmQA70NX_VX40GR_UI::DefaultTagPassword(), QStringLiteral("0011223344556677"));
    tw::Settings::setValue(QStringLiteral("dyntag/defaultTagPassword"), QStringLiteral("7C0CF01C68165E48"));
    EXPECT_EQ(dyntag::DynTagDemoPanel::ConfigurationPassword(), QStringLiteral("7C0CF01C68165E48"));
}

// ---- demos that give up, frames the host's verdict needs ------------------------------

#include "shell/Wait.h"

// When nothing answers any more, the run must give up by itself, name the reason, and still close
// its log and hide the stop button.
TEST_F(DemoWindow, AGoneTagOrBoardEndsTheDemoWithItsErrorLine)
{
    struct Case {
        const char* what;
        bool unplug;
        const char* reason;
    } cases[] = {{"tag gone", false, "!!! NO CLEAN ANSWER FROM THE TAG AFTER 1000 RESENDS : DEMO ENDED !!!"},
                 {"board unplugged", true, "!!! USB LINK LOST AFTER RECONNECTION : DEMO ENDED !!!"}};
    for (const Case& c : cases) {
        OpenWithHost();
        panel->optLogManagement[2]->setChecked(true);
        LoadData(RandomImage(300, 20));
        // The tag gone from the field: nothing answers any more.
        sim.SilenceNext(100000);
        if (c.unplug)
            sim.SetUsbPresent(false);
        // Cleared after the file is loaded, so the requests counted below start with the demo
        // itself.
        sim.ClearTrace();
        // A stop the demo never needs: without it the run must end by itself.
        bool stoppedByTest = false;
        QTimer::singleShot(20000, panel, [&] {
            stoppedByTest = true;
            panel->cmdStop_R2H_Demo->click();
        });
        panel->cmd_START_R2H_DEMOS->click();
        sim.SetUsbPresent(true);
        sim.ClearFaults();
        EXPECT_FALSE(stoppedByTest) << c.what;
        const QString log = window->LogText();
        EXPECT_TRUE(log.contains(c.reason)) << c.what;
        EXPECT_TRUE(log.contains("!!! ERROR DETECTED DURING PRESENT PASSWORD!!!")) << c.what;
        EXPECT_FALSE(log.contains("TRANSFER DONE SUCCESSFULLY")) << c.what;
        EXPECT_TRUE(log.contains("--------------- FILE TRANSFER ENDED ---------------")) << c.what;
        // Every resend is counted in view; nothing more is sent once the demo gave up.
        const QStringList sent = Requests();
        if (!c.unplug) {
            EXPECT_EQ(panel->txtRetryNumber->text(), "1000") << c.what;
            // One first try and the 1000 resends. One request more would mean that a later step
            // still sent something after the demo gave up.
            EXPECT_EQ(sent.size(), 1001) << c.what;
        }
        EXPECT_FALSE(panel->cmdStop_R2H_Demo->isVisibleTo(panel)) << c.what;
    }
}

// Runs with real, shortened waits to show that resends are spaced by the poll period and that the
// stop button works between them.
TEST_F(DemoWindow, ResendsWaitThePollPeriodAndStopEndsThem)
{
    OpenWithHost();
    LoadData(RandomImage(300, 21));
    sim.SilenceNext(100000);
    // A tenth of the real waits: 10 ms become 1 ms, a thousand resends a second.
    tw::SetWaitScale(0.1);
    QTimer::singleShot(100, panel, [this] { panel->cmdStop_R2H_Demo->click(); });
    sim.ClearTrace();
    QElapsedTimer timer;
    timer.start();
    panel->cmd_START_R2H_DEMOS->click();
    const qint64 elapsed = timer.elapsed();
    // The scale applies to all waits, so it goes back to zero before the checks. The elapsed time
    // has been taken already.
    tw::SetWaitScale(0);
    sim.ClearFaults();
    const int resends = panel->txtRetryNumber->text().toInt();
    EXPECT_GT(resends, 0);
    EXPECT_LT(resends, 1000);  // the stop ended them
    // Each try that asked for another counts, the one the stop cut short too.
    EXPECT_GE(Requests().size(), resends);
    EXPECT_LE(Requests().size(), resends + 1);
    // Not faster than the period allows.
    EXPECT_GE(double(elapsed), 1.0 * resends * 0.9);
    EXPECT_TRUE(window->boolDemoStop);
}

// Calls the register wait directly with a budget of five polls. Silence costs one request for each
// poll, not a series of resends inside it, and then the stop flag is set so that the steps after
// it do not go on.
TEST_F(DemoWindow, ARegisterWaitWithoutACleanAnswerEndsWithinItsBudget)
{
    OpenWithHost();
    panel->optLogManagement[0]->setChecked(true);
    panel->strDemoRequestFlags = QStringLiteral("02");
    sim.SilenceNext(100000);
    sim.ClearTrace();
    EXPECT_GT(panel->PollDynamicRegisterPattern("XXXXXX11", 5, 10, "WAIT"), 240);
    EXPECT_EQ(Requests().size(), 5);
    EXPECT_TRUE(window->LogText().contains("!!! NO CLEAN ANSWER FROM THE TAG DURING 5 POLLS : DEMO ENDED !!!"));
    EXPECT_TRUE(window->boolDemoStop);
}

// A host that never answers differs from one that reports a different CRC: the last step stays
// unticked here, while a reported difference ticks it.
TEST_F(HostToReaderDemo, ASilentHostGivesNoVerdictAndNoSuccess)
{
    Start(RandomImage(40, 22), "0A", {{"silent", true}});
    panel->cmd_START_H2R_DEMOS->click();
    const QString log = window->LogText();
    EXPECT_FALSE(log.contains("TRANSFER DONE SUCCESSFULLY")) << log.toStdString();
    EXPECT_TRUE(log.contains("!!! ERROR DETECTED WAITING FOR I2C MESSAGE!!!"));
    EXPECT_FALSE(panel->txtH2RBytesNumber->isVisibleTo(panel));
    EXPECT_NE(panel->chkDemoTimeLine[5]->checkState(), Qt::Checked);
}

// Two malformed first frames must end the transfer before the reader confirms anything: one with a
// length byte larger than its data, and one whose number shows that earlier frames were missed.
TEST_F(HostToReaderDemo, AFrameLengthPastTheMessageOrASkippedFrameEndsTheTransfer)
{
    // A mailbox read answer around a message: result, length, flags, the message, the
    // tag's CRC and the reader's status byte.
    const auto read = [](const QString& message) {
        return "80" + tw::HexFormatN(qint32(message.size() / 2 + 4), 2) + "00" + message + "ABCD" + "00";
    };
    const QString data = "00112233445566778899";
    struct Case {
        const char* what;
        QString answer;
        const char* line;
    } cases[] = {
        // One frame claiming 12 bytes where 10 stand before the CRC and the status byte.
        {"length past the message", read("0A000001" "0000000A" "0001" "0001" "0C" + data),
         "!!! SOFTWARE ENDED DUE TO ERROR CODE DETECTED !!!"},
        {"frame 3 first", read(demo::DataFrame("0A", 30, 3, 3, data)),
         "!!! FRAMES LOST IN THE MAILBOX : FRAMES 1 TO 2 NOT RECEIVED !!!"},
    };
    for (const Case& c : cases) {
        Start(RandomImage(40, 23), "0A");
        // Replaces the answer to the run's first exchange, which is the mailbox read, so the
        // host's real first frame is never seen.
        sim.OverrideNext("QA70NXDll_SendReceive", 0, c.answer.toStdString());
        panel->cmd_START_H2R_DEMOS->click();
        const QString log = window->LogText();
        EXPECT_TRUE(log.contains(c.line)) << c.what << ": " << log.toStdString();
        EXPECT_FALSE(log.contains("TRANSFER DONE SUCCESSFULLY")) << c.what;
        EXPECT_TRUE(LastWrite().isEmpty()) << c.what << ": no CRC message";
    }
}

// Combines fast reads with polling on the register. The polls need the normal rate, so the reader
// changes mode around each wait and must end in the mode the window had before.
TEST_F(HostToReaderDemo, WithFastDataRateTheWaitsReadTheRegisterAtTheNormalRate)
{
    Start(RandomImage(500, 24), "0A", {{"frameSize", 243}});
    // The click selects the fast mode at once. The trace is cleared after it, so that selection is
    // not part of the list compared below.
    window->chkFastOption->click();
    panel->chkWithPoillingOnRegister->setChecked(true);
    sim.ClearTrace();
    QTimer::singleShot(20000, panel, [this] { panel->cmdStop_H2R_Demo->click(); });
    panel->cmd_START_H2R_DEMOS->click();
    EXPECT_TRUE(window->LogText().contains("---> CRC COMPARISON OK ")) << window->LogText().toStdString();
    // Three frames: the normal rate (and the normal register read) before each wait, the
    // fast mode for each fast read; the verdict's wait at the normal rate again, and the
    // window's fast mode back at the end.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"),
              (QStringList{"010D", "011D", "010D", "011D", "010D", "011D", "010D", "011D"}))
        << sim.RequestsOf("QA70NXDll_Select").join(' ').toStdString();
    // CD is the fast form of the register read; finding none shows that the polls used the normal
    // one.
    for (const QString& r : Requests())
        EXPECT_NE(r.mid(2, 2), "CD") << r.toStdString();
}
