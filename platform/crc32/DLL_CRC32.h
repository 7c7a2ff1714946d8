#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* CRC-32 of IEEE 802.3 (the zip/Ethernet CRC, check value CBF43926) over
   `length` bytes at `data`. A null buffer gives the CRC of no bytes, 0. */
uint32_t DLLCompute_CRC32(const unsigned char* data, size_t length);

#ifdef __cplusplus
}
#endif
