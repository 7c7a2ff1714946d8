// The result label (lblWriteTime) of the dynamic-tag windows, both revisions and the PWM
// window, after a failure: a write or state command that gets no answer never stands beside
// the "OK" of the command before it, and a range says how the whole run went.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DynTagWindowFixture.h"
#include "PwmWindowFixture.h"
#include "ResultLabelCases.h"
#include "dyntag/DataInPagePanel.h"

namespace {

template <class W>
void Range(W* w, const char* from, const char* to)
{
    w->txtUserSingleAddress[0]->setText(from);
    w->txtUserSingleAddress[1]->setText(to);
}

template <class W>
void WriteRange(W* w)
{
    w->cmdShowWriteSingleBlockData->click();
    w->fraPageWrite->PWData[0]->setText("11 22 33 44 ");
    w->fraPageWrite->cmdWriteUser->click();
}

// The cases both kinds of window share.
template <class W>
std::vector<ResultLabelCase<W>> SharedCases()
{
    const auto none = nlohmann::json::object();
    return {
        {"reset to ready unanswered after one answered", none, [](W* w) { w->cmdResetToReady->click(); }, 0,
         [](W* w) { w->cmdResetToReady->click(); }, ""},
        {"a block write unanswered after one answered", none,
         [](W* w) {
             Range(w, "05", "05");
             WriteRange(w);
         },
         0, WriteRange<W>, ""},
        {"a range write whose tag is lifted after its first block", none, [](W* w) { Range(w, "00", "03"); }, 1,
         WriteRange<W>, ""},
        {"a range write whose first block is locked", {{"lockedBlocks", {0}}}, [](W* w) { Range(w, "00", "01"); },
         -1, WriteRange<W>, "HS"},
        {"a range write of answered blocks", none, [](W* w) { Range(w, "00", "01"); }, -1, WriteRange<W>, "OK"},
    };
}

class DynTagResultLabel : public DynTagWindow {};

TEST_F(DynTagResultLabel, SaysHowTheWholeRunWent)
{
    std::vector<ResultLabelCase<frmQA70NX_VX40GR_UI>> cases = SharedCases<frmQA70NX_VX40GR_UI>();
    // Four blocks from FE go out in two requests: the tag lifted after the first.
    cases.push_back({"a multiple write from FE whose tag is lifted after its first request", nlohmann::json::object(),
                     [](frmQA70NX_VX40GR_UI* w) {
                         w->txtUserWriteMultipleAddress[0]->setText("FE");
                         w->cboWriteMultipleBlocksNumber->setCurrentText("4");
                     },
                     1,
                     [](frmQA70NX_VX40GR_UI* w) {
                         w->cmdShowWriteMultipleBlocksData->click();
                         w->fraPageWrite->mskFillPage->setText("C3");
                         LeaveBox(w->fraPageWrite->mskFillPage);
                         w->fraPageWrite->cmdWriteUser->click();
                     },
                     ""});
    for (const char* product : {"VX40GR16K", "VX40GR64K_cut1.1"}) {
        SCOPED_TRACE(product);
        ExpectResultLabels<frmQA70NX_VX40GR_UI>(sim, cases, [&](const ResultLabelCase<frmQA70NX_VX40GR_UI>& c) {
            window.reset();
            Open(product, c.tag);
            return window.get();
        });
    }
}

class PwmResultLabel : public PwmWindow {};

TEST_F(PwmResultLabel, SaysHowTheWholeRunWent)
{
    ExpectResultLabels<frmQA70NX_VX40GR_PWM_UI>(sim, SharedCases<frmQA70NX_VX40GR_PWM_UI>(),
                                                [&](const ResultLabelCase<frmQA70NX_VX40GR_PWM_UI>& c) {
                                                    Open("VX40GR02K-W2", c.tag);
                                                    return window.get();
                                                });
}

} // namespace
