// The one judgement of a reader's answer: the collision bit of its status
// trailer and the CRC of the frame it passed on.
#include <gtest/gtest.h>

#include "shell/AnswerJudgement.h"
#include "shell/Crc.h"

using tw::FrameCrc;
using tw::StatusTrailer;

TEST(AnswerJudgement, CollisionAndCrcOfEachTrailer)
{
    struct Case {
        const char* answer;
        StatusTrailer trailer;
        FrameCrc crc;
        bool received, collision, crcError;
        const char* frame;
    };
    // An ISO15693 inventory answer of one tag (flags, DSFID, UID, CRC) and the OR of two.
    const QString one = QStringLiteral("00000001A4E3C24102E0");
    const QString merged = QStringLiteral("00000003A4E3C24102E0");
    const QString oneCrc = tw::CRC16_HexString(one);
    const std::string clean = ("800D" + one + oneCrc + "00").toStdString();
    const std::string collided = ("800D" + merged + oneCrc + "03").toStdString();
    const std::string crcOnly = ("800D" + merged + oneCrc + "01").toStdString();
    const std::string collisionOnly = ("800D" + merged + oneCrc + "02").toStdString();
    const std::string flaggedButWhole = ("800D" + one + oneCrc + "01").toStdString();
    const std::string cut = ("800D" + one + oneCrc + "02").left(18).toStdString();
    const Case cases[] = {
        {clean.c_str(), StatusTrailer::OneByte, FrameCrc::Crc16, true, false, false, "00000001A4E3C24102E0"},
        {collided.c_str(), StatusTrailer::OneByte, FrameCrc::Crc16, true, true, true, "00000003A4E3C24102E0"},
        {crcOnly.c_str(), StatusTrailer::OneByte, FrameCrc::Crc16, true, false, true, "00000003A4E3C24102E0"},
        // The collision bit alone calls for the CRC too: the merged frame's does not hold.
        {collisionOnly.c_str(), StatusTrailer::OneByte, FrameCrc::Crc16, true, true, true, "00000003A4E3C24102E0"},
        // The reader's CRC bit, yet the CRC recomputed holds: the frame is whole.
        {flaggedButWhole.c_str(), StatusTrailer::OneByte, FrameCrc::Crc16, true, false, false, "00000001A4E3C24102E0"},
        // Without a CRC to recompute, the bit alone is not judged.
        {crcOnly.c_str(), StatusTrailer::OneByte, FrameCrc::None, true, false, false, nullptr},
        // ISO14443-A: ErrorStatus 80 (collision) and 20 (CRC error, set for the UID parts too), then
        // the collision byte and bit; the low nibble counts bits.
        {"800888B1F2F9A8A80203", StatusTrailer::Iso14443a, FrameCrc::None, true, true, false, "88B1F2F9A8"},
        {"80088804B1F2F9280000", StatusTrailer::Iso14443a, FrameCrc::None, true, false, false, "8804B1F2F9"},
        // The long answers after long-frame mode.
        {"A0", StatusTrailer::OneByte, FrameCrc::None, false, false, false, nullptr},
        // No frame: no tag answered, an error code, an empty answer, text that is not hex.
        {"8700", StatusTrailer::OneByte, FrameCrc::Crc16, false, false, false, nullptr},
        {"8200", StatusTrailer::OneByte, FrameCrc::Crc16, false, false, false, nullptr},
        {"8000", StatusTrailer::OneByte, FrameCrc::Crc16, false, false, false, nullptr},
        {"", StatusTrailer::Iso14443a, FrameCrc::None, false, false, false, nullptr},
        {"80ZZ", StatusTrailer::OneByte, FrameCrc::None, false, false, false, nullptr},
        // An answer cut short of its length byte has no trailer: its last byte is the frame's.
        {cut.c_str(), StatusTrailer::OneByte, FrameCrc::None, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        const tw::AnswerJudgement j = tw::JudgeAnswer(QString::fromLatin1(c.answer), c.trailer, c.crc);
        EXPECT_EQ(j.received, c.received) << c.answer;
        EXPECT_EQ(j.collision, c.collision) << c.answer;
        EXPECT_EQ(j.crcError, c.crcError) << c.answer;
        // A collision leaves a frame whose CRC holds to the caller, its collision beside it.
        EXPECT_EQ(j.Taken(), c.received && !c.crcError) << c.answer;
        if (c.frame) {
            EXPECT_EQ(j.frame, QString::fromLatin1(c.frame)) << c.answer;
        }
        EXPECT_EQ(tw::AnswerShowsCollision(QString::fromLatin1(c.answer), c.trailer), c.collision) << c.answer;
    }
}

TEST(AnswerJudgement, StatusBitsAreNamed)
{
    EXPECT_EQ(tw::StatusBitNames(0x00, StatusTrailer::OneByte), QStringList());
    EXPECT_EQ(tw::StatusBitNames(0x03, StatusTrailer::OneByte), QStringList({"collision", "CRC error"}));
    EXPECT_EQ(tw::StatusBitNames(0x81, StatusTrailer::OneByte), QStringList({"bit 7", "CRC error"}));
    // ISO14443-A: the significant-bit count of the low nibble is no flag.
    EXPECT_EQ(tw::StatusBitNames(0xB8, StatusTrailer::Iso14443a),
              QStringList({"collision", "CRC error", "parity error"}));
    EXPECT_EQ(tw::StatusBitNames(0x48, StatusTrailer::Iso14443a), QStringList({"bit 6"}));
}

TEST(AnswerJudgement, TheCollisionLineFollowsAWindowsOwnText)
{
    EXPECT_EQ(tw::WithCollisionLine(QString()), "collision: more than one tag answered");
    EXPECT_EQ(tw::WithCollisionLine(QStringLiteral("no detected answer")),
              "no detected answer - collision: more than one tag answered");
}
