// The register panes of the dynamic-tag window: the static configuration registers and
// the energy-harvesting and GPO controls.
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dyntag/BitGrid.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"

namespace {

constexpr std::array<const char*, 8> kEhCtrlBits = {"EH_EN", "EH_ON", "FIELD_ON", "VCC_ON", "RFU", "RFU", "RFU", "RFU"};
constexpr std::array<const char*, 8> kGpoCtrlBits = {"RF_USER_EN",    "RF_ACTIVITY_EN", "RF_INTERRUPT_EN",
                                                     "FIELD_CHANGE_EN", "RF_PUT_MSG_EN", "RF_GET_MSG_EN",
                                                     "RF_WRITE_EN",   "GPO_EN"};

// The three Manage GPO buttons: the value byte each sends and its log label.
struct GpoCommand {
    const char* caption;
    const char* value;
    const char* title;
};
constexpr GpoCommand kGpoCommands[] = {
    {"Manage GPO command=  interrupt ", "80", "MANAGE GPO (Send Interrupt)"},
    {"Manage GPO command = set GPO", "00", "MANAGE GPO (Set GPO)"},
    {"Manage GPO command = reset GPO", "01", "MANAGE GPO (Reset GPO)"},
};

} // namespace

void frmQA70NX_VX40GR_UI::buildRegisterPanes()
{
    // CONFIGURATION REGISTERS
    {
        QWidget* pane = FraMode[4];
        auto* l = new QGridLayout(pane);
        txtCFGAddress = new QLineEdit(QStringLiteral("00"), pane);
        txtCFGAddress->setMaxLength(2);
        txtCFGAddress->setMaximumWidth(50);
        cmdShowWriteCFGData = new QPushButton(QStringLiteral("Write Configuration"), pane);
        l->addWidget(new QLabel(QStringLiteral("Register pointer"), pane), 0, 0);
        l->addWidget(txtCFGAddress, 0, 1);
        l->addWidget(cmdShowWriteCFGData, 0, 2);
        l->setRowStretch(1, 1);
        l->setColumnStretch(3, 1);
    }
    // ENERGY HARVESTING && GPO
    {
        QWidget* pane = FraMode[7];
        auto* l = new QHBoxLayout(pane);
        auto* gpo = new QGroupBox(QStringLiteral("MANAGE GPO"), pane);
        auto* g = new QVBoxLayout(gpo);
        for (int i = 0; i < 3; ++i) {
            cmdManageGPO[i] = new QPushButton(QString::fromLatin1(kGpoCommands[i].caption), gpo);
            g->addWidget(cmdManageGPO[i]);
        }
        g->addStretch(1);
        l->addWidget(gpo);

        auto* eh = new QGroupBox(QStringLiteral("DYNAMIC REGISTER : EH_CTRL_Dyn"), pane);
        auto* e = new QGridLayout(eh);
        cmdReadDYNCFG[1] = new QPushButton(QStringLiteral("Read Dynamic Configuration (EH_CTRL_Dyn)"), eh);
        cmdShowWriteDYNCFGData0x02 = new QPushButton(QStringLiteral("Write Dynamic Configuration (EH_CTRL_Dyn)"), eh);
        fgDYNCFGEHHelp = new dyntag::BitGrid(kEhCtrlBits, {34, 100, 34}, eh);
        e->addWidget(cmdReadDYNCFG[1], 0, 0);
        e->addWidget(cmdShowWriteDYNCFGData0x02, 1, 0);
        e->addWidget(fgDYNCFGEHHelp, 2, 0);
        e->setRowStretch(3, 1);
        l->addWidget(eh);

        auto* gpoCtrl = new QGroupBox(QStringLiteral("DYNAMIC REGISTER : GPO_CTRL_Dyn"), pane);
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
    for (int i = 0; i < 3; ++i)
        connect(cmdManageGPO[i], &QPushButton::clicked, this, [this, i] { cmdManageGPO_Click(i); });
}

void frmQA70NX_VX40GR_UI::cmdManageGPO_Click(int index)
{
    // Runs alone, with the window's commands as they are.
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const GpoCommand& row = kGpoCommands[std::clamp(index, 0, 2)];
    commands_.ManageGPO(QString::fromLatin1(row.value), QString::fromLatin1(row.title));
    iso15693::Yield();
}
