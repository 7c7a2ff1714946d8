// The tag's frame cut from a reader answer, by each cutter the ISO14443-A
// sequences and the I-block exchanges use: the activation steps' frame data
// (with its "broken" verdict) and the I-block frame under each exchange's row.
// One table of reader answers; every cutter's result pinned.
#include <gtest/gtest.h>

#include <string>

#include "air/isodep/IsoDepIBlock.h"
#include "type4a/SequenceLink.h"

namespace {

constexpr isodep::IBlockRow kNdefA{"28", true, false, false};
constexpr isodep::IBlockRow kNdefB{"", false, false, false};

std::string Cut(const QString& answer, const isodep::IBlockRow& row)
{
    const std::optional<QString> frame = isodep::TagFrameOfAnswer(answer, row);
    return frame ? '[' + frame->toStdString() + ']' : std::string("none");
}

struct Row {
    const char* answer;
    const char* frameData;  // FrameData, then "ok" or "broken"
    const char* sequence;   // TagFrameOfAnswer under the sequences' row
    const char* ndefA;
    const char* ndefB;
};

const Row kRows[] = {
    {"800A04A1B2C3D4E5F6000000", "04A1B2C3D4E5F6 ok", "[04A1B2C3D4E5F6]", "none", "[04A1B2C3D4E5F6]"},
    {"8008029000F109080000", "029000F109 ok", "[029000]", "[029000]", "[029000F109]"},
    {"80080290000000080000", "0290000000 ok", "[0290000000]", "none", "[0290000000]"},
    {"8003000000", " ok", "[]", "[]", "[]"},
    {"80032800", " broken", "none", "none", "none"},
    {"8003280000", " ok", "none", "none", "none"},
    {"8000", " broken", "none", "none", "none"},
    {"8700", " ok", "none", "none", "none"},
    {"", " ok", "none", "none", "none"},
    {"8002AB", " broken", "none", "none", "none"},
    {"80080102", " broken", "none", "[0102]", "[0102]"},
    {"800802900012", " broken", "none", "none", "[02900012]"},
    {"80ZZ01", " broken", "none", "none", "none"},
    {"803", " broken", "none", "none", "none"},
    {"80", " broken", "none", "none", "none"},
    {"8004a2080000", "a2 ok", "[a2]", "[a2]", "[a2]"},
};

TEST(ReaderFramePin, EachCutterTakesTheFrameOutOfAReaderAnswerAsItAlwaysHas)
{
    for (const Row& r : kRows) {
        const QString answer = QString::fromLatin1(r.answer);
        bool ok = false;
        const QString data = type4a::FrameData(answer, &ok);
        EXPECT_EQ(data.toStdString() + (ok ? " ok" : " broken"), r.frameData) << r.answer;
        EXPECT_EQ(type4a::FrameData(answer), data) << r.answer;
        EXPECT_EQ(Cut(answer, isodep::kSequenceIBlocks), r.sequence) << r.answer;
        EXPECT_EQ(Cut(answer, kNdefA), r.ndefA) << r.answer;
        EXPECT_EQ(Cut(answer, kNdefB), r.ndefB) << r.answer;
    }
}

}  // namespace
