// The CRC helpers over a short frame (256 bytes) and a large buffer (64 KiB),
// and each next to its peer in the same run: the CRC-16 helpers next to a plain
// 256-entry table written here.
#include "BenchMain.h"
#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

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

// ---- ratios -----------------------------------------------------------------

// The peer: CRC-16 of ISO/IEC 13239 (reflected 8408) one table lookup per byte.
struct PlainTableCrc16 {
    std::array<quint16, 256> table {};
    PlainTableCrc16()
    {
        for (unsigned n = 0; n < 256; ++n) {
            unsigned v = n;
            for (int k = 0; k < 8; ++k)
                v = (v & 1u) ? (v >> 1) ^ 0x8408u : v >> 1;
            table[n] = quint16(v);
        }
    }
    quint16 bytes(quint16 crc, const quint8* p, qsizetype n) const
    {
        for (qsizetype i = 0; i < n; ++i)
            crc = quint16((crc >> 8) ^ table[(crc ^ p[i]) & 0xFF]);
        return crc;
    }
    // Hex text to bytes the plain way, then the table.
    quint16 hex(quint16 crc, const QString& text) const
    {
        for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
            const int b = (tw::HexDigitValue(text.at(i)) << 4) | tw::HexDigitValue(text.at(i + 1));
            crc = quint16((crc >> 8) ^ table[(crc ^ unsigned(b)) & 0xFF]);
        }
        return crc;
    }
};

// Random frames of 1 to 256 bytes, the lengths the air interfaces carry.
std::vector<QByteArray> RandomFrames()
{
    std::mt19937 random(15693);
    std::vector<QByteArray> frames(512);
    for (QByteArray& f : frames) {
        f.resize(std::uniform_int_distribution<int>(1, 256)(random));
        for (char& c : f)
            c = char(random());
    }
    return frames;
}

void BM_Ratio_CRC16_HelpersVsPlainTable(benchmark::State& state)
{
    const std::vector<QByteArray> frames = RandomFrames();
    std::vector<QString> hexFrames;
    for (const QByteArray& f : frames)
        hexFrames.push_back(tw::BytesToHex(f));
    const PlainTableCrc16 plain;
    const auto over = [&](auto fn) {
        return [&frames, &hexFrames, fn] {
            for (size_t i = 0; i < frames.size(); ++i)
                fn(frames[i], hexFrames[i]);
        };
    };
    const auto u8 = [](const QByteArray& f) { return reinterpret_cast<const quint8*>(f.constData()); };
    const auto row = [&](const char* what, auto ours, auto peer) {
        const auto [o, p] = bench::TimeByTurns(over(ours), over(peer), 20, 15);
        const double n = double(frames.size());
        bench::ReportRatio(state, {what, o / n, p / n, 1.5, "ns"});
    };
    for (auto _ : state) {
        row("CRC_A_OfBytes vs plain table, random frames 1-256 bytes",
            [&](const QByteArray& f, const QString&) { benchmark::DoNotOptimize(tw::CRC_A_OfBytes(f, qint32(f.size()))); },
            [&](const QByteArray& f, const QString&) { benchmark::DoNotOptimize(plain.bytes(0x6363, u8(f), f.size())); });
        row("CRC_B_OfBytes vs plain table, random frames 1-256 bytes",
            [&](const QByteArray& f, const QString&) { benchmark::DoNotOptimize(tw::CRC_B_OfBytes(f, qint32(f.size()))); },
            [&](const QByteArray& f, const QString&) {
                benchmark::DoNotOptimize(quint16(~plain.bytes(0xFFFF, u8(f), f.size())));
            });
        row("CRC16_HexString vs plain hex + table, random frames 1-256 bytes",
            [&](const QByteArray&, const QString& h) { benchmark::DoNotOptimize(tw::CRC16_HexString(h)); },
            [&](const QByteArray&, const QString& h) { benchmark::DoNotOptimize(quint16(~plain.hex(0xFFFF, h))); });
    }
    for (const QByteArray& f : frames) {
        const quint16 b = quint16(~plain.bytes(0xFFFF, u8(f), f.size()));
        if (tw::CRC_B_OfBytes(f, qint32(f.size())) != QString::asprintf("%02X%02X", b & 0xFF, b >> 8))
            state.SkipWithError("the CRC-16 helpers and the plain table disagree");
    }
}
BENCHMARK(BM_Ratio_CRC16_HelpersVsPlainTable)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK(BM_CRC16_HexString)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC_A_OfHexString)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC_B_OfBytes)->Arg(256)->Arg(64 * 1024);
BENCHMARK(BM_CRC32_Library)->Arg(256)->Arg(64 * 1024);

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }

