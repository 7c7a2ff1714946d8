// The dynamic-tag command layer against a simulated VX40GR64K without air time, its log
// pane shown: reading all 2048 blocks one request each, and the 256-byte mailbox in one
// long answer. Each reports the host time next to the time its frames take on air at the
// high data rate (26.48 kbit/s; ISO/IEC 15693-2), so the host's share can be read off.

#include "BenchMain.h"
#include "BenchDynTag.h"
#include "BenchSim.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <functional>

#include <cstdint>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QCheckBox>
#include <QPushButton>
#include <QTabBar>

#include "dyntag/DataInPagePanel.h"
#include "dyntag/DynTagCommands.h"
#include "dyntag/frmQA70NX_VX40GR_REVA_UI.h"
#include "dyntag/frmQA70NX_VX40GR_UI.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/ReaderLibrary.h"

namespace {

using NoArgFn = int32_t (*)();


// 2048 blocks of 4 bytes are 8192 bytes. The last index is 2047, hex 07FF, which the window
// benchmarks type as a literal end address, so a change here has to be carried there too.
constexpr int kBlocks = 2048;

// The window's part: its options, its boxes and its log pane, shown.
class BenchHost : public dyntag::DynTagHost {
public:
    // The link writes its exchanges to this host's own log, so clearing log() between runs clears
    // what the link has logged.
    BenchHost() : link_(tw::LinkWindow::frmQA70NX_VX40GR_UI, &log_)
    {
        // Both callbacks capture this, so the host must stay at one address while the link lives;
        // Open therefore hands it out in a unique_ptr instead of by value.
        link_.showRequest = [this](const QString& r) { request_ = r; };
        link_.showAnswer = [this](const QString& a) { answer_ = a; };
        // Rate code 1 also stands in dataRateOption() and in Open's ISO15693_SET_DATARATE(1). The
        // three belong together, because the reports compare against air times at the high rate.
        link_.DataRateCode = 1;
        log_.pane()->resize(600, 400);
        log_.pane()->show();
    }
    iso15693::Iso15693Link& link() override { return link_; }
    bool selectFlag() const override { return false; }
    // An addressed request would carry the 8-byte UID, and the 6 request bytes counted for a block
    // read would become 14.
    bool addressFlag() const override { return false; }
    bool optionFlag() const override { return false; }
    int dataRateOption() const override { return 1; }
    bool alwaysLog() const override { return true; }
    bool vx40gmLayout() const override { return false; }
    // Gives back what the link last passed to showAnswer, so the command layer finds the answer
    // here as it would in a window's box.
    QString answerBoxText() const override { return answer_; }
    QString explanation() const override { return explain_; }
    void setExplanation(const QString& t) override { explain_ = t; }
    void setWriteTime(const QString&) override {}
    tw::ExchangeLog& log() { return log_; }

private:
    // Declared before link_, which takes its address: members are built in this order and
    // destroyed in reverse, so the log outlives the link.
    tw::ExchangeLog log_;
    iso15693::Iso15693Link link_;
    QString request_, answer_, explain_;
};

// The best processor time of one run over the benchmark's iterations, the log emptied and
// pending events handled before each, the events it leaves handled inside it; `prepare`
// runs before each run, outside the time.
template <class Run>
double BestMicros(benchmark::State& state, tw::ExchangeLog& log, Run run, const std::function<void()>& prepare = {})
{
    // Looked up once, outside the timed run; the result may be null and is tested before each
    // call.
    auto clear = SimFn<NoArgFn>("QA70NXSim_ClearTrace");
    // The block count passed is 1, so the result is the time of a whole run. Callers that report
    // per block divide by kBlocks themselves; the mailbox benchmarks use it as it is.
    return BestCpuMicrosecondsPerBlock(
        state, 1,
        [&] {
            log.ClearLog();
            if (prepare)
                prepare();
        },
        run, [&] {
            if (clear)
                clear();
        });
}

// Loads the simulated field and builds the windowless host. Returns null if the field cannot be
// loaded, and the caller must then leave without running.
std::unique_ptr<BenchHost> Open(benchmark::State& state)
{
    const char* field = R"({"airTime":false,"tags":[{"type":"VX40GR","product":"VX40GR64K",)"
                        R"("uid":"E002270000A1B2C3","staticRegisters":{"0D":"01"},)"
                        R"("dynamicRegisters":{"MB_CTRL_Dyn":"01"}}]})";
    if (!LoadBenchField(state, field))
        return nullptr;
    // Zero-based, so 2047 for 2048 blocks.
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
    // The whole run is divided by the block count: 20480 us for a run would give 10 us per block.
    const double best =
        BestMicros(state, host->log(), [&] { benchmark::DoNotOptimize(cmd.ISO15693_ExtendedReadSingleBlock(0, kBlocks, 4)); })
        / kBlocks;
    // Checked once after the timing, so it sees the memory as the last run left it; one entry per
    // block is expected.
    if (tw::App().gTagMemory.Size() != kBlocks)
        state.SkipWithError("the read did not return every block");
    // 02 30 lo hi + CRC; 00 and 4 bytes + CRC
    bench::ReportRatio(state, {"Dynamic-tag layer, extended read of all 2048 blocks of a VX40GR64K, log pane shown, "
                               "vs each block's air time",
                               best, Iso15693AirMilliseconds(6, 7) * 1000.0, 0.01, "us_per_block"});
}
// The iteration count is fixed, so the library does not choose one itself; the best of the three
// runs is reported.
BENCHMARK(BM_ReadAllBlocksOfVX40GR64K)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadWholeMailbox(benchmark::State& state)
{
    auto host = Open(state);
    if (!host)
        return;
    dyntag::DynTagCommands cmd(*host);
    // 512 hex digits make 256 bytes of 55. Written once before the timing, so that the timed runs
    // consist of reads alone.
    cmd.ISO15693_WriteMessage(QString(512, QLatin1Char('5')), "FF");
    const double best =
        BestMicros(state, host->log(), [&] { benchmark::DoNotOptimize(cmd.ISO15693_ReadMessage(0, 256, 4)); });
    // The message is held in groups of 4 bytes: 256 / 4 = 64 entries.
    if (tw::App().gTagMemory.Size() != 64)
        state.SkipWithError("the read did not return the whole message");
    // 02 AC 02 ptr count + CRC; 00 and 256 bytes + CRC
    bench::ReportRatio(state, {"Dynamic-tag layer, read of the 256-byte mailbox, log pane shown, vs its air time", best,
                               Iso15693AirMilliseconds(7, 259) * 1000.0, 0.01, "us"});
}
BENCHMARK(BM_ReadWholeMailbox)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---------------------------------------------------------------------------
// Through the window: its read view, its log pane shown, its write panel.

// The window of the product's revision: the current VX40GR64K or the earlier VX40GR64K_cut1.1.
std::unique_ptr<frmQA70NX_VX40GR_UI> OpenWindow(benchmark::State& state, const std::string& product,
                                                const char* mailbox = "")
{
    const std::string field = R"({"airTime":false,"tags":[{"type":"VX40GR","product":")" + product + R"(",)"
                              + R"("uid":"E002270000A1B2C3","vcc":true,"staticRegisters":{"0D":"01"},)"
                              + R"("dynamicRegisters":{"MB_CTRL_Dyn":"01"},"mailbox":")" + mailbox + R"("}]})";
    if (!LoadBenchField(state, field.c_str()))
        return nullptr;
    // The memory size is in bytes: 4 * 2048 = 8192.
    FillProduct(QString::fromStdString(product), 64, 4, 4 * kBlocks, 4);
    std::unique_ptr<frmQA70NX_VX40GR_UI> window = ShowDynTagWindow(product);
    // click() emits the clicked signal as a user's click does, which setChecked() would not. Block
    // numbers up to 07FF do not fit in the one-byte form of the command.
    window->chkExtendedOption->click();
    // Handles the events left by opening the window here, before any timing starts.
    QCoreApplication::processEvents();
    return window;
}

void BM_WindowReadsAllBlocks(benchmark::State& state, const char* product)
{
    auto window = OpenWindow(state, product);
    if (!window)
        return;
    window->tabStripchoice->setCurrentIndex(2);
    // First and last block, both included: 0000 to 07FF is 2048 blocks.
    window->txtUserSingleAddress[0]->setText(QStringLiteral("0000"));
    window->txtUserSingleAddress[1]->setText(QStringLiteral("07FF"));
    const double best = BestMicros(state, window->log(), [&] { window->cmdReadSingleBlock->click(); }) / kBlocks;
    // The memory has one entry per block, but the list is expected to hold 16 rows, so the two
    // counts are checked against different numbers.
    if (tw::App().gTagMemory.Size() != kBlocks || window->lstReadView->count() != 16)
        state.SkipWithError("the read did not list every block");
    bench::ReportRatio(state, {"Dynamic-tag window, Extended Read Single Block of all 2048 blocks of a "
                                   + std::string(product) + ", log pane shown, vs each block's air time",
                               best, Iso15693AirMilliseconds(6, 7) * 1000.0, 0.01, "us_per_block"});
}
BENCHMARK_CAPTURE(BM_WindowReadsAllBlocks, VX40GR64K, "VX40GR64K")->Unit(benchmark::kMillisecond)->Iterations(3);
// The label has an underscore where the product name has a dot; only the string reaches the field
// and the window.
BENCHMARK_CAPTURE(BM_WindowReadsAllBlocks, VX40GR64K_cut1_1, "VX40GR64K_cut1.1")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_WindowWritesAllBlocksOfVX40GR64K(benchmark::State& state)
{
    auto window = OpenWindow(state, "VX40GR64K");
    if (!window)
        return;
    window->tabStripchoice->setCurrentIndex(2);
    window->txtUserSingleAddress[0]->setText(QStringLiteral("0000"));
    window->txtUserSingleAddress[1]->setText(QStringLiteral("07FF"));
    // The second lambda is BestMicros's prepare step: before each run, outside the time, it opens
    // the write panel again and refills its first box with one block of 4 bytes.
    const double best = BestMicros(
                            state, window->log(), [&] { window->fraPageWrite->cmdWriteUser->click(); },
                            [&] {
                                window->cmdShowWriteSingleBlockData->click();
                                window->fraPageWrite->PWData[0]->setText(QStringLiteral("A5 5A C3 3C "));
                            })
                        / kBlocks;
    if (tw::App().gTagMemory.Size() != kBlocks)
        state.SkipWithError("the write did not reach every block");
    // 02 31 lo hi and 4 bytes + CRC; 00 + CRC
    bench::ReportRatio(state, {"Dynamic-tag window, Extended Write Single Block over all 2048 blocks of a VX40GR64K, "
                               "log pane shown, vs each block's air time",
                               best, Iso15693AirMilliseconds(10, 3) * 1000.0, 0.01, "us_per_block"});
}
BENCHMARK(BM_WindowWritesAllBlocksOfVX40GR64K)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WindowReadsTheWholeMailbox(benchmark::State& state, const char* product)
{
    const QString message = QStringLiteral("5A").repeated(256);
    // The temporary byte array lives until the end of this full expression, and OpenWindow copies
    // the text into its field string before returning, so the pointer stays valid long enough.
    auto window = OpenWindow(state, product, message.toLatin1().constData());
    if (!window)
        return;
    window->tabStripchoice->setCurrentIndex(4);
    window->txtMSGAddress->setText(QStringLiteral("00"));
    // In a list-only box this selects the matching entry and changes nothing if there is none; the
    // size check after the run would then show a shorter read.
    window->cboMSGreadNbBytes->setCurrentText(QStringLiteral("256"));
    const double best = BestMicros(state, window->log(), [&] { window->cmdReadMSG->click(); });
    if (tw::App().gTagMemory.Size() != 64)
        state.SkipWithError("the read did not return the whole message");
    // The time is for the whole message, not per block, and is set against one long answer of 1 +
    // 256 + 2 = 259 bytes.
    bench::ReportRatio(state, {"Dynamic-tag window, Read Message of the 256-byte mailbox of a " + std::string(product)
                                   + ", log pane shown, vs its air time",
                               best, Iso15693AirMilliseconds(7, 259) * 1000.0, 0.01, "us"});
}
BENCHMARK_CAPTURE(BM_WindowReadsTheWholeMailbox, VX40GR64K, "VX40GR64K")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_WindowReadsTheWholeMailbox, VX40GR64K_cut1_1, "VX40GR64K_cut1.1")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
