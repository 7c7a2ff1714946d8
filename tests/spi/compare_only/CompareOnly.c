/* A stand-in SPI library that exports the memory compare and nothing else, to
 * show that the program needs no other function of the library. */
#include <stdint.h>

__attribute__((visibility("default"))) uint32_t myRtlCompareMemory(const void* first, const void* second,
                                                                    uint32_t length)
{
    const uint8_t* a = (const uint8_t*)first;
    const uint8_t* b = (const uint8_t*)second;
    uint32_t equal = 0;
    while (equal < length && a[equal] == b[equal])
        ++equal;
    return equal;
}
