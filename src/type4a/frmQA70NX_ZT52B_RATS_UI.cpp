#include "type4a/frmQA70NX_ZT52B_RATS_UI.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/Wait.h"
#include "type4a/Activation.h"
#include "type4a/GridCell.h"

namespace {

using type4a::SetCell;

constexpr int kLoadWidth = 11730 / 15;
constexpr int kLoadHeight = 6180 / 15;

// Row 0 names the bits, row 1 their meaning, row 2 their value.
struct GridHeader {
    const char* bits;
    const char* meaning;
};
const std::array<GridHeader, 5> kT0 = {{{"b8", "RFU=0"}, {"b7", "TC transmit"}, {"b6", "TB transmit"},
                                        {"b5", "TA transmit"}, {"b4b3b2b1", "FSCI"}}};
const std::array<GridHeader, 8> kTA = {{{"b8", "Same/Diff D"}, {"b7", "DS=8"}, {"b6", "DS=4"}, {"b5", "DS=2"},
                                        {"b4", "RFU=0"}, {"b3", "DR=8"}, {"b2", "DR=4"}, {"b1", "DR=2"}}};
const std::array<GridHeader, 2> kTB = {{{"b8:b5", "FWI"}, {"b4:b1", "SFGI"}}};
const std::array<GridHeader, 3> kTC = {{{"b8:b3", "RFU=000000"}, {"b2", "CID supported"}, {"b1", "NAD supported"}}};

// How the eight bit characters of each interface byte fall into its grid's
// value cells: the count of characters per cell, b8 first.
const std::array<int, 5> kT0Cells = {1, 1, 1, 1, 4};
const std::array<int, 8> kTACells = {1, 1, 1, 1, 1, 1, 1, 1};
const std::array<int, 2> kTBCells = {4, 4};
const std::array<int, 3> kTCCells = {6, 1, 1};

QTableWidget* Grid(int columns, QWidget* parent)
{
    auto* g = new QTableWidget(3, columns, parent);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setFixedHeight(3 * (g->fontMetrics().height() + 6) + 4);
    return g;
}

template <size_t N>
void WriteHeaders(QTableWidget* g, const std::array<GridHeader, N>& headers)
{
    SetCell(g, 0, 0, QStringLiteral("bits"));
    SetCell(g, 1, 0, QStringLiteral("meaning"));
    SetCell(g, 2, 0, QStringLiteral("value"));
    for (size_t c = 0; c < N; ++c) {
        SetCell(g, 0, int(c) + 1, QString::fromLatin1(headers[c].bits));
        SetCell(g, 1, int(c) + 1, QString::fromLatin1(headers[c].meaning));
        SetCell(g, 2, int(c) + 1, QString());
    }
    g->resizeColumnsToContents();
}

template <size_t N>
void WriteBits(QTableWidget* g, const QString& byteHex, const std::array<int, N>& cells)
{
    const QString bits = tw::ByteToBinString(quint8(tw::HexValue(byteHex)));
    int at = 0;
    for (size_t c = 0; c < N; ++c) {
        SetCell(g, 2, int(c) + 1, bits.mid(at, cells[c]));
        at += cells[c];
    }
}

void ClearValues(QTableWidget* g)
{
    for (int c = 1; c < g->columnCount(); ++c)
        SetCell(g, 2, c, QString());
}

}  // namespace

