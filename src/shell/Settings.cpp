#include "shell/Settings.h"

#include <cmath>
#include <limits>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>

#include "shell/Dialogs.h"
#include "shell/SaveFile.h"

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

// The settings file as Qt's INI reader takes it, line by line. The program
// reads its values through QSettings, but adds what it lacks as text: a
// rewrite by QSettings would drop the user's comments, blank lines and order,
// and every line it cannot parse.
struct IniLine {
    enum Kind { Comment, Section, Setting, NotSetting };
    Kind kind = NotSetting;
    int number = 0;          // the file's line it starts on, from 1
    qsizetype begin = 0;     // its bytes in the text (after a byte-order mark)
    qsizetype end = 0;       // up to its line break, or to a ';' that ends it
    bool hasKey = false;     // Qt reads a key from it (a '#' line may hold one too)
    QString key;             // Section: the prefix of its keys ("" in General, "a/"); else the whole key
    bool utf8 = true;        // its key (a section's name) and value are UTF-8
    bool danglingEscape = false;  // it ends the text with a backslash that escapes nothing
};

struct IniText {
    QByteArray all;          // the file's bytes
    qsizetype markSize = 0;  // 3 with a UTF-8 byte-order mark, else 0
    QList<IniLine> lines;

    QByteArrayView text() const { return QByteArrayView(all).sliced(markSize); }

    // The first line that is not a setting; null when every line is one.
    const IniLine* firstNotSetting() const
    {
        for (const IniLine& l : lines)
            if (l.kind == IniLine::NotSetting)
                return &l;
        return nullptr;
    }
    // The line Qt takes the key's value from: the last that sets it.
    const IniLine* lineOf(const QString& key) const
    {
        for (auto l = lines.crbegin(); l != lines.crend(); ++l)
            if (l->hasKey && l->key == key)
                return &*l;
        return nullptr;
    }
};

bool isUtf8(QByteArrayView bytes)
{
    // Stateless: a sequence cut short at the end is an error too, not one
    // kept for bytes to come.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString decoded = utf8(bytes);
    return !utf8.hasError();
}

bool isBreak(char c) { return c == '\n' || c == '\r'; }

// A key or section name as the format escapes it: '\' stands for '/', and
// %XX or %UXXXX for the character of that hexadecimal code (taken only when
// the digits are there); the rest is UTF-8.
QString unescapedKey(QByteArrayView bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (c == u'%' && i + 1 < text.size()) {
            const qsizetype digits = text.at(i + 1) == u'U' ? 4 : 2;
            const qsizetype first = digits == 4 ? i + 2 : i + 1;
            bool ok = false;
            const ushort code =
                first + digits <= text.size() ? QStringView(text).sliced(first, digits).toUShort(&ok, 16) : 0;
            if (ok) {
                key += QChar(code);
                i = first + digits;
                continue;
            }
        }
        key += c;
        ++i;
    }
    return key;
}

// Whether bytes holds a byte below 0x20 other than a tab or a line break: the
// format's writer escapes them all, so such a line is binary, not settings.
bool holdsControl(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (uchar(c) < 0x20 && c != '\t' && !isBreak(c))
            return true;
    return false;
}

// A line that goes on over more of the file's lines than its first holds
// something there (a line break in quotes or after a backslash joins them):
// what stands there would be read as part of it.
bool swallowsLines(QByteArrayView line)
{
    qsizetype firstBreak = 0;
    while (firstBreak < line.size() && !isBreak(line[firstBreak]))
        ++firstBreak;
    return !line.sliced(firstBreak).trimmed().isEmpty();
}

