#pragma once

// A VX40GR product as the product dispatch fills it, and the window of its silicon
// revision.

#include <memory>
#include <string>

#include "DetectedReader.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"

// The geometry of the product: 4, 16 or 64 kbit by its name, blocks of four bytes.
inline void FillVx40grProduct(const std::string& product)
{
    const int density = product.find("04K") != std::string::npos   ? 4
                        : product.find("16K") != std::string::npos ? 16
                                                                   : 64;
    FillProduct(QString::fromStdString(product), density, 4, density * 128, 4);
}

// The window of the product's revision: the earlier one for VX40GR64K_cut1.1.
inline std::unique_ptr<frmQA70NX_VX40GR_UI> RevisionWindow(const std::string& product)
{
    if (product == "VX40GR64K_cut1.1")
        return std::make_unique<frmQA70NX_VX40GR_REVA_UI>();
    return std::make_unique<frmQA70NX_VX40GR_UI>();
}
