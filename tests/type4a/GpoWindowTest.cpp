// The GPO window against the simulated type-4A tag: opened through the product
// dispatch, it cycles the field, activates the tag, reads the capability
// container and the system file and shows the file in the grid its declared
// length chooses.
#include "ScreenPicture.h"
#include "ActivationTranscripts.h"
#include "LogTranscript.h"
#include "RepaintWatch.h"
#include <QCoreApplication>
#include <QFrame>
#include <QRegularExpression>
#include <QTableWidget>

#include "Type4aFixture.h"
#include "type4a/ResultIndicator.h"
#include "type4a/SequenceLink.h"
#include "type4a/frmQA70NX_ZT52B_GpoManagement.h"
#include "shell/LogView.h"

namespace {

using type4a::Result;
using nlohmann::json;

// Puts the fields under the "systemFile" key, the shape in which Tag takes them next to other
// extras such as "ccLength" or "files".
json SystemFile(json fields) { return {{"systemFile", fields}}; }

// Gives no length of its own, so the grid shows 0x0012 for it: 2 bytes of length, 1 GPO, 1 counter
// control, 3 counter, 1 version, 7 UID, 2 memory size and 1 product code make 18. Tests that need
// another value change a copy.
const json kPlixExample = {{"layout", "PLIX2KL"}, {"gpo", "65"},       {"counterControl", "00"},
                           {"counter", "000000"}, {"version", "12"},   {"memorySize", "0800"},
                           {"productCode", "E2"}};

// OpenGpo must run before the other helpers, since they go through the pointer it sets. After that
// a test presses with Read and compares the simulator's trace, the log, the two grids and the
// result indicator.
class GpoWindow : public Zt52bTest {
protected:
    // May be called several times in one test; each call loads its own tags and looks the window
    // up again. The ASSERT only leaves this helper, so a failed lookup is recorded here but does
    // not end the calling test.
    void OpenGpo(const std::vector<json>& tags)
    {
        LoadTags(tags);
        tw::OpenProductWindow(QStringLiteral("GPO management for ZT52B && PLIX products"));
        gpo = qobject_cast<frmQA70NX_ZT52B_GpoManagement*>(tw::Windows().find(tw::win::ZT52B_Gpo));
        ASSERT_NE(gpo, nullptr);
        // Drops what opening the window sent, so that Sent, Calls and IBlocks start with the
        // test's own actions.
        sim.ClearTrace();
    }
    // The click runs the whole sequence before it returns, which is why tests check grids, log and
    // indicator on the next line without waiting.
    void Read()
    {
        gpo->cmdReadSystemFile->click();
    }
    // The I-blocks sent, without their flag.
    QStringList IBlocks() const
    {
        QStringList out;
        // The block's first byte tells it apart: 02 and 03 are the two block numbers, while the
        // activation requests start with 26, 93, 95, 97 or E0. The two digits cut from the end are
        // the flag, as in 0200B000001328, which becomes 0200B0000013.
        for (const QString& r : Sent())
            if (r.startsWith(u"02") || r.startsWith(u"03"))
                out << r.chopped(2);
        return out;
    }
    QStringList LogTitles() const { return Titles(gpo->LogText()); }
    // Column 2 holds the value of a row and column 3 its comment; row 1 is the file length in both
    // grids.
    QString Zt(int row) const { return Cell(gpo->fgZT52BSystemFileInfo, row, 2); }
    QString Plix(int row, int column = 2) const { return Cell(gpo->fgPLIX2KLSystemFileInfo, row, column); }
    Result Shown() const { return type4a::ShownResult(gpo->shpCheckSetReadLockStatus); }

