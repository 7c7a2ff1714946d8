// The dynamic-tag window's CONFIGURATION REGISTERS pane against a simulated VX40GR tag:
// the register grid of each layout, reading all or one register, and the bit help.

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>

#include "DynTagWindowFixture.h"
#include "common/EventCount.h"
#include "widgets/BitGrid.h"
#include "shell/HexText.h"

namespace {

class RegisterPane : public DynTagWindow {
protected:
    QString Cell(int row, int column) const { return window->fgCFG->item(row - 1, column)->text(); }
    QStringList HelpNames() const
    {
        QStringList names;
        for (int b = 0; b < 8; ++b)
            names << window->fgCFGHelp->item(b, 1)->text();
        return names;
    }
    QString HelpBits() const
    {
        QString bits;
        for (int b = 0; b < 8; ++b)
            bits += window->fgCFGHelp->Value(b);
        return bits;
    }
    void ClickRow(int row)
    {
        emit window->fgCFG->cellClicked(row - 1, 1);
    }
};

TEST_F(RegisterPane, ReadAllVisitsTheMapOfEachLayoutAndFillsItsRows)
{
    struct Case {
        const char* product;
        int rows;
        QStringList pointers;
        const char* lastName;
    };
    for (const Case& c : {Case{"VX40GR16K", 14,
                               {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "0A", "0D", "0E", "0F"},
                               "LOCK_CFG"},
                          Case{"VX40GM64K", 9, {"03", "04", "05", "06", "07", "08", "09", "0A", "0F"}, "LOCK_CFG"}}) {
        window.reset();
        Open(c.product, {{"staticRegisters", {{"05", "A5"}}}});
        ASSERT_EQ(window->fgCFG->rowCount(), c.rows) << c.product;
        sim.ClearTrace();
        window->cmdReadAllCFG->click();
        QStringList sent;
        for (const QString& r : Requests())
            sent << r.right(2);
        EXPECT_EQ(sent, c.pointers) << c.product;
        ASSERT_EQ(View().size(), c.rows);
        for (int i = 0; i < c.rows; ++i)
            EXPECT_TRUE(View()[i].startsWith(c.pointers[i] + "   ")) << View()[i].toStdString();
        const int enda1 = dyntag::StaticRegisterRow(0x05, window->vx40gmLayout());
        EXPECT_EQ(Cell(enda1, 0), " 0x05");
        EXPECT_EQ(Cell(enda1, 1), "ENDA1");
        EXPECT_EQ(tw::RemoveBlanks(Cell(enda1, 2)), "A5") << c.product;
        EXPECT_EQ(Cell(c.rows, 1), c.lastName);
        // The help shows the last register read, and the pointer box its address.
        EXPECT_EQ(window->txtCFGHelp->text(), "LOCK_CFG");
        EXPECT_EQ(window->txtCFGAddress->text(), "0F");
        EXPECT_FALSE(window->txtCFGAddress->isReadOnly());
        EXPECT_TRUE(window->cmdReadAllCFG->isEnabled());
    }
}

TEST_F(RegisterPane, AFullReadHidesTheHelpOnceAndLeavesUnchangedBitsAsTheyAre)
{
    Open("VX40GR16K", {{"staticRegisters", {{"05", "A5"}}}});
    window->show();
    window->tabStripchoice->setCurrentIndex(3);
    QCoreApplication::processEvents();
    window->cmdReadAllCFG->click();
    ASSERT_TRUE(window->fgCFGHelp->isVisible());
    EventCount gridHides(window->fgCFGHelp, QEvent::Hide);
    EventCount nameHides(window->txtCFGHelp, QEvent::Hide);
    QTableWidgetItem* const firstName = window->fgCFGHelp->item(0, 1);
    int changedCells = 0;
    QObject::connect(window->fgCFGHelp->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         changedCells += (to.row() - from.row() + 1) * (to.column() - from.column() + 1);
                     });
    window->cmdReadAllCFG->click();
    // Emptied once before the read, then shown with each register as it comes.
    EXPECT_EQ(gridHides.count, 1);
    EXPECT_EQ(nameHides.count, 1);
    EXPECT_TRUE(window->fgCFGHelp->isVisible());
    EXPECT_EQ(window->txtCFGHelp->text(), "LOCK_CFG");
    EXPECT_EQ(window->fgCFGHelp->item(0, 1), firstName);
    EXPECT_EQ(HelpNames().first(), "LOCK_CFG");

    // Showing the same register again changes no cell.
    changedCells = 0;
    ClickRow(window->fgCFG->rowCount());
    EXPECT_EQ(changedCells, 0);
    EXPECT_EQ(window->txtCFGHelp->text(), "LOCK_CFG");
}

TEST_F(RegisterPane, ClickingARowShowsTheRegistersBits)
{
    Open("VX40GR16K", {{"staticRegisters", {{"05", "A5"}}}});
    window->cmdReadAllCFG->click();
    ClickRow(6);
    EXPECT_EQ(window->txtCFGHelp->text(), "ENDA1");
    EXPECT_EQ(window->txtCFGAddress->text(), "05");
    EXPECT_EQ(HelpBits(), "10100101");
    ClickRow(4);
    EXPECT_EQ(window->txtCFGHelp->text(), "RF_MNGT");
    EXPECT_EQ(window->txtCFGAddress->text(), "03");
    EXPECT_EQ(HelpNames(), (QStringList{"RF_DISABLE", "RF_SLEEP", "RFU", "RFU", "RFU", "RFU", "RFU", "RFU"}));

    window.reset();
    Open("VX40GM16K");
    ClickRow(1);
    EXPECT_EQ(window->txtCFGHelp->text(), "KILL");
    EXPECT_EQ(window->txtCFGAddress->text(), "03");
    EXPECT_EQ(HelpNames().mid(0, 2), (QStringList{"KILL_ERROR", "KILL_MUTE"}));
    EXPECT_EQ(HelpBits(), "");
}

TEST_F(RegisterPane, ReadOneRegisterByItsPointer)
{
    struct Case {
        const char* typed;
        const char* sent;
        const char* boxAfter;
        bool hasRow;
    };
    Open("VX40GR16K", {{"staticRegisters", {{"05", "3C"}}}});
    for (const Case& c : {Case{"5", "05", "05", true}, Case{"0B", "0B", "0B", false}, Case{"20", "20", "20", false}}) {
        window->txtCFGAddress->setText(c.typed);
        window->txtCFGHelp->clear();
        sim.ClearTrace();
        window->cmdReadCFG->click();
        EXPECT_EQ(Requests(), QStringList{QString("02A002") + c.sent}) << c.typed;
        EXPECT_EQ(View().size(), 1);
        EXPECT_TRUE(View().value(0).startsWith(QString(c.sent) + "   ")) << c.typed;
        EXPECT_EQ(window->txtCFGAddress->text(), c.boxAfter) << c.typed;
        EXPECT_EQ(window->txtCFGHelp->text(), c.hasRow ? "ENDA1" : "") << c.typed;
    }
    EXPECT_EQ(tw::RemoveBlanks(Cell(6, 2)), "3C");
}

TEST_F(RegisterPane, APointerThatIsNoHexReadsNothing)
{
    Open("VX40GR16K");
    window->txtCFGAddress->setText("X");
    sim.ClearTrace();
    window->cmdReadCFG->click();
    EXPECT_TRUE(Requests().isEmpty());
    EXPECT_EQ(dialogs.count(tw::DialogDouble::Kind::MsgBox), 1);
    EXPECT_TRUE(window->cmdReadCFG->isEnabled());
}

} // namespace
