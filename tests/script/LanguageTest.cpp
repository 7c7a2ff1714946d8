// The script language's pure parts: normalisation, parameters, argument
// checks and the judges of answers.

#include <gtest/gtest.h>

#include "script/ScriptInterpreter.h"
#include "script/ScriptLanguage.h"
#include "shell/AppState.h"
#include "QtPrinters.h"

using namespace tw::script;

TEST(ScriptLanguage, LinesAreNormalisedUnlessTheyAreCommentsOrBreaks)
{
    // Ordinary lines lose blanks, tabs and line feeds and become upper case. Lines that begin with
    // REM or BREAK in capitals pass through untouched, which is why a stray blank before their
    // comma survives and later spoils the keyword.
    const struct {
        const char* raw;
        const char* line;
    } cases[] = {
        {"qa70nx_select, 01 0d", "QA70NX_SELECT,010D"},
        {"\nQA70NX_ECHO\t", "QA70NX_ECHO"},
        {"REM, a, b", "REM, a, b"},         // a comment keeps blanks and case
        {"rem, a", "REM,A"},                // the test is case-sensitive
        {"BREAK , info", "BREAK , info"},   // kept, and then not recognised
        {"REM_RES_FELICA, x , y", "REM_RES_FELICA, x , y"},
        {"vx40gn5520b_echo", "VX40GN5520B_ECHO"},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseLine(QString::fromLatin1(c.raw)), QString::fromLatin1(c.line)) << c.raw;
    EXPECT_TRUE(SplitFields(QString()).isEmpty());
    // The empty field after a trailing comma must be kept: the argument count relies on it to tell
    // "QA70NX_ECHO," from "QA70NX_ECHO".
    EXPECT_EQ(SplitFields(QStringLiteral("QA70NX_ECHO,")), (QStringList{QStringLiteral("QA70NX_ECHO"), QString()}));
}

TEST(ScriptLanguage, EditorLinesKeepTheirLineFeedSoEmptyLinesShow)
{
    // Each line feed goes to the line after it, so "\nB" carries its own, and an empty line is the
    // feed alone. Without it the interpreter could not tell an empty editor line from a line with
    // nothing but blanks. NormaliseLine removes the feed later.
    EXPECT_EQ(ScriptLines(QStringLiteral("A\n\nB")),
              (QStringList{QStringLiteral("A"), QStringLiteral("\n"), QStringLiteral("\nB")}));
}

TEST(ScriptLanguage, EveryKeywordIsInTheTableOnce)
{
    const QStringList words = ScriptInterpreter::Keywords();
    // A set drops duplicates, so the sizes differ as soon as one keyword is entered twice.
    EXPECT_EQ(words.size(), QSet<QString>(words.begin(), words.end()).size());
    for (const char* w : {"VX40GN5526_SENDRECEIVE", "QA70NXDLL_SENDNSSPULSE", "REM_RES_FELICA",
                          "QA70NX_ISO14443-A_ANTICOLSELECT123", "VX40GN5520B_USBCONNECT"})
        EXPECT_TRUE(words.contains(QString::fromLatin1(w))) << w;
    // The prefixes do not combine freely with the command names. These spellings look plausible
    // but are absent from the table, and a script that uses one ends with an error.
    for (const char* w : {"VX40GN5520B_ECHO", "VX40GN5520B_SENDRECV", "QA70NXDLL_SENDRECV_WITH_VERIFY"})
        EXPECT_FALSE(words.contains(QString::fromLatin1(w))) << w;
}

TEST(ScriptLanguage, EachArgumentReplacesItsSetAndMasksPasswords)
{
    // Parameters are application state shared by all tests, so they are reset before one is
    // changed.
    tw::App().Reset();
    ResetParameters();
    // A value of eight digits shows that the mask has the length of its value: eight stars here
    // against sixteen for the other passwords.
    ParameterValue(Parameter::Pwd2) = QStringLiteral("11223344");
    const QString all = QStringLiteral("_UID_-_BADUID_-_PWD1_-_PWD2_-_PWD3_-_PWD4_");
    const Replaced full = ReplaceParameters(all, ParameterSet::Full);
    EXPECT_EQ(full.sent, QStringLiteral("AB896745230102E0-00000000000002E0-7C3A95E1B4D2F6A8-11223344-"
                                        "7C3A95E1B4D2F6A8-7C3A95E1B4D2F6A8"));
    EXPECT_EQ(full.shown, QStringLiteral("AB896745230102E0-00000000000002E0-****************-********-"
                                         "****************-****************"));
    // The smaller set leaves the password names standing in the text. The hex check then refuses
    // them, which is how a password in a polling request becomes an error.
    const Replaced uid = ReplaceParameters(all, ParameterSet::Uid);
    EXPECT_EQ(uid.sent, QStringLiteral("AB896745230102E0-00000000000002E0-_PWD1_-_PWD2_-_PWD3_-_PWD4_"));
    EXPECT_EQ(ReplaceParameters(QStringLiteral("2220_UID_00"), ParameterSet::Full).sent,
              QStringLiteral("2220AB896745230102E000"));
    // Names are matched in capitals only. A script may still write _uid_, because its line is
    // upper-cased before the replacement.
    EXPECT_EQ(ReplaceParameters(QStringLiteral("_uid_"), ParameterSet::Full).sent, QStringLiteral("_uid_"));
}