    // Points at the window the last OpenGpo found. The fixture does not own it, and a test that
    // closes the window has to open it again before using this.
    frmQA70NX_ZT52B_GpoManagement* gpo = nullptr;
};

TEST_F(GpoWindow, OpensFromTheDispatchWithTheKeyInItsCaptionAndReadsAPlixSystemFile)
{
    OpenGpo({Tag(kUid7, SystemFile(kPlixExample))});
    EXPECT_EQ(gpo->windowTitle(), QString::fromLatin1(frmQA70NX_ZT52B_GpoManagement::kDesignCaption) + "GpoForZT52B");
    // The divisions come out at 1201 by 745 pixels.
    EXPECT_EQ(gpo->size(), QSize(18015 / 15, 11175 / 15));
    Read();
    const QStringList values = {"0x0012", "0x65", "0x00", "0x000000", "0x12", "0x04A1B2C3D4E5F6", "0x0800", "0xE2"};
    // Row 0 is not part of the values, so the list index is one behind the grid row.
    for (int row = 1; row <= values.size(); ++row)
        EXPECT_EQ(Plix(row), values[row - 1]) << row;
    // 65 is split at its high digit: 6 is binary 0110, so the lock bit is clear and the mode is 6,
    // RF Busy. The low digit 5 does not show in the text.
    EXPECT_EQ(Plix(2, 3), "GPO : RF Busy & Not locked");
    EXPECT_EQ(Plix(3, 3), "");
    EXPECT_EQ(Zt(1), "") << "the other grid keeps what it showed";
    // A read that succeeds leaves the indicator neutral; it changes only when the sequence stops
    // with a failure.
    EXPECT_EQ(Shown(), Result::Neutral);
    EXPECT_EQ(gpo->lblCheckSetReadLockStatus->text(), "RESULT");
    SavePicture(*gpo, "frmQA70NX_ZT52B_GpoManagement");
}

// Guards against flicker: a second read with unchanged content may neither move the frame nor
// repaint a grid nor change a column width, even though the whole exchange with the tag runs
// again.
TEST_F(GpoWindow, ARepeatedReadOfTheSameFileLeavesBothGridsAsTheyStand)
{
    // Both files declare 18 bytes and so fill the PLIX2KL grid, with different contents. The other
    // grid is watched as well, as it must not be touched either.
    const json files[] = {kPlixExample, {{"layout", "ZT52B"}, {"gpo", "10"}}};
    for (const json& file : files) {
        SCOPED_TRACE(file.dump());
        OpenGpo({Tag(kUid7, SystemFile(file))});
        // A hidden widget gets no paint events, so without this the checks for painting would pass
        // whatever the read did.
        gpo->show();
        Read();
        // Lets the paints and layout changes of the first read finish, so that the watch created
        // below sees only those of the second.
        QCoreApplication::processEvents();
        // Collects the widths of both grids in one list; it reads the gpo pointer at each call, so
        // before and after are measured alike.
        const auto widths = [this] {
            QList<int> out;
            for (QTableWidget* grid : {gpo->fgZT52BSystemFileInfo, gpo->fgPLIX2KLSystemFileInfo})
                for (int c = 0; c < grid->columnCount(); ++c)
                    out << grid->columnWidth(c);
            return out;
        };
        const QList<int> before = widths();
        RepaintWatch watch(gpo);
        Read();
        // Paint events are queued, so they have to be delivered before the watch is asked.
        QCoreApplication::processEvents();
        EXPECT_FALSE(watch.Moved(gpo->FraRead));
        EXPECT_FALSE(watch.Painted(gpo->fgZT52BSystemFileInfo));
        EXPECT_FALSE(watch.Painted(gpo->fgPLIX2KLSystemFileInfo));
        EXPECT_EQ(widths(), before);
        tw::Windows().close(tw::win::ZT52B_Gpo);
    }
}

// The tag changes while the window stays open, so the column was first sized for the shorter "RF
// Busy & Not locked" and has to grow for the second text.
TEST_F(GpoWindow, AReadOfANewFileWidensTheCommentToItsText)
{
    OpenGpo({Tag(kUid7, SystemFile(kPlixExample))});
    Read();
    json fields = kPlixExample;
    // B0 has the high digit binary 1011: the top bit means locked and the remaining 011 is mode 3,
    // the longest of the texts tested here.
    fields["gpo"] = "B0";
    LoadTags({Tag(kUid7, SystemFile(fields))});
    Read();
    QTableWidget* grid = gpo->fgPLIX2KLSystemFileInfo;
    const QString comment = Plix(2, 3);
    ASSERT_EQ(comment, "GPO : NDEF message writing process & Locked");
    // Measured with the grid's own font, so the check holds on machines with different fonts. It
    // asks only that the text fits, not for an exact width.
    EXPECT_GE(grid->columnWidth(3), grid->fontMetrics().horizontalAdvance(comment));
}

// Calls the activation directly instead of pressing the button, so no I-block follows and the
// transcript ends with the answer to RATS.
TEST_F(GpoWindow, TheActivationLogsEachStepUnderItsTitle)
{
    OpenGpo({Tag(kUid7)});
    // The log may already hold text from opening the window; only what follows this position is
    // compared.
    const qsizetype from = gpo->LogText().size();
    ASSERT_EQ(gpo->sequence().ActivateType4Tag(), type4a::Activated::Yes);
    // The transcript replaces the time with <stamp> and spells out tabs and line ends. ANTICOL 1
    // answers 88, the cascade tag, with 04 A1 B2 and the check byte 9F, the XOR of those four; SAK
    // 04 then says the UID goes on. ANTICOL 2 brings C3 D4 E5 F6 with check byte 04, and SAK 20
    // ends the selection and allows RATS.
    EXPECT_EQ(LogTranscript(gpo->LogText().mid(from)),
              kRfOffThenIso14443aProtocolTranscript +
              "<stamp>\\tISO14443-A : CONFIG\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_CVCmd, 0109043A005A04\\r\\n"
              "\\t\\t\\t<<< 0000\\r\\n"
              "<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_CVCmd, 010904680101DF\\r\\n"
              "\\t\\t\\t<<< 0000\\r\\n"
              "<stamp>\\tRF ON\\r\\n"
              "<stamp>\\tISO14443A REQ-A : CMD 0x26\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2607\\r\\n"
              "\\t\\t\\t<<< 4400\\r\\n"
              "<stamp>\\tISO14443A ANTICOL 1 : CMD 0x93\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 932008\\r\\n"
              "\\t\\t\\t<<< 8804A1B29F\\r\\n"
              "<stamp>\\tISO14443A SELECT 1 : CMD 0x93 0x70\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 93708804A1B29F28\\r\\n"
              "\\t\\t\\t<<< 04DA17\\r\\n"
              "<stamp>\\tISO14443A ANTICOL 2 : CMD 0x95 0x20\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 952008\\r\\n"
              "\\t\\t\\t<<< C3D4E5F604\\r\\n"
              "<stamp>\\tISO14443A SELECT 2 : CMD 0x95 0x70\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9570C3D4E5F60428\\r\\n"
              "\\t\\t\\t<<< 20FC70\\r\\n"
              "<stamp>\\tISO14443-A RATS : CMD 0xE0\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, E04028\\r\\n"
              "\\t\\t\\t<<< 0578807002A546");
}

// Both UIDs have seven bytes, so at level 1 the tags answer 88 04 A1 and 88 04 51: the first two
// bytes agree and the third collides. The sequence must not go on to SELECT, as it has no single
// UID to send.
TEST_F(GpoWindow, TheActivationStopsAtACollisionWithoutSelecting)
{
    OpenGpo({Tag("04A1B2C3D4E5F6"), Tag("0451A2B3C4D5E6")});
    EXPECT_EQ(gpo->sequence().ActivateType4Tag(), type4a::Activated::No);
    const QStringList sent = sim.RequestsOf("QA70NXDll_SendReceive");
    EXPECT_TRUE(sent.filter(QRegularExpression("^9370")).isEmpty()) << sent.join(' ').toStdString();
    EXPECT_TRUE(sent.filter(QRegularExpression("^E0")).isEmpty()) << "no RATS";
    // Here the raw log is compared, with real tabs and line ends, and the note has to stand last,
    // under the title of the step that collided.
    EXPECT_TRUE(gpo->LogText().endsWith(
        "\tISO14443A ANTICOL 1 : CMD 0x93\r\n\t\t\tNote: collision: more than one tag answered"))
        << gpo->LogText().toStdString();
}

TEST_F(GpoWindow, TheGpoByteIsDecodedIntoItsModeAndLock)
{
    // The top bit of the byte is the lock and the next three bits are the mode. F3 is 1111 0011:
    // locked, mode 7, Field detect. D0 is 1101 0000: locked, mode 5, State control. 80 differs
    // from 00 in the lock alone.
    const std::pair<const char*, const char*> cases[] = {
        {"00", "GPO : Not used & Not locked"}, {"80", "GPO : Not used & Locked"},
        {"F3", "GPO : Field detect & Locked"}, {"40", "GPO : Interrupt & Not locked"},
        {"D0", "GPO : State control & Locked"}};
    for (const auto& [gpoByte, text] : cases) {
        json fields = kPlixExample;
        fields["gpo"] = gpoByte;
        OpenGpo({Tag(kUid7, SystemFile(fields))});
        Read();
        EXPECT_EQ(Plix(2), QStringLiteral("0x") + gpoByte);
        EXPECT_EQ(Plix(2, 3), text) << gpoByte;
    }
    // A text that does not start with a hex digit, or an empty one, gives no mode text at all
    // instead of falling back to mode 0, "Not used".
    EXPECT_EQ(type4a::GpoModeText("G0"), "");
    EXPECT_EQ(type4a::GpoModeText(""), "");
}

// The choice follows the length, not the layout the tag was built with: 17 bytes go to the ZT52B
// grid, 18 to the PLIX2KL grid and 19 to neither.
TEST_F(GpoWindow, TheDeclaredLengthChoosesTheGrid)
{
    // A ZT52B file of 17 bytes has no byte for its product code: that row stays empty.
    OpenGpo({Tag(kUid7, SystemFile({{"layout", "ZT52B"}, {"length", "0011"}, {"i2cProtect", "01"},
                                    {"i2cWatchdog", "02"}, {"gpo", "A3"}, {"cvReserved", "04"},
                                    {"rfEnable", "81"}, {"memorySize", "1FFF"}, {"productCode", "C4"}}))});
    Read();
    // Up to the memory size the fields take 2 + 1 + 1 + 1 + 1 + 1 + 1 + 7 + 2 = 17 bytes, which is
    // the declared 0x0011, so nothing is left for the tenth row.
    const QStringList values = {"0x0011", "0x01", "0x02", "0xA3", "0x04", "0x81", "0x00", "0x04A1B2C3D4E5F6",
                                "0x1FFF", ""};
    for (int row = 1; row <= values.size(); ++row)
        EXPECT_EQ(Zt(row), values[row - 1]) << row;
    // The GPO byte is row 4 in this grid but row 2 in the other. A3 is 1010 0011: locked, mode 2,
    // WIP.
    EXPECT_EQ(Cell(gpo->fgZT52BSystemFileInfo, 4, 3), "GPO : WIP & Locked");
    EXPECT_EQ(Plix(1), "");

    // The tag's own ZT52B file declares 18 bytes: it shows in the PLIX2KL grid.
    OpenGpo({Tag(kUid7, SystemFile({{"layout", "ZT52B"}, {"gpo", "10"}}))});
    Read();
    EXPECT_EQ(Plix(1), "0x0012");
    EXPECT_EQ(Zt(1), "");

    // Any other length fills neither grid and is no failure.
    OpenGpo({Tag(kUid7, SystemFile({{"layout", "PLIX2KL"}, {"length", "0013"}}))});
    Read();
    EXPECT_EQ(Plix(1), "");
    EXPECT_EQ(Zt(1), "");
    EXPECT_EQ(Shown(), Result::Neutral);
    EXPECT_FALSE(gpo->LogText().contains("Process stopped"));
    // The file was still read to its full declared length, 0x13 or 19 bytes from offset 0; only
    // its display was skipped.
    EXPECT_TRUE(IBlocks().contains("0200B0000013"));
}

// One shape of capability container and the reads it must cause. Each further file entry makes the
// container 8 bytes longer, from 15 bytes with one file to 47 with five.
struct CcCase {
    const char* ccLength;   // nullptr: as the tag's files give it
    int files;
    QStringList reads;      // the READ BINARY of the CC after its length
    const char* note;       // nullptr: the sequence goes on to the system file
};

TEST_F(GpoWindow, TheCapabilityContainerIsReadInChunksOfAtMost32Bytes)
{
    // The first two bytes are the length and are read on their own, so the rest starts at offset
    // 2. With 0x0030 = 48 bytes, 46 are left: 0x20 at offset 0x02, then 0x0E at offset 0x22.
    // Lengths 2 and 14 are refused, 14 being one short of the 15 a container with one file takes;
    // zero gets a note of its own.
    const CcCase cases[] = {
        {nullptr, 1, {"00B000020D"}, nullptr},
        {"0030", 1, {"00B0000220", "00B000220E"}, nullptr},
        {nullptr, 5, {"00B0000220", "00B000220D"}, nullptr},
        {"0002", 1, {}, "Process stopped = INVALID CC LENGTH"},
        {"000E", 1, {}, "Process stopped = INVALID CC LENGTH"},
        {"0000", 1, {}, "Process stopped = EMPTY NDEF MESSAGE"},
    };
    for (const CcCase& c : cases) {
        json extra = SystemFile(kPlixExample);
        if (c.ccLength)
            extra["ccLength"] = c.ccLength;
        json files = json::array();
        for (int i = 0; i < c.files; ++i)
            files.push_back({{"size", 64}});
        extra["files"] = files;
        OpenGpo({Tag(kUid7, extra)});
        Read();
        QStringList reads;
        // The first three blocks end with the read of the container's length, so they are skipped.
        // Position 2 steps over the block number, leaving the command.
        for (const QString& block : IBlocks().mid(3))
            if (block.mid(2, 4) == u"00B0")
                reads << block.mid(2);
        SCOPED_TRACE(c.ccLength ? c.ccLength : "tag's own");
        if (!c.note) {
            // Compares only as many entries as expected, because the reads of the system file use
            // the same command and follow in the list.
            EXPECT_EQ(reads.mid(0, c.reads.size()), c.reads);
            EXPECT_EQ(Plix(1), "0x0012");
            EXPECT_EQ(Shown(), Result::Neutral);
        } else {
            EXPECT_TRUE(reads.isEmpty()) << reads.join(' ').toStdString();
            // Nothing may be sent after the block that brought the bad length.
            EXPECT_EQ(IBlocks().size(), 3);
            EXPECT_TRUE(gpo->LogText().endsWith(QStringLiteral("NFC SEND I-Block - Read CC file length\r\n\t\t\tNote: ") +
                                                c.note));
            EXPECT_EQ(Shown(), Result::Failure);
        }
    }
}

// Seven blocks are an odd number, so a counter carried over from the first press would start the
// second with 03. Two presses in the same window therefore show that it is set back.
TEST_F(GpoWindow, BlocksAlternateTheirNumberAndEveryPressStartsAgainAtTwo)
{
    OpenGpo({Tag(kUid7, SystemFile(kPlixExample))});
    for (int press = 0; press < 2; ++press) {
        // Without this the second pass would list the blocks of both presses.
        sim.ClearTrace();
        Read();
        QStringList pcbs;
        for (const QString& block : IBlocks())
            pcbs << block.left(2);
        EXPECT_EQ(pcbs, QStringList({"02", "03", "02", "03", "02", "03", "02"})) << press;
    }
}

TEST_F(GpoWindow, EachPressCyclesTheFieldThenActivatesTheTag)
{
    OpenGpo({Tag(kUid7, SystemFile(kPlixExample))});
    Read();
    const QStringList titles = LogTitles();
    // The log is compared only up to the first I-block; the order matters, as the field goes off
    // before the protocol is set up and comes on before the first REQ-A.
    const QStringList expected = {"QA70NX RF OFF", "RF OFF", "QA70NX CONFIGURATION : ISO14443-A protocol",
                                  "ISO14443-A : CONFIG", "ISO14443-A : INCREASE DEMOD GAIN", "RF ON",
                                  "ISO14443A REQ-A : CMD 0x26", "ISO14443A ANTICOL 1 : CMD 0x93",
                                  "ISO14443A SELECT 1 : CMD 0x93 0x70", "ISO14443A ANTICOL 2 : CMD 0x95 0x20",
                                  "ISO14443A SELECT 2 : CMD 0x95 0x70", "ISO14443-A RATS : CMD 0xE0",
                                  "NFC SEND I-Block - Select Appli"};
    EXPECT_EQ(titles.mid(0, expected.size()), expected);
    // The reader is deselected with 0000 before the ISO14443-A protocol is selected with 02000280.
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_Select"), QStringList({"0000", "02000280"}));
    EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), QStringList({"0109043A005A04", "010904680101DF"}));
    EXPECT_TRUE(gpo->LogText().startsWith("\r\n\r\n")) << "the press's and the activation's line breaks";
}

