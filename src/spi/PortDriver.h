#pragma once

#include <cstdint>

// The library's binding of the port layer, shared by the bus functions.
namespace spi {

// True between a successful SPI_InitializeDriverLINX and SPI_DeInitializeDriverLINX.
bool DriverBound();

// Both do nothing while unbound (a read then gives 0).
void DriverWrite(std::uint32_t address, std::uint8_t value);
std::uint8_t DriverRead(std::uint32_t address);

} // namespace spi
