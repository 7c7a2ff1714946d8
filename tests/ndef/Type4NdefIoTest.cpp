// The type 4 NDEF exchange and procedures against the simulated type-4A tag:
// the reader's answers judged block by block, the message written with its
// length last and read back, chunks bounded by the CC and the reader, the
// passwords presented masked, and every way a run stops.
#include "NdefWindowFixture.h"
#include "Type5Fixture.h"

#include <QLineEdit>
#include <QTableWidget>

#include "ndef/activation/Iso14443aActivation.h"
#include "air/isodep/IBlockExchange.h"
#include "air/isodep/Type4NdefIo.h"
#include "shell/Crc.h"
#include "shell/ReaderLink.h"
#include "widgets/IBlockBoxes.h"

using namespace ndef4;

namespace {

// Feeds fixed answer strings to the block judge, then drives Type4NdefIo through a Type4Host that
// takes the place of a window. The io object calls back into the host for activation, file choice,
// chunk size, passwords and frame labels, while its blocks go out through the host's exchange and
// link. A fixture test loads a tag into the simulator, sets options on the host, calls
// ReadNDEFMessage or WriteNDEFMessage, then compares the block trace, the stored file content or
// the log with what it expects. Loading a tag clears the trace, so it has to come before the call
// under test.
const QString kPassword = QStringLiteral("5D5C533DDAD767DB5B9EDB24B9CAD8E5");

// Answers of a type A tag: "80", length, block, its CRC_A, the trailer.
QString AnswerA(const QString& block)
{
    // The length byte counts the block, two CRC bytes and three trailer bytes. Block 029000 gives
    // 3 + 2 + 3 = 8, so the answer starts with 8008029000, then come the CRC and 080000.
    const QString framed = block + tw::CRC_A_OfHexString(block);
    return QStringLiteral("80") + tw::HexFormatN(int(framed.size() / 2) + 3, 2) + framed + QStringLiteral("080000");
}

TEST(IBlockAnswer, TypeATable)
{
    // A good frame yields its block as the result, a refused one yields a text starting with
    // "error : ", and a frame that cannot be read yields an empty result. The box text is
    // non-empty only in the error cases. Status words 91AF and 9100 pass here just as 9000 does.
    const struct {
        QString answer;
        const char* result;
        const char* box;
    } cases[] = {
        {AnswerA("029000"), "029000", ""},
        {AnswerA("0201029000"), "0201029000", ""},
        {AnswerA("F201"), "F201", ""},
        {AnswerA("0291AF"), "0291AF", ""},
        {AnswerA("029100"), "029100", ""},
        {"8000", "", ""},
        {"800328000000", "", ""},
        {"8700", "", ""},
        {"8003080000", "error : No answer", "  No answer"},
        {AnswerA("026A82"), "error : 6A82 : Appli/File not found", "  ->  error : 6A82 : Appli/File not found"},
        {AnswerA("0263C2"), "error : 63C2 : Password incorrect (remains 2 trials)",
         "  ->  error : 63C2 : Password incorrect (remains 2 trials)"},
        {AnswerA("026999"), "error : Error not listed (contact developper)",
         "  ->  error : Error not listed (contact developper)"},
        // A frame whose CRC_A fails: what stands where the status word would be
        // is no status word.
        {"8008029000ABCD080000", "", ""},
        {"8008020190009000080000", "", ""},
        // Fewer than four bytes: no CRC step, the last two read as the status word.
        {"8006A2CDEF080000", "error : Error not listed (contact developper)",
         "  ->  error : Error not listed (contact developper)"},
        {"80ZZ0290", "", ""},
        {"8002", "", ""},
    };
    for (const auto& c : cases) {
        const IBlockJudgement j = JudgeIBlockAnswer(c.answer, type4a::IsoDepAirA());
        // The answer is streamed into the failure message because the rows have no names; it is
        // what identifies the failing one.
        EXPECT_EQ(j.result, c.result) << c.answer.toStdString();
        EXPECT_EQ(j.answerBox, c.box) << c.answer.toStdString();
    }
}

TEST(IBlockAnswer, TypeBAcceptsOnly9000)
{
    // The block is followed by two CRC bytes and one more byte, not the three-byte trailer of type
    // A: 8006 029000 1234 00 gives back 029000. The CRC bytes here are the arbitrary 1234, so
    // these rows also pin that type B answers are accepted without a matching CRC. 91AF and 9100,
    // good for type A, are errors here.
    const struct {
        const char* answer;
        const char* result;
    } cases[] = {
        {"80060290001234" "00", "029000"},
        {"80060291AF123400", "error : Error not listed (contact developper)"},
        {"800602910012340", "error : Error not listed (contact developper)"},
        {"8006026A82123400", "error : 6A82 : Appli/File not found"},
        {"8005F201123400", "F201"},
        {"8000", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeIBlockAnswer(QString::fromLatin1(c.answer), type4a::IsoDepAirB()).result, c.result) << c.answer;
}

// A window reduced to what the procedures need: its boxes, its log, the
// ISO14443-A activation with RATS and PPS, the options a user sets.
class Type4Host : public Type4NdefHost {
public:
    // Members are built in declaration order, so the boxes, the log and the link exist before
    // activation, exchange and io receive their addresses or references. Keep that order when
    // adding members. The reconnect calls are wrapped in lambdas and run only when the activation
    // or the exchange asks for them.
    Type4Host()
        : link(tw::LinkWindow::frmQA70NX_NDEFmessage_Type4A, &log),
          activation({&frameName, &answer, &uid, &steps}, &log, [this] { return link.DEMO_QA70NX_A_reconnect_iso14443A(); }),
          exchange(type4a::IsoDepAirA(), LineEditBoxes(&frameName, &request, &answer), &log, [this] { return link.DEMO_QA70NX_A_reconnect_iso14443A(); }),
          io(kType4AProfile, exchange, log, *this)
    {
        // Puts the link's answers into the same box whose address the activation and the exchange
        // were given.
        link.showAnswer = [this](const QString& a) { answer.setText(a); };
    }

    bool ActivateTag() override
    {
        // The field is dropped before the select, so a second run on the same host starts from an
        // unpowered tag instead of one still in its earlier protocol state.
        link.DEMO_QA70NX_RF_OFF();
        link.DEMO_QA70NX_A_select_iso14443A();
        // The second flag follows the chunk size: the default of 246 sets it, the 32 of the
        // short-frame test clears it.
        return activation.Run({true, chunk > 32});
    }
    QString TagDetectedText() const override { return QStringLiteral("TAG DETECTED (UID = ") + uid.text() + u')'; }
    tw::NoTagReason ActivationFailure() const override { return activation.Failure(); }
    int ChosenNdefFile() const override { return file; }
    int MaxBinaryChunk() const override { return chunk; }
    std::optional<QString> PresentedPassword(PasswordRef ref) const override
    {
        // An unset optional means the user presents no password, which differs from presenting a
        // wrong one: the two end in different log lines.
        return ref == PasswordRef::Read ? readPassword : writePassword;
    }
    void SetFrameName(const QString& label) override
    {
        // The hook runs synchronously, after the label is shown and before control returns to the
        // procedure, so a test can change the field at a chosen step.
        frameName.setText(label);
        if (onLabel)
            onLabel(label);
    }

    QLineEdit frameName, request, answer, uid;
    QTableWidget steps{10, 3};
    tw::ExchangeLog log;
    tw::ReaderLink link;
    ndefa::Iso14443aActivation activation;
    IBlockExchange exchange;
    Type4NdefIo io;
    // Zero-based choice: 2 reads file 0003. With -1 the read lands on 0001 in the file option
    // test.
    int file = 0;
    // Upper bound in bytes for one read or write of file data; 246 is F6 in the length byte of a
    // block.
    int chunk = 246;
    std::optional<QString> readPassword, writePassword;
    std::function<void(const QString&)> onLabel;
};

class Type4Io : public NdefWindowTest {
protected:
    void SetUp() override
    {
        // The host is a fixture member and therefore already constructed when the reader is
        // started here.
        NdefWindowTest::SetUp();
        StartOnLongFrameReader(sim);
    }
    void TearDown() override { tw::App().Reset(); }

    // Takes the tag by value and adds the type and a fixed UID, which the log later shows in its
    // TAG DETECTED line. A failed ASSERT leaves only this function, not the calling test.
    void Load(nlohmann::json tag)
    {
        tag["type"] = "Type4A";
        tag["uid"] = "02840011223344";
        ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array({tag})}})) << sim.LastError();
        sim.ClearTrace();
    }
    // The read and write arguments set the file's access: "00" leaves it open, "80" makes it ask
    // for the password, and kPassword is the one accepted. The ndef text is the message alone; the
    // stored content carries a two-byte length before it.
    static nlohmann::json File(const std::string& id, int size, const std::string& ndef, const char* read = "00",
                               const char* write = "00")
    {
        return {{"id", id}, {"size", size}, {"ndef", ndef}, {"read", read}, {"write", write}};
    }
    // The blocks sent, without the transmission flag, after the activation.
    QStringList Blocks() const
    {
        QStringList out;
        for (const auto& e : sim.Trace())
            if (e.value("fn", "") == "QA70NXDll_SendReceive") {
                // I-blocks start with 02 or 03 and waiting time answers with F2; other requests,
                // such as RATS with its E0, are filtered out. Dropping the last two digits removes
                // the flag byte.
                const QString r = QString::fromStdString(e.value("request", ""));
                if (r.startsWith(u'0') || r.startsWith(QLatin1String("F2")))
                    out << r.left(r.size() - 2);
            }
        return out;
    }
    // Returns the whole file as hex, length field first: a 7-byte message reads 0007 and then its
    // 14 digits. The index is the position in the loaded list, not the file id.
    QString Stored(int file = 0) const
    {
        return QString::fromStdString(sim.TagState(0)["files"][size_t(file)]["content"].get<std::string>());
    }
    QString Log() const { return host.log.LogText(); }
    bool LogEndsWith(const QString& line) const { return Log().endsWith(line); }

    SimControl sim;
    Type4Host host;
};

