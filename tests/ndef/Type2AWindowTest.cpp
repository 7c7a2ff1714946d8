// The type 2A NDEF window against a simulated NFC Forum type 2 tag: the TLV
// walk finds where to write, the message goes on the tag with its length
// written last, reads back decoded, and the container can be initialised.
#include "ActivationTranscripts.h"
#include "LogTranscript.h"
#include "RepaintWatch.h"
#include "Type5Fixture.h"

#include <nlohmann/json.hpp>

#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <memory>

#include "DetectedReader.h"
#include "SimControl.h"
#include "ndef/Register.h"
#include "codec/NdefDecoder.h"
#include "ndef/type2a/Type2Layout.h"
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "shell/Busy.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

using namespace type2a;

namespace {

// n is the size of the whole message, record header included: the tests put the same number in the
// TLV's length field, 20 as 14h.
QString TextMessage(int n)
{
    return TextMessageOfBytes(n);
}

// Pages from page 4 on: the data area image, padded with zeros.
nlohmann::json Type2Tag(const QString& cc, const QString& area, int pageCount = 256,
                        const QString& lock = QStringLiteral("0000"))
{
    nlohmann::json pages = nlohmann::json::array();
    // A page is 4 bytes or 8 digits, and the tag's first 4 pages are not part of the area. Element
    // 0 of the array is therefore page 4.
    const QString padded = QString(area).remove(u' ').leftJustified(8 * (pageCount - 4), u'0');
    for (int p = 0; p < pageCount - 4; ++p)
        pages.push_back(padded.mid(8 * p, 8).toStdString());
    return {{"type", "Type2"}, {"uid", "04A1B2C3D4E5F6"}, {"pageCount", pageCount},
            {"cc", cc.toStdString()}, {"lock", lock.toStdString()}, {"pages", pages}};
}

// The type 5 windows' fixture serves here as well: one tag, the window opened
// afresh, the requests read back from the trace.
class Type2AWindow : public Type5WindowTest<frmQA70NX_NDEFmessage_Type2A> {
protected:
    // The data area as the tag holds it, from page 4.
    QString Area(int pages) const
    {
        // Element 0 is page 4 here as well. at() throws when more pages are asked for than the tag
        // has.
        const auto stored = sim.TagState(0)["pages"];
        QString out;
        for (int p = 0; p < pages; ++p)
            out += QString::fromStdString(stored.at(size_t(p)).get<std::string>());
        return out;
    }
    // A2 is the type 2 WRITE command. The block number follows it, then 4 data bytes, so the tests
    // find the data at digit 4 of a request.
    QStringList Writes() const { return Requests().filter(QRegularExpression("^A2")); }
    QString Write(const QString& message) { return window->WriteNDEFMessageType2A(message); }
    // The decoder separates lines with CR LF, while QTextEdit::toPlainText() gives a single line
    // feed; without the replacement the two would never compare equal.
    static QString Decoded(QString message)
    {
        return ndef::NDEFMessageDecoding(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

};

TEST(Type2Layout, ReadsCoverTheAreaWithoutPassingTheLastBlock)
{
    // One read returns 4 blocks, 16 bytes, so 104 bytes take 7 reads, the last one half used.
    // Block numbers end at 255: the 63rd read starts at block 4 + 62 * 4 = 252 and covers the last
    // four, so larger sizes stay at 63.
    const struct {
        int size, reads;
    } cases[] = {{0, 0}, {8, 1}, {16, 1}, {104, 7}, {120, 8}, {0x6D * 8, 55}, {1008, 63}, {1024, 63}, {2040, 63}};
    for (const auto& c : cases)
        EXPECT_EQ(DataAreaReads(c.size), c.reads) << c.size;
}

TEST(Type2Layout, WalkPassesControlAndProprietaryTlvs)
{
    const struct {
        const char* image;
        bool found;
        // Both are byte offsets into the area. ndefAt is where the NDEF TLV stands, and insertAt
        // is where a message would be written: after a lock TLV that is followed by FE it is 5,
        // though no NDEF TLV was found.
        int ndefAt, insertAt;
    } cases[] = {
        {"0300FE", true, 0, 0},
        {"000003", true, 2, 2},
        {"0103A0104403 00FE", true, 5, 5},
        {"FD02AABB0300FE", true, 4, 4},
        {"0203F002030300FE", true, 5, 5},
        {"0103A010440203F00203FD01AA0300FE", true, 13, 13},
        {"0103A01044FE", false, 0, 5},
        {"0102A01044", false, 0, 0},   // a lock TLV needs its length 03
        {"FE0300", false, 0, 0},
        {"0000000000", false, 0, 0},   // nothing but NULLs to the end
    };
    for (const auto& c : cases) {
        const TlvWalk walk = WalkTlvs(QString(c.image).remove(u' '), 64);
        EXPECT_EQ(walk.found, c.found) << c.image;
        // ndefAt has a meaning only when a TLV was found, whereas insertAt is checked in either
        // case.
        if (c.found) {
            EXPECT_EQ(walk.ndefAt, c.ndefAt) << c.image;
        }
        EXPECT_EQ(walk.insertAt, c.insertAt) << c.image;
    }
}

TEST(Type2Layout, LengthFieldAndPaddingFollowTheMessageSize)
{
    // 254 bytes keep the one-byte length; 255 need FF and two bytes.
    const WritePlan shortPlan = PlanWrite(TextMessage(254), 0, "", 1024);
    // The plan must fit before its block lists are looked into, since front() on an empty list is
    // undefined.
    ASSERT_FALSE(shortPlan.tooBig);
    EXPECT_TRUE(shortPlan.length.front().data.startsWith("03FE"));
    const WritePlan longPlan = PlanWrite(TextMessage(255), 0, "", 1024);
    EXPECT_TRUE(longPlan.length.front().data.startsWith("03FF00FF"));
    // The provisional length is zero but already three bytes wide, so the message lies in its
    // final place before the real length is written.
    EXPECT_TRUE(longPlan.provisional.front().data.startsWith("03000000"));
    // 03 00, 3 bytes, FE: 6 bytes padded to 8.
    const WritePlan small = PlanWrite("D10000", 0, "", 64);
    // The bytes 03 00 D1 00 go in the first block and 00 FE 00 00 in the second.
    ASSERT_EQ(small.provisional.size(), 2);
    EXPECT_EQ(small.provisional[1].data, "00FE0000");
    // The size check counts the area from block 4; past block FF is too big.
    EXPECT_FALSE(PlanWrite(TextMessage(61), 0, "", 64).tooBig);
    // Type, length and terminator add 3 bytes to a short message: 61 make exactly 64, 62 make 65.
    EXPECT_TRUE(PlanWrite(TextMessage(62), 0, "", 64).tooBig);
    // The start offset counts too: 4 + 2 + 58 + 1 = 65.
    EXPECT_TRUE(PlanWrite(TextMessage(58), 4, "", 64).tooBig);
    // The offset lies 2 bytes into block 4 + 251 = 255, and the 6 bytes of the TLV would run on
    // past it, whatever size the area claims.
    EXPECT_TRUE(PlanWrite("D10000", 4 * 251 + 2, "", 4096).tooBig);
}

// Written at the place the walk found, length last, read back decoded.
struct RoundTrip {
    const char* name;
    const char* area;       // data area before the write
    int messageBytes;
    // The TLV may begin in the middle of this block; after a 5-byte lock TLV it starts at the
    // second byte of block 5.
    int firstBlock;         // block of the NDEF TLV
    const char* keptBytes;  // bytes of that block before the TLV
    const char* lengthField;
};

// Type2AWindow is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Type2ARoundTrip : public Type2AWindow, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(Type2ARoundTrip, WritesWhereTheWalkEndsAndReadsBack)
{
    const RoundTrip& c = GetParam();
    Open(Type2Tag("E1107F00", c.area));
    const QString message = TextMessage(c.messageBytes);
    EXPECT_EQ(Write(message), "0") << Log().toStdString();
    // Byte offset of the first written block within the area. The hex strings have two digits per
    // byte, hence 2 * at.
    const int at = 4 * (c.firstBlock - 4);
    const QString expected = QString(c.keptBytes) + "03" + c.lengthField + message + "FE";
    // The comparison starts at the block boundary, so it also shows that the bytes before the TLV
    // in that block were written back unchanged. The next check covers the blocks before it.
    EXPECT_EQ(Area(120).mid(2 * at, expected.size()), expected);
    EXPECT_EQ(Area(120).left(2 * at), QString(c.area).remove(u' ').left(2 * at));
    // The length goes on the tag after the rest of the TLV.
    const QStringList writes = Writes();
    ASSERT_FALSE(writes.isEmpty());
    // The same bytes with the length digits zeroed, FF012C becoming 000000.
    const QString provisional = QString(c.keptBytes) + "03" + QString(QString(c.lengthField).size(), u'0') + message;
    EXPECT_EQ(writes.first().mid(4, 8), provisional.left(8));
    // With a three-byte length behind a kept byte, the length spans two blocks: 44 03 FF 01, then
    // 2C and the first message bytes. The last write is then the second of them, 8 digits further
    // on. In the other rows the length ends within the first block.
    EXPECT_EQ(writes.last().mid(4, 8), expected.mid(QString(c.lengthField).size() == 6 && QString(c.keptBytes).size() ? 8 : 0, 8));
    EXPECT_EQ(ReadBack(), Decoded(message));
}

// firstBlock follows from the TLVs before the message. Lock, memory and proprietary TLVs take 5 +
// 5 + 3 = 13 bytes, so the NDEF TLV is at byte 13, the second byte of block 7, behind the AA that
// ends the proprietary one.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Type2ARoundTrip,
    ::testing::Values(RoundTrip{"EmptyArea", "0300FE", 20, 4, "", "14"},
                      RoundTrip{"AfterLockControl", "0103A0104403 00FE", 20, 5, "44", "14"},
                      RoundTrip{"AfterProprietary", "FD02AABB0300FE", 20, 5, "", "14"},
                      RoundTrip{"AfterLockMemoryAndProprietary", "0103A01044 0203F00203 FD01AA 0300FE", 20, 7,
                                "AA", "14"},
                      RoundTrip{"LongestShortLength", "0300FE", 254, 4, "", "FE"},
                      RoundTrip{"ThreeByteLength", "0300FE", 255, 4, "", "FF00FF"},
                      RoundTrip{"ThreeByteLengthAfterLock", "0103A0104403 00FE", 300, 5, "44", "FF012C"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tags of the three common sizes (data areas of 144, 496 and 872 bytes): the
// largest message that fits the area goes on and reads back, one byte more
// is refused before any write.
TEST_F(Type2AWindow, FullAreaOfEachTagSize)
{
    // The third CC byte times 8 is the data area: 12h gives 144, 3Eh 496, 6Dh 872. A short length
    // leaves 144 - 3 = 141 bytes for the message, a long one 496 - 5 = 491 and 872 - 5 = 867.
    const struct {
        const char* cc;
        int pages;
        int largest;  // message bytes: the area less T, L (1 or 3 bytes) and the terminator
    } cases[] = {{"E1101200", 45, 141}, {"E1103E00", 135, 491}, {"E1106D00", 231, 867}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cc);
        Open(Type2Tag(c.cc, "0300FE", c.pages));
        const QString message = TextMessage(c.largest);
        EXPECT_EQ(Write(message), "0") << Log().right(400).toStdString();
        EXPECT_EQ(ReadBack(), Decoded(message));
        // The first message's writes are still in the trace; they have to go before the check that
        // the refused message sent none.
        sim.ClearTrace();
        Write(TextMessage(c.largest + 1));
        EXPECT_TRUE(Log().endsWith("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE AND START ADDRESS"));
        EXPECT_TRUE(Writes().isEmpty());
        EXPECT_EQ(ReadBack(), Decoded(message)) << "the refused write left the message";
    }
}

TEST_F(Type2AWindow, ActivationWalksTheCascadeOfEachUidSize)
{
    // A UID of 4, 7 or 10 bytes takes 1, 2 or 3 cascade levels, each with its own SELECT: 93 70,
    // 95 70, 97 70.
    const struct {
        const char* uid;
        const char* sak;
        bool detected;
        int selects;
    } cases[] = {
        {"08123456", "08", true, 1},
        {"04A1B2C3D4E5F6", "00", true, 2},
        {"04A1B2C3D4E5F6", "24", true, 2},
        {"04A1B2C3D4E5F60708A1", "20", true, 3},
    };
    for (const auto& c : cases) {
        Open({{"type", "ISO14443A"}, {"uid", c.uid}, {"sak", c.sak}});
        window->cmdIso14443ACompleteProcedure_Click();
        EXPECT_EQ(window->bTagDetected, c.detected) << c.uid;
        EXPECT_EQ(window->txtAnticolisionProcessUID->text(), c.detected ? QString(c.uid) : QString()) << c.uid;
        EXPECT_EQ(Requests().filter(QRegularExpression("^9[357]70")).size(), c.selects) << c.uid;
        // E0 is the RATS command, which leads on to the ISO14443-4 protocol. It must not be sent,
        // even where the SAK (20h or 24h) announces that the tag supports it.
        EXPECT_TRUE(Requests().filter(QRegularExpression("^E0")).isEmpty());
    }
}

TEST_F(Type2AWindow, ActivationLogsEachStepUnderItsTitle)
{
    Open({{"type", "ISO14443A"}, {"uid", "04A1B2C3D4E5F6"}, {"sak", "00"}});
    // Opening the window may have logged already, so the comparison begins at the present end of
    // the log.
    const qsizetype from = Log().size();
    window->cmdIso14443ACompleteProcedure_Click();
    // The transcript replaces time stamps with a marker and spells out control characters. In the
    // first level, 88 is the cascade tag, followed by three UID bytes and their XOR: 88 ^ 04 ^ A1
    // ^ B2 = 9F. The SAK 04 says that the UID goes on, so the second level follows; its SAK 00
    // ends the cascade.
    EXPECT_EQ(LogTranscript(Log().mid(from)),
              kRfOffThenIso14443aProtocolTranscript +
              "<stamp>\\tISO14443-A : CONFIG\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_CVCmd, 0109043A0004\\r\\n"
              "\\t\\t\\t<<< 8200\\r\\n"
              "<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_CVCmd, 010904680101\\r\\n"
              "\\t\\t\\t<<< 8200\\r\\n"
              "<stamp>\\tRF ON\\r\\n"
              "<stamp>\\tISO14443A REQ-A\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 2607\\r\\n"
              "\\t\\t\\t<<< 4400\\r\\n"
              "<stamp>\\tISO14443A ANTICOL 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 932008\\r\\n"
              "\\t\\t\\t<<< 8804A1B29F\\r\\n"
              "<stamp>\\tISO14443A SELECT 1\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 93708804A1B29F28\\r\\n"
              "\\t\\t\\t<<< 04DA17\\r\\n"
              "<stamp>\\tISO14443A ANTICOL 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 952008\\r\\n"
              "\\t\\t\\t<<< C3D4E5F604\\r\\n"
              "<stamp>\\tISO14443A SELECT 2\\r\\n"
              "\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 9570C3D4E5F60428\\r\\n"
              "\\t\\t\\t<<< 00FE51");
}

TEST_F(Type2AWindow, NoTagStopsAfterTheRequest)
{
    Open(Type2Tag("E1107F00", "0300FE"));
    // The field is emptied only after Open, so the window is up and its read finds no tag. The
    // single request is then REQA, 26.
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}}));
    sim.ClearTrace();
    window->cmdReadNDEFmessage->click();
    EXPECT_EQ(Requests(), QStringList{"2607"});
    EXPECT_TRUE(Log().endsWith("\t!!! NO TAG DETECTED DURING ANTICOLLISION ")) << Log().toStdString();
    // Column 1 shows what was sent and column 2 the answer, each after a blank, so an unanswered
    // request leaves just the blank.
    EXPECT_EQ(window->fgAnticolProcess->item(1, 1)->text(), " 2607");
    EXPECT_EQ(window->fgAnticolProcess->item(1, 2)->text(), " ");
}

