// The register panes of the dynamic-tag window: the static configuration registers and
// the energy-harvesting and GPO controls.
#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/FrameRefusal.h"
#include "shell/GridColumns.h"
#include "shell/HexText.h"
#include "shell/SetIfChanged.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/BitGrid.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "widgets/FrameBoxes.h"

namespace {

// Used for the grid of EH_CTRL_Dyn and also as the first names of the static-register grid, where
// ShowCFGRegisterHelp replaces them. The byte 03 shows EH_EN and EH_ON set.
constexpr std::array<const char*, 8> kEhCtrlBits = {"EH_EN", "EH_ON", "FIELD_ON", "VCC_ON", "RFU", "RFU", "RFU", "RFU"};
// Names the bits of the dynamic GPO grid and of the static GPO register in StaticRegisterMap, so a
// change here shows in both places.
constexpr std::array<const char*, 8> kGpoCtrlBits = {"RF_USER_EN",    "RF_ACTIVITY_EN", "RF_INTERRUPT_EN",
                                                     "FIELD_CHANGE_EN", "RF_PUT_MSG_EN", "RF_GET_MSG_EN",
                                                     "RF_WRITE_EN",   "GPO_EN"};

// The three Manage GPO buttons: the value byte each sends and its log label.
struct GpoCommand {
    // The value is hex text handed to the command as it stands. The title gives way to the
    // revision's manageGpoTitle when there is one.
    const char* caption;
    const char* value;
    const char* title;
};
// The position in this table is the index of the button. Button creation, connection and
// cmdManageGPO_Click all count on exactly three rows.
constexpr GpoCommand kGpoCommands[] = {
    {"Manage GPO command=  interrupt ", "80", "MANAGE GPO (Send Interrupt)"},
    {"Manage GPO command = set GPO", "00", "MANAGE GPO (Set GPO)"},
    {"Manage GPO command = reset GPO", "01", "MANAGE GPO (Reset GPO)"},
};

// The static registers of the two layouts: pointer, name and bit names (b0 first).
struct StaticRegister {
    // The pointer is the register's address on the tag, not its row in the grid. An empty bits
    // list means that the register gets no bit view.
    int pointer;
    QString name;
    QStringList bits;
};

// Names followed by "RFU" up to eight.
QStringList Bits(QStringList names)
{
    // A list that already has eight names or more comes back unchanged.
    while (names.size() < 8)
        names << QStringLiteral("RFU");
    return names;
}

// "NAME[0]" to "NAME[n-1]", then "RFU".
QStringList IndexedBits(const QString& name, int n)
{
    // IT_TIME with n = 3 gives IT_TIME[0], IT_TIME[1] and IT_TIME[2], followed by five times RFU.
    QStringList bits;
    for (int i = 0; i < n; ++i)
        bits << name + QStringLiteral("[%1]").arg(i);
    return Bits(bits);
}

QStringList AreaBits(int area)
{
    // Area 2 gives PWD_CTRL_A2[0] and [1], then RW_PROTECTION_A2[0] and [1]; Bits fills the upper
    // four with RFU.
    const QString a = QString::number(area);
    return Bits({QStringLiteral("PWD_CTRL_A%1[0]").arg(a), QStringLiteral("PWD_CTRL_A%1[1]").arg(a),
                 QStringLiteral("RW_PROTECTION_A%1[0]").arg(a), QStringLiteral("RW_PROTECTION_A%1[1]").arg(a)});
}

// The order of this list is the order of the grid's rows. fillStaticRegisterGrid and
// ShowCFGRegisterHelp each build it anew, so they must pass the same layout and revision for a row
// to mean the same register in both.
QList<StaticRegister> StaticRegisterMap(bool vx40gm, const dyntag::DynTagRevision& revision)
{
    if (revision.staticRegisterLabels && !vx40gm) {
        // The current revision's map supplies the pointers and their order, and only names and
        // bits are replaced. That revision must not have labels of its own, or this call would
        // never end.
        QList<StaticRegister> map = StaticRegisterMap(false, dyntag::CurrentRevision());
        for (StaticRegister& r : map) {
            // The label table is indexed by pointer, not by row, so it has to reach entry 0F.
            // Entries 0B and 0C are not read, as no register of the map has those pointers.
            const dyntag::RegisterLabel& label = revision.staticRegisterLabels[r.pointer & 0x0F];
            r.name = QString::fromLatin1(label.name);
            // Labels without bit names leave the list empty and so switch the bit view off for
            // that register; otherwise the names are separated by "|" and filled up to eight.
            r.bits = label.bits ? Bits(QString::fromLatin1(label.bits).split(u'|')) : QStringList();
        }
        return map;
    }
    // The area registers 04h to 0Ah are common to both layouts; only their names differ.
    const QString ss = vx40gm ? QStringLiteral("A%1SS") : QStringLiteral("RFA%1SS");
    // Area 1 gives pointers 04 and 05, area 2 gives 06 and 07, area 3 gives 08 and 09. Area 4
    // gives 0A alone, since it has no end register, which makes seven entries.
    QList<StaticRegister> areas;
    for (int area = 1; area <= 4; ++area) {
        areas << StaticRegister{0x02 + 2 * area, ss.arg(area), AreaBits(area)};
        if (area < 4)
            areas << StaticRegister{0x03 + 2 * area, QStringLiteral("ENDA%1").arg(area),
                                    IndexedBits(QStringLiteral("ENDA%1").arg(area), 8)};
    }
    // Shared by both layouts and the last row in each.
    const StaticRegister lockCfg{0x0F, QStringLiteral("LOCK_CFG"), Bits({QStringLiteral("LOCK_CFG")})};
    if (vx40gm)
        return QList<StaticRegister>{{0x03, QStringLiteral("KILL"), Bits({QStringLiteral("KILL_ERROR"), QStringLiteral("KILL_MUTE")})}}
               + areas + QList<StaticRegister>{lockCfg};
    // The fuller layout: four registers below the areas, the seven of the areas and three above
    // them make 14 rows, against 9 in the layout that starts with KILL.
    QList<StaticRegister> map;
    QStringList gpo;
    for (const char* bit : kGpoCtrlBits)
        gpo << QString::fromLatin1(bit);
    map << StaticRegister{0x00, QStringLiteral("GPO"), gpo}
        << StaticRegister{0x01, QStringLiteral("IT_TIME"), IndexedBits(QStringLiteral("IT_TIME"), 3)}
        << StaticRegister{0x02, QStringLiteral("EH_MODE"), Bits({QStringLiteral("EH_MODE")})}
        << StaticRegister{0x03, QStringLiteral("RF_MNGT"), Bits({QStringLiteral("RF_DISABLE"), QStringLiteral("RF_SLEEP")})};
    map << areas;
    map << StaticRegister{0x0D, QStringLiteral("MB_MODE"), Bits({QStringLiteral("MB_MODE")})}
        << StaticRegister{0x0E, QStringLiteral("MB_WDG"), IndexedBits(QStringLiteral("MB_WDG"), 3)} << lockCfg;
    return map;
}

} // namespace

