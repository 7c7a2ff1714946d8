#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tw {
namespace {
constexpr QFileDevice::Permissions kUserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The file exists with user-only rights before anything is written into it;
// the settings writer replaces it keeping those rights.
void prepareFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.exists() && f.open(QIODevice::WriteOnly))
        f.close();
    QFile::setPermissions(path, kUserOnly);
}
} // namespace

QString Settings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/Tagwerk.ini");
}

QVariant Settings::value(const QString& key, const QVariant& defaultValue)
{
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return defaultValue;
    QSettings s(path, QSettings::IniFormat);
    return s.value(key, defaultValue);
}

void Settings::setValue(const QString& key, const QVariant& value)
{
    const QString path = filePath();
    prepareFile(path);
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(key, value);
        s.sync();
    }
    QFile::setPermissions(path, kUserOnly);
}

} // namespace tw
