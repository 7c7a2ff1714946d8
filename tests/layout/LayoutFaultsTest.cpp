// The layout check itself, on small windows with one fault each: it finds
// what a person would see as broken and nothing in a sound window.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

#include "WindowWalk.h"
#include "shell/ExchangeLog.h"
#include "shell/GridColumns.h"
#include "shell/ListRows.h"
#include "shell/LogView.h"
#include "shell/WindowRegistry.h"

namespace {

struct Case {
    const char* what;
    std::function<void(QWidget*)> build;
    const char* finds;   // part of the fault text; "" for a sound window
};

const Case kCases[] = {
    {"sound window",
     [](QWidget* w) {
         (new QPushButton(QStringLiteral("Save Log"), w))->setGeometry(10, 10, 100, 28);
         (new QLabel(QStringLiteral("request ="), w))->setGeometry(10, 50, 100, 20);
     },
     ""},
    {"a button over a label",
     [](QWidget* w) {
         (new QPushButton(QStringLiteral("Save Log"), w))->setGeometry(10, 10, 100, 28);
         (new QLabel(QStringLiteral("request ="), w))->setGeometry(50, 20, 100, 20);
     },
     "overlap"},
    {"a caption cut by its label",
     [](QWidget* w) { (new QLabel(QStringLiteral("password number ="), w))->setGeometry(10, 10, 40, 20); },
     "needs"},
    {"a check box caption cut",
     [](QWidget* w) { (new QCheckBox(QStringLiteral("cumulative anticollision"), w))->setGeometry(10, 10, 60, 20); },
     "needs"},
    {"a frame title cut",
     [](QWidget* w) { (new QGroupBox(QStringLiteral("SYSTEM INFO for one transponder"), w))->setGeometry(10, 10, 60, 80); },
     "title"},
    {"a control outside its frame",
     [](QWidget* w) {
         auto* frame = new QGroupBox(QStringLiteral("AFI"), w);
         frame->setGeometry(10, 10, 120, 60);
         (new QPushButton(QStringLiteral("Write"), frame))->setGeometry(80, 20, 80, 24);
     },
     "lies outside"},
    {"a control squeezed by its layout",
     [](QWidget* w) {
         // A panel placed smaller than its layout needs.
         auto* panel = new QWidget(w);
         panel->setGeometry(0, 0, 60, 60);
         auto* layout = new QVBoxLayout(panel);
         for (int i = 0; i < 6; ++i)
             layout->addWidget(new QPushButton(QStringLiteral("Write Sector Password"), panel));
     },
     "squeezed"},
};

// The fault the case shows is among those found; a sound window has none.
void ExpectFinds(const char* what, const QStringList& faults, const char* finds)
{
    if (!*finds)
        EXPECT_TRUE(faults.isEmpty()) << what << ": " << faults.join(u'\n').toStdString();
    else
        EXPECT_TRUE(faults.join(u'\n').contains(QLatin1String(finds))) << what << ": " << faults.join(u'\n').toStdString();
}

} // namespace

TEST(LayoutFaults, FindsEachFaultAndNothingInASoundWindow)
{
    for (const Case& c : kCases) {
        QWidget window;
        window.resize(300, 200);
        c.build(&window);
        window.show();
        ExpectFinds(c.what, walk::LayoutFaults(&window, nullptr), c.finds);
    }
}

// ---- what a framed window misses on its screen --------------------------------

namespace {

// A window of a log of `logLines` lines over a filler and a button, wide
// enough for a block read's lines in its log unless `width` says otherwise.
QWidget* LaidOutWindow(int logLines, int leastHeight, int width = 600)
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    auto* log = new tw::ExchangeLog(w);
    log->pane()->setMinimumHeight(tw::LogPaneHeight(log->pane(), logLines));
    log->pane()->setMaximumHeight(tw::LogPaneHeight(log->pane(), logLines));
    layout->addWidget(log->pane());
    auto* filler = new QWidget(w);
    filler->setMinimumHeight(leastHeight);
    layout->addWidget(filler);
    layout->addWidget(new QPushButton(QStringLiteral("Save Log"), w));
    w->resize(width, 360);
    return w;
}

// A window with a memory list (its tool tip says it pages through memory)
// of `rows` lines in view, `width` wide, sixteen lines of `line` listed.
QWidget* WindowWithMemoryList(int rows, int width, const QString& line)
{
    auto* w = new QWidget;
    auto* list = new QListWidget(w);
    list->setToolTip(QStringLiteral("Use the arrow keys and PgUp-PgDwn keys to navigate in memory."));
    for (int i = 0; i < 16; ++i)
        list->addItem(line);
    list->setGeometry(10, 10, width, tw::ListHeightForRows(list, rows));
    w->resize(400, 400);
    return w;
}

