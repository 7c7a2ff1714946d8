// Binding of the port-I/O layer. The layer is loaded by absolute path from the
// folder this library was loaded from, never through the library search path,
// so the port a caller drives is always the one installed beside the library.
#include "spi/PortDriver.h"
#include "spi/SPI.h"

#include "portio/DlPortIo.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace spi {
namespace {

struct DriverBinding {
    void* handle = nullptr;
    DlPortOpenFn open = nullptr;
    DlPortCloseFn close = nullptr;
    DlPortReadPortUcharFn read = nullptr;
    DlPortWritePortUcharFn write = nullptr;
};

DriverBinding gDriver;

// An object of this library, whose address tells dladdr which file we are.
const char kIdent[] __attribute__((used)) = "SPI 5.3.0.1";

// The absolute path of the file this library was mapped from, as the kernel
// records it; false when /proc cannot tell.
bool MappedFile(const void* address, char (&file)[PATH_MAX])
{
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps)
        return false;
    const auto where = reinterpret_cast<std::uintptr_t>(address);
    char line[PATH_MAX + 128];
    bool found = false;
    bool whole = true; // the previous read ended its line
    while (!found && std::fgets(line, sizeof line, maps)) {
        const std::size_t n = std::strlen(line);
        const bool starts = whole;
        whole = n > 0 && line[n - 1] == '\n';
        if (!starts || !whole)
            continue; // the rest of a line too long to be ours, or its start
        line[n - 1] = '\0';
        unsigned long long start = 0;
        unsigned long long end = 0;
        int at = 0;
        if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %n", &start, &end, &at) != 2 || at == 0)
            continue;
        if (where < start || where >= end)
            continue;
        // The kernel writes a line break of a name as the escape \012, so a
        // name with a backslash cannot be told from another one.
        const char* name = line + at;
        if (name[0] != '/' || std::strchr(name, '\\') || std::strlen(name) >= sizeof file)
            break;
        std::memcpy(file, name, std::strlen(name) + 1);
        found = true;
    }
    std::fclose(maps);
    return found;
}

// The port layer's absolute path, into `path`; false when it cannot be built.
// A library opened by a relative name has that name in dladdr's answer, which
// would be taken from whatever the current folder is by now; the kernel's
// record of the mapped file gives the folder it really came from.
bool PortLayerPath(char (&path)[PATH_MAX])
{
    Dl_info info {};
    if (dladdr(static_cast<const void*>(kIdent), &info) == 0 || !info.dli_fname)
        return false;
    char self[PATH_MAX];
    if (info.dli_fname[0] == '/') {
        if (!realpath(info.dli_fname, self))
            return false;
    } else if (!MappedFile(kIdent, self)) {
        return false;
    }
    char* slash = std::strrchr(self, '/');
    if (!slash)
        return false;
    slash[1] = '\0';
    const std::size_t folder = std::strlen(self);
    const std::size_t name = std::strlen(DLPORTIO_FILE_NAME);
    if (folder + name + 1 > sizeof path)
        return false;
    std::memcpy(path, self, folder);
    std::memcpy(path + folder, DLPORTIO_FILE_NAME, name + 1);
    return true;
}

template <typename Fn>
Fn Entry(void* handle, const char* name)
{
    return reinterpret_cast<Fn>(dlsym(handle, name));
}

int32_t Release()
{
    if (!gDriver.handle)
        return 0;
    if (gDriver.close)
        gDriver.close();
    const int rc = dlclose(gDriver.handle);
    gDriver = DriverBinding {};
    return rc == 0 ? 1 : 0;
}

} // namespace

bool DriverBound()
{
    return gDriver.write && gDriver.read;
}

void DriverWrite(std::uint32_t address, std::uint8_t value)
{
    if (gDriver.write)
        gDriver.write(address, value);
}

std::uint8_t DriverRead(std::uint32_t address)
{
    return gDriver.read ? gDriver.read(address) : 0;
}

} // namespace spi

using namespace spi;

extern "C" {

int32_t SPI_InitializeDriverLINX(void)
{
    // A second initialisation gives up the earlier binding instead of leaking it.
    Release();

    char path[PATH_MAX];
    if (!PortLayerPath(path))
        return 0;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return 0;
    DriverBinding binding;
    binding.handle = handle;
    binding.read = Entry<DlPortReadPortUcharFn>(handle, "DlPortReadPortUchar");
    binding.write = Entry<DlPortWritePortUcharFn>(handle, "DlPortWritePortUchar");
    binding.open = Entry<DlPortOpenFn>(handle, "DlPortOpen");
    binding.close = Entry<DlPortCloseFn>(handle, "DlPortClose");
    if (!binding.read || !binding.write || !binding.open || !binding.close) {
        dlclose(handle);
        return 0;
    }
    // The port device must be opened and claimed before its registers can be used.
    if (binding.open() != 1) {
        dlclose(handle);
        return 0;
    }
    gDriver = binding;
    return 1;
}

int32_t SPI_DeInitializeDriverLINX(void)
{
    return Release();
}

}
