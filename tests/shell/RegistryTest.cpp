#include "common/EventCount.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "shell/WindowRegistry.h"

using tw::WindowRegistry;

namespace {

int gCreated = 0;
int gUnloaded = 0;

class CountingWindow : public QWidget {
public:
    CountingWindow() { ++gCreated; }
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (refuse) {
            e->ignore();
            return;
        }
        ++gUnloaded;
        e->accept();
    }
};

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCreated = gUnloaded = 0;
        reg.registerWindow("frmA", [] { return new CountingWindow; });
        reg.registerWindow("frmB", [] { return new CountingWindow; });
        reg.registerWindow("frmLater", nullptr);
    }
    void TearDown() override { reg.clear(); QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    WindowRegistry reg;
};

} // namespace

TEST_F(RegistryTest, OpensOnceFindsAndClosesAnew)
{
    EXPECT_EQ(reg.find("frmA"), nullptr);
    QWidget* a = reg.open("frmA");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(reg.open("frmA"), a);
    EXPECT_EQ(reg.find("frmA"), a);
    EXPECT_EQ(gCreated, 1);

    EXPECT_TRUE(reg.close("frmA"));
    EXPECT_EQ(gUnloaded, 1);
    EXPECT_EQ(reg.find("frmA"), nullptr);
    QPointer<QWidget> gone = a;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    QWidget* again = reg.open("frmA");
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(gCreated, 2);
}

TEST_F(RegistryTest, UnavailableAndUnknownNames)
{
    EXPECT_TRUE(reg.isRegistered("frmLater"));
    EXPECT_FALSE(reg.isAvailable("frmLater"));
    EXPECT_EQ(reg.open("frmLater"), nullptr);
    EXPECT_FALSE(reg.isRegistered("frmNone"));
    EXPECT_EQ(reg.open("frmNone"), nullptr);
    EXPECT_TRUE(reg.close("frmNone"));
}

TEST_F(RegistryTest, CloseListClosesOnlyTheOpenOnes)
{
    reg.open("frmA");
    reg.closeList({"frmA", "frmB", "frmLater", "frmNone"});
    EXPECT_EQ(gUnloaded, 1);
    EXPECT_EQ(reg.find("frmA"), nullptr);
    EXPECT_EQ(gCreated, 1);
}

TEST_F(RegistryTest, AWindowThatRefusesToCloseStaysOpen)
{
    auto* a = static_cast<CountingWindow*>(reg.open("frmA"));
    a->refuse = true;
    EXPECT_FALSE(reg.close("frmA"));
    EXPECT_EQ(reg.find("frmA"), a);
    a->refuse = false;
}

