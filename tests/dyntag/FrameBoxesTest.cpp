// Every box of the dynamic-tag window (both revisions) whose text goes into a request:
// keys that are no hex digits are dropped, and pasted text that is not whole hex bytes
// is refused with the window's warning before anything reaches the tag.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DynTagWindowFixture.h"
#include "FrameBoxTable.h"

namespace {

// Feeds every listed box of both window revisions text that is not whole hex bytes and expects no
// request to follow. A row holds a getter for the box, the click that would send its text, and the
// texts to refuse. The shared inventory rows come first, the window's own are appended, and each
// row then goes to one checker together with the simulator and the dialog double.
class DynTagFrameBoxes : public DynTagWindow {};

TEST_F(DynTagFrameBoxes, NoBoxSendsTextThatIsNotWholeHexBytes)
{
    for (const char* product : {"VX40GR64K", "VX40GR64K_cut1.1"}) {
        SCOPED_TRACE(product);
        Open(product);
        frmQA70NX_VX40GR_UI* w = window.get();
        std::vector<FrameBoxRow> rows = InventoryBoxRows(w->chkInventoryAFIOptions, w->txtInventoryOptionalAFI,
                                                         w->txtInventoryMaskLenght, w->txtInventoryMaskValue,
                                                         w->cmdInventory);
        // The texts fail in different ways: "26010g" has a bad digit, "260190000" has nine digits,
        // "26 01" has a gap, and "100" is valid hex but too long for one byte. The lambdas hold
        // the raw window pointer, so the rows may run only while this window lives.
        rows.insert(rows.end(), {
            {"any frame", [w] { return w->txt_VX40GR_AnyFrame; }, [w] { w->cmd_VX40GR_SendFrame->click(); },
             {"26010g", "260190000", "26 01"}},
            {"read single from", [w] { return w->txtUserSingleAddress[0]; },
             [w] { w->cmdReadSingleBlock->click(); }, {"zz", "G1"}},
            {"read single to", [w] { return w->txtUserSingleAddress[1]; }, [w] { w->cmdReadSingleBlock->click(); },
             {"zz"}},
            {"read multiple", [w] { return w->txtUserReadMultipleAddress[0]; },
             [w] { w->cmdReadMultipleBlocks->click(); }, {"zz"}},
            {"write multiple", [w] { return w->txtUserWriteMultipleAddress[0]; },
             [w] { w->cmdShowWriteMultipleBlocksData->click(); }, {"zz"}},
            {"lock block", [w] { return w->cboLockBlockNumber->lineEdit(); }, [w] { w->cmdLockBlock->click(); },
             {"zz", "123", "100"}},
            {"register pointer", [w] { return w->txtCFGAddress; }, [w] { w->cmdReadCFG->click(); }, {"zz", "G"}},
            {"mailbox pointer", [w] { return w->txtMSGAddress; }, [w] { w->cmdReadMSG->click(); },
             {"zz", "1F0"}},
            {"system info request field", [w] { return w->txtExtendedGetSystemInfoReqField; },
             [w] { w->cmdExtendedGetSystemInfo->click(); }, {"7", "zz"}},
            {"AFI value", [w] { return w->txtAFIdata2write; }, [w] { w->cmdWriteAFI->click(); }, {"zz", "", "1G"}},
            {"DSFID value", [w] { return w->txtDSFIDdata2write; }, [w] { w->cmdWriteDSFID->click(); },
             {"zz", ""}},
        });
        for (const FrameBoxRow& row : rows)
            ExpectNothingSentFrom(sim, dialogs, row);
        EXPECT_FALSE(window->busy());
        // Destroys this window before the next pass builds its own; the assignment in Load alone
        // would construct the new one first.
        window.reset();
    }
}

} // namespace
