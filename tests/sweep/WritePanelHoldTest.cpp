// While a tag window's "Data in Page" panel waits for its write, the window's tag
// commands stay off: a command the user can still press meanwhile (an end of
// frame) goes out and leaves them off. The windows of the ISO15693 family that
// leave an end of frame to press while the panel is open (the ISO15693 window
// turns its own off), opened from their products.

#include "ProductWindowTest.h"

#include <QPushButton>
#include <QTabBar>

#include "iso15693/Iso15693FamilyWindow.h"

namespace {

struct FamilyWindow {
    const char* product;
    QString window;
};

const FamilyWindow kFamilyWindows[] = {
    {"VX40GM02K", tw::win::VX40GM},
    {"VX40GR04K", tw::win::VX40GR},
    {"VX40GR64K_cut1.1", tw::win::VX40GR_REVA},
    {"VX40GR02K-W1", tw::win::VX40GR_PWM},
};

class WritePanelHold : public ProductWindowTest {};

} // namespace

TEST_F(WritePanelHold, AnEndOfFrameWhileTheWritePanelWaitsLeavesTheTagCommandsOff)
{
    for (const FamilyWindow& row : kFamilyWindows) {
        SCOPED_TRACE(row.product);
        tw::OpenProductWindow(QString::fromLatin1(row.product));
        auto* w = qobject_cast<Iso15693FamilyWindow*>(tw::Windows().find(row.window));
        ASSERT_NE(w, nullptr);
        w->show();
        // The tab of the block commands.
        for (int tab = 0; tab < w->tabStripchoice->count() && !w->cmdShowWriteSingleBlockData->isVisible(); ++tab) {
            w->tabStripchoice->setCurrentIndex(tab);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(w->cmdShowWriteSingleBlockData->isVisible());
        w->cmdShowWriteSingleBlockData->click();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w->cmdReadSingleBlock->isEnabled());
        ASSERT_FALSE(w->tabStripchoice->isEnabled());
        int pressed = 0;
        for (QPushButton* eof : w->findChildren<QPushButton*>()) {
            if (eof->text() != QLatin1String("send EOF") || !eof->isVisible() || !eof->isEnabled())
                continue;
            const QString before = w->LogText();
            eof->click();
            QCoreApplication::processEvents();
            ++pressed;
            EXPECT_GT(w->LogText().size(), before.size()) << "the end of frame went out";
            EXPECT_FALSE(w->cmdReadSingleBlock->isEnabled());
            EXPECT_FALSE(w->tabStripchoice->isEnabled());
        }
        EXPECT_GT(pressed, 0) << "no end of frame to press while the panel is open";
        tw::Windows().close(row.window);
    }
}
