#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One environment variable set for the object's life (unset when the value is null),
// then put back as it was.
class EnvironmentVariable {
public:
    EnvironmentVariable(const char* name, const char* value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    EnvironmentVariable(const char* name, const QString& value) : EnvironmentVariable(name, value.toUtf8().constData()) {}
    ~EnvironmentVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};
