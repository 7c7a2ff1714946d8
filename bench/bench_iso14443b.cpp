// Reading a whole short-range BRN4K chip (128 blocks) and a whole B-prime card
// (32 blocks) with the windows' read buttons, window shown with its log pane, against the simulated board without air time: the host time per block
// next to the time the frames of one block take on air at 106 kbit/s. The
// read's set-up and listing (commands off and on, the 16 lines) are a cost per
// read; the shorter range shows how much of it falls on each block.

#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <dlfcn.h>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>

#include "iso14443b/frmQA70NX_ISO14443B_BPRIME_UI.h"
#include "iso14443b/frmQA70NX_ISO14443B_UI.h"
#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/ReaderLibrary.h"

namespace {

// ISO/IEC 14443-2 type B at 106 kbit/s: one etu is 128/fc; a character is 10
// etu (start, 8 bits, stop); SOF 12 etu and EOF 11 etu around each frame; the
// card waits TR0 and sends TR1 (64/fs and 80/fs, fs = fc/16) before its SOF.
double AirMillisecondsPerBlock(int requestBytes, int answerBytes)
{
    const double fc = 13.56e6;
    const double etu = 128.0 / fc;
    const double fs = fc / 16.0;
    const double request = (12 + 10.0 * requestBytes + 11) * etu;
    const double answer = 64.0 / fs + 80.0 / fs + (12 + 10.0 * answerBytes + 11) * etu;
    return (request + answer) * 1000.0;
}

// The field loaded, and the program's state as the detection and the product dispatch
// leave it.
bool FieldAndGeometry(benchmark::State& state, const char* field, const char* reference, int density, int pageSize,
                      int memoryBytes)
{
    if (!LoadBenchField(state, field))
        return false;
    FillProduct(QString::fromLatin1(reference), density, pageSize, memoryBytes, 4);
    return true;
}

// Reads blocks 0 to range(0) - 1 with the window's read button, the window
// shown with its log pane; the best pass counts, set-up and listing included.
template <typename Window>
void ReadWithTheButton(benchmark::State& state, void (Window::*read)(), const QString& lastItem, double airMs,
                       const std::string& what)
{
    auto window = ShownWindow<Window>();
    auto clear = SimFn<SimNoArgFn>("QA70NXSim_ClearTrace");
    const int blocks = int(state.range(0));
    window->memory->txtUserAddress[0]->setText("00");
    window->memory->txtUserAddress[1]->setText(tw::HexFormatN(blocks - 1, 2));
    double best = 1e300;
    for (auto _ : state) {
        window->cmdClearLog_Click();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        ((*window).*read)();
        // The last frame of entries reaches the pane and is painted.
        QCoreApplication::processEvents();
        best = std::min(best, double(t.nsecsElapsed()) / 1000.0 / blocks);
        clear();
    }
    if (tw::App().gTagMemory.Size() != blocks || tw::App().gTagMemory.Contenu(blocks) != lastItem)
        state.SkipWithError("the read did not return every block");
    bench::ReportRatio(state, {what + ", " + std::to_string(blocks) + " blocks, log pane shown, vs air time", best,
                               airMs * 1000.0, blocks >= 32 ? 0.01 : 0.0, "us_per_block"});
}

void BM_ReadBRN4K(benchmark::State& state)
{
    if (!FieldAndGeometry(
            state, R"({"airTime":false,"tags":[{"type":"ShortRange14443B","product":"BRN4K","state":{"state":"Selected"}}]})",
            "BRN4K", 4, 4, 512))
        return;
    // READ BLOCK: code, address, CRC_B; the answer: four bytes and CRC_B.
    ReadWithTheButton<frmQA70NX_ISO14443B_UI>(
        state, &frmQA70NX_ISO14443B_UI::cmd_ISO14443B_Read_Click, "00 00 00 00 ", AirMillisecondsPerBlock(4, 6),
        "Short-range window, Read Single Block of a BRN4K");
}
// 128 blocks: the whole chip; 16: the read's set-up and listing weigh on few blocks.
BENCHMARK(BM_ReadBRN4K)->Arg(16)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ReadBPrimeCard(benchmark::State& state)
{
    if (!FieldAndGeometry(state, R"({"airTime":false,"tags":[{"type":"BPrime","state":{"state":"Selected"}}]})",
                          "VX40GQ-PRIME", 1, 2, 128))
        return;
    // READ: the command byte and CRC; the answer: two bytes and CRC.
    ReadWithTheButton<frmQA70NX_ISO14443B_BPRIME_UI>(
        state, &frmQA70NX_ISO14443B_BPRIME_UI::cmd_ISO14443Bprime_Read_Click, "00 00 ", AirMillisecondsPerBlock(3, 4),
        "B-prime window, READ of a B-prime card");
}
BENCHMARK(BM_ReadBPrimeCard)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