// A window of a read-only text box over a button, `lines` lines high and
// `width` wide (0: as wide as a block read's lines need at its tab stops):
// a log the log helpers made when `made`, else a box that only shows `text`.
QWidget* WindowWithTextBox(bool made, int lines, int width, const QString& text = {})
{
    auto* w = new QWidget;
    auto* layout = new QVBoxLayout(w);
    auto* box = new QTextEdit(w);
    if (made) {
        tw::MakeLogBox(box, 48);
    } else {
        box->setReadOnly(true);
        box->setLineWrapMode(QTextEdit::NoWrap);
        box->setTabStopDistance(48);
    }
    box->setPlainText(text);
    box->setFixedSize(width > 0 ? width : tw::LogBoxWidth(box), tw::LogBoxHeight(box, lines));
    layout->addWidget(box);
    layout->addWidget(new QPushButton(QStringLiteral("Save Log"), w));
    layout->addStretch();
    w->resize(600, 360);
    return w;
}

// A window of a table of register rows (" 0x00" to " 0x13" beside a register's
// name and its value), each column as wide as its texts need, and the table as
// wide as its columns and `rows` rows high; `change` then spoils it.
QWidget* WindowWithTable(int rows, const std::function<void(QTableWidget*)>& change = {})
{
    auto* w = new QWidget;
    auto* table = new QTableWidget(20, 3, w);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setHorizontalHeaderLabels({QStringLiteral("ADDRESS"), QStringLiteral("NAME"), QStringLiteral("VALUE")});
    table->verticalHeader()->hide();
    for (int r = 0; r < 20; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QStringLiteral(" 0x%1").arg(QString::number(r, 16).toUpper(), 2, u'0')));
        table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("MB_CTRL_Dyn")));
        table->setItem(r, 2, new QTableWidgetItem(QStringLiteral(" A5 ")));
    }
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, tw::ColumnTextWidth(table, c));
    const int bar = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    table->setGeometry(10, 10, tw::CellsSize(table).width() + bar,
                       table->horizontalHeader()->sizeHint().height() + rows * table->rowHeight(0)
                           + 2 * table->frameWidth());
    if (change)
        change(table);
    w->resize(500, 440);
    return w;
}

// A window with a read-only box across it that holds a read's answer too long for it, its
// cursor where setText leaves it (at the end) or at its start.
QWidget* WindowWithWideAnswer(bool home)
{
    auto* w = new QWidget;
    auto* box = new QLineEdit(w);
    box->setReadOnly(true);
    box->setText(QStringLiteral("8044") + QString(160, u'A') + QStringLiteral("FDFE03"));
    if (home)
        box->setCursorPosition(0);
    box->setGeometry(10, 10, 380, 22);
    w->resize(400, 300);
    return w;
}

// Two entries as the emulation's log file holds them.
const QString kEntries = QStringLiteral("12-28-2026 15:27:07\tECHO\t\t\t\t>>> QA70NXDll_CVCMD, 0155\n"
                                        "\t\t\t\t\t\t\t<<< 5500\n");

struct ScreenCase {
    const char* what;
    std::function<QWidget*()> build;
    const char* finds;   // part of the fault text; "" for a sound window
};

