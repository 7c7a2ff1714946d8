// The VX40GM window's CONFIGURATION tab: the eight configuration registers read (one or
// all) and decoded into the register grid, and the write of one register through the
// "Data in Page" panel.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"
#include "vx40gm/Vx40gmRegisters.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

using tw::Blank;
using vx40gm::widgets::NewPage;

using iso15693::Yield;

QWidget* frmQA70NX_VX40GM_UI::buildConfigurationPage()
{
    QGridLayout* l = nullptr;
    QWidget* page = NewPage(&l);
    fgCFG = new QTableWidget(17, 5, page);
    fgCFG->horizontalHeader()->setVisible(false);
    fgCFG->verticalHeader()->setVisible(false);
    fgCFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid's texts a point smaller than the window's: its five columns hold the
    // longest name and description whole beside the buttons, within the window's width.
    QFont cells = fgCFG->font();
    cells.setPointSizeF(cells.pointSizeF() * 8 / 9);
    fgCFG->setFont(cells);
    fgCFG->verticalHeader()->setDefaultSectionSize(fgCFG->fontMetrics().height() + 4);
    cmdReadALLConfig = new QPushButton(QStringLiteral("Read ALL Config"), page);
    cmdReadConfig = new QPushButton(QStringLiteral("Read Config"), page);
    cmdShowWriteConfig = new QPushButton(QStringLiteral("Write Config"), page);
    lblConfigID = new QLabel(QStringLiteral("Address (Config ID)"), page);
    cboConfigID = new QComboBox(page);
    cboConfigID->setEditable(true);
    cboConfigID->setMinimumContentsLength(3);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdReadALLConfig);
    buttons->addWidget(cmdReadConfig);
    buttons->addWidget(cmdShowWriteConfig);
    buttons->addSpacing(8);
    buttons->addWidget(lblConfigID);
    buttons->addWidget(cboConfigID);
    buttons->addStretch(1);
    l->addLayout(buttons, 0, 0);
    l->addWidget(fgCFG, 0, 1);
    l->setColumnStretch(1, 1);

    connect(cmdReadALLConfig, &QPushButton::clicked, this, [this] { cmdReadALLConfig_Click(); });
    connect(cmdReadConfig, &QPushButton::clicked, this, [this] { cmdReadConfig_Click(); });
    connect(cmdShowWriteConfig, &QPushButton::clicked, this, [this] { cmdShowWriteConfig_Click(); });
    return page;
}

// Blanks the register's cells, or, given a read entry, decodes it into them; a cell that
// shows its text already is left alone.
void frmQA70NX_VX40GM_UI::fillConfigurationCells(int pointer, const QString& entry)
{
    for (const vx40gm::GridCell& cell : vx40gm::RegisterCells(pointer, entry))
        fgCFG->item(cell.row, 3)->setText(cell.text);
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_ReadConfigurationBytes(qint32 pointer, qint32 entryCount, qint32 entryBytes)
{
    return longCommand(QStringLiteral("A0"), tw::HexFormatN(pointer & 0xFF, 2), QStringLiteral("READ CONFIG"),
                       entryCount, entryBytes);
}

// Read Config: the register of the list; pointers above 07 are read and listed, the grid
// left alone.
void frmQA70NX_VX40GM_UI::cmdReadConfig_Click()
{
    const QString typed = cboConfigID->currentText().trimmed();
    if (!CheckHexByte(typed) || !requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("READ CONFIG")))
        return;
    listedRead([this, typed]() -> std::optional<QStringList> {
        const tw::AppState& app = tw::App();
        const qint32 pointer = tw::HexValue(typed);
        const qint32 result = ISO15693_ReadConfigurationBytes(pointer, 1, app.gProduct.PageSize);
        if (unloaded_)
            return std::nullopt;
        fillConfigurationCells(pointer, result > 0 ? app.gTagMemory.Contenu(1) : QString());
        return bufferLines(QStringLiteral("       "));
    });
}

// Read ALL Config: registers 0 to 7 in turn, one line each; a failed read does not stop
// the others.
void frmQA70NX_VX40GM_UI::cmdReadALLConfig_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("READ CONFIG")))
        return;
    listedRead([this]() -> std::optional<QStringList> {
        tw::AppState& app = tw::App();
        QStringList lines;
        for (qint32 pointer = 0; pointer < 8; ++pointer) {
            Blank(lblWriteTime);
            const qint32 result = ISO15693_ReadConfigurationBytes(pointer, 1, app.gProduct.PageSize);
            if (unloaded_)
                return std::nullopt;
            app.gReadViewTop = 1;
            const QString entry = app.gTagMemory.Contenu(1);
            lines << tw::HexFormatN(pointer & app.gLastPageIndex, 1) + QStringLiteral("   ") + entry;
            fillConfigurationCells(pointer, result > 0 ? entry : QString());
        }
        return lines;
    });
}

void frmQA70NX_VX40GM_UI::cmdShowWriteConfig_Click()
{
    if (!CheckHexByte(cboConfigID->currentText().trimmed()))
        return;
    openWritePanel(14, QStringLiteral("Write configuration"), QStringLiteral("Data"), 1, txtUserSingleAddress,
                   txtUserSingleAddress[0]);
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_WriteConfiguration(const QString& pointer, const QString& data, qint32)
{
    ShortCommand write;
    write.code = QStringLiteral("A1");
    write.parameters = pointer + data;
    write.title = QStringLiteral("WRITE CONFIG");
    write.showsMissing = true;
    return shortCommand(write);
}