// A step is the first four digits of a request, enough to name the command and cascade level: 9320
// is ANTICOL 1 and 9370 SELECT 1.
struct ActivationCase {
    const char* uid;
    const char* sak;
    QStringList steps;      // the activation requests after REQA
    bool activated;
};

TEST_F(GpoWindow, TheActivationWalksTheCascadeLevelsTheSaksAskFor)
{
    // Each cascade level adds one ANTICOL and SELECT pair: one for a UID of 4 bytes, two for 7 and
    // three for 10. RATS comes after the last pair only.
    const ActivationCase cases[] = {
        {"08123456", "20", {"9320", "9370", "E040"}, true},
        {kUid7, "20", {"9320", "9370", "9520", "9570", "E040"}, true},
        {kUid7, "24", {"9320", "9370", "9520", "9570", "E040"}, true},   // SAK 24 at level 2 goes to RATS
        {kUid10, "20", {"9320", "9370", "9520", "9570", "9720", "9770", "E040"}, true},
    };
    for (const ActivationCase& c : cases) {
        OpenGpo({Tag(c.uid, {{"sak", c.sak}})});
        Read();
        QStringList steps;
        // Skips REQ-A, the first request sent, and leaves out the I-blocks, which follow once the
        // tag is active.
        for (const QString& r : Sent().mid(1))
            if (!r.startsWith(u"02") && !r.startsWith(u"03"))
                steps << r.left(4);
        SCOPED_TRACE(std::string(c.uid) + " SAK " + c.sak);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(gpo->LogText().contains("Anticollision Process stopped"), !c.activated);
        // SELECT 1 carries the ANTICOL 1 answer's frame as it came.
        const json trace = sim.Trace();
        QStringList answers;
        // Keeps the answers to the same requests that Sent lists, so index 0 is the answer to
        // REQ-A and index 1 the one to ANTICOL 1.
        for (const json& call : trace)
            if (call["fn"] == "QA70NXDll_SendReceive")
                answers << QString::fromStdString(call["answer"].get<std::string>());
        // Guards the indexed access below: SELECT 1 is the third request.
        ASSERT_GE(answers.size(), 3);
        // The check byte is passed on from the answer and not computed again: for the 7-byte UID
        // the frame 8804A1B29F gives 93708804A1B29F28.
        EXPECT_EQ(Sent().at(2), "9370" + type4a::FrameData(answers.at(1)) + "28");
    }
}