// Builds the rows anew for the present layout and revision, with empty values. Each row gets an
// item in the value column even without a value, because the other methods use that item without
// testing for null.
void frmQA70NX_VX40GR_UI::fillStaticRegisterGrid()
{
    const QList<StaticRegister> map = StaticRegisterMap(vx40gmLayout(), revision_);
    fgCFG->setRowCount(int(map.size()));
    for (int r = 0; r < map.size(); ++r) {
        fgCFG->setItem(r, 0, new QTableWidgetItem(QStringLiteral(" 0x") + tw::HexFormatN(map[r].pointer, 2)));
        fgCFG->setItem(r, 1, new QTableWidgetItem(map[r].name));
        fgCFG->setItem(r, 2, new QTableWidgetItem);
    }
    // The design's widths, widened where a heading or a register's name needs more; the
    // grid as wide as its columns and its scroll bar: it scrolls down, never sideways.
    tw::SizeColumns(fgCFG, {80, 80, 80});
    fgCFG->setFixedWidth(tw::CellsSize(fgCFG).width()
                         + fgCFG->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fgCFG));
    // No register is selected in the new rows, so the bit view of an earlier one is put away.
    txtCFGHelp->setVisible(false);
    fgCFGHelp->setVisible(false);
}

// Replaces the built-in captions where the revision brings its own; a null entry keeps what the
// build methods set. The grids of the mailbox pane and of the register panes must exist by now.
void frmQA70NX_VX40GR_UI::applyRevisionGridLabels()
{
    if (revision_.staticGridHeaders) {
        QStringList headers;
        for (int c = 0; c < 3; ++c)
            headers << QString::fromLatin1(revision_.staticGridHeaders[c]);
        fgCFG->setHorizontalHeaderLabels(headers);
    }
    // Each text has three cases: null leaves the grid as built, an empty string takes its labels
    // away, and anything else holds the names separated by "|".
    const std::pair<dyntag::BitGrid*, const char*> grids[] = {
        {fgDYNCFGEHHelp, revision_.ehCtrlBits},
        {fgDYNCFGMBHelp, revision_.mbCtrlBits},
        {fgDYNCFGGPOHelp, revision_.gpoCtrlBits},
    };
    const QString header = revision_.bitGridHeader ? QString::fromLatin1(revision_.bitGridHeader) : QString();
    if (revision_.bitGridHeader)
        fgCFGHelp->SetHeader(header);
    for (const auto& [grid, bits] : grids) {
        if (!bits)
            continue;
        // A grid without labels keeps only its value column.
        const bool labelled = *bits != '\0';
        grid->SetHeader(labelled ? header : QString());
        // Eight empty names, rather than an empty list, clear the old text in every one of the
        // eight bit rows.
        grid->SetNames(labelled ? QString::fromLatin1(bits).split(u'|') : QStringList(8, QString()));
        grid->ShowBitColumn(labelled);
    }
}

