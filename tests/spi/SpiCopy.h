#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

#include "portio/RecordingPort.h"
#include "spi/SPI.h"

// The library's exports, looked up by name.
#define SPI_EXPORTS(X)                                                                     \
    X(cs0) X(cs1) X(wp0) X(wp1) X(si0) X(si1) X(site) X(sck0) X(sck1) X(hold0) X(hold1)    \
    X(holdte) X(confspi) X(sel) X(desel) X(hold) X(dehold) X(enbtspi) X(SPIsend)           \
    X(SendDWord) X(SendDataArray) X(rdso) X(Read1Byte) X(rnbtspi) X(ReadDataArray)         \
    X(Read1ByteP08) X(Read1HexByte) X(SPI_InitializeDriverLINX)                            \
    X(SPI_DeInitializeDriverLINX) X(myRtlCompareMemory) X(myRtlCompareMemoryByte)

#define RECORDING_PORT_API(X)                                                              \
    X(DlPortRec_Reset) X(DlPortRec_ScriptReads) X(DlPortRec_SetOpenResult)                 \
    X(DlPortRec_IsOpen) X(DlPortRec_Count) X(DlPortRec_Get)

struct SpiApi {
#define X(name) decltype(&::name) name = nullptr;
    SPI_EXPORTS(X)
#undef X
};

struct RecordingApi {
#define X(name) decltype(&::name) name = nullptr;
    RECORDING_PORT_API(X)
#undef X
};

// The program's folder, where the libraries were built.
QString BinFolder();

// A private copy of libSPI.so, loaded from a folder of its own, so that it binds
// the port layer put beside it (and starts with a fresh port image).
class SpiCopy {
public:
    enum class Layer {
        None,      // no libdlportio.so beside it
        Recording, // the recording layer under the name libdlportio.so
        NotALayer  // a library without the port entries under that name
    };

    explicit SpiCopy(Layer layer);
    ~SpiCopy();
    SpiCopy(const SpiCopy&) = delete;
    SpiCopy& operator=(const SpiCopy&) = delete;

    // Empty when everything loaded; otherwise what failed.
    std::string Error() const { return error_; }

    SpiApi spi;
    RecordingApi port; // only with Layer::Recording

    // The accesses the layer recorded since the last Reset, as "W378=45 R379 ...".
    std::string Trace() const;
    void ResetTrace() const { port.DlPortRec_Reset(); }
    void ScriptReads(const std::vector<std::uint8_t>& bytes) const;

private:
    QTemporaryDir dir_;
    void* spiHandle_ = nullptr;
    void* portHandle_ = nullptr;
    std::string error_;
};
