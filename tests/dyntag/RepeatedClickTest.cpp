// The dynamic-tag windows clicked twice in a row against the same tag: the second click
// finds every label and box as it left them, and must neither repaint the ones whose text
// stays nor move anything.

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QThread>
#include <QTimer>

#include <functional>

#include "DynTagWindowFixture.h"
#include "common/RepaintWatch.h"
#include "PaintsSettled.h"

namespace {

struct RepeatedClick {
    const char* name;
    int tab;
    std::function<QPushButton*(frmQA70NX_VX40GR_UI*)> button;
    // A full register read shows each register's pointer as it comes, and hides the help
    // once before it: the pointer box repaints, and the pane is asked for its layout.
    bool showsEachRegister = false;
};

const RepeatedClick kClicks[] = {
    {"read all registers", 3, [](frmQA70NX_VX40GR_UI* w) { return w->cmdReadAllCFG; }, true},
    {"read one register", 3, [](frmQA70NX_VX40GR_UI* w) { return w->cmdReadCFG; }},
    {"read multiple blocks", 2, [](frmQA70NX_VX40GR_UI* w) { return w->cmdReadMultipleBlocks; }},
    {"read single block", 2, [](frmQA70NX_VX40GR_UI* w) { return w->cmdReadSingleBlock; }},
    {"block security status", 2, [](frmQA70NX_VX40GR_UI* w) { return w->cmdGetMultipleBlockSecurityStatus; }},
};

class RepeatedDynTagClick : public DynTagWindow {};

TEST_F(RepeatedDynTagClick, RepaintsNoLabelOrPointerBoxWhoseTextStays)
{
    // Each read ends within its first frame, however slow the machine.
    CommandsInTheirFirstFrame quick;
    for (const char* product : {"VX40GR16K", "VX40GR64K_cut1.1"}) {
        for (const RepeatedClick& c : kClicks) {
            SCOPED_TRACE(std::string(product) + ": " + c.name);
            window.reset();
            Open(product, {{"staticRegisters", {{"05", "A5"}}}});
            window->resize(window->size());
            window->show();
            window->tabStripchoice->setCurrentIndex(c.tab);
            QCoreApplication::processEvents();
            // One block: a read of one exchange.
            window->txtUserSingleAddress[1]->setText("00");
            QPushButton* button = c.button(window.get());
            ASSERT_TRUE(button->isVisible());
            button->click();
            PaintsSettled();
            const QString loops = window->lblLoopCount->text();
            const QString time = window->lblWriteTime->text();
            const QString pointer = window->txtCFGAddress->text();
            // A focused box repaints for its blinking cursor whatever the click does.
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            UntilLaidOut(window.get());

            RepaintWatch watch(window.get());
            button->click();
            PaintsSettled();
            EXPECT_EQ(window->lblLoopCount->text(), loops);
            EXPECT_EQ(window->lblWriteTime->text(), time);
            EXPECT_EQ(window->txtCFGAddress->text(), pointer);
            EXPECT_FALSE(watch.Painted(window->lblLoopCount));
            EXPECT_FALSE(watch.Painted(window->lblWriteTime));
            EXPECT_FALSE(watch.Painted(window->cmdStopCommand));
            for (QLineEdit* box : window->txtUserSingleAddress)
                EXPECT_FALSE(watch.Painted(box)) << "block box " << box->text().toStdString();
            EXPECT_FALSE(watch.Moved(button->parentWidget()));
            if (!c.showsEachRegister) {
                EXPECT_FALSE(watch.Painted(window->txtCFGAddress));
                // The log pane asks for room once, when its lines first outgrow it.
                QStringList requests = watch.layoutRequests;
                requests.removeAll(QStringLiteral("tw::LogView "));
                EXPECT_TRUE(requests.isEmpty()) << requests.join(u", ").toStdString();
            }
            EXPECT_FALSE(window->txtCFGAddress->isReadOnly());
            EXPECT_TRUE(button->isEnabled());
        }
    }
}

} // namespace

namespace {

TEST_F(RepeatedDynTagClick, TheBoxesAReadRunsOverTakeNoTypingUntilItEnds)
{
    struct Case {
        const char* name;
        int tab;
        std::function<QLineEdit*(frmQA70NX_VX40GR_UI*)> box;
        std::function<QPushButton*(frmQA70NX_VX40GR_UI*)> button;
        const char* after;
    };
    const Case cases[] = {
        {"register pointer", 3, [](frmQA70NX_VX40GR_UI* w) { return w->txtCFGAddress; },
         [](frmQA70NX_VX40GR_UI* w) { return w->cmdReadAllCFG; }, "0F"},
        {"last block of a status read", 2, [](frmQA70NX_VX40GR_UI* w) { return w->txtUserSingleAddress[1]; },
         [](frmQA70NX_VX40GR_UI* w) { return w->cmdGetMultipleBlockSecurityStatus; }, "03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        Open("VX40GR16K", {{"staticRegisters", {{"05", "A5"}}}});
        window->show();
        window->tabStripchoice->setCurrentIndex(c.tab);
        window->txtUserSingleAddress[1]->setText("03");
        QCoreApplication::processEvents();
        QLineEdit* box = c.box(window.get());
        box->setFocus();
        QString duringRead;
        QTimer::singleShot(0, window.get(), [box, &duringRead] {
            box->selectAll();
            TypeKeys(box, "7");
            duringRead = box->text();
        });
        c.button(window.get())->click();
        EXPECT_NE(duringRead, "7") << "a key reached the box during the read";
        EXPECT_EQ(box->text(), c.after);
        // Once the read is over the box is the user's again.
        box->selectAll();
        TypeKeys(box, "7");
        EXPECT_EQ(box->text(), "7");
    }
}

TEST_F(RepeatedDynTagClick, StopComesUpForAReadThatOutlastsAFrame)
{
    Open("VX40GR16K");
    window->show();
    window->tabStripchoice->setCurrentIndex(2);
    QCoreApplication::processEvents();
    // The read is held up for longer than a frame at its first yield; STOP then comes up
    // and is clicked.
    QTimer::singleShot(0, window.get(), [] { QThread::msleep(40); });
    bool stopShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
        if (!window->cmdStopCommand->isVisible())
            return;
        watch.stop();
        stopShown = true;
        window->cmdStopCommand->click();
    });
    watch.start(0);
    window->txtUserSingleAddress[0]->setText("00");
    window->txtUserSingleAddress[1]->setText("FF");
    sim.ClearTrace();
    window->cmdReadSingleBlock->click();
    EXPECT_TRUE(stopShown);
    EXPECT_LT(Requests().size(), 256) << "STOP ended the read early";
    EXPECT_FALSE(window->cmdStopCommand->isVisible());
}

} // namespace

namespace {

TEST_F(RepeatedDynTagClick, ARegisterReadLeavesAnEmptyFillBoxAsItIsAndEmptiesAFilledOne)
{
    Open("VX40GR16K");
    QLineEdit* fill = window->fraPageWrite->mskFillPage;
    ASSERT_FALSE(fill->isUndoAvailable());
    window->cmdReadAllCFG->click();
    window->cmdReadCFG->click();
    EXPECT_EQ(fill->text(), "");
    EXPECT_FALSE(fill->isUndoAvailable()) << "the empty fill box was edited";

    fill->setText("A5");
    window->cmdReadCFG->click();
    EXPECT_EQ(fill->text(), "");
}

} // namespace
