// Closing the PWM window while a write over a range of blocks goes on: the write stops at
// its next block and the window closes once it has.

#include <QCloseEvent>
#include <QThread>
#include <QTimer>

#include "PwmWindowFixture.h"
#include "shell/Busy.h"

namespace {

TEST_F(PwmWindow, ClosingDuringARangeWriteStopsItAtTheNextBlock)
{
    Open("VX40GR02K-W2");
    Tab(3);
    window->txtUserSingleAddress[0]->setText("00");
    window->txtUserSingleAddress[1]->setText("3F");
    window->show();
    int closeAt = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (closeAt < 0 && window->busy() && Requests().size() >= 3) {
            closeAt = int(Requests().size());
            window->close();
        }
    });
    watch.start(0);
    WriteThroughPanel(window->cmdShowWriteSingleBlockData, "A1 B2 C3 D4 ");
    watch.stop();
    ASSERT_GE(closeAt, 3) << "the write ended before the close";
    EXPECT_LE(Requests().size() - closeAt, 1) << "the write went on after the close";
    EXPECT_EQ(Tag()["blocks"][0], "A1B2C3D4");
    EXPECT_NE(Tag()["blocks"][0x3F], "A1B2C3D4") << "the last block of the range is left as it was";
    for (int i = 0; i < 20 && window->isVisible(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_FALSE(window->isVisible()) << "the window closes once the write has stopped";
}

} // namespace
