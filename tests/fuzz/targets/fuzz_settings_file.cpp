// The settings file as it comes from disk, read as a window, the start and a
// log read it: any bytes are read without harm. A file with a line that is
// not a setting, or that others can read, keeps its bytes and mode. A file of
// settings that is the user's alone keeps every byte through the program's
// write of the delivered codes, and every value read back from it is the
// file's, with the codes it lacked added. The value a window gets is the
// file's, or the delivered one where the file has none (or its line is not
// UTF-8). The log's disk limit read from it keeps a log's first line on disk,
// or says why not.
//
// Input: a mode byte (bit 0: others can read the file; bit 1: the start
// writes every delivered code, not a window's read of one), a byte choosing
// the delivered setting read, then the file's bytes.

#include "FuzzInput.h"
#include "shell/Dialogs.h"
#include "shell/LogSpill.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <iterator>

namespace {

constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kReadable = kUserOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

struct Folder {
    Folder()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "fuzz_settings_file";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
    QTemporaryDir dir;
    tw::DialogDouble dialogs;  // nothing is ever shown
};

Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

// Writes the file with a time of its own: Qt keeps what it read of a file by
// its name, and reads it again only when its size or time has changed, which
// two runs' files of one size written within the disk clock's tick would not.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    static qint64 written = 0;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush() &&
           f.setFileTime(QDateTime::fromSecsSinceEpoch(1'000'000'000 + ++written), QFileDevice::FileModificationTime);
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Folder& folder = TheFolder();
    // The settings and the log's part on disk go to folders of the run's own
    // (set again each time: other targets of the same program set them too).
    qputenv("XDG_CONFIG_HOME", (folder.dir.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (folder.dir.path() + "/cache").toUtf8());
    // The double in place (another target's may stand over this one's).
    tw::DialogDouble& shown = *tw::DialogDouble::current();
    shown.clear();
    tw::Settings::resetNotSavedReport();

    twfuzz::FuzzInput in(data, size);
    const std::uint8_t how = in.byte();
    const bool othersRead = how & 1;
    const bool atStart = how & 2;
    const tw::DeliveredSetting& delivered =
        tw::kDeliveredSettings[in.byte() % std::size(tw::kDeliveredSettings)];
    const std::string rest = in.rest();
    const QByteArray content(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString path = tw::Settings::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!WriteAll(path, content))
        return 0;
    const QFileDevice::Permissions mode = othersRead ? kReadable : kUserOnly;
    QFile::setPermissions(path, mode);
    const bool settings = tw::Settings::notSettingLine(content).isEmpty();

    // What Qt reads from the file as it was (from a copy, which the
    // program's write leaves as it was).
    const QString copy = folder.dir.path() + "/before.ini";
    if (!WriteAll(copy, content))
        return 0;
    const QString key = QString::fromLatin1(delivered.key);
    QVariant fileValue;
    QMap<QString, QVariant> before;
    {
        const QSettings was(copy, QSettings::IniFormat);
        fileValue = was.value(key);
        for (const QString& k : was.allKeys())
            before.insert(k, was.value(k));
    }

    QVariant value;
    if (atStart)
        tw::Settings::prepareAtStart();
    else
        value = tw::Settings::value(key);
    const QByteArray after = Bytes(path);
    const std::string detail = QStringLiteral("%1 %2 %3 bytes, %4")
                                   .arg(QLatin1String(delivered.key))
                                   .arg(QLatin1String(atStart ? "at the start from" : "read from"))
                                   .arg(content.size())
                                   .arg(QLatin1String(othersRead ? "others can read them" : "the user's alone"))
                                   .toStdString();
    if (!settings) {
        TWFUZZ_CHECK(shown.count(tw::DialogDouble::Kind::MsgBox) >= 1, detail);
    }
    if (!atStart) {
        // The file's value, or the delivered one where it has none or its
        // line is not UTF-8 (which is said).
        TWFUZZ_CHECK(fileValue.isValid() ? value == fileValue || (value.toString() == QLatin1String(delivered.value) &&
                                                                   shown.count(tw::DialogDouble::Kind::MsgBox) >= 1)
                                         : value.toString() == QLatin1String(delivered.value),
                     detail);
    }
    if (!settings || othersRead) {
        TWFUZZ_CHECK(after == content, detail);
        TWFUZZ_CHECK((QFileInfo(path).permissions() & (kReadable | QFileDevice::WriteOther)) == mode,
                     detail);
    } else {
        // Every byte of the file stays, in its order; the lines added are
        // settings, and every value read back is the file's.
        qsizetype at = 0;
        for (const char c : after)
            if (at < content.size() && c == content[at])
                ++at;
        TWFUZZ_CHECK(at == content.size(), detail);
        TWFUZZ_CHECK(tw::Settings::notSettingLine(after).isEmpty(), detail);
        // (Qt finds a key of [General] holding a '/' only once it has read
        // every section, as allKeys() has it do.)
        const QSettings is(path, QSettings::IniFormat);
        const QStringList keys = is.allKeys();
        for (auto k = before.cbegin(); k != before.cend(); ++k)
            TWFUZZ_CHECK(is.value(k.key()) == k.value(), detail + ", " + k.key().toStdString());
        // The codes the file lacked went in with their delivered values.
        for (const tw::DeliveredSetting& d : tw::kDeliveredSettings) {
            if (!atStart && &d != &delivered)
                continue;
            const QString k = QString::fromLatin1(d.key);
            if (!before.contains(k))
                TWFUZZ_CHECK(keys.contains(k) && is.value(k).toString() == QLatin1String(d.value), detail + ", " + d.key);
        }
    }

    // A log's first line on disk, within the limit log/diskLimitMB.
    tw::LogSpill spill;
    const QByteArray line = "a line of a log\n";
    const qsizetype taken = spill.AppendParts(line, {line.size()});
    TWFUZZ_CHECK(taken == 1 ? spill.size() == line.size() : spill.failed(), detail);
    spill.Clear();
    return 0;
}
