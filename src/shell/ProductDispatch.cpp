#include "shell/ProductDispatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QWidget>

#include <limits>

#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/UsageFiles.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

namespace tw {

namespace {

const QString kMissingText = QStringLiteral("File 'QA70NX_products.ini' is missing");
const QString kMissingTitle = QStringLiteral("DEMO BOARD");
const QString kUnservedText = QStringLiteral("Error found in file 'QA70NX_Products.ini'");
const QString kUnservedTitle = QStringLiteral("QA70NX_Development_Software");

std::function<void()>& EndHandler()
{
    static std::function<void()> handler;
    return handler;
}

QString Word(const QStringList& words, int index)
{
    return index < words.size() ? words[index] : QString();
}

// The fields of the file in order. Fields are separated by commas and line
// ends; a field may stand in double quotes (a comma inside them belongs to the
// field); blanks around an unquoted field do not count. Blank lines hold no field.
QStringList ReadFields(QTextStream& in)
{
    QStringList fields;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty())
            continue;
        QString field;
        bool quoted = false;
        bool wasQuoted = false;
        for (QChar c : line) {
            if (c == u'"') {
                if (!wasQuoted && field.trimmed().isEmpty())
                    field.clear();   // blanks before the opening quote do not count
                quoted = !quoted;
                wasQuoted = true;
            } else if (c == u',' && !quoted) {
                fields << (wasQuoted ? field : field.trimmed());
                field.clear();
                wasQuoted = false;
            } else if (quoted || wasQuoted == false || !c.isSpace()) {
                field += c;
            }
        }
        fields << (wasQuoted ? field : field.trimmed());
    }
    return fields;
}

bool ReadNumber(const QString& text, qint32* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = v;
    return ok;
}

constexpr int kFieldsPerRecord = 7;
const char* const kFieldNames[kFieldsPerRecord] = {
    "Reference", "Density", "PageSize", "NbAdressByte", "NbAdressByteRF", "TestMode", "Address",
};

// One record from seven fields; false with the problem when a number field is no number.
bool ParseRecord(const QStringList& f, int first, Product* p, QString* problem)
{
    p->Reference = f[first];
    p->TestMode = f[first + 5];
    qint32* numbers[] = {&p->Density, &p->PageSize, &p->NbAdressByte, &p->NbAdressByteRF};
    const int numberFields[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const int k = numberFields[i];
        if (!ReadNumber(f[first + k], numbers[i])) {
            *problem = QStringLiteral("the record '%1' has %2 '%3', which is not a whole number")
                           .arg(p->Reference, QLatin1String(kFieldNames[k]), f[first + k]);
            return false;
        }
    }
    if (!ReadNumber(f[first + 6], &p->Address)) {
        *problem = QStringLiteral("the record '%1' has Address '%2', which is not a whole number")
                       .arg(p->Reference, f[first + 6]);
        return false;
    }
    return true;
}

struct WindowRow {
    QStringList keys;
    const QString* window;
    CaptionRule caption;
};

