#include "shell/Settings.h"

#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include "shell/Dialogs.h"

namespace tw {
namespace {
constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool& NotSavedTold()
{
    static bool told = false;
    return told;
}

// The delivered value of a key of the table, else no value.
QVariant deliveredDefault(const QString& key)
{
    const QByteArray k = key.toUtf8();
    const char* value = DeliveredValue(std::string_view(k.constData(), size_t(k.size())));
    return value ? QVariant(QString::fromLatin1(value)) : QVariant();
}

// Each delivered setting the file lacks goes into it with its delivered value;
// what the user set stays. The file is the user's alone already (made so, or
// so set by the user), and the whole-file save that rewrites it keeps its
// rights. False when the file could not be written.
bool writeDelivered(const QString& path)
{
    if (!QFileInfo(path).isWritable())
        return true;  // a file the user made read-only keeps what it holds
    QSettings s(path, QSettings::IniFormat);
    bool wrote = false;
    for (const DeliveredSetting& d : kDeliveredSettings) {
        const QString key = QString::fromLatin1(d.key);
        if (!s.contains(key)) {
            s.setValue(key, QString::fromLatin1(d.value));
            wrote = true;
        }
    }
    if (!wrote)
        return true;
    s.sync();
    return s.status() == QSettings::NoError;
}

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther;

bool othersReach(const QString& path) { return QFileInfo(path).permissions() & kOthers; }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The words for a settings file that is kept as it was, and why.
QString keptUnread(const QString& path, const QString& why)
{
    return QStringLiteral("%1 cannot be read: %2; it is kept as it was").arg(shown(path), why);
}

// One line of the settings format: a comment, a [section] or a key=value.
bool settingsLine(QByteArrayView line)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
        return true;
    if (line.startsWith('['))
        return line.contains(']');
    return line.contains('=');
}
} // namespace

bool Settings::readsAsSettings(const QByteArray& text)
{
    QByteArrayView rest(text);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);  // a byte-order mark some editors put first
    // The format is UTF-8 text; its writer escapes every control character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(rest);
    if (utf8.hasError())
        return false;
    for (const QChar c : decoded)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    bool continued = false;  // a value ended by a backslash goes on in the next line
    qsizetype from = 0;
    while (from <= rest.size()) {
        qsizetype end = from;
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QByteArrayView line = rest.sliced(from, end - from);
        if (!continued && !settingsLine(line))
            return false;
        continued = line.trimmed().endsWith('\\') && (continued || line.contains('='));
        from = end + 1;
    }
    return true;
}

QString Settings::unreadableReason(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    if (!readsAsSettings(f.readAll()))
        return QStringLiteral("its lines are not settings");
    return {};
}

bool Settings::makeUserOnlyFile(const QString& path)
{
    // The folder holds the user's passwords and folders: the user's alone
    // when the program makes it, as the cache folder of the logs.
    const QString folder = QFileInfo(path).absolutePath();
    const bool makesFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return false;
    if (makesFolder)
        QFile::setPermissions(folder, kUserOnly | QFileDevice::ExeOwner);
    QFile f(path);
    if (f.exists() && !QFileInfo(path).isFile())
        return false;  // a folder of that name keeps its rights
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.close();
    }
    return QFile::setPermissions(path, kUserOnly);
}

QString Settings::folder()
{
    // Without a home, Qt puts the configuration under "/" (".config" at the
    // root): nothing of the user's belongs there.
    if (qEnvironmentVariableIsEmpty("HOME") && !QDir::isAbsolutePath(qEnvironmentVariable("XDG_CONFIG_HOME")))
        return {};
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (location.isEmpty() || QDir(location).canonicalPath() == QDir::rootPath() ||
        QDir::cleanPath(location) == QDir::rootPath())
        return {};
    return location;
}

QString Settings::filePath()
{
    const QString f = folder();
    return f.isEmpty() ? QString() : f + QStringLiteral("/Tagwerk.ini");
}

