#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

#include "shell/Product.h"

namespace tw {

// Name of the products file beside the program.
inline const QString kProductsFileName = QStringLiteral("QA70NX_products.ini");

// Product key of a menu caption: "NFC Type 5 - NDEF ..." gives "Type_5",
// "Password ..." "PasswordForZT52B", "GPO ..." "GpoForZT52B", any other caption
// its first word ("VX40GP16K (PLIX16K)" gives "VX40GP16K"). Words are split
// at every blank, exactly and case-sensitively; a missing word reads empty.
QString ProductKeyFromCaption(const QString& caption);

// Memory geometry of a product.
struct ProductGeometry {
    qint32 memorySizeBytes = 0;
    quint8 blockSizeBytes = 0;
    qint32 lastByteAddress = 0;
    qint32 lastPageIndex = 0;
};

// Geometry of a product's record; false (with what is wrong in *problem) when
// it cannot be computed: a PageSize of 0 or below, a negative Density, or a
// size that does not fit 32 bits.
bool ComputeGeometry(const Product& product, ProductGeometry* geometry, QString* problem);

// Looking a key up in the products file.
struct ProductLookup {
    enum class Status {
        Found,      // product holds the record
        NoRecord,   // no record has that Reference
        Missing,    // the file cannot be opened
        Invalid,    // a record up to the one looked for cannot be used
    };
    Status status = Status::NoRecord;
    Product product;
    QString problem;   // Invalid: which record, what is wrong
};

// Reads the products file (first field ignored, then records of seven fields:
// Reference, Density, PageSize, NbAdressByte, NbAdressByteRF, TestMode,
// Address) and returns the first record whose Reference equals the key. Every
// record read on the way is checked, so a shifted or broken file is reported
// rather than read askew.
ProductLookup FindProductRecord(const QString& filePath, const QString& key);

// The products file beside the program, or the file set for tests.
QString ProductsFilePath();
// Tests read another products file; an empty path goes back to the program's.
void SetProductsFile(const QString& path);

// How the dispatch captions the window it opens.
enum class CaptionRule { Unchanged, AppendReference, VX40GMPrefix };

struct ProductWindow {
    QString window;      // empty: no window serves the key
    CaptionRule caption = CaptionRule::Unchanged;
};

// The window that serves a product key.
ProductWindow WindowForProduct(const QString& reference);

// The 24 windows that every product opening closes first, in closing order.
const QStringList& WindowsClosedByProductOpening();

// Closes the windows a menu item replaces. When one of them runs a command
// (a HoldsCloseWhileRunning window), nothing is closed: the user is told that
// the running command must end first, and the result is false. A window that
// refuses its close for another reason is told the same way, after the others
// have closed; nothing opens then either.
bool CloseWindowsForOpening(const QStringList& names);

// Turns a product menu caption into the Product, the memory geometry and the
// product window: the products-file record is read and checked whole before
// anything changes; a record that cannot be used is reported and changes
// nothing; a found key that no window serves is reported and ends the program
// in order (see SetProgramEndHandler).
void OpenProductWindow(const QString& caption);

// What ending the program in order means; the main window installs its shut-down.
void SetProgramEndHandler(std::function<void()> handler);
// Runs that handler (or quits the application when none is installed).
void EndProgramInOrder();

} // namespace tw
