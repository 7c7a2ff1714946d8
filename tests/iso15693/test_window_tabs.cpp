// The tab strip of the ISO15693 window: "&Inventory" and "&User Mode".

#include "TabPaneCases.h"
#include "WindowFixture.h"

namespace {

TabPanes PanesOf(frmQA70NX_ISO15693_UI& w)
{
    // Slot 0 is a null filler, so each frame sits at the index of its own pane number, 1 or 2.
    return {{nullptr, w.FraMode[1], w.FraMode[2]}, {1, 2}, w.fraPageWrite, true};
}

TEST_F(Iso15693Window, EachTabShowsItsPaneAloneAndEndsTheWriteModeAndAutoLoop)
{
    OpenOne("VLO2K");
    window->chkUserLoop->setChecked(true);
    ExpectEachTabShowsItsPaneAlone<frmQA70NX_ISO15693_UI>(*window, PanesOf(*window), [](auto& w, int pane) {
        EXPECT_FALSE(w.chkUserLoop->isChecked());
        // isHidden() reads the control's own flag, so a hidden parent does not alter the result.
        EXPECT_EQ(!w.chkDisableDataLog->isHidden(), pane == 2);
        // Checked again so that the next tab change has a loop to end.
        w.chkUserLoop->setChecked(true);
    });
}

TEST_F(Iso15693Window, ATabNumberLeftByAnotherWindowHidesNoControlOfThisOne)
{
    OpenOne("VLO2K");
    ExpectStrayTabNumberHidesNoControl(*window, PanesOf(*window), {window->chkDisableDataLog});
}

} // namespace