// Shows the register in the given row, counted from 1, as name, bits and pointer. A row outside
// the map, such as 0, hides the bit view and leaves the pointer box alone.
void frmQA70NX_VX40GR_UI::ShowCFGRegisterHelp(int row)
{
    // Each register of a full read comes through here: what does not change is left as it
    // is, so that a read repaints only the bits that moved.
    const QList<StaticRegister> map = StaticRegisterMap(vx40gmLayout(), revision_);
    const bool known = row >= 1 && row <= map.size();
    const StaticRegister* reg = known ? &map[row - 1] : nullptr;
    // Stays empty unless the value cell holds one or two hex digits: "0F" is shown as 15, while an
    // empty cell, a longer text or one that is not hex gives no value.
    std::optional<quint8> shown;
    if (known) {
        const QString value = tw::RemoveBlanks(fgCFG->item(row - 1, 2)->text());
        bool ok = false;
        const qint32 byte = tw::HexValue(value, &ok);
        if (!value.isEmpty() && ok && value.size() <= 2)
            shown = static_cast<quint8>(byte);
    }
    // Called even without a value, so the bits of the register shown before do not stay on the
    // grid.
    fgCFGHelp->ShowValue(shown);
    // A register without bit names has no bit view.
    const bool withBits = known && !reg->bits.isEmpty();
    tw::SetTextIfChanged(txtCFGHelp, withBits ? reg->name : QString());
    txtCFGHelp->setVisible(withBits);
    if (!known)
        return;
    // The pointer box follows the chosen row, so Read Configuration, which takes its address from
    // this box, acts on the register the user is looking at.
    tw::SetTextIfChanged(txtCFGAddress, tw::HexFormatN(reg->pointer, 2));
    // The names are set before the grid is made visible, so the names of another register do not
    // appear first.
    if (withBits)
        fgCFGHelp->SetNames(reg->bits);
    fgCFGHelp->setVisible(withBits);
}

