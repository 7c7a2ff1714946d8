// Where the VX40GM window shows its log, its memory view and its write panel: the log stays
// as wide as a block read's lines and in its place while the view lists a read and the
// panel opens and closes; the view shows a page of sixteen lines without a bar of its own.

#include <QScrollBar>

#include "Vx40gmFixture.h"
#include "shell/ExchangeLog.h"
#include "shell/ListRows.h"
#include "shell/LogView.h"

namespace vx40gmtest {
namespace {

constexpr int kUserAreaTab = 2;

class Vx40gmPlaces : public Vx40gmWindow {
protected:
    QRect Place(const QWidget* w) const { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }
    // The view shows its sixteen lines whole, and scrolls none of them by a bar of its own.
    void ExpectAPageInView() const
    {
        const QListWidget* view = window->lstReadView;
        ASSERT_EQ(view->count(), 16);
        EXPECT_GE(view->viewport()->height(), 16 * tw::ListRowHeight(view));
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    }
};

TEST_F(Vx40gmPlaces, TheLogKeepsItsWidthAndPlaceWhileTheViewListsAndTheWritePanelOpensAndCloses)
{
    OpenOne("VX40GM02K", {{"blocks", NumberedBlocks(64)}});
    window->show();
    window->tabStripchoice->setCurrentIndex(kUserAreaTab);
    QCoreApplication::processEvents();
    const tw::LogView* log = window->rtfVX40GMLogEdit;
    const QRect logPlace = Place(log);
    EXPECT_GE(log->width(), tw::LogPaneWidth(log));

    // A read of the whole memory lists its last page; the keys page back by sixteen.
    SetRange("00", "3F");
    window->cmdReadSingleBlock->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->lstReadView->isVisible());
    ExpectAPageInView();
    EXPECT_EQ(window->lstReadView->item(0)->text(), "30   30 30 30 30 ");
    window->lstReadView_KeyDown(33);
    QCoreApplication::processEvents();
    ExpectAPageInView();
    EXPECT_EQ(window->lstReadView->item(0)->text(), "20   20 20 20 20 ");
    EXPECT_EQ(window->lstReadView->item(15)->text(), "2F   2F 2F 2F 2F ");
    const QRect viewPlace = Place(window->lstReadView);
    EXPECT_EQ(Place(log), logPlace);

    // The panel opens under the view, beside the log, and leaves both where they were.
    SetRange("05", "05");
    window->cmdShowWriteSingleBlockData->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->fraPageWrite->isVisible());
    const QRect panel = Place(window->fraPageWrite);
    EXPECT_GE(panel.top(), viewPlace.bottom());
    EXPECT_GE(panel.left(), logPlace.right());
    EXPECT_EQ(Place(log), logPlace);
    EXPECT_EQ(Place(window->lstReadView), viewPlace);

    // The write lists its result in the view and closes the panel; nothing moves.
    window->PWData[0]->setText("CA FE F0 0D ");
    window->cmdWriteUser->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->fraPageWrite->isVisible());
    ASSERT_EQ(window->lstReadView->count(), 1);
    EXPECT_EQ(window->lstReadView->item(0)->text(), "05   (00) No error during Prog sequence");
    EXPECT_EQ(Place(window->lstReadView), viewPlace);
    EXPECT_EQ(Place(log), logPlace);
    EXPECT_GE(log->width(), tw::LogPaneWidth(log));
}

} // namespace
} // namespace vx40gmtest