// Splits the text into its lines as Qt's INI reader does: white space and
// line breaks before a line are passed over; a line ends at a line break or
// a ';' outside quotes (a ';' at its start makes the rest of the file's line
// a comment); a backslash takes the next byte with it (a line break too, so
// the line goes on); quotes may hold line breaks; the first '=' outside
// quotes parts the key from the value.
IniText ParseIni(const QByteArray& all)
{
    IniText ini;
    ini.all = all;
    if (all.startsWith("\xEF\xBB\xBF"))
        ini.markSize = 3;  // a byte-order mark some editors put first, passed over as Qt does
    const QByteArrayView t = ini.text();
    const qsizetype n = t.size();

    int number = 1;
    qsizetype counted = 0;  // line breaks are counted up to here
    auto lineNumberAt = [&](qsizetype at) {
        for (; counted < at; ++counted)
            if (t[counted] == '\n' || (t[counted] == '\r' && (counted + 1 >= n || t[counted + 1] != '\n')))
                ++number;
        return number;
    };

    QString section;  // the prefix of the keys of the section read last
    qsizetype pos = 0;
    while (true) {
        while (pos < n && (t[pos] == ' ' || t[pos] == '\t' || isBreak(t[pos])))
            ++pos;
        if (pos >= n)
            break;
        IniLine line;
        line.begin = pos;
        line.number = lineNumberAt(pos);
        if (t[pos] == ';') {
            qsizetype end = pos;
            while (end < n && !isBreak(t[end]))
                ++end;
            line.end = end;
            line.kind = holdsControl(t.sliced(pos, end - pos)) ? IniLine::NotSetting : IniLine::Comment;
            ini.lines << line;
            pos = end;
            continue;
        }
        qsizetype i = pos;
        qsizetype equals = -1;
        bool inQuotes = false;
        while (i < n) {
            const char c = t[i];
            if ((isBreak(c) || c == ';') && !inQuotes)
                break;
            ++i;
            if (c == '=' && !inQuotes && equals < 0) {
                equals = i - 1;
            } else if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '\\') {
                if (i >= n) {
                    line.danglingEscape = true;
                } else {
                    const char escaped = t[i++];
                    if (i < n && ((escaped == '\n' && t[i] == '\r') || (escaped == '\r' && t[i] == '\n')))
                        ++i;
                }
            }
        }
        line.end = i;
        pos = i;
        const QByteArrayView bytes = t.sliced(line.begin, line.end - line.begin);
        if (bytes.startsWith('[')) {
            const qsizetype close = bytes.indexOf(']');
            const QByteArrayView name = bytes.first(close < 0 ? bytes.size() : close).sliced(1).trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                section.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                section = QStringLiteral("General/");
            else
                section = unescapedKey(name) + u'/';
            line.key = section;
            line.utf8 = isUtf8(name);
            line.kind = close < 0 || swallowsLines(bytes) ? IniLine::NotSetting : IniLine::Section;
        } else {
            if (equals >= 0) {
                const QByteArrayView key = t.sliced(line.begin, equals - line.begin).trimmed();
                line.hasKey = true;
                line.key = section + unescapedKey(key);
                line.utf8 = isUtf8(key) && isUtf8(t.sliced(equals + 1, line.end - equals - 1));
            }
            if (bytes.startsWith('#'))  // a comment to the user, though Qt reads a key from one with a '='
                line.kind = swallowsLines(bytes) ? IniLine::NotSetting : IniLine::Comment;
            else
                line.kind = equals >= 0 ? IniLine::Setting : IniLine::NotSetting;
        }
        // A quote still open at the end of the file would take in whatever
        // followed it, the lines the program adds too.
        if (holdsControl(bytes) || inQuotes)
            line.kind = IniLine::NotSetting;
        ini.lines << line;
    }
    return ini;
}

// A key or value the program writes as it stands: the format would escape
// any other character (and the delivered passwords and codes need none).
bool writesAsItStands(QStringView text)
{
    for (const QChar c : text)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'_' && c != u'-' && c != u'.')
            return false;
    return true;
}

