// The tab strip of the dynamic-tag window: nine panes, six for the VX40GM layout.

#include "DynTagWindowFixture.h"
#include "TabPaneCases.h"
#include "dyntag/DataInPagePanel.h"

namespace {

// Checks that each tab brings up its own pane alone, by giving shared checks the window's frames,
// the pane number behind each tab and the page-write pane.
template <std::size_t N>
std::vector<QWidget*> Panes(const std::array<QWidget*, N>& frames)
{
    return {frames.begin(), frames.end()};
}

TEST_F(DynTagWindow, EachTabShowsItsPaneAloneAndTheDemoPaneHasNoFieldButtons)
{
    Open("VX40GR16K");
    const TabPanes t{Panes(window->FraMode), {1, 2, 3, 4, 5, 6, 7, 8, 9}, window->fraPageWrite, true};
    ExpectEachTabShowsItsPaneAlone<frmQA70NX_VX40GR_UI>(*window, t, [](auto& w, int pane) {
        // Pane 8 is the exception: the field buttons and the explanation are hidden there and
        // nowhere else.
        EXPECT_EQ(w.cmdRF_ON->isHidden(), pane == 8);
        EXPECT_EQ(w.cmdRF_OFF->isHidden(), pane == 8);
        EXPECT_EQ(w.txt_VX40GR_answer_Explanation->isHidden(), pane == 8);
    });
}

TEST_F(DynTagWindow, TheVx40gmLayoutsTabsShowItsSixPanes)
{
    Open("VX40GM16K");
    // Tab position and pane number part here: the fifth tab leads to pane 6, the sixth to pane 9.
    const TabPanes t{Panes(window->FraMode), {1, 2, 3, 4, 6, 9}, window->fraPageWrite, true};
    ExpectEachTabShowsItsPaneAlone<frmQA70NX_VX40GR_UI>(*window, t);
}

TEST_F(DynTagWindow, ATabNumberLeftByAnotherWindowHidesNoControlOfThisOne)
{
    Open("VX40GR16K");
    const TabPanes t{Panes(window->FraMode), {1, 2}, window->fraPageWrite, true};
    ExpectStrayTabNumberHidesNoControl(*window, t);
}

} // namespace
