#pragma once

#include <QCoreApplication>

#include <memory>
#include <string>

#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"

// The dynamic-tag window of the product's revision, at its load size and shown: the
// current VX40GR64K or the earlier VX40GR64K_cut1.1.
inline std::unique_ptr<frmQA70NX_VX40GR_UI> ShowDynTagWindow(const std::string& product)
{
    std::unique_ptr<frmQA70NX_VX40GR_UI> window;
    if (product == "VX40GR64K_cut1.1")
        window = std::make_unique<frmQA70NX_VX40GR_REVA_UI>();
    else
        window = std::make_unique<frmQA70NX_VX40GR_UI>();
    window->resize(951, 697);
    window->show();
    return window;
}
