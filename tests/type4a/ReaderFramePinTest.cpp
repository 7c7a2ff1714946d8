// The tag's frame cut from a reader answer, by each cutter the ISO14443-A
// sequences and the I-block exchanges use: the activation steps' frame data
// (with its "broken" verdict) and the I-block frame under each exchange's row.
// One table of reader answers; every cutter's result pinned.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "air/isodep/IsoDepBlocks.h"
#include "air/isodep/IsoDepIBlock.h"
#include "type4a/SequenceLink.h"

namespace {

std::string Cut(const QString& answer, const isodep::IBlockRow& row)
{
    const std::optional<QString> frame = isodep::TagFrameOfAnswer(answer, row);
    return frame ? '[' + frame->toStdString() + ']' : std::string("none");
}

// A reader answer and, pinned: FrameData with "ok" or "broken", then the
// I-block frame under the sequences' row, the type 4A and the type 4B NDEF
// windows' rows.
const std::pair<const char*, const char*> kRows[] = {
    {"800A04A1B2C3D4E5F6000000", "04A1B2C3D4E5F6 ok | [04A1B2C3D4E5F6] | none | [04A1B2C3D4E5F6]"},
    {"8008029000F109080000", "029000F109 ok | [029000] | [029000] | [029000F109]"},
    {"80080290000000080000", "0290000000 ok | [0290000000] | none | [0290000000]"},
    {"8003000000", " ok | [] | [] | []"},
    {"80032800", " broken | none | none | none"},
    {"8003280000", " ok | none | none | none"},
    {"8000", " broken | none | none | none"},
    {"8700", " ok | none | none | none"},
    {"", " ok | none | none | none"},
    {"8002AB", " broken | none | none | none"},
    {"80080102", " broken | none | [0102] | [0102]"},
    {"800802900012", " broken | none | none | [02900012]"},
    {"80ZZ01", " broken | none | none | none"},
    {"803", " broken | none | none | none"},
    {"80", " broken | none | none | none"},
    {"8004a2080000", "a2 ok | [a2] | [a2] | [a2]"},
};

TEST(ReaderFramePin, EachCutterTakesTheFrameOutOfAReaderAnswerAsItAlwaysHas)
{
    for (const auto& [readerAnswer, pinned] : kRows) {
        const QString answer = QString::fromLatin1(readerAnswer);
        bool ok = false;
        const QString data = type4a::FrameData(answer, &ok);
        EXPECT_EQ(type4a::FrameData(answer), data) << readerAnswer;
        const std::string cut = data.toStdString() + (ok ? " ok" : " broken") + " | "
            + Cut(answer, isodep::kSequenceIBlocks) + " | " + Cut(answer, type4a::IsoDepAirA().readerCrcBlocks)
            + " | " + Cut(answer, type4a::IsoDepAirB().readerCrcBlocks);
        EXPECT_EQ(cut, pinned) << readerAnswer;
    }
}

}  // namespace
