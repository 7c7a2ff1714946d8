#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <string_view>

namespace tw {

// A built-in password or code, kept as a setting: its key in the settings
// file and the value the program was delivered with.
struct DeliveredSetting {
    const char* key;
    const char* value;
};

// Every built-in password and code of the program. The start writes those the
// settings file lacks (a file of the user's alone), so that the file shows
// from the first start what the windows will offer, and a user can change
// them before a window opens.
inline constexpr DeliveredSetting kDeliveredSettings[] = {
    {"AccessCodes/ISO14443BPrime", "harbor4861"},
    {"dyntag/defaultTagPassword", "7C3A95E1B4D2F6A8"},
    {"dyntag/firmwareUpgradePassword", "00000000"},
    {"pwm/defaultPassword", ""},
    {"vx40gm/presetPassword00", "00000000"},
    {"vx40gm/presetPassword01", "00000000"},
    {"vx40gm/presetPassword02", "00000000"},
    {"vx40gm/presetPassword03", "00000000"},
    {"script/defaultPassword", "7C3A95E1B4D2F6A8"},
    {"Type4/TagPassword", "5D2B8F47A1C9E36B4F7A2D95C18E6B3A"},
    {"Type5/TagPassword", "5D2B8F47A1C9E36B4F7A2D95C18E6B3A"},
    {"picopass/challenge", "00000000"},
    {"picopass/readerSignature", "00000000"},
    {"picopass/sign", "00000000"},
};

// The delivered value of a key of the table; null for any other key.
constexpr const char* DeliveredValue(std::string_view key)
{
    for (const DeliveredSetting& s : kDeliveredSettings)
        if (key == s.key)
            return s.value;
    return nullptr;
}

// Settings file of the per-user configuration folder, readable by the user
// only (0600). Built-in passwords and codes are settings whose delivered values
// are the defaults the callers pass.
class Settings {
public:
    // The stored value, else the default, which is then stored so that the
    // file shows every setting the program uses with its delivered value.
    // Without a default, a key of the delivered table has its delivered value.
    // Nothing is stored into a file other users can read or write (a password
    // would be theirs to read), nor into one with a line that is not a
    // setting: the default is used from the program, and the file stays as
    // it is. A value that is not UTF-8 is passed over for the default (the
    // user is told its line). What is stored is one more line in the file.
    static QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
    // Writes the value; a failure is told to the user (once a run) and returns false.
    static bool setValue(const QString& key, const QVariant& value);
    static QString filePath();   // <AppConfigLocation>/Tagwerk.ini, empty without a folder

    // Start of the program: the file is created, readable by the user only,
    // when there is none, and every delivered setting it lacks is added to
    // it as a line of its section; every byte the user wrote stays. A file
    // other users can read or write is left as it is, and so is one with a
    // line that is not a setting (which the user is told). Returns the
    // warning to show when the file can be read or written by other users,
    // else the empty text.
    static QString prepareAtStart();
    // The file's mode looked at again: the warning prepareAtStart gives for
    // it now, which goes to the one the status bar shows too. Every read and
    // write of a setting looks at it again before it writes.
    static QString lookAtMode();
    // Where the warning goes each time the mode is looked at (the main
    // window's status bar); none with an empty function.
    static void setWarningShown(std::function<void(const QString&)> shownTo);

    // Why the file at `path` is never written ("line 3 is not a setting",
    // "it is a folder, not a file", "it is a link to a missing file, ...");
    // empty when it can be. A line that is not a setting may be the user's:
    // a rewrite would drop it. The values of such a file are still read.
    static QString unreadableReason(const QString& path);
    // The same words for the settings text itself: empty when each line is
    // blank, a comment (';' or '#' first, in any encoding), a [section] or a
    // key=value line, as Qt's reader of the format takes them.
    static QString notSettingLine(const QByteArray& text);
    // Every line is a setting, and each section, key and value is UTF-8.
    static bool readsAsSettings(const QByteArray& text);

    // The per-user configuration folder (QStandardPaths::AppConfigLocation), or
    // the empty text when there is none to save into: with HOME unset (and no
    // XDG_CONFIG_HOME) the folder would fall under the filesystem root.
    static QString folder();
    // Tells the user that settings could not be saved, and why; only the first
    // failure of a run is told, so a broken disk does not ask at every click.
    static void reportNotSaved(const QString& why);
    static void resetNotSavedReport();  // tests: the next failure is told again

    // The file exists, with its folder, readable and writable by the user
    // only (made empty when there was none), before anything is written into
    // it: a whole-file save that replaces it keeps those rights. A folder the
    // file's folder is made in is the user's alone (0700). False, and nothing
    // changed, when something other than a file stands at `path`.
    static bool makeUserOnlyFile(const QString& path);
};

// The log's disk limit as the setting log/diskLimitMB gives it (a number of
// megabytes, read as text): the bytes a log may keep on disk, and the words
// that say how a value the setting cannot mean was taken (empty when it was
// taken as it is). A value beyond what any disk holds (inf, 1e300) leaves the
// log no limit but the disk's last 5 %; a value that is no number, negative
// or nan is replaced by the default.
struct LogDiskLimit {
    qint64 bytes = 0;
    bool unlimited = false;
    QString replaced;
};
LogDiskLimit ReadLogDiskLimit(const QString& text, int defaultMB);

} // namespace tw
