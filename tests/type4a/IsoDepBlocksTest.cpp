// The pure block layer: CRC boxes of the request rows, the PCB options, the
// answer rows, the kinds of answer blocks, the cut of the reader's answer and
// the status-word texts.

#include "shell/Crc.h"
#include "air/isodep/IsoDepBlocks.h"
#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/IsoDepRequest.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

using namespace type4a;

// A block with its CRC_A appended.
QString WithCrc(const QString& hex) { return hex + tw::CRC_A_OfHexString(hex); }

// The copies in before are taken ahead of UpdateAllCrcs, so comparing iCrc with before[0] shows
// that the CRC the I-block row starts with is already the computed one. IBlock() joins the boxes
// without spaces: PCB 02, header 00 A4 04 00, Lc 07, seven data bytes, Le 00 and the CRC 35C0.
TEST(IsoDepRequestRows, DesignTextsCarryTheirCrcs)
{
    IsoDepRequest r;
    const QString before[] = {r.iCrc, r.rCrc, r.sreqCrc, r.sresCrc};
    r.UpdateAllCrcs();
    EXPECT_EQ(r.iCrc, "35C0");
    EXPECT_EQ(r.rCrc, "E6D7");
    EXPECT_EQ(r.sreqCrc, "E0B4");
    EXPECT_EQ(r.sresCrc, "1851");
    EXPECT_EQ(r.iCrc, before[0]);
    EXPECT_EQ(r.IBlock(), "0200A4040007D27600008501010035C0");
}

// Each option is one bit of the PCB: 01 is the block number (02 to 03, A2 to A3), 08 announces a
// DID (C2 to CA, F2 to FA) and 10 turns an R(ACK) into an R(NAK) (A2 to B2). Every change must
// also recompute the CRC of its row, or the block would go out with a stale one.
TEST(IsoDepRequestRows, BlockNumberDidAndNakSetTheirBitsOnly)
{
    IsoDepRequest r;
    r.ToggleBlockNumber();
    EXPECT_EQ(r.blockNumber(), 1);
    EXPECT_EQ(r.iPcb, "03");
    EXPECT_EQ(r.rPcb, "A3");
    EXPECT_EQ(r.rCrc, "6FC6");
    r.ToggleBlockNumber();
    EXPECT_EQ(r.iPcb, "02");
    EXPECT_EQ(r.rCrc, "E6D7");

    // The value is set before the option because SetWithDid puts it into the rows and takes it
    // into their CRCs: F338 covers CA 01, not CA alone. Clearing the option empties the DID boxes
    // again and brings back the CRC of the bare PCB.
    r.didValue = "01";
    r.SetWithDid(true);
    EXPECT_EQ(r.SReqBlock(), "CA01F338");
    EXPECT_EQ(r.RBlock(), "AA01A65D");
    EXPECT_EQ(r.iPcb, "0A");
    EXPECT_EQ(r.sresPcb, "FA");
    r.SetWithDid(false);
    EXPECT_EQ(r.SReqBlock(), "C2E0B4");
    EXPECT_TRUE(r.iDid.isEmpty());

    // Bit 10 means chaining in an I-block PCB but NAK in an R-block PCB, so SetNak may touch the R
    // row only.
    r.iPcb = "12";  // chaining typed by hand stays through the NACK option
    r.SetNak(true);
    EXPECT_EQ(r.rPcb, "B2");
    EXPECT_EQ(r.iPcb, "12");
    r.SetNak(false);
    EXPECT_EQ(r.rPcb, "A2");

    // The toggle is refused as a whole: the I-block PCB is still a valid 12 here, yet the one
    // unreadable PCB keeps the block number at 0.
    r.rPcb = "X";
    r.SetNak(true);
    EXPECT_FALSE(r.nak()) << "a PCB that is not hex changes nothing";
    r.ToggleBlockNumber();
    EXPECT_EQ(r.blockNumber(), 0);
}

