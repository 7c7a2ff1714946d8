/*
 * Feeds box texts, as a user would have typed them, to the frame assemblers and compares the
 * request text they return character by character. An assembler answers with a Request that is
 * either ok() with its text or holds a refusal, so the tests check both sides of each length
 * limit. The middle tests pin the rules that rewrite a box's text and set register bits from list
 * entries. The last two check that the chip tables agree with the code lookups.
 */
#include <gtest/gtest.h>

#include "console/ChipTable.h"
#include "console/ConsoleFrames.h"

using namespace tw::console;

namespace {

// Splits at each single space and keeps empty parts, so a doubled space in a literal would add an
// empty box and shift the boxes after it.
QStringList Boxes(const char* spaced)
{
    return QString(spaced).split(' ');
}

} // namespace

TEST(ConsoleFrames, CountedFrameSendsTheBoxesItsLengthNames)
{
    struct Case { const char* boxes; const char* request; };
    // Box 1 is the length and counts the boxes after it: with 02, the boxes 01 and 0D follow and
    // the rest stay unsent.
    const Case cases[] = {
        {"02 00 01 0D 00 00 00", "01 0200"},                 // length 00: boxes 0 and 1 only
        {"02 02 01 0D 00 00 00", "01 0202010D"},
        {"02 05 04 51 10 00 00", "01 02050451100000"},       // all five parameter boxes
        {"0D 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "01 0D020000"},
    };
    for (const Case& c : cases) {
        const Request r = AssembleCounted(Boxes(c.boxes));
        EXPECT_TRUE(r.ok()) << c.boxes;
        EXPECT_EQ(r.text, c.request) << c.boxes;
    }
}

TEST(ConsoleFrames, CountedFrameRefusesALengthBeyondItsBoxes)
{
    // The protocol-select row has five parameter boxes: 06 would name a box that does not exist.
    EXPECT_FALSE(AssembleCounted(Boxes("02 06 01 0D 00 00 00")).ok());
    EXPECT_FALSE(AssembleCounted(Boxes("02 FF 01 0D 00 00 00")).ok());
    // An emptied length box (the protocol-select row keeps it empty) cannot be sent either.
    QStringList emptied = Boxes("02 00 01 0D 00 00 00");
    emptied[1].clear();
    const Request r = AssembleCounted(emptied);
    EXPECT_FALSE(r.ok());
    // A refused request carries no text, only the reason, so a caller has nothing it could send by
    // mistake.
    EXPECT_TRUE(r.text.isEmpty());
    EXPECT_FALSE(r.refusal.isEmpty());
    // Fifteen parameter boxes in the anticollision-filter row: 0F is the most it can name.
    EXPECT_TRUE(AssembleCounted(Boxes("0D 0F 44 03 20 88 00 00 00 88 00 00 00 00 00 00 00")).ok());
    // The row has seventeen boxes, fifteen of them after code and length; 10 is 16, one too many.
    EXPECT_FALSE(AssembleCounted(Boxes("0D 10 44 03 20 88 00 00 00 88 00 00 00 00 00 00 00")).ok());
}

TEST(ConsoleFrames, IdleFrameAlwaysSendsItsSixteenBoxes)
{
    // The 02 in the second box is not taken as a count here: all sixteen boxes go out whatever it
    // says.
    const Request r = AssembleIdle(Boxes("07 02 08 04 00 04 00 18 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(r.text, "01 07020804000400180000000000000000");
}

TEST(ConsoleFrames, GenericFrameTakesTheBoxesOfItsCommand)
{
    struct Case {
        std::array<QString, 5> boxes;
        QString data;
        int poll;
        bool value;
        const char* request;
    };
    // The command code picks the boxes. For 03 the poll option says how many boxes follow the
    // length: 0 sends 0300, 2 adds 11 and 22, 3 adds 33 as well. 04 and 06 append the data box,
    // while 09 appends it only when the preset carries a value, so the 00 in the second 09 row
    // stays out. A code without a rule, 7F, gives an empty body and is still ok.
    const Case cases[] = {
        {{"55", "", "", "", ""}, "", 0, false, "01 55"},
        {{"01", "00", "62", "01", "00"}, "", 0, false, "01 0100"},
        {{"03", "00", "11", "22", "33"}, "", 0, false, "01 0300"},
        {{"03", "02", "11", "22", "33"}, "", 2, false, "01 03021122"},
        {{"03", "03", "11", "22", "33"}, "", 3, false, "01 0303112233"},
        {{"04", "03", "", "", ""}, "012345", 0, false, "01 0403012345"},
        {{"05", "00", "", "", ""}, "", 0, false, "01 0500"},
        {{"06", "01", "", "", ""}, "AB", 0, false, "01 0601AB"},
        {{"08", "03", "69", "01", "00"}, "", 0, false, "01 0803690100"},
        {{"09", "04", "3A", "00", "58"}, "04", 0, true, "01 09043A005804"},
        {{"09", "03", "68", "00", "01"}, "00", 0, false, "01 0903680001"},
        {{"0A", "01", "75", "", ""}, "", 0, false, "01 0A0175"},
        {{"7F", "00", "", "", ""}, "", 0, false, "01 "},
    };
    for (const Case& c : cases) {
        GenericFrame f;
        f.boxes = c.boxes;
        f.data = c.data;
        f.pollFieldOption = c.poll;
        f.presetCarriesValue = c.value;
        const Request r = AssembleGeneric(f);
        EXPECT_TRUE(r.ok()) << c.request;
        EXPECT_EQ(r.text, c.request);
    }
    // The shown text has a space after the leading 01; the wire form drops it.
    EXPECT_EQ(WireRequest("01 09043A005804"), "0109043A005804");
}

TEST(ConsoleFrames, DataBeyondOneLengthByteIsRefused)
{
    GenericFrame f;
    f.boxes = {"04", "FF", "", "", ""};
    // Two hex digits make a byte, so 510 characters are 255 bytes, the largest count one length
    // byte holds. One byte more is refused, and the refusal names the count, 256.
    f.data = QString(255 * 2, 'A');
    EXPECT_TRUE(AssembleGeneric(f).ok());
    f.data = QString(256 * 2, 'A');
    const Request r = AssembleGeneric(f);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.refusal.contains("256"));
    f.boxes[0] = "06";
    EXPECT_FALSE(AssembleGeneric(f).ok());

    // value_or keeps a missing result from being dereferenced: it would show up as a mismatch with
    // "?".
    EXPECT_EQ(DataLengthByte(QString(255 * 2, '0')).value_or("?"), "FF");
    EXPECT_FALSE(DataLengthByte(QString(256 * 2, '0')).has_value());
    EXPECT_EQ(DataLengthByte("").value_or("?"), "00");
    EXPECT_EQ(DataLengthByte("012345").value_or("?"), "03");
}

TEST(ConsoleFrames, PastedTextThatIsNotHexIsNotSentAsData)
{
    GenericFrame f;
    f.boxes = {"04", "02", "", "", ""};
    // The length 02 matches these four characters, so ZZ is the only ground for the refusal.
    f.data = "12ZZ";
    EXPECT_FALSE(AssembleGeneric(f).ok());
}

TEST(ConsoleFrames, ByteBoxRewriteRule)
{
    struct Case { const char* text; bool emptyIsZero; const char* result; };
    // The third argument of the rule is the box's previous text, here 5A. Valid digits are padded
    // to two and put in upper case, and a longer entry keeps its last two: 1FF becomes FF. The
    // flag decides only what an empty box turns into.
    const Case cases[] = {
        {"", true, "00"}, {"", false, ""}, {"7", true, "07"}, {"a", true, "0A"}, {"c3", true, "C3"},
        {"FF", true, "FF"}, {"1FF", true, "FF"}, {"0", false, "00"},
        {"zz", true, "5A"},     // pasted text: the previous byte comes back
        {"-1", false, "5A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RewriteByteBox(c.text, c.emptyIsZero, "5A"), c.result) << c.text;
}

TEST(ConsoleFrames, BitBoxRewriteRule)
{
    // Emptying a bit box means 0 even if it held 1, while a character that is no bit brings the
    // previous one back.
    EXPECT_EQ(RewriteBitBox("", "1"), "0");
    EXPECT_EQ(RewriteBitBox("1", "0"), "1");
    EXPECT_EQ(RewriteBitBox("0", "1"), "0");
    EXPECT_EQ(RewriteBitBox("x", "1"), "1");
}

TEST(ConsoleFrames, DataBoxPadding)
{
    // The flag chooses the side for the filling zero of an odd digit count: false puts it in
    // front, true at the end. Even text comes back untouched, lower case included.
    EXPECT_EQ(PadDataBox("12345", false), "012345");
    EXPECT_EQ(PadDataBox("ABC", true), "ABC0");
    EXPECT_EQ(PadDataBox("", false), "");
    EXPECT_EQ(PadDataBox("ab", false), "ab");
}

TEST(ConsoleFrames, ListCodesSetTheirBits)
{
    // The array index is the bit number. The code before the colon goes into the range from high
    // to low and leaves other bits alone: 10 on bits 5 to 4 gives 20, then bit 0 makes 21, then 01
    // on bits 7 to 6 adds 40 for 61.
    std::array<QString, 8> bits;
    bits.fill("0");
    ApplyListCode(" 10 : 6k ", 5, 4, bits);
    EXPECT_EQ(FoldBits(bits), 0x20);
    ApplyListCode(" 1 : Append CRC ", 0, 0, bits);
    EXPECT_EQ(FoldBits(bits), 0x21);
    ApplyListCode(" 01 : 212k ", 7, 6, bits);
    EXPECT_EQ(FoldBits(bits), 0x61);

    std::array<QString, 8> byte1;
    byte1.fill("0");
    // Bit 4 lies outside the range 3 to 0 and must survive: A is 1010, so the byte reads 1A.
    byte1[4] = "1";
    ApplyListCode(" A : 11 slots ", 3, 0, byte1);
    EXPECT_EQ(ByteText(FoldBits(byte1)), "1A");
    ApplyListCode(" F : 16 slots ", 3, 0, byte1);
    EXPECT_EQ(ByteText(FoldBits(byte1)), "1F");
}

TEST(ChipTable, EachChipListsItsCommands)
{
    // The lookup result is dereferenced unchecked, so each code a chip lists must have an entry in
    // the command table.
    auto entries = [](Chip chip) {
        QStringList list;
        for (const QString& code : Variant(chip).commands)
            list << FindCommand(code)->entry;
        return list;
    };
    EXPECT_EQ(entries(Chip::QA70NX),
              QStringList({" 01 : IDN ", " 02 : Protocol Select ", " 04 : SendRecv ", " 07 : Idle ", " 08 : RdReg ",
                           " 09 : WrReg ", " 0A : BaudRate ", " 55 : Echo-code "}));
    EXPECT_EQ(entries(Chip::QB70NX).size(), 12);
    EXPECT_EQ(entries(Chip::QC70NX),
              QStringList({" 01 : IDN ", " 02 : Protocol Select ", " 03 : Poll Field ", " 05 : Listen ", " 06 : Send ",
                           " 07 : Idle ", " 08 : RdReg ", " 09 : WrReg ", " 0D : AC-Filter ", " 55 : Echo-code "}));
    for (const Chip chip : {Chip::QA70NX, Chip::QB70NX, Chip::QC70NX})
        for (const QString& code : Variant(chip).commands)
            EXPECT_EQ(EntryCode(FindCommand(code)->entry), code);
    // The list's heading also yields a two-character code, QB, but no command has it and the
    // lookup returns null.
    EXPECT_EQ(EntryCode(" QB70NX Command List "), "QB");
    EXPECT_EQ(FindCommand("QB"), nullptr);
}

TEST(ChipTable, EmulationStatesReadBothWays)
{
    EXPECT_EQ(EmulationStateIndex("81"), 6);
    EXPECT_EQ(EmulationStates()[6].caption, "ReadyA*");
    // The code must match as a whole: extra leading zeros find nothing, and neither does a code
    // without a state.
    EXPECT_EQ(EmulationStateIndex("0081"), -1);
    EXPECT_EQ(EmulationStateIndex("05"), -1);
}