TEST_F(Type2AWindow, ReadReportsWhatTheAreaHolds)
{
    const struct {
        const char* cc;
        const char* area;
        const char* line;
        // Reads of the data area, without the one that fetches the CC. 0Dh * 8 = 104 bytes need 7,
        // and they are made even when a terminator stands in the first block. A size of 0 or a
        // wrong magic number leads to none.
        int reads;
    } cases[] = {
        {"E1100D00", "0000FE", "!!! NO NDEF MESSAGE", 7},
        {"E1100000", "0300FE", "!!! NO NDEF MESSAGE", 0},
        {"E1100D00", "0103A010440300FE", "!!! EMPTY NDEF MESSAGE", 7},
        {"00100D00", "0300FE", "!!! TAG NOT CONFIGURED (MAGIC NUMBER OT FOUND)", 0},
    };
    for (const auto& c : cases) {
        Open(Type2Tag(c.cc, c.area));
        ReadBack();
        EXPECT_TRUE(Log().contains(c.line)) << c.cc << " " << c.area;
        EXPECT_EQ(Requests().filter(QRegularExpression("^30")).size(), 1 + c.reads) << c.cc;
        EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().isEmpty());
    }
}

// Read again, the same message leaves its listing as it stands; initialised
// again, the tag leaves the empty box as it stands: neither paints the box.
TEST_F(Type2AWindow, ARepeatedReadOrInitialisationRepaintsNoMessageBox)
{
    const QString text = QStringLiteral("D101055402656E4869");
    const struct {
        const char* area;
        // A pointer to member, because each case opens a new window and the button must be taken
        // from that one.
        QPushButton* frmQA70NX_NDEFmessage_Type2A::*button;
        bool listing;
    } cases[] = {
        {"0309D101055402656E4869FE", &frmQA70NX_NDEFmessage_Type2A::cmdReadNDEFmessage, true},
        {"03000000", &frmQA70NX_NDEFmessage_Type2A::cmdInitializeYourType2ATag, false},
    };
    for (const auto& c : cases) {
        Open(Type2Tag("E1100D00", c.area));
        window->show();
        QPushButton* button = window.get()->*c.button;
        // The first click brings the box to its final content, so the second has nothing to change
        // in it.
        button->click();
        const QString shown = window->rtfNdefMessageEdit->toPlainText();
        ASSERT_EQ(shown, c.listing ? Decoded(text) : QString()) << c.area;
        // Paint events still pending from the first click are delivered before the watch begins;
        // otherwise they would count as repaints of the second.
        QCoreApplication::processEvents();
        RepaintWatch watch(window.get());
        button->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->rtfNdefMessageEdit->toPlainText(), shown) << c.area;
        EXPECT_FALSE(watch.Painted(window->rtfNdefMessageEdit)) << c.area;
    }
    // A read that finds no tag empties the listing.
    Open(Type2Tag("E1100D00", cases[0].area));
    ASSERT_EQ(ReadBack(), Decoded(text));
    ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
    EXPECT_EQ(ReadBack(), "");
}

