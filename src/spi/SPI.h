#pragma once

// libSPI.so: drives an SPI bus by setting and reading the lines of a PC parallel
// port, through the port-I/O layer libdlportio.so found beside this library.
//
// Every line is one bit of the port's data register (the `port` argument, the
// base address, of which the low 16 bits are used); the device's data out is
// bit 6 of the status register at base + 1.
//
//   D0 CS (active low)  D1 unused  D2 WP  D3 SI companion  D4 SI (data to the device)
//   D5 SCK (idles low)  D6 HOLD (active low)  D7 HOLD companion / second data line
//
// Bus timing is SPI mode 0: data to the device changes while SCK is low and is
// taken on the rising edge; data from the device is sampled while SCK is high.
// Each line change is one port write of the whole data byte the library last
// wrote (it never reads the data register back).
//
// SPI_InitializeDriverLINX must have returned 1 before the bus functions do
// anything; until then (and after SPI_DeInitializeDriverLINX) they do nothing
// and reads return 0. The two compare functions need no port.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(SPI_BUILDING_LIBRARY)
#define SPI_API __attribute__((visibility("default")))
#else
#define SPI_API
#endif

// Single lines, one port write each.
SPI_API void cs0(int32_t port);    // CS low
SPI_API void cs1(int32_t port);    // CS high
SPI_API void wp0(int32_t port);    // WP low
SPI_API void wp1(int32_t port);    // WP high
SPI_API void si0(int32_t port);    // SI low, companion low
SPI_API void si1(int32_t port);    // SI high, companion low
SPI_API void site(int32_t port);   // SI high, companion high
SPI_API void sck0(int32_t port);   // clock low
SPI_API void sck1(int32_t port);   // clock high
SPI_API void hold0(int32_t port);  // HOLD low, companion low
SPI_API void hold1(int32_t port);  // HOLD high, companion low
SPI_API void holdte(int32_t port); // HOLD high, companion high
SPI_API void confspi(int32_t port); // idle bus: CS, WP and HOLD high, all else low (45)

// Framing: a CS (or HOLD) edge made while the clock is low.
SPI_API void sel(int32_t port);    // CS high, SCK low, CS low
SPI_API void desel(int32_t port);  // CS low, SCK low, CS high
SPI_API void hold(int32_t port);   // HOLD high, SCK low, HOLD low
SPI_API void dehold(int32_t port); // HOLD low, SCK low, HOLD high

// Sending, most significant bit first. Counts outside 1..8 (1..32 for
// SendDWord) send nothing.
SPI_API void enbtspi(int32_t count, int32_t value, int32_t port);
SPI_API void SPIsend(int32_t count, int32_t valueSi, int32_t valueD7, int32_t port);
SPI_API void SendDWord(int32_t count, int32_t value, int32_t port);
// Sends `length` bytes of `data`; returns the number of bytes sent (0 when
// length <= 0, data is null or the port is not bound).
SPI_API int32_t SendDataArray(int32_t length, const uint8_t* data, int32_t port);

// Reading, first bit most significant.
SPI_API uint8_t rdso(int32_t port);         // one clock pulse; SO as 0 or 1
SPI_API uint8_t Read1Byte(int32_t port);    // HOLD high, then 8 bits
SPI_API int32_t rnbtspi(int32_t count, int32_t port); // HOLD high, then count bits (1..32, else 0)
// HOLD high, then `length` bytes into `buffer`; returns the number of bytes read.
SPI_API int32_t ReadDataArray(int32_t length, uint8_t* buffer, int32_t port);
SPI_API uint8_t Read1ByteP08(int32_t port); // 8 bits, HOLD left as it is
// HOLD high, reads a byte and writes it into `text` as lower-case hexadecimal
// without leading zero ("0" .. "ff"), ended by NUL; returns `text`. A buffer of
// fewer than 3 characters gets an empty text (when it has room for the NUL) and
// the bus is not touched; nothing is ever written past `textSize` characters.
SPI_API char16_t* Read1HexByte(char16_t* text, uint32_t textSize, int32_t port);

// Binding of the port layer: 1 when bound and the port is open, 0 otherwise.
SPI_API int32_t SPI_InitializeDriverLINX(void);
// Releases the port layer: non-zero on success, 0 when nothing was bound.
SPI_API int32_t SPI_DeInitializeDriverLINX(void);

// Number of equal leading bytes of the two buffers over `length` bytes (0 when
// length is 0 or a buffer is null; then neither is read).
SPI_API uint32_t myRtlCompareMemory(const void* first, const void* second, uint32_t length);
// Number of leading bytes of the buffer equal to the low byte of `value`.
SPI_API uint32_t myRtlCompareMemoryByte(const void* buffer, uint32_t length, uint32_t value);

#ifdef __cplusplus
}
#endif