TEST_F(GpoWindow, TheActivationStopsWhereASakAsksForALevelTheTagHasNot)
{
    struct Case {
        const char* uid;
        // Maps a cascade level, counted from 1, to the SAK the tag gives there in place of its
        // usual one.
        json sakAtLevel;
        QStringList steps;
    };
    // SAK 24 sets both 0x04, more UID to come, and 0x20, ISO14443-4 supported. At level 1 the
    // cascade bit decides, so 9520 goes out and stays without a usable answer. In the second case
    // level 3 still asks for more.
    const Case cases[] = {
        {"08123456", {{"1", "24"}}, {"9320", "9370", "9520"}},  // SAK 24 at level 1 asks for a second level
        {kUid10, {{"3", "04"}}, {"9320", "9370", "9520", "9570", "9720", "9770"}},  // no fourth level: no RATS
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        OpenGpo({Tag(c.uid, {{"sakAtLevel", c.sakAtLevel}})});
        Read();
        QStringList steps;
        // I-blocks are not filtered out here, so one sent after the stop would appear as an extra
        // step and fail the comparison.
        for (const QString& r : Sent().mid(1))
            steps << r.left(4);
        EXPECT_EQ(steps, c.steps);
        EXPECT_TRUE(gpo->LogText().contains("Anticollision Process stopped"));
        EXPECT_EQ(Shown(), Result::Failure);
        EXPECT_EQ(Plix(1), "");
    }
}

