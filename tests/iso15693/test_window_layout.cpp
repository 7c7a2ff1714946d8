// The window's layout on a laptop's screen: it fits its load size, what the
// "User Mode" pane shows together (memory list and write-data panel) lies
// side by side, nothing moves when a list, a panel or a pane shows or hides,
// and the system information shows the whole UID.

#include "WindowFixture.h"

#include <QApplication>
#include <QHash>
#include <QScrollBar>

namespace {

// Where each shown control of the window stands, in the window's coordinates.
QHash<const QWidget*, QRect> Places(const QWidget* window)
{
    QHash<const QWidget*, QRect> out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        // A list's own viewport and scroll bars are the list's business.
        bool inner = false;
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            inner = inner || qobject_cast<const QAbstractScrollArea*>(p);
        if (!inner && w->isVisibleTo(window))
            out.insert(w, QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
    }
    return out;
}

// Controls shown in both states that stand elsewhere in the second ("" when none).
std::string Moved(const QHash<const QWidget*, QRect>& before, const QHash<const QWidget*, QRect>& after)
{
    QStringList moved;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = after.constFind(it.key());
        if (now != after.cend() && *now != it.value())
            moved << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(it.key()->metaObject()->className()),
                                                      it.key()->property("text").toString());
    }
    return moved.join(QStringLiteral(", ")).toStdString();
}

void Settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace

TEST_F(Iso15693Window, FitsItsLoadSizeForEveryProductLayout)
{
    for (const char* product : {"VLO2K", "VLOQ2K", "ZT52A64", "ZT52A64E"}) {
        OpenOne(product);
        const QSize need = window->minimumSizeHint();
        EXPECT_LE(need.width(), 951) << product;
        EXPECT_LE(need.height(), 697) << product;
        window.reset();
    }
}

TEST_F(Iso15693Window, MemoryListAndWritePanelStandApartAndNothingMoves)
{
    OpenOne("ZT52A64E");
    window->show();
    UserMode();
    Settle();
    const auto pane = Places(window.get());

    Range("0000", "000F");
    window->cmdReadMultipleBlocks->click();
    Settle();
    ASSERT_TRUE(window->lstReadView->isVisible());
    EXPECT_EQ(window->lstReadView->count(), 16);
    const auto withList = Places(window.get());
    EXPECT_EQ(Moved(pane, withList), "");

    window->cmdShowWriteSingleBlockData->click();
    Settle();
    ASSERT_TRUE(window->fraPageWrite->isVisible());
    ASSERT_TRUE(window->lstReadView->isVisible());   // Write Single Block keeps the list in view
    const auto withPanel = Places(window.get());
    EXPECT_FALSE(withPanel[window->lstReadView].intersects(withPanel[window->fraPageWrite]));
    EXPECT_EQ(Moved(withList, withPanel), "");
    // The list shows its sixteen lines without scrolling.
    EXPECT_EQ(window->lstReadView->verticalScrollBar()->maximum(), 0);

    // To the other pane and back: the frames of both panes keep their places.
    window->tabStripchoice->setCurrentIndex(0);
    Settle();
    const auto inventory = Places(window.get());
    EXPECT_EQ(Moved(pane, inventory), "");
    window->tabStripchoice->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(Moved(pane, Places(window.get())), "");
}

TEST_F(Iso15693Window, SystemInfoShowsTheWholeUid)
{
    for (const char* product : {"VLO2K", "ZT52A64E"}) {
        OpenOne(product);
        window->show();
        window->cmdGetSystemInfo->click();
        Settle();
        ASSERT_GT(window->lstSystemInfo->count(), 0) << product;
        EXPECT_EQ(window->lstSystemInfo->item(0)->text(), QString(" UID : \t\t") + kUidA) << product;
        // Every line fits: the list has nothing to scroll to sideways.
        EXPECT_EQ(window->lstSystemInfo->horizontalScrollBar()->maximum(), 0) << product;
        window.reset();
    }
}