TEST_F(Type4Io, MessageWrittenLengthLastAndReadBack)
{
    Load({{"files", {File("0001", 1024, "D1010454026869")}}});
    const QString message = TextMessageOfBytes(300);
    ASSERT_TRUE(host.io.WriteNDEFMessage(message)) << Log().toStdString();
    // 300 is 012C in hex; 4 digits of length plus 600 digits of message are compared, and whatever
    // follows in the 1024-byte file is ignored.
    EXPECT_EQ(Stored().left(4 + 600), QStringLiteral("012C") + message);
    const QStringList b = Blocks();
    // PCB alternates from 02; 300 bytes go as 246 + 54 at 0002 and 00F8.
    ASSERT_GE(b.size(), 10);
    EXPECT_EQ(b[0], "0200A4040007D276000085010100");
    EXPECT_EQ(b[1], "0300A4000C02E103");
    EXPECT_EQ(b[2], "0200B0000002");
    // The CC is read in two steps: its first two bytes give the length, then 0D asks for the
    // remaining 13 of 15 bytes from offset 2.
    EXPECT_EQ(b[3], "0300B000020D");
    EXPECT_EQ(b[4], "0200A4000C020001");
    // The length is set to zero before any data goes out, so a write cut short leaves a file that
    // reads as empty instead of a half-written message.
    EXPECT_EQ(b[5], "0300D60000020000");
    EXPECT_TRUE(b[6].startsWith("0200D60002F6")) << b[6].toStdString();
    // The first chunk starts behind the length field, so the second one lands at 2 + 246 = 248,
    // which is 00F8, with the remaining 54 bytes (36).
    EXPECT_TRUE(b[7].startsWith("0300D600F836")) << b[7].toStdString();
    EXPECT_EQ(b[8], "0200D6000002012C");
    EXPECT_EQ(b[9], "0300B0000002");
    EXPECT_TRUE(Log().contains("TAG DETECTED (UID = 02840011223344)"));
    EXPECT_FALSE(Log().contains("!!!"));

    sim.ClearTrace();
    const auto read = host.io.ReadNDEFMessage();
    ASSERT_TRUE(read.has_value()) << Log().toStdString();
    EXPECT_EQ(*read, message);
}

