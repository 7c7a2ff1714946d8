// The settings file as it comes from disk, read as a window and a log read
// it: any bytes are read without harm. A delivered code read from a file that
// is not settings, or that others can read, is the delivered one and leaves
// the file's bytes and mode as they were; a file of settings that is the
// user's alone still reads as settings once the code has gone in. The log's
// disk limit read from it keeps a log's first line on disk, or says why not.
//
// Input: a mode byte (bit 0: others can read the file), a byte choosing the
// delivered setting read, then the file's bytes.

#include "FuzzInput.h"
#include "shell/Dialogs.h"
#include "shell/LogSpill.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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
    const bool othersRead = in.byte() & 1;
    const tw::DeliveredSetting& delivered =
        tw::kDeliveredSettings[in.byte() % std::size(tw::kDeliveredSettings)];
    const std::string rest = in.rest();
    const QByteArray content(rest.data(), static_cast<qsizetype>(rest.size()));

    const QString path = tw::Settings::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            return 0;
    }
    const QFileDevice::Permissions mode = othersRead ? kReadable : kUserOnly;
    QFile::setPermissions(path, mode);
    const bool settings = tw::Settings::readsAsSettings(content);

    const QString value = tw::Settings::value(QString::fromLatin1(delivered.key)).toString();
    const QByteArray after = Bytes(path);
    const std::string detail = QStringLiteral("%1 read from %2 bytes, %3")
                                   .arg(QLatin1String(delivered.key))
                                   .arg(content.size())
                                   .arg(QLatin1String(othersRead ? "others can read them" : "the user's alone"))
                                   .toStdString();
    if (!settings) {
        TWFUZZ_CHECK(value == QLatin1String(delivered.value), detail);
        TWFUZZ_CHECK(shown.count(tw::DialogDouble::Kind::MsgBox) == 1, detail);
    }
    if (!settings || othersRead) {
        TWFUZZ_CHECK(after == content, detail);
        TWFUZZ_CHECK((QFileInfo(path).permissions() & (kReadable | QFileDevice::WriteOther)) == mode,
                     detail);
    } else {
        // What the program wrote reads back as settings at the next start.
        TWFUZZ_CHECK(tw::Settings::readsAsSettings(after), detail);
    }

    // A log's first line on disk, within the limit log/diskLimitMB.
    tw::LogSpill spill;
    const QByteArray line = "a line of a log\n";
    const qsizetype taken = spill.AppendParts(line, {line.size()});
    TWFUZZ_CHECK(taken == 1 ? spill.size() == line.size() : spill.failed(), detail);
    spill.Clear();
    return 0;
}