// The failed request counts in the trace too, hence two SELECT 1 for one that succeeds. The
// sequence picks up at the lost request; it does not start again from REQ-A.
TEST_F(GpoWindow, ALinkLostOnSelectOneIsReconnectedAndTheSelectRepeated)
{
    OpenGpo({Tag(kUid7, SystemFile(kPlixExample))});
    ASSERT_TRUE(sim.FailNextRequest("9370"));
    Read();
    EXPECT_EQ(Sent().filter(QRegularExpression("^9370")).size(), 2) << "SELECT 1 once more after the reconnect";
    EXPECT_TRUE(Calls().contains("QA70NXDLL_USBconnect"));
    EXPECT_EQ(Plix(2), "0x65") << "the read went on to the system file";
}

TEST_F(GpoWindow, AWaitingTimeRequestStopsTheReadUnanswered)
{
    // The waiting time request comes with a B0 command, READ BINARY, so the activation and the
    // first selects go through before the read stops.
    OpenGpo({Tag(kUid7, {{"systemFile", kPlixExample}, {"waitBefore", "B0"}})});
    Read();
    // An S(WTX) block starts with F2, or with FA when it carries a CID.
    EXPECT_TRUE(Sent().filter(QRegularExpression("^F[2A]")).isEmpty()) << "no S(WTX) response is sent";
    EXPECT_EQ(Shown(), Result::Failure);
    EXPECT_EQ(Plix(1), "");
    // A stopped read has to release the window, or no further press could be made.
    EXPECT_FALSE(gpo->isBusy());
}