// Covers an empty box, a single digit, a pair that is not hex and an odd count of digits. In the
// first three nothing can be computed and the old CRC stays; in the last the whole byte A2 is
// left, whose CRC is E6D7 as well. Type B rows behave differently and empty the box.
TEST(IsoDepRequestRows, ARowWithoutAWholeByteKeepsItsCrc)
{
    IsoDepRequest r;
    r.rPcb.clear();
    r.UpdateRBlockRequestCRC();
    EXPECT_EQ(r.rCrc, "E6D7");
    r.rPcb = "A";
    r.UpdateRBlockRequestCRC();
    EXPECT_EQ(r.rCrc, "E6D7");
    r.rPcb = "ZZ";
    r.UpdateRBlockRequestCRC();
    EXPECT_EQ(r.rCrc, "E6D7");
    r.rPcb = "A23";  // the odd last digit is left out
    r.UpdateRBlockRequestCRC();
    EXPECT_EQ(r.rCrc, "E6D7");
}

// One answer block and the boxes it must fill. The expected values stand in the order PCB, DID,
// data, SW1, SW2, CRC; an empty {} means that the row shows nothing at all.
struct IBlockCase {
    const char* what;
    QString block;
    bool withDid;
    IBlockAnswer expected;
};

// Without a DID the split depends on the status word: 9000 and 9001 are cut from the data, while
// another status is shown in its boxes and also stays in the data. So 03 D1010B55 6A82 gives the
// data D1010B556A82 with 6A and 82 beside it. With a DID the status boxes are filled only when
// nothing but a status word follows the DID.
TEST(IBlockAnswerRow, EachCaseOfTheSplit)
{
    const QString data = "D1010B55";
    // The smallest full answers here are five bytes without a DID (02 9000 F109) and six with one
    // (0A 01 9000 and the CRC). 0A019000 has only four, so it is too short as a DID block.
    const IBlockCase cases[] = {
        {"status word alone", "029000F109", false, {"02", "", "", "90", "00", "F109"}},
        {"one digit of the CRC altered", "029000F108", false, {}},
        {"too short", "0290", false, {}},
        {"data and 9000", WithCrc("03" + data + "9000"), false,
         {"03", "", data, "90", "00", tw::CRC_A_OfHexString("03" + data + "9000")}},
        {"data and 9001", WithCrc("03" + data + "9001"), false,
         {"03", "", data, "90", "01", tw::CRC_A_OfHexString("03" + data + "9001")}},
        {"an error status is counted as data", WithCrc("03" + data + "6A82"), false,
         {"03", "", data + "6A82", "6A", "82", tw::CRC_A_OfHexString("03" + data + "6A82")}},
        {"chained: no CRC check, the CRC left out", "12" + data + "0000", false, {"12", "", data, "", "", ""}},
        {"DID: status word alone", WithCrc("0A019000"), true,
         {"0A", "01", "", "90", "00", tw::CRC_A_OfHexString("0A019000")}},
        {"DID: data, no status boxes", WithCrc("0A01" + data + "9000"), true,
         {"0A", "01", data, "", "", tw::CRC_A_OfHexString("0A01" + data + "9000")}},
        {"DID: chained with a right CRC is data to the CRC", WithCrc("1A01" + data), true,
         {"1A", "01", data, "", "", tw::CRC_A_OfHexString("1A01" + data)}},
        {"DID: a bad CRC shows every byte after the DID", "0A01" + data + "0000", true,
         {"0A", "01", data + "0000", "", "", ""}},
        {"DID: a bad CRC with PCB 00 shows nothing", "0001" + data + "0000", true, {}},
        {"DID: too short", "0A019000", true, {}},
    };
    // The boxes are compared one by one so that a failure names the box, and the trace names the
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const IBlockAnswer a = ShowIBlockAnswer(c.block, c.withDid);
        EXPECT_EQ(a.pcb, c.expected.pcb);
        EXPECT_EQ(a.did, c.expected.did);
        EXPECT_EQ(a.data, c.expected.data);
        EXPECT_EQ(a.sw1, c.expected.sw1);
        EXPECT_EQ(a.sw2, c.expected.sw2);
        EXPECT_EQ(a.crc, c.expected.crc);
    }
}

