#include "shell/Crc32Library.h"

#include <cstddef>
#include <cstdint>

#include "shell/HexText.h"
#include "shell/ProgramLibrary.h"

namespace tw {
namespace {

using ComputeFn = uint32_t (*)(const unsigned char*, size_t);

ComputeFn entryPoint()
{
    // Loaded once, by absolute path from the program's folder: a library of the
    // same name elsewhere on the search path or in the current folder is never
    // used. Without the application object the folder is unknown: no load yet.
    static ProgramLibrary* lib = nullptr;
    static ComputeFn fn = nullptr;
    if (lib)
        return fn;
    const QString path = ProgramLibrary::PathBesideProgram(QStringLiteral("libDLL_CRC32.so"));
    if (path.isEmpty())
        return nullptr;
    lib = new ProgramLibrary(QStringLiteral("The CRC-32 library")); // lives to program end
    if (lib->Open(path))
        fn = reinterpret_cast<ComputeFn>(lib->Resolve("DLLCompute_CRC32"));
    return fn;
}

} // namespace

bool Crc32LibraryAvailable() { return entryPoint() != nullptr; }

quint32 DLLCompute_CRC32(const QByteArray& bytes, bool* ok)
{
    const ComputeFn fn = entryPoint();
    if (ok)
        *ok = fn != nullptr;
    if (!fn)
        return 0;
    return fn(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

QString DLLCompute_CRC32_Text(const QByteArray& bytes)
{
    bool ok = false;
    const quint32 crc = DLLCompute_CRC32(bytes, &ok);
    return ok ? HexFormatN(static_cast<qint32>(crc), 8) : QString();
}

} // namespace tw