// A read that stops, the tag silent or lifted after a read that filled the grid, leaves
// none of that read's values in either grid.
TEST_F(GpoWindow, AReadThatStopsShowsNoSystemFileOfTheReadBefore)
{
    for (const bool lifted : {false, true}) {
        SCOPED_TRACE(lifted ? "tag lifted" : "tag silent");
        OpenGpo({Tag(kUid7, SystemFile(kPlixExample))});
        Read();
        // Proves the grid was filled first; otherwise the empty cells below would say nothing
        // about clearing.
        ASSERT_EQ(Plix(1), "0x0012");
        if (lifted)
            ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
        else
            ASSERT_TRUE(sim.SilenceNext(1));
        Read();
        EXPECT_EQ(Shown(), Result::Failure);
        for (int row = 1; row <= 7; ++row) {
            EXPECT_EQ(Plix(row), "") << row;
            EXPECT_EQ(Plix(row, 3), "") << row;
        }
    }
}

TEST_F(GpoWindow, NoTagStopsAfterTheWakeUp)
{
    // With no tag loaded REQ-A goes unanswered, so it is the only request, and the log shows an
    // empty answer behind its arrow.
    OpenGpo({});
    Read();
    EXPECT_EQ(Sent(), QStringList({"2607"}));
    EXPECT_TRUE(gpo->LogText().contains(">>> QA70NXDLL_SENDRECEIVE, 2607\r\n\t\t\t<<< \r\n"));
    EXPECT_TRUE(gpo->LogText().endsWith("ISO14443A REQ-A : CMD 0x26\r\n\t\t\tNote: Anticollision Process stopped"));
    EXPECT_EQ(Shown(), Result::Failure);
}

