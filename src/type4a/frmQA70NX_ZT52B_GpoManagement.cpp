#include "type4a/frmQA70NX_ZT52B_GpoManagement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/BoardWait.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/WindowClose.h"
#include "type4a/ResultIndicator.h"
#include "type4a/GridCell.h"

namespace {

using type4a::SetCell;

constexpr int kTwipsPerPixel = 15;
constexpr int kLoadWidth = 18015 / kTwipsPerPixel;
constexpr int kLoadHeight = 11175 / kTwipsPerPixel;

// A row of a system-file grid: its index and name, and the bytes of the file
// it shows.
struct FieldRow {
    const char* index;
    const char* name;
    int first;
    int count;
};
const FieldRow kZt52bRows[] = {{"0x00", "length", 0, 2},       {"0x01", "i2c protect", 2, 1},
                               {"0x02", "i2c wdg", 3, 1},      {"0x03", "GPO", 4, 1},
                               {"0x04", "CV reserved", 5, 1},  {"0x05", "RF enable", 6, 1},
                               {"0x06", "NDEF File Nb", 7, 1}, {"0x07", "UID", 8, 7},
                               {"0x08", "Memory Size", 15, 2}, {"0x09", "Product Code", 17, 1}};
constexpr int kZt52bGpoRow = 3;
const FieldRow kPlixRows[] = {{"0x00", "length", 0, 2},      {"0x01", "GPO", 2, 1},
                              {"0x02", "CNTR_CRTL", 3, 1},   {"0x03", "COUNTER", 4, 3},
                              {"0x06", "VERSION", 7, 1},     {"0x07", "UID", 8, 7},
                              {"0x0E", "Memory Size", 15, 2}, {"0x0F", "Product Code", 17, 1}};
constexpr int kPlixGpoRow = 1;
constexpr int kZt52bLength = 0x11;
constexpr int kPlixLength = 0x12;

// A grid that tells the width its column's cells want.
class FieldGrid : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    using QTableWidget::sizeHintForColumn;
};

template <size_t N>
QTableWidget* Grid(const FieldRow (&rows)[N], QWidget* parent)
{
    auto* g = new FieldGrid(int(N) + 1, 4, parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    const char* header[] = {"Index", "Name", "Value", "Comment"};
    for (int c = 0; c < 4; ++c)
        SetCell(g, 0, c, QLatin1String(header[c]));
    for (size_t r = 0; r < N; ++r) {
        SetCell(g, int(r) + 1, 0, QLatin1String(rows[r].index));
        SetCell(g, int(r) + 1, 1, QLatin1String(rows[r].name));
    }
    return g;
}

// The design's column widths, widened where a cell's text would be cut. Each
// column is given its width once: a column that keeps its width neither lays
// the grid out again nor repaints it.
void SetWidths(QTableWidget* g, std::initializer_list<int> twips)
{
    int c = 0;
    for (int w : twips) {
        const int width = std::max(w / kTwipsPerPixel, static_cast<FieldGrid*>(g)->sizeHintForColumn(c));
        if (g->columnWidth(c) != width)
            g->setColumnWidth(c, width);
        ++c;
    }
}

}  // namespace