TEST_F(Type4Io, ShortFramesReadInChunksOf32)
{
    Load({{"files", {File("0001", 256, TextMessageOfBytes(70).toStdString())}}});
    host.chunk = 32;
    const auto read = host.io.ReadNDEFMessage();
    ASSERT_TRUE(read.has_value()) << Log().toStdString();
    EXPECT_EQ(*read, TextMessageOfBytes(70));
    // The first two reads belong to the CC and are skipped. Next come the length, then 70 bytes as
    // 32 + 32 + 6 at offsets 2, 34 and 66, written 0002, 0022 and 0042.
    EXPECT_EQ(Blocks().filter(QRegularExpression("^0[23]00B0")).mid(2),
              QStringList({"0300B0000002", "0200B0000220", "0300B0002220", "0200B0004206"}));
}

TEST_F(Type4Io, SizeCheckAtTheFileSize)
{
    Load({{"files", {File("0001", 100, "D1010454026869")}}});
    // Two of the 100 bytes hold the length, so 98 is the largest message that fits and 99 the
    // first one refused.
    EXPECT_TRUE(host.io.WriteNDEFMessage(TextMessageOfBytes(98))) << Log().toStdString();
    sim.ClearTrace();
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(99)));
    EXPECT_TRUE(LogEndsWith("!!! NDEF MESSAGE SIZE (99 bytes) BIGGER THAN AVAILABLE MEMORY SIZE (98 bytes ) \r\n"));
    EXPECT_EQ(Blocks().size(), 4);  // nothing after the CC read
}

