// Reading a whole PicoPass book page (256 blocks) with the PicoPass window's
// READ BLOCK button, and a 4080-byte NDEF message (255 blocks) with the type 3
// window's READ NDEF MESSAGE, each window shown with its log pane, against the
// simulated board without air time: the host's processor time per block next
// to the time the frames of one block take on air. The read's set-up (RF
// cycle, polling, attribute block, listing or decoding) is counted in.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <memory>
#include <string>

#include "cards/frmQA70NX_NDEFmessage_Type3.h"
#include "cards/frmQA70NX_PicoPass_UI.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "shell/AppState.h"
#include "shell/HexText.h"

namespace {

// FeliCa at 212 kbit/s (JIS X 6319-4): each frame carries a 48-bit preamble,
// two sync bytes, the length byte and two CRC bytes around its data; the card
// answers a read of n blocks after about 0.3 ms + 0.3 ms per block (its PMm).
double FelicaAirMillisecondsPerBlock(int blocksPerRead)
{
    const double byte = 8.0 / 211880.0 * 1000.0;
    const int request = 1 + 8 + 1 + 2 + 1 + 2 * blocksPerRead;
    const int answer = 1 + 8 + 2 + 1 + 16 * blocksPerRead;
    const double framing = 6 + 2 + 1 + 2;
    const double wait = 0.3 + 0.3 * blocksPerRead;
    return ((request + framing + answer + framing) * byte + wait) / blocksPerRead;
}

void BM_PicoPassReadBlock(benchmark::State& state)
{
    if (!LoadBenchField(state, R"({"airTime":false,"tags":[{"type":"PicoPass","state":"selected"}]})"))
        return;
    tw::AppState& app = tw::App();
    app.gProduct.Reference = "PICOPASS";
    app.gProduct.PageSize = 8;
    app.gMemorySizeBytes = 2048;
    app.gBlockSizeBytes = 8;
    app.gLastPageIndex = 255;
    auto window = ShownWindow<frmQA70NX_PicoPass_UI>();
    const int blocks = int(state.range(0));
    window->memory->txtUserAddress[0]->setText("00");
    window->memory->txtUserAddress[1]->setText(tw::HexFormatN(blocks - 1, 2));
    const double best = BestCpuMicrosecondsPerBlock(
        state, blocks, [&] { window->cmdClearLog_Click(); }, [&] { window->cmdReadUser_Click(1); });
    if (app.gTagMemory.Size() != blocks || app.gTagMemory.Contenu(blocks).size() != 16)
        state.SkipWithError("the read did not return every block");
    // READ: opcode, address, CRC; the answer: 8 bytes and the card's CRC.
    bench::ReportRatio(state, {"PicoPass window, READ BLOCK, " + std::to_string(blocks) +
                                   " blocks, log pane shown, vs air time",
                               best, Iso15693AirMilliseconds(4, 10) * 1000.0, 0.01, "us_per_block"});
}
BENCHMARK(BM_PicoPassReadBlock)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Type3ReadNdefMessage(benchmark::State& state)
{
    // A text record filling 255 blocks behind its attribute block.
    constexpr int kBlocks = 255;
    constexpr int kBytes = kBlocks * 16;
    QString message = LongTextRecordHead(kBytes);
    while (message.size() < 2 * kBytes)
        message += QStringLiteral("41");
    std::string blocks = R"({"00":")";
    const QString head = QStringLiteral("10040100") + tw::HexFormatN(kBlocks, 2) + QStringLiteral("0000000000") +
                         QStringLiteral("01") + tw::HexFormatN(kBytes, 6);
    qint32 sum = 0;
    for (int i = 0; i < head.size(); i += 2)
        sum += tw::HexValue(head.mid(i, 2));
    blocks += (head + tw::HexFormatN(sum, 4)).toStdString() + "\"";
    for (int b = 1; b <= kBlocks; ++b)
        blocks += ",\"" + tw::HexFormatN(b, 2).toStdString() + "\":\"" + message.mid(32 * (b - 1), 32).toStdString() +
                  "\"";
    blocks += "}";
    const std::string field = R"({"airTime":false,"tags":[{"type":"FeliCa","blockCount":256,"blocks":)" + blocks + "}]}";
    auto window = ShownWindowOnField<frmQA70NX_NDEFmessage_Type3>(state, field.c_str());
    if (!window)
        return;
    const double best = BestCpuMicrosecondsPerBlock(
        state, kBlocks, [&] { window->panel->cmdClearLog_Click(); }, [&] { window->cmdReadNDEFmessage_Click(); });
    if (window->rtfNdefMessageEdit->toPlainText().count(u'A') < kBytes - 20)
        state.SkipWithError("the read did not return the whole message");
    bench::ReportRatio(state, {"Type 3 window, READ NDEF MESSAGE, 255 blocks, log pane shown, vs air time", best,
                               FelicaAirMillisecondsPerBlock(3) * 1000.0, 0.01, "us_per_block"});
}
BENCHMARK(BM_Type3ReadNdefMessage)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv);
}
