/*
 * Hands the EarlierRevision() row to the base window, which does the rest.
 */
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"

frmQA70NX_VX40GR_REVA_UI::frmQA70NX_VX40GR_REVA_UI(QWidget* parent)
    : frmQA70NX_VX40GR_UI(parent, dyntag::EarlierRevision())
{
}
