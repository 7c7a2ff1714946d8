// The NFC TYPE 4B TAG panel of the NFC-B window: the ISO-DEP request and
// answer rows with their PCB controls, the block senders, the type-4 presets
// and the CC, SYSTEM and NDEF file frames. The rows' state is the block
// layer's (IsoDepRequest on the B air interface); the widgets show it.
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "widgets/BoxKeys.h"
#include "air/iso14443b/Iso14443bFrames.h"
#include "shell/AppState.h"
#include "shell/Crc.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "widgets/IsoDepBoxes.h"

using namespace iso14443b;
using namespace type4a;

namespace {

QLineEdit* RowBox(QWidget* parent, int maxLength, int width = 30)
{
    auto* box = new QLineEdit(parent);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    box->setMinimumWidth(width);
    box->setAlignment(Qt::AlignHCenter);
    return box;
}

QLineEdit* ShowBox(QWidget* parent, int width = 30)
{
    auto* box = RowBox(parent, 0, width);
    box->setReadOnly(true);
    return box;
}

// The grid of a frame of block rows, its column captions over the boxes from
// column 1 on (column 0 holds each row's name).
QGridLayout* RowsGrid(QGroupBox* frame, std::initializer_list<const char*> columns)
{
    auto* g = new QGridLayout(frame);
    g->setVerticalSpacing(1);
    g->setHorizontalSpacing(2);
    int c = 1;
    for (const char* caption : columns)
        g->addWidget(new QLabel(QString::fromLatin1(caption), frame), 0, c++, Qt::AlignHCenter);
    return g;
}

// The box that names a row ("  I_block"), at its head.
QLineEdit* RowName(QGroupBox* frame, QGridLayout* g, const char* name, int row)
{
    QLineEdit* box = RowBox(frame, 0, 94);
    box->setAlignment(Qt::AlignLeft);
    box->setText(QString::fromLatin1(name));
    g->addWidget(box, row, 0);
    return box;
}

void SetText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void Check(QAbstractButton* b, bool on)
{
    const QSignalBlocker block(b);
    b->setChecked(on);
}

// A grid of fixed rows: column widths in pixels, no headers, read-only.
QTableWidget* Grid(QWidget* parent, int rows, std::initializer_list<int> widths)
{
    auto* grid = new QTableWidget(rows, static_cast<int>(widths.size()), parent);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int column = 0;
    int total = 0;
    for (int w : widths) {
        grid->setColumnWidth(column++, w);
        total += w;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setItem(r, c, new QTableWidgetItem());
    constexpr int kRowHeight = 19;
    grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setFixedHeight(rows * kRowHeight + 2 * grid->frameWidth() + 2);
    grid->setMinimumWidth(total + 2 * grid->frameWidth() + 2);
    return grid;
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
}

// Twips of the load's column widths, at 15 twips a pixel.
constexpr int Px(int twips) { return twips / 15; }

// Grids whose columns stand one under the other (a heading grid over its data
// grids): each column as wide as its widest text, the same in every grid, so no
// heading or meaning is cut to "...". The last column holds values still to
// come: it is as wide as its heading, or a blank and `valueDigits` hex digits.
void FitColumnsToText(const std::vector<QTableWidget*>& grids, int valueDigits)
{
    // Measured in the font they draw with, which polishing gives them.
    for (QTableWidget* grid : grids)
        grid->ensurePolished();
    const QTableWidget* first = grids.front();
    // The cells lay their text out in fractions of a pixel: a width rounded down
    // would still cut it.
    const auto textWidth = [](const QTableWidget* grid, const QString& text) {
        return int(std::ceil(QFontMetricsF(grid->font()).horizontalAdvance(text)));
    };
    QChar widest = u'0';
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        if (textWidth(first, digit) > textWidth(first, widest))
            widest = digit;
    const QString widestValue = u' ' + QString(valueDigits, widest);
    // The room a cell leaves its text: the style's margin on both sides, and the grid line.
    const int pad = 2 * (first->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, first) + 1) + 1;
    const int last = first->columnCount() - 1;
    int total = 0;
    for (int c = 0; c <= last; ++c) {
        int width = c == last ? textWidth(first, widestValue) + pad : 0;
        for (const QTableWidget* grid : grids)
            for (int r = 0; r < grid->rowCount(); ++r)
                if (const QTableWidgetItem* item = grid->item(r, c))
                    width = std::max(width, textWidth(grid, item->text()) + pad);
        for (QTableWidget* grid : grids)
            if (grid->columnWidth(c) != width)
                grid->setColumnWidth(c, width);
        total += width;
    }
    for (QTableWidget* grid : grids)
        grid->setMinimumWidth(total + 2 * grid->frameWidth() + 2);
}

// The CC file's heading grid and data grids; a value is a blank and at most two
// bytes (a length, a file identifier).
constexpr int kCcValueDigits = 4;

const char* const kCommandCaptions[18] = {
    "NDEF Tag Application Select", "Capacity Container", "NDEF File", "System File", nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, "Verif", "Verify password", "Change reference data",
    "Enable Verification Requirement", "Disable Verification Requirement", "Lock Access (0x80 -> 0xFF/FE)",
    "Unlock access (0x80 <- FF/FE)",
};
const char* const kCommandTips[18] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "Verify password required", "Present password", "Change password", "Set password required '00>80'",
    "Reset password required '80>00'", nullptr, nullptr,
};
const char* const kOperationCaptions[9] = {
    "Select", "Read length", "Read binary", "Update binary", "Read full file", "File Type Update",
    "Send Interrupt", "Set GPO", "Reset GPO",
};
const char* const kSystemRows[10] = {"length", "i2c protect", "i2c wdg", "GPO", "WPM", "RF enable",
                                     "NDEF file nb", "UID", "Block number", "IC ref"};

} // namespace