TEST_F(GpoWindow, ATagRefusingTheApplicationStopsTheRead)
{
    // The tag activates normally but has no NDEF application, so the very first I-block is where
    // the read stops.
    OpenGpo({Tag(kUid7, {{"ndefApplication", false}})});
    Read();
    EXPECT_TRUE(gpo->LogText().endsWith("NFC SEND I-Block - Select Appli\r\n\t\t\tNote: Process stopped = No answer"));
    EXPECT_EQ(IBlocks().size(), 1);
    EXPECT_EQ(Shown(), Result::Failure);
    EXPECT_EQ(Plix(1), "");

    gpo->cmdClearLog_Click();
    EXPECT_EQ(gpo->rtfGPOmanagementLogEdit->toPlainText(), "");
    // Swaps the tag without opening the window again, so the failure shown by this same window has
    // to be reset by the press.
    LoadTags({Tag(kUid7, SystemFile(kPlixExample))});
    Read();
    EXPECT_TRUE(gpo->LogText().startsWith("\r\n"));
    EXPECT_EQ(Shown(), Result::Neutral) << "a new press starts neutral";
}

// The length counts the frame and a trailer of 3 bytes. In the first case 0x0A = 10 covers the 7
// UID bytes and 3 more; a length of 3 is therefore a valid, empty frame, while 0 and 2 cannot hold
// the trailer. An answer of 87 or no answer at all is not malformed: it gives an empty frame and
// ok stays true.
TEST(SequenceFrames, FrameDataIsTheBytesBetweenLengthAndTrailer)
{
    struct Case {
        const char* answer;
        const char* frame;
        bool ok;
    };
    const Case cases[] = {
        {"800A04A1B2C3D4E5F6000000", "04A1B2C3D4E5F6", true},
        {"8003000000", "", true},
        {"8700", "", true},
        {"", "", true},
        {"8000", "", false},
        {"8002AB", "", false},
        {"80080102", "", false},   // the length runs past the answer
        {"80ZZ01", "", false},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_EQ(type4a::FrameData(c.answer, &ok), c.frame) << c.answer;
        EXPECT_EQ(ok, c.ok) << c.answer;
    }
}

}  // namespace

