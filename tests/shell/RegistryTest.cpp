#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCoreApplication>
#include <QCloseEvent>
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
    EXPECT_EQ(area.subWindowList().first()->widget(), a);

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

    // A window that unloads itself takes its frame along.
    QWidget* a2 = reg.open("frmA");
    a2->close();
    EXPECT_EQ(reg.find("frmA"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(area.subWindowList().size(), 0);
    EXPECT_EQ(gUnloaded, 3);
    reg.setMdiArea(nullptr);
}
