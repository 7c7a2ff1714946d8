// The emulated type 4A tag's answers, frame by frame, for the reader scripts
// a phone or a test reader runs after the anticollision filter selected it.

#include <gtest/gtest.h>

#include <QStringList>

#include "shell/Crc.h"
#include "tools/Type4AEmulation.h"

namespace {

using tw::tools::Type4AEmulatedTag;

// A frame as the chip hands it over: bytes, their CRC_A, status 08.
QString Received(const QString& frame, const QString& status = QStringLiteral("08"))
{
    return frame + tw::CRC_A_OfHexString(frame) + status;
}

struct Step {
    const char* send;    // frame without CRC
    const char* answer;  // expected answer ("" for none)
};

struct Script {
    const char* what;
    std::vector<Step> steps;
};

// "Hello" as a Text record: NLEN 000C.
const QByteArray kHello = QByteArray::fromHex("D101085402656E48656C6C6F");

const char* const kRats = "E080";
const char* const kAts = "0574005000";
const char* const kSelectApp = "0200A4040007D276000085010100";
const char* const kCcRead = "0200B000000F";

const std::vector<Script> kScripts = {
    {"NFC Forum NDEF read of the configured message",
     {{kRats, kAts},
      {kSelectApp, "029000"},
      {"0300A4000C02E103", "039000"},
      {kCcRead, "02000F2000300030040600012000000" "09000"},
      {"0300A4000C020001", "039000"},
      {"0200B0000002", "02000C9000"},
      {"0300B000020C", "03D101085402656E48656C6C6F9000"},
      {"C2", "C2"}}},
    {"a second RATS gets nothing", {{kRats, kAts}, {kRats, ""}}},
    {"PPS before RATS, once after the ATS, not after another block",
     {{"D01100", ""}, {kRats, kAts}, {"D01100", "D0"}, {"D01100", ""}}},
    {"PPS after another block", {{kRats, kAts}, {"B2", "A3"}, {"D01100", ""}}},
    {"a repeated I-block gets nothing; R(NACK) resends the last answer",
     {{kRats, kAts}, {kSelectApp, "029000"}, {kSelectApp, ""}, {"B2", "029000"}, {"A2", "029000"}, {"A3", ""}}},
    {"B2 right after the ATS", {{kRats, kAts}, {"B2", "A3"}, {"B3", "A3"}, {"A3", "A3"}, {"A2", ""}}},
    {"E103 before the application", {{kRats, kAts}, {"0200A4000C02E103", "026A82"}, {"0300B000000F", "036A82"}}},
    {"READ and UPDATE before any SELECT", {{kRats, kAts}, {"0200B000000F", "026A82"}, {"0300D60000020000", "036A82"}}},
    {"Le 00 reads no byte",
     {{kRats, kAts}, {kSelectApp, "029000"}, {"0300A4000C020001", "039000"}, {"0200B0000000", "029000"}}},
    {"read limits of the NDEF file",
     {{kRats, kAts},
      {kSelectApp, "029000"},
      {"0300A4000C020001", "039000"},
      {"0200B01FF414", "026282"},   // 20 bytes at 8180
      {"0300B0200000", "036A86"},   // offset 8192, Le 00
      {"0200B0000031", "026A80"},   // 49 bytes
      {"0300B000000100", "036700"}}},
    {"UPDATE of the CC file and 49 bytes",
     {{kRats, kAts},
      {kSelectApp, "029000"},
      {"0300A4000C02E103", "039000"},
      {"0200D60000020000", "026981"},
      {"0300D6000031", "036700"},
      {"0200D600003100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
       "026A80"}}},
    {"the application with P2 0C", {{kRats, kAts}, {"0200A4040C07D2760000850101", "026A82"}}},
    {"the version 1.0 application", {{kRats, kAts}, {"0200A4040007D2760000850100", "026A82"}}},
    {"a SELECT longer than its Lc", {{kRats, kAts}, {"0200A4000C02E10300", "026700"}}},
    {"DESELECT before RATS", {{"C2", ""}, {kRats, kAts}, {"C2", "C2"}, {kSelectApp, ""}, {kRats, kAts}}},
    {"the CC file read past byte 14",
     {{kRats, kAts}, {kSelectApp, "029000"}, {"0300A4000C02E103", "039000"}, {"0200B0000010", "026282"},
      {"0300B0000E01", "03009000"}}},
    {"UPDATE then READ returns the new message",
     {{kRats, kAts},
      {kSelectApp, "029000"},
      {"0300A4000C020001", "039000"},
      {"0200D60000020000", "029000"},
      {"0300D6000203D10100", "039000"},
      {"0200D6000002000 3", "029000"},
      {"0300B0000005", "030003D101009000"}}},
    {"class and instruction the tag does not know",
     {{kRats, kAts}, {"0280B0000002", "026E00"}, {"0300CA000000", "036D00"}, {"12", ""}, {"F201", ""}}},
};

TEST(Type4AEmulation, EachReaderScriptGetsItsAnswers)
{
    for (const Script& s : kScripts) {
        Type4AEmulatedTag tag;
        tag.ConfigureNdefMessage(kHello);
        int halts = 0;
        tag.AcFilterReturnHalt = [&halts] { ++halts; };
        for (const Step& step : s.steps) {
            const QString frame = QString::fromLatin1(step.send).remove(u' ');
            EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(Received(frame)).toStdString(), step.answer)
                << s.what << ": " << step.send;
        }
        if (std::string(s.what).rfind("DESELECT", 0) == 0 || std::string(s.what).rfind("NFC Forum", 0) == 0) {
            EXPECT_EQ(halts, 1) << s.what;
        }
    }
}

