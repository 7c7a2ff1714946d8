#include "shell/UsageFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "shell/AppState.h"
#include "shell/HexText.h"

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

bool writeLine(const QString& path, const QString& line)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((line + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

} // namespace

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString UsageConfigFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation); }

QString UsageSettingsPath() { return UsageConfigFolder() + QStringLiteral("/usageQA70NXsoftware.dat"); }

QString UsageLogFolderPath() { return UsageConfigFolder() + QStringLiteral("/usageQA70NXsoftwareLog.dat"); }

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

bool SaveLogFolder(const QString& folder) { return writeLine(UsageLogFolderPath(), quoted(folder)); }

QString GetDecimalSeparator() { return QLocale().decimalPoint(); }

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