// The file's bytes with a line key=value added for each entry, each in its
// section, after the section's last line of settings (a section the file
// lacks is added at its end); every byte of the user's stays where it was,
// with the line break the file uses. Each key is "section/name", and they
// and their values write as they stand.
QByteArray withLinesAdded(const IniText& ini, const QList<std::pair<QString, QString>>& entries)
{
    const QByteArrayView t = ini.text();
    QByteArray eol = "\n";
    for (qsizetype i = 0; i < t.size(); ++i)
        if (isBreak(t[i])) {
            eol = t.sliced(i).startsWith("\r\n") ? "\r\n" : t.sliced(i, 1).toByteArray();
            break;
        }
    // Where the added lines go: the text's offset, and the lines added there.
    QMap<qsizetype, QByteArray> added;
    QByteArray atEnd;
    QStringList sections;
    for (const auto& [key, value] : entries) {
        const QString section = key.section(u'/', 0, 0);
        if (!sections.contains(section))
            sections << section;
    }
    for (const QString& section : sections) {
        QByteArray lines;
        for (const auto& [key, value] : entries)
            if (key.section(u'/', 0, 0) == section)
                lines += key.section(u'/', 1).toLatin1() + '=' + value.toLatin1() + eol;
        // The last line of the section's last part in the file.
        const IniLine* last = nullptr;
        bool inSection = false;
        for (const IniLine& l : ini.lines) {
            if (l.kind == IniLine::Section)
                inSection = l.key == section + u'/';
            if (inSection && l.kind != IniLine::Comment)
                last = &l;
        }
        if (!last) {
            atEnd += eol + '[' + section.toLatin1() + ']' + eol + lines;
            continue;
        }
        // After the whole of the file's line: a comment after a ';' stays with it.
        qsizetype at = last->end;
        while (at < t.size() && !isBreak(t[at]))
            ++at;
        added[at] += eol + lines.chopped(eol.size());
        if (last->danglingEscape)
            added[at].prepend(eol);  // taken by the backslash, which escaped nothing before
    }
    QByteArray bytes = ini.all.first(ini.markSize);
    qsizetype from = 0;
    for (auto a = added.cbegin(); a != added.cend(); ++a) {
        bytes += t.sliced(from, a.key() - from);
        bytes += a.value();
        from = a.key();
    }
    bytes += t.sliced(from);
    if (!atEnd.isEmpty()) {
        if (t.isEmpty()) {
            atEnd = atEnd.sliced(eol.size());  // no blank line before the first section
        } else {
            if (!isBreak(bytes.back()))
                atEnd.prepend(eol);
            if (!ini.lines.isEmpty() && ini.lines.back().danglingEscape && !added.contains(t.size()))
                atEnd.prepend(eol);
        }
        bytes += atEnd;
    }
    return bytes;
}

constexpr QFileDevice::Permissions kOthersRead = QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kOthersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// Something stands at the path: a file, a folder, or a link (to nothing, too).
bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The words for a settings file that is kept as it was, and why.
QString keptUnread(const QString& path, const QString& why)
{
    return QStringLiteral("%1 cannot be read: %2; it is kept as it was").arg(shown(path), why);
}

// Why nothing can be read from the path at all; empty when it is a file the
// program can open.
QString whyUnreadable(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("it is a link to a missing file, %1").arg(shown(info.symLinkTarget()));
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    return {};
}

// The settings file as it stands.
struct FileNow {
    QString unreadable;  // why nothing can be read from it; empty when it can
    IniText ini;         // its lines
    QString kept;        // why nothing goes into it, in full; empty when the program may write it
};

FileNow readNow(const QString& path)
{
    FileNow now;
    now.unreadable = whyUnreadable(path);
    if (!now.unreadable.isEmpty()) {
        now.kept = keptUnread(path, now.unreadable);
        return now;
    }
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        now.ini = ParseIni(f.readAll());
    // A line Qt cannot read as a setting may be the user's own: a rewrite
    // would drop it or keep its bytes only as escapes.
    if (const IniLine* line = now.ini.firstNotSetting())
        now.kept = QStringLiteral("%1 is kept as it was: line %2 is not a setting").arg(shown(path)).arg(line->number);
    return now;
}

