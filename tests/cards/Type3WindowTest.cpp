// The type 3 NDEF window against a simulated FeliCa card holding an NFC Forum
// type 3 NDEF service.
#include "CardsFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <QRegularExpression>

#include <memory>

#include "RepaintWatch.h"
#include "cards/Type3Ndef.h"
#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "shell/HexText.h"

using namespace cards;

namespace {

// Sixteen hex digits, the eight bytes of an IDm. The fixed offsets used below to cut requests
// apart (20, 24, 26 and 30) count on this length.
constexpr const char* kIdm = "012E4C2A11223344";

// The defaults describe an idle, writable, empty tag of 13 data blocks, so a test names just the
// fields it changes. Designated initializers must follow the declaration order, as in {.writeF =
// 0x0F, .ln = 20}.
struct Attribute {
    int nmaxb = 13;
    int writeF = 0;
    int rwFlag = 1;
    int ln = 0;
    // Added to the correct sum, so any value but 0 yields a block whose stored checksum does not
    // match its bytes.
    int checksumError = 0;
};

// Block 0 as an NFC Forum type 3 tag holds it: version 1.0, 4 blocks per read,
// 1 per write, Nmaxb, WriteF, RWFlag, Ln and the checksum of bytes 0 to 13.
std::string TagAttributeBlock(const Attribute& a)
{
    // The widths are hex digits: 6 + 4 + 8 + 2 + 2 + 6 make 28, which is bytes 0 to 13. The four
    // checksum digits then complete the 16-byte block.
    const QString bytes = QStringLiteral("100401") + tw::HexFormatN(a.nmaxb, 4) + "00000000" +
                          tw::HexFormatN(a.writeF, 2) + tw::HexFormatN(a.rwFlag, 2) + tw::HexFormatN(a.ln, 6);
    // With the defaults the bytes add up to 16 + 4 + 1 + 13 + 1 = 35, stored as 0023.
    const qint32 sum = tw::HexValue(AttributeChecksum(bytes)) + a.checksumError;
    return (bytes + tw::HexFormatN(sum, 4)).toStdString();
}

// A card whose data blocks 1.. hold the bytes 00, 01, 02, ... of a message of `ln` bytes.
nlohmann::json Card(const Attribute& a, nlohmann::json extra = nlohmann::json::object())
{
    nlohmann::json blocks = {{"00", TagAttributeBlock(a)}};
    // Rounds up to whole blocks: Ln 17 gives 2, Ln 0 gives none and leaves block 0 alone.
    for (int b = 1; b <= (a.ln + 15) / 16; ++b) {
        QString data;
        // The last block is filled to its end, so the count runs on past Ln: with Ln 20, block 2
        // holds 10 to 1F. The mask restarts the count at 00 after 256 bytes.
        for (int i = 0; i < 16; ++i)
            data += tw::HexFormatN(((b - 1) * 16 + i) & 0xFF, 2);
        blocks[tw::HexFormatN(b, 2).toStdString()] = data.toStdString();
    }
    // The card gets room for the message even when Ln exceeds Nmaxb, plus one for block 0. A read
    // refused for its length is then refused by the window and not by a card that lacks the
    // blocks.
    nlohmann::json card = {{"type", "FeliCa"}, {"idm", kIdm}, {"blockCount", std::max(a.nmaxb, (a.ln + 15) / 16) + 1}, {"blocks", blocks}};
    // Top-level keys in `extra` replace the ones built above, which lets a test shrink blockCount
    // or restrict the services.
    card.update(extra);
    return card;
}

class Type3Window : public CardsWindowTest {
protected:
    // May be called several times in one test. Each call loads new tags and replaces the window,
    // so log and listing start afresh, and the cleared trace leaves just the requests made from
    // here on.
    void Open(const std::vector<nlohmann::json>& tags)
    {
        Product(QStringLiteral("Type_3"));
        LoadTags(tags);
        w = std::make_unique<frmQA70NX_NDEFmessage_Type3>();
        sim.ClearTrace();
    }
    // The read requests after the attribute block, as block counts and elements.
    QStringList DataReads() const
    {
        // A read request is 06, the IDm (16 digits), a service count (2) and the service code at
        // offset 20. Code 0900 singles out the data reads, since the attribute block is read
        // through 0B00; from offset 24 come the block count and the elements.
        QStringList out;
        for (const QString& r : Requests())
            if (r.startsWith("06") && r.mid(20, 4) == "0900")
                out << r.mid(24);
        return out;
    }
    nlohmann::json Blocks() const { return sim.TagState(0)["blocks"]; }
    std::unique_ptr<frmQA70NX_NDEFmessage_Type3> w;
};

} // namespace

