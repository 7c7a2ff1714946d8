// RATS and PPS, the ISO-DEP blocks and the NDEF application of the type 4 card.

#include "CardFixture.h"

namespace iso14443atags {
namespace {

const char* kSelectApp = "00A4040007D2760000850101";

// The fixture stops short of RATS, and the tests write the PCB of each block themselves. I-blocks
// therefore alternate 02 and 03 by hand, and adding or removing a block shifts the numbers of
// those after it.
class IsoDep : public CardField {
protected:
    void Open(nlohmann::json extra = nlohmann::json::object())
    {
        Load({Card("Type4A", "02840011223344", std::move(extra))});
        Reqa();
        ASSERT_EQ(SelectAll(), "20");
    }
    // RATS with the parameter; the ATS.
    std::string Rats(const std::string& param = "80") { return Send("E0" + param).frame(); }
};

TEST_F(IsoDep, RatsGivesTheAtsAndPpsIsTakenOnceRightAfterIt)
{
    Open();
    // TL is 05, T0 78 announces TA, TB and TC with FSCI 8 (256 bytes), and TC 02 says that a CID
    // is supported.
    EXPECT_EQ(Rats(), "0578807002");
    EXPECT_EQ(State(), "Protocol");
    EXPECT_EQ(Send("D01100").frame(), "D0");
    EXPECT_FALSE(Send("D01100").answered) << "a second PPS";
}

TEST_F(IsoDep, PpsAfterTheFirstBlockIsNotTaken)
{
    Open();
    Rats();
    EXPECT_EQ(Send(std::string("02") + kSelectApp).frame(), "029000");
    EXPECT_FALSE(Send("D01100").answered);
}

TEST_F(IsoDep, NdefApplicationFilesAreReadThroughIBlocks)
{
    Open({{"ndef", "D1010B5503746167776572"}});
    Rats();
    EXPECT_EQ(Send(std::string("02") + kSelectApp).frame(), "029000");
    EXPECT_EQ(Send("0300A4000C02E103").frame(), "039000");
    // The CC is 15 bytes long and names file 0001 with 0400 = 1024 bytes and free access.
    EXPECT_EQ(Send("0200B000000F").frame(), "02" "000F2000F600F6040600010400" "0000" "9000");
    EXPECT_EQ(Send("0300A4000C020001").frame(), "039000");
    EXPECT_EQ(Send("0200B0000002").frame(), "02" "000B" "9000");
    // The message starts after the two NLEN bytes, so offset 2 and the length 0B just read fetch
    // it exactly.
    EXPECT_EQ(Send("0300B000020B").frame(), "03" "D1010B5503746167776572" "9000");
}

struct ApduCase {
    const char* what;
    const char* apdu;  // after the application and the NDEF file are selected
    const char* sw;
};

// The limits follow from the 1024-byte file: 03FE is 1022, so writing 3 bytes would end at 1025,
// and reading 4 finds only 2 left. Offset 0500 is 1280, outside the file altogether.
const ApduCase kApduCases[] = {
    {"update binary", "00D6000002ABCD", "9000"},
    {"update past the file", "00D603FE03AABBCC", "6A84"},
    {"read past the file's end", "00B003FE04", "6282"},
    {"offset beyond the file", "00B0050001", "6B00"},
    {"unknown instruction", "00CA000000", "6D00"},
    {"another class", "90B0000002", "6E00"},
    {"file not found", "00A4000C02E104", "6A82"},
    {"Lc that the data does not match", "00D6000003ABCD", "6700"},
};

TEST_F(IsoDep, StatusWordsOfTheNdefApplication)
{
    for (const auto& c : kApduCases) {
        SCOPED_TRACE(c.what);
        Open({{"ndefFileSize", 1024}});
        Rats();
        Send(std::string("02") + kSelectApp);
        Send("0300A4000C020001");
        const std::string answer = Send(std::string("02") + c.apdu).frame();
        // PCB and status word take six digits. Without this check a missing answer would make the
        // substr below start out of range.
        ASSERT_GE(answer.size(), 6u);
        EXPECT_EQ(answer.substr(answer.size() - 4), c.sw) << answer;
    }
}

TEST_F(IsoDep, AReadOnlyTagAndTheCcRefuseUpdates)
{
    Open({{"readOnly", true}});
    Rats();
    Send(std::string("02") + kSelectApp);
    Send("0300A4000C020001");
    EXPECT_EQ(Send("0200D6000001AA").frame(), "026982");
    Send("0300A4000C02E103");
    // Offset 0E is the last of the 15 CC bytes, the write access of the NDEF file.
    EXPECT_EQ(Send("0200B0000E01").frame(), "02FF9000") << "write access FF in the CC";
}

TEST_F(IsoDep, TheCidOfTheRatsAddressesTheBlocks)
{
    Open();
    Rats("81");
    EXPECT_FALSE(Send(std::string("02") + kSelectApp).answered) << "a block without CID for card 1";
    EXPECT_FALSE(Send(std::string("0A02") + kSelectApp).answered) << "a block for card 2";
    // PCB 0A is an I-block with a CID byte after it. Its number is still 0 because the two ignored
    // blocks did not advance the card.
    EXPECT_EQ(Send(std::string("0A01") + kSelectApp).frame(), "0A019000");
}

TEST_F(IsoDep, ChainingBothWaysWithinTheFrameSizes)
{
    Open({{"ndefFile", "0010" "000102030405060708090A0B0C0D0E0F"}});
    Rats("00");  // FSD 16: 13 bytes of INF per block
    // The command in two chained blocks, each acknowledged.
    EXPECT_EQ(Send("1200A4040007").frame(), "A2");
    EXPECT_EQ(Send("03D2760000850101").frame(), "039000");
    Send("0200A4000C020001");
    // 18 data bytes and SW: 13 in a chained block, the rest after R(ACK).
    EXPECT_EQ(Send("0300B0000012").frame(), "13" "0010000102030405060708090A");
    EXPECT_EQ(Send("A3").frame(), "13" "0010000102030405060708090A") << "R(ACK) of its own number: sent again";
    // R(ACK) with the other number moves on: 20 bytes less the 13 sent leave 5 data bytes and the
    // status word.
    EXPECT_EQ(Send("A2").frame(), "02" "0B0C0D0E0F" "9000");
}

TEST_F(IsoDep, DeselectHaltsTheCard)
{
    Open();
    Rats();
    EXPECT_EQ(Send("C2").frame(), "C2");
    EXPECT_EQ(State(), "Halt");
    EXPECT_FALSE(Reqa().answered);
    // A halted card ignores REQA and answers WUPA only, which is why the two are tried in this
    // order.
    EXPECT_EQ(Wupa().bytes, "4400");
}

}  // namespace
}  // namespace iso14443atags
