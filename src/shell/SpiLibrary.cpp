#include "shell/SpiLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>

#include <dlfcn.h>

namespace tw {
namespace {

// The compares take a 32-bit length; program buffers never come near it, but a
// longer one is compared over its first 4 GiB rather than over a wrapped length.
quint32 Length32(qsizetype size)
{
    return static_cast<quint32>(std::min<qint64>(size, std::numeric_limits<quint32>::max()));
}

} // namespace

SpiLibrary& SpiLibrary::Instance()
{
    static SpiLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libSPI.so")));
    return library;
}

SpiLibrary::SpiLibrary(QString filePath)
    : filePath_(std::move(filePath))
{
}

SpiLibrary::~SpiLibrary()
{
    if (handle_)
        dlclose(handle_);
}

bool SpiLibrary::Available()
{
    if (tried_)
        return compare_ && compareByte_;
    tried_ = true;
    if (!QFileInfo(filePath_).isAbsolute()) {
        errorText_ = QStringLiteral("The SPI library path is not absolute: %1").arg(filePath_);
        return false;
    }
    handle_ = dlopen(QFile::encodeName(filePath_).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        errorText_ = QStringLiteral("The SPI library %1 cannot be loaded").arg(filePath_);
        return false;
    }
    compare_ = reinterpret_cast<CompareFn>(dlsym(handle_, "myRtlCompareMemory"));
    compareByte_ = reinterpret_cast<CompareByteFn>(dlsym(handle_, "myRtlCompareMemoryByte"));
    if (!compare_ || !compareByte_) {
        errorText_ = QStringLiteral("The SPI library %1 has no memory compare").arg(filePath_);
        compare_ = nullptr;
        compareByte_ = nullptr;
        dlclose(handle_);
        handle_ = nullptr;
        return false;
    }
    return true;
}

std::optional<quint32> SpiLibrary::myRtlCompareMemory(QByteArrayView first, QByteArrayView second)
{
    if (!Available())
        return std::nullopt;
    const quint32 common = Length32(std::min(first.size(), second.size()));
    return compare_(first.data(), second.data(), common);
}

std::optional<quint32> SpiLibrary::myRtlCompareMemoryByte(QByteArrayView buffer, quint32 value)
{
    if (!Available())
        return std::nullopt;
    return compareByte_(buffer.data(), Length32(buffer.size()), value);
}

} // namespace tw