const QVector<WindowRow>& WindowTable()
{
    using R = CaptionRule;
    static const QVector<WindowRow> rows = {
        {{"Type_5"}, &win::NdefType5, R::Unchanged},
        {{"Vicinity"}, &win::NdefType5Vicinity, R::Unchanged},
        {{"VLO1K", "VLO2K", "VLOQ2K", "VLOQ16KE", "VLOQ64K", "ZT52A04E", "ZT52A16E", "ZT52A64",
          "ZT52A64E"},
         &win::ISO15693, R::AppendReference},
        {{"VX40GM512", "VX40GM02K"}, &win::VX40GM, R::AppendReference},
        {{"VX40GM16K", "VX40GM64K"}, &win::VX40GR, R::VX40GMPrefix},
        {{"VX40GR04K", "VX40GR16K", "VX40GR64K"}, &win::VX40GR, R::AppendReference},
        {{"VX40GR64K_cut1.1"}, &win::VX40GR_REVA, R::AppendReference},
        {{"VX40GR02K-W1", "VX40GR02K-W2"}, &win::VX40GR_PWM, R::AppendReference},
        {{"PICOPASS"}, &win::PicoPass, R::AppendReference},
        {{"Type_4B"}, &win::NdefType4B, R::Unchanged},
        {{"ISO14443-B"}, &win::ISO14443B_NFC, R::Unchanged},
        {{"BRN512", "VX40GQ512-AC", "BRV512", "VX40GQ512-AT", "BRN2K", "VX40GQ02K", "BRN4K",
          "VX40GQ04K", "BRNQ4K"},
         &win::ISO14443B, R::AppendReference},
        {{"VX40GQ-PRIME"}, &win::ISO14443B_BPRIME, R::Unchanged},
        {{"Type_2A"}, &win::NdefType2A, R::Unchanged},
        {{"Type_4A"}, &win::NdefType4A, R::Unchanged},
        {{"ISO14443-A", "TOPAZ"}, &win::ISO14443A, R::AppendReference},
        {{"ZT52B02", "ZT52B04", "ZT52B16", "ZT52B64", "PLIX2K-D", "PLIX16K", "PLIX64K",
          "VX40GP16K", "VX40GP64K", "PLIX512L", "PLIX2KL", "PLIX2KL-D", "PLIX2KL-P", "VX40GP512",
          "VX40GP02K", "VX40GP02K-D", "VX40GP02K-P", "VX40GP512B", "VX40GP02KB", "VX40GP02KB-D",
          "VX40GP02KB-P"},
         &win::ZT52B, R::AppendReference},
        {{"PasswordForZT52B"}, &win::ZT52B_Password, R::Unchanged},
        {{"GpoForZT52B"}, &win::ZT52B_Gpo, R::AppendReference},
        {{"ISO18092"}, &win::ISO18092, R::AppendReference},
        {{"Type_3"}, &win::NdefType3, R::Unchanged},
    };
    return rows;
}

// The record's second-word rules of the two console-like product windows: the
// reference the window loads with, or empty when the caption fits neither.
QString ReferenceForCaption(const QString& reference, const QStringList& words)
{
    if (reference == u"ISO14443-B") {
        if (Word(words, 1) == u"NFC")
            return QStringLiteral("ISO14443-B_NFC");
        if (Word(words, 1) == u"Cards")
            return QStringLiteral("ISO14443-B");
        return QString();
    }
    if (reference == u"ISO14443-A")
        return Word(words, 1) == u"Cards" ? reference : QString();
    return reference;
}

// Words the dispatch reads from a caption beyond the first: the second of an
// "NFC" caption (and the third after "Type"), the second of the two rows that
// choose their reference by it. A caption without them names no product.
bool CaptionHasTheWordsRead(const QStringList& words, const QString& reference)
{
    if (Word(words, 0) == u"NFC")
        return words.size() >= (Word(words, 1) == u"Type" ? 3 : 2);
    if (reference == u"ISO14443-A" || reference == u"ISO14443-B")
        return words.size() >= 2;
    return true;
}

QString ShortCaptionText(const QString& caption)
{
    return QStringLiteral("The menu caption '%1' is too short to name a product").arg(caption);
}

} // namespace

QString ProductKeyFromCaption(const QString& caption)
{
    const QStringList words = caption.split(u' ');
    const QString first = Word(words, 0);
    if (first == u"NFC")
        return Word(words, 1) == u"Type" ? Word(words, 1) + u'_' + Word(words, 2) : QString();
    if (first == u"Password")
        return QStringLiteral("PasswordForZT52B");
    if (first == u"GPO")
        return QStringLiteral("GpoForZT52B");
    return first;
}