// Up to block FF an element is two bytes, 80 and the number. From 0x100 on it takes three, 00 and
// then the number with its low byte first, so 0x12C becomes 00 2C 01.
TEST(Type3Ndef, AttributeChecksumAndBlockElements)
{
    // 16 + 4 + 1 + 13 + 15 + 1 = 50, which is 0032.
    EXPECT_EQ(AttributeChecksum("1004010000" "0D000000000F01000000").left(4), "0032") << "1004 01 000D ... sums to 50";
    EXPECT_EQ(BlockElement(1), "8001");
    EXPECT_EQ(BlockElement(0xFF), "80FF");
    EXPECT_EQ(BlockElement(0x100), "000001") << "three-byte element, low byte first";
    EXPECT_EQ(BlockElement(0x12C), "002C01");
}

TEST_F(Type3Window, OpeningSendsNothingAndLeavesTheLogEmpty)
{
    Open({Card({})});
    EXPECT_TRUE(sim.Trace().empty());
    EXPECT_TRUE(w->LogText().isEmpty());
    EXPECT_EQ(w->size(), QSize(1001, 710));
    EXPECT_EQ(w->windowTitle(), "   NFC Type 3 - NDEF Message user interface  ");
}

TEST_F(Type3Window, ReadAsksForAsManyBlocksAsTheLengthNeeds)
{
    struct Case {
        int ln;
        QStringList reads;
    };
    // An empty message still reads block 1. Requests carry at most three blocks, although the
    // attribute block announces four per read, so Ln 49 needs four blocks and splits into 3 + 1.
    const std::vector<Case> cases = {
        {0, {"018001"}},
        {16, {"018001"}},
        {17, {"0280018002"}},
        {48, {"03800180028003"}},
        {49, {"03800180028003", "018004"}},
    };
    for (const auto& c : cases) {
        Open({Card({.ln = c.ln})});
        w->cmdReadNDEFmessage->click();
        EXPECT_EQ(DataReads(), c.reads) << "Ln " << c.ln;
    }
}

TEST_F(Type3Window, ReadDecodesTheMessageAndLogsTheSteps)
{
    tw::App().gReaderIdn = QStringLiteral("IDN = QB70NX REV 3");
    // A text record "Hi" in English.
    nlohmann::json card = Card({.ln = 9});
    // D1 is a single short record of a well-known type, 01 the type length, 05 the payload length,
    // 54 the type "T". The payload is 02 (length of the language code), "en" and "Hi": nine bytes
    // in all, hence Ln 9.
    card["blocks"]["01"] = "D101055402656E486900000000000000";
    Open({card});
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(w->rtfNdefMessageEdit->toPlainText().contains("Hi"));
    // The whole list is compared, so an added, missing or reordered step fails the test.
    EXPECT_EQ(Titles(w->LogText()),
              (QStringList{"QA70NX RF OFF", "RF OFF", "QA70NX CONFIGURATION : ISO18092 protocol",
                           "QA70NX CONFIGURATION : ISO18092 Index Modulation",
                           "QA70NX CONFIGURATION : ISO18092 Auto FDet", "QA70NX CONFIGURATION : XMV3 REGISTER UPDATE",
                           "RF ON", "POLLING COMMAND", "TAG DETECTED", "READ First block", "READ other blocks"}));
    // Polling for system code 12FC, the one of NDEF tags, with no request data and time slot 0.
    EXPECT_EQ(Requests().value(0), "0012FC0000");
    EXPECT_EQ(Requests().value(1), QString("06") + kIdm + "010B00018000");
    EXPECT_EQ(w->txtFrameName->text(), "NFC SEND I-Block - Read NDEF file");
}

