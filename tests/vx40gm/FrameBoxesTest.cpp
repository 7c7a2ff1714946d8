// Every box of the VX40GM window whose text goes into a request: keys that are no hex
// digits are dropped, and pasted text that is not whole hex bytes is refused with the
// window's warning before anything reaches the tag.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "FrameBoxTable.h"
#include "Vx40gmFixture.h"

namespace {

using vx40gmtest::Vx40gmWindow;

TEST_F(Vx40gmWindow, NoFrameBoxSendsTextThatIsNotWholeHexBytes)
{
    OpenOne("VX40GM512");
    frmQA70NX_VX40GM_UI* w = window;
    const auto readMaskOf8 = [w] { w->txtInventoryReadMaskLenght->setText("08"); };
    const auto easMask08 = [w] { w->cboMaskEnableEAS->setCurrentText("08"); };
    std::vector<FrameBoxRow> rows = InventoryBoxRows(w->chkInventoryAFIOptions, w->txtInventoryOptionalAFI,
                                                     w->txtInventoryMaskLenght, w->txtInventoryMaskValue,
                                                     w->cmdInventory);
    rows.insert(rows.end(), {
        {"inventory read AFI", [w] { return w->txtInventoryReadOptionalAFI; },
         [w] { w->cmdInventoryRead->click(); }, {"7", "zz"},
         [w] { w->chkInventoryReadAFIOptions->setChecked(true); }},
        {"inventory read mask value", [w] { return w->txtInventoryReadMaskValue[0]; },
         [w] { w->cmdInventoryRead->click(); }, {"7", "zz"}, readMaskOf8},
        {"any frame", [w] { return w->txt_VX40GM_AnyFrame; }, [w] { w->cmd_VX40GM_SendFrame->click(); },
         {"26010g", "260190000"}},
        {"read single from", [w] { return w->txtUserSingleAddress[0]; }, [w] { w->cmdReadSingleBlock->click(); },
         {"zz"}},
        {"read multiple", [w] { return w->txtUserReadMultipleAddress[0]; },
         [w] { w->cmdReadMultipleBlocks->click(); }, {"zz"}},
        {"lock block", [w] { return w->cboLockBlockNumber->lineEdit(); }, [w] { w->cmdLockBlock->click(); },
         {"zz", "123", "1"}},
        {"AFI value", [w] { return w->txtAFIdata2write; }, [w] { w->cmdWriteAFI->click(); }, {"zz", ""}},
        {"DSFID value", [w] { return w->txtDSFIDdata2write; }, [w] { w->cmdWriteDSFID->click(); }, {"zz", ""}},
        {"EAS ID", [w] { return w->txtEASiDenableEAS[0]; }, [w] { w->cmdEnableEAS[1]->click(); },
         {"7", "zz"}, easMask08},
    });
    for (const FrameBoxRow& row : rows)
        ExpectNothingSentFrom(sim, dialogs, row);
}

} // namespace