// ---------------------------------------------------------------------------
// Controls

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildNfcPanel()
{
    auto* panel = new QWidget(this);
    auto* g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(2);
    g->addWidget(buildRequestRows(panel), 0, 0);
    g->addWidget(buildAnswerRows(panel), 1, 0);
    g->addWidget(buildPcbControls(panel), 0, 1, 2, 1);
    g->addWidget(buildPresets(panel), 2, 0, 1, 2);
    g->setColumnStretch(0, 1);
    g->setRowStretch(3, 1);
    return panel;
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildRequestRows(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("REQUEST"), parent);
    QGridLayout* g = RowsGrid(box, {"PCB", "(DID)", "CLA", "INS", "P1", "P2", "LC", "DATA", "LE", "WTX", "CRC"});
    txt_CAPDU_row2[0] = RowName(box, g, "  I_block", 1);
    txt_CAPDU_row2[10] = RowName(box, g, "  R_block", 2);
    txt_CAPDU_row2[12] = RowName(box, g, "  S(DSLT)_REQ", 3);
    txt_CAPDU_row2[14] = RowName(box, g, "  S(WTX)_RES", 4);
    for (int i = 0; i < 10; ++i) {
        iBlockRequest[i] = RowBox(box, i == 7 ? 0 : i == 9 ? 4 : 2, i == 7 ? 120 : i == 9 ? 44 : 28);
        g->addWidget(iBlockRequest[i], 1, i < 9 ? i + 1 : 11);
    }
    iBlockRequest[9]->setReadOnly(true);
    for (int i = 0; i < 3; ++i) {
        rBlockRequest[i] = RowBox(box, i == 2 ? 4 : 2, i == 2 ? 44 : 28);
        sReqRequest[i] = RowBox(box, i == 2 ? 4 : 2, i == 2 ? 44 : 28);
        g->addWidget(rBlockRequest[i], 2, i < 2 ? i + 1 : 11);
        g->addWidget(sReqRequest[i], 3, i < 2 ? i + 1 : 11);
    }
    for (int i = 0; i < 4; ++i) {
        sResRequest[i] = RowBox(box, i == 3 ? 4 : 2, i == 3 ? 44 : 28);
        g->addWidget(sResRequest[i], 4, i < 2 ? i + 1 : i + 8);
    }
    for (QLineEdit* crc : {iBlockRequest[9], rBlockRequest[2], sReqRequest[2], sResRequest[3]})
        crc->setReadOnly(true);
    // Each row's send button at its end, in the order of the rows.
    const std::pair<QPushButton**, const char*> sends[] = {{&cmdSendReceive_Iblock, "send I_block"},
                                                           {&cmdSendReceive_Rblock, "send R_block"},
                                                           {&cmdSendReceive_S_DSLT_REQ, "send S_REQ"},
                                                           {&cmdSendReceive_S_WTX_RES, "send S_RES"}};
    for (int r = 0; r < 4; ++r) {
        *sends[r].first = new QPushButton(QString::fromLatin1(sends[r].second), box);
        g->addWidget(*sends[r].first, r + 1, 12);
    }
    g->setColumnStretch(8, 1);
    return box;
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildAnswerRows(QWidget* parent)
{
    auto* box = new QGroupBox(QStringLiteral("ANSWER"), parent);
    QGridLayout* g = RowsGrid(box, {"PCB", "(DID)", "DATA", "SW1", "SW2", "WTX", "CRC"});
    const char* const headers[] = {"  I_block", "  R_block", "  S(DSLT)_RES", "  S(WTX)_REQ"};
    for (int r = 0; r < 4; ++r) {
        txt_CAPDU_row2[16 + r] = RowName(box, g, headers[r], r + 1);
        txt_verifyCRC[r] = RowBox(box, 4, 44);
        txt_verifyCRC[r]->setText(QStringLiteral("0000"));
        g->addWidget(txt_verifyCRC[r], r + 1, 8);
    }
    const int iColumns[6] = {1, 2, 3, 4, 5, 7};
    for (int i = 0; i < 6; ++i) {
        iBlockAnswer[i] = ShowBox(box, i == 2 ? 120 : i == 5 ? 44 : 28);
        g->addWidget(iBlockAnswer[i], 1, iColumns[i]);
    }
    // The data box holds a capability container whole (fifteen bytes, the
    // file the NDEF application is read through); the status bytes need two
    // digits each.
    QLineEdit* data = iBlockAnswer[2];
    data->setMinimumWidth(data->fontMetrics().horizontalAdvance(QString(30, u'D')) + 12);
    for (QLineEdit* sw : {iBlockAnswer[3], iBlockAnswer[4]})
        sw->setMaximumWidth(sw->fontMetrics().horizontalAdvance(QStringLiteral("DDD")) + 12);
    const int shortColumns[3] = {1, 2, 7};
    for (int i = 0; i < 3; ++i) {
        rBlockAnswer[i] = ShowBox(box, i == 2 ? 44 : 28);
        sResAnswer[i] = ShowBox(box, i == 2 ? 44 : 28);
        g->addWidget(rBlockAnswer[i], 2, shortColumns[i]);
        g->addWidget(sResAnswer[i], 3, shortColumns[i]);
    }
    const int wtxColumns[4] = {1, 2, 6, 7};
    for (int i = 0; i < 4; ++i) {
        sReqAnswer[i] = ShowBox(box, i == 3 ? 44 : 28);
        g->addWidget(sReqAnswer[i], 4, wtxColumns[i]);
    }
    cmdVerifyCRC_all_answers = new QPushButton(QStringLiteral("Expected crc"), box);
    g->addWidget(cmdVerifyCRC_all_answers, 0, 8);
    g->setColumnStretch(3, 1);
    return box;
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildPcbControls(QWidget* parent)
{
    auto* column = new QWidget(parent);
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);

    FraDIDmanagement = new QGroupBox(column);
    {
        auto* g = new QGridLayout(FraDIDmanagement);
        chkPcbField[0] = new QCheckBox(QStringLiteral("b4 : with DID"), FraDIDmanagement);
        cmd_Request_with_DID = new QPushButton(QStringLiteral("0"), FraDIDmanagement);
        cmd_Request_with_DID->setFixedWidth(30);
        txtDIDvalue[1] = RowBox(FraDIDmanagement, 2);
        txtDIDvalue[1]->setFixedWidth(30);
        txtDIDvalue[1]->setText(QStringLiteral("00"));
        g->addWidget(chkPcbField[0], 0, 0);
        g->addWidget(cmd_Request_with_DID, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("DID"), FraDIDmanagement), 1, 0, Qt::AlignRight);
        g->addWidget(txtDIDvalue[1], 1, 1);
    }
    FraChainingManagement = new QGroupBox(QStringLiteral("   I-Block option  "), column);
    {
        auto* g = new QVBoxLayout(FraChainingManagement);
        chkPcbField[1] = new QCheckBox(QStringLiteral("b5 : chaining for I-Block"), FraChainingManagement);
        cmd_IBlock_Chaining = new QPushButton(QStringLiteral("0"), FraChainingManagement);
        cmd_IBlock_Chaining->setFixedWidth(30);
        g->addWidget(chkPcbField[1]);
        g->addWidget(cmd_IBlock_Chaining);
    }
    FraAckNackManagement = new QGroupBox(QStringLiteral("  R-Block option"), column);
    {
        auto* g = new QVBoxLayout(FraAckNackManagement);
        chkPcbField[2] = new QCheckBox(QStringLiteral("b5 : ACK/NACK (R-Block)"), FraAckNackManagement);
        cmd_RBlock_Chaining = new QPushButton(QStringLiteral("0 : Ack"), FraAckNackManagement);
        g->addWidget(chkPcbField[2]);
        g->addWidget(cmd_RBlock_Chaining, 0, Qt::AlignRight);
    }
    FraBlockNumberManagement = new QGroupBox(QStringLiteral("   I-Block && R-Block option  "), column);
    {
        auto* g = new QGridLayout(FraBlockNumberManagement);
        cmd_Request_PCB_BlockNumber = new QPushButton(QStringLiteral("0"), FraBlockNumberManagement);
        cmd_Request_PCB_BlockNumber->setFixedWidth(30);
        chkAutoFollowBlockNumber = new QCheckBox(QStringLiteral("auto follow B.N."), FraBlockNumberManagement);
        g->addWidget(new QLabel(QStringLiteral("Block Number"), FraBlockNumberManagement), 0, 0);
        g->addWidget(cmd_Request_PCB_BlockNumber, 0, 1);
        g->addWidget(chkAutoFollowBlockNumber, 1, 0, 1, 2);
    }
    for (QWidget* w : {static_cast<QWidget*>(FraDIDmanagement), static_cast<QWidget*>(FraBlockNumberManagement),
                       static_cast<QWidget*>(FraAckNackManagement), static_cast<QWidget*>(FraChainingManagement)})
        l->addWidget(w);
    l->addStretch();
    return column;
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildPresets(QWidget* parent)
{
    FraAdvancedFunctions = new QGroupBox(parent);
    auto* g = new QGridLayout(FraAdvancedFunctions);
    g->setVerticalSpacing(0);
    auto* presets = new QGridLayout;
    presets->setVerticalSpacing(0);
    int row = 0;
    for (int i = 0; i < 18; ++i) {
        if (!kCommandCaptions[i])
            continue;
        optRequestCommand[i] = new QRadioButton(QString::fromLatin1(kCommandCaptions[i]), FraAdvancedFunctions);
        if (kCommandTips[i])
            optRequestCommand[i]->setToolTip(QString::fromLatin1(kCommandTips[i]));
        // "System File" and "Unlock access" are never offered.
        if (i == kSystemFile || i == 17) {
            optRequestCommand[i]->hide();
            continue;
        }
        presets->addWidget(optRequestCommand[i], row % 5, row / 5);
        ++row;
    }
    g->addLayout(presets, 0, 0, 2, 1);

    FraBasicFunctions = new QGroupBox(FraAdvancedFunctions);
    {
        auto* fl = new QGridLayout(FraBasicFunctions);
        fl->setVerticalSpacing(0);
        for (int i = 0; i < 9; ++i) {
            OptSelectReadUpdate[i] = new QRadioButton(QString::fromLatin1(kOperationCaptions[i]), FraBasicFunctions);
            fl->addWidget(OptSelectReadUpdate[i], i % 3, i / 3);
        }
        OptSelectReadUpdate[2]->setToolTip(QStringLiteral("Read"));
        OptSelectReadUpdate[3]->setToolTip(QStringLiteral("Update"));
        lblReadLength = new QLabel(FraBasicFunctions);
        lblReadLength->setMinimumWidth(40);
        fl->addWidget(lblReadLength, 1, 3);
    }
    g->addWidget(FraBasicFunctions, 0, 1);
    FraPasswords = new QGroupBox(QStringLiteral("   Passwords   "), FraAdvancedFunctions);
    {
        auto* pl = new QHBoxLayout(FraPasswords);
        const char* const captions[] = {"read pwd", "write pwd", "I2C pwd", "no pwd"};
        for (int i = 0; i < 4; ++i) {
            optPassword[i] = new QRadioButton(QString::fromLatin1(captions[i]), FraPasswords);
            pl->addWidget(optPassword[i]);
        }
    }
    FraReadWriteAccess = new QGroupBox(QStringLiteral("   Access rights   "), FraAdvancedFunctions);
    {
        auto* al = new QHBoxLayout(FraReadWriteAccess);
        optReadWriteAccess[0] = new QRadioButton(QStringLiteral("read pwd"), FraReadWriteAccess);
        optReadWriteAccess[1] = new QRadioButton(QStringLiteral("write pwd"), FraReadWriteAccess);
        al->addWidget(optReadWriteAccess[0]);
        al->addWidget(optReadWriteAccess[1]);
    }
    auto* choices = new QHBoxLayout;
    choices->addWidget(FraPasswords);
    choices->addWidget(FraReadWriteAccess);
    FraVersion = new QGroupBox(QStringLiteral("NFC type 4 version"), FraAdvancedFunctions);
    {
        auto* vl = new QHBoxLayout(FraVersion);
        optVersionAppliNDEF[0] = new QRadioButton(QStringLiteral("v 1.0"), FraVersion);
        optVersionAppliNDEF[1] = new QRadioButton(QStringLiteral("v 2.0"), FraVersion);
        vl->addWidget(optVersionAppliNDEF[0]);
        vl->addWidget(optVersionAppliNDEF[1]);
    }
    choices->addWidget(FraVersion);
    choices->addStretch();
    g->addLayout(choices, 1, 1);

    auto* bottom = new QHBoxLayout;
    txtTemporaryPasswordStore = new QLineEdit(FraAdvancedFunctions);
    txtTemporaryPasswordStore->setMaxLength(32);
    txtTemporaryPasswordStore->setEchoMode(QLineEdit::Password);
    txtTemporaryPasswordStore->setStyleSheet(QStringLiteral("background: palette(button)"));
    txtTemporaryPasswordStore->setText(TagPassword());
    cmdCopyPwdStorage = new QPushButton(QStringLiteral("click to copy PWD storage"), FraAdvancedFunctions);
    cmdReadAllSequence = new QPushButton(QStringLiteral("select && read sequence"), FraAdvancedFunctions);
    cmdShowNDEF = new QPushButton(QStringLiteral("NDEF messages management"), FraAdvancedFunctions);
    bottom->addWidget(cmdCopyPwdStorage);
    bottom->addWidget(txtTemporaryPasswordStore, 1);
    bottom->addWidget(cmdReadAllSequence);
    bottom->addWidget(cmdShowNDEF);
    g->addLayout(bottom, 2, 0, 1, 2);
    g->setColumnStretch(1, 1);
    return FraAdvancedFunctions;
}

QWidget* frmQA70NX_ISO14443B_NFC_UI::buildFileFrames()
{
    auto* column = new QWidget(this);
    column->setFixedWidth(300);
    auto* l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);

    FraCCfileAnalysis = new QGroupBox(QStringLiteral("  CC file  "), column);
    {
        auto* cl = new QVBoxLayout(FraCCfileAnalysis);
        cl->setSpacing(2);
        fraCCfileNumber = new QGroupBox(QStringLiteral("Available NDEF files"), FraCCfileAnalysis);
        // Two rows of four: eight options side by side are wider than the column.
        auto* nl = new QGridLayout(fraCCfileNumber);
        nl->setSpacing(2);
        for (int i = 0; i < 8; ++i) {
            optNDEFfileNumber[i] = new QRadioButton(QString::number(i + 1), fraCCfileNumber);
            nl->addWidget(optNDEFfileNumber[i], i / 4, i % 4);
        }
        cl->addWidget(fraCCfileNumber);
        FraCCfileData = new QGroupBox(FraCCfileAnalysis);
        auto* dl = new QVBoxLayout(FraCCfileData);
        dl->setSpacing(2);
        txtCCfileData = new QLineEdit(FraCCfileData);
        txtCCfileData->setReadOnly(true);
        fgCCfileData = Grid(FraCCfileData, 4, {Px(900), 132, Px(600) + 16});
        fgNdefFileControl = Grid(FraCCfileData, 6, {Px(900), 132, Px(600) + 16});
        fgNDEFheader = Grid(FraCCfileData, 1, {Px(900), 132, Px(600) + 16});
        dl->addWidget(txtCCfileData);
        dl->addWidget(fgNDEFheader);
        dl->addWidget(fgCCfileData);
        dl->addWidget(fgNdefFileControl);
        cl->addWidget(FraCCfileData);
    }
    l->addWidget(FraCCfileAnalysis);

    FraSYSTEMfileAnalysis = new QGroupBox(QStringLiteral("  SYSTEM file  "), column);
    {
        auto* sl = new QGridLayout(FraSYSTEMfileAnalysis);
        sl->setVerticalSpacing(0);
        fgSystemFile = Grid(FraSYSTEMfileAnalysis, 11, {Px(1100), Px(2200)});
        sl->addWidget(fgSystemFile, 0, 0, 12, 1);
        for (int i = 0; i < 11; ++i) {
            optReadSystemArea[i] = new QRadioButton(i == 10 ? QStringLiteral("read all system file") : QString(),
                                                    FraSYSTEMfileAnalysis);
            sl->addWidget(optReadSystemArea[i], i == 10 ? 12 : i + 1, i == 10 ? 0 : 1);
        }
        chkUIDsize[0] = new QCheckBox(QStringLiteral("7 bits UID"), FraSYSTEMfileAnalysis);
        chkUIDsize[1] = new QCheckBox(QStringLiteral("10 bits UID"), FraSYSTEMfileAnalysis);
        sl->addWidget(chkUIDsize[0], 13, 0);
        sl->addWidget(chkUIDsize[1], 14, 0);
    }
    l->addWidget(FraSYSTEMfileAnalysis);
    FraSYSTEMfileAnalysis->hide();

    FraNDEFfileAnalysis = new QGroupBox(QStringLiteral("  NDEF file  "), column);
    {
        auto* nl = new QVBoxLayout(FraNDEFfileAnalysis);
        nl->setSpacing(2);
        lblNDEFreadResult = new QLabel(QStringLiteral("binary data"), FraNDEFfileAnalysis);
        rtfNDEFreadResult = new QPlainTextEdit(FraNDEFfileAnalysis);
        lblNDEFreadResultNDEFdecoded = new QLabel(QStringLiteral("NDEF file : "), FraNDEFfileAnalysis);
        rtfNDEFreadResultNDEFdecoded = new QPlainTextEdit(FraNDEFfileAnalysis);
        rtfNDEFreadResult->setReadOnly(true);
        rtfNDEFreadResultNDEFdecoded->setReadOnly(true);
        nl->addWidget(lblNDEFreadResult);
        nl->addWidget(rtfNDEFreadResult, 1);
        nl->addWidget(lblNDEFreadResultNDEFdecoded);
        nl->addWidget(rtfNDEFreadResultNDEFdecoded, 2);
    }
    l->addWidget(FraNDEFfileAnalysis, 1);
    FraNDEFfileAnalysis->hide();
    l->addStretch();
    return column;
}

