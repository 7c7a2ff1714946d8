// The VX40GM window's result label (lblWriteTime) after a failure: a write or state command
// that gets no answer never stands beside the "OK" of the command before it, and a range
// write says how the whole run went.

#include <QLineEdit>
#include <QPushButton>

#include "ResultLabelCases.h"
#include "Vx40gmFixture.h"

namespace vx40gmtest {
namespace {

using Case = ResultLabelCase<frmQA70NX_VX40GM_UI>;

void RangeOf(frmQA70NX_VX40GM_UI* w, const char* from, const char* to)
{
    w->txtUserSingleAddress[0]->setText(from);
    w->txtUserSingleAddress[1]->setText(to);
}

void Write(frmQA70NX_VX40GM_UI* w)
{
    w->cmdShowWriteSingleBlockData->click();
    w->PWData[0]->setText("CA FE F0 0D ");
    w->cmdWriteUser->click();
}

const std::vector<Case> kResultCases = {
    {"reset to ready unanswered after one answered", nlohmann::json::object(),
     [](frmQA70NX_VX40GM_UI* w) { w->cmdResetToReady->click(); }, 0,
     [](frmQA70NX_VX40GM_UI* w) { w->cmdResetToReady->click(); }, ""},
    {"a block write unanswered after one answered", nlohmann::json::object(),
     [](frmQA70NX_VX40GM_UI* w) {
         RangeOf(w, "05", "05");
         Write(w);
     },
     0, Write, ""},
    {"a range write whose tag is lifted after its first block", nlohmann::json::object(),
     [](frmQA70NX_VX40GM_UI* w) { RangeOf(w, "00", "03"); }, 1, Write, ""},
    {"a range write whose first block is locked", {{"lockedBlocks", {0}}},
     [](frmQA70NX_VX40GM_UI* w) { RangeOf(w, "00", "01"); }, -1, Write, "HS"},
    {"a range write of answered blocks", nlohmann::json::object(),
     [](frmQA70NX_VX40GM_UI* w) { RangeOf(w, "00", "01"); }, -1, Write, "OK"},
};

class Vx40gmResultLabel : public Vx40gmWindow {};

TEST_F(Vx40gmResultLabel, SaysHowTheWholeRunWent)
{
    ExpectResultLabels<frmQA70NX_VX40GM_UI>(sim, kResultCases, [this](const Case& c) {
        if (window)
            window->close();
        OpenOne("VX40GM02K", c.tag);
        return window;
    });
}

} // namespace
} // namespace vx40gmtest
