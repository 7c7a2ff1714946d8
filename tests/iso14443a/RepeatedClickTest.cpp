// A click that shows what the window already shows repaints none of it: the
// console on screen, the same command twice, what the second one painted.

#include <QCoreApplication>
#include <QItemSelectionModel>

#include "ConsoleFixture.h"
#include "RepaintWatch.h"

namespace {

class RepeatedClick : public Console {
protected:
    // Whatever the last click left to lay out and paint is done.
    static void Settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void OpenOnScreen()
    {
        OpenType2({{"pages", {"030DD101", "09550174"}}});
        window->show();
        Settle();
        Activate();
        Settle();
    }
    void Read(const QString& start)
    {
        window->txtUserAddress[0]->setText(start);
        window->cmd_ISO14443A_Read->click();
        Settle();
    }
};

TEST_F(RepeatedClick, TheSameReadAgainRepaintsNeitherTheMemoryListNorTheAddressBoxes)
{
    OpenOnScreen();
    Read("04");
    const QStringList lines = ListLines();
    ASSERT_EQ(lines.size(), 4);
    sim.ClearTrace();
    RepaintWatch watch(window.get());
    Read("04");
    EXPECT_EQ(Requests(), QStringList{"300428"}) << "the read goes out all the same";
    EXPECT_EQ(ListLines(), lines);
    EXPECT_FALSE(watch.Painted(window->lstReadView));
    EXPECT_FALSE(watch.Painted(window->FraAddressRow));
    EXPECT_TRUE(window->lstReadView->isEnabled());
    EXPECT_FALSE(window->txtUserAddress[0]->isReadOnly());
    EXPECT_TRUE(window->txtUserAddress[0]->isEnabled());
}

TEST_F(RepeatedClick, TheSameReadAgainLeavesNoLineChosenAsAFreshListDoes)
{
    OpenOnScreen();
    Read("04");
    window->lstReadView->setCurrentRow(2);
    ASSERT_TRUE(window->lstReadView->currentItem());
    Read("04");
    EXPECT_EQ(window->lstReadView->currentItem(), nullptr);
    EXPECT_FALSE(window->lstReadView->selectionModel()->hasSelection());
}

TEST_F(RepeatedClick, AReadWhoseLinesDifferListsThem)
{
    OpenOnScreen();
    Read("04");
    Read("05");
    EXPECT_EQ(ListLines(), (QStringList{"0005   09 55 01 74 ", "0006   00 00 00 00 ", "0007   00 00 00 00 ",
                                        "0008   00 00 00 00 "}));
    ASSERT_TRUE(sim.LoadField(nlohmann::json{{"tags", nlohmann::json::array()}})) << sim.LastError();
    Read("05");
    EXPECT_EQ(ListLines(), (QStringList{"0005   error", "0006   error", "0007   error", "0008   error"}));
}

}  // namespace
