// Writing and reading back a 2000-byte NDEF message through the type 5 NDEF
// window's writer and reader, against the simulated board without air time,
// the window shown with its log pane: the host time per block next to the time
// the frames of one block take on air at the high data rate.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

#include <algorithm>
#include <memory>

#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"
#include "shell/AppState.h"

namespace {

constexpr int kMessageBytes = 2000;
// T, three-byte L, the message and the terminator, in blocks of 4 bytes.
constexpr int kBlocks = (1 + 3 + kMessageBytes + 1 + 3) / 4;

// Read Single Block with a two-byte block number: flags, code, 2 block bytes,
// CRC; answer flags, 4 data bytes, CRC.
double ReadAir() { return 1000.0 * Iso15693AirMilliseconds(6, 7); }
// Write Single Block: flags, code, 2 block bytes, 4 data bytes, CRC; answer flags, CRC.
double WriteAir() { return 1000.0 * Iso15693AirMilliseconds(10, 3); }

QString Message()
{
    // One Text record of kMessageBytes bytes in the long record form.
    QString m = LongTextRecordHead(kMessageBytes);
    while (m.size() < 2 * kMessageBytes)
        m += QStringLiteral("78");
    return m;
}

std::unique_ptr<frmQA70NX_NDEFmessage_Type5> OpenWindow(benchmark::State& state)
{
    return ShownWindowOnField<frmQA70NX_NDEFmessage_Type5>(
        state, R"({"airTime":false,"tags":[{"type":"ISO15693","product":"VLOQ16KE",)"
               R"("uid":"E0022C0012345678","blocks":["E1400000","00000100"]}]})");
}

void BM_WriteMessage(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    const QString message = Message();
    QString result;
    const double best = BestCpuMicrosecondsPerBlock(state, kBlocks + 1, {},
                                                    [&] { result = window->WriteNDEFMessageType5(message); });
    if (result != QLatin1String("0"))
        state.SkipWithError("the write did not end with the length");
    bench::ReportRatio(state, {"Type 5 NDEF window, write of a 2000-byte message, log pane shown, vs air time", best,
                               WriteAir(), 0.01, "us_per_block"});
}
BENCHMARK(BM_WriteMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadMessage(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    window->WriteNDEFMessageType5(Message());
    // The container (2 blocks) and the TLV up to the message end.
    const double best =
        BestCpuMicrosecondsPerBlock(state, kBlocks + 1, {}, [&] { window->cmdReadNDEFmessage_Click(); });
    if (!window->rtfNdefMessageEdit->toPlainText().contains(QStringLiteral("xxxx")))
        state.SkipWithError("the read did not decode the message");
    bench::ReportRatio(state, {"Type 5 NDEF window, read of a 2000-byte message, log pane shown, vs air time", best,
                               ReadAir(), 0.01, "us_per_block"});
}
BENCHMARK(BM_ReadMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