bool ComputeGeometry(const Product& p, ProductGeometry* g, QString* problem)
{
    // 512-bit products; the type-4A ones carry Density 0 in the products file.
    static const QStringList k64ByteBlocks4 = {"VLO512", "VX40GQ512-AC", "BRN512",    "VX40GQ512-AT",
                                               "BRV512", "VX40GM512",    "PLIX512L", "VX40GP512",
                                               "VX40GP512B"};
    if (p.PageSize <= 0) {
        *problem = QStringLiteral("the record '%1' has a PageSize of %2").arg(p.Reference).arg(p.PageSize);
        return false;
    }
    qint64 bytes = 0;
    quint8 block = 4;
    if (p.Reference == u"VLO64") {
        bytes = 64;
        block = 1;
    } else if (k64ByteBlocks4.contains(p.Reference)) {
        bytes = 64;
    } else if (p.Reference == u"PICOPASS") {
        bytes = qint64(p.PageSize) * 256;
        block = 8;
    } else {
        if (p.Density < 0) {
            *problem = QStringLiteral("the record '%1' has a Density of %2").arg(p.Reference).arg(p.Density);
            return false;
        }
        // The size in bits must itself fit 32 bits, as the windows compute it.
        const qint64 bits = qint64(p.Density) * 1024;
        if (bits > std::numeric_limits<qint32>::max()) {
            *problem = QStringLiteral("the record '%1' has a Density of %2, too large a memory")
                           .arg(p.Reference).arg(p.Density);
            return false;
        }
        bytes = bits / 8;
    }
    if (bytes > std::numeric_limits<qint32>::max()) {
        *problem = QStringLiteral("the record '%1' has a PageSize of %2, too large a memory")
                       .arg(p.Reference).arg(p.PageSize);
        return false;
    }
    g->memorySizeBytes = qint32(bytes);
    g->blockSizeBytes = block;
    g->lastByteAddress = g->memorySizeBytes - 1;
    g->lastPageIndex = g->memorySizeBytes / p.PageSize - 1;
    return true;
}

ProductLookup FindProductRecord(const QString& filePath, const QString& key)
{
    ProductLookup result;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.status = ProductLookup::Status::Missing;
        return result;
    }
    QTextStream in(&file);
    const QStringList fields = ReadFields(in);
    if (fields.isEmpty()) {
        result.status = ProductLookup::Status::Invalid;
        result.problem = QStringLiteral("the file holds no field");
        return result;
    }
    // fields[0] is the leading field, read and ignored. A file of that field
    // alone would make every product menu do nothing.
    if (fields.size() == 1) {
        result.status = ProductLookup::Status::Invalid;
        result.problem = QStringLiteral("the file holds no product");
        return result;
    }
    for (int first = 1; first < fields.size(); first += kFieldsPerRecord) {
        const bool matches = fields[first] == key;
        if (first + kFieldsPerRecord > fields.size()) {
            result.status = ProductLookup::Status::Invalid;
            result.problem = QStringLiteral("the record '%1' ends after %2 of its 7 fields")
                                 .arg(fields[first]).arg(fields.size() - first);
            return result;
        }
        Product p;
        QString problem;
        if (!ParseRecord(fields, first, &p, &problem)) {
            result.status = ProductLookup::Status::Invalid;
            result.problem = problem;
            return result;
        }
        if (matches) {
            result.status = ProductLookup::Status::Found;
            result.product = p;
            return result;
        }
    }
    result.status = ProductLookup::Status::NoRecord;
    return result;
}

namespace {
QString& ProductsFileOverride()
{
    static QString path;
    return path;
}
} // namespace

QString ProductsFilePath()
{
    if (!ProductsFileOverride().isEmpty())
        return ProductsFileOverride();
    return ProgramFolder() + u'/' + kProductsFileName;
}

void SetProductsFile(const QString& path)
{
    ProductsFileOverride() = path;
}

ProductWindow WindowForProduct(const QString& reference)
{
    for (const WindowRow& row : WindowTable()) {
        if (row.keys.contains(reference))
            return {*row.window, row.caption};
    }
    return {};
}

const QStringList& WindowsClosedByProductOpening()
{
    static const QStringList names = {
        win::CrcCalculation, win::Detection,   win::ISO14443A,       win::ZT52B,
        win::ZT52B_RATS,     win::ISO14443B,   win::ISO14443B_NFC,   win::ISO14443B_BPRIME,
        win::ISO18092,       win::ISO15693,    win::VX40GR_REVA,     win::VX40GR,
        win::VX40GM,         win::VX40GR_PWM,  win::PicoPass,        win::NdefCreator,
        win::TagDetection,   win::AutoDetect,  win::NdefType2A,      win::NdefType3,
        win::NdefType4A,     win::NdefType4B,  win::NdefType5,       win::NdefType5Vicinity,
    };
    return names;
}

