#include <gtest/gtest.h>

#include "shell/AppState.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"

// The program knows the tag window is open for exactly as long as it exists.
TEST(Type4aWindow, OpenFlagFollowsTheWindow)
{
    tw::App().Reset();
    {
        frmQA70NX_ZT52B_UI window;
        EXPECT_TRUE(tw::App().gWinOpenZT52B);
    }
    EXPECT_FALSE(tw::App().gWinOpenZT52B);
}