TEST(ScriptLanguage, ArgumentChecksNameTheFirstFault)
{
    // An empty message means that the text is good. The order of the tests shows in the result:
    // missing data first, then a wrong digit, then an odd count. Lower-case hex is refused, since
    // normalised lines no longer contain any.
    const struct {
        QString (*check)(const QString&);
        const char* text;
        QString message;
    } cases[] = {
        {HexFieldFault, "010D", {}},
        {HexFieldFault, "", msg::kNoData},
        {HexFieldFault, "01G0", msg::kNotHex},
        {HexFieldFault, "01a0", msg::kNotHex},
        {HexFieldFault, "010", msg::kOdd},
        {WaitValueFault, "0", {}},
        {WaitValueFault, "9999999", {}},
        {WaitValueFault, "12345678", msg::kWaitTooLong},
        {WaitValueFault, "1A", msg::kNotHex},
        {WaitValueFault, "", msg::kNoData},
        {TempoValueFault, "1.5", msg::kNotInteger},
        {TempoValueFault, "2147483647", {}},
        {TempoValueFault, "2147483648", msg::kTempoTooLong},
        {TempoValueFault, "", msg::kNoData},
        {PatternFault, "XXXX1XXX", {}},
        {PatternFault, "XXXX2XXX", msg::kPattern},
        {PatternFault, "XXXX1XX", msg::kNoData},
        {PatternFault, "XXXX1XXX0", msg::kNoData},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(QString::fromLatin1(c.text)), c.message) << c.text;
}

TEST(ScriptLanguage, MailboxPatternsGiveMaskAndValue)
{
    const struct {
        const char* pattern;
        int mask, value;
    } cases[] = {{"XXXX1XXX", 0x08, 0x08}, {"XXXXXXXX", 0x00, 0x00}, {"0000000X", 0xFE, 0x00}, {"1X0X1X0X", 0xAA, 0x88}};
    for (const auto& c : cases) {
        const BitPattern b = PatternBits(QString::fromLatin1(c.pattern));
        EXPECT_EQ(b.mask, c.mask) << c.pattern;
        EXPECT_EQ(b.value, c.value) << c.pattern;
    }
    // Polling is done when the data byte ANDed with the mask equals the value: 09 & 08 is 08 and
    // ends it, 01 & 08 is 0 and goes on. 8005010F000000 goes on as well, although 0F has bit 3
    // set, because the byte before it is 01 and not 00.
    const BitPattern bit3 = PatternBits(QStringLiteral("XXXX1XXX"));
    const struct {
        const char* answer;
        const char* mark;
        bool done;
    } polls[] = {{"8700", " X", false},          {"800500090000FF", " CRC", false}, {"8005020F000000", " ?", false},
                 {"8005010F000000", " BUSY", false}, {"80050109000000", " ?", false},  {"80050009000000", " 09", true},
                 {"8005000F000000", " 0F", true},    {"80050001000000", " 01", false}, {"80", " CRC", false}};
    for (const auto& p : polls) {
        const MailboxMark m = JudgeMailbox(QString::fromLatin1(p.answer), bit3);
        EXPECT_EQ(m.mark, QString::fromLatin1(p.mark)) << p.answer;
        EXPECT_EQ(m.done, p.done) << p.answer;
    }
}

