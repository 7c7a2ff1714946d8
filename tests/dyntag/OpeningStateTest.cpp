// What each silicon revision's dynamic-tag window shows when it opens and as its panes and
// demos are chosen: the read view, the demos' boxes, the frames and labels of its own form,
// and a line of the read view copied by a double-click.

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>

#include "DynTagWindowFixture.h"
#include "dyntag/DynTagDemoPanel.h"
#include "shell/ListRows.h"
#include "widgets/MemoryList.h"

namespace {

struct Revision {
    const char* product;
    bool earlier;
};
const Revision kRevisions[] = {{"VX40GR64K", false}, {"VX40GR64K_cut1.1", true}};

constexpr int kEepromTab = 2;
constexpr int kDemosTab = 7;

using OpeningState = DynTagWindow;

QStringList FrameTitles(const QWidget* window)
{
    QStringList out;
    for (const QGroupBox* box : window->findChildren<QGroupBox*>())
        out << box->title();
    return out;
}

QStringList LabelTexts(const QWidget* window)
{
    QStringList out;
    for (const QLabel* label : window->findChildren<QLabel*>())
        out << label->text();
    return out;
}

} // namespace

TEST_F(OpeningState, TheReadViewShowsOnlyOnceACommandListsIntoIt)
{
    for (const Revision& r : kRevisions) {
        Open(r.product);
        ASSERT_NE(window, nullptr) << r.product;
        EXPECT_FALSE(window->lstReadView->isVisibleTo(window.get())) << r.product;
        window->tabStripchoice->setCurrentIndex(kEepromTab);
        window->txtUserSingleAddress[0]->setText(QStringLiteral("00"));
        window->txtUserSingleAddress[1]->setText(QStringLiteral("03"));
        window->cmdReadSingleBlock->click();
        EXPECT_TRUE(window->lstReadView->isVisibleTo(window.get())) << r.product;
        EXPECT_EQ(window->lstReadView->count(), 4) << r.product;
    }
}

TEST_F(OpeningState, TheReadViewShowsEveryLineOfAPageAndScrollsByTheBuffersBarOnly)
{
    for (const Revision& r : kRevisions) {
        Open(r.product);
        window->show();
        QCoreApplication::processEvents();
        window->tabStripchoice->setCurrentIndex(kEepromTab);
        window->txtUserSingleAddress[0]->setText(QStringLiteral("00"));
        window->txtUserSingleAddress[1]->setText(QStringLiteral("3F"));
        window->cmdReadSingleBlock->click();
        QCoreApplication::processEvents();
        QListWidget* list = window->lstReadView;
        ASSERT_EQ(list->count(), 16) << r.product;
        // The paging keys move the view by sixteen lines: all of them are in view, and the
        // list's own bar, which would move them under the page, stays hidden.
        EXPECT_GE(list->viewport()->height(), iso15693::MemoryList::kLines * tw::ListRowHeight(list)) << r.product;
        EXPECT_FALSE(list->verticalScrollBar()->isVisible()) << r.product;
        auto* view = dynamic_cast<iso15693::MemoryView*>(list);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->bufferBar()->isVisible()) << r.product;
        const QRect last = list->visualItemRect(list->item(15));
        EXPECT_LE(last.bottom(), list->viewport()->height()) << r.product;
        window->hide();
    }
}

TEST_F(OpeningState, ADoubleClickOnAReadViewLineCopiesItWhole)
{
    for (const Revision& r : kRevisions) {
        Open(r.product);
        window->tabStripchoice->setCurrentIndex(kEepromTab);
        window->txtUserSingleAddress[0]->setText(QStringLiteral("00"));
        window->txtUserSingleAddress[1]->setText(QStringLiteral("03"));
        window->cmdReadSingleBlock->click();
        ASSERT_EQ(window->lstReadView->count(), 4) << r.product;
        QApplication::clipboard()->clear();
        QListWidgetItem* line = window->lstReadView->item(2);
        window->lstReadView->setCurrentItem(line);
        emit window->lstReadView->itemDoubleClicked(line);
        EXPECT_EQ(QApplication::clipboard()->text(), line->text()) << r.product;
        EXPECT_TRUE(line->text().startsWith(QLatin1String("02   "))) << line->text().toStdString();
    }
}

