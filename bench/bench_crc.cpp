// The CRC helpers over a short frame (256 bytes) and a large buffer (64 KiB).
#include "BenchMain.h"
#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

#include "shell/Crc.h"
#include "shell/Crc32Library.h"
#include "shell/HexText.h"

namespace {

QByteArray data(qsizetype n)
{
    QByteArray b(n, '\0');
    for (qsizetype i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return b;
}

void BM_CRC16_HexString(benchmark::State& state)
{
    const QString hex = tw::BytesToHex(data(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tw::CRC16_HexString(hex));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CRC_A_OfHexString(benchmark::State& state)
{
    const QString hex = tw::BytesToHex(data(state.range(0)), QStringLiteral(" "));
    for (auto _ : state)
        benchmark::DoNotOptimize(tw::CRC_A_OfHexString(hex));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CRC_B_OfBytes(benchmark::State& state)
{
    const QByteArray bytes = data(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(tw::CRC_B_OfBytes(bytes, static_cast<qint32>(bytes.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CRC32_Class(benchmark::State& state)
{
    const QByteArray bytes = data(state.range(0));
    tw::CRC32 crc;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc.CRC(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_CRC32_Library(benchmark::State& state)
{
    const QByteArray bytes = data(state.range(0));
    if (!tw::Crc32LibraryAvailable()) {
        state.SkipWithError("libDLL_CRC32.so not found beside the program");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(tw::DLLCompute_CRC32(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_CRC16_HexString)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC_A_OfHexString)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC_B_OfBytes)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC32_Class)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC32_Library)->Arg(256)->Arg(64 * 1024);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

