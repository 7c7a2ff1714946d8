#include "shell/Settings.h"

#include <cmath>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
// what the user set stays. False when the file could not be written.
bool writeDelivered(const QString& path)
{
    if (!QFileInfo(path).isWritable())
        return true;  // a file the user made read-only keeps what it holds
    bool wrote = false;
    QSettings::Status status = QSettings::NoError;
    {
        QSettings s(path, QSettings::IniFormat);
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
        status = s.status();
    }
    QFile::setPermissions(path, kUserOnly);
    return status == QSettings::NoError;
}

constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther;
} // namespace

bool Settings::makeUserOnlyFile(const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile f(path);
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
    bool stored = false;
    {
        QSettings s(path, QSettings::IniFormat);
        if (s.contains(key))
            return s.value(key, defaultValue);
        // The delivered value goes into the file quietly: a file that cannot
        // be written only means the default is used again next time.
        if (defaultValue.isValid() && QFileInfo(path).isWritable()) {
            s.setValue(key, defaultValue);
            s.sync();
            stored = true;
        }
    }
    if (stored)
        QFile::setPermissions(path, kUserOnly);
    return defaultValue;
}

QString Settings::prepareAtStart()
{
    const QString path = filePath();
    if (path.isEmpty())
        return {};
    const QString notWritten = QStringLiteral("%1 cannot be written.").arg(QDir::toNativeSeparators(path));
    if (!QFileInfo::exists(path) && !makeUserOnlyFile(path)) {
        reportNotSaved(notWritten);
        return {};
    }
    // A file others can read gets no password more: the user is told first.
    if (!(QFileInfo(path).permissions() & kOthers)) {
        if (!writeDelivered(path))
            reportNotSaved(notWritten);
        return {};
    }
    return QStringLiteral("Warning: %1 holds passwords and codes and can be read by other users; "
                          "make it readable by you only (chmod 600).")
        .arg(QDir::toNativeSeparators(path));
}

bool Settings::setValue(const QString& key, const QVariant& value)
{
    const QString path = filePath();
    if (path.isEmpty()) {
        reportNotSaved(QStringLiteral("HOME is not set, and settings are never saved under the filesystem root."));
        return false;
    }
    if (!makeUserOnlyFile(path)) {
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(QDir::toNativeSeparators(path)));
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
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(QDir::toNativeSeparators(path)));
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