// An R-block row is accepted by its length, without a CRC check: 1234 is not the CRC_A of AB01,
// yet the DID is shown. The S-block rows do check it, so C2E0B5, one digit off, leaves its row
// empty.
TEST(OtherAnswerRows, RBlockSResAndSReq)
{
    EXPECT_EQ(ShowRBlockAnswer("A3" "6FC6", false).pcb, "A3");
    EXPECT_EQ(ShowRBlockAnswer("A3" "6FC6", false).crc, "6FC6");
    EXPECT_EQ(ShowRBlockAnswer("AB01" "1234", true).did, "01");
    EXPECT_TRUE(ShowRBlockAnswer("AB01" "1234", false).did.isEmpty());
    EXPECT_TRUE(ShowRBlockAnswer("A3", false).pcb.isEmpty()) << "2 bytes";
    EXPECT_TRUE(ShowRBlockAnswer("A3000000" "00", false).pcb.isEmpty()) << "5 bytes";

    EXPECT_EQ(ShowSResAnswer("C2E0B4", false).crc, "E0B4");
    EXPECT_TRUE(ShowSResAnswer("C2E0B5", false).pcb.isEmpty());
    EXPECT_EQ(ShowSResAnswer("CA01F338", true).did, "01");

    // The WTXM follows the PCB, or the DID when there is one: F2 01 gives 01, FA 01 03 gives 03.
    // The SOF and EOF marks around a block are dropped before it is split.
    const QString wtx = WithCrc("F201");
    EXPECT_EQ(ShowSReqAnswer(wtx, false).wtxm, "01");
    EXPECT_TRUE(ShowSReqAnswer("F2010000", false).wtxm.isEmpty()) << "a bad CRC gives no WTXM";
    EXPECT_EQ(ShowSReqAnswer(WithCrc("FA0103"), true).wtxm, "03");
    EXPECT_EQ(ShowSReqAnswer("SOF" + wtx + "EOF", false).wtxm, "01");
}

// The low digit counts as well as the high one: F2 and FA are waiting time requests, but FF is
// Unknown. Bits 01 and 08, the block number and the DID, do not change the kind of an I-block, so
// 0B is judged like 02.
TEST(AnswerKinds, ByThePcb)
{
    const std::pair<const char*, BlockKind> cases[] = {
        {"FF", BlockKind::Unknown},       {"02", BlockKind::IBlock},        {"0B", BlockKind::IBlock},
        {"12", BlockKind::ChainedIBlock}, {"13", BlockKind::ChainedIBlock}, {"A2", BlockKind::RBlock},
        {"B3", BlockKind::RBlock},        {"F2", BlockKind::WtxRequest},    {"FA", BlockKind::WtxRequest},
        {"C2", BlockKind::Deselect},      {"22", BlockKind::Unknown},       {"92", BlockKind::Unknown},
        {"D0", BlockKind::Unknown},       {"E2", BlockKind::Unknown},
    };
    for (const auto& [pcb, kind] : cases) {
        SCOPED_TRACE(pcb);
        // The same four zeros follow each PCB, so the differing results can come from the PCB
        // alone.
        EXPECT_EQ(KindOfBlock(QString::fromLatin1(pcb) + "0000"), kind);
    }
    EXPECT_EQ(KindOfBlock(""), BlockKind::Unknown);
    EXPECT_EQ(KindLabel(BlockKind::WtxRequest), "S-block WTX answer");
}

// After the status byte 80 comes a length that counts the block and the reader's trailer: 08 is
// five block bytes plus three. With a trailer of 1 the other two zero bytes stay on the block.
// Comparing with QString() also demands that the optional holds a value, so an empty string means
// the reader answered without a block.
TEST(ReaderAnswerCut, TrailerAndEmptyAnswers)
{
    const QString tag = "0290001122";
    EXPECT_EQ(BlockOfReaderAnswer("8008" + tag + "000000", 3), tag);
    EXPECT_EQ(BlockOfReaderAnswer("8008" + tag + "000000", 1), tag + "0000") << "212k and above cut one byte";
    EXPECT_EQ(BlockOfReaderAnswer("8003280000", 3), QString());
    EXPECT_EQ(BlockOfReaderAnswer("8000", 3), QString());
    EXPECT_EQ(BlockOfReaderAnswer("80020000", 3), QString()) << "a length below the trailer is no answer";
    // Any other first byte gives no value at all, which callers can tell apart from the empty
    // block above.
    EXPECT_FALSE(BlockOfReaderAnswer("8700", 3).has_value());
    EXPECT_FALSE(BlockOfReaderAnswer("A00500", 3).has_value());
}