TEST_F(Type4Io, FileOptionWinsOverTheCcExceptOptionOne)
{
    // Three different messages, so the text read back shows which file was selected.
    Load({{"files", {File("0001", 256, "D1010454026869"), File("0002", 256, "D101045402656E"),
                     File("0003", 256, TextMessageOfBytes(20).toStdString())}}});
    host.file = 2;
    EXPECT_EQ(host.io.ReadNDEFMessage(), TextMessageOfBytes(20));
    EXPECT_TRUE(Log().contains("Select NDEF file (0003)"));
    host.file = -1;
    EXPECT_EQ(host.io.ReadNDEFMessage(), QStringLiteral("D1010454026869"));
}

TEST_F(Type4Io, CcChecksStopBeforeAnyFileIsSelected)
{
    const struct {
        const char* ccLength;
        const char* line;
    } cases[] = {{"0000", "!!! CC FILE ZERO LENGTH FOUND\r\n"}, {"0005", "!!! CC FILE TOO SHORT (CCLEN = 0005)\r\n"}};
    for (const auto& c : cases) {
        Load({{"files", {File("0001", 256, "D1010454026869")}}, {"ccLength", c.ccLength}});
        EXPECT_FALSE(host.io.ReadNDEFMessage().has_value());
        EXPECT_TRUE(LogEndsWith(c.line)) << Log().toStdString();
        // The pattern leaves out the leading 02 or 03, so a select of the file would be found
        // whatever block number it carried.
        EXPECT_TRUE(Blocks().filter("00A4000C020001").isEmpty());
    }
}

TEST_F(Type4Io, LockedFilesAndPasswords)
{
    Load({{"files", {File("0001", 256, "D1010454026869", "80", "80")}}});
    // Without the write password the erase is refused and the message stays.
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(20)));
    EXPECT_TRUE(LogEndsWith("Process stopped : NDEF File locked with Write password"));
    EXPECT_TRUE(Stored().startsWith("0007D1010454026869"));

    host.writePassword = QString(32, u'0');
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(20)));
    EXPECT_TRUE(LogEndsWith("Process stopped : Wrong write password sent"));
    EXPECT_TRUE(Stored().startsWith("0007D1010454026869"));

    // With it the write goes through; the read-back needs the read password.
    host.writePassword = kPassword;
    // The result is false although the message has been stored: success also needs the read-back,
    // and no read password is set yet.
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(20)));
    EXPECT_TRUE(LogEndsWith("NDEF File cannot be verified  : NDEF file locked with read password"));
    EXPECT_TRUE(Stored().startsWith(QStringLiteral("0014") + TextMessageOfBytes(20)));
    // The password never reaches the log: label and request masked.
    EXPECT_FALSE(Log().contains(kPassword));
    EXPECT_TRUE(Log().contains("PRESENT WRITE PASSWORD (" + QString(32, u'*') + ")"));
    // In the logged request, 10 is the password length of 16 bytes, and the closing 28 is the byte
    // that Blocks() cuts off.
    EXPECT_TRUE(Log().contains("030020000210" + QString(32, u'*') + "28"));

    EXPECT_FALSE(host.io.ReadNDEFMessage().has_value());
    EXPECT_TRUE(LogEndsWith("Process stopped : NDEF File locked with Read password"));
    host.readPassword = QStringLiteral("00000000000000000000000000000000");
    EXPECT_FALSE(host.io.ReadNDEFMessage().has_value());
    EXPECT_TRUE(LogEndsWith("Process stopped : Wrong read password sent"));
    EXPECT_TRUE(Log().contains("63C2"));
    // The wrong attempt left two trials (63C2), so the right password is still accepted.
    host.readPassword = kPassword;
    EXPECT_EQ(host.io.ReadNDEFMessage(), TextMessageOfBytes(20));
}

