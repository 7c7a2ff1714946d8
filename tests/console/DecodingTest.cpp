/*
 * Feeds answers as hex text to the decoding functions and compares the explanation lines they
 * return, without a window or a reader. Shown turns a result into plain strings and Lines builds
 * the expected ones, both with "-" for a hidden line, so one comparison covers text and
 * visibility. The generic decoder is driven by tables for ordinary answers and for ISO14443-A
 * ones, then by answers that are cut short. The commands with their own panels follow, and at the
 * end the verdict that decides whether an answer is explained at all. The tests share no state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include "console/AnswerDecoding.h"

using namespace tw::console;

namespace {

// The shown lines, one string each; a hidden line reads "-".
QStringList Shown(const ExplainLines& lines)
{
    // A line that is shown but empty stays an empty string here and so differs from a hidden one.
    QStringList out;
    for (const auto& line : lines)
        out << line.value_or("-");
    return out;
}

// Lets a case list only its leading lines. A hidden line between two shown ones has to be written
// as "-" by the case itself.
QStringList Lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << t;
    // Fills up to five entries, the number of explanation lines. An empty list thus becomes five
    // dashes, which means that nothing is explained.
    while (out.size() < 5)
        out << "-";
    return out;
}

} // namespace

// The same result code reads differently from command to command, so the table repeats codes on
// purpose. 83 gives a protocol error for 05 and 06, a bare error code for 09 and no lines at all
// for 04. A change to one command's texts must leave the others alone.
TEST(ConsoleDecoding, GenericPanelOneCasePerResultCode)
{
    // box0 is the command code from the first box of the request, which selects the rules; answer
    // is the result code, the length byte and the data in hex.
    struct Case { const char* box0; const char* answer; QStringList lines; };
    // Two rows traced: 00 05 41 42 43 01 02 announces five bytes, drops the last two and reads 41
    // 42 43 as ABC. 80 08 AA BB CC DD EE 11 22 00 is split from its end: the last byte is the
    // protocol result, the two before it the CRC and the other five the tag answer. In the
    // protocol result bit 0 is a CRC error and bit 1 a collision; with both set, as in 03, the
    // first line names the collision. After 90 the second byte counts bits, and the value 0A reads
    // as ACK, 01 and 04 as NAK.
    const std::vector<Case> table = {
        // IDN: the characters of bytes 0 to n-3
        {"01", "00054142430102", Lines({"00 : result code = OK", "05 : length of data (5)", "ABC"})},
        {"01", "000F4E464320465320444C4C00AABB", Lines({"00 : result code = OK", "0F : length of data (15)",
                                                        "NFC FS DLL"})},
        {"01", "8200", Lines({})},
        // Poll field
        {"03", "000101", Lines({"00 : result code = OK", "01 : length of data (1)", "01 : Field is detected"})},
        {"03", "000100", Lines({"00 : result code = OK", "01 : length of data (1)", "00 : Field is not detected"})},
        {"03", "000107", Lines({"00 : result code = OK", "01 : length of data (1)", "07 : ?!?"})},
        {"03", "8200", Lines({"82 : error code ", "00 : length of data (0)"})},
        // SendRecv
        {"04", "8008AABBCCDDEE112200",
         Lines({"80 : result code = OK", "08 : length of data (8)", "AA BB CC DD EE : Tag answer", "11 22 : CRC",
                "00 : Protocol result"})},
        {"04", "80060102030405FF", Lines({"80 : result code = collision: more than one tag answered",
                                          "06 : length of data (6)", "01 02 03 : Tag answer",
                                          "04 05 : CRC",
                                          "FF : Protocol result (bit 7, bit 6, bit 5, bit 4, bit 3, bit 2, collision, "
                                          "CRC error)"})},
        // Two tags answered: the reader's status byte names the collision and the CRC the merge broke.
        {"04", "800C00111111112222222296AA03",
         Lines({"80 : result code = collision: more than one tag answered", "0C : length of data (12)",
                "00 11 11 11 11 22 22 22 22 : Tag answer",
                "96 AA : CRC", "03 : Protocol result (collision, CRC error)"})},
        {"04", "80050011223301", Lines({"80 : result code = CRC error", "05 : length of data (5)", "00 11 : Tag answer",
                                        "22 33 : CRC", "01 : Protocol result (CRC error)"})},
        {"04", "90040A", Lines({"90 : error code = ", "04 : Valid bits (4)", "ACK"})},
        {"04", "900401", Lines({"90 : error code = ", "04 : Valid bits (4)", "NAK"})},
        {"04", "900404", Lines({"90 : error code = ", "04 : Valid bits (4)", "NAK"})},
        {"04", "900433", Lines({"90 : error code = ", "04 : Valid bits (4)", "????"})},
        {"04", "8600", Lines({"86 : error code = Communication error", "00 : length of data (0)"})},
        {"04", "8700", Lines({"87 : error code = Frame wait time out or no TAG", "00 : length of data = 0"})},
        {"04", "8800", Lines({"88 : error code = Invalid SOF", "00 : length of data (0)"})},
        {"04", "8900", Lines({"89 : error code = Receive buffer overflow", "00 : length of data (0)"})},
        {"04", "8A00", Lines({"8A : error code = framing error (start bit=0, stop bit=1)", "00 : length of data (0)"})},
        {"04", "8B00", Lines({"8B : error code = EGT time out (for Iso14443-B)", "00 : length of data (0)"})},
        {"04", "8C00", Lines({"8C : error code = Invalid length. Used in iso18092, when field length < 3",
                              "00 : length of data (0)"})},
        {"04", "8D00", Lines({"8D : error code = CRC error (used in iso18092 protocol)", "00 : length of data (0)"})},
        {"04", "8E00", Lines({"8E : error code = Reception lost without EOF received", "00 : length of data (0)"})},
        {"04", "8300", Lines({})},
        // Listen
        {"05", "0000", Lines({"00 : result code = Confirm that the device now is in Listen mode",
                              "00 : length of data (0)"})},
        {"05", "8200", Lines({"82 : error code = Invalid command length", "00 : length of data (0)"})},
        {"05", "8300", Lines({"83 : error code = Invalid protocol or Listen is not supported by protocol",
                              "00 : length of data (0)"})},
        {"05", "8F00", Lines({"8F : error code = No field. Command cannot be executed because there are no field",
                              "00 : length of data (0)"})},
        {"05", "8400", Lines({"84 : error code ", "00 : length of data (0)"})},
        // Send
        {"06", "0000", Lines({"00 : result code = Data was successfully sent", "00 : length of data (0)"})},
        {"06", "8200", Lines({"82 : error code = Invalid command length", "00 : length of data (0)"})},
        {"06", "8300", Lines({"83 : error code = Invalid protocol previously selected by Select Protocol command",
                              "00 : length of data (0)"})},
        {"06", "8400", Lines({"84 : error code ", "00 : length of data (0)"})},
        // Read register
        {"08", "00020102", Lines({"00 : result code = OK", "02 : length of data (2)", "Data : 01 02 "})},
        {"08", "8200", Lines({"82 : error code = Invalid command length", "00 : length of data (0)"})},
        {"08", "8600", Lines({"86 : error code ", "00 : length of data (0)"})},
        // Write register
        {"09", "0000", Lines({"00 : result code = Data was successfully sent", "00 : length of data (0)"})},
        {"09", "8200", Lines({"82 : error code = Invalid command length", "00 : length of data (0)"})},
        {"09", "8300", Lines({"83 : error code ", "00 : length of data (0)"})},
        // Baud rate
        {"0A", "0000", Lines({"00 : result code = OK", "00 : length of data (0)"})},
        {"0A", "5500", Lines({"55 : Pseudo-response of 0x55", "00 : length of data (0)"})},
        {"0A", "8200", Lines({"82 : error code ", "00 : length of data (0)"})},
        // Echo: never explained
        {"55", "5500", Lines({})},
        {"55", "8200", Lines({})},
    };
    // The command and the answer are added to the message, as the line number is the same for
    // every row.
    for (const Case& c : table)
        EXPECT_EQ(Shown(ExplainGeneric(c.box0, c.answer)), c.lines) << c.box0 << " " << c.answer;
}

// After an ISO14443-A select the reader ends a frame with three bytes: ErrorStatus
// (collision, CRC error, parity error, the first byte's significant bits) and
// where a collision began. Its CRC bit says a frame ends with no CRC_A: no error
// for the answer to a frame sent without one (flags 07, 08), an error where the
// request's flag (bit 5) asked for one.
TEST(ConsoleDecoding, Iso14443aAnswersEndWithTheirThreeTrailerBytes)
{
    // sent is the frame that was transmitted, and its last byte holds the flags. 28 is binary 0010
    // 1000: bit 5 asks the reader for a CRC, and the low four bits give 8 bits for the last byte.
    struct Case { const char* sent; const char* answer; QStringList lines; };
    // The three trailer bytes come off first, then the CRC if there is one. For 2607 with five
    // bytes, 44 00 remains as the tag answer and the CRC line is hidden; for the SELECT with six
    // bytes, 04 remains before DA 17. In ErrorStatus A8, binary 1010 1000, bit 7 is the collision,
    // bit 5 the CRC bit and the low four bits the 8 significant bits; 18 has bit 4 set for parity.
    // The same status 28 reads "no CRC" after flag 08 and "CRC error" after flag 28.
    const std::vector<Case> table = {
        // REQA: the ATQA, no CRC.
        {"2607", "80054400280000",
         Lines({"80 : result code = OK", "05 : length of data (5)", "44 00 : Tag answer", "-",
                "28 00 00 : Protocol result (ErrorStatus: no CRC, 8 significant bits in the first byte)"})},
        // ANTICOLLISION of one card: UID CL1 and its BCC.
        {"932008", "8008880451A27F280000",
         Lines({"80 : result code = OK", "08 : length of data (8)", "88 04 51 A2 7F : Tag answer", "-",
                "28 00 00 : Protocol result (ErrorStatus: no CRC, 8 significant bits in the first byte)"})},
        // Two cards whose UIDs differ in bit 0 of UID0: merged bytes, the collision at byte 1, bit 0.
        {"932008", "8008880551A27FA80100",
         Lines({"80 : result code = collision: more than one tag answered", "08 : length of data (8)",
                "88 05 51 A2 7F : answers merged, read as far as the collision", "-",
                "A8 01 00 : Protocol result (ErrorStatus: collision, no CRC, 8 significant bits in the first byte; "
                "collision at byte 1, bit 0)"})},
        // SELECT with the reader's CRC (flag 28): the SAK and its CRC_A.
        {"9370880451A27F28", "800604DA17080000",
         Lines({"80 : result code = OK", "06 : length of data (6)", "04 : Tag answer", "DA 17 : CRC",
                "08 00 00 : Protocol result (ErrorStatus: 8 significant bits in the first byte)"})},
        {"9370880451A27F28", "800604DA18280000",
         Lines({"80 : result code = CRC error", "06 : length of data (6)", "04 : Tag answer", "DA 18 : CRC",
                "28 00 00 : Protocol result (ErrorStatus: CRC error, 8 significant bits in the first byte)"})},
        {"9370880451A27F28", "800604DA17180000",
         Lines({"80 : result code = parity error", "06 : length of data (6)", "04 : Tag answer", "DA 17 : CRC",
                "18 00 00 : Protocol result (ErrorStatus: parity error, 8 significant bits in the first byte)"})},
        // The CRC_A typed into the frame (flag 08): the reader found it in the answer too.
        {"9370880451A27FCF6C08", "800604DA17080000",
         Lines({"80 : result code = OK", "06 : length of data (6)", "04 : Tag answer", "DA 17 : CRC",
                "08 00 00 : Protocol result (ErrorStatus: 8 significant bits in the first byte)"})},
        // A split frame: four bits of the first byte.
        {"932504", "800608A228240000",
         Lines({"80 : result code = OK", "06 : length of data (6)", "08 A2 28 : Tag answer", "-",
                "24 00 00 : Protocol result (ErrorStatus: no CRC, 4 significant bits in the first byte)"})},
        // Too short for the trailer, or cut short: no line fails.
        {"2607", "800144", Lines({"80 : result code = OK", "01 : length of data (1)", "44 : Tag answer"})},
        {"2607", "80054400", Lines({"80 : result code = OK", "05 : length of data (5)", "44 00 : Tag answer", "-",
                                    "?? ?? ?? : Protocol result"})},
        // The reader's other answers read as under every protocol.
        {"A226", "90040A", Lines({"90 : error code = ", "04 : Valid bits (4)", "ACK"})},
        {"2607", "8700", Lines({"87 : error code = Frame wait time out or no TAG", "00 : length of data = 0"})},
    };
    // The command is 04 in each row. The sent frame is passed along because the answer alone
    // cannot tell a missing CRC from a wrong one.
    for (const Case& c : table)
        EXPECT_EQ(Shown(ExplainGeneric("04", c.answer, SentFrame{tw::StatusTrailer::Iso14443a, c.sent})), c.lines)
            << c.sent << " " << c.answer;
}

TEST(ConsoleDecoding, ShortAnswersDoNotBreakTheLines)
{
    // "55" to the baud-rate command: no length byte, so no length line.
    EXPECT_EQ(Shown(ExplainGeneric("0A", "55")), Lines({"55 : Pseudo-response of 0x55"}));
    // A received frame shorter than its CRC and status: no CRC or status line.
    EXPECT_EQ(Shown(ExplainGeneric("04", "800101")),
              Lines({"80 : result code = OK", "01 : length of data (1)", "01 : Tag answer"}));
    // A length of zero still gives a tag answer line, with nothing before its colon.
    EXPECT_EQ(Shown(ExplainGeneric("04", "8000")),
              Lines({"80 : result code = OK", "00 : length of data (0)", ": Tag answer"}));
    // Fewer bytes than the length announces: the missing ones read "??".
    EXPECT_EQ(Shown(ExplainGeneric("04", "800411")),
              Lines({"80 : result code = OK", "04 : length of data (4)", "11 : Tag answer", "?? ?? : CRC",
                     "?? : Protocol result"}));
    EXPECT_EQ(Shown(ExplainGeneric("01", "000A41")), Lines({"00 : result code = OK", "0A : length of data (10)", "A"}));
    // An empty answer has no result code to show, so the first line starts with the blank before
    // the colon and the length line is hidden.
    EXPECT_EQ(Shown(ExplainGeneric("08", "")), Lines({" : error code "}));
    // A single digit is not taken for the result code 00, so it ends up as an error code.
    EXPECT_EQ(Shown(ExplainIdle("0")), Lines({"0 : error code "}));
}

TEST(ConsoleDecoding, OwnPanels)
{
    // The third line is shown but empty here, which is not the same as the "-" of a hidden one.
    EXPECT_EQ(Shown(ExplainProtocolSelect("0000")),
              Lines({"00 : result code = OK", "00 : length of data (0)", ""}));
    // A failed protocol selection explains nothing, although the same code 82 has a text for Idle
    // and the AC filter.
    EXPECT_EQ(Shown(ExplainProtocolSelect("8200")), Lines({}));
    // The two data bytes 01 00 are counted in the length line but get no line of their own.
    EXPECT_EQ(Shown(ExplainIdle("00020100")),
              Lines({"00 : result code = Device exits from Idle mode", "02 : length of data (2)"}));
    EXPECT_EQ(Shown(ExplainIdle("8200")),
              Lines({"82 : error code = Invalid command length", "00 : length of data (0)"}));
    // Idle has no text for 83, so it falls back to the bare error code with its length.
    EXPECT_EQ(Shown(ExplainIdle("8300")), Lines({"83 : error code ", "00 : length of data (0)"}));
    EXPECT_EQ(Shown(ExplainAcFilter("000181")),
              Lines({"00 : result code = Device is successfully Activated / Disactivated", "01 : length of data (1)",
                     "81"}));
    // Data of more than one byte is shown as one run, without the blanks that a tag answer gets.
    EXPECT_EQ(Shown(ExplainAcFilter("00020081")),
              Lines({"00 : result code = Device is successfully Activated / Disactivated", "02 : length of data (2)",
                     "0081"}));
    EXPECT_EQ(Shown(ExplainAcFilter("8200")),
              Lines({"82 : error code = Invalid command length", "00 : length of data (0)"}));
    // Here an unknown code hides all lines, unlike the fallback that Idle uses.
    EXPECT_EQ(Shown(ExplainAcFilter("8300")), Lines({}));
}

// The verdict takes the status of the call, the answer text and the style of the error message. It
// returns the text for the answer box and a flag that says whether the explanation lines may be
// filled.
TEST(ConsoleDecoding, AnswerBoxVerdict)
{
    // With status 0 the answer goes into the box unchanged.
    EXPECT_EQ(JudgeAnswer(0, "0000", ErrorStyle::CheckConnections).text, "0000");
    EXPECT_TRUE(JudgeAnswer(0, "0000", ErrorStyle::CheckConnections).explain);
    EXPECT_EQ(JudgeAnswer(3, "8200", ErrorStyle::CheckConnections).text,
              "Transaction error : Check your reader connections");
    // This style names both numbers: the status 3 and, in brackets, the first two characters of
    // the answer, 82.
    EXPECT_EQ(JudgeAnswer(3, "8200", ErrorStyle::StatusAndCode).text, "Transaction error : 3 (82)");
    // 128 characters are still an answer; 130 are refused, whatever the status.
    EXPECT_TRUE(JudgeAnswer(0, QString(128, '0'), ErrorStyle::StatusAndCode).explain);
    EXPECT_EQ(JudgeAnswer(0, QString(130, '0'), ErrorStyle::StatusAndCode).text, kNotCorrectData);
    // The length is judged before the status, so even a failed call with an overlong answer gets
    // this text and not the transaction error.
    EXPECT_EQ(JudgeAnswer(3, QString(130, '0'), ErrorStyle::StatusAndCode).text, kNotCorrectData);
    // The flag must be false as well, so that a refused answer is not explained under a box that
    // rejects it.
    EXPECT_FALSE(JudgeAnswer(0, QString(130, '0'), ErrorStyle::StatusAndCode).explain);
}
