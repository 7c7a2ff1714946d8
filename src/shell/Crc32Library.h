#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The CRC-32 library beside the program (libDLL_CRC32.so), bound on first use
// by absolute path from the program's folder, never through the search path.
namespace tw {

// True when the library could be loaded and its entry point found.
bool Crc32LibraryAvailable();

// CRC-32 (IEEE 802.3) of the bytes through the library's DLLCompute_CRC32.
// ok=false when the library is not available.
quint32 DLLCompute_CRC32(const QByteArray& bytes, bool* ok = nullptr);

// The same as eight upper-case hex digits, most significant first ("CBF43926");
// empty text when the library is not available.
QString DLLCompute_CRC32_Text(const QByteArray& bytes);

} // namespace tw