// Puts a value that was read into its row, counted from 1, and shows its bits. A row that the
// present layout does not have is ignored, since there is no cell for it.
void frmQA70NX_VX40GR_UI::showStaticRegister(int row, const QString& value)
{
    if (row < 1 || row > fgCFG->rowCount())
        return;
    fgCFG->item(row - 1, 2)->setText(value);
    ShowCFGRegisterHelp(row);
}

void frmQA70NX_VX40GR_UI::cmdReadAllCFG_Click()
{
    txtCFGHelp->setVisible(false);
    fgCFGHelp->setVisible(false);
    // Old values are emptied before the read, so a register that brings no answer shows an empty
    // cell and not a value from earlier.
    for (int r = 0; r < fgCFG->rowCount(); ++r)
        fgCFG->item(r, 2)->setText(QString());
    runRegisterRead(true, [this] {
        // showStaticRegister moves the text of this box from register to register, so the box
        // counts as held for the read; the scope guard ends that when the body is left.
        heldBoxes_ = {txtCFGAddress};
        const auto release = qScopeGuard([this] { heldBoxes_.clear(); });
        const QList<int> pointers = dyntag::StaticRegisterPointers(vx40gmLayout());
        startRegisterRead();
        commands_.ISO15693_ReadConfiguration(pointers.first(), qint32(pointers.size()), 1);
        // The lines are labelled from the same pointer list, with items counted from 1.
        // QList::value gives 0 for an item beyond the list, so such a line would read 00 and not
        // fail.
        listLastItems(qint32(pointers.size()),
                      [&](qint32 item) { return tw::HexFormatN(pointers.value(item - 1), 2); });
    });
}

void frmQA70NX_VX40GR_UI::cmdReadCFG_Click()
{
    runRegisterRead(true, [this] {
        heldBoxes_ = {txtCFGAddress};
        const auto release = qScopeGuard([this] { heldBoxes_.clear(); });
        // Checked before any cell is emptied or the view cleared, so a refused pointer leaves the
        // earlier values on show.
        if (!iso15693::CheckAddressFits(txtCFGAddress->text(), 2))
            return;
        const qint32 pointer = tw::HexValue(txtCFGAddress->text()) & 0xFF;
        // Row 0 means that the layout has no register at this pointer. The read is then still sent
        // and listed, only without a row to empty beforehand.
        if (const int row = dyntag::StaticRegisterRow(pointer, vx40gmLayout())) {
            // Emptied first and shown so, so that a read that fails does not leave the old value
            // looking like the new one.
            fgCFG->item(row - 1, 2)->setText(QString());
            ShowCFGRegisterHelp(row);
        }
        startRegisterRead();
        commands_.ISO15693_ReadConfiguration(pointer, 1, 1);
        listLastItems(1, [pointer](qint32) { return tw::HexFormatN(pointer, 2); });
    });
}

