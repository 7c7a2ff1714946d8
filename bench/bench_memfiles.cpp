// The memory-image file formats at a size no tag has: a 1,000,000-byte image written as
// Intel HEX and as S-records and read back, each direction next to srec_cat converting
// the same file in the same run (its wall time, process start included).
#include "BenchMain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "codec/MemoryFiles.h"

namespace {

namespace mf = dyntag::memfile;
// The highest address, 999,999 (0xF423F), is past what two address bytes reach (65,535) but fits
// in three. Reading back passes this same size to ImageFromText.
constexpr qsizetype kImageBytes = 1000000;

QByteArray Image()
{
    // The fixed seed gives the same image in each run, so figures of different runs compare. The
    // buffer may start uninitialized because the loop sets every byte.
    QRandomGenerator rng(42);
    QByteArray image(kImageBytes, Qt::Uninitialized);
    for (char& c : image)
        c = char(rng.bounded(256));
    return image;
}

// Best wall time of srec_cat over `rounds` runs, in milliseconds; 0 when it is missing.
double SrecCatMs(const QStringList& arguments, int rounds)
{
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (exe.isEmpty())
        return 0;
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QProcess p;
        QElapsedTimer t;
        // Started before the process, so launching srec_cat counts in its time.
        t.start();
        p.start(exe, arguments);
        // One round that exits non-zero or takes over 60 s makes the whole result 0, whatever
        // earlier rounds gave.
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return 0;
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

struct Format {
    // The first of srecOptions must stay the format flag: the read step tests it to choose the
    // input format. write is a plain function pointer, so its lambdas cannot capture.
    const char* name;
    QStringList srecOptions;
    QByteArray (*write)(QByteArrayView);
};

void BM_Ratio_MemoryFilesVsSrecCat(benchmark::State& state)
{
    const QByteArray image = Image();
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("image.bin"));
    QFile f(bin);
    f.open(QIODevice::WriteOnly);
    f.write(image);
    // Closing flushes the image to disk before srec_cat, a separate process, opens it.
    f.close();
    const Format formats[] = {
        {"Intel HEX", {QStringLiteral("-intel"), QStringLiteral("-Output_Block_Size"), QStringLiteral("4")},
         [](QByteArrayView i) { return mf::WriteIntelHex(i); }},
        {"S-record",
         {QStringLiteral("-motorola"), QStringLiteral("-header"), QString(), QStringLiteral("-Address_Length"),
          QStringLiteral("3"), QStringLiteral("-Output_Block_Size"), QStringLiteral("4")},
         [](QByteArrayView i) { return mf::WriteSRecords(i, 3); }},
    };
    for (auto _ : state) {
        for (const Format& format : formats) {
            const QString text = dir.filePath(QStringLiteral("image.txt"));
            // Writing: binary image to text.
            double writeNs = 1e300;
            QByteArray written;
            for (int r = 0; r < 3; ++r) {
                const bench::CpuTimer t;
                // The last round's text is kept, and the read rounds below parse it from memory.
                written = format.write(image);
                writeNs = std::min(writeNs, t.ns());
            }
            QFile out(text);
            out.open(QIODevice::WriteOnly);
            out.write(written);
            out.close();
            // srec_cat applies format options to the file name before them, so they follow the
            // output file here and the input file in the read call.
            const double srecWrite =
                SrecCatMs(QStringList{bin, QStringLiteral("-binary"), QStringLiteral("-o"), text} + format.srecOptions, 3);
            // Reading: text back to the image.
            double readNs = 1e300;
            for (int r = 0; r < 3; ++r) {
                const bench::CpuTimer t;
                const mf::Lines lines = mf::SplitLines(written);
                // Finding out the format is part of the timed read. Text that is not recognised
                // leaves the result empty, which is reported like a wrong image.
                const std::optional<mf::Recognition> kind = mf::Recognise(lines, QStringLiteral("image.txt"));
                const std::optional<QByteArray> back = kind ? mf::ImageFromText(lines, *kind, kImageBytes) : std::nullopt;
                readNs = std::min(readNs, t.ns());
                // Compared after the time is taken, so the check adds nothing to it.
                if (!back || *back != image)
                    state.SkipWithError("the image read back differs");
            }
            const QString back = dir.filePath(QStringLiteral("back.bin"));
            const QStringList in = format.srecOptions.first() == u"-intel" ? QStringList{QStringLiteral("-intel")}
                                                                           : QStringList{QStringLiteral("-motorola")};
            const double srecRead =
                SrecCatMs(QStringList{text} + in + QStringList{QStringLiteral("-o"), back, QStringLiteral("-binary")}, 3);
            // 0 marks a failed measurement. Leaving here also drops the formats not yet measured.
            if (srecWrite <= 0 || srecRead <= 0) {
                state.SkipWithError("srec_cat not found (Debian package srecord)");
                return;
            }
            // Nanoseconds become milliseconds, the unit of SrecCatMs: 2,500,000 ns is 2.5 ms.
            bench::ReportRatio(state, {std::string("write 1,000,000 bytes as ") + format.name + " vs srec_cat",
                                       writeNs / 1e6, srecWrite, 1.0, "ms"});
            bench::ReportRatio(state, {std::string("read 1,000,000 bytes of ") + format.name + " vs srec_cat",
                                       readNs / 1e6, srecRead, 1.0, "ms"});
        }
    }
}
// One iteration is enough, since the body repeats each measurement three times and keeps the best.
BENCHMARK(BM_Ratio_MemoryFilesVsSrecCat)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