TEST_F(Type2AWindow, TooBigMessageWritesNothing)
{
    Open(Type2Tag("E1100200", "0300FE"));  // 16 bytes of data area
    // 20 bytes need 23 with type, length and terminator, against 2 * 8 = 16.
    Write(TextMessage(20));
    EXPECT_TRUE(Log().endsWith("!!! NDEF MESSAGE TOO BIG VERSUS MEMORY SIZE AND START ADDRESS"));
    EXPECT_TRUE(Writes().isEmpty());
}

TEST_F(Type2AWindow, NakedWriteStopsBeforeTheLength)
{
    // Static lock bits of pages 5 and 6: the second block write is refused.
    Open(Type2Tag("E1107F00", "0300FE", 256, "6000"));
    Write(TextMessage(20));
    EXPECT_TRUE(Log().contains("!!! WRITE OF BLOC (5) NOT ACKNOWLEDGED BY THE TAG")) << Log().toStdString();
    // Block 4 goes through and block 5 is refused. The remaining blocks and the final length are
    // then not sent, which is what keeps the length at 00.
    EXPECT_EQ(Writes().size(), 2);
    EXPECT_TRUE(Area(1).startsWith("0300"));  // the tag still holds an empty message
}

TEST_F(Type2AWindow, InitialisationWritesContainerAndEmptyMessage)
{
    Open(Type2Tag("00000000", "FFFFFFFF"));
    window->txtVersion->setText("10");
    window->txtDataAreaSize->setText("12");
    window->cmdInitializeYourType2ATag->click();
    // The CC is the magic number E1, the version 10, the size 12 and an access byte 00, the two
    // middle bytes coming from the boxes.
    EXPECT_EQ(QString::fromStdString(sim.TagState(0)["cc"].get<std::string>()), "E1101200");
    EXPECT_EQ(Area(1), "03000000");
    EXPECT_TRUE(Log().contains("TAG INITIALIZED SUCCESSFULLY"));
    ReadBack();
    EXPECT_TRUE(Log().contains("!!! EMPTY NDEF MESSAGE"));
}

