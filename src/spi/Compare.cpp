// The memory compares: no port involved.
#include "spi/SPI.h"

extern "C" {

uint32_t myRtlCompareMemory(const void* first, const void* second, uint32_t length)
{
    if (length == 0 || !first || !second)
        return 0;
    const auto* a = static_cast<const uint8_t*>(first);
    const auto* b = static_cast<const uint8_t*>(second);
    uint32_t equal = 0;
    while (equal < length && a[equal] == b[equal])
        ++equal;
    return equal;
}

uint32_t myRtlCompareMemoryByte(const void* buffer, uint32_t length, uint32_t value)
{
    if (length == 0 || !buffer)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    const auto byte = static_cast<uint8_t>(value & 0xFF);
    uint32_t equal = 0;
    while (equal < length && bytes[equal] == byte)
        ++equal;
    return equal;
}

}