TEST(ScriptLanguage, VerifyClassifiesTheAnswer)
{
    // 514 digits are 257 bytes, and with the two CRC bytes and the status byte that makes 260. A0
    // stands for 256 of them and the byte 04 for the rest.
    const QString long514 = QStringLiteral("A004") + QString(514, u'1') + QStringLiteral("CCCC00");
    // In 80080011223344ABCD00 the length 08 covers five data bytes, two CRC bytes and the status
    // byte, and the five are compared. A status other than 00 outranks equal data. 8700 matches
    // when it is itself expected and otherwise means no answer.
    const struct {
        QString answer;
        QString expected;
        Verdict verdict;
    } cases[] = {
        {"8700", "8700", Verdict::Match},
        {"8700", "0011223344", Verdict::NoAnswer},
        {"80080011223344ABCD00", "0011223344", Verdict::Match},
        {"80080011223355ABCD00", "0011223344", Verdict::Different},
        {"80080011223344ABCD01", "0011223344", Verdict::ProtocolByte},
        {"8200", "00", Verdict::ErrorCode},
        {"0000", "00", Verdict::ErrorCode},
        {"", "00", Verdict::ErrorCode},
        {long514, QString(514, u'1'), Verdict::Match},
        {"8000", "00", Verdict::Different},   // no data part: compared as empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeAnswer(c.answer, c.expected, true), c.verdict) << c.answer.left(40).toStdString();
    EXPECT_EQ(DataPart(long514, true).size(), 514);
    // The end of frame's check knows no long answers.
    EXPECT_EQ(JudgeAnswer(long514, QString(514, u'1'), false), Verdict::ErrorCode);
    EXPECT_EQ(VerdictText(Verdict::Match), QString(23, u' ') + QString(13, u'<') + QStringLiteral(" OK "));
}

TEST(ScriptLanguage, PollingUntilAndWhileJudgeTheSameAnswersOppositely)
{
    // The two are not plain opposites. Until ends on a match and While on a difference, but a bad
    // status byte or 8E00 ends neither, so a disturbed answer leads to another poll in both modes.
    const struct {
        const char* answer;
        const char* expected;
        bool until, whileDone;
    } cases[] = {
        {"8700", "8700", true, false},
        {"8700", "0011223344", false, true},
        {"80080011223344ABCD00", "0011223344", true, false},
        {"80080011223344ABCD01", "0011223344", false, false},   // a bad status byte never ends it
        {"8E00", "8700", false, false},
        {"8000", "8700", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PollingDone(QString::fromLatin1(c.answer), QString::fromLatin1(c.expected), true), c.until)
            << c.answer;
        EXPECT_EQ(PollingDone(QString::fromLatin1(c.answer), QString::fromLatin1(c.expected), false), c.whileDone)
            << c.answer;
    }
}

TEST(ScriptLanguage, IBlockAnswersSplitOnlyAsFarAsTheyGo)
{
    // The length 0A is ten bytes: one for bn, four of data, two of CRC and three for the protocol
    // field. The data is what remains after the six fixed bytes, so a length of 06 gives empty
    // data but still a CRC.
    const IBlockFields ok = SplitIBlockAnswer(QStringLiteral("800A02A1B29000CCCC080000"));
    EXPECT_EQ(ok.bn, QStringLiteral("02"));
    EXPECT_EQ(ok.data, QStringLiteral("A1B29000"));
    EXPECT_EQ(ok.crc, QStringLiteral("CCCC"));
    EXPECT_EQ(ok.protocol, QStringLiteral("080000"));
    const IBlockFields empty = SplitIBlockAnswer(QStringLiteral("800602CCCC080000"));
    EXPECT_TRUE(empty.data.isEmpty());
    EXPECT_EQ(empty.crc, QStringLiteral("CCCC"));
    // These answers are shorter than the six fixed bytes or end before the length they state. The
    // fields must stay empty, not be cut from the wrong places.
    for (const char* shortAnswer : {"80", "8003020000", "8005"}) {
        const IBlockFields f = SplitIBlockAnswer(QString::fromLatin1(shortAnswer));
        EXPECT_TRUE(f.data.isEmpty() && f.crc.isEmpty() && f.protocol.isEmpty()) << shortAnswer;
    }
    // The length 05 includes the closing status byte, so the frame is the four bytes before it. A
    // length of 00 has no such byte to take off and must give an empty frame.
    EXPECT_EQ(FelicaFrame(QStringLiteral("80050A0B0C0D00")), QStringLiteral("0A0B0C0D"));
    EXPECT_TRUE(FelicaFrame(QStringLiteral("800000")).isEmpty());
}

TEST(ScriptLanguage, PollingTimeIsMillisecondsWithOneDecimalAtMost)
{
    tw::App().gDecimalSeparator = QStringLiteral(",");
    // The argument is in nanoseconds: 12,340,000 is 12.34 ms and is rounded to one decimal. A
    // decimal of zero is left out, and 150,000, or 0.15 ms, is rounded up to 0.2. The separator
    // comes from the application state, so the test sets it before each group.
    EXPECT_EQ(PollingTimeText(12'340'000), QStringLiteral("12,3 ms"));
    EXPECT_EQ(PollingTimeText(5'000'000), QStringLiteral("5 ms"));
    tw::App().gDecimalSeparator = QStringLiteral(".");
    EXPECT_EQ(PollingTimeText(150'000), QStringLiteral("0.2 ms"));
}

TEST(ScriptLanguage, TheLengthByteIsTwoHexDigitsOrNothing)
{
    struct Case {
        const char* answer;
        bool longCodes;
        int length;
    };
    // With long codes the first byte adds to the length: A0 adds 256, so 01 makes 257, and C0 adds
    // 512, so FF makes 767. A usual number parser would accept "-3", " 3" or "+F", hence the rows
    // that demand 0 for them.
    for (const Case& c : std::initializer_list<Case>{{"80050400280000", false, 5},
                                                     {"A0010203", true, 257},
                                                     {"C0FF", true, 767},
                                                     {"C0FF", false, 255},
                                                     {"80-3", false, 0},   // a sign is no digit
                                                     {"80 3", false, 0},
                                                     {"80+F", false, 0},
                                                     {"80G1", false, 0},
                                                     {"800", false, 0}}) {
        EXPECT_EQ(AnswerLength(QString::fromLatin1(c.answer), c.longCodes), c.length) << c.answer;
        // A length byte can claim far more than was received, as C0FF does with four characters,
        // so the data part must never be longer than the answer itself.
        EXPECT_LE(DataPart(QString::fromLatin1(c.answer), c.longCodes).size(), qsizetype(strlen(c.answer))) << c.answer;
    }
}
