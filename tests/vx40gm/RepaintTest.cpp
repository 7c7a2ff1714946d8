// What a click of the VX40GM window asks Qt to do again when it is clicked once more with
// the same outcome: the lines, cells and labels that end as they were are neither painted
// nor laid out again, and nothing moves; what the user sees at the end stays as it was.

#include "RepaintWatch.h"
#include "Vx40gmFixture.h"
#include "shell/LogView.h"

#include <QElapsedTimer>
#include <QScrollBar>

namespace vx40gmtest {
namespace {

constexpr int kUserAreaTab = 2;
constexpr int kConfigurationTab = 3;

const nlohmann::json kRegisters = {{"registers", {"0D", "02", "00", "02", "3412", "01", "00", "A5"}}};

// What a list or grid was told of its lines or cells while it stands: any line or cell set
// again, added, taken away, or all of them emptied.
class ModelChanges {
public:
    explicit ModelChanges(QAbstractItemModel* model)
    {
        const auto count = [this] { ++changes; };
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connections_ << QObject::connect(model, signal, count);
        connections_ << QObject::connect(model, &QAbstractItemModel::dataChanged, count);
        connections_ << QObject::connect(model, &QAbstractItemModel::modelReset, count);
    }
    ~ModelChanges()
    {
        for (const auto& c : connections_)
            QObject::disconnect(c);
    }
    int changes = 0;

private:
    QList<QMetaObject::Connection> connections_;
};

class Vx40gmRepaint : public Vx40gmWindow {
protected:
    // Events handled until the watch has seen `changed` painted (the box every exchange
    // rewrites), so the click's paints have all been made.
    static void UntilPainted(const RepaintWatch& watch, const QWidget* changed)
    {
        QElapsedTimer waited;
        waited.start();
        while (!watch.Painted(changed) && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    // The click, and events handled until what it changed is painted.
    void ClickAndShow(QPushButton* button)
    {
        RepaintWatch watch(window);
        button->click();
        UntilPainted(watch, window->txt_VX40GM_request);
    }
};

TEST_F(Vx40gmRepaint, ARepeatedConfigurationReadSetsNoLineNorCellAgain)
{
    OpenOne("VX40GM02K", kRegisters);
    window->tabStripchoice->setCurrentIndex(kConfigurationTab);
    ClickAndShow(window->cmdReadALLConfig);
    ModelChanges lines(window->lstReadView->model());
    ModelChanges cells(window->fgCFG->model());
    RepaintWatch watch(window);
    window->cmdReadALLConfig->click();
    UntilPainted(watch, window->txt_VX40GM_request);
    ASSERT_TRUE(watch.Painted(window->txt_VX40GM_request));
    EXPECT_EQ(lines.changes, 0);
    EXPECT_EQ(cells.changes, 0);
    EXPECT_FALSE(watch.Painted(window->lblWriteTime));
    EXPECT_FALSE(watch.Painted(window->lblLoopCount));
    EXPECT_FALSE(watch.Moved(window->lstReadView));
    EXPECT_FALSE(watch.Moved(window->fgCFG));
    EXPECT_EQ(Lines(window->lstReadView),
              (QStringList{"0   0D          ", "1   02          ", "2   00          ", "3   02          ",
                           "4   34 12       ", "5   01          ", "6   00          ", "7   A5          "}));
    EXPECT_EQ(window->fgCFG->item(11, 3)->text(), " 3412h");
    EXPECT_EQ(window->fgCFG->item(16, 3)->text(), " A5h");
}

TEST_F(Vx40gmRepaint, ARepeatedRangeReadMovesNothingAndLeavesTheResultLabelAlone)
{
    OpenOne("VX40GM02K", {{"blocks", NumberedBlocks(64)}});
    window->tabStripchoice->setCurrentIndex(kUserAreaTab);
    SetRange("00", "13");
    ClickAndShow(window->cmdReadSingleBlock);
    RepaintWatch watch(window);
    window->cmdReadSingleBlock->click();
    UntilPainted(watch, window->txt_VX40GM_request);
    ASSERT_TRUE(watch.Painted(window->txt_VX40GM_request));
    // The list shows sixteen lines and its scroll bar both times: it is not laid out anew.
    EXPECT_FALSE(watch.Moved(window->lstReadView));
    EXPECT_FALSE(watch.Painted(window->lblWriteTime));
    EXPECT_FALSE(watch.Painted(window->lblLoopCount));
    const QStringList lines = Lines(window->lstReadView);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.first(), "04   04 04 04 04 ");
    EXPECT_EQ(lines.last(), "13   13 13 13 13 ");
    EXPECT_EQ(tw::App().gReadViewTop, 5);
}

// A block write empties the result label as it begins and says "OK" at its end: the
// label repaints, and nothing of the window is laid out again for it.
TEST_F(Vx40gmRepaint, ABlockWriteSetsItsResultLabelAgainWithoutLayingTheWindowOut)
{
    OpenOne("VX40GM02K", {{"blocks", NumberedBlocks(64)}});
    window->tabStripchoice->setCurrentIndex(kUserAreaTab);
    for (int block = 0; block < 2; ++block) {
        RepaintWatch settle(window);
        window->ISO15693_WriteSingleBlock(block, QStringLiteral("CA FE F0 0D "));
        UntilPainted(settle, window->txt_VX40GM_request);
    }
    UntilLaidOut(window);
    ASSERT_EQ(window->lblWriteTime->text(), "OK");
    RepaintWatch watch(window);
    window->ISO15693_WriteSingleBlock(2, QStringLiteral("CA FE F0 0D "));
    UntilPainted(watch, window->txt_VX40GM_request);
    EXPECT_EQ(window->lblWriteTime->text(), "OK");
    // The log pane asks for room once, when its lines first outgrow it.
    QStringList requests = watch.layoutRequests;
    requests.removeAll(QStringLiteral("tw::LogView "));
    EXPECT_TRUE(requests.isEmpty()) << requests.join(u", ").toStdString();
    EXPECT_FALSE(watch.Moved(window->lblWriteTime));
}

// Each press that lists what the tag answered, pressed again with the same answer: its
// list is told of no line, and shows the same lines.
TEST_F(Vx40gmRepaint, ARepeatedPressSetsNoLineOfItsListAgain)
{
    OpenOne("VX40GM02K", {{"blocks", NumberedBlocks(64)}});
    struct Case {
        const char* what;
        int tab;
        QPushButton* button;
        QListWidget* list;
        bool listsTheTag;
    };
    const Case cases[] = {
        {"Inventory", 0, window->cmdInventory, window->lstTransponderUID, true},
        {"Anticollision", 0, window->cmdAntiCollisionVX40GM, window->lstTransponderUID, true},
        {"Initiate", 0, window->cmdInitiate, window->lstTransponderUID, true},
        {"Get System Info", 1, window->cmdGetSystemInfo, window->lstSystemInfo, false},
        {"Inventory Read", kUserAreaTab, window->cmdInventoryRead, window->lstTransponderUIDinventoryRead, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->tabStripchoice->setCurrentIndex(c.tab);
        c.button->click();
        const QStringList before = Lines(c.list);
        ASSERT_FALSE(before.isEmpty());
        if (c.listsTheTag) {
            EXPECT_TRUE(before.last().endsWith(kUidA)) << before.last();
        }
        ModelChanges lines(c.list->model());
        c.button->click();
        EXPECT_EQ(lines.changes, 0);
        EXPECT_EQ(Lines(c.list), before);
    }
}

// An end of frame sent again: the empty loop count is not emptied again, which would
// repaint it and lay the log frame out for a one-frame exchange.
TEST_F(Vx40gmRepaint, ARepeatedEndOfFrameLeavesTheEmptyLoopCountAlone)
{
    OpenOne("VX40GM02K");
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        window->tabStripchoice->setCurrentIndex(button == 0 ? 0 : kUserAreaTab);
        window->cmdSendEOF[button]->click();
        QCoreApplication::processEvents();
        const qsizetype sent = window->LogText().count("SEND EOF");
        RepaintWatch watch(window);
        window->cmdSendEOF[button]->click();
        UntilPainted(watch, window->rtfVX40GMLogEdit);
        EXPECT_EQ(window->LogText().count("SEND EOF"), sent + 1);
        ASSERT_TRUE(watch.Painted(window->rtfVX40GMLogEdit));
        EXPECT_FALSE(watch.Painted(window->lblLoopCount));
        EXPECT_EQ(window->lblLoopCount->text(), "");
    }
}

// A list the user has moved in (a chosen line, a selection, scrolled down) starts afresh
// at the read's end, as when it was emptied and filled: no line chosen, at its top.
TEST_F(Vx40gmRepaint, AReadEndsTheChosenLineOfTheListAsBefore)
{
    OpenOne("VX40GM02K", kRegisters);
    window->tabStripchoice->setCurrentIndex(kConfigurationTab);
    window->cmdReadALLConfig->click();
    QCoreApplication::processEvents();
    window->lstReadView->setCurrentRow(6);
    window->cmdReadALLConfig->click();
    EXPECT_EQ(window->lstReadView->currentRow(), -1);
    EXPECT_TRUE(window->lstReadView->selectedItems().isEmpty());
    EXPECT_EQ(window->lstReadView->verticalScrollBar()->value(), 0);
    EXPECT_EQ(Lines(window->lstReadView).size(), 8);
}

// A line that cannot be chosen (the board's full-answer line) is not kept under a tag's
// text: the tag listed in its place can be chosen.
TEST_F(Vx40gmRepaint, ALineThatCannotBeChosenGivesWayToAChoosableOne)
{
    OpenOne("VX40GM02K");
    window->cmdInventory->click();
    QListWidget* list = window->lstTransponderUID;
    ASSERT_TRUE(list->item(list->count() - 1)->text().endsWith(kUidA));
    list->item(list->count() - 1)->setFlags(Qt::NoItemFlags);
    window->cmdInventory->click();
    QListWidgetItem* tag = list->item(list->count() - 1);
    EXPECT_TRUE(tag->text().endsWith(kUidA));
    EXPECT_TRUE(tag->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(tag->flags() & Qt::ItemIsEnabled);
}

// A range read stopped before its end leaves the list empty, as one that emptied it first.
TEST_F(Vx40gmRepaint, AStoppedRangeReadLeavesTheListEmpty)
{
    OpenOne("VX40GM02K", {{"blocks", NumberedBlocks(64)}});
    window->tabStripchoice->setCurrentIndex(kUserAreaTab);
    SetRange("00", "13");
    window->cmdReadSingleBlock->click();
    ASSERT_EQ(Lines(window->lstReadView).size(), 16);
    QObject::connect(window->txt_VX40GM_request, &QLineEdit::textChanged, window, [this](const QString& t) {
        if (t.endsWith("03"))
            window->cmdStopCommand->click();
    });
    window->cmdReadSingleBlock->click();
    EXPECT_TRUE(Lines(window->lstReadView).isEmpty());
    EXPECT_TRUE(window->cmdReadSingleBlock->isEnabled());
}

} // namespace
} // namespace vx40gmtest