namespace {

// The shared I-block exchange, driven on an activated tag.
class SequenceExchange : public GpoWindow {
protected:
    // Brings the tag to the state the password commands need: activated, container read, file 0001
    // selected. Each Step is followed by Accept, which moves the block number on; a failed ASSERT
    // leaves only this helper.
    void Activate(json extra = json::object())
    {
        OpenGpo({Tag(kUid7, extra)});
        ASSERT_EQ(gpo->sequence().ActivateType4Tag(), type4a::Activated::Yes);
        // The function returns the reason for stopping, so an empty text means the container was
        // read.
        ASSERT_TRUE(type4a::ReadCapabilityContainer(gpo->sequence()).isEmpty());
        ASSERT_TRUE(gpo->sequence().Accept(gpo->sequence().Step("select NDEF", "00A4000C020001")));
        // Leaves the trace to the test's own steps; the log keeps the lines from above.
        sim.ClearTrace();
    }
};

TEST_F(SequenceExchange, PasswordsAreMaskedInTheLogAndSentAsTyped)
{
    // 32 digits are 16 bytes, matching the 10 that ends both commands below.
    const QString password = QStringLiteral("5D5C533DDAD767DB5B9EDB24B9CAD8E5");
    Activate();
    type4a::SequenceLink& s = gpo->sequence();
    for (const char* command : {"0020000210", "0024000210"}) {
        const QString apdu = QLatin1String(command) + password;
        // Has to be taken before the step, because accepting the answer changes the block number.
        const QString pcb = s.Pcb();
        const QString answer = s.Step("password step", apdu);
        EXPECT_TRUE(s.Accept(answer)) << command << " " << answer.toStdString();
        EXPECT_EQ(Sent().last(), pcb + apdu + "28");
        // The block number, the command with its length byte and the closing flag stay readable;
        // only the 32 digits between them become asterisks.
        EXPECT_TRUE(gpo->LogText().contains(pcb + command + QString(32, u'*') + "28")) << command;
    }
    EXPECT_FALSE(gpo->LogText().contains(password));
    // A Verify without data has nothing to mask.
    const QString pcb = s.Pcb();
    s.Step("check", "0020000100");
    EXPECT_TRUE(gpo->LogText().contains(pcb + "002000010028"));
}

TEST_F(SequenceExchange, EveryStatusWordComesBackAsFrameDataAndOnlyItsOwnWordIsAccepted)
{
    // The tag's write password differs from the one sent below, so the Verify is bound to be
    // refused.
    Activate({{"passwords", {{"write", "00112233445566778899AABBCCDDEEFF"}}}});
    type4a::SequenceLink& s = gpo->sequence();
    const qint16 before = s.gBlockNumberValue;
    const QString wrong = s.Step("wrong", "00200002105D5C533DDAD767DB5B9EDB24B9CAD8E5");
    // By ISO 7816, 63Cx means a failed verification with x tries left, here two. It comes back as
    // data and not as an error text.
    EXPECT_TRUE(wrong.endsWith("63C2")) << wrong.toStdString();
    EXPECT_FALSE(s.Accept(wrong));
    EXPECT_EQ(s.gBlockNumberValue, before) << "a refused answer does not move the counter";
    // Accept compares with 9000 unless given another word, so a caller expecting a refusal can
    // accept exactly that one.
    EXPECT_TRUE(s.Accept(wrong, "63C2"));
    const QString refused = s.Step("refused", "00280002");
    EXPECT_TRUE(refused.endsWith("6982")) << refused.toStdString();
    EXPECT_FALSE(gpo->LogText().contains("error"));

    // A frame whose CRC_A fails keeps its two CRC bytes.
    sim.BadCrcNext();
    const QString bad = s.Step("bad CRC", "0020000200");
    EXPECT_FALSE(bad.endsWith("6300")) << bad.toStdString();
    // In digits: 2 for the block number, 4 for the status word and 4 for the CRC_A. A good frame
    // would lose the last 4, so a caller looking at the end for a status word does not find one.
    EXPECT_EQ(bad.size(), 2 + 4 + 4);
    // No answer gives the empty text.
    sim.SilenceNext();
    EXPECT_EQ(s.Step("silent", "0020000200"), "");
}

}  // namespace