// Builds two panes into FraMode[4] and FraMode[7], which must exist. It has to run before
// fillStaticRegisterGrid, applyRevisionGridLabels and both connect methods that use these widgets.
void frmQA70NX_VX40GR_UI::buildRegisterPanes()
{
    // CONFIGURATION REGISTERS
    {
        QWidget* pane = FraMode[4];
        auto* l = new QGridLayout(pane);
        auto* title = new QLabel(QStringLiteral("CONFIGURATION : STATIC REGISTERS"), pane);
        // Starts without rows; fillStaticRegisterGrid adds them once the layout is known.
        fgCFG = new QTableWidget(0, 3, pane);
        fgCFG->setHorizontalHeaderLabels({QStringLiteral("ADDRESS"), QStringLiteral("NAME"), QStringLiteral("VALUE")});
        fgCFG->verticalHeader()->setVisible(false);
        fgCFG->verticalHeader()->setDefaultSectionSize(fgCFG->fontMetrics().height() + 2);
        fgCFG->setEditTriggers(QAbstractItemView::NoEditTriggers);
        fgCFG->setSelectionBehavior(QAbstractItemView::SelectRows);
        fgCFG->setSelectionMode(QAbstractItemView::SingleSelection);
        for (int c = 0; c < 3; ++c)
            fgCFG->setColumnWidth(c, 80);
        // A first width for three columns of 80, the frame and the scroll bar;
        // fillStaticRegisterGrid sets it again from the real contents.
        fgCFG->setFixedWidth(3 * 80 + 2 * fgCFG->frameWidth() + fgCFG->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4);
        txtCFGHelp = new QLineEdit(pane);
        txtCFGHelp->setReadOnly(true);
        fgCFGHelp = new dyntag::BitGrid(kEhCtrlBits, {34, 150, 34}, pane);
        for (QWidget* w : std::initializer_list<QWidget*>{txtCFGHelp, fgCFGHelp}) {
            // Both widgets are hidden and shown as registers are selected. Keeping their space
            // when hidden stops the buttons beside them from jumping.
            QSizePolicy keep = w->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            w->setSizePolicy(keep);
        }
        txtCFGAddress = new QLineEdit(QStringLiteral("00"), pane);
        txtCFGAddress->setMaxLength(2);
        txtCFGAddress->setMaximumWidth(50);
        cmdReadAllCFG = new QPushButton(QStringLiteral("Read Configuration\n(ALL STATIC REGISTERS)"), pane);
        cmdReadCFG = new QPushButton(QStringLiteral("Read Configuration"), pane);
        cmdShowWriteCFGData = new QPushButton(QStringLiteral("Write Configuration"), pane);
        auto* buttons = new QVBoxLayout;
        auto* pointer = new QHBoxLayout;
        Label10 = new QLabel(QStringLiteral("Pointer"), pane);
        pointer->addWidget(Label10);
        pointer->addWidget(txtCFGAddress);
        pointer->addStretch(1);
        buttons->addWidget(cmdReadAllCFG);
        buttons->addLayout(pointer);
        buttons->addWidget(cmdReadCFG);
        buttons->addWidget(cmdShowWriteCFGData);
        buttons->addStretch(1);
        l->addWidget(title, 0, 0, 1, 3);
        l->addWidget(fgCFG, 1, 0, 2, 1);
        l->addWidget(txtCFGHelp, 1, 1);
        l->addWidget(fgCFGHelp, 2, 1, Qt::AlignTop);
        l->addLayout(buttons, 1, 2, 2, 1);
        l->setColumnStretch(3, 1);
        l->setRowStretch(2, 1);
    }
    // ENERGY HARVESTING && GPO
    {
        QWidget* pane = FraMode[7];
        auto* l = new QHBoxLayout(pane);
        auto* gpo = new QGroupBox(revision_.captionOr(dyntag::Caption::GpoFrame, "MANAGE GPO"), pane);
        auto* g = new QVBoxLayout(gpo);
        // Button i takes row i of kGpoCommands, and its click passes the same i on to
        // cmdManageGPO_Click.
        for (int i = 0; i < 3; ++i) {
            cmdManageGPO[i] = new QPushButton(QString::fromLatin1(kGpoCommands[i].caption), gpo);
            g->addWidget(cmdManageGPO[i]);
        }
        g->addStretch(1);
        l->addWidget(gpo);

        auto* eh = new QGroupBox(revision_.captionOr(dyntag::Caption::EhCtrlFrame, "DYNAMIC REGISTER : EH_CTRL_Dyn"), pane);
        auto* e = new QGridLayout(eh);
        // The indexes 1 here and 4 in the GPO_CTRL_Dyn frame are the ones that cmdReadDYNCFG_Click
        // maps to registers 02 and 00; connectMailboxPane wires them.
        cmdReadDYNCFG[1] = new QPushButton(QStringLiteral("Read Dynamic Configuration (EH_CTRL_Dyn)"), eh);
        cmdShowWriteDYNCFGData0x02 = new QPushButton(QStringLiteral("Write Dynamic Configuration (EH_CTRL_Dyn)"), eh);
        fgDYNCFGEHHelp = new dyntag::BitGrid(kEhCtrlBits, {34, 100, 34}, eh);
        e->addWidget(cmdReadDYNCFG[1], 0, 0);
        e->addWidget(cmdShowWriteDYNCFGData0x02, 1, 0);
        // The value box of the revisions whose button writes the register at once.
        txtDynCFG_0x02 = new QLineEdit(QStringLiteral("00"), eh);
        txtDynCFG_0x02->setMaxLength(2);
        txtDynCFG_0x02->setMaximumWidth(50);
        // The box is created for every revision, so code may use it without a null test; only its
        // visibility depends on the title.
        txtDynCFG_0x02->setVisible(revision_.ehOneClickWriteTitle != nullptr);
        iso15693::WatchHexBox(txtDynCFG_0x02, [this] { iso15693::ByteBox_LostFocus(txtDynCFG_0x02); });
        e->addWidget(txtDynCFG_0x02, 1, 1);
        e->addWidget(fgDYNCFGEHHelp, 2, 0);
        e->setRowStretch(3, 1);
        l->addWidget(eh);

        auto* gpoCtrl = new QGroupBox(revision_.captionOr(dyntag::Caption::GpoCtrlFrame, "DYNAMIC REGISTER : GPO_CTRL_Dyn"), pane);
        auto* c = new QGridLayout(gpoCtrl);
        cmdReadDYNCFG[4] = new QPushButton(QStringLiteral("Read Dynamic Configuration (GPO_CTRL_Dyn)"), gpoCtrl);
        fgDYNCFGGPOHelp = new dyntag::BitGrid(kGpoCtrlBits, {34, 130, 34}, gpoCtrl);
        c->addWidget(cmdReadDYNCFG[4], 0, 0);
        c->addWidget(fgDYNCFGGPOHelp, 1, 0);
        c->setRowStretch(2, 1);
        l->addWidget(gpoCtrl);
        l->addStretch(1);
    }
}