void frmQA70NX_ISO14443B_NFC_UI::writeGridHeadings()
{
    const char* const cc[4][2] = {{"0x0000", "CC file length"}, {"0x0002", "Mapping version"},
                                  {"0x0003", "Max bytes (read)"}, {"0x0005", "Max bytes (written)"}};
    for (int r = 0; r < 4; ++r) {
        SetCell(fgCCfileData, r, 0, QString::fromLatin1(cc[r][0]));
        SetCell(fgCCfileData, r, 1, QString::fromLatin1(cc[r][1]));
        SetCell(fgCCfileData, r, 2, QString());
    }
    const char* const control[6][2] = {{"0x0007", "T field"},          {"0x0008", "L field"},
                                       {"0x0009", "Field ID"},         {"0x000B", "NDEF file length"},
                                       {"0x000D", "Read access"},      {"0x000E", "Write access"}};
    for (int r = 0; r < 6; ++r) {
        SetCell(fgNdefFileControl, r, 0, QString::fromLatin1(control[r][0]));
        SetCell(fgNdefFileControl, r, 1, QString::fromLatin1(control[r][1]));
        SetCell(fgNdefFileControl, r, 2, QString());
    }
    SetCell(fgNDEFheader, 0, 0, QStringLiteral("File Offset"));
    SetCell(fgNDEFheader, 0, 1, QStringLiteral("Meaning"));
    SetCell(fgNDEFheader, 0, 2, QStringLiteral("value"));
    FitColumnsToText({fgNDEFheader, fgCCfileData, fgNdefFileControl}, kCcValueDigits);
    for (int r = 0; r < 11; ++r) {
        SetCell(fgSystemFile, r, 0, r == 0 ? QString() : QString::fromLatin1(kSystemRows[r - 1]));
        SetCell(fgSystemFile, r, 1, QString());
    }
}