frmQA70NX_ZT52B_GpoManagement::frmQA70NX_ZT52B_GpoManagement(QWidget* parent)
    : QWidget(parent), seq_(tw::LinkWindow::frmQA70NX_ZT52B_GpoManagement, &log_)
{
    setObjectName(QStringLiteral("frmQA70NX_ZT52B_GpoManagement"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));

    lblTitle = type4a::TitleLabel(QStringLiteral("GPO MANAGEMENT"), this);

    fraPasswordManagement = new QGroupBox(this);
    FraRead = new QGroupBox(QStringLiteral("Frame1"), fraPasswordManagement);
    FraZT52BSystemFileInfo = new QGroupBox(FraRead);
    fgZT52BSystemFileInfo = Grid(kZt52bRows, FraZT52BSystemFileInfo);
    FraPLIX2KLSystemFileInfo = new QGroupBox(FraRead);
    fgPLIX2KLSystemFileInfo = Grid(kPlixRows, FraPLIX2KLSystemFileInfo);
    lblReadAccessRight = new QLabel(QStringLiteral("READ ACCESS RIGHT MANAGEMENT ON NDEF FILE : "), FraRead);
    cmdReadSystemFile = new QPushButton(QStringLiteral("READ SYSTEM FILE"), FraRead);
    shpCheckSetReadLockStatus = new QFrame(FraRead);
    shpCheckSetReadLockStatus->setFrameShape(QFrame::Box);
    lblCheckSetReadLockStatus = new QLabel(QStringLiteral("RESULT"), shpCheckSetReadLockStatus);
    lblCheckSetReadLockStatus->setAlignment(Qt::AlignCenter);
    cmdClearLog = new QPushButton(QStringLiteral("clear log"), this);
    tw::WorksWhileBoardWaits(cmdClearLog);  // the log is cleared beside the board
    rtfGPOmanagementLogEdit = log_.pane();
    rtfGPOmanagementLogEdit->setParent(this);

    auto* shapeLayout = new QHBoxLayout(shpCheckSetReadLockStatus);
    shapeLayout->addWidget(lblCheckSetReadLockStatus);
    shpCheckSetReadLockStatus->setMinimumWidth(lblCheckSetReadLockStatus->fontMetrics().horizontalAdvance(
                                                   QStringLiteral("Error during process")) + 24);

    (new QVBoxLayout(FraZT52BSystemFileInfo))->addWidget(fgZT52BSystemFileInfo);
    (new QVBoxLayout(FraPLIX2KLSystemFileInfo))->addWidget(fgPLIX2KLSystemFileInfo);
    auto* read = new QGridLayout(FraRead);
    read->addWidget(lblReadAccessRight, 0, 0, 1, 2);
    read->addWidget(FraZT52BSystemFileInfo, 1, 0);
    read->addWidget(FraPLIX2KLSystemFileInfo, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReadSystemFile);
    buttons->addWidget(shpCheckSetReadLockStatus);
    buttons->addStretch();
    read->addLayout(buttons, 2, 0, 1, 2);
    (new QVBoxLayout(fraPasswordManagement))->addWidget(FraRead);

    auto* logRow = new QHBoxLayout;
    logRow->addStretch();
    logRow->addWidget(cmdClearLog);
    auto* main = new QVBoxLayout(this);
    main->addWidget(lblTitle);
    main->addWidget(fraPasswordManagement, 3);
    main->addLayout(logRow);
    main->addWidget(rtfGPOmanagementLogEdit, 2);

    connect(cmdReadSystemFile, &QPushButton::clicked, this, [this] { cmdReadSystemFile_Click(); });
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { cmdClearLog_Click(); });

    Form_Load();
    resize(kLoadWidth, kLoadHeight);
}

frmQA70NX_ZT52B_GpoManagement::~frmQA70NX_ZT52B_GpoManagement() = default;

void frmQA70NX_ZT52B_GpoManagement::Form_Load()
{
    seq_.gBlockNumberValue = 0;
    readWidthsSet_ = false;
    log_.ClearLog();
    SetWidths(fgZT52BSystemFileInfo, {600, 600, 1600, 2600});
    SetWidths(fgPLIX2KLSystemFileInfo, {600, 600, 1600, 2600});
    type4a::ShowResult(shpCheckSetReadLockStatus, lblCheckSetReadLockStatus, type4a::Result::Neutral);
}

void frmQA70NX_ZT52B_GpoManagement::cmdClearLog_Click() { log_.ClearLog(); }

void frmQA70NX_ZT52B_GpoManagement::Stop(const QString& note)
{
    type4a::StopSequence(seq_, shpCheckSetReadLockStatus, lblCheckSetReadLockStatus, note);
    // A read that stopped shows no system file: not the one an earlier read found.
    FillGrid(fgZT52BSystemFileInfo, QString(), true);
    FillGrid(fgPLIX2KLSystemFileInfo, QString(), false);
}