// The last digit of 63Cx is the number of trials left, and 63C0 has a wording of its own. A status
// word outside the table, such as 6A83, gets the general text without its digits in front, and an
// empty one means that no answer came.
TEST(StatusWords, EveryTextAndTheSuccessRule)
{
    const std::pair<const char*, const char*> texts[] = {
        {"6200", "6200 : Error status"},
        {"6280", "6280 : File overflow (Le error)"},
        {"6282", "6282 : Offset+Le > LEN EF"},
        {"6300", "6300 : Password is required"},
        {"63C0", "63C0 : Password incorrect (no retry available)"},
        {"63C1", "63C1 : Password incorrect (remains 1 trial)"},
        {"63C2", "63C2 : Password incorrect (remains 2 trials)"},
        {"63C3", "63C3 : Password incorrect (remains 3 trials)"},
        {"6581", "6581 : Write failed"},
        {"6700", "6700 : Wrong length"},
        {"6800", "6800 : CLA incorrect"},
        {"6981", "6981 : Cmd incompatible with file structure (Lc error)"},
        {"6982", "6982 : Security status not satisfied"},
        {"6984", "6984 : Reference data not usable"},
        {"6985", "6985 : Conditions of use not satisfied"},
        {"6A80", "6A80 : Incorrect parameters in the command data field"},
        {"6A82", "6A82 : Appli or File not found"},
        {"6A84", "6A84 : File overflow (Le error)"},
        {"6A86", "6A86 : Incorrect parameters P1-P2"},
        {"6B00", "6B00 : Wrong P1 P2 parameters"},
        {"6D00", "6D00 : INS not supported"},
        {"6E00", "6E00 : Class not supported"},
        {"6F00", "6F00 : Not precise diagnostics"},
        {"6A83", "Error not listed (contact developper)"},
        {"", "No answer"},
    };
    for (const auto& [sw, text] : texts)
        EXPECT_EQ(StatusWordText(sw), text) << sw;

    // The status word is the four digits in front of the CRC. A2E6D7 has only two digits there,
    // hence the rule for short blocks.
    EXPECT_EQ(StatusWordOf(WithCrc("02" "D101" "9000")), "9000");
    EXPECT_EQ(StatusWordOf("A2E6D7"), "A2E6") << "an R-block answer: its first four digits";
    EXPECT_EQ(StatusWordOf(""), "");
    EXPECT_TRUE(IsSuccessStatus("9000"));
    EXPECT_TRUE(IsSuccessStatus("9001"));
    EXPECT_FALSE(IsSuccessStatus("6A82"));
    EXPECT_FALSE(IsSuccessStatus(""));
}

// Positions are counted in bytes from 0, and the space in the text does not count: 02 00 20 00 01
// 10 are bytes 0 to 5, so the password starts at 6, and a DID moves it to 7. The 24 bytes less 6
// in front and 2 of CRC leave a count of 16.
TEST(PasswordBytes, TheDataOfVerifyAndChangeOnly)
{
    const QString pwd = "5D2B8F47A1C9E36B4F7A2D95C18E6B3A";
    const auto verify = PasswordBytesOf(WithCrc("0200200001 10" + pwd), false);
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->first, 6);
    EXPECT_EQ(verify->count, 16);
    const auto change = PasswordBytesOf(WithCrc("0A0100240002 10" + pwd), true);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->first, 7);
    EXPECT_FALSE(PasswordBytesOf(WithCrc("0200B0000002"), false));
    EXPECT_FALSE(PasswordBytesOf(WithCrc("0200200001"), false)) << "a VERIFY without data shows everything";
}

}  // namespace