void frmQA70NX_VX40GR_UI::connectRegisterPanes()
{
    // Qt counts rows from 0 and ShowCFGRegisterHelp from 1. A click on the row that is already
    // current raises no change signal, so the click is connected as well as the change, which
    // covers the keyboard.
    connect(fgCFG, &QTableWidget::cellClicked, this, [this](int row, int) { ShowCFGRegisterHelp(row + 1); });
    connect(fgCFG, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        // Qt reports -1 when the grid no longer has a current cell, for example after its rows are
        // removed.
        if (row >= 0)
            ShowCFGRegisterHelp(row + 1);
    });
    connect(cmdReadAllCFG, &QPushButton::clicked, this, [this] { cmdReadAllCFG_Click(); });
    connect(cmdReadCFG, &QPushButton::clicked, this, [this] { cmdReadCFG_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(cmdManageGPO[i], &QPushButton::clicked, this, [this, i] { cmdManageGPO_Click(i); });
}

void frmQA70NX_VX40GR_UI::cmdWriteDynCFG_0x02_Click()
{
    const char* title = revision_.ehOneClickWriteTitle;
    // The text is tested before the run begins, so a refusal leaves the commands and the write
    // time as they are. A revision without a title passes an empty one, since fromLatin1 gets a
    // valid pointer either way.
    if (tw::RefusesFrame(txtDynCFG_0x02->text(), QString::fromLatin1(title ? title : ""), link_.refusalView()))
        return;
    runTagCommand([this] {
        lblWriteTime->setText(QString());
        commands_.WriteDynamicRegister02(txtDynCFG_0x02->text());
    });
}

void frmQA70NX_VX40GR_UI::cmdManageGPO_Click(int index)
{
    // Runs alone, with the window's commands as they are.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    // An index outside 0 to 2 falls to the nearest row, so the table is never read past its ends.
    const GpoCommand& row = kGpoCommands[std::clamp(index, 0, 2)];
    // The value depends on the button alone. A title from the revision replaces the label of all
    // three commands.
    commands_.ManageGPO(QString::fromLatin1(row.value),
                        QString::fromLatin1(revision_.manageGpoTitle ? revision_.manageGpoTitle : row.title));
    iso15693::Yield();
}
