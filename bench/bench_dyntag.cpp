// The dynamic-tag command layer against a simulated VX40GR64K without air time, its log
// pane shown: reading all 2048 blocks one request each, and the 256-byte mailbox in one
// long answer. Each reports the host time next to the time its frames take on air at the
// high data rate (26.48 kbit/s; ISO/IEC 15693-2), so the host's share can be read off.

#include "BenchMain.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <algorithm>

#include <cstdint>
#include <memory>

#include "dyntag/DynTagCommands.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLibrary.h"

namespace {

using NoArgFn = int32_t (*)();


constexpr int kBlocks = 2048;

// The window's part: its options, its boxes and its log pane, shown.
class BenchHost : public dyntag::DynTagHost {
public:
    BenchHost() : link_(tw::LinkWindow::frmQA70NX_VX40GR_UI, &log_)
    {
        link_.showRequest = [this](const QString& r) { request_ = r; };
        link_.showAnswer = [this](const QString& a) { answer_ = a; };
        link_.DataRateCode = 1;
        log_.pane()->resize(600, 400);
        log_.pane()->show();
    }
    iso15693::Iso15693Link& link() override { return link_; }
    bool selectFlag() const override { return false; }
    bool addressFlag() const override { return false; }
    bool optionFlag() const override { return false; }
    int dataRateOption() const override { return 1; }
    bool alwaysLog() const override { return true; }
    bool vx40gmLayout() const override { return false; }
    QString answerBoxText() const override { return answer_; }
    QString explanation() const override { return explain_; }
    void setExplanation(const QString& t) override { explain_ = t; }
    void setWriteTime(const QString&) override {}
    tw::ExchangeLog& log() { return log_; }

private:
    tw::ExchangeLog log_;
    iso15693::Iso15693Link link_;
    QString request_, answer_, explain_;
};

std::unique_ptr<BenchHost> Open(benchmark::State& state)
{
    const char* field = R"({"airTime":false,"tags":[{"type":"VX40GR","product":"VX40GR64K",)"
                        R"("uid":"E002270000A1B2C3","staticRegisters":{"0D":"01"},)"
                        R"("dynamicRegisters":{"MB_CTRL_Dyn":"01"}}]})";
    if (!LoadBenchField(state, field))
        return nullptr;
    tw::App().gLastPageIndex = kBlocks - 1;
    auto host = std::make_unique<BenchHost>();
    host->link().ISO15693_SET_DATARATE(1);
    return host;
}

void BM_ReadAllBlocksOfVX40GR64K(benchmark::State& state)
{
    auto host = Open(state);
    if (!host)
        return;
    dyntag::DynTagCommands cmd(*host);
    auto clear = SimFn<NoArgFn>("QA70NXSim_ClearTrace");
    double best = 1e300;
    for (auto _ : state) {
        host->log().ClearLog();
        QCoreApplication::processEvents();
        const bench::CpuTimer t;
        benchmark::DoNotOptimize(cmd.ISO15693_ExtendedReadSingleBlock(0, kBlocks, 4));
        QCoreApplication::processEvents();
        best = std::min(best, t.us() / kBlocks);
        clear();
    }
    if (tw::App().gTagMemory.Size() != kBlocks)
        state.SkipWithError("the read did not return every block");
    // 02 30 lo hi + CRC; 00 and 4 bytes + CRC
    bench::ReportRatio(state, {"Dynamic-tag layer, extended read of all 2048 blocks of a VX40GR64K, log pane shown, "
                               "vs each block's air time",
                               best, Iso15693AirMilliseconds(6, 7) * 1000.0, 0.01, "us_per_block"});
}
BENCHMARK(BM_ReadAllBlocksOfVX40GR64K)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadWholeMailbox(benchmark::State& state)
{
    auto host = Open(state);
    if (!host)
        return;
    dyntag::DynTagCommands cmd(*host);
    cmd.ISO15693_WriteMessage(QString(512, QLatin1Char('5')), "FF");
    double best = 1e300;
    for (auto _ : state) {
        host->log().ClearLog();
        QCoreApplication::processEvents();
        const bench::CpuTimer t;
        benchmark::DoNotOptimize(cmd.ISO15693_ReadMessage(0, 256, 4));
        QCoreApplication::processEvents();
        best = std::min(best, t.us());
    }
    if (tw::App().gTagMemory.Size() != 64)
        state.SkipWithError("the read did not return the whole message");
    // 02 AC 02 ptr count + CRC; 00 and 256 bytes + CRC
    bench::ReportRatio(state, {"Dynamic-tag layer, read of the 256-byte mailbox, log pane shown, vs its air time", best,
                               Iso15693AirMilliseconds(7, 259) * 1000.0, 0.01, "us"});
}
BENCHMARK(BM_ReadWholeMailbox)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
