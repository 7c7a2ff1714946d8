// The tab strip of the PWM window: seven panes.

#include "PwmWindowFixture.h"
#include "TabPaneCases.h"

namespace {

// Copies the fixed-size frame array into a vector, so the shared tab cases need not know how many
// panes a window has.
template <std::size_t N>
std::vector<QWidget*> Panes(const std::array<QWidget*, N>& frames)
{
    return {frames.begin(), frames.end()};
}

TEST_F(PwmWindow, EachTabShowsItsPaneAloneAndEndsTheWriteModeAndAutoLoop)
{
    Open();
    const TabPanes t{Panes(window->FraMode), {1, 2, 3, 4, 5, 6, 7}, window->fraPageWrite, true};
    window->chkUserLoop->setChecked(true);
    ExpectEachTabShowsItsPaneAlone<frmQA70NX_VX40GR_PWM_UI>(*window, t, [](auto& w, int) {
        EXPECT_FALSE(w.chkUserLoop->isChecked());
        // Switched on again so that the next tab change has a loop to end; otherwise the check
        // would pass on the remaining tabs without proving anything.
        w.chkUserLoop->setChecked(true);
    });
}

TEST_F(PwmWindow, ATabNumberLeftByAnotherWindowHidesNoControlOfThisOne)
{
    Open();
    const TabPanes t{Panes(window->FraMode), {1, 2}, window->fraPageWrite, true};
    ExpectStrayTabNumberHidesNoControl(*window, t);
}

} // namespace