namespace {

using namespace type4a;

QString WithCrcB(const QString& hex) { return hex + tw::CRC_B_OfHexString(hex); }

// In type B the CRC boxes are for show: the I-block ends with its Le 00 and the R-block is the
// bare A2, without B7D4 or 6076 behind them.
TEST(IsoDepAirB, RowsShowTheCrcBTheReaderAppendsAndSendNoCrc)
{
    IsoDepRequest r(IsoDepAirB());
    EXPECT_EQ(r.iCrc, "B7D4");
    EXPECT_EQ(r.rCrc, "6076");
    EXPECT_EQ(r.sreqCrc, "6615");
    EXPECT_EQ(r.sresCrc, "FF40");
    r.UpdateAllCrcs();
    EXPECT_EQ(r.iCrc, "B7D4");
    EXPECT_EQ(r.sresCrc, "FF40");
    EXPECT_EQ(r.IBlock(), "0200A4040007D276000085010100");
    EXPECT_EQ(r.RBlock(), "A2");
    EXPECT_EQ(r.SResBlock(), "F200");
    r.rPcb = "";
    r.UpdateRBlockRequestCRC();
    EXPECT_EQ(r.rCrc, "") << "a row without a whole byte empties its CRC box";
    // D2ZZ has an even number of digits, so the length alone would pass; the pair ZZ is what
    // empties the box.
    r.data = "D2ZZ";
    r.UpdateIBlockRequestCRC();
    EXPECT_EQ(r.iCrc, "") << "a pair that is not hex empties it too";
}

// Type A also cuts 9001 from the data; here 02 0102 9001 keeps it, giving the data 01029001 with
// 90 and 01 in the status boxes.
TEST(IsoDepAirB, StatusWordIsSplitOffOnlyWhenItIs9000)
{
    const IBlockAnswer ok = ShowIBlockAnswer(WithCrcB("0201029000"), false, IsoDepAirB());
    EXPECT_EQ(ok.data, "0102");
    const IBlockAnswer other = ShowIBlockAnswer(WithCrcB("0201029001"), false, IsoDepAirB());
    EXPECT_EQ(other.data, "01029001");
    EXPECT_EQ(other.sw1, "90");
    EXPECT_EQ(other.sw2, "01");
    EXPECT_TRUE(ShowIBlockAnswer(WithCrc("0201029000"), false, IsoDepAirB()).pcb.isEmpty())
        << "a CRC_A is a wrong CRC_B";
    const SReqAnswer wtx = ShowSReqAnswer(WithCrcB("F23B"), false, IsoDepAirB());
    EXPECT_EQ(wtx.wtxm, "3B");
    EXPECT_TRUE(ShowSReqAnswer("F23B0000", false, IsoDepAirB()).wtxm.isEmpty());
}

// The air passed as last argument selects both the success rule and the table of texts, so a new
// status word must be considered for each air separately.
TEST(IsoDepAirB, OnlyStatus9000SucceedsAndFailuresHaveTheirOwnTexts)
{
    EXPECT_TRUE(IsSuccessStatus("9000", IsoDepAirB()));
    EXPECT_FALSE(IsSuccessStatus("9001", IsoDepAirB()));
    EXPECT_EQ(StatusWordText("9001", IsoDepAirB()), "Error not listed (contact developper)");
    EXPECT_EQ(StatusWordText("6A82", IsoDepAirB()), "6A82 : Appli/File not found");
    EXPECT_EQ(StatusWordText("63C0", IsoDepAirB()), "63C0 : No retry available (Password)");
    EXPECT_EQ(StatusWordText("6E00", IsoDepAirB()), "6E00 : Class incorrect <> (00, A2)");
}

// The last argument is the number of CRC bytes at the end. With 0 the 22 bytes less the 6 in front
// give 16; counting a CRC here would leave the last two password bytes unmasked.
TEST(IsoDepAirB, PasswordBytesOfABlockWithoutCrcRunToItsEnd)
{
    const QString pwd = "5D2B8F47A1C9E36B4F7A2D95C18E6B3A";
    const auto verify = PasswordBytesOf("0200200001 10" + pwd, false, 0);
    ASSERT_TRUE(verify);
    EXPECT_EQ(verify->first, 6);
    EXPECT_EQ(verify->count, 16);
}

}  // namespace