// ---------------------------------------------------------------------------
// Handlers

void frmQA70NX_ISO14443B_NFC_UI::onChosen(QRadioButton* option, std::function<void()> handler)
{
    ConnectChoice(option, this, [this] { readBoxes(); }, std::move(handler), [this] { showState(); });
}

void frmQA70NX_ISO14443B_NFC_UI::connectBlockHandlers()
{
    // Every request box: hex keys; leaving it recomputes the row's CRC.
    const auto rowBox = [this](QLineEdit* box) {
        new BoxKeys(box, KeyRule::Hex, [this] {
            readBoxes();
            request_.UpdateAllCrcs();
            showState();
        });
    };
    for (int i = 0; i < 9; ++i)
        if (i != 7)
            rowBox(iBlockRequest[i]);
    for (QLineEdit* box : {rBlockRequest[0], rBlockRequest[1], sReqRequest[0], sReqRequest[1], sResRequest[0],
                           sResRequest[1], sResRequest[2]})
        rowBox(box);
    new BoxKeys(iBlockRequest[7], KeyRule::Hex, [this] { txt_request_IBlock_data_LostFocus(); });
    connect(iBlockRequest[7], &QLineEdit::textEdited, this, [this] { txt_request_IBlock_data_LostFocus(); });
    for (int index : {0, 10, 12, 14, 16, 17, 18, 19}) {
        QLineEdit* header = txt_CAPDU_row2[index];
        new BoxKeys(
            header, KeyRule::Hex,
            [this] {
                readBoxes();
                request_.UpdateIBlockRequestCRC();
                showState();
            },
            [header] { SetRedText(header, header->text().isEmpty() || header->text().size() % 2 == 0); });
    }
    for (int i = 0; i < 2; ++i)
        new BoxKeys(txtDIDvalue[i], KeyRule::Hex, [this, i] { txtDIDvalue_LostFocus(i); });
    new BoxKeys(txtTemporaryPasswordStore, KeyRule::Hex, [this] {
        const bool ok = txtTemporaryPasswordStore->text().size() == 32;
        cmdCopyPwdStorage->setEnabled(ok);
        SetRedText(txtTemporaryPasswordStore, !ok);
    });

    for (int i = 0; i < 3; ++i)
        connect(chkPcbField[i], &QCheckBox::toggled, this, [this, i] { chkPcbField_Click(i); });
    const std::array<QPushButton*, 3> toggles{cmd_Request_with_DID, cmd_IBlock_Chaining, cmd_RBlock_Chaining};
    for (int i = 0; i < 3; ++i)
        connect(toggles[i], &QPushButton::clicked, this, [this, i] { chkPcbField[i]->toggle(); });
    connect(cmd_Request_PCB_BlockNumber, &QPushButton::clicked, this, [this] { cmd_Request_PCB_BlockNumber_Click(); });
    connect(cmdVerifyCRC_all_answers, &QPushButton::clicked, this, [this] { cmdVerifyCRC_all_answers_Click(); });
    connect(cmdCopyPwdStorage, &QPushButton::clicked, this, [this] { cmdCopyPwdStorage_Click(); });
    connect(cmdSendReceive_Iblock, &QPushButton::clicked, this, [this] { cmdSendReceive_Iblock_Click(); });
    connect(cmdSendReceive_Rblock, &QPushButton::clicked, this, [this] { cmdSendReceive_Rblock_Click(); });
    connect(cmdSendReceive_S_DSLT_REQ, &QPushButton::clicked, this, [this] { cmdSendReceive_S_DSLT_REQ_Click(); });
    connect(cmdSendReceive_S_WTX_RES, &QPushButton::clicked, this, [this] { cmdSendReceive_S_WTX_RES_Click(); });
    connect(cmdReadAllSequence, &QPushButton::clicked, this, [this] { cmdReadAllSequence_Click(); });
    connect(cmdShowNDEF, &QPushButton::clicked, this, [this] { cmdShowNDEF_Click(); });
    connect(chkAutoFollowBlockNumber, &QCheckBox::toggled, this,
            [this](bool on) { commands_.state().autoFollow = on; });

    for (int i = 0; i < 18; ++i)
        if (optRequestCommand[i])
            onChosen(optRequestCommand[i], [this, i] { commands_.optRequestCommand_Click(i); });
    for (int i = 0; i < 9; ++i)
        onChosen(OptSelectReadUpdate[i], [this, i] { commands_.OptSelectReadUpdate_Click(i); });
    for (int i = 0; i < 4; ++i)
        onChosen(optPassword[i], [this, i] { commands_.optPassword_Click(i); });
    for (int i = 0; i < 2; ++i) {
        onChosen(optReadWriteAccess[i], [this, i] { commands_.optReadWriteAccess_Click(i); });
        onChosen(optVersionAppliNDEF[i], [this, i] { commands_.optVersionAppliNDEF_Click(i); });
    }
    for (int i = 0; i < 8; ++i)
        onChosen(optNDEFfileNumber[i], [this, i] { commands_.optNDEFfileNumber_Click(i); });
    for (int i = 0; i < 11; ++i)
        onChosen(optReadSystemArea[i], [this, i] { commands_.optReadSystemArea_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(chkUIDsize[i], &QCheckBox::toggled, this, [this, i](bool on) {
            (i == 0 ? commands_.state().uid.uid7 : commands_.state().uid.uid10) = on;
        });

    // The window opens as the application preset with "v 2.0" leaves it,
    // without running it; every NDEF file option enabled, "1" chosen.
    Type4PaneState& s = commands_.state();
    s.operationShown.fill(false);
    s.operationShown[kSelect] = true;
    s.basicFunctionsShown = true;
    s.enabledFileOptions = 8;
    Check(optVersionAppliNDEF[1], true);
    Check(optPassword[0], true);
    Check(optReadWriteAccess[0], true);
    Check(optReadSystemArea[kReadAllSystemFile], true);
    FraPasswords->hide();
    FraReadWriteAccess->hide();
    txtDIDvalue[1]->setEnabled(true);

    commandControls_ = {cmd_ISO14443B_ReqBWupB, cmd_ISO14443B_Attrib, cmd_ISO14443B_HLTB, optReqbWupb[0],
                        optReqbWupb[1], txtDataCRC, FraDataRateSend, FraDataRateRecv, calculCRC, cmdDetectGO2,
                        FraAdvancedFunctions, cmdSendReceive_Iblock, cmdSendReceive_Rblock,
                        cmdSendReceive_S_DSLT_REQ, cmdSendReceive_S_WTX_RES, FraDIDmanagement,
                        FraBlockNumberManagement, FraChainingManagement, FraAckNackManagement, fraCCfileNumber,
                        cmdReadAllSequence};
}

void frmQA70NX_ISO14443B_NFC_UI::readBoxes()
{
    ReadRequestRows(request_, *this, {false, true});
}

void frmQA70NX_ISO14443B_NFC_UI::showState()
{
    const IsoDepRequest& q = request_;
    ShowRequestRows(q, *this);
    const int points = q.data.size() <= 16 ? 10 : 8;
    if (iBlockRequest[7]->font().pointSize() != points) {
        QFont dataFont = iBlockRequest[7]->font();
        dataFont.setPointSize(points);
        iBlockRequest[7]->setFont(dataFont);
    }
    SetRedText(iBlockRequest[7], q.data.size() % 2 != 0);
    for (QLineEdit* did : {iBlockRequest[1], rBlockRequest[1], sReqRequest[1], sResRequest[1]})
        did->setEnabled(q.withDid());
    Check(chkPcbField[0], q.withDid());
    Check(chkPcbField[1], q.chaining());
    Check(chkPcbField[2], q.nak());
    cmd_Request_with_DID->setText(q.withDid() ? QStringLiteral("1") : QStringLiteral("0"));
    cmd_IBlock_Chaining->setText(q.chaining() ? QStringLiteral("1") : QStringLiteral("0"));
    cmd_RBlock_Chaining->setText(q.nak() ? QStringLiteral("1: NAck") : QStringLiteral("0 : Ack"));
    cmd_Request_PCB_BlockNumber->setText(QString::number(q.blockNumber()));

    ShowAnswerRows(engine_.rows(), *this);

    const Type4PaneState& s = commands_.state();
    for (int i = 0; i < 18; ++i) {
        if (!optRequestCommand[i])
            continue;
        Check(optRequestCommand[i], s.command == i);
        if (optRequestCommand[i]->font().bold() != (i == s.boldFileOption)) {
            QFont f = optRequestCommand[i]->font();
            f.setBold(i == s.boldFileOption);
            optRequestCommand[i]->setFont(f);
        }
    }
    optRequestCommand[kNdefFile]->setText(s.ndefOptionCaption);
    FraBasicFunctions->setVisible(s.basicFunctionsShown);
    for (int i = 0; i < 9; ++i) {
        OptSelectReadUpdate[i]->setVisible(i < 4 && s.operationShown[i]);
        Check(OptSelectReadUpdate[i], s.operation == i);
    }
    lblReadLength->setVisible(s.operationShown[kReadLength]);
    lblReadLength->setText(s.readLength);
    FraPasswords->setVisible(s.passwordsShown);
    for (int i = 0; i < 4; ++i) {
        optPassword[i]->setVisible(s.passwordShown[i] && i < 2);
        optPassword[i]->setEnabled(s.passwordShown[i]);
        Check(optPassword[i], s.password == i);
    }
    FraReadWriteAccess->setVisible(s.accessShown);
    for (int i = 0; i < 2; ++i) {
        Check(optReadWriteAccess[i], s.access == i);
        Check(optVersionAppliNDEF[i], s.version1 == (i == 0));
    }
    for (int i = 0; i < 8; ++i) {
        optNDEFfileNumber[i]->setEnabled(i < s.enabledFileOptions);
        Check(optNDEFfileNumber[i], s.ndefFile == i);
    }
    cmdReadAllSequence->setVisible(s.readAllShown);

    SetText(txtCCfileData, s.ccData);
    for (int r = 0; r < 4; ++r)
        SetCell(fgCCfileData, r, 2, s.ccValues[r]);
    for (int r = 0; r < 6; ++r)
        SetCell(fgNdefFileControl, r, 2, s.fileControl.values[r]);
    FraSYSTEMfileAnalysis->setVisible(s.systemAnalysisShown);
    FraNDEFfileAnalysis->setVisible(s.ndefAnalysisShown);
    for (int r = 1; r <= 10; ++r)
        SetCell(fgSystemFile, r, 1, s.systemRows[r]);
    for (int i = 0; i < 11; ++i)
        Check(optReadSystemArea[i], s.systemArea == i);
    Check(chkUIDsize[0], s.uid.uid7);
    Check(chkUIDsize[1], s.uid.uid10);
    if (rtfNDEFreadResult->toPlainText() != s.binaryData)
        rtfNDEFreadResult->setPlainText(s.binaryData);
    if (rtfNDEFreadResultNDEFdecoded->toPlainText() != s.decodedMessage)
        rtfNDEFreadResultNDEFdecoded->setPlainText(s.decodedMessage);
}

void frmQA70NX_ISO14443B_NFC_UI::sendBlock(const QStringList& boxes, const QString& label)
{
    run([this, boxes, label] {
        const tw::RefusalView view{[this](const QString& t) { txtRequestFrame->setText(t); },
                                   [this](const QString& t) { txtAnswerFrame->setText(t); }, nullptr};
        if (engine_.RefusesBlock(boxes, label, view))
            return;
        const QString block = boxes.join(QString());
        cmdStopPolling->show();
        pointer_.set(true);
        txtAnswerFrame->clear();
        txtRequestFrame->setText(block);
        txtFrameName->setText(label);
        txtAnswerFrame->setText(engine_.SendBlockFrame(QString(block).remove(u' '), label));
        cmdStopPolling->hide();
        pointer_.set(false);
    });
}

void frmQA70NX_ISO14443B_NFC_UI::cmdSendReceive_Iblock_Click()
{
    run([this] {
        cmdStopPolling->show();
        pointer_.set(true);
        txtFrameName->setText(QStringLiteral("NFC SEND I-Block"));
        commands_.cmdSendReceive_Iblock_Click();
        txtRequestFrame->setText(commands_.state().requestFrame);
        txtAnswerFrame->setText(commands_.state().answerFrame);
        cmdStopPolling->hide();
        pointer_.set(false);
    });
}

void frmQA70NX_ISO14443B_NFC_UI::cmdSendReceive_Rblock_Click()
{
    readBoxes();
    sendBlock(request_.RBlockBoxes(), QStringLiteral("NFC SEND R-Block"));
}

void frmQA70NX_ISO14443B_NFC_UI::cmdSendReceive_S_DSLT_REQ_Click()
{
    readBoxes();
    sendBlock(request_.SReqBlockBoxes(), QStringLiteral("NFC SEND S-REQ Block"));
}

void frmQA70NX_ISO14443B_NFC_UI::cmdSendReceive_S_WTX_RES_Click()
{
    readBoxes();
    sendBlock(request_.SResBlockBoxes(), QStringLiteral("NFC SEND S-RES Block"));
}

void frmQA70NX_ISO14443B_NFC_UI::cmdReadAllSequence_Click()
{
    run([this] {
        cmdStopPolling->show();
        txtFrameName->setText(QStringLiteral("NFC SEND I-Block"));
        commands_.setMaxReadLength(iso14443b::ReadBinaryChunk(txtAttriBrequest_MaxFrameSize->text(), request_.withDid(),
                                                   commands_.state().ccValues[2]));
        commands_.cmdReadAllSequence_Click();
        txtRequestFrame->setText(commands_.state().requestFrame);
        txtAnswerFrame->setText(commands_.state().answerFrame);
        cmdStopPolling->hide();
    });
}

void frmQA70NX_ISO14443B_NFC_UI::cmd_Request_PCB_BlockNumber_Click()
{
    readBoxes();
    request_.ToggleBlockNumber();
    showState();
}

void frmQA70NX_ISO14443B_NFC_UI::chkPcbField_Click(int index)
{
    readBoxes();
    const bool on = chkPcbField[index]->isChecked();
    if (index == 0) {
        request_.didValue = txtDIDvalue[1]->text();
        request_.SetWithDid(on);
        txtDIDvalue[1]->setEnabled(request_.withDid());
    } else if (index == 1) {
        request_.SetChaining(on);
    } else {
        request_.SetNak(on);
    }
    showState();
}

// Both DID boxes take the value cut to 0 to F; a DID other than 0 turns the
// DID on, and while it is on the four rows carry it.
void frmQA70NX_ISO14443B_NFC_UI::txtDIDvalue_LostFocus(int index)
{
    readBoxes();
    int value = type4a::DidOfText(txtDIDvalue[index]->text().toUpper());
    if (value == type4a::kReservedDid) {
        tw::Dialogs::MsgBox(QLatin1String(type4a::kReservedDidWarning), tw::vbExclamation);
        value = type4a::DidOfText(txtDIDvalue[1 - index]->text());   // the other box still holds the DID in use
    }
    const QString did = tw::HexFormatN(value, 2);
    txtDIDvalue[0]->setText(did);
    txtDIDvalue[1]->setText(did);
    request_.didValue = did;
    if (value > 0 || request_.withDid())
        request_.SetWithDid(true);
    request_.UpdateAllCrcs();
    showState();
}

void frmQA70NX_ISO14443B_NFC_UI::cmdVerifyCRC_all_answers_Click()
{
    const QString rows[4] = {
        iBlockAnswer[0]->text() + iBlockAnswer[1]->text() + iBlockAnswer[2]->text() + iBlockAnswer[3]->text()
            + iBlockAnswer[4]->text(),
        rBlockAnswer[0]->text() + rBlockAnswer[1]->text(),
        sResAnswer[0]->text() + sResAnswer[1]->text(),
        sReqAnswer[0]->text() + sReqAnswer[1]->text() + sReqAnswer[2]->text(),
    };
    for (int r = 0; r < 4; ++r) {
        if (rows[r].isEmpty() || rows[r].size() % 2 != 0) {
            txt_verifyCRC[r]->clear();
            continue;
        }
        const QString crc = tw::CRC_B_OfHexString(rows[r]);
        if (crc.isEmpty())
            return;  // a pair that is not hex: this row and the ones after keep their text
        txt_verifyCRC[r]->setText(crc);
    }
}

void frmQA70NX_ISO14443B_NFC_UI::cmdCopyPwdStorage_Click()
{
    iBlockRequest[7]->setText(txtTemporaryPasswordStore->text());
    txt_request_IBlock_data_LostFocus();
}

void frmQA70NX_ISO14443B_NFC_UI::txt_request_IBlock_data_LostFocus()
{
    readBoxes();
    request_.data.remove(u' ');
    if (request_.data.size() % 2 == 0 && commands_.state().operation == kUpdateBinary)
        request_.lc = tw::HexFormatN(static_cast<qint32>(request_.data.size() / 2), 2);
    request_.UpdateIBlockRequestCRC();
    showState();
}
