#pragma once

#include <QByteArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the per-user configuration and data folders at a fresh temporary
// folder for the life of the object, so tests never read or write the user's
// own files, nor those of a test program running beside them.
class TempConfig {
public:
    TempConfig()
    {
        had_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        old_ = qgetenv("XDG_CONFIG_HOME");
        hadData_ = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        oldData_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/data")).toUtf8());
    }
    ~TempConfig()
    {
        if (had_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
        if (hadData_)
            qputenv("XDG_DATA_HOME", oldData_);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    QString configFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool had_ = false;
    QByteArray old_;
    bool hadData_ = false;
    QByteArray oldData_;
};