TEST_F(Type2AWindow, InitialisationReportsWhatTheTagHoldsAndAsksBeforeReplacingAMessage)
{
    const QString message = "D101055402656E4869";
    const QString area = "0309" + message + "FE";
    // The question is asked only where the tag holds a message that is not empty; a blank area or
    // 0300FE is initialised without it. In the second row, 06 on the tag combined with 12 gives
    // 16, so what is read back differs from what was written and success must not be reported.
    const struct {
        const char* name;
        const char* cc;
        QString area;
        int answer;             // to the overwrite question; 0: none asked
        const char* line;
        const char* ccAfter;
        bool messageKept;
    } cases[] = {
        {"blank tag", "00000000", "FFFFFFFF", 0, "TAG INITIALIZED SUCCESSFULLY : CC E1101200", "E1101200", false},
        // The CC's bits can only be set: E1100600 with 12 written holds 16.
        {"written CC", "E1100600", "0300FE", 0, "!!! TAG NOT INITIALIZED : THE TAG HOLDS CC E1101600 AND BLOC 1 03000000",
         "E1101600", false},
        {"message, kept", "E1101200", area, tw::vbNo, "INITIALIZATION CANCELLED : NDEF MESSAGE KEPT", "E1101200", true},
        {"message, replaced", "E1101200", area, tw::vbYes, "TAG INITIALIZED SUCCESSFULLY : CC E1101200", "E1101200",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Type2Tag(c.cc, c.area));
        dialogs.clear();
        // An answer is prepared only for the rows that expect the question, and the count of
        // message boxes below shows that it came exactly once there and not at all elsewhere.
        if (c.answer)
            dialogs.answerMsgBox(c.answer);
        // Puts text in the box, so that the final check proves it was emptied, also when the user
        // keeps the message.
        window->rtfNdefMessageEdit->setPlainText("an earlier listing");
        window->txtVersion->setText("10");
        window->txtDataAreaSize->setText("12");
        window->cmdInitializeYourType2ATag->click();
        EXPECT_EQ(dialogs.messages().size(), c.answer ? 1 : 0);
        EXPECT_TRUE(Log().contains(c.line)) << Log().right(600).toStdString();
        EXPECT_EQ(Log().contains("TAG INITIALIZED SUCCESSFULLY"), QString(c.line).startsWith("TAG INITIALIZED"));
        EXPECT_EQ(QString::fromStdString(sim.TagState(0)["cc"].get<std::string>()), c.ccAfter);
        // 0309 and the 9 message bytes take 11 bytes, which fit in the 16 bytes of four pages.
        EXPECT_EQ(Area(4).startsWith("0309" + message), c.messageKept) << Area(4).toStdString();
        EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().isEmpty()) << "no stale listing";
    }
}

