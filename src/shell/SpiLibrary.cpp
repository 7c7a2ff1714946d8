#include "shell/SpiLibrary.h"

#include <algorithm>
#include <limits>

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
    static SpiLibrary library(ProgramLibrary::PathBesideProgram(QStringLiteral("libSPI.so")));
    return library;
}

SpiLibrary::SpiLibrary(QString filePath)
    : filePath_(std::move(filePath))
{
}

SpiLibrary::~SpiLibrary() = default;

bool SpiLibrary::Available()
{
    // The memory compare is the one function the program needs, so it alone
    // decides whether the library is usable.
    if (tried_)
        return compare_ != nullptr;
    tried_ = true;
    if (!library_.Open(filePath_)) {
        errorText_ = library_.ErrorText();
        return false;
    }
    compare_ = reinterpret_cast<CompareFn>(library_.Resolve("myRtlCompareMemory"));
    if (!compare_) {
        errorText_ = library_.ErrorText();
        library_.Close();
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
    if (!triedByte_) {
        triedByte_ = true;
        compareByte_ = reinterpret_cast<CompareByteFn>(library_.Resolve("myRtlCompareMemoryByte"));
    }
    if (!compareByte_)
        return std::nullopt;
    return compareByte_(buffer.data(), Length32(buffer.size()), value);
}

} // namespace tw