frmQA70NX_ZT52B_RATS_UI::frmQA70NX_ZT52B_RATS_UI(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQA70NX_ZT52B_RATS"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    auto* root = new QGridLayout(this);
    fraRATSanswer = new QGroupBox(this);
    root->addWidget(fraRATSanswer, 0, 0);
    auto* l = new QGridLayout(fraRATSanswer);

    auto pair = [&](std::array<QLabel*, 2>& labels, const char* caption, const char* design) {
        labels[0] = new QLabel(QString::fromLatin1(caption), fraRATSanswer);
        labels[1] = new QLabel(QString::fromLatin1(design), fraRATSanswer);
    };
    lblRATSanswer = {nullptr, new QLabel(QStringLiteral("XX"), fraRATSanswer), nullptr,
                     new QLabel(QStringLiteral("Answer  = "), fraRATSanswer)};
    pair(lblRATSanswerTL, "TL = ", "XX");
    pair(lblRATSanswerT0, "T0 = ", "XX");
    pair(lblRATSanswerTA, "TA = ", "XX");
    pair(lblRATSanswerTB, "TB = ", "XX");
    pair(lblRATSanswerTC, "TC = ", "XX");
    pair(lblRATSanswerHistBytes, "History bytes = ", "XX XX");
    pair(lblRATSanswerCRC, "CRC = ", "XX XX");
    fgRATSanswer_T0 = Grid(6, fraRATSanswer);
    fgRATSanswer_TA = Grid(9, fraRATSanswer);
    fgRATSanswer_TB = Grid(3, fraRATSanswer);
    fgRATSanswer_TC = Grid(4, fraRATSanswer);

    int row = 0;
    l->addWidget(lblRATSanswer[3], row, 0);
    l->addWidget(lblRATSanswer[1], row++, 1, 1, 2);
    l->addWidget(lblRATSanswerTL[0], row, 0);
    l->addWidget(lblRATSanswerTL[1], row++, 1);
    const std::array<std::pair<std::array<QLabel*, 2>*, QTableWidget*>, 4> fields = {
        {{&lblRATSanswerT0, fgRATSanswer_T0}, {&lblRATSanswerTA, fgRATSanswer_TA},
         {&lblRATSanswerTB, fgRATSanswer_TB}, {&lblRATSanswerTC, fgRATSanswer_TC}}};
    for (const auto& [labels, grid] : fields) {
        l->addWidget((*labels)[0], row, 0);
        l->addWidget((*labels)[1], row, 1);
        l->addWidget(grid, row++, 2);
    }
    l->addWidget(lblRATSanswerHistBytes[0], row, 0);
    l->addWidget(lblRATSanswerHistBytes[1], row++, 1, 1, 2);
    l->addWidget(lblRATSanswerCRC[0], row, 0);
    l->addWidget(lblRATSanswerCRC[1], row++, 1, 1, 2);
    l->setColumnStretch(2, 1);
    l->setRowStretch(row, 1);

    move(1325 / 15, 100 / 15);
    resize(kLoadWidth, kLoadHeight);
    Form_Load();
}

frmQA70NX_ZT52B_RATS_UI::~frmQA70NX_ZT52B_RATS_UI()
{
    // The unload leaves the flag set: later RATS commands refresh the window,
    // loading it again hidden.
    tw::App().gWinOpenRats = true;
}

void frmQA70NX_ZT52B_RATS_UI::setHeaders()
{
    WriteHeaders(fgRATSanswer_T0, kT0);
    WriteHeaders(fgRATSanswer_TA, kTA);
    WriteHeaders(fgRATSanswer_TB, kTB);
    WriteHeaders(fgRATSanswer_TC, kTC);
}

void frmQA70NX_ZT52B_RATS_UI::Form_Load()
{
    tw::App().gWinOpenRats = true;
    setHeaders();
    if (!tw::App().gLastAts.isEmpty())
        FillFields(tw::App().gLastAts);
    tw::WaitYields(1);
}

void frmQA70NX_ZT52B_RATS_UI::ClearFields()
{
    lblRATSanswer[1]->clear();
    lblRATSanswerTL[1]->clear();
    lblRATSanswerT0[1]->clear();
    ClearValues(fgRATSanswer_T0);
    lblRATSanswerTA[1]->clear();
    ClearValues(fgRATSanswer_TA);
    lblRATSanswerTB[1]->clear();
    ClearValues(fgRATSanswer_TB);
    lblRATSanswerTC[1]->clear();
    ClearValues(fgRATSanswer_TC);
    lblRATSanswerHistBytes[0]->hide();
    lblRATSanswerHistBytes[1]->hide();
    lblRATSanswerHistBytes[1]->clear();
    lblRATSanswerCRC[1]->clear();
}

void frmQA70NX_ZT52B_RATS_UI::FillFields(const QString& ats)
{
    const type4a::AtsSplit s = type4a::SplitAts(ats);
    lblRATSanswer[1]->setText(ats);
    lblRATSanswerTL[1]->setText(s.tl);
    if (s.tlValue < 5)
        return;
    struct Field {
        QLabel* value;
        const QString& text;
    };
    const std::array<Field, 4> fields = {{{lblRATSanswerT0[1], s.t0}, {lblRATSanswerTA[1], s.ta},
                                          {lblRATSanswerTB[1], s.tb}, {lblRATSanswerTC[1], s.tc}}};
    for (int i = 0; i < 4; ++i) {
        fields[i].value->setText(fields[i].text);
        if (i >= s.fields)
            return;   // this byte does not read as hex: the filling ends here
        switch (i) {
        case 0: WriteBits(fgRATSanswer_T0, s.t0, kT0Cells); break;
        case 1: WriteBits(fgRATSanswer_TA, s.ta, kTACells); break;
        case 2: WriteBits(fgRATSanswer_TB, s.tb, kTBCells); break;
        case 3: WriteBits(fgRATSanswer_TC, s.tc, kTCCells); break;
        }
    }
    const bool history = !s.history.isEmpty();
    lblRATSanswerHistBytes[0]->setVisible(history);
    lblRATSanswerHistBytes[1]->setVisible(history);
    lblRATSanswerHistBytes[1]->setText(s.history);
    lblRATSanswerCRC[1]->setText(s.crc);
}
