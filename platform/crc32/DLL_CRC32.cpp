#include "DLL_CRC32.h"

#include <zlib.h>

#include <algorithm>

extern "C" uint32_t DLLCompute_CRC32(const unsigned char* data, size_t length)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    if (!data)
        return static_cast<uint32_t>(crc);
    // zlib takes the length as uInt: feed long buffers in slices.
    while (length > 0) {
        const size_t slice = std::min<size_t>(length, 1u << 30);
        crc = crc32(crc, data, static_cast<uInt>(slice));
        data += slice;
        length -= slice;
    }
    return static_cast<uint32_t>(crc);
}
