#include "shell/Settings.h"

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

// The file exists with user-only rights before anything is written into it;
// the settings writer replaces it keeping those rights.
bool prepareFile(const QString& path)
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
} // namespace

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

QVariant Settings::value(const QString& key, const QVariant& defaultValue)
{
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
    if (!QFileInfo::exists(path)) {
        if (!prepareFile(path))
            reportNotSaved(QStringLiteral("%1 cannot be written.").arg(QDir::toNativeSeparators(path)));
        return {};
    }
    constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                 QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (!(QFileInfo(path).permissions() & kOthers))
        return {};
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
    if (!prepareFile(path)) {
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

} // namespace tw
