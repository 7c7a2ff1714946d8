// Binding of the port layer: the library finds it beside itself, refuses what is
// not a port layer, and does nothing on the bus while nothing is bound.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

#include "SpiCopy.h"

namespace {

constexpr int32_t kPort = 0x378;

TEST(SpiBinding, InitialisationWithoutAPortLayerFailsAndUnbindingThenReturnsZero)
{
    for (SpiCopy::Layer layer : {SpiCopy::Layer::None, SpiCopy::Layer::NotALayer}) {
        SpiCopy copy(layer);
        ASSERT_EQ(copy.Error(), "");
        EXPECT_EQ(copy.spi.SPI_InitializeDriverLINX(), 0);
        EXPECT_EQ(copy.spi.SPI_DeInitializeDriverLINX(), 0);
        copy.spi.confspi(kPort); // must not call through an empty entry
        EXPECT_EQ(copy.spi.Read1Byte(kPort), 0);
    }
}

TEST(SpiBinding, InitialisationWithoutAPortDeviceFails)
{
    // The library as installed, beside the real ppdev layer, with no such device.
    const QByteArray saved = qgetenv("TAGWERK_PARPORT");
    qputenv("TAGWERK_PARPORT", "/dev/parport97");
    void* spi = dlopen(QFile::encodeName(QDir(BinFolder()).filePath("libSPI.so")).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(spi, nullptr) << dlerror();
    auto init = reinterpret_cast<decltype(&::SPI_InitializeDriverLINX)>(dlsym(spi, "SPI_InitializeDriverLINX"));
    auto deinit = reinterpret_cast<decltype(&::SPI_DeInitializeDriverLINX)>(dlsym(spi, "SPI_DeInitializeDriverLINX"));
    ASSERT_TRUE(init && deinit);
    EXPECT_EQ(init(), 0);
    EXPECT_EQ(deinit(), 0);
    dlclose(spi);
    if (saved.isNull())
        qunsetenv("TAGWERK_PARPORT");
    else
        qputenv("TAGWERK_PARPORT", saved);
}

TEST(SpiBinding, ALibraryOpenedByARelativeNameBindsTheLayerOfItsOwnFolderAfterTheCurrentFolderChanged)
{
    // Its own folder holds the recording layer; the folder made current later
    // holds another copy of the library and, under the layer's name, a library
    // that is no port layer: binding must not be taken there.
    QTemporaryDir own;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(own.isValid() && elsewhere.isValid());
    const QDir bin(BinFolder());
    ASSERT_TRUE(QFile::copy(bin.filePath("libSPI.so"), QDir(own.path()).filePath("libSPI.so")));
    ASSERT_TRUE(QFile::copy(bin.filePath("libdlportio_recording.so"), QDir(own.path()).filePath("libdlportio.so")));
    ASSERT_TRUE(QFile::copy(bin.filePath("libSPI.so"), QDir(elsewhere.path()).filePath("libSPI.so")));
    ASSERT_TRUE(QFile::copy(bin.filePath("libSPI.so"), QDir(elsewhere.path()).filePath("libdlportio.so")));

    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(own.path()));
    void* spi = dlopen("./libSPI.so", RTLD_NOW | RTLD_LOCAL);
    QDir::setCurrent(elsewhere.path());
    void* layer = dlopen(QFile::encodeName(QDir(own.path()).filePath("libdlportio.so")).constData(), RTLD_NOW | RTLD_LOCAL);
    QDir::setCurrent(saved);
    ASSERT_NE(spi, nullptr) << dlerror();
    ASSERT_NE(layer, nullptr) << dlerror();

    auto init = reinterpret_cast<decltype(&::SPI_InitializeDriverLINX)>(dlsym(spi, "SPI_InitializeDriverLINX"));
    auto deinit = reinterpret_cast<decltype(&::SPI_DeInitializeDriverLINX)>(dlsym(spi, "SPI_DeInitializeDriverLINX"));
    auto confspi = reinterpret_cast<decltype(&::confspi)>(dlsym(spi, "confspi"));
    auto count = reinterpret_cast<decltype(&::DlPortRec_Count)>(dlsym(layer, "DlPortRec_Count"));
    auto reset = reinterpret_cast<decltype(&::DlPortRec_Reset)>(dlsym(layer, "DlPortRec_Reset"));
    ASSERT_TRUE(init && deinit && confspi && count && reset);

    QDir::setCurrent(elsewhere.path());
    reset();
    const int32_t bound = init();
    QDir::setCurrent(saved);
    EXPECT_EQ(bound, 1);
    confspi(kPort);
    EXPECT_EQ(count(), 1u) << "the write reached the layer beside the library";
    deinit();
    dlclose(layer);
    dlclose(spi);
}

TEST(SpiBinding, BusFunctionsDoNothingUntilBoundAndLeaveThePortImageAlone)
{
    SpiCopy copy(SpiCopy::Layer::Recording);
    ASSERT_EQ(copy.Error(), "");
    const SpiApi& s = copy.spi;
    for (auto line : {s.cs0, s.cs1, s.wp0, s.wp1, s.si0, s.si1, s.site, s.sck0, s.sck1, s.hold0, s.hold1,
                      s.holdte, s.confspi, s.sel, s.desel, s.hold, s.dehold})
        line(kPort);
    const uint8_t bytes[] = {0xA5};
    uint8_t buffer[1] = {0xEE};
    s.enbtspi(8, 0xA5, kPort);
    s.SPIsend(8, 0xA5, 0x5A, kPort);
    s.SendDWord(32, -1, kPort);
    EXPECT_EQ(s.SendDataArray(1, bytes, kPort), 0);
    EXPECT_EQ(s.rdso(kPort), 0);
    EXPECT_EQ(s.Read1Byte(kPort), 0);
    EXPECT_EQ(s.Read1ByteP08(kPort), 0);
    EXPECT_EQ(s.rnbtspi(32, kPort), 0);
    EXPECT_EQ(s.ReadDataArray(1, buffer, kPort), 0);
    EXPECT_EQ(buffer[0], 0xEE);
    char16_t text[4] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(s.Read1HexByte(text, 4, kPort), text);
    EXPECT_EQ(text[0], u'\0') << "no stale text for the caller to read";
    EXPECT_EQ(copy.Trace(), "");

    // Once bound, the first line change starts from the image of a fresh library (00).
    ASSERT_EQ(s.SPI_InitializeDriverLINX(), 1);
    s.cs1(kPort);
    EXPECT_EQ(copy.Trace(), "W378=01");
}

TEST(SpiBinding, BindingOpensThePortAndUnbindingClosesIt)
{
    SpiCopy copy(SpiCopy::Layer::Recording);
    ASSERT_EQ(copy.Error(), "");
    const SpiApi& s = copy.spi;

    // A port that cannot be opened: nothing is bound, and a later call tries again.
    copy.port.DlPortRec_SetOpenResult(0);
    EXPECT_EQ(s.SPI_InitializeDriverLINX(), 0);
    EXPECT_EQ(copy.port.DlPortRec_IsOpen(), 0);
    s.confspi(kPort);
    EXPECT_EQ(copy.Trace(), "");

    copy.port.DlPortRec_SetOpenResult(1);
    EXPECT_EQ(s.SPI_InitializeDriverLINX(), 1);
    EXPECT_EQ(copy.port.DlPortRec_IsOpen(), 1);
    s.confspi(kPort);
    EXPECT_EQ(copy.Trace(), "W378=45");

    // Initialising again replaces the binding rather than stacking a second one.
    EXPECT_EQ(s.SPI_InitializeDriverLINX(), 1);
    EXPECT_EQ(copy.port.DlPortRec_IsOpen(), 1);

    EXPECT_NE(s.SPI_DeInitializeDriverLINX(), 0);
    EXPECT_EQ(copy.port.DlPortRec_IsOpen(), 0);
    EXPECT_EQ(s.SPI_DeInitializeDriverLINX(), 0);

    copy.ResetTrace();
    s.confspi(kPort);
    EXPECT_EQ(s.Read1Byte(kPort), 0);
    EXPECT_EQ(copy.Trace(), "") << "nothing reaches the port after unbinding";
}

} // namespace
