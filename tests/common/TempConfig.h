#pragma once

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

// Points the per-user configuration folder and the per-user data folder (where
// the emulation demo keeps its log file and the demos their pictures) at a
// fresh temporary folder for the life of the object, so tests never read or
// write the user's own files, and test programs running side by side never
// share one.
class TempConfig {
public:
    TempConfig() : config_("XDG_CONFIG_HOME", dir_.path()), data_("XDG_DATA_HOME", dir_.path() + "/data") {}
    QString configFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    }
    QString path() const { return dir_.path(); }

private:
    // One environment variable set for the object's life, then put back.
    class Variable {
    public:
        Variable(const char* name, const QString& value)
            : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
        {
            qputenv(name_, value.toUtf8());
        }
        ~Variable()
        {
            if (had_)
                qputenv(name_, old_);
            else
                qunsetenv(name_);
        }
        Variable(const Variable&) = delete;
        Variable& operator=(const Variable&) = delete;

    private:
        const char* name_;
        bool had_;
        QByteArray old_;
    };

    QTemporaryDir dir_;
    Variable config_;
    Variable data_;
};
