#pragma once

// A VX40GR product as the product dispatch fills it, and the window of its silicon
// revision.

#include <memory>
#include <string>

#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"

// The geometry of the product: 4, 16 or 64 kbit by its name, blocks of four bytes.
inline void FillVx40grProduct(const std::string& product)
{
    tw::AppState& app = tw::App();
    app.gProduct.Reference = QString::fromStdString(product);
    app.gProduct.Density = product.find("04K") != std::string::npos ? 4
                           : product.find("16K") != std::string::npos ? 16 : 64;
    app.gProduct.PageSize = 4;
    app.gMemorySizeBytes = app.gProduct.Density * 128;
    app.gBlockSizeBytes = 4;
    app.gLastPageIndex = app.gMemorySizeBytes / 4 - 1;
}

// The window of the product's revision: the earlier one for VX40GR64K_cut1.1.
inline std::unique_ptr<frmQA70NX_VX40GR_UI> RevisionWindow(const std::string& product)
{
    if (product == "VX40GR64K_cut1.1")
        return std::make_unique<frmQA70NX_VX40GR_REVA_UI>();
    return std::make_unique<frmQA70NX_VX40GR_UI>();
}
