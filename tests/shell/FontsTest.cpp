// The windows' fonts keep the line spacing the windows are laid out with,
// whatever face the desktop gives: a face that spaces its lines wider is
// taken smaller (a sans font) or gives way to the system's fixed-pitch font
// (a thin Courier clone); a face that spaces them as DejaVu does is kept.
// The faces are loaded from their files, so the fonts fontconfig offers the
// tests do not matter; a face whose package is not installed is skipped
// (scripts/test installs them).

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScopeGuard>

#include <algorithm>
#include <ostream>
#include <string>

#include "shell/Fonts.h"

namespace {

struct FaceCase {
    const char* file;
    const char* family;
    qreal points;
    enum { Kept, TakenSmaller, ReplacedByFixed } outcome;
    bool fixedPitch;
};

void PrintTo(const FaceCase& c, std::ostream* os)
{
    *os << c.family << " at " << c.points << " pt";
}

// The face's line at the asked size, in DejaVu, the face the windows are laid out with.
int LaidOutLineHeight(const FaceCase& c)
{
    QFont dejavu(QString::fromLatin1(c.fixedPitch ? "DejaVu Sans Mono" : "DejaVu Sans"));
    dejavu.setPointSizeF(c.points);
    return QFontMetrics(dejavu).height();
}

class WindowLineSpacing : public ::testing::TestWithParam<FaceCase> {};

TEST_P(WindowLineSpacing, AWideFaceIsTakenSmallerOrReplacedAndANarrowOneKept)
{
    const FaceCase& c = GetParam();
    if (!QFile::exists(QString::fromLatin1(c.file)))
        GTEST_SKIP() << c.file << " is not installed";
    // Loaded for this test alone: the other tests of the program keep the pinned set.
    const int loaded = QFontDatabase::addApplicationFont(QString::fromLatin1(c.file));
    ASSERT_GE(loaded, 0) << c.file;
    const auto unload = qScopeGuard([loaded] { QFontDatabase::removeApplicationFont(loaded); });
    QFont asked(QString::fromLatin1(c.family));
    asked.setPointSizeF(c.points);
    ASSERT_EQ(QFontInfo(asked).family(), QString::fromLatin1(c.family));

    const QFont got = c.fixedPitch ? tw::FixedPitchWithWindowLineSpacing(asked, asked)
                                   : tw::WithWindowLineSpacing(asked, asked);
    switch (c.outcome) {
    case FaceCase::Kept:
        EXPECT_EQ(got, asked);
        break;
    case FaceCase::TakenSmaller:
        EXPECT_EQ(QFontInfo(got).family(), QString::fromLatin1(c.family));
        EXPECT_LT(got.pointSizeF(), c.points);
        // Still text a person reads.
        EXPECT_GE(got.pointSizeF(), c.points * 0.7);
        break;
    case FaceCase::ReplacedByFixed:
        EXPECT_NE(QFontInfo(got).family(), QString::fromLatin1(c.family));
        EXPECT_TRUE(QFontInfo(got).fixedPitch());
        EXPECT_EQ(got.pointSizeF(), c.points);
        break;
    }
    // Whatever the face, its line is as high as the windows' rows.
    EXPECT_LE(QFontMetrics(got).height(), LaidOutLineHeight(c)) << c.family << " at " << c.points << " pt";
}

INSTANTIATE_TEST_SUITE_P(
    Faces, WindowLineSpacing,
    ::testing::Values(
        FaceCase{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "Noto Sans", 9, FaceCase::TakenSmaller, false},
        FaceCase{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "Noto Sans", 8, FaceCase::TakenSmaller, false},
        FaceCase{"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf", "Nimbus Mono PS", 9,
                 FaceCase::ReplacedByFixed, true},
        FaceCase{"/usr/share/fonts/opentype/urw-base35/NimbusMonoPS-Regular.otf", "Nimbus Mono PS", 8,
                 FaceCase::ReplacedByFixed, true},
        FaceCase{"/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf", "Liberation Mono", 9,
                 FaceCase::Kept, true},
        FaceCase{"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", "Liberation Sans", 9,
                 FaceCase::Kept, false},
        FaceCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", 9, FaceCase::Kept, false}),
    [](const ::testing::TestParamInfo<FaceCase>& info) {
        std::string name = info.param.family;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name + "_" + std::to_string(int(info.param.points)) + "pt";
    });

} // namespace
