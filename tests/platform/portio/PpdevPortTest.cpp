// The ppdev port layer: which register an address reaches, which devices the
// setting may name, and what a missing device does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include "DlPortIo.h"
#include "PpdevPort.h"

namespace {

using portio::Register;

// Sets the device setting for one test and puts the old value back.
class DeviceSetting {
public:
    explicit DeviceSetting(const char* value)
        : saved_(qgetenv(portio::kDeviceSetting))
    {
        qputenv(portio::kDeviceSetting, value);
    }
    ~DeviceSetting()
    {
        if (saved_.isNull())
            qunsetenv(portio::kDeviceSetting);
        else
            qputenv(portio::kDeviceSetting, saved_);
    }

private:
    QByteArray saved_;
};

TEST(PpdevPort, AddressesMapToTheThreeRegistersOfTheBase)
{
    struct Case {
        uint32_t address;
        uint32_t base;
        Register reg;
    };
    const Case cases[] = {
        {0x378, 0x378, Register::Data},    {0x379, 0x378, Register::Status},
        {0x37A, 0x378, Register::Control}, {0x37B, 0x378, Register::None},
        {0x377, 0x378, Register::None},    {0x778, 0x378, Register::None},
        {0x278, 0x378, Register::None},    {0xD012, 0xD010, Register::Control},
        {0, 0x378, Register::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portio::RegisterAt(c.address, c.base), c.reg) << std::hex << c.address;
}

TEST(PpdevPort, TheSettingMayNameOnlyAParallelPortDevice)
{
    struct Case {
        const char* setting;
        const char* device;
    };
    const Case cases[] = {
        {nullptr, "/dev/parport0"},
        {"", "/dev/parport0"},
        {"/dev/parport1", "/dev/parport1"},
        {"/dev/parport12", "/dev/parport12"},
        {"/dev/parport", ""},
        {"/dev/parport1x", ""},
        {"/dev/parport1234", ""},
        {"/dev/parport0/../../etc/passwd", ""},
        {"/etc/passwd", ""},
        {"dev/parport0", ""},
        {" /dev/parport0", ""},
        {"/dev/sda", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portio::DeviceFromSetting(c.setting), c.device) << (c.setting ? c.setting : "(unset)");
}

TEST(PpdevPort, TheBaseAddressComesFromTheKernelOrIsLpt1)
{
    struct Case {
        const char* text;
        uint32_t base;
    };
    const Case cases[] = {
        {"888\t0\n", 0x378}, {"632\t1656\n", 0x278}, {"53264\t53256\n", 0xD010},
        {"0\t0\n", 0x378},   {"", 0x378},            {"abc", 0x378},
        {"99999999\t0", 0x378},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portio::BaseFromKernelText(c.text), c.base) << c.text;
}

TEST(PpdevPort, AMissingOrRefusedDeviceLeavesThePortClosedAndHarmless)
{
    for (const char* setting : {"/dev/parport97", "/etc/passwd"}) {
        DeviceSetting device(setting);
        portio::PpdevPort port;
        EXPECT_FALSE(port.Open()) << setting;
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(port.Read(0x379), 0xFF);
        port.Write(0x378, 0x45);
    }
}

TEST(PpdevPort, TheInstalledLayerExportsThePortEntriesAndFailsWithoutADevice)
{
    DeviceSetting device("/dev/parport97");
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(DLPORTIO_FILE_NAME);
    void* layer = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(layer, nullptr) << dlerror();
    auto open = reinterpret_cast<DlPortOpenFn>(dlsym(layer, "DlPortOpen"));
    auto close = reinterpret_cast<DlPortCloseFn>(dlsym(layer, "DlPortClose"));
    auto read = reinterpret_cast<DlPortReadPortUcharFn>(dlsym(layer, "DlPortReadPortUchar"));
    auto write = reinterpret_cast<DlPortWritePortUcharFn>(dlsym(layer, "DlPortWritePortUchar"));
    ASSERT_TRUE(open && close && read && write);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(read(0x379), 0xFF);
    write(0x378, 0x45);
    close();
    dlclose(layer);
}

} // namespace