void frmQA70NX_ZT52B_GpoManagement::cmdReadSystemFile_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    type4a::ShowResult(shpCheckSetReadLockStatus, lblCheckSetReadLockStatus, type4a::Result::Neutral);
    seq_.LineBreak();
    seq_.gBlockNumberValue = 0;

    switch (seq_.ActivateType4Tag()) {
    case type4a::Activated::Yes: break;
    case type4a::Activated::No: return Stop(QLatin1String(type4a::kAnticolStopped));
    case type4a::Activated::Broken: return Stop(QLatin1String(type4a::kErrorDuringProcess));
    }
    if (const QString stop = type4a::ReadCapabilityContainer(seq_); !stop.isEmpty())
        return Stop(stop);

    if (isodep::SelectFile(type4a::Type4PortOf(seq_), "SYSTEM", QStringLiteral("E101")))
        return Stop(QLatin1String(type4a::kNoAnswer));
    const QString lengthAnswer = seq_.Step(QStringLiteral("NFC SEND I-Block - Read SYSTEM file length"),
                                           QStringLiteral("00B0000002"));
    if (!seq_.Accept(lengthAnswer))
        return Stop(QLatin1String(type4a::kNoAnswer));
    const QString lengthText = lengthAnswer.mid(2, 4);
    bool ok = false;
    const int length = lengthText.toInt(&ok, 16);
    if (!ok || lengthText.size() != 4)
        return Stop(QLatin1String(type4a::kErrorDuringProcess));
    if (length == 0)
        return Stop(QLatin1String(type4a::kEmptyMessage));
    const QString answer = seq_.Step(QStringLiteral("NFC SEND I-Block - Read SYSTEM file"),
                                     QStringLiteral("00B00000") + tw::HexFormatN(length, 2));
    if (!seq_.Accept(answer))
        return Stop(QLatin1String(type4a::kNoAnswer));
    // The file's bytes, without the PCB and the status word.
    const QString content = answer.mid(2, answer.size() - 6).left(2 * length);

    bool changed = false;
    if (length == kZt52bLength)
        changed = FillGrid(fgZT52BSystemFileInfo, content, true);
    else if (length == kPlixLength)
        changed = FillGrid(fgPLIX2KLSystemFileInfo, content, false);
    // The widths follow the cells: grids that show what they showed keep theirs.
    if (changed || !readWidthsSet_) {
        SetWidths(fgZT52BSystemFileInfo, {600, 600, 1600, 2600});
        SetWidths(fgPLIX2KLSystemFileInfo, {800, 1500, 1400, 3000});
        readWidthsSet_ = true;
    }
    QCoreApplication::processEvents();
}

bool frmQA70NX_ZT52B_GpoManagement::FillGrid(QTableWidget* grid, const QString& content, bool zt52b)
{
    bool changed = false;
    const FieldRow* rows = zt52b ? kZt52bRows : kPlixRows;
    const int count = zt52b ? int(std::size(kZt52bRows)) : int(std::size(kPlixRows));
    const int gpoRow = zt52b ? kZt52bGpoRow : kPlixGpoRow;
    for (int r = 0; r < count; ++r) {
        // A field whose bytes lie past the file's end stays empty.
        const bool inFile = 2 * (rows[r].first + rows[r].count) <= content.size();
        const QString digits = inFile ? content.mid(2 * rows[r].first, 2 * rows[r].count) : QString();
        changed |= SetCell(grid, r + 1, 2, inFile ? QStringLiteral("0x") + digits : QString());
        changed |= SetCell(grid, r + 1, 3, r == gpoRow ? type4a::GpoModeText(digits) : QString());
    }
    return changed;
}

// A command under way runs to its end; the window closes then.
void frmQA70NX_ZT52B_GpoManagement::closeEvent(QCloseEvent* event)
{
    tw::CloseStoppingRun(this, event, {&busy_, {}, {}});
}
