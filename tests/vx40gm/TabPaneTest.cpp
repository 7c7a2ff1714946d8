// The tab strip of the VX40GM window: six panes; a tab leaves AUTO LOOP as it is.

#include "TabPaneCases.h"
#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

TabPanes PanesOf(frmQA70NX_VX40GM_UI& w)
{
    return {{w.FraMode.begin(), w.FraMode.end()}, {1, 2, 3, 4, 5, 6}, w.fraPageWrite, false};
}

TEST_F(Vx40gmWindow, EachTabShowsItsPaneAloneWithTheExplanationBox)
{
    OpenOne("VX40GM02K");
    ExpectEachTabShowsItsPaneAlone<frmQA70NX_VX40GM_UI>(*window, PanesOf(*window), [](auto& w, int) {
        EXPECT_FALSE(w.txt_VX40GM_answer_Explanation->isHidden());
    });
}

TEST_F(Vx40gmWindow, ATabNumberLeftByAnotherWindowHidesNoControlOfThisOne)
{
    OpenOne("VX40GM02K");
    ExpectStrayTabNumberHidesNoControl(*window, PanesOf(*window));
}

} // namespace
} // namespace vx40gmtest
