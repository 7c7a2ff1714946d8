/*
 * Gives a test its own libSPI.so, copied to a temporary folder, and fills tables of function
 * pointers from it. The files are copied first, so that the port layer already lies beside the
 * library when that is loaded. The first step to fail leaves its message in error_ and ends the
 * setup with the remaining pointers null, so Error() has to be checked before any call. Trace and
 * ScriptReads need the recording layer, as their pointers are set for no other.
 */
#include "SpiCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <dlfcn.h>

QString BinFolder()
{
    return QCoreApplication::applicationDirPath();
}

namespace {

bool CopyInto(const QString& from, const QString& to, std::string& error)
{
    // QFile::copy reads through the symlinks of the versioned library.
    if (QFile::copy(from, to))
        return true;
    error = "cannot copy " + from.toStdString() + " to " + to.toStdString();
    return false;
}

void* OpenLibrary(const QString& path, std::string& error)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL keeps
    // the copy's symbols from serving libraries loaded later.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = dlerror();
    return handle;
}

template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& fn, std::string& error)
{
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn)
        error = std::string("missing export ") + name;
    return fn != nullptr;
}

} // namespace

SpiCopy::SpiCopy(Layer layer)
{
    if (!dir_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    const QDir bin(BinFolder());
    const QDir dir(dir_.path());
    const QString spiPath = dir.filePath("libSPI.so");
    const QString portPath = dir.filePath("libdlportio.so");
    if (!CopyInto(bin.filePath("libSPI.so"), spiPath, error_))
        return;
    if (layer == Layer::Recording && !CopyInto(bin.filePath("libdlportio_recording.so"), portPath, error_))
        return;
    if (layer == Layer::NotALayer && !CopyInto(bin.filePath("libSPI.so"), portPath, error_))
        return;

    bool ok = (spiHandle_ = OpenLibrary(spiPath, error_)) != nullptr;
// Lookups stop once ok is false, so error_ keeps the first missing name.
#define X(name) ok = ok && Resolve(spiHandle_, #name, spi.name, error_);
    SPI_EXPORTS(X)
#undef X
    if (!ok || layer != Layer::Recording)
        return;

    // The same file libSPI loads, so the same instance of the recorder.
    ok = (portHandle_ = OpenLibrary(portPath, error_)) != nullptr;
#define X(name) ok = ok && Resolve(portHandle_, #name, port.name, error_);
    RECORDING_PORT_API(X)
#undef X
    if (!ok)
        return;
    port.DlPortRec_Reset();
}

SpiCopy::~SpiCopy()
{
    // This must come before dlclose, which may unmap the function's code. The pointer is null if
    // setup ended before its lookup.
    if (spi.SPI_DeInitializeDriverLINX)
        spi.SPI_DeInitializeDriverLINX();
    if (portHandle_)
        dlclose(portHandle_);
    if (spiHandle_)
        dlclose(spiHandle_);
}

std::string SpiCopy::Trace() const
{
    std::string trace;
    const std::uint32_t n = port.DlPortRec_Count();
    for (std::uint32_t i = 0; i < n; ++i) {
        DlPortRecAccess a {};
        port.DlPortRec_Get(i, &a);
        char item[32];
        if (a.isRead)
            std::snprintf(item, sizeof item, "R%X", a.port);
        else
            std::snprintf(item, sizeof item, "W%X=%02X", a.port, a.value);
        if (!trace.empty())
            trace += ' ';
        trace += item;
    }
    return trace;
}

void SpiCopy::ScriptReads(const std::vector<std::uint8_t>& bytes) const
{
    port.DlPortRec_ScriptReads(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}
