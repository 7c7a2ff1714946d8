// The boxes of the ISO15693 window whose text goes into a request: keys that are no hex
// digits are dropped, pasted text that is not whole hex bytes is refused with the window's
// warning before anything reaches the tag, and leaving a box rewrites it as the request
// takes it.
#include "FrameBoxTable.h"
#include "WindowFixture.h"

#include <QFocusEvent>

namespace {

void Leave(QLineEdit* box) { LeaveBox(box); }

TEST_F(Iso15693Window, NoInventoryBoxSendsTextThatIsNotWholeHexBytes)
{
    OpenOne("VLO2K");
    frmQA70NX_ISO15693_UI* w = window.get();
    for (const FrameBoxRow& row : InventoryBoxRows(w->chkInventoryAFIOptions, w->txtInventoryOptionalAFI,
                                                   w->txtInventoryMaskLenght, w->txtInventoryMaskValue,
                                                   w->cmdInventory))
        ExpectNothingSentFrom(sim, dialogs, row);
}

TEST_F(Iso15693Window, LeavingAnInventoryBoxWritesItAsTheRequestTakesIt)
{
    OpenOne("VLO2K");
    struct Case {
        const char* typed;
        const char* length;  // as left
        int maskBoxes;       // shown
    };
    for (const Case& c : {Case{"5", "05", 1}, Case{"18", "18", 3}, Case{"40", "40", 8}, Case{"41", "00", 0},
                          Case{"FF", "00", 0}}) {
        window->txtInventoryMaskLenght->setText(QString::fromLatin1(c.typed));
        Leave(window->txtInventoryMaskLenght);
        EXPECT_EQ(window->txtInventoryMaskLenght->text(), c.length) << c.typed;
        int shown = 0;
        for (QLineEdit* box : window->txtInventoryMaskValue)
            shown += box->isVisibleTo(window.get()) ? 1 : 0;
        EXPECT_EQ(shown, c.maskBoxes) << c.typed;
    }
    window->txtInventoryOptionalAFI->setText("a");
    Leave(window->txtInventoryOptionalAFI);
    EXPECT_EQ(window->txtInventoryOptionalAFI->text(), "0A");
}

} // namespace