// The key and the value go into the file as the line key=value: the key is
// "section/name", and both write as they stand.
bool writesAsALine(const QString& key, const QString& value)
{
    // Keys of [General] stand without a section, and "General/" keys under [%General].
    return key.count(u'/') == 1 && key.section(u'/', 0, 0).compare(u"general", Qt::CaseInsensitive) != 0 &&
           writesAsItStands(key.section(u'/', 0, 0)) &&
           writesAsItStands(key.section(u'/', 1)) && !key.startsWith(u'/') && !key.endsWith(u'/') &&
           writesAsItStands(value);
}

// Adds the lines to the file, whole or not at all; the save replaces the
// file and keeps its rights.
SaveOutcome addLines(const QString& path, const IniText& ini, const QList<std::pair<QString, QString>>& entries)
{
    return WriteWholeFile(path, withLinesAdded(ini, entries));
}

// Each delivered setting the file lacks goes into it with its delivered value;
// what the user set stays, every byte of it. The file is the user's alone
// already (made so, or so set by the user).
SaveOutcome writeDelivered(const QString& path, const IniText& ini)
{
    if (!QFileInfo(path).isWritable())
        return {true, {}};  // a file the user made read-only keeps what it holds
    const QSettings s(path, QSettings::IniFormat);
    QList<std::pair<QString, QString>> missing;
    for (const DeliveredSetting& d : kDeliveredSettings) {
        const QString key = QString::fromLatin1(d.key);
        if (!ini.lineOf(key) && !s.contains(key))
            missing.append({key, QString::fromLatin1(d.value)});
    }
    if (missing.isEmpty())
        return {true, {}};
    return addLines(path, ini, missing);
}

// The warning for the file's mode as it is now: empty when only the user can
// read and write it (or when no file stands there).
QString modeWarning(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    const QFileDevice::Permissions mode = info.permissions();
    const bool read = mode & kOthersRead;
    const bool write = mode & kOthersWrite;
    if (!read && !write)
        return {};
    const QString how = read && write ? QStringLiteral("can be read and written by other users; make it readable "
                                                       "and writable by you only")
                        : read        ? QStringLiteral("can be read by other users; make it readable by you only")
                                      : QStringLiteral("can be written by other users; make it writable by you only");
    return QStringLiteral("Warning: %1 holds passwords and codes and %2 (chmod 600).").arg(shown(path), how);
}

std::function<void(const QString&)>& WarningShown()
{
    static std::function<void(const QString&)> shownTo;
    return shownTo;
}

// Looks at the file's mode again, and gives what it comes to to the status bar.
QString lookAtModeOf(const QString& path)
{
    const QString warning = modeWarning(path);
    if (WarningShown())
        WarningShown()(warning);
    return warning;
}

bool& PassedOverTold()
{
    static bool told = false;
    return told;
}

// A value the user wrote in another encoding than UTF-8 would be read with
// its bytes replaced: the program's value stands in for it (said once a run).
void tellPassedOver(const QString& path, const IniLine& line, const QString& key)
{
    if (PassedOverTold())
        return;
    PassedOverTold() = true;
    const QString instead = deliveredDefault(key).isValid() ? QStringLiteral("the delivered value")
                                                             : QStringLiteral("the program's default");
    Dialogs::MsgBox(QStringLiteral("%1, line %2: the value of %3 is not UTF-8 text; %4 is used in its place, and "
                                   "the line is kept as it was.")
                        .arg(shown(path))
                        .arg(line.number)
                        .arg(key, instead),
                    vbExclamation, QStringLiteral("Settings"));
}
} // namespace

bool Settings::readsAsSettings(const QByteArray& text)
{
    const IniText ini = ParseIni(text);
    for (const IniLine& line : ini.lines)
        if (line.kind == IniLine::NotSetting || (line.kind != IniLine::Comment && !line.utf8))
            return false;
    return true;
}

QString Settings::notSettingLine(const QByteArray& text)
{
    const IniText ini = ParseIni(text);
    const IniLine* line = ini.firstNotSetting();
    return line ? QStringLiteral("line %1 is not a setting").arg(line->number) : QString();
}

