// One I-block sent by each exchange that carries one: the password and GPO
// windows' sequence exchange and the type 4A / 4B NDEF windows' exchange. A
// table of reader answers (a clean frame, a damaged CRC_A, an answer cut
// short, the reader's empty and CRC-error answers, silence, a lost link, a
// password block); for each exchange what it returns, what its answer box
// shows and what it logs, pinned.
#include <QLineEdit>

#include "LogTranscript.h"
#include "Type4aFixture.h"
#include "air/isodep/IBlockExchange.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/ReaderLink.h"
#include "type4a/SequenceLink.h"
#include "widgets/IBlockBoxes.h"

namespace {

// "80", length, the tag's block with its CRC_A, the ISO14443-A trailer.
std::string AnswerA(const QString& block, const char* crc = nullptr)
{
    // A null crc computes the right CRC_A, while an empty text adds none and so makes a bare short
    // frame. The length counts the 3 trailer bytes: 029000 with its CRC is 5 bytes, 5 + 3 = 8,
    // giving 8008029000F109080000.
    const QString framed = block + (crc ? QString::fromLatin1(crc) : tw::CRC_A_OfHexString(block));
    return (QStringLiteral("80") + tw::HexFormatN(int(framed.size() / 2) + 3, 2) + framed + QStringLiteral("080000"))
        .toStdString();
}

// One situation to put each exchange through. An empty answer means no override, so what comes
// back is up to the simulated field; the default block selects the NDEF application and carries no
// closing flag, which the exchange adds where its protocol has one.
struct ExchangeRow {
    const char* name;
    std::string answer;     // the reader's answer to the block; "" leaves the tag to answer
    int lostLinkCalls = 0;  // calls that find the link lost first
    const char* block = "0200A4040007D276000085010100";
};

// The order is tied to kPinned by index, so a row added, removed or moved here needs the same
// change there. "cut short" declares 8 bytes but holds 4.
const ExchangeRow kRows[] = {
    {"clean", AnswerA("029000")},
    {"data", AnswerA("02D1019000")},
    {"refused", AnswerA("026A82")},
    {"damaged CRC", AnswerA("029000", "0000")},
    {"cut short", "800802900012"},
    {"empty", "8000"},
    {"CRC error flag", "80032800"},
    {"silence", "8700"},
    {"short frame", AnswerA("A2", "")},
    {"lost link", "", 1},
    {"password", AnswerA("029000"), 0, "02D7EC8E30AF7E6BB22B89F516EF73950B297269CA23"},
};

// Builds each exchange without its window, so that the same block and the same reader answer can
// be put through all of them and turned into one comparable text.
class IBlockPin : public Zt52bTest {
protected:
    // Called after the log, link and exchange are built and directly before the block is sent, so
    // the single override and the failing call are still unspent when it goes out. The reset keeps
    // anything unused from an earlier row from reaching this one.
    void Prepare(const ExchangeRow& row)
    {
        sim.Reset();
        if (!row.answer.empty()) {
            ASSERT_TRUE(sim.OverrideNext("QA70NXDll_SendReceive", 0, row.answer));
        }
        if (row.lostLinkCalls) {
            ASSERT_TRUE(sim.FailNextCalls(row.lostLinkCalls, 5));
        }
    }

    // Returns two parts: the text the exchange gave back, a line end, then the transcript of what
    // it logged. The log is declared first because the link holds a pointer to it and has to be
    // destroyed before it.
    std::string Sequence(const ExchangeRow& row)
    {
        tw::ExchangeLog log;
        type4a::SequenceLink s(tw::LinkWindow::frmQA70NX_ZT52B_PasswordManagement, &log);
        // The title under which the block is logged; it appears as STEP in the pinned texts.
        s.txtFrameName = QStringLiteral("STEP");
        Prepare(row);
        const QString r = s.NFC_SendIblock(QString::fromLatin1(row.block));
        return r.toStdString() + '\n' + LogTranscript(log.LogText());
    }

