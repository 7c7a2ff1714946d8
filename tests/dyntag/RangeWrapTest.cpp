// The range commands of the dynamic-tag windows over the end of their block numbers: with
// "Extended commands" a range goes on past FF into 0100 (both revisions), and the PWM
// window's range goes on at block 00 after its last block.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DynTagWindowFixture.h"
#include "PwmWindowFixture.h"
#include "RangeWrapCases.h"
#include "dyntag/DataInPagePanel.h"

namespace {

// The range's boxes, then the command; a write fills every byte of the panel with C3.
template <class W>
void RunRange(W* w, const RangeWrapRow& row, int digits)
{
    if constexpr (requires { w->cmdShowWriteMultipleBlocksData; }) {
        if (row.command == RangeCommand::WriteMultiple) {
            w->txtUserWriteMultipleAddress[0]->setText(tw::HexFormatN(row.blocks.front(), digits));
            w->cboWriteMultipleBlocksNumber->setCurrentText(QString::number(row.blocks.size()));
            w->cmdShowWriteMultipleBlocksData->click();
        }
    }
    if (row.command != RangeCommand::WriteMultiple) {
        w->txtUserSingleAddress[0]->setText(tw::HexFormatN(row.blocks.front(), digits));
        w->txtUserSingleAddress[1]->setText(tw::HexFormatN(row.blocks.back(), digits));
        if (row.command == RangeCommand::SecurityStatus) {
            w->cmdGetMultipleBlockSecurityStatus->click();
            return;
        }
        w->cmdShowWriteSingleBlockData->click();
    }
    w->fraPageWrite->mskFillPage->setText("C3");
    LeaveBox(w->fraPageWrite->mskFillPage);
    w->fraPageWrite->cmdWriteUser->click();
}

TEST_F(DynTagWindow, ExtendedRangesGoOnPastFFIntoTheBlocksTheyName)
{
    const std::vector<RangeWrapRow> rows = {
        {"extended write single block 00FE to 0101", RangeCommand::Write, {0xFE, 0xFF, 0x100, 0x101}, 4},
        {"extended write multiple blocks, 4 from 00FE", RangeCommand::WriteMultiple, {0xFE, 0xFF, 0x100, 0x101}, 4},
        {"extended security status 00FE to 0101", RangeCommand::SecurityStatus, {0xFE, 0xFF, 0x100, 0x101}, 4},
    };
    // The current revision and the earlier one (its own window).
    for (const char* product : {"VX40GR16K", "VX40GR64K_cut1.1"}) {
        SCOPED_TRACE(product);
        RangeWrapWindow<frmQA70NX_VX40GR_UI> w;
        w.open = [&](const std::vector<int>& locked) {
            window.reset();
            Open(product, {{"lockedBlocks", locked}});
            window->chkExtendedOption->click();
            return window.get();
        };
        w.run = [](frmQA70NX_VX40GR_UI* win, const RangeWrapRow& row) { RunRange(win, row, 4); };
        ExpectRangeWrap(sim, rows, w);
    }
}

TEST_F(PwmWindow, RangesGoOnAtBlock00AfterTheLastBlock)
{
    const std::vector<RangeWrapRow> rows = {
        {"write single block 3E to 01", RangeCommand::Write, {0x3E, 0x3F, 0x00, 0x01}, 2},
        {"security status 3E to 01", RangeCommand::SecurityStatus, {0x3E, 0x3F, 0x00, 0x01}, 2},
    };
    RangeWrapWindow<frmQA70NX_VX40GR_PWM_UI> w;
    w.open = [&](const std::vector<int>& locked) {
        Open("VX40GR02K-W2", {{"lockedBlocks", locked}});
        return window.get();
    };
    w.run = [](frmQA70NX_VX40GR_PWM_UI* win, const RangeWrapRow& row) { RunRange(win, row, 2); };
    ExpectRangeWrap(sim, rows, w);
}

} // namespace