TEST_F(Type3Window, ARepeatedReadLeavesTheListingAsItStandsAndAFailedOneEmptiesIt)
{
    nlohmann::json card = Card({.ln = 9});
    card["blocks"]["01"] = "D101055402656E486900000000000000";
    Open({card});
    w->show();
    w->cmdReadNDEFmessage->click();
    const QString first = w->rtfNdefMessageEdit->toPlainText();
    ASSERT_TRUE(first.contains("Hi"));
    // Runs the paint events left by showing the window and by the first read, so that the watch
    // below does not count them.
    QCoreApplication::processEvents();
    {
        RepaintWatch watch(w.get());
        w->cmdReadNDEFmessage->click();
        // Must run while the watch still stands: a repaint that was merely scheduled is delivered
        // here.
        QCoreApplication::processEvents();
        EXPECT_EQ(w->rtfNdefMessageEdit->toPlainText(), first);
        EXPECT_FALSE(watch.Painted(w->rtfNdefMessageEdit));
    }
    ASSERT_TRUE(sim.SetTagOnAntenna(0, false));
    w->cmdReadNDEFmessage->click();
    EXPECT_EQ(w->rtfNdefMessageEdit->toPlainText(), "");
}

TEST_F(Type3Window, ReadFailuresLeaveTheMessageBoxEmpty)
{
    // 209 bytes need 14 blocks, one more than the Nmaxb of 13.
    Open({Card({.ln = 13 * 16 + 1})});
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(DataReads().isEmpty()) << "a length past Nmaxb blocks reads no data";
    EXPECT_TRUE(w->LogText().contains("\t!!! NDEF MESSAGE LENGTH (Ln) LARGER THAN THE TAG'S DATA BLOCKS (Nmaxb)\r\n"));

    // Without service 000B the card still answers the polling, but not the read of block 0.
    Open({Card({}, {{"services", {"0009"}}})});
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(w->LogText().contains("\t!!! NO ANSWER DURING RF COMMUNICATION\r\n")) << "no attribute service";

    Open({});
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(w->LogText().contains("\t!!! NO TAG DETECTED DURING POLLING\r\n"));
    EXPECT_TRUE(w->rtfNdefMessageEdit->toPlainText().isEmpty());
}

TEST_F(Type3Window, ReadRefusesAnAttributeBlockThatFailsItsChecksumOrIsBeingWritten)
{
    struct Case {
        const char* name;
        Attribute attribute;
        QString line;
    };
    // The first 28 digits are the bytes the sum covers. Ln 20 gives 0037, so the first row expects
    // "read 0038, expected 0037".
    const QString good = AttributeChecksum(QString::fromStdString(TagAttributeBlock({.ln = 20})).left(28));
    const std::vector<Case> cases = {
        {"checksum one too high", {.ln = 20, .checksumError = 1},
         "\t!!! ATTRIBUTE BLOCK CHECKSUM ERROR (read " + tw::HexFormatN(tw::HexValue(good) + 1, 4) + ", expected " +
             good + ")\r\n"},
        {"update in progress", {.writeF = 0x0F, .ln = 20}, "\t!!! NDEF MESSAGE BEING WRITTEN (WriteF 0F) : NOT READ\r\n"},
    };
    for (const auto& c : cases) {
        // In the WriteF row the checksum is computed over the 0F and is right, so WriteF alone
        // causes the refusal.
        nlohmann::json card = Card(c.attribute);
        card["blocks"]["01"] = "D101055402656E486900000000000000";
        Open({card});
        // Puts text in the box first; otherwise an empty box at the end would not show that the
        // refused read cleared it.
        w->rtfNdefMessageEdit->setPlainText("an earlier listing");
        w->cmdReadNDEFmessage->click();
        EXPECT_TRUE(DataReads().isEmpty()) << c.name;
        EXPECT_TRUE(w->LogText().contains(c.line)) << c.name << w->LogText().right(200).toStdString();
        EXPECT_TRUE(w->rtfNdefMessageEdit->toPlainText().isEmpty()) << c.name;
    }
}