namespace {

void TellCommandMustEnd(const QString& name)
{
    const QWidget* w = Windows().find(name);
    const QString caption = w && !w->windowTitle().trimmed().isEmpty() ? w->windowTitle().trimmed() : name;
    Dialogs::MsgBox(QStringLiteral("The command running in '%1' must end first.").arg(caption),
                    vbExclamation, kUnservedTitle);
}

} // namespace

bool CloseWindowsForOpening(const QStringList& names)
{
    WindowRegistry& windows = Windows();
    const QStringList running = windows.runningAmong(names);
    if (!running.isEmpty()) {
        TellCommandMustEnd(running.first());
        return false;
    }
    windows.closeList(names);
    // A window may still refuse for a reason of its own.
    for (const QString& n : names) {
        if (windows.isOpen(n)) {
            TellCommandMustEnd(n);
            return false;
        }
    }
    return true;
}

void SetProgramEndHandler(std::function<void()> handler)
{
    EndHandler() = std::move(handler);
}

void EndProgramInOrder()
{
    if (EndHandler())
        EndHandler()();
    else
        QCoreApplication::exit(0);
}

void OpenProductWindow(const QString& caption)
{
    const QStringList words = caption.split(u' ');
    const QString key = ProductKeyFromCaption(caption);
    if (!CaptionHasTheWordsRead(words, QString())) {
        Dialogs::MsgBox(ShortCaptionText(caption), vbCritical, kMissingTitle);
        return;
    }

    // Everything is read and checked before anything changes.
    const ProductLookup lookup = FindProductRecord(ProductsFilePath(), key);
    switch (lookup.status) {
    case ProductLookup::Status::Missing:
        Dialogs::MsgBox(kMissingText, vbCritical, kMissingTitle);
        return;
    case ProductLookup::Status::Invalid:
        Dialogs::MsgBox(QStringLiteral("Error found in file 'QA70NX_products.ini' : ") + lookup.problem,
                        vbCritical, kMissingTitle);
        return;
    case ProductLookup::Status::NoRecord:
        return;
    case ProductLookup::Status::Found:
        break;
    }

    Product product = lookup.product;
    ProductGeometry geometry;
    QString problem;
    if (!ComputeGeometry(product, &geometry, &problem)) {
        Dialogs::MsgBox(QStringLiteral("Error found in file 'QA70NX_products.ini' : ") + problem,
                        vbCritical, kMissingTitle);
        return;
    }

    const ProductWindow target = WindowForProduct(product.Reference);
    if (target.window.isEmpty()) {
        Dialogs::MsgBox(kUnservedText, vbCritical, kUnservedTitle);
        EndProgramInOrder();
        return;
    }
    if (!CaptionHasTheWordsRead(words, product.Reference)) {
        Dialogs::MsgBox(ShortCaptionText(caption), vbCritical, kMissingTitle);
        return;
    }
    // A second word that fits neither mode of the window ends the program
    // without a message.
    const QString reference = ReferenceForCaption(product.Reference, words);
    if (reference.isEmpty()) {
        EndProgramInOrder();
        return;
    }
    WindowRegistry& windows = Windows();
    if (!windows.isAvailable(target.window)) {
        Dialogs::MsgBox(NotAvailableText(caption), vbInformation, kUnservedTitle);
        return;
    }

    // The target always starts fresh: it is closed with the others, and a window
    // that runs a command keeps everything as it is.
    if (!CloseWindowsForOpening(WindowsClosedByProductOpening() + QStringList{win::About, target.window}))
        return;

    // Its load reads Product and the geometry.
    AppState& app = App();
    app.gProduct = product;
    app.gMemorySizeBytes = geometry.memorySizeBytes;
    app.gBlockSizeBytes = geometry.blockSizeBytes;
    app.gLastByteAddress = geometry.lastByteAddress;
    app.gLastPageIndex = geometry.lastPageIndex;
    app.gProduct.Reference = reference;
    QWidget* w = windows.load(target.window, caption);
    if (!w)
        return;
    switch (target.caption) {
    case CaptionRule::Unchanged:
        break;
    case CaptionRule::AppendReference:
        w->setWindowTitle(w->windowTitle() + app.gProduct.Reference);
        break;
    case CaptionRule::VX40GMPrefix:
        w->setWindowTitle(QStringLiteral("VX40GM user interface ") + app.gProduct.Reference);
        break;
    }
    windows.open(target.window);
}

} // namespace tw
