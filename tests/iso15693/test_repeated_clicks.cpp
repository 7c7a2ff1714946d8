// The ISO15693 window's block range commands clicked twice in a row over the same
// blocks: the second finds the address boxes and labels as the first left them and
// repaints none of them; the address boxes still take no typing while a range runs.

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <functional>

#include "KeyPresses.h"
#include "WindowFixture.h"
#include "common/RepaintWatch.h"
#include "PaintsSettled.h"

namespace {

struct RangeClick {
    const char* name;
    std::function<QPushButton*(frmQA70NX_ISO15693_UI*)> button;
};

const RangeClick kRangeClicks[] = {
    {"read single block", [](frmQA70NX_ISO15693_UI* w) { return w->cmdReadSingleBlock; }},
    {"read multiple blocks", [](frmQA70NX_ISO15693_UI* w) { return w->cmdReadMultipleBlocks; }},
    {"block security status", [](frmQA70NX_ISO15693_UI* w) { return w->cmdGetMultipleBlockSecurityStatus; }},
};

TEST_F(Iso15693Window, ARepeatedRangeCommandRepaintsNeitherAddressBoxesNorEmptyLabels)
{
    // Each read ends within its first frame, however slow the machine.
    CommandsInTheirFirstFrame quick;
    for (const RangeClick& c : kRangeClicks) {
        SCOPED_TRACE(c.name);
        OpenOne("VLO2K", {{"lockedBlocks", {0, 3}}});
        window->show();
        UserMode();
        Range("00", "03");
        QCoreApplication::processEvents();
        QPushButton* button = c.button(window.get());
        button->click();
        PaintsSettled();
        const QStringList lines = ListLines(window->lstReadView);
        // A focused box repaints for its blinking cursor whatever the click does.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();

        RepaintWatch watch(window.get());
        button->click();
        PaintsSettled();
        EXPECT_EQ(ListLines(window->lstReadView), lines);
        for (QLineEdit* box : window->txtUserAddress) {
            EXPECT_FALSE(watch.Painted(box));
            EXPECT_FALSE(box->isReadOnly());
        }
        EXPECT_FALSE(watch.Painted(window->lblLoopCount));
        EXPECT_FALSE(watch.Painted(window->lblWriteTime));
        EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(Iso15693Window, TheAddressBoxesTakeNoTypingWhileARangeRuns)
{
    OpenOne("VLO2K");
    window->show();
    UserMode();
    Range("00", "03");
    QString duringRun;
    DuringNextRun([this, &duringRun] {
        window->txtUserAddress[1]->selectAll();
        TypeKeys(window->txtUserAddress[1], "1");
        duringRun = window->txtUserAddress[1]->text();
    });
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(duringRun, "03") << "a key reached the address box during the run";
    EXPECT_EQ(Requests().size(), 4);
    // Once the run is over the boxes are the user's again.
    window->txtUserAddress[1]->selectAll();
    TypeKeys(window->txtUserAddress[1], "1");
    EXPECT_EQ(window->txtUserAddress[1]->text(), "1");
}

} // namespace

namespace {

TEST_F(Iso15693Window, ARangeRunLeavesAnEmptyFillBoxAsItIsAndEmptiesAFilledOne)
{
    OpenOne("VLO2K");
    Range("00", "03");
    QLineEdit* fill = window->mskFillPage;
    ASSERT_FALSE(fill->isUndoAvailable());
    window->cmdReadSingleBlock->click();
    window->cmdGetMultipleBlockSecurityStatus->click();
    EXPECT_EQ(fill->text(), "");
    EXPECT_FALSE(fill->isUndoAvailable()) << "the empty fill box was edited";

    fill->setText("A5");
    window->cmdReadSingleBlock->click();
    EXPECT_EQ(fill->text(), "");
}

} // namespace