    // Runs the type 4A or the type 4B exchange, told apart by crcInData alone: it picks the link's
    // window, the answer box's limit and the reconnect. The result has the return value, then
    // request and answer box parted by a bar, then the log.
    std::string Ndef(const ExchangeRow& row, const ndef4::IsoDepAir& air)
    {
        tw::ExchangeLog log;
        // The request box starts with "old" so that the pinned empty text before the bar shows the
        // exchange clears it.
        QLineEdit frameName(QStringLiteral("STEP")), request(QStringLiteral("old")), answer;
        // QLineEdit cuts text beyond this limit, so the limit is part of what the box shows.
        answer.setMaxLength(air.readerCrcBlocks.crcInData ? 100 : 120);
        tw::ReaderLink link(air.readerCrcBlocks.crcInData ? tw::LinkWindow::frmQA70NX_NDEFmessage_Type4A
                                          : tw::LinkWindow::frmQA70NX_NDEFmessage_Type4B,
                            &log);
        // The exchange calls this when it finds the link lost. The lambda refers to link and air,
        // so link must be declared before the exchange to outlive it.
        ndef4::IBlockExchange x(air, ndef4::LineEditBoxes(&frameName, &request, &answer), &log, [&] {
            return air.readerCrcBlocks.crcInData ? link.DEMO_QA70NX_A_reconnect_iso14443A() : link.DEMO_QA70NX_A_reconnect_iso14443B();
        });
        Prepare(row);
        // The range is in bytes of the block: 1 for the block number and 5 for the command up to
        // its length byte make 6, then come the 16 password bytes. In the log 020020000110 stays
        // readable and 32 asterisks follow. The sequence exchange gets no range and finds the
        // password itself.
        const QString r = x.NFC_SendIblock(QString::fromLatin1(row.block),
                                           std::string(row.name) == "password" ? QVector<tw::MaskRange>{{6, 16}}
                                                                               : QVector<tw::MaskRange>{});
        return (r + u'\n' + request.text() + u'|' + answer.text() + u'\n').toStdString() + LogTranscript(log.LogText());
    }
};

// The expected text of one row, one member for each exchange, in the layouts Sequence and Ndef
// return.
struct Pinned {
    const char* sequence;
    const char* ndefA;
    const char* ndefB;
};

// Shows where the exchanges differ. For status 6A82 the sequence returns 026A82, while the type A
// exchange returns an error text and puts it in its answer box. With a damaged CRC_A the sequence
// keeps the two CRC bytes, 0290000000, and type A returns nothing. The answers are framed for type
// A, so type B gives its unlisted error even for the clean one. Type B also sends the block
// without the closing 28. In the lost link row the reconnect's configuration steps come before
// STEP, which is logged once.
const Pinned kPinned[] = {
    {"029000\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000",
     "029000\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008029000F109080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8008029000F109080000"},
    {"02D1019000\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 800A02D10190009CB1080000",
     "02D1019000\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 800A02D10190009CB1080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 800A02D10190009CB1080000"},
    {"026A82\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008026A82932F080000",
     "error : 6A82 : Appli/File not found\n|  ->  error : 6A82 : Appli/File not found\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8008026A82932F080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8008026A82932F080000"},
    {"0290000000\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 80080290000000080000",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 80080290000000080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 80080290000000080000"},
    {"\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 800802900012",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 800802900012",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 800802900012"},
    {"\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8000",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8000",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8000"},
    {"\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 80032800",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 80032800",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 80032800"},
    {"\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8700",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8700",
     "\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8700"},
    {"A2\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8004A2080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8004A2080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8004A2080000"},
    {"\n\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : CONFIG\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCmd, 0109043A005A04\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCmd, 010904680101DF\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8700",
     "\n|\n\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-A protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 02000280\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-A : CONFIG\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 0109043A0004\\r\\n\\t\\t\\t<<< 8200\\r\\n<stamp>\\tISO14443-A : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 010904680101\\r\\n\\t\\t\\t<<< 8200\\r\\n<stamp>\\tQA70NX CONFIGURATION TO ENABLE QA70NX SENDRECEIVE COMMAND FOR MORE THAN 256 BYTES\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 02 A8\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D27600008501010028\\r\\n\\t\\t\\t<<< 8700",
     "\n|\n\\r\\n<stamp>\\tQA70NX CONFIGURATION : ISO14443-B protocol\\r\\n\\t\\t\\t>>> QA70NXDLL_SELECT, 03010180\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tISO14443-B : INCREASE DEMOD GAIN\\r\\n\\t\\t\\t>>> QA70NXDLL_CVCMD, 01090468010130\\r\\n\\t\\t\\t<<< 0000\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 0200A4040007D276000085010100\\r\\n\\t\\t\\t<<< 8700"},
    {"029000\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 020020000110********************************28\\r\\n\\t\\t\\t<<< 8008029000F109080000",
     "029000\n|\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 020020000110********************************28\\r\\n\\t\\t\\t<<< 8008029000F109080000",
     "error : Error not listed (contact developper)\n|  ->  error : Error not listed (contact developper)\n\\r\\n<stamp>\\tSTEP\\r\\n\\t\\t\\t>>> QA70NXDLL_SENDRECEIVE, 020020000110********************************\\r\\n\\t\\t\\t<<< 8008029000F109080000"},
};

// Any change in a return value, a box or a log line fails here, including the exact wording and
// spelling of the error texts, so a deliberate change means updating kPinned as well.
TEST_F(IBlockPin, EachExchangeJudgesAndLogsItsBlockAsItAlwaysHas)
{
    // A row without its pinned text, or the reverse, stops the build, so the shared index below
    // cannot run past either table.
    static_assert(std::size(kRows) == std::size(kPinned));
    for (size_t i = 0; i < std::size(kRows); ++i) {
        // Each call has a log of its own and resets the simulator, so the three exchanges do not
        // affect one another; the row's name in the message tells which situation failed.
        EXPECT_EQ(Sequence(kRows[i]), kPinned[i].sequence) << kRows[i].name;
        EXPECT_EQ(Ndef(kRows[i], type4a::IsoDepAirA()), kPinned[i].ndefA) << kRows[i].name;
        EXPECT_EQ(Ndef(kRows[i], type4a::IsoDepAirB()), kPinned[i].ndefB) << kRows[i].name;
    }
}

}  // namespace
