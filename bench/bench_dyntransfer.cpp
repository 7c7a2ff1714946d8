// The dynamic-tag window's transfers against a simulated VX40GR64K without air time, the
// window and its log pane shown: the whole memory saved to a file and a binary image
// loaded into it (host time per block), and a reader-to-host demo through the mailbox
// (host time of the run). Each stands next to the air time of the exchanges it made, taken
// from the board's trace at the high data rate (ISO/IEC 15693-2).

#include "BenchMain.h"
#include "BenchDynTag.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include "dyntag/DynTagDemoPanel.h"
#include "dyntag/MemoryFilePanel.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/Dialogs.h"

namespace {

constexpr int kBlocks = 2048;

// The window of the product's revision: the current VX40GR64K or the earlier VX40GR64K_cut1.1.
std::unique_ptr<frmQA70NX_VX40GR_UI> Open(benchmark::State& state, const std::string& product = "VX40GR64K")
{
    const std::string field = R"({"airTime":false,"tags":[{"type":"VX40GR","product":")" + product
                              + R"(","uid":"E002270000A1B2C3",)"
                                R"("vcc":true,"passwords":["7C3A95E1B4D2F6A8"],"host":{},"staticRegisters":{"0D":"01"}}]})";
    if (!LoadBenchField(state, field.c_str()))
        return nullptr;
    tw::AppState& app = tw::App();
    app.gProduct.Reference = QString::fromStdString(product);
    app.gProduct.Density = 64;
    app.gProduct.PageSize = 4;
    app.gProduct.NbAdressByte = app.gProduct.NbAdressByteRF = 2;
    app.gMemorySizeBytes = kBlocks * 4;
    app.gLastByteAddress = app.gMemorySizeBytes - 1;
    app.gLastPageIndex = kBlocks - 1;
    std::unique_ptr<frmQA70NX_VX40GR_UI> window = ShowDynTagWindow(product);
    QCoreApplication::processEvents();
    SimFn<SimNoArgFn>("QA70NXSim_ClearTrace")();
    return window;
}

// Air time in microseconds of the send/receive exchanges of the board's trace since it
// was last cleared: the request with its CRC, the answer's frame with its CRC.
double TraceAirMicros()
{
    auto trace = SimFn<int32_t (*)(char*, int32_t)>("QA70NXSim_Trace");
    std::string text(size_t(trace(nullptr, 0)) + 1, '\0');
    trace(text.data(), int32_t(text.size()));
    const nlohmann::json calls = nlohmann::json::parse(text.c_str(), nullptr, false);
    double micros = 0;
    for (const auto& c : calls) {
        if (c.value("fn", "") != "QA70NXDll_SendReceive")
            continue;
        const std::string request = c.value("request", "");
        const std::string answer = c.value("answer", "");
        int answerBytes = 0;
        if (answer.size() >= 4 && (answer[0] == '8' || answer[0] == 'A' || answer[0] == 'C'))
            answerBytes = std::stoi(answer.substr(2, 2), nullptr, 16) - 1 +
                          (answer[0] == 'A' ? 256 : answer[0] == 'C' ? 512 : 0);
        micros += Iso15693AirMilliseconds(int(request.size() / 2) + 2, std::max(0, answerBytes)) * 1000.0;
    }
    SimFn<SimNoArgFn>("QA70NXSim_ClearTrace")();
    return micros;
}

// One whole-memory transfer of the file-transfer pane: the file the dialog names (laid
// down first for a load), the button, what shows it ended well, and the report's caption.
struct Transfer {
    const char* file;
    bool load;
    QPushButton* dyntag::MemoryFilePanel::*button;
    const char* failure;
    const char* caption;
};

void RunTransfer(benchmark::State& state, const Transfer& t)
{
    auto window = Open(state);
    if (!window)
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(t.file));
    if (t.load) {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(kBlocks * 4, '\x5A'));
    }
    tw::DialogDouble dialogs;
    double air = 0;
    const double best = BestCpuMicrosecondsPerBlock(
        state, kBlocks,
        [&] {
            window->log().ClearLog();
            dialogs.answerText(path);
        },
        [&] { (window->memoryFilePanel->*t.button)->click(); }, [&] { air = TraceAirMicros() / kBlocks; });
    const bool whole = t.load ? dialogs.messages().contains(QStringLiteral("File Successfully Transfered"))
                              : QFileInfo(path).size() == kBlocks * 4;
    if (!whole)
        state.SkipWithError(t.failure);
    bench::ReportRatio(state, {t.caption, best, air, 0.01, "us_per_block"});
}

void BM_SaveWholeMemory(benchmark::State& state)
{
    RunTransfer(state, {"memory.bin", false, &dyntag::MemoryFilePanel::cmdSaveFileFromEEPROM,
                        "the file does not hold the whole memory",
                        "Dynamic-tag window, save of the 2048 blocks of a VX40GR64K, log pane shown, vs air time"});
}
BENCHMARK(BM_SaveWholeMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadBinaryImage(benchmark::State& state)
{
    RunTransfer(state, {"image.bin", true, &dyntag::MemoryFilePanel::cmdLoadFileToEeprom, "the load did not end well",
                        "Dynamic-tag window, load of a binary image into a VX40GR64K, log pane shown, vs air time"});
}
BENCHMARK(BM_LoadBinaryImage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReaderToHostDemo(benchmark::State& state, const char* product)
{
    auto window = Open(state, product);
    if (!window)
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data.bin"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    QRandomGenerator rng(7);
    QByteArray data(24300, Qt::Uninitialized);
    for (char& c : data)
        c = char(rng.bounded(256));
    f.write(data);
    f.close();
    tw::DialogDouble dialogs;
    dyntag::DynTagDemoPanel* panel = window->demoPanel;
    dialogs.answerText(path);
    panel->cmdLoadfile_BINARY->click();
    panel->optLogManagement[0]->setChecked(true);
    double air = 0;
    SimFn<SimNoArgFn>("QA70NXSim_ClearTrace")();
    const double best = BestCpuMicrosecondsPerBlock(
        state, 1, [&] { window->log().ClearLog(); }, [&] { panel->cmd_START_R2H_DEMOS->click(); },
        [&] { air = TraceAirMicros(); });
    if (!window->LogText().contains(QStringLiteral("---> CRC COMPARISON OK ")))
        state.SkipWithError("the demo did not end with the host's CRC");
    bench::ReportRatio(state, {"Dynamic-tag window, reader-to-host demo of 24,300 bytes (100 frames) with a "
                                   + std::string(product) + ", log shown, vs air time",
                               best, air, 0.01, "us"});
}
BENCHMARK_CAPTURE(BM_ReaderToHostDemo, VX40GR64K, "VX40GR64K")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ReaderToHostDemo, VX40GR64K_cut1_1, "VX40GR64K_cut1.1")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
