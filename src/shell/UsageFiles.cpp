#include "shell/UsageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>

#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/SaveFile.h"
#include "shell/Settings.h"

namespace tw {
namespace {

// A field as Basic writes it: in double quotes. A quote inside is doubled so
// that the line still reads back as the same fields.
QString quoted(const QString& field)
{
    QString f = field;
    f.replace(u'"', QStringLiteral("\"\""));
    return u'"' + f + u'"';
}

// Reads comma-separated fields, quoted or not, from one line.
QStringList readFields(const QString& line)
{
    QStringList fields;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i <= n) {
        while (i < n && line.at(i) == u' ')
            ++i;
        QString field;
        if (i < n && line.at(i) == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line.at(i) == u'"') {
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                field += line.at(i++);
            }
            if (!closed)
                return {};
            while (i < n && line.at(i) != u',')
                ++i;
        } else {
            while (i < n && line.at(i) != u',')
                field += line.at(i++);
            field = field.trimmed();
        }
        fields << field;
        if (i >= n)
            break;
        ++i; // the comma
    }
    return fields;
}

// path: a file of the configuration folder, empty when there is none.
bool writeLine(const QString& path, const QString& line, const FileWrite& write = {})
{
    // The file is one line: a field holding a line break cannot be stored
    // without breaking it, so the file is left as it is.
    if (line.contains(u'\n') || line.contains(u'\r'))
        return false;
    if (path.isEmpty()) {
        Settings::reportNotSaved(QStringLiteral("HOME is not set, and settings are never saved under the filesystem root."));
        return false;
    }
    // The user's alone, as the settings file: made with user-only rights
    // before its line goes in, so the save that replaces it keeps them; a
    // failure shows in the save itself.
    const bool made = !QFileInfo::exists(path);
    Settings::makeUserOnlyFile(path);
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    const SaveOutcome outcome = write ? write(path, bytes) : WriteWholeFile(path, bytes);
    if (outcome)
        return true;
    if (made)
        QFile::remove(path);  // a first save that failed leaves no empty file
    Settings::reportNotSaved(
        QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(path), outcome.reason));
    return false;
}

} // namespace

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString UsageConfigFolder() { return Settings::folder(); }

namespace {
QString InConfigFolder(const QString& name)
{
    const QString folder = UsageConfigFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}
} // namespace

QString UsageSettingsPath() { return InConfigFolder(QStringLiteral("usageQA70NXsoftware.dat")); }

QString UsageLogFolderPath() { return InConfigFolder(QStringLiteral("usageQA70NXsoftwareLog.dat")); }

void LoadUsageSettings()
{
    AppState& app = App();
    QString folder = ProgramFolder();
    QString colour = app.gBackColorText;

    QFile f(UsageSettingsPath());
    if (f.open(QIODevice::ReadOnly)) {
        QString line = QString::fromUtf8(f.readLine(64 * 1024));
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = readFields(line);
        if (fields.size() >= 2) {
            folder = fields.at(0);
            bool ok = false;
            VbTextToLong(fields.at(1), &ok);
            if (ok)
                colour = fields.at(1);
        }
    }
    app.gLastFolder = folder;
    app.gBackColorText = colour;
}

bool SaveUsageSettings(const QString& folder, const QString& colour)
{
    return writeLine(UsageSettingsPath(), quoted(folder) + u',' + quoted(colour));
}

bool SaveLogFolder(const QString& folder, const FileWrite& write)
{
    return writeLine(UsageLogFolderPath(), quoted(folder), write);
}

QString GetDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    if (separator.size() == 1)
        return separator;
    Dialogs::MsgBox(QStringLiteral("Error N\u00B0 122 - The decimal separator \"") + separator
                        + QStringLiteral("\" does not fit in one character."),
                    vbCritical | vbOKOnly, QStringLiteral("System Error at Opening state"));
    return QString();
}

QColor ColorFromVb(qint32 value)
{
    const auto v = static_cast<quint32>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

qint32 VbFromColor(const QColor& colour)
{
    return static_cast<qint32>((static_cast<quint32>(colour.blue()) << 16) | (static_cast<quint32>(colour.green()) << 8)
                               | static_cast<quint32>(colour.red()));
}

QColor ColorFromVbText(const QString& text, const QColor& fallback)
{
    bool ok = false;
    const qint32 v = VbTextToLong(text, &ok);
    return ok ? ColorFromVb(v) : fallback;
}

qint32 ShellOpenFile(const QString& file, const QString& parameters)
{
    // Started directly, never through a shell: nothing in the name or the
    // parameters can become a command.
    const QFileInfo info(file);
    if (!info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return 2;
    const QStringList args = parameters.split(u' ', Qt::SkipEmptyParts);
    return QProcess::startDetached(info.absoluteFilePath(), args) ? 42 : 2;
}

QString FolderOfFile(const QString& path)
{
    const QString title = QFileInfo(path).fileName();
    if (title.isEmpty() || !path.endsWith(title))
        return path;
    return path.left(path.size() - title.size());
}

} // namespace tw