TEST_F(Type2AWindow, ContainerBoxesTakeHexDigitsAndShowTwo)
{
    Open(Type2Tag("00000000", "00"));
    // A digit that is not hex is ignored while typing, so "g1" leaves 1. Leaving the box pads to
    // two digits and puts them in upper case, and an empty box becomes 00.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"a", "0A"}, {"g1", "01"}, {"", "00"}, {"7f", "7F"}};
    for (const auto& c : cases) {
        window->txtDataAreaSize->clear();
        for (QChar ch : QString(c.typed))
            TypeKey(window->txtDataAreaSize, ch);
        LoseFocus(window->txtDataAreaSize);
        EXPECT_EQ(window->txtDataAreaSize->text(), c.shown) << c.typed;
    }
    // The box still holds 7F from the last row, and that value goes into the CC.
    window->cmdInitializeYourType2ATag->click();
    EXPECT_EQ(QString::fromStdString(sim.TagState(0)["cc"].get<std::string>()), "E1007F00");
}

TEST_F(Type2AWindow, RefusedContainerWriteIsNoSuccess)
{
    // A CC locked by L3 answers the write with a NAK.
    Open(Type2Tag("E1101200", "0300FE", 256, "0800"));
    window->cmdInitializeYourType2ATag->click();
    EXPECT_TRUE(Log().contains("!!! WRITE OF BLOC (3) NOT ACKNOWLEDGED BY THE TAG"));
    EXPECT_FALSE(Log().contains("TAG INITIALIZED SUCCESSFULLY"));
    // The refused CC write is the only one: the empty message is not attempted after it.
    EXPECT_EQ(Writes().size(), 1);
}