const ScreenCase kScreenCases[] = {
    {"sound window", [] { return LaidOutWindow(8, 20); }, ""},
    {"a log of three lines", [] { return LaidOutWindow(3, 20); }, "log pane"},
    {"a log too narrow for a block read's request", [] { return LaidOutWindow(8, 20, 200); },
     "the line \">>> QA70NXDLL_SENDRECEIVE, 02200F\" is cut"},
    {"a log box of eight lines as wide as a block read needs", [] { return WindowWithTextBox(true, 8, 0); }, ""},
    {"a log box of three lines", [] { return WindowWithTextBox(true, 3, 0); }, "the log box"},
    {"a log box too narrow for a block read's request", [] { return WindowWithTextBox(true, 8, 200); },
     "the line \">>> QA70NXDLL_SENDRECEIVE, 02200F\" is cut"},
    // Measured at the box's own tab stops: as wide as tabs of 48 px need, too
    // narrow once they stop every 80 px.
    {"a log box whose tabs grew",
     [] {
         QWidget* w = WindowWithTextBox(true, 8, 0);
         w->findChild<QTextEdit*>()->setTabStopDistance(80);
         return w;
     },
     "the line \">>> QA70NXDLL_SENDRECEIVE, 02200F\" is cut"},
    // A text box that shows a log's entries is a log, whoever made it; one
    // that shows other text is not.
    {"a text box of entries too narrow", [] { return WindowWithTextBox(false, 8, 200, kEntries); },
     "the line \">>> QA70NXDLL_SENDRECEIVE, 02200F\" is cut"},
    {"a text box of entries, three lines high", [] { return WindowWithTextBox(false, 3, 0, kEntries); }, "the log box"},
    {"a narrow low text box of other text",
     [] { return WindowWithTextBox(false, 3, 200, QStringLiteral("D1 01 08 54 02 65 6E\n\tHello >>> there")); }, ""},
    {"a layout that needs more than the load size", [] { return LaidOutWindow(8, 300); }, "load size"},
    {"a button below the frame's view",
     [] {
         auto* w = new QWidget;
         (new QPushButton(QStringLiteral("Write"), w))->setGeometry(10, 600, 100, 28);
         w->resize(400, 640);
         return w;
     },
     "out of view"},
    {"an answer cut by its box",
     [] {
         auto* w = new QWidget;
         auto* box = new QLineEdit(QStringLiteral("800298A8"), w);
         box->setReadOnly(true);
         box->setGeometry(10, 10, 30, 22);
         w->resize(400, 300);
         return w;
     },
     "is cut"},
    // A box across most of the window cannot grow: its answer scrolls, and shows its start.
    {"a wide answer shown from its end",
     [] { return WindowWithWideAnswer(false); },
     "not from its start"},
    {"a wide answer shown from its start", [] { return WindowWithWideAnswer(true); }, ""},
    {"a window taller than its frame's view",
     [] {
         auto* w = new QWidget;
         (new QPushButton(QStringLiteral("Clear Log"), w))->setGeometry(10, 10, 100, 28);
         (new QPushButton(QStringLiteral("Save Log"), w))->setGeometry(10, 860, 100, 28);
         w->resize(400, 900);
         return w;
     },
     "the frame scrolls"},
    {"a memory list of eight lines",
     [] { return WindowWithMemoryList(8, 300, QStringLiteral("0004   03 0D D1 01 ")); },
     "lines in view (at least 16)"},
    {"a memory list whose lines are cut",
     [] { return WindowWithMemoryList(16, 60, QStringLiteral("0004   03 0D D1 01 ")); },
     "is cut"},
    {"a memory list of sixteen whole lines",
     [] { return WindowWithMemoryList(16, 300, QStringLiteral("0004   03 0D D1 01 ")); },
     ""},
    // A table's rows below its view are reached by its own scroll bar; its
    // texts are whole across, each within its cell and in view.
    {"a table of whole cells, its last rows reached by its own bar", [] { return WindowWithTable(12); }, ""},
    {"a table of whole cells, every row in view", [] { return WindowWithTable(20); }, ""},
    {"a name cut by its column",
     [] { return WindowWithTable(12, [](QTableWidget* t) { t->setColumnWidth(1, t->columnWidth(1) - 8); }); },
     "the cell \"MB_CTRL_Dyn\" is cut"},
    {"a value beside a check box cut",
     [] {
         return WindowWithTable(12, [](QTableWidget* t) { t->item(3, 2)->setCheckState(Qt::Checked); });
     },
     "the cell \"A5\" is cut"},
    {"a heading cut by its column",
     [] {
         return WindowWithTable(12, [](QTableWidget* t) {
             t->horizontalHeaderItem(2)->setText(QStringLiteral("VALUE READ LAST"));
         });
     },
     "the heading \"VALUE READ LAST\" is cut"},
    {"a column beyond the table's view, reached only by scrolling sideways",
     [] {
         return WindowWithTable(12, [](QTableWidget* t) {
             t->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
             t->resize(t->width() - t->columnWidth(2) / 2, t->height());
         });
     },
     "the cell \"A5\" is cut"},
    // A heading stands in the middle of its column: half in view is cut.
    {"a heading of a column partly beyond the table's view",
     [] {
         return WindowWithTable(12, [](QTableWidget* t) {
             t->setColumnWidth(2, t->columnWidth(2) + 200);
             t->horizontalScrollBar()->setValue(0);
         });
     },
     "the heading \"VALUE\" is cut"},
    {"rows below the table's view with no bar to reach them",
     [] {
         return WindowWithTable(12, [](QTableWidget* t) { t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); });
     },
     "the cell \"0x0C\" of row 12 is out of view"},
    {"rows lower than their text",
     [] {
         return WindowWithTable(20, [](QTableWidget* t) {
             t->verticalHeader()->setMinimumSectionSize(1);
             t->setRowHeight(4, t->fontMetrics().height() / 2);
         });
     },
     "the cell \"0x04\" of row 4 is out of view"},
};

} // namespace

TEST(ScreenFaults, FindsWhatAFramedWindowMissesAndNothingInASoundOne)
{
    for (const ScreenCase& c : kScreenCases) {
        QMdiArea area;
        area.resize(800, 500);
        area.show();
        tw::WindowRegistry registry;
        registry.setMdiArea(&area);
        registry.registerWindow(QStringLiteral("window"), c.build);
        QWidget* window = registry.open(QStringLiteral("window"));
        QCoreApplication::processEvents();
        ExpectFinds(c.what, walk::ScreenFaults(window, registry.frame(QStringLiteral("window"))), c.finds);
        registry.clear();
    }
}