QVariant Settings::value(const QString& key, const QVariant& given)
{
    const QVariant defaultValue = given.isValid() ? given : deliveredDefault(key);
    const QString path = filePath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return defaultValue;
    const QString unreadable = unreadableReason(path);
    if (!unreadable.isEmpty()) {
        reportNotSaved(keptUnread(path, unreadable));
        return defaultValue;
    }
    QSettings s(path, QSettings::IniFormat);
    if (s.contains(key))
        return s.value(key, defaultValue);
    // The delivered value goes into the file quietly, and only into a file of
    // the user's alone: one others can read is left as the user set it, and
    // the value used from the program. A file that cannot be written only
    // means the default is used again next time.
    if (defaultValue.isValid() && !othersReach(path) && QFileInfo(path).isWritable()) {
        s.setValue(key, defaultValue);
        s.sync();
    }
    return defaultValue;
}

QString Settings::prepareAtStart()
{
    const QString path = filePath();
    if (path.isEmpty())
        return {};
    const QString notWritten = QStringLiteral("%1 cannot be written.").arg(shown(path));
    if (!QFileInfo::exists(path) && !makeUserOnlyFile(path)) {
        reportNotSaved(notWritten);
        return {};
    }
    const QString unreadable = unreadableReason(path);
    if (!unreadable.isEmpty()) {
        reportNotSaved(keptUnread(path, unreadable));
        return {};
    }
    // A file others can read gets no password more: the user is told first.
    if (!othersReach(path)) {
        if (!writeDelivered(path))
            reportNotSaved(notWritten);
        return {};
    }
    return QStringLiteral("Warning: %1 holds passwords and codes and can be read by other users; "
                          "make it readable by you only (chmod 600).")
        .arg(shown(path));
}

bool Settings::setValue(const QString& key, const QVariant& value)
{
    const QString path = filePath();
    if (path.isEmpty()) {
        reportNotSaved(QStringLiteral("HOME is not set, and settings are never saved under the filesystem root."));
        return false;
    }
    if (QFileInfo::exists(path)) {
        const QString unreadable = unreadableReason(path);
        if (!unreadable.isEmpty()) {
            reportNotSaved(keptUnread(path, unreadable));
            return false;
        }
    }
    if (!makeUserOnlyFile(path)) {
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(shown(path)));
        return false;
    }
    QSettings::Status status;
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(key, value);
        s.sync();
        status = s.status();
    }
    QFile::setPermissions(path, kUserOnly);
    if (status != QSettings::NoError) {
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(shown(path)));
        return false;
    }
    return true;
}

void Settings::reportNotSaved(const QString& why)
{
    if (NotSavedTold())
        return;
    NotSavedTold() = true;
    Dialogs::MsgBox(QStringLiteral("Settings are not saved: ") + why, vbExclamation, QStringLiteral("Settings"));
}

void Settings::resetNotSavedReport() { NotSavedTold() = false; }

LogDiskLimit ReadLogDiskLimit(const QString& text, int defaultMB)
{
    constexpr qint64 kMB = qint64(1) << 20;
    // Past this many megabytes the bytes no longer fit in 64 bits, and no
    // disk holds as much.
    constexpr double kMostMB = double(std::numeric_limits<qint64>::max() / kMB);
    const QString key = QStringLiteral("log/diskLimitMB");
    const QString shown = text.trimmed();
    bool ok = false;
    const double mb = shown.toDouble(&ok);
    LogDiskLimit limit;
    if (!ok || std::isnan(mb) || mb < 0) {
        limit.bytes = qint64(defaultMB) * kMB;
        limit.replaced = QStringLiteral("%1=%2 is no number of megabytes from 0 on: the default of %3 MB is taken")
                             .arg(key, shown)
                             .arg(defaultMB);
        return limit;
    }
    if (mb >= kMostMB) {
        limit.bytes = std::numeric_limits<qint64>::max();
        limit.unlimited = true;
        limit.replaced = QStringLiteral("%1=%2 is more than a disk holds: the log has no limit but the disk's last 5 %")
                             .arg(key, shown);
        return limit;
    }
    limit.bytes = qint64(mb * double(kMB));
    return limit;
}

} // namespace tw
