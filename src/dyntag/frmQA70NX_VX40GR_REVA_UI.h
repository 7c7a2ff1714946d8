#pragma once

#include "dyntag/frmQA70NX_VX40GR_UI.h"

// The window of the earlier 64-kbit silicon revision of the dynamic tag (VX40GR64K_cut1.1):
// the dynamic-tag window's panes, commands and demos run from that revision's row.
class frmQA70NX_VX40GR_REVA_UI : public frmQA70NX_VX40GR_UI {
    Q_OBJECT
public:
    explicit frmQA70NX_VX40GR_REVA_UI(QWidget* parent = nullptr);
};
