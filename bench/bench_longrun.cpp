// What a loop left running costs the program's memory. Each loop is started
// as a user starts it, from its window opened through the program's menu, on
// the delivered desk with its air time off (so that what takes an hour on air
// takes minutes here), and stopped as the user stops it:
// - the VX40GR64K inventory loop for 12 s of host time (hundreds of thousands
//   of exchanges);
// - the VLO2K inventory loop, the script tool's loop over the delivered sample
//   script and the auto-detect tool's endless loop, each for as many exchanges
//   as an hour on the delivered desk makes: until the board's clock, which each
//   exchange moves by its frames' time on air, has moved by an hour.
// Measured: the resident memory when the loop starts, its highest during the
// run (sampled ten times a second) and at the stop; the goal is a growth below
// 150 MB. TAGWERK_LONGRUN_AIR_SECONDS (default 3600) shortens the hour,
// TAGWERK_LONGRUN_HOST_SECONDS (default 12) the VX40GR64K loop, and
// TAGWERK_LONGRUN_ONLY names part of the runs to make ("VLO2K").
//
// A run of its own leaves the VX40GR64K inventory loop running for 5 minutes
// of host time (TAGWERK_LONGRUN_DISK_SECONDS), its log on disk:
// - on a disk that takes the lines: the disk its log takes, against the size
//   of the log Save Log then writes (goal: at most 1.1 times), and that save's
//   rate and the event loop's longest hold during it, seen by a timer of
//   10 ms, and at its start over a file there, at a Cancel halfway and at the
//   window's close halfway (goal: 50 ms each);
// - on a full disk, and with a cache folder that cannot be written: the
//   memory growth (goal: under 150 MB).
// The log's files go to a cache folder of the run's own, removed after it.

#include "BenchMain.h"
#include "SaveHolds.h"
#include <benchmark/benchmark.h>

#include "common/EnvironmentVariable.h"
#include "common/FolderFiles.h"
#include "common/ResidentMemory.h"
#include "sweep/ProgramWalk.h"

#include "iso15693/Iso15693FamilyWindow.h"
#include "script/frmQA70NX_Script.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/SaveFile.h"
#include "tools/frmQA70NX_AutoDetectTool_UI.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace {

using namespace sweep;

constexpr double kGoalMb = 150;
constexpr double kDiskGoal = 1.1;      // the disk a log takes, against its saved size
constexpr double kSaveHoldGoalMs = 50;

// Where the log's lines go in a run of the log on disk.
enum class Disk { TakesTheLines, Full, CacheCannotBeWritten };

double EnvSeconds(const char* name, double fallback)
{
    bool ok = false;
    const double v = qEnvironmentVariable(name).toDouble(&ok);
    return ok && v > 0 ? v : fallback;
}

struct Loop {
    std::string name;
    const char* menu;   // the menu item that opens the window
    QString window;
    bool hourOfAir;     // else a run of host time
    std::function<void(QWidget*)> start;   // returns when the loop has ended
    std::function<void(QWidget*)> stop;    // the user's stop
    std::function<tw::ExchangeLog&(QWidget*)> log;
};

Iso15693FamilyWindow* Family(QWidget* w) { return static_cast<Iso15693FamilyWindow*>(w); }
frmQA70NX_Script* Script(QWidget* w) { return static_cast<frmQA70NX_Script*>(w); }
frmQA70NX_AutoDetectTool_UI* AutoDetect(QWidget* w) { return static_cast<frmQA70NX_AutoDetectTool_UI*>(w); }

Loop InventoryLoop(std::string name, const char* menu, const QString& window, bool hourOfAir)
{
    return {std::move(name), menu, window, hourOfAir,
            [](QWidget* w) {
                Family(w)->chkLoop->click();
                Family(w)->cmdInventory->click();
            },
            [](QWidget* w) { Family(w)->chkLoop->click(); },
            [](QWidget* w) -> tw::ExchangeLog& { return Family(w)->log(); }};
}

