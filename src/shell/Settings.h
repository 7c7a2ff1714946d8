#pragma once

#include <QString>
#include <QVariant>

namespace tw {

// Settings file of the per-user configuration folder, readable by the user
// only (0600). Built-in passwords and codes are settings whose delivered values
// are the defaults the callers pass.
class Settings {
public:
    static QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    static void setValue(const QString& key, const QVariant& value);
    static QString filePath();   // <AppConfigLocation>/Tagwerk.ini
};

} // namespace tw
