// The bus functions: lines, transfers and reads on the parallel port's data and
// status registers.
#include "spi/PortDriver.h"
#include "spi/SPI.h"

namespace spi {
namespace {

// Data register bits.
constexpr std::uint8_t kCs = 0x01;
constexpr std::uint8_t kWp = 0x04;
constexpr std::uint8_t kSiCompanion = 0x08;
constexpr std::uint8_t kSi = 0x10;
constexpr std::uint8_t kSck = 0x20;
constexpr std::uint8_t kHold = 0x40;
constexpr std::uint8_t kHoldCompanion = 0x80;

constexpr std::uint8_t kIdleBus = kCs | kWp | kHold; // 45

// Status register bit carrying the device's data out.
constexpr std::uint8_t kSo = 0x40;

// The image of the data register: every write sends all eight lines, so each
// line change is a change of this byte followed by one write.
std::uint8_t gPortShadow = 0x00;

// Only the low 16 bits of the caller's address reach the port (a PC's I/O space).
std::uint32_t DataRegister(std::int32_t port)
{
    return static_cast<std::uint32_t>(port) & 0xFFFF;
}

std::uint32_t StatusRegister(std::int32_t port)
{
    return DataRegister(port) + 1;
}

// Clears `clear`, sets `set`, writes. Nothing at all while no port layer is
// bound, so the shadow keeps mirroring what the port holds.
void Lines(std::int32_t port, std::uint8_t clear, std::uint8_t set)
{
    if (!DriverBound())
        return;
    gPortShadow = static_cast<std::uint8_t>((gPortShadow & ~clear) | set);
    DriverWrite(DataRegister(port), gPortShadow);
}

void Si(std::int32_t port, bool bit)
{
    Lines(port, kSi | kSiCompanion, bit ? kSi : 0);
}

void Sck(std::int32_t port, bool high)
{
    Lines(port, kSck, high ? kSck : 0);
}

void Hold1(std::int32_t port)
{
    Lines(port, kHoldCompanion, kHold);
}

// One bit to the device: SI is set while the clock is low, taken on the rising
// edge, and back to 0 before the clock falls.
void SendBit(std::int32_t port, bool bit)
{
    Si(port, bit);
    Sck(port, true);
    Si(port, false);
    Sck(port, false);
}

// Bits count-1 .. 0 of value, most significant first; counts outside 1..width
// are outside the interface and send nothing.
void SendBits(std::int32_t count, std::uint32_t value, std::int32_t width, std::int32_t port)
{
    if (count < 1 || count > width || !DriverBound())
        return;
    for (std::int32_t i = count - 1; i >= 0; --i)
        SendBit(port, (value >> i) & 1u);
}

// One bit from the device, sampled while the clock is high.
std::uint8_t ReadBit(std::int32_t port)
{
    if (!DriverBound())
        return 0;
    Sck(port, true);
    const std::uint8_t status = DriverRead(StatusRegister(port));
    Sck(port, false);
    return (status & kSo) ? 1 : 0;
}

std::uint32_t ReadBits(std::int32_t count, std::int32_t port)
{
    std::uint32_t value = 0;
    for (std::int32_t i = 0; i < count; ++i)
        value = value * 2 + ReadBit(port);
    return value;
}

std::uint8_t ReadByte(std::int32_t port)
{
    return static_cast<std::uint8_t>(ReadBits(8, port));
}

} // namespace
} // namespace spi

using namespace spi;

extern "C" {

void cs0(int32_t port) { Lines(port, kCs, 0); }
void cs1(int32_t port) { Lines(port, 0, kCs); }
void wp0(int32_t port) { Lines(port, kWp, 0); }
void wp1(int32_t port) { Lines(port, 0, kWp); }
void si0(int32_t port) { Si(port, false); }
void si1(int32_t port) { Si(port, true); }
void site(int32_t port) { Lines(port, 0, kSi | kSiCompanion); }
void sck0(int32_t port) { Sck(port, false); }
void sck1(int32_t port) { Sck(port, true); }
void hold0(int32_t port) { Lines(port, kHold | kHoldCompanion, 0); }
void hold1(int32_t port) { Hold1(port); }
void holdte(int32_t port) { Lines(port, 0, kHold | kHoldCompanion); }
void confspi(int32_t port) { Lines(port, 0xFF, kIdleBus); }

// Chip select and hold take effect on their edge, so each edge is made with the
// clock low.
void sel(int32_t port)
{
    cs1(port);
    sck0(port);
    cs0(port);
}

void desel(int32_t port)
{
    cs0(port);
    sck0(port);
    cs1(port);
}

void hold(int32_t port)
{
    hold1(port);
    sck0(port);
    hold0(port);
}

void dehold(int32_t port)
{
    hold0(port);
    sck0(port);
    hold1(port);
}

void enbtspi(int32_t count, int32_t value, int32_t port)
{
    SendBits(count, static_cast<uint32_t>(value), 8, port);
}

void SendDWord(int32_t count, int32_t value, int32_t port)
{
    SendBits(count, static_cast<uint32_t>(value), 32, port);
}

int32_t SendDataArray(int32_t length, const uint8_t* data, int32_t port)
{
    if (length <= 0 || !data || !DriverBound())
        return 0;
    for (int32_t i = 0; i < length; ++i)
        SendBits(8, data[i], 8, port);
    return length;
}

// Two data lines clocked together: SI and D7 are set in one write (HOLD kept
// high), then one clock pulse; SI is not returned to 0 between bits.
void SPIsend(int32_t count, int32_t valueSi, int32_t valueD7, int32_t port)
{
    if (count < 1 || count > 8 || !DriverBound())
        return;
    for (int32_t i = count - 1; i >= 0; --i) {
        const bool si = (static_cast<uint32_t>(valueSi) >> i) & 1u;
        const bool d7 = (static_cast<uint32_t>(valueD7) >> i) & 1u;
        Lines(port, kSi | kSiCompanion | kHoldCompanion,
              static_cast<uint8_t>(kHold | (si ? kSi : 0) | (d7 ? kHoldCompanion : 0)));
        Sck(port, true);
        Sck(port, false);
    }
}

uint8_t rdso(int32_t port) { return ReadBit(port); }

uint8_t Read1Byte(int32_t port)
{
    Hold1(port);
    return ReadByte(port);
}

int32_t rnbtspi(int32_t count, int32_t port)
{
    Hold1(port);
    if (count < 1 || count > 32)
        return 0;
    return static_cast<int32_t>(ReadBits(count, port));
}

int32_t ReadDataArray(int32_t length, uint8_t* buffer, int32_t port)
{
    if (!DriverBound())
        return 0;
    Hold1(port);
    if (length <= 0 || !buffer)
        return 0;
    for (int32_t i = 0; i < length; ++i)
        buffer[i] = ReadByte(port);
    return length;
}

uint8_t Read1ByteP08(int32_t port) { return ReadByte(port); }

char16_t* Read1HexByte(char16_t* text, uint32_t textSize, int32_t port)
{
    if (!text || textSize == 0)
        return text;
    // Two digits and the NUL must fit before a byte is taken off the bus, or
    // the byte would be lost to a text that cannot hold it.
    text[0] = u'\0';
    if (textSize < 3 || !DriverBound())
        return text;
    Hold1(port);
    const uint8_t byte = ReadByte(port);
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    int n = 0;
    if (byte >= 0x10)
        text[n++] = kDigits[byte >> 4];
    text[n++] = kDigits[byte & 0x0F];
    text[n] = u'\0';
    return text;
}

}
