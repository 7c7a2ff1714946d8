#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

#include "shell/ProgramLibrary.h"

// The SPI library beside the program (libSPI.so), bound at its first use by
// absolute path from the program's folder, never through the search path.
// The program binds only its memory compare, myRtlCompareMemory; when the
// library or that function is missing the compares give no result (and the
// program carries on).
namespace tw {

class SpiLibrary {
public:
    // The library in the program's folder.
    static SpiLibrary& Instance();

    // The library at `filePath` (absolute), bound at the first compare.
    explicit SpiLibrary(QString filePath);
    ~SpiLibrary();
    SpiLibrary(const SpiLibrary&) = delete;
    SpiLibrary& operator=(const SpiLibrary&) = delete;

    // True when the library could be loaded and myRtlCompareMemory found.
    bool Available();
    QString FilePath() const { return filePath_; }
    // Why it is not available ("" when it is, or before the first attempt).
    QString ErrorText() const { return errorText_; }

    // Number of equal leading bytes of `first` and `second` over the length of
    // `first` (the memory-file compare passes the file's bytes first and counts
    // it passed when the result equals their number). Never reads past either
    // buffer: a shorter `second` is compared over its own length, so the result
    // falls short of the file's length. No value when the library is missing.
    std::optional<quint32> myRtlCompareMemory(QByteArrayView first, QByteArrayView second);

    // Number of leading bytes of `buffer` equal to the low byte of `value`; looked
    // up at its own first call, no value when the library lacks it.
    std::optional<quint32> myRtlCompareMemoryByte(QByteArrayView buffer, quint32 value);

private:
    using CompareFn = quint32 (*)(const void*, const void*, quint32);
    using CompareByteFn = quint32 (*)(const void*, quint32, quint32);

    QString filePath_;
    QString errorText_;
    bool tried_ = false;
    bool triedByte_ = false;
    ProgramLibrary library_{QStringLiteral("The SPI library")};
    CompareFn compare_ = nullptr;
    CompareByteFn compareByte_ = nullptr;
};

} // namespace tw
