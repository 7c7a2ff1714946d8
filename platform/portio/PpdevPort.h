#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The parallel port reached through the kernel's ppdev driver (/dev/parportN):
// the data, status and control registers are read and written with ppdev's
// ioctls, so neither raw port I/O nor root is needed (membership of the group
// owning the device, lp on Debian, is enough).
namespace portio {

// The environment variable naming the port device, and its default.
inline constexpr const char* kDeviceSetting = "TAGWERK_PARPORT";
inline constexpr const char* kDefaultDevice = "/dev/parport0";

// The base address assumed when the kernel does not give one: LPT1 of a PC.
inline constexpr std::uint32_t kDefaultBase = 0x378;

enum class Register { Data, Status, Control, None };

// Which register an I/O address names, relative to the port's base address.
Register RegisterAt(std::uint32_t address, std::uint32_t base);

// The device the setting names: the default when unset or empty, the setting
// when it has the form /dev/parportN, empty text (refused) otherwise, so that the
// setting can never make the layer open and ioctl an arbitrary file.
std::string DeviceFromSetting(const char* setting);

// N of /dev/parportN (the device is known to have that form).
int PortNumber(std::string_view device);

// The base address from the text of /proc/sys/dev/parport/parportN/base-addr
// ("888\t0\n"); kDefaultBase when the text gives none or gives 0 (ports without
// an I/O address, such as USB adapters).
std::uint32_t BaseFromKernelText(std::string_view text);

class PpdevPort {
public:
    PpdevPort() = default;
    ~PpdevPort();
    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    // Opens and claims the device named by the setting; true when the port is
    // ready (also when it already was). A failure is described on stderr, since
    // the callers can only report 0.
    bool Open();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    std::uint32_t Base() const { return base_; }

    // Refused addresses and a closed port read all ones, as an I/O read that
    // nothing answers does on a PC bus; writes to them are dropped.
    std::uint8_t Read(std::uint32_t address);
    void Write(std::uint32_t address, std::uint8_t value);

private:
    int fd_ = -1;
    std::uint32_t base_ = kDefaultBase;
};

} // namespace portio
