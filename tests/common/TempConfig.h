#pragma once

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include "EnvironmentVariable.h"

// Points the per-user configuration folder and the per-user data folder (where
// the emulation demo keeps its log file and the demos their pictures) at a
// fresh temporary folder for the life of the object, so tests never read or
// write the user's own files, and test programs running side by side never
// share one.
class TempConfig {
public:
    TempConfig() : config_("XDG_CONFIG_HOME", dir_.path()), data_("XDG_DATA_HOME", dir_.path() + "/data") {}
    // The folder inside `base` (a memory file system, say).
    explicit TempConfig(const QString& base)
        : dir_(base + QStringLiteral("/tagwerk-config-XXXXXX")), config_("XDG_CONFIG_HOME", dir_.path()),
          data_("XDG_DATA_HOME", dir_.path() + "/data")
    {
    }
    QString configFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    EnvironmentVariable config_;
    EnvironmentVariable data_;
};