TEST(Type4AEmulation, FramesWithABadCrcOrStatusAreIgnored)
{
    Type4AEmulatedTag tag;
    const QString rats = QStringLiteral("E080");
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(Received(rats, QStringLiteral("00"))), QString());
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(rats + QStringLiteral("000008")), QString());
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(QStringLiteral("zz")), QString());
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(QString()), QString());
    EXPECT_FALSE(tag.gPICC14A_RATSanswered);
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(Received(rats)), QStringLiteral("0574005000"));
}

TEST(Type4AEmulation, SelectionSurvivesDeselectAndFieldLoss)
{
    Type4AEmulatedTag tag;
    tag.ConfigureNdefMessage(kHello);
    for (const char* f : {kRats, kSelectApp, "0300A4000C020001"})
        tag.Type4A_Request_Response_stateMachine(Received(QString::fromLatin1(f)));
    tag.ResetProtocolState();  // the field came back
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(Received(QString::fromLatin1(kRats))),
              QStringLiteral("0574005000"));
    EXPECT_EQ(tag.Type4A_Request_Response_stateMachine(Received(QStringLiteral("0200B0000002"))),
              QStringLiteral("02000C9000"));
}

TEST(Type4AEmulation, ConfiguredMessageIsBoundByTheFile)
{
    Type4AEmulatedTag tag;
    EXPECT_TRUE(tag.ConfigureNdefMessage(QByteArray(300, '\x11')));
    EXPECT_TRUE(tag.ConfigureNdefMessage(kHello));
    // NLEN covers the new message; the tail of the longer one stays behind it.
    EXPECT_EQ(tag.abytNdefFile[0], 0x00);
    EXPECT_EQ(tag.abytNdefFile[1], 0x0C);
    EXPECT_EQ(tag.abytNdefFile[2], 0xD1);
    EXPECT_EQ(tag.abytNdefFile[2 + 12], 0x11);
    EXPECT_TRUE(tag.ConfigureNdefMessage(QByteArray(8190, '\x22')));
    EXPECT_EQ(tag.abytNdefFile[8191], 0x22);
    EXPECT_FALSE(tag.ConfigureNdefMessage(QByteArray(8191, '\x33')));
    EXPECT_EQ(tag.abytNdefFile[0], 0x1F);
    EXPECT_EQ(tag.abytNdefFile[1], 0xFE);
}

} // namespace