QString SampleScript()
{
    QFile file(QStringLiteral(TAGWERK_DATA_DIR "/scripts/iso15693_read_and_check.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::vector<Loop> Loops()
{
    return {
        InventoryLoop("VX40GR64K inventory loop", "VX40GR64K", tw::win::VX40GR, false),
        InventoryLoop("VLO2K inventory loop", "VLO2K", tw::win::ISO15693, true),
        {"script tool loop over the delivered sample script", "Script tool", tw::win::Script, true,
         [](QWidget* w) {
             Script(w)->rtfScriptLoadFileEdit->setPlainText(SampleScript());
             Script(w)->chkLoopOnScript->setChecked(true);
             Script(w)->cmdLaunchScript->click();
         },
         [](QWidget* w) { Script(w)->cmdLaunchScriptSTOP->click(); },
         [](QWidget* w) -> tw::ExchangeLog& { return Script(w)->scriptLog(); }},
        {"auto-detect tool's endless loop", "Auto Detect tool", tw::win::AutoDetect, true,
         [](QWidget* w) {
             AutoDetect(w)->optLoopAutoDetectionTool[frmQA70NX_AutoDetectTool_UI::InfiniteLoop]->setChecked(true);
             AutoDetect(w)->cmd_Auto_Detection_Process->click();
         },
         [](QWidget* w) { AutoDetect(w)->cmdStopLoop->click(); },
         [](QWidget* w) -> tw::ExchangeLog& { return AutoDetect(w)->log(); }},
    };
}

class LongRun : public ProgramWalk {
public:
    void TestBody() override {}

    struct Result {
        bool ran = false;
        double startMb = 0, peakMb = 0, stopMb = 0, closedMb = 0;
        double hostSeconds = 0, airSeconds = 0;
        uint64_t exchanges = 0;
        qsizetype logLines = 0;
        // A run of the log on disk: the disk its files took at the stop, and
        // the save that followed.
        qint64 diskBytes = 0;
        qint64 savedBytes = 0;
        double saveSeconds = 0, saveHoldMs = 0;
        bench::SaveHolds saveHolds;
    };

    Result Run(const Loop& l, double airSeconds, double hostSeconds, std::optional<Disk> disk = std::nullopt)
    {
        Result r;
        loadField = [this] {
            if (!sim.LoadDefaultFieldWithoutAirTime())
                return false;
            simfield::FollowRule::Instance().adoptDesk();
            return true;
        };
        SetUp();
        if (!StartOnChip(1)) {
            TearDown();
            return r;
        }
        if (QAction* item = MenuItem(l.menu)) {
            item->trigger();
            Settle();
        }
        QPointer<QWidget> w = tw::Windows().find(l.window);
        if (!w) {
            TearDown();
            return r;
        }
        // The sample script reads the desk's VLO2K: it lies on the antenna.
        const nlohmann::json desk = sim.SaveField();
        for (size_t i = 0; i < desk["tags"].size(); ++i)
            if (desk["tags"][i].value("uid", std::string()) == "E00241C2E3A40001")
                sim.SetTagOnAntenna(int(i), true);
        sim.SetAirTime(false);

        // The log's cache folder: a folder of the run's own, on a disk that
        // takes the lines or on a full one, or a file where the folder would be.
        QTemporaryDir scratch;
        std::optional<EnvironmentVariable> cacheHome;
        std::optional<tw::FullDiskForTests> fullDisk;
        const QString cacheHomePath = scratch.path() + QStringLiteral("/cache");
        if (disk) {
            cacheHome.emplace("XDG_CACHE_HOME", cacheHomePath);
            if (*disk == Disk::CacheCannotBeWritten) {
                QFile file(cacheHomePath);
                if (!file.open(QIODevice::WriteOnly)) {
                    TearDown();
                    return r;
                }
            }
            if (*disk == Disk::Full)
                fullDisk.emplace(0);
        }
        const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);

        const auto count = [this](const char* key) { return sim.BoardState()[key].get<uint64_t>(); };
        const uint64_t clockBefore = count("clockMicros");
        const uint64_t framesBefore = count("airExchanges");
        r.startMb = r.peakMb = ResidentMb();
        QElapsedTimer wall;
        bool stopped = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            r.peakMb = std::max(r.peakMb, ResidentMb());
            if (stopped || !w)
                return;
            const bool done = l.hourOfAir ? count("clockMicros") - clockBefore >= uint64_t(airSeconds * 1e6)
                                          : wall.elapsed() >= qint64(hostSeconds * 1000);
            if (!done)
                return;
            stopped = true;
            r.stopMb = ResidentMb();
            l.stop(w);
        });
        watch.start(100);
        wall.start();
        l.start(w);
        r.hostSeconds = double(wall.nsecsElapsed()) / 1e9;
        watch.stop();
        Settle();
        r.peakMb = std::max(r.peakMb, ResidentMb());
        if (!stopped || !w) {
            TearDown();
            return r;
        }
        r.ran = true;
        r.airSeconds = double(count("clockMicros") - clockBefore) / 1e6;
        r.exchanges = count("airExchanges") - framesBefore;
        r.logLines = l.log(w).pane()->LineCount();
        if (disk) {
            r.diskBytes = DiskBytesOfFolder(cacheFolder);
            fullDisk.reset();
            SaveTheLog(l.log(w), w, l.window, scratch.path() + QStringLiteral("/run.log"), r);
        }
        tw::Windows().close(l.window);
        Settle();
        r.closedMb = ResidentMb();
        TearDown();
        return r;
    }

    // Save Log into `path` over a file there, then cancelled halfway, then
    // given up halfway by the window's close, a timer of 10 ms turning
    // meanwhile; the file is removed after it is measured.
    void SaveTheLog(tw::ExchangeLog& log, QWidget* window, const QString& name, const QString& path, Result& r)
    {
        r.saveHolds = bench::MeasureSaveHolds(log, window, dialogs, path, [name] {
            if (QMdiSubWindow* frame = tw::Windows().frame(name))
                frame->close();
        });
        r.saveHoldMs = r.saveHolds.worstMs;
        r.saveSeconds = r.saveHolds.seconds;
        r.savedBytes = r.saveHolds.savedBytes;
    }
};