TEST_F(RegistryTest, WindowsOpenInsideTheMdiAreaAndLeaveWithTheirFrame)
{
    QMdiArea area;
    area.show();
    reg.setMdiArea(&area);
    QWidget* a = reg.open("frmA");
    ASSERT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(area.subWindowList().first(), reg.frame("frmA"));
    EXPECT_TRUE(reg.frame("frmA")->isAncestorOf(a));

    // Closed through the registry.
    EXPECT_TRUE(reg.close("frmA"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 0);
    EXPECT_EQ(gUnloaded, 1);

    // Closed by the user through the frame.
    reg.open("frmB");
    ASSERT_EQ(area.subWindowList().size(), 1);
    area.subWindowList().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(reg.find("frmB"), nullptr);
    EXPECT_EQ(area.subWindowList().size(), 0);
    EXPECT_EQ(gUnloaded, 2);

    // A window that refuses keeps its frame, whichever way it is closed.
    auto* b = static_cast<CountingWindow*>(reg.open("frmB"));
    b->refuse = true;
    EXPECT_FALSE(reg.frame("frmB")->close());
    EXPECT_EQ(reg.find("frmB"), b);
    EXPECT_TRUE(reg.frame("frmB")->isVisible());
    b->refuse = false;
    EXPECT_TRUE(reg.close("frmB"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A window that unloads itself takes its frame along.
    QWidget* a2 = reg.open("frmA");
    a2->close();
    EXPECT_EQ(reg.find("frmA"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 0);
    EXPECT_EQ(gUnloaded, 4);
    reg.setMdiArea(nullptr);
}

namespace {

// A window laid out by places, as most windows are: a button in its
// bottom-right corner shows whether the whole window can be reached.
class PlacedWindow : public QWidget {
public:
    explicit PlacedWindow(QSize load, QPoint place = {}, bool sized = true)
    {
        corner = new QPushButton(QStringLiteral("Clear Log"), this);
        corner->setGeometry(load.width() - 100, load.height() - 28, 100, 28);
        if (!place.isNull())
            move(place);
        if (sized)
            resize(load);
    }
    QPushButton* corner;
};

class FramedWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        area.resize(900, 600);
        area.show();
        reg.setMdiArea(&area);
    }
    void TearDown() override
    {
        reg.clear();
        reg.setMdiArea(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget* Open(QSize load, QPoint place = {}, bool sized = true)
    {
        reg.registerWindow("frmSized", [=] { return new PlacedWindow(load, place, sized); });
        QWidget* w = reg.open("frmSized");
        QCoreApplication::processEvents();
        return w;
    }

    // Scrolls the frame to its end and says whether the corner button is
    // then inside the part of the area the frame shows.
    bool CornerReachable(QWidget* w)
    {
        QMdiSubWindow* sub = reg.frame("frmSized");
        for (auto* bar : sub->findChildren<QScrollBar*>())
            bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        auto* button = static_cast<PlacedWindow*>(w)->corner;
        const QRect shown = sub->widget()->geometry();   // the frame's inside
        const QRect corner(button->mapTo(sub, QPoint(0, 0)), button->size());
        return shown.contains(corner) && area.viewport()->rect().contains(sub->geometry());
    }

    QMdiArea area;
    WindowRegistry reg;
};

} // namespace

TEST_F(FramedWindows, AWindowOpensAtItsLoadSizeOrAtTheAreasSizeWithScrollBars)
{
    struct Case {
        const char* what;
        QSize load;
        bool scrolls;
    };
    const Case cases[] = {
        {"fits", {600, 400}, false},
        {"taller than the area", {600, 800}, true},
        {"wider than the area", {1200, 300}, true},
        {"larger both ways", {1400, 900}, true},
    };
    for (const Case& c : cases) {
        QWidget* w = Open(c.load);
        QMdiSubWindow* sub = reg.frame("frmSized");
        ASSERT_NE(sub, nullptr) << c.what;
        EXPECT_EQ(w->size(), c.load) << c.what;
        const QSize inside = sub->widget()->size();
        if (c.scrolls) {
            EXPECT_TRUE(area.viewport()->rect().contains(sub->geometry())) << c.what;
            EXPECT_TRUE(inside.width() < c.load.width() || inside.height() < c.load.height()) << c.what;
        } else {
            EXPECT_EQ(inside, c.load) << c.what;
        }
        EXPECT_TRUE(CornerReachable(w)) << c.what;
        EXPECT_TRUE(reg.close("frmSized"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FramedWindows, AWindowWithoutALoadSizeDoesNotOpenCollapsed)
{
    QWidget* w = Open({500, 300}, {}, false);
    EXPECT_GE(w->width(), 500);
    EXPECT_GE(w->height(), 300);
    EXPECT_EQ(reg.frame("frmSized")->widget()->size(), QSize(500, 300));
}

TEST_F(FramedWindows, TheFrameStandsWhereTheWindowPlacedItselfInsideTheArea)
{
    Open({300, 200}, {66, 40});
    EXPECT_EQ(reg.frame("frmSized")->pos(), QPoint(66, 40));
    reg.close("frmSized");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Placed so far right that it would leave the area: moved back inside.
    Open({300, 200}, {800, 500});
    EXPECT_TRUE(area.viewport()->rect().contains(reg.frame("frmSized")->geometry()));
}

TEST_F(FramedWindows, AWindowThatResizesOrRetitlesItselfTakesItsFrameAlong)
{
    QWidget* w = Open({600, 460});
    QMdiSubWindow* sub = reg.frame("frmSized");
    w->resize(600, 266);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), QSize(600, 266));
    EXPECT_EQ(sub->widget()->size(), QSize(600, 266));
    w->resize(600, 464);
    QCoreApplication::processEvents();
    EXPECT_EQ(sub->widget()->size(), QSize(600, 464));

    w->setWindowTitle(QStringLiteral("   ISO15693  user interface  VLO2K"));
    EXPECT_EQ(sub->windowTitle(), w->windowTitle());
}

TEST_F(FramedWindows, AFrameEnlargedOrMaximisedIsFilledAndShrunkItScrolls)
{
    QWidget* w = Open({400, 300});
    QMdiSubWindow* sub = reg.frame("frmSized");
    sub->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), sub->widget()->size());
    EXPECT_GT(w->width(), 400);
    sub->showNormal();
    sub->resize(200, 150);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->size(), QSize(400, 300));
    EXPECT_TRUE(CornerReachable(w));
}

namespace {

// A window of placed controls whose lowest control ends at `lowest`, above
// or at its load height, with the margin of 8 it keeps above its first.
class ShortPlacedWindow : public QWidget {
public:
    ShortPlacedWindow(QSize load, int lowest)
    {
        (new QPushButton(QStringLiteral("Save Log"), this))->setGeometry(8, 8, 100, 28);
        (new QPushButton(QStringLiteral("Clear Log"), this))->setGeometry(8, lowest - 28, 100, 28);
        resize(load);
    }
};

} // namespace

TEST_F(FramedWindows, APlacedWindowGivesWayDownToItsLowestControlBeforeItScrolls)
{
    struct Case {
        const char* what;
        int lowest;     // where its lowest control ends (the load height is 700)
        bool scrolls;   // in an area lower than 700
    };
    const Case cases[] = {
        {"controls end well above the area's foot", 450, false},
        {"controls end lower than the area shows", 690, true},
    };
    for (const Case& c : cases) {
        reg.registerWindow("frmShort", [&] { return new ShortPlacedWindow({600, 700}, c.lowest); });
        QWidget* w = reg.open("frmShort");
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = reg.frame("frmShort");
        ASSERT_NE(sub, nullptr) << c.what;
        auto* frame = static_cast<QAbstractScrollArea*>(sub->widget());
        EXPECT_EQ(frame->verticalScrollBar()->isVisible(), c.scrolls) << c.what;
        EXPECT_GE(w->width(), 600) << c.what;
        // Its lowest control and the margin stay whole; a window that must
        // scroll gives way no further than that.
        EXPECT_GE(w->height(), c.lowest + 8) << c.what;
        if (c.scrolls) {
            EXPECT_EQ(w->height(), c.lowest + 8) << c.what;
        }
        EXPECT_TRUE(reg.close("frmShort"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// A window laid out by a layout: a result label over a panel that shows only
// for some commands and then needs more room than the window has.
class LaidOutWindow : public QWidget {
public:
    LaidOutWindow()
    {
        auto* l = new QVBoxLayout(this);
        result = new QLabel(QStringLiteral("OK"), this);
        result->setMinimumWidth(100);  // room for its longest text, as the windows give it
        panel = new QPushButton(QStringLiteral("Write"), this);
        panel->setMinimumHeight(500);
        panel->hide();
        l->addWidget(result);
        l->addWidget(panel);
        resize(300, 120);
    }
    QLabel* result;
    QPushButton* panel;
};

} // namespace

// A label's new text asks the window's layout again, though the window needs
// what it needed: its frame is not laid out again for it. A panel shown that
// needs more room still makes the frame grow.
TEST_F(FramedWindows, ANewLabelTextLeavesTheFrameAloneAPanelThatNeedsMoreGrowsIt)
{
    reg.registerWindow("frmLaidOut", [] { return new LaidOutWindow; });
    auto* w = static_cast<LaidOutWindow*>(reg.open("frmLaidOut"));
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = reg.frame("frmLaidOut");
    ASSERT_NE(sub, nullptr);
    const QSize before = sub->size();
    EventCount requests(sub, QEvent::LayoutRequest);
    for (const char* text : {"", "HS", "OK", "HSW", ""}) {
        w->result->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(requests.count, 0);
    EXPECT_EQ(sub->size(), before);

    w->panel->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(sub->height(), before.height());
    EXPECT_GE(w->height(), 500);
}

namespace {

// Two boxes to move the focus between.
class TwoBoxes : public QWidget {
public:
    TwoBoxes()
    {
        resize(300, 120);
        first = new QLineEdit(QStringLiteral("0A"), this);
        second = new QLineEdit(QStringLiteral("0B"), this);
        second->move(0, 40);
    }
    QLineEdit* first;
    QLineEdit* second;
};

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// A focus move between two controls of the active window changes nothing its
// frame shows: the frame is not painted again. A move into another window
// still activates that one, and both frames show the change.
TEST_F(FramedWindows, AFocusMoveInsideTheActiveWindowLeavesItsFrameAloneOneIntoAnotherActivatesIt)
{
    area.activateWindow();
    reg.registerWindow("frmLeft", [] { return new TwoBoxes; });
    reg.registerWindow("frmRight", [] { return new TwoBoxes; });
    auto* left = static_cast<TwoBoxes*>(reg.open("frmLeft"));
    auto* right = static_cast<TwoBoxes*>(reg.open("frmRight"));
    QMdiSubWindow* leftFrame = reg.frame("frmLeft");
    QMdiSubWindow* rightFrame = reg.frame("frmRight");
    rightFrame->move(320, 0);
    right->first->setFocus(Qt::MouseFocusReason);
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), right->first);
    ASSERT_EQ(area.activeSubWindow(), rightFrame);

    EventCount rightPaints(rightFrame, QEvent::Paint);
    EventCount leftPaints(leftFrame, QEvent::Paint);
    for (QLineEdit* box : {right->second, right->first, right->second}) {
        box->setFocus(Qt::TabFocusReason);
        Settle();
        ASSERT_EQ(QApplication::focusWidget(), box);
    }
    EXPECT_EQ(rightPaints.count, 0);
    EXPECT_EQ(leftPaints.count, 0);
    EXPECT_EQ(area.activeSubWindow(), rightFrame);

    left->second->setFocus(Qt::MouseFocusReason);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), left->second);
    EXPECT_EQ(area.activeSubWindow(), leftFrame);
    EXPECT_TRUE(leftFrame->windowState() & Qt::WindowActive);
    EXPECT_FALSE(rightFrame->windowState() & Qt::WindowActive);
    EXPECT_GT(leftPaints.count, 0);
    EXPECT_GT(rightPaints.count, 0);

    // The frame itself given the focus hands it on to the window inside.
    rightFrame->setFocus(Qt::OtherFocusReason);
    Settle();
    EXPECT_EQ(area.activeSubWindow(), rightFrame);
    EXPECT_TRUE(rightFrame->isAncestorOf(QApplication::focusWidget()));
}
