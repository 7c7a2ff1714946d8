// libdlportio.so: the port-I/O layer over ppdev.
#include "DlPortIo.h"
#include "PpdevPort.h"

namespace {
// One port per process, as the layer's callers expect of a port driver.
portio::PpdevPort gPort;
}

extern "C" {

int32_t DlPortOpen(void) { return gPort.Open() ? 1 : 0; }
void DlPortClose(void) { gPort.Close(); }
uint8_t DlPortReadPortUchar(uint32_t port) { return gPort.Read(port); }
void DlPortWritePortUchar(uint32_t port, uint8_t value) { gPort.Write(port, value); }

}
