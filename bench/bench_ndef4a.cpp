// Writing and reading back a 7,500-byte NDEF message through the type 4A NDEF
// window (Update and Read Binary chunks of 246 bytes), the window shown with
// its log pane, against the simulated board without air time: the host time
// of the whole run per data chunk next to the time one chunk's I-block
// exchange takes on air at 106 kbit/s.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "shell/Wait.h"

namespace {

constexpr int kChunk = 246;
constexpr int kMessageBytes = 7500;
constexpr int kChunks = (kMessageBytes + kChunk - 1) / kChunk;

// ISO/IEC 14443-2 at 106 kbit/s, 9 bits a byte, start and end bits, and the
// frame delay time between request and answer.
double AirMicroseconds(int requestBytes, int answerBytes)
{
    const double bit = 1.0 / 105940.0;
    const double fdt = 1172.0 / 13.56e6;
    return ((requestBytes * 9 + 2) * bit + fdt + (answerBytes * 9 + 2) * bit) * 1e6;
}
// Update Binary: PCB, CLA INS P1 P2 Lc, 246 bytes, CRC_A; answer PCB, SW, CRC_A.
double WriteChunkAir() { return AirMicroseconds(1 + 5 + kChunk + 2, 5); }
// Read Binary: PCB, CLA INS P1 P2 Le, CRC_A; answer PCB, 246 bytes, SW, CRC_A.
double ReadChunkAir() { return AirMicroseconds(8, 1 + kChunk + 2 + 2); }

// One Text record in the long record form: a text of lines of 62 letters
// and a line break, as a long note would be.
QString Message()
{
    QString m = LongTextRecordHead(kMessageBytes);
    for (int i = 0; m.size() < 2 * kMessageBytes; ++i)
        m += i % 64 < 62 ? QStringLiteral("78") : i % 64 == 62 ? QStringLiteral("0D") : QStringLiteral("0A");
    return m;
}

std::unique_ptr<frmQA70NX_NDEFmessage_Type4A> OpenWindow(benchmark::State& state)
{
    // The RF cycle's pause before each run is a wait, not host work.
    tw::SetWaitScale(0.0);
    return ShownWindowOnField<frmQA70NX_NDEFmessage_Type4A>(
        state, R"({"airTime":false,"tags":[{"type":"Type4A","uid":"02840011223344",)"
               R"("files":[{"id":"0001","size":8192,"ndef":"D1010454026869"}]}]})");
}

void BM_WriteMessage(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    const QString message = Message();
    const double best = BestCpuMicrosecondsPerBlock(
        state, kChunks, [&] { window->log().ClearLog(); }, [&] { window->WriteNDEFMessageType4A(message); });
    if (window->LogText().contains(QStringLiteral("!!! ")) || window->LogText().contains(QStringLiteral("stopped")))
        state.SkipWithError("the write did not end");
    bench::ReportRatio(state, {"Type 4A NDEF window, write of a 7500-byte message, log pane shown, vs air time",
                               best, WriteChunkAir(), 0.01, "us_per_block"});
}
BENCHMARK(BM_WriteMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ReadMessage(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    window->WriteNDEFMessageType4A(Message());
    std::optional<QString> read;
    const double best = BestCpuMicrosecondsPerBlock(
        state, kChunks, [&] { window->log().ClearLog(); }, [&] { read = window->ReadStoredMessage(); });
    if (read != Message())
        state.SkipWithError("the read did not give the message back");
    bench::ReportRatio(state, {"Type 4A NDEF window, read of a 7500-byte message, log pane shown, vs air time",
                               best, ReadChunkAir(), 0.01, "us_per_block"});
}
BENCHMARK(BM_ReadMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole button: the read, then the decoded listing of 7,500 characters
// laid out in the message box once.
void BM_ReadAndShowMessage(benchmark::State& state)
{
    auto window = OpenWindow(state);
    if (!window)
        return;
    window->WriteNDEFMessageType4A(Message());
    const double best = BestCpuMicrosecondsPerBlock(
        state, kChunks, [&] { window->log().ClearLog(); }, [&] { window->cmdReadNDEFmessage_Click(); });
    if (!window->rtfNdefMessageEdit->toPlainText().contains(QStringLiteral("xxxx")))
        state.SkipWithError("the read did not decode the message");
    bench::ReportRatio(state, {"Type 4A NDEF window, READ NDEF MESSAGE of 7500 bytes with its listing shown, vs air time",
                               best, ReadChunkAir(), 0.01, "us_per_block"});
}
BENCHMARK(BM_ReadAndShowMessage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