TEST_F(OpeningState, TheDemosPaneOffersNoPollingBoxAndEachRevisionItsOwnFirstChoice)
{
    for (const Revision& r : kRevisions) {
        Open(r.product);
        window->tabStripchoice->setCurrentIndex(kDemosTab);
        dyntag::DynTagDemoPanel* panel = window->demoPanel;
        EXPECT_FALSE(panel->chkWithPoillingOnRegister->isVisibleTo(window.get())) << r.product;
        // The earlier window opens with no demo chosen; the current one with the first.
        EXPECT_EQ(panel->optDemo[0]->isChecked(), !r.earlier) << r.product;
        for (int i = 1; i < 5; ++i)
            EXPECT_FALSE(panel->optDemo[i]->isChecked()) << r.product << " demo " << i;
        // START runs the data transfer all the same.
        EXPECT_TRUE(panel->cmd_START_R2H_DEMOS->isVisibleTo(window.get())) << r.product;
    }
}

TEST_F(OpeningState, OnTheEarlierDemosPaneFastDataRateShowsOnlyForTheHostToReaderImage)
{
    Open("VX40GR64K_cut1.1");
    dyntag::DynTagDemoPanel* panel = window->demoPanel;
    QCheckBox* fast = window->chkFastOption;
    EXPECT_TRUE(fast->isVisibleTo(window.get())) << "on the first pane";
    window->tabStripchoice->setCurrentIndex(kDemosTab);
    EXPECT_FALSE(fast->isVisibleTo(window.get())) << "no demo chosen";
    panel->optDemo[0]->click();
    EXPECT_FALSE(fast->isVisibleTo(window.get())) << "R2H Data Transfer";
    panel->optDemo[3]->click();
    EXPECT_TRUE(fast->isVisibleTo(window.get())) << "H2R Image transfer";
    window->tabStripchoice->setCurrentIndex(0);
    EXPECT_TRUE(fast->isVisibleTo(window.get())) << "back on the first pane";
    window->tabStripchoice->setCurrentIndex(kDemosTab);
    EXPECT_TRUE(fast->isVisibleTo(window.get())) << "H2R Image transfer still chosen";
    panel->optDemo[2]->click();
    EXPECT_FALSE(fast->isVisibleTo(window.get())) << "R2H Image Transfer";
}

TEST_F(OpeningState, EachRevisionShowsTheFramesAndLabelsOfItsOwnForm)
{
    // The frames of the request and answer boxes, of the GPO commands and of the two
    // dynamic registers, then the labels of the request and answer boxes.
    const QStringList currentFrames{"Request / Answer", "MANAGE GPO", "DYNAMIC REGISTER : EH_CTRL_Dyn",
                                    "DYNAMIC REGISTER : GPO_CTRL_Dyn"};
    const QStringList earlierFrames{"   MANAGE GPO COMMANDS   ", "   MANAGE EH COMMANDS   "};
    const QStringList currentLabels{"Request", "Answer"}, earlierLabels{"request =", "answer ="};
    for (const Revision& r : kRevisions) {
        Open(r.product);
        const QStringList frames = FrameTitles(window.get()), labels = LabelTexts(window.get());
        for (const QString& f : r.earlier ? earlierFrames : currentFrames)
            EXPECT_TRUE(frames.contains(f)) << r.product << ": " << f.toStdString();
        for (const QString& f : r.earlier ? currentFrames : earlierFrames)
            EXPECT_FALSE(frames.contains(f)) << r.product << ": " << f.toStdString();
        for (const QString& l : r.earlier ? earlierLabels : currentLabels)
            EXPECT_TRUE(labels.contains(l)) << r.product << ": " << l.toStdString();
    }
}

TEST_F(OpeningState, TheEarlierMailboxControlBoxTakesOneHexByte)
{
    for (const Revision& r : kRevisions) {
        Open(r.product);
        QLineEdit* box = window->txtDynCFG_0x0D;
        EXPECT_EQ(box->isReadOnly(), !r.earlier) << r.product;
        EXPECT_EQ(box->maxLength(), 2) << r.product;
        if (!r.earlier)
            continue;
        box->clear();
        // The key filter drops what is no hex digit; the box left, one byte of two digits.
        const std::pair<int, const char*> keys[] = {{Qt::Key_G, "g"}, {Qt::Key_A, "a"}, {Qt::Key_Z, "z"}};
        for (const auto& [key, text] : keys) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text().toUpper(), "A");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
        EXPECT_EQ(box->text(), "0A");
    }
}