TEST_F(Type3Window, AWriteSaysWhatItDidAndClearsTheListingOfTheOldMessage)
{
    struct Case {
        const char* name;
        nlohmann::json card;
        QString line;
    };
    // In the last row Nmaxb 4 admits the message, but the card has just blocks 0 and 1. The
    // marking write and block 1 go through, block 2 is refused, and the final attribute write that
    // would reset WriteF is not reached.
    const std::vector<Case> cases = {
        {"written", Card({.ln = 9}), "\tNDEF MESSAGE WRITTEN : 7 bytes"},
        {"no writable service", Card({.ln = 9}, {{"services", {"000B"}}}),
         "\t!!! NDEF MESSAGE NOT WRITTEN : BLOCK 0000 NOT WRITTEN (status flags 01 A6)"},
        {"no attribute block", Card({.ln = 9}, {{"services", {"0009"}}}),
         "\t!!! NDEF MESSAGE NOT WRITTEN : NO ANSWER DURING RF COMMUNICATION"},
        {"data block past the card's blocks", Card({.nmaxb = 4, .ln = 9}, {{"blockCount", 2}}),
         "\t!!! NDEF MESSAGE NOT WRITTEN : BLOCK 0002 NOT WRITTEN (status flags 01 A8) ; "
         "THE TAG STAYS MARKED AS BEING WRITTEN (WriteF 0F)"},
    };
    for (const auto& c : cases) {
        nlohmann::json card = c.card;
        card["blocks"]["01"] = "D101055402656E486900000000000000";
        Open({card});
        w->cmdReadNDEFmessage->click();
        // The message is 7 bytes long. For the row about block 0002, 40 zero digits add 20 bytes,
        // and the 27 bytes then need two blocks.
        w->WriteNDEFMessageType3(QString("D1010354026869") + (c.line.contains("0002") ? QString(40, u'0') : QString()));
        EXPECT_TRUE(w->LogText().contains(c.line)) << c.name << w->LogText().right(300).toStdString();
        // The failure lines say "NOT WRITTEN", which does not contain this text, so a failed write
        // must not also report success.
        EXPECT_EQ(w->LogText().contains("NDEF MESSAGE WRITTEN"), c.line.contains("\tNDEF MESSAGE WRITTEN")) << c.name;
        EXPECT_TRUE(w->rtfNdefMessageEdit->toPlainText().isEmpty()) << c.name;
    }
}

TEST_F(Type3Window, WriteOfTwentyBytesFillsTwoBlocksAndTheFinalAttributeBlock)
{
    Open({Card({.ln = 40})});
    const QString message = "000102030405060708090A0B0C0D0E0F10111213";
    w->WriteNDEFMessageType3(message);
    const nlohmann::json blocks = Blocks();
    EXPECT_EQ(blocks["01"], "000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(blocks["02"], "10111213000000000000000000000000");
    EXPECT_EQ(blocks["00"], TagAttributeBlock({.ln = 0x14})) << "WriteF 00, Ln 00 00 14, checksum";
    // The first attribute write marked the update with WriteF 0F and the old length.
    QStringList attributeWrites;
    // A write request has 08, the IDm, service count, service code and block count before its
    // element at offset 26. Element 8000 is block 0, and its 16 data bytes start at offset 30.
    for (const QString& r : Requests())
        if (r.startsWith("08") && r.mid(26, 4) == "8000")
            attributeWrites << r.mid(30);
    EXPECT_EQ(attributeWrites, (QStringList{QString::fromStdString(TagAttributeBlock({.writeF = 0x0F, .ln = 40})),
                                            QString::fromStdString(TagAttributeBlock({.ln = 20}))}));
    EXPECT_EQ(w->txtFrameName->text(), "NFC SEND I-Block - Write NDEF file length");
}

TEST_F(Type3Window, AnEmptyMessageWritesBlockOneAsZeros)
{
    Open({Card({.ln = 20})});
    w->WriteNDEFMessageType3(QString());
    // Block 01 held 00 to 0F before the write. The simulator's state leaves it out once its bytes
    // are all zero, so the missing key is what shows the zeros.
    EXPECT_FALSE(Blocks().contains("01")) << "sixteen 00 bytes";
    EXPECT_EQ(Blocks()["00"], TagAttributeBlock({.ln = 0}));
}

TEST_F(Type3Window, ReadOnlyAndTooLargeMessagesAreRefusedBeforeAnyWrite)
{
    Open({Card({.rwFlag = 0, .ln = 3})});
    w->WriteNDEFMessageType3("D10100");
    // The dialog count runs on across both halves of the test, 1 here and 2 below, as opening a
    // new window does not reset it.
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().value(0).contains("read-only"));
    EXPECT_TRUE(Requests().filter(QRegularExpression("^08")).isEmpty());

    Open({Card({.nmaxb = 2})});
    // 66 digits are 33 bytes, one more than the two blocks of Nmaxb can hold.
    w->WriteNDEFMessageType3(QString(2 * 33, u'A'));
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages().value(1).contains("3 blocks"));
    EXPECT_TRUE(Requests().filter(QRegularExpression("^08")).isEmpty());
}