TEST_F(Type2AWindow, EveryRecordTypeOfTheComposerRoundTrips)
{
    Open(Type2Tag("E1107F00", "0300FE"));
    NdefComposerPanel* p = window->panel;
    for (int i = 0; i < p->recordTypeCount(); ++i) {
        p->optNDEFformat[i]->setChecked(true);
        // The position of an option is not its record kind, so the panel translates the index
        // before the matching boxes are filled.
        FillRecordFields(p, p->kindOfRecordType(i));
        // Cleared in each round, so that the writes seen below belong to this record type.
        sim.ClearTrace();
        p->cmd_Write_NDEF_message->click();
        EXPECT_FALSE(Writes().isEmpty()) << i;
        EXPECT_FALSE(ReadBack().isEmpty()) << i;
        EXPECT_FALSE(Log().contains("!!! ")) << i << Log().toStdString();
    }
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 0);
}

TEST_F(Type2AWindow, FieldCycleComesBeforeTheRequestInItsOrder)
{
    for (const char* idn : {"QA70NX-3", "QA70NX-4"}) {
        // Set before the window opens, because the steps of the field cycle depend on the reader's
        // name: a name ending in 3 adds a register write before RF ON.
        tw::App().gReaderIdn = idn;
        Open(Type2Tag("E1107F00", "0300FE"));
        window->cmdIso14443ACompleteProcedure_Click();
        const bool xmv3 = QString(idn).endsWith(u'3');
        QStringList order = {"\tQA70NX RF OFF\r\n\t\t\t>>> QA70NXDLL_SELECT, 0000", "\tRF OFF",
                             "\tQA70NX CONFIGURATION : ISO14443-A protocol\r\n\t\t\t>>> QA70NXDLL_SELECT, 02000280",
                             "\tISO14443-A : CONFIG", "\tISO14443-A : INCREASE DEMOD GAIN"};
        if (xmv3)
            order << "\tQA70NX WRITE REGISTER : FOR XMV3 RF ENABLE";
        order << "\tRF ON" << "\tISO14443A REQ-A";
        // Starts at the latest field cycle, since earlier ones may stand in the log. From there
        // each entry is searched for from the place of the one before, which checks the order and
        // not just the presence. The leading tab keeps "RF OFF" from matching inside "QA70NX RF
        // OFF".
        qsizetype at = Log().lastIndexOf("\tQA70NX RF OFF");
        for (const QString& entry : order) {
            const qsizetype next = Log().indexOf(entry, at);
            EXPECT_GE(next, at) << idn << " " << entry.toStdString();
            at = next;
        }
        EXPECT_EQ(Log().contains("XMV3"), xmv3) << idn;
        EXPECT_TRUE(window->bTagDetected);
    }
}

