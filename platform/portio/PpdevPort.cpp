/*
 * Turns PC-style port addresses into ppdev ioctls on one claimed device. Open() derives the device
 * path from the environment setting, opens and claims it, then takes the base address from /proc.
 * Read() and Write() choose the register by comparing the address with that base. fd_ alone tells
 * whether the port is open, so it is set only after the claim has succeeded.
 */
#include "PpdevPort.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace portio {
namespace {

constexpr std::string_view kDevicePrefix = "/dev/parport";

bool AllDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The kernel's idea of the port's base address; the one a program on a PC
// would pass for this port (888 for LPT1).
std::uint32_t BaseOfPort(int number)
{
    char path[96];
    std::snprintf(path, sizeof path, "/proc/sys/dev/parport/parport%d/base-addr", number);
    std::FILE* f = std::fopen(path, "re");
    if (!f)
        return kDefaultBase;
    char text[64] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    return BaseFromKernelText(std::string_view(text, n));
}

} // namespace

// With base 0x378, address 0x378 is Data, 0x379 Status and 0x37A Control; 0x37B or 0x377 gives
// None.
Register RegisterAt(std::uint32_t address, std::uint32_t base)
{
    if (address == base)
        return Register::Data;
    if (address == base + 1)
        return Register::Status;
    if (address == base + 2)
        return Register::Control;
    return Register::None;
}

std::string DeviceFromSetting(const char* setting)
{
    if (!setting || !*setting)
        return kDefaultDevice;
    const std::string_view text(setting);
    if (text.substr(0, kDevicePrefix.size()) != kDevicePrefix)
        return {};
    const std::string_view number = text.substr(kDevicePrefix.size());
    // Digits alone rule out a bare prefix and a path that goes on, such as "/dev/parport0/../x";
    // three digits at most keep the atoi in PortNumber() within int.
    if (!AllDigits(number) || number.size() > 3)
        return {};
    return std::string(text);
}

int PortNumber(std::string_view device)
{
    return std::atoi(std::string(device.substr(kDevicePrefix.size())).c_str());
}

std::uint32_t BaseFromKernelText(std::string_view text)
{
    std::uint32_t value = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        any = true;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so value is at most 0xFFFF before the next multiplication and
        // cannot wrap. "888\t0\n" stops at the tab with 888, while "65536" gives the default.
        if (value > 0xFFFF)
            return kDefaultBase;
    }
    return any && value != 0 ? value : kDefaultBase;
}

PpdevPort::~PpdevPort()
{
    Close();
}

bool PpdevPort::Open()
{
    if (IsOpen())
        return true;
    const char* setting = std::getenv(kDeviceSetting);
    const std::string device = DeviceFromSetting(setting);
    if (device.empty()) {
        std::fprintf(stderr, "libdlportio: %s must name a parallel-port device /dev/parportN\n",
                     kDeviceSetting);
        return false;
    }
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "libdlportio: cannot open %s: %s\n", device.c_str(), std::strerror(errno));
        return false;
    }
    struct stat st {};
    // The type is checked on the open descriptor, before the first ioctl is sent to it.
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        std::fprintf(stderr, "libdlportio: %s is not a character device\n", device.c_str());
        ::close(fd);
        return false;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        // Printed before close(), which could overwrite the errno of the failed claim.
        std::fprintf(stderr, "libdlportio: cannot claim %s: %s\n", device.c_str(), std::strerror(errno));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    base_ = BaseOfPort(PortNumber(device));
    return true;
}

void PpdevPort::Close()
{
    if (!IsOpen())
        return;
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
    // Makes IsOpen() false, so a second Close(), such as the destructor's, does nothing.
    fd_ = -1;
}

std::uint8_t PpdevPort::Read(std::uint32_t address)
{
    if (!IsOpen())
        return 0xFF;
    unsigned char value = 0xFF;
    // Stays -1 for Register::None, so an address outside the three registers ends as 0xFF just
    // like a failed ioctl.
    int rc = -1;
    switch (RegisterAt(address, base_)) {
    case Register::Data: rc = ::ioctl(fd_, PPRDATA, &value); break;
    case Register::Status: rc = ::ioctl(fd_, PPRSTATUS, &value); break;
    case Register::Control: rc = ::ioctl(fd_, PPRCONTROL, &value); break;
    case Register::None: break;
    }
    return rc == 0 ? value : 0xFF;
}

void PpdevPort::Write(std::uint32_t address, std::uint8_t value)
{
    if (!IsOpen())
        return;
    unsigned char byte = value;
    switch (RegisterAt(address, base_)) {
    case Register::Data: ::ioctl(fd_, PPWDATA, &byte); break;
    case Register::Control: ::ioctl(fd_, PPWCONTROL, &byte); break;
    case Register::Status: // read-only
    case Register::None: break;
    }
}

} // namespace portio
