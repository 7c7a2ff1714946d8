#pragma once

// libdlportio_recording.so: a port layer with the entries of DlPortIo.h that
// touches no hardware. It records every access in order (writes with their
// value, reads with the value they returned) and answers reads with status
// bytes scripted by the test. The functions below are its control API; no
// program calls them.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DlPortRecAccess {
    uint32_t port;   // the address passed to the layer
    uint8_t value;   // the byte written, or the byte the read returned
    uint8_t isRead;  // 1 for a read, 0 for a write
} DlPortRecAccess;

// Forgets the record and the script, and DlPortOpen succeeds again; an open
// port stays open.
void DlPortRec_Reset(void);

// Appends bytes to the script: each read returns the next one, then 00.
void DlPortRec_ScriptReads(const uint8_t* bytes, uint32_t count);

// What DlPortOpen returns from now on (1 by default).
void DlPortRec_SetOpenResult(int32_t result);

// 1 between a successful DlPortOpen and DlPortClose.
int32_t DlPortRec_IsOpen(void);

// Number of recorded accesses, and access `index` (0 = first); 0 when out of range.
uint32_t DlPortRec_Count(void);
int32_t DlPortRec_Get(uint32_t index, DlPortRecAccess* access);

#ifdef __cplusplus
}
#endif