QString Settings::unreadableReason(const QString& path)
{
    const QString unreadable = whyUnreadable(path);
    if (!unreadable.isEmpty())
        return unreadable;
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? notSettingLine(f.readAll()) : f.errorString();
}

bool Settings::makeUserOnlyFile(const QString& path)
{
    // The folder holds the user's passwords and folders: the user's alone
    // when the program makes it, as the cache folder of the logs.
    const QString folder = QFileInfo(path).absolutePath();
    const bool makesFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return false;
    if (makesFolder)
        QFile::setPermissions(folder, kUserOnly | QFileDevice::ExeOwner);
    QFile f(path);
    if (f.exists() && !QFileInfo(path).isFile())
        return false;  // a folder of that name keeps its rights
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
    if (path.isEmpty() || !present(path))
        return defaultValue;
    const FileNow now = readNow(path);
    if (!now.kept.isEmpty())
        reportNotSaved(now.kept);
    if (!now.unreadable.isEmpty())
        return defaultValue;
    const bool othersCan = !lookAtModeOf(path).isEmpty();
    // The user's values are read from any file the program can read, each
    // but one whose line is not UTF-8.
    if (const IniLine* line = now.ini.lineOf(key); line && !line->utf8) {
        tellPassedOver(path, *line, key);
        return defaultValue;
    }
    const QSettings s(path, QSettings::IniFormat);
    if (now.ini.lineOf(key) || s.contains(key))
        return s.value(key, defaultValue);
    // The delivered value goes into the file quietly, as one more line, and
    // only into a file of the user's alone, its mode looked at just now:
    // one others can read is left as the user set it, and the value used
    // from the program. A file that cannot be written only means the default
    // is used again next time.
    if (defaultValue.isValid() && now.kept.isEmpty() && !othersCan && QFileInfo(path).isWritable() &&
        writesAsALine(key, defaultValue.toString()))
        addLines(path, now.ini, {{key, defaultValue.toString()}});
    return defaultValue;
}

QString Settings::prepareAtStart()
{
    const QString path = filePath();
    if (path.isEmpty())
        return lookAtModeOf(path);
    if (!present(path) && !makeUserOnlyFile(path)) {
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(shown(path)));
        return lookAtModeOf(path);
    }
    const FileNow now = readNow(path);
    if (!now.kept.isEmpty())
        reportNotSaved(now.kept);
    // A file others can read gets no password more: the user is told first.
    const QString warning = lookAtModeOf(path);
    if (warning.isEmpty() && now.kept.isEmpty()) {
        const SaveOutcome written = writeDelivered(path, now.ini);
        if (!written)
            reportNotSaved(QStringLiteral("%1 cannot be written: %2").arg(shown(path), written.reason));
    }
    return warning;
}

QString Settings::lookAtMode() { return lookAtModeOf(filePath()); }

void Settings::setWarningShown(std::function<void(const QString&)> shownTo) { WarningShown() = std::move(shownTo); }

bool Settings::setValue(const QString& key, const QVariant& value)
{
    const QString path = filePath();
    if (path.isEmpty()) {
        reportNotSaved(QStringLiteral("HOME is not set, and settings are never saved under the filesystem root."));
        return false;
    }
    if (present(path)) {
        const QString unreadable = unreadableReason(path);
        if (!unreadable.isEmpty()) {
            reportNotSaved(keptUnread(path, unreadable));
            return false;
        }
    }
    if (!makeUserOnlyFile(path)) {
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(shown(path)));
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
    lookAtModeOf(path);
    // A format error is what Qt met reading the file before its write; only
    // an access error is a write that failed.
    if (status == QSettings::AccessError) {
        reportNotSaved(QStringLiteral("%1 cannot be written.").arg(shown(path)));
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

void Settings::resetNotSavedReport()
{
    NotSavedTold() = false;
    PassedOverTold() = false;
}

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
