// The register panes of the dynamic-tag window: the static configuration registers and
// the energy-harvesting and GPO controls.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dyntag/frmQA70NX_VX40GR_UI.h"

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
        auto* l = new QGridLayout(pane);
        cmdShowWriteDYNCFGData0x02 = new QPushButton(QStringLiteral("Write Dynamic Configuration (EH_CTRL_Dyn)"), pane);
        l->addWidget(cmdShowWriteDYNCFGData0x02, 0, 0);
        l->setRowStretch(1, 1);
        l->setColumnStretch(1, 1);
    }
}