void BM_LongRun(benchmark::State& state, const Loop& l)
{
    const QString only = qEnvironmentVariable("TAGWERK_LONGRUN_ONLY");
    if (!only.isEmpty() && !QString::fromStdString(l.name).contains(only, Qt::CaseInsensitive)) {
        state.SkipWithError("not asked for (TAGWERK_LONGRUN_ONLY)");
        return;
    }
    const double airSeconds = EnvSeconds("TAGWERK_LONGRUN_AIR_SECONDS", 3600);
    const double hostSeconds = EnvSeconds("TAGWERK_LONGRUN_HOST_SECONDS", 12);
    LongRun::Result r;
    for (auto _ : state) {
        LongRun run;
        r = run.Run(l, airSeconds, hostSeconds);
    }
    if (!r.ran) {
        state.SkipWithError("the loop did not run");
        return;
    }
    std::printf("\n%s: %llu exchanges, %.0f s on air, in %.1f s of host time; %lld lines in its log; resident "
                "memory %.1f MB at the start, %.1f MB at most, %.1f MB at the stop, %.1f MB with the window closed\n",
                l.name.c_str(), static_cast<unsigned long long>(r.exchanges), r.airSeconds, r.hostSeconds,
                static_cast<long long>(r.logLines), r.startMb, r.peakMb, r.stopMb, r.closedMb);
    std::fflush(stdout);
    state.counters["exchanges"] = double(r.exchanges);
    state.counters["air_s"] = r.airSeconds;
    const std::string span = l.hourOfAir ? "an hour of air" : "12 s of host time";
    bench::ReportRatio(state, {l.name + ", " + span + ": memory growth against " + std::to_string(int(kGoalMb)) + " MB",
                               std::max(0.0, r.peakMb - r.startMb), kGoalMb, 1.0, "MB"});
}