TEST_F(Type4Io, PasswordOfAnotherLengthSendsNothing)
{
    Load({{"files", {File("0001", 256, "D1010454026869", "80", "80")}}});
    host.writePassword = kPassword.left(31);
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(20)));
    EXPECT_TRUE(LogEndsWith("!!! WRITE PASSWORD MUST HOLD 32 HEX DIGITS (16 BYTES)\r\n"));
    // Blocks() filters out activation frames, so this shows that no I-block went out.
    EXPECT_TRUE(Blocks().isEmpty());
}

TEST_F(Type4Io, WaitingTimeExtensionEchoedOncePerChunk)
{
    Load({{"files", {File("0001", 1024, "D1010454026869")}}, {"waitBefore", "D6"}, {"wtxm", "03"}});
    EXPECT_TRUE(host.io.WriteNDEFMessage(TextMessageOfBytes(300))) << Log().toStdString();
    // The tag asks for more time before each D6 write, and every request is answered by one F2
    // block; the reads add none.
    EXPECT_EQ(Blocks().filter(QRegularExpression("^F2")).size(), 4);  // erase, two chunks, length
    EXPECT_TRUE(Stored().startsWith(QStringLiteral("012C") + TextMessageOfBytes(300)));
}

TEST_F(Type4Io, EndingsWithoutTag)
{
    Load({{"files", {File("0001", 256, "D1010454026869")}}, {"ndefApplication", false}});
    EXPECT_FALSE(host.io.ReadNDEFMessage().has_value());
    EXPECT_TRUE(LogEndsWith("!!! ERROR CODE RECEIVED FROM TAG (error : 6A82 : Appli/File not found )\r\n"));

    // Goes to the simulator directly because Load() always places one tag in the field.
    ASSERT_TRUE(sim.LoadField(R"({"tags":[]})"));
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(20)));
    EXPECT_TRUE(LogEndsWith("!!! NO TAG DETECTED DURING ANTICOLLISION\r\n"));
}

TEST_F(Type4Io, OddDigitIsNeverSentAndAnEmptyFileReadsAsEmpty)
{
    Load({{"files", {File("0001", 256, "D1010454026869")}}});
    // The 15th digit makes no whole byte: the length stays 7 and the stored message ends at the
    // 14th digit.
    EXPECT_TRUE(host.io.WriteNDEFMessage(QStringLiteral("D1010354026869") + u'7'));
    EXPECT_TRUE(Stored().startsWith("0007D1010354026869"));
    // Either block number is accepted, so the check does not depend on how many blocks came
    // before. The erase writes 0000 at the same offset and cannot match.
    EXPECT_TRUE(Blocks().contains("0200D6000002" "0007") || Blocks().contains("0300D6000002" "0007"));

    // The raw content is given instead of a message, which allows a length field of zero.
    Load({{"files", {{{"id", "0001"}, {"size", 256}, {"content", "0000"}}}}});
    EXPECT_FALSE(host.io.ReadNDEFMessage().has_value());
    EXPECT_TRUE(LogEndsWith("!!! ZERO LENGTH FOUND, EMPTY MESSAGE\r\n"));
    EXPECT_TRUE(Blocks().last().endsWith("00B0000002")) << "nothing read after NLEN";
}

TEST_F(Type4Io, TagRemovedMidWrite)
{
    Load({{"files", {File("0001", 1024, "D1010454026869")}}});
    // Empties the field at the moment the write label appears, after activation and file selection
    // have already succeeded, so the failure is reported as a lost answer and not as a missing
    // tag.
    host.onLabel = [this](const QString& label) {
        if (label == "NFC SEND I-Block - Write NDEF file")
            sim.LoadField(R"({"tags":[]})");
    };
    EXPECT_FALSE(host.io.WriteNDEFMessage(TextMessageOfBytes(20)));
    EXPECT_TRUE(LogEndsWith("!!! NO ANSWER DURING RF COMMUNICATION\r\n")) << Log().toStdString();
}

}  // namespace
