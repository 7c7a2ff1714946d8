#pragma once

#include <QString>
#include <QtGlobal>

namespace tw {

// The selected tag product, as the products file describes it. One instance
// lives in AppState (gProduct); only the product dispatch fills it.
class Product {
public:
    QString Reference;      // product key, chooses the window
    qint32 Density = 0;     // memory density in kbit (bytes = Density x 128)
    qint32 PageSize = 0;    // bytes per block
    qint32 NbAdressByte = 0;
    qint32 NbAdressByteRF = 0;
    QString TestMode;       // stored, never read
    qint32 Address = 0;     // stored, never read

    // Back to the empty product (texts empty, numbers 0).
    void Reset() { *this = Product(); }
};

} // namespace tw