// The VX40GR64K inventory loop for 5 minutes of host time, its log on disk.
void BM_LongRunOnDisk(benchmark::State& state, Disk disk, const std::string& what)
{
    const QString only = qEnvironmentVariable("TAGWERK_LONGRUN_ONLY");
    const std::string name = "VX40GR64K inventory loop, its log " + what;
    if (!only.isEmpty() && !QString::fromStdString(name).contains(only, Qt::CaseInsensitive)) {
        state.SkipWithError("not asked for (TAGWERK_LONGRUN_ONLY)");
        return;
    }
    const double hostSeconds = EnvSeconds("TAGWERK_LONGRUN_DISK_SECONDS", 300);
    const Loop l = InventoryLoop(name, "VX40GR64K", tw::win::VX40GR, false);
    LongRun::Result r;
    for (auto _ : state) {
        LongRun run;
        r = run.Run(l, 0, hostSeconds, disk);
    }
    if (!r.ran) {
        state.SkipWithError("the loop did not run");
        return;
    }
    const double mb = 1024.0 * 1024.0;
    std::printf("\n%s: %llu exchanges in %.1f s of host time; %lld lines in its log; its files take %.1f MB on disk; "
                "Save Log wrote %.1f MB in %.2f s (%.0f MB/s), the event loop held at most %.1f ms; resident memory "
                "%.1f MB at the start, %.1f MB at most, %.1f MB at the stop, %.1f MB with the window closed\n",
                name.c_str(), static_cast<unsigned long long>(r.exchanges), r.hostSeconds,
                static_cast<long long>(r.logLines), double(r.diskBytes) / mb, double(r.savedBytes) / mb, r.saveSeconds,
                r.saveSeconds > 0 ? double(r.savedBytes) / mb / r.saveSeconds : 0.0, r.saveHoldMs, r.startMb, r.peakMb,
                r.stopMb, r.closedMb);
    std::fflush(stdout);
    state.counters["exchanges"] = double(r.exchanges);
    state.counters["disk_MB"] = double(r.diskBytes) / mb;
    state.counters["saved_MB"] = double(r.savedBytes) / mb;
    const std::string span = " for " + std::to_string(int(hostSeconds)) + " s";
    if (disk == Disk::TakesTheLines) {
        bench::ReportRatio(state, {name + span + ": disk taken against the saved log", double(r.diskBytes) / mb,
                                   double(r.savedBytes) / mb, kDiskGoal, "MB"});
        bench::ReportRatio(state, {name + span + ": Save Log's longest event-loop hold against " +
                                       std::to_string(int(kSaveHoldGoalMs)) + " ms",
                                   r.saveHoldMs, kSaveHoldGoalMs, 1.0, "ms"});
        bench::ReportSaveHolds(state, name + span, r.saveHolds);
    } else {
        bench::ReportRatio(state, {name + span + ": memory growth against " + std::to_string(int(kGoalMb)) + " MB",
                                   std::max(0.0, r.peakMb - r.startMb), kGoalMb, 1.0, "MB"});
    }
}

const bool kRegistered = [] {
    for (const Loop& l : Loops())
        benchmark::RegisterBenchmark(("BM_LongRun/" + l.name).c_str(), [l](benchmark::State& s) { BM_LongRun(s, l); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    const std::pair<Disk, std::string> disks[] = {{Disk::TakesTheLines, "on a disk that takes its lines"},
                                                  {Disk::Full, "on a full disk"},
                                                  {Disk::CacheCannotBeWritten, "with a cache folder that cannot be written"}};
    for (const auto& [disk, what] : disks)
        benchmark::RegisterBenchmark(("BM_LongRunOnDisk/" + what).c_str(),
                                     [disk, what](benchmark::State& s) { BM_LongRunOnDisk(s, disk, what); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