TEST_F(Type3Window, ARefusedMarkingWriteEndsTheWriteWithNothingElseWritten)
{
    // RWFlag says writable, but the card offers no writable service.
    Open({Card({.ln = 16}, {{"services", {"000B"}}})});
    const nlohmann::json before = Blocks();
    w->WriteNDEFMessageType3("D1010354026869");
    EXPECT_EQ(Requests().filter(QRegularExpression("^08")).size(), 1) << "only the WriteF 0F write went out";
    EXPECT_EQ(Blocks(), before);
}

TEST_F(Type3Window, AMessagePastBlockFFUsesThreeByteElements)
{
    Open({Card({.nmaxb = 300})});
    // 4113 bytes fill 257 blocks and put one byte in block 258 (0102), whose other 15 bytes are
    // written as zeros.
    const QString message = QString("5A").repeated(257 * 16 + 1);
    w->WriteNDEFMessageType3(message);
    const nlohmann::json blocks = Blocks();
    EXPECT_EQ(blocks["FF"], QString("5A").repeated(16).toStdString());
    EXPECT_EQ(blocks["0100"], QString("5A").repeated(16).toStdString());
    EXPECT_EQ(blocks["0102"], ("5A" + QString(30, u'0')).toStdString());
    EXPECT_EQ(blocks["00"], TagAttributeBlock({.nmaxb = 300, .ln = 257 * 16 + 1}));

    sim.ClearTrace();
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(DataReads().contains("03" "80FD" "80FE" "80FF"));
    // Reads start at blocks 1, 4, 7 and so on. One of them covers 253 to 255 and the last covers
    // 256 to 258, so here no request mixes the two element lengths.
    EXPECT_EQ(DataReads().back(), "03" "000001" "000101" "000201") << "the read goes past FF the same way";
}

TEST_F(Type3Window, TheRfCycleLeavesTheStatusBarToTheLink)
{
    Open({Card({})});
    tw::Connection().DetectionSucceeded(QStringLiteral("QB70NX DEMO BOARD"));
    // Sets the status to not connected by hand while the simulated link works, so a change in the
    // text can come just from what the reads do.
    tw::Connection().UpdateConnectionStatus(false);
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(tw::Connection().text().endsWith("NOT CONNECTED")) << "a select that went through proves nothing";
    sim.FailNextCalls(2);  // the field-off select and then the ISO18092 select find the link lost
    w->cmdReadNDEFmessage->click();
    EXPECT_FALSE(tw::Connection().text().endsWith("NOT CONNECTED")) << "the reconnect found the link";
}

TEST_F(Type3Window, AWriteAskedForDuringAReadIsIgnored)
{
    Open({Card({.ln = 40})});
    // The polling and the attribute read are the first two requests, so the write is called while
    // the read is still under way.
    OnceWhen([this] { return Requests().size() >= 2; }, [this] { w->WriteNDEFMessageType3("D1010354026869"); });
    w->cmdReadNDEFmessage->click();
    EXPECT_TRUE(Requests().filter(QRegularExpression("^08")).isEmpty());
    EXPECT_EQ(DataReads(), QStringList{"03800180028003"}) << "the read went on to its end";
}
