#pragma once

#include <QString>
#include <QVariant>

namespace tw {

// Settings file of the per-user configuration folder, readable by the user
// only (0600). Built-in passwords and codes are settings whose delivered values
// are the defaults the callers pass.
class Settings {
public:
    // The stored value, else the default, which is then stored so that the
    // file shows every setting the program uses with its delivered value.
    static QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    // Writes the value; a failure is told to the user (once a run) and returns false.
    static bool setValue(const QString& key, const QVariant& value);
    static QString filePath();   // <AppConfigLocation>/Tagwerk.ini, empty without a folder

    // Start of the program: the file is created, readable by the user only,
    // when there is none (the defaults are written into it as the program
    // first uses them). Returns the warning to show when the file can be read
    // or written by other users, else the empty text.
    static QString prepareAtStart();

    // The per-user configuration folder (QStandardPaths::AppConfigLocation), or
    // the empty text when there is none to save into: with HOME unset (and no
    // XDG_CONFIG_HOME) the folder would fall under the filesystem root.
    static QString folder();
    // Tells the user that settings could not be saved, and why; only the first
    // failure of a run is told, so a broken disk does not ask at every click.
    static void reportNotSaved(const QString& why);
    static void resetNotSavedReport();  // tests: the next failure is told again
};

} // namespace tw
