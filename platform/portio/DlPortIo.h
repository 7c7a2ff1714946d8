#pragma once

// The port-I/O layer that the SPI library binds at run time: byte-wide reads and
// writes of the parallel port's registers, addressed the way a PC addresses them
// (base = data register, base + 1 = status, base + 2 = control).
//
// On Linux the port is a ppdev device that has to be opened and claimed before
// any register access, so the layer has two more entries than the two port
// functions: DlPortOpen (1 when the port is ready, 0 when not) and DlPortClose.
// libdlportio.so is the real layer; libdlportio_recording.so has the same
// entries and records what it is asked, for tests.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t DlPortOpen(void);
void DlPortClose(void);
uint8_t DlPortReadPortUchar(uint32_t port);
void DlPortWritePortUchar(uint32_t port, uint8_t value);

#ifdef __cplusplus
}
#endif

// The entry types, for the layer's users that look the entries up by name.
typedef int32_t (*DlPortOpenFn)(void);
typedef void (*DlPortCloseFn)(void);
typedef uint8_t (*DlPortReadPortUcharFn)(uint32_t port);
typedef void (*DlPortWritePortUcharFn)(uint32_t port, uint8_t value);

// The layer's file name; it is looked for in the folder of the library that uses it.
#define DLPORTIO_FILE_NAME "libdlportio.so"