TEST_F(Type2AWindow, NoTagOperationStartsWhileAnotherRuns)
{
    Open(Type2Tag("E1107F00", "0300FE"));
    {
        // Marks the panel busy until the end of the block. Both clicks must return without a
        // request to the tag; the same read click after the block does send some, so it was the
        // guard that held it back.
        tw::BusyGuard running(window->panel->busy());
        window->cmdReadNDEFmessage->click();
        window->cmdInitializeYourType2ATag->click();
        EXPECT_TRUE(Requests().isEmpty());
    }
    window->cmdReadNDEFmessage->click();
    EXPECT_FALSE(Requests().isEmpty());
}

// The log lies under the message box and the composer, as wide as both: a
// log line is as long as an exchange, not as a column.
TEST_F(Type2AWindow, TheLogSpansTheWindowUnderTheMessageAndTheComposer)
{
    Open(Type2Tag("E1107F00", "0300FE"));
    window->resize(15015 / 15, 10650 / 15);
    window->show();
    QCoreApplication::processEvents();
    // The widgets have different parents, so their positions are mapped to the window before they
    // are compared.
    auto place = [&](const QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    const QRect log = place(window->panel->FraLog);
    ASSERT_TRUE(window->panel->FraLog->isAncestorOf(window->panel->rtfLogEdit));
    const QRect message = place(window->rtfNdefMessageEdit);
    const QRect read = place(window->cmdReadNDEFmessage);
    const QRect composer = place(window->panel->fraNDEFtype);
    EXPECT_GT(log.top(), read.bottom());
    EXPECT_GT(log.top(), composer.bottom());
    EXPECT_LE(log.left(), message.left());
    EXPECT_GE(log.right(), composer.right());
}

TEST_F(Type2AWindow, MenuItemOpensTheWindow)
{
    // Drops the fixture's own window, leaving the one that the menu text opens through the
    // registry.
    window.reset();
    tw::WindowRegistry& windows = tw::Windows();
    registerNdefWindows(windows);
    tw::OpenProductWindow("NFC Type 2A - NDEF Message user interface");
    auto* opened = qobject_cast<frmQA70NX_NDEFmessage_Type2A*>(windows.find(tw::win::NdefType2A));
    // find() may give null, and so does the cast for a window of another class; the lines below
    // dereference the pointer.
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), frmQA70NX_NDEFmessage_Type2A::kCaption);
    // This is the selection of the ISO14443-A protocol, which the window sends on opening, before
    // a button is pressed.
    EXPECT_TRUE(opened->LogText().contains("02000280"));
    EXPECT_EQ(tw::App().gProduct.Reference, "Type_2A");
    // The fixture's pointer does not hold this window, so it is closed by name in the registry.
    windows.close(tw::win::NdefType2A);
}

}  // namespace

namespace {

TEST_F(Type2AWindow, TheShippedType2FieldReads)
{
    const QString path = QCoreApplication::applicationDirPath() + "/data/field-type2.json";
    // The field comes from a data file next to the test program instead of a tag built here, so
    // the window is created directly and not through Open. If loading fails, the test stops with
    // the simulator's own error text.
    ASSERT_TRUE(sim.LoadFieldFile(path)) << sim.LastError();
    window = std::make_unique<frmQA70NX_NDEFmessage_Type2A>();
    window->cmdReadNDEFmessage->click();
    EXPECT_FALSE(Log().contains("!!! ")) << Log().right(2000).toStdString();
    EXPECT_TRUE(window->rtfNdefMessageEdit->toPlainText().contains("Hello from the simulated type 2 tag"))
        << window->rtfNdefMessageEdit->toPlainText().toStdString();
}

} // namespace
