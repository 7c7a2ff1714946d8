// Reading an NDEF file of 7,626 bytes with "select && read sequence" of the
// NFC type 4A page (Read Binary chunks of 246 bytes), log pane shown, against
// the simulated board without air time: the host time per chunk next to the
// time its I-block exchange takes on air at 106 kbit/s.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"
#include "type4a/IsoDepPane.h"
#include "type4a/PaneHost.h"

namespace {

constexpr int kChunk = 246;
constexpr int kChunks = 31;
constexpr int kNlen = kChunk * kChunks;

// One Read Binary on air (ISO/IEC 14443-2, 106 kbit/s, 9 bits a byte): the
// I-block PCB, CLA INS P1 P2 Le and CRC_A (8 bytes), the frame delay time,
// then PCB, 246 data bytes, SW1 SW2 and CRC_A (251 bytes).
double AirMicrosecondsPerChunk()
{
    const double bit = 1.0 / 105940.0;
    const double fdt = 1172.0 / 13.56e6;
    return ((8 * 9 + 2) * bit + fdt + (251 * 9 + 2) * bit) * 1e6;
}

void BM_NdefFileThroughTheReadSequence(benchmark::State& state)
{
    // One text record (a four-byte payload length): header, type length,
    // payload length, type 54, status 02, "en", then the text.
    const int textBytes = kNlen - 2 - 4 - 1 - 3;
    std::string message = LongTextRecordHead(kNlen).toStdString();
    for (int i = 0; i < textBytes; ++i)
        message += "41";
    const std::string field = R"({"airTime":false,"tags":[{"type":"Type4A","uid":"02840011223344","state":"Protocol","ndefFileSize":8192,"ndef":")" +
                              message + R"("}]})";
    if (!LoadBenchField(state, field.c_str()))
        return;
    tw::Reader().QA70NXDll_Select("02000280");  // ISO14443-A, as after the activation
    PaneHost host("ZT52B64", kChunk);
    QWidget window;
    auto pane = std::make_unique<type4a::IsoDepPane>(host, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(pane.get());
    layout->addWidget(host.log().pane());
    window.resize(1200, 900);
    window.show();
    pane->Load();
    pane->chkAutoFollowBlockNumber->click();
    pane->cmdSelectAppliSequence->click();
    pane->optRequestCommand[type4a::kNdefFile]->click();
    QCoreApplication::processEvents();
    const double best = BestCpuMicrosecondsPerBlock(
        state, kChunks, [&] { host.log().ClearLog(); }, [&] { pane->cmdReadAllSequence->click(); });
    if (pane->rtfNDEFreadResult->toPlainText().size() != 2 * (kNlen))
        state.SkipWithError("the sequence did not read the whole file");
    bench::ReportRatio(state, {"NFC type 4A page, select && read sequence of a 7,626-byte NDEF file in 246-byte "
                               "chunks, log pane shown, vs air time",
                               best, AirMicrosecondsPerChunk(), 0.01, "us_per_chunk"});
}
BENCHMARK(BM_NdefFileThroughTheReadSequence)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
