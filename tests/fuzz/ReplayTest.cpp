// Every fuzz target over its seeds and over every input that once made it
// fail: an ordinary test in every build, so a fixed fault stays fixed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <iostream>

#define TW_FUZZ_TARGET(name) extern "C" int TwFuzzReplay_##name(const uint8_t*, size_t);
#include "FuzzTargets.inc"
#undef TW_FUZZ_TARGET

namespace {

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
#define TW_FUZZ_TARGET(name) {#name, TwFuzzReplay_##name},
#include "FuzzTargets.inc"
#undef TW_FUZZ_TARGET
};

// Runs every file of the folder through the target; the names of the files.
QStringList RunFolder(const Target& t, const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << f.fileName().toStdString();
            continue;
        }
        const QByteArray input = f.readAll();
        SCOPED_TRACE(f.fileName().toStdString());
        t.run(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
        names << name;
    }
    return names;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, SeedsAndPastFailuresRunClean)
{
    const Target& t = GetParam();
    const QString root = QStringLiteral(TW_FUZZ_DIR);
    const QStringList seeds = RunFolder(t, root + "/corpus/" + t.name);
    const QStringList past = RunFolder(t, root + "/regressions/" + t.name);
    EXPECT_FALSE(seeds.isEmpty()) << "fuzz target " << t.name << " has no seed in corpus/" << t.name;
    std::cout << t.name << ": " << seeds.size() << " seeds, " << past.size() << " past failures ("
              << past.join(", ").toStdString() << ")\n";
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

}  // namespace
