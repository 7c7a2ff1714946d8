// The memory compares of the library, its export set, and the program's binding
// of it.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <elf.h>

#include <set>
#include <string>

#include "SpiCopy.h"
#include "shell/SpiLibrary.h"

namespace {

// Every test gets its own fixture object, and with it a separately loaded copy of the library. The
// tests call through the function pointers in copy.spi, which stay null when a load or lookup
// failed, so SetUp asserts on Error(): a fatal failure there keeps the test body from running.
class SpiCompare : public ::testing::Test {
protected:
    SpiCopy copy {SpiCopy::Layer::None}; // the compares need no port
    void SetUp() override { ASSERT_EQ(copy.Error(), ""); }
};

TEST_F(SpiCompare, CountsTheEqualLeadingBytes)
{
    const uint8_t a[] = {0x10, 0x20, 0x30, 0x40, 0x50};
    const uint8_t same[] = {0x10, 0x20, 0x30, 0x40, 0x50};
    const uint8_t thirdDiffers[] = {0x10, 0x20, 0x31, 0x40, 0x50};
    EXPECT_EQ(copy.spi.myRtlCompareMemory(a, same, 5), 5u);
    // Index 2 differs (0x31 against 0x30), so the count ends at 2 and the equal bytes at indexes 3
    // and 4 add nothing.
    EXPECT_EQ(copy.spi.myRtlCompareMemory(a, thirdDiffers, 5), 2u);
    // The length ends the count before the difference is reached. The result 2 now means equal
    // throughout, so a caller must hold the count against the length it passed.
    EXPECT_EQ(copy.spi.myRtlCompareMemory(a, thirdDiffers, 2), 2u);
    // Length 0 reads neither buffer.
    EXPECT_EQ(copy.spi.myRtlCompareMemory(nullptr, nullptr, 0), 0u);
    // With a length above 0, a null buffer has to count as no equal byte.
    EXPECT_EQ(copy.spi.myRtlCompareMemory(a, nullptr, 5), 0u);
}

TEST_F(SpiCompare, CompareByteUsesTheLowByteOfTheValue)
{
    const uint8_t bytes[] = {0xFF, 0xFF, 0xFE, 0xFF};
    // 0x1FF is cut to 0xFF: indexes 0 and 1 match, 0xFE at index 2 ends the count, and the 0xFF
    // behind it is not counted.
    EXPECT_EQ(copy.spi.myRtlCompareMemoryByte(bytes, 4, 0x1FF), 2u);
    EXPECT_EQ(copy.spi.myRtlCompareMemoryByte(bytes, 2, 0xFF), 2u);
    EXPECT_EQ(copy.spi.myRtlCompareMemoryByte(bytes, 4, 0x00), 0u);
    EXPECT_EQ(copy.spi.myRtlCompareMemoryByte(nullptr, 0, 0xFF), 0u);
}

// Defined global symbols of an ELF-64 shared library's dynamic symbol table.
std::set<std::string> DynamicExports(const QString& path)
{
    QFile file(path);
    // Failures return an empty set, which cannot equal the filled set the caller expects, so an
    // unreadable file fails the test.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray image = file.readAll();
    const char* base = image.constData();
    const auto size = static_cast<std::size_t>(image.size());
    // The size test stands first, so the class byte is read only from an image that holds a whole
    // header.
    if (size < sizeof(Elf64_Ehdr) || image.left(4) != QByteArray(ELFMAG, SELFMAG) || base[EI_CLASS] != ELFCLASS64)
        return {};
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
    if (eh->e_shoff + std::size_t(eh->e_shnum) * sizeof(Elf64_Shdr) > size)
        return {};
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + eh->e_shoff);
    std::set<std::string> names;
    for (int i = 0; i < eh->e_shnum; ++i) {
        const Elf64_Shdr& sh = sections[i];
        // In a SHT_DYNSYM section, sh_link is the index of the section that holds the symbols'
        // names.
        if (sh.sh_type != SHT_DYNSYM || sh.sh_link >= eh->e_shnum)
            continue;
        const Elf64_Shdr& strings = sections[sh.sh_link];
        if (sh.sh_offset + sh.sh_size > size || strings.sh_offset + strings.sh_size > size)
            return {};
        const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sh.sh_offset);
        for (std::size_t k = 0; k < sh.sh_size / sizeof(Elf64_Sym); ++k) {
            const Elf64_Sym& sym = syms[k];
            // SHN_UNDEF marks a symbol the library imports from elsewhere. Weak symbols pass as
            // well as global ones, since only local binding is dropped.
            if (sym.st_shndx == SHN_UNDEF || ELF64_ST_BIND(sym.st_info) == STB_LOCAL || sym.st_name >= strings.sh_size)
                continue;
            names.insert(base + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}

TEST(SpiLibraryFile, ExportsExactlyItsInterfaceAndCarriesItsVersion)
{
    const QString path = QDir(BinFolder()).filePath("libSPI.so");
    const std::set<std::string> expected = {
        "cs0", "cs1", "wp0", "wp1", "si0", "si1", "site", "sck0", "sck1", "hold0", "hold1", "holdte",
        "confspi", "sel", "desel", "hold", "dehold", "enbtspi", "SPIsend", "SendDWord", "SendDataArray",
        "rdso", "Read1Byte", "rnbtspi", "ReadDataArray", "Read1ByteP08", "Read1HexByte",
        "SPI_InitializeDriverLINX", "SPI_DeInitializeDriverLINX", "myRtlCompareMemory",
        "myRtlCompareMemoryByte"};
    // Set equality works both ways: a lost export fails, and so does a helper that became visible
    // by accident. A new export therefore has to be added to the expected names.
    EXPECT_EQ(DynamicExports(path), expected);
    // canonicalFilePath follows symlinks, so the version is read from the name of the real file
    // behind libSPI.so. It is empty for a file that does not exist, which fails too.
    EXPECT_EQ(QFileInfo(QFileInfo(path).canonicalFilePath()).fileName(), "libSPI.so.5.3.0.1");
}

TEST(SpiLibraryBinding, TheProgramComparesThroughTheLibraryBesideIt)
{
    tw::SpiLibrary& spi = tw::SpiLibrary::Instance();
    ASSERT_TRUE(spi.Available()) << spi.ErrorText().toStdString();
    EXPECT_EQ(spi.FilePath(), QDir(BinFolder()).filePath("libSPI.so"));

    const QByteArray file = QByteArray::fromHex("0102030405060708");
    EXPECT_EQ(spi.myRtlCompareMemory(file, QByteArray::fromHex("0102030405060708")), 8u);
    EXPECT_EQ(spi.myRtlCompareMemory(file, QByteArray::fromHex("0102FF0405060708")), 2u);
    EXPECT_EQ(spi.myRtlCompareMemory(QByteArray(), QByteArray()), 0u);
    // Tag memory shorter than the file: compared over what was read, so the
    // compare can never pass (and nothing past the tag bytes is read).
    EXPECT_EQ(spi.myRtlCompareMemory(file, QByteArray::fromHex("010203")), 3u);
    // This call takes no length, so the array's own three bytes bound it: two match 0xFF and 0xFE
    // ends the count.
    EXPECT_EQ(spi.myRtlCompareMemoryByte(QByteArray::fromHex("FFFFFE"), 0x1FF), 2u);
}

TEST(SpiLibraryBinding, TheProgramNeedsOnlyTheMemoryCompareOfTheLibrary)
{
    tw::SpiLibrary compareOnly(QStringLiteral(SPI_COMPARE_ONLY_LIBRARY));
    ASSERT_TRUE(compareOnly.Available()) << compareOnly.ErrorText().toStdString();
    EXPECT_EQ(compareOnly.myRtlCompareMemory(QByteArray::fromHex("0102030405"), QByteArray::fromHex("0102FF0405")), 2u);
    // The answer has to be nullopt and not 0, because 0 would read as a compare that ran and found
    // the first byte different.
    EXPECT_EQ(compareOnly.myRtlCompareMemoryByte(QByteArray::fromHex("FFFF"), 0xFF), std::nullopt);
    // A missing second function does not take the compare away.
    EXPECT_TRUE(compareOnly.Available());
    EXPECT_EQ(compareOnly.myRtlCompareMemory(QByteArray("abc"), QByteArray("abc")), 3u);
}

TEST(SpiLibraryBinding, AMissingLibraryGivesNoResultAndNoCrash)
{
    tw::SpiLibrary missing(QDir(BinFolder()).filePath("no-such-dir/libSPI.so"));
    EXPECT_FALSE(missing.Available());
    EXPECT_FALSE(missing.ErrorText().isEmpty());
    // Two equal arrays would count 2 if any compare ran, so nullopt shows that none did.
    EXPECT_EQ(missing.myRtlCompareMemory(QByteArray("ab"), QByteArray("ab")), std::nullopt);
    EXPECT_EQ(missing.myRtlCompareMemoryByte(QByteArray("ab"), 'a'), std::nullopt);

    // Never through the search path or the current folder.
    tw::SpiLibrary relative(QStringLiteral("libSPI.so"));
    // dlopen searches the system's library paths for a name without a slash, which could bind some
    // other libSPI.so. A bare name must be refused even though the program's folder holds a
    // library of that name.
    EXPECT_FALSE(relative.Available());
}

} // namespace
