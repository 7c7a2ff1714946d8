#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

#include "shell/SaveFile.h"

// The two usage files of the per-user configuration folder:
//   usageQA70NXsoftware.dat     "last folder","background colour" CR LF
//   usageQA70NXsoftwareLog.dat  "last log folder" CR LF
namespace tw {

QString ProgramFolder();          // the folder of the executable, no final '/'
QString UsageConfigFolder();      // QStandardPaths::AppConfigLocation; empty without HOME
QString UsageSettingsPath();      // empty without a configuration folder
QString UsageLogFolderPath();

// Sets gLastFolder and gBackColorText from the usage settings file. Missing,
// empty or unreadable file: gLastFolder = the program's folder, the colour
// stays as it is (the design colour); a colour that is no number also keeps
// the design colour.
void LoadUsageSettings();
// Rewrites the usage settings file (whole or not at all); false on failure,
// which the user is told of (once a run).
bool SaveUsageSettings(const QString& folder, const QString& colour);
// How a usage file is written whole (WriteWholeFile, or WriteWholeFileBeside
// after a long save).
using FileWrite = std::function<SaveOutcome(const QString& path, const QByteArray& bytes)>;
// Rewrites the log-folder file; false on failure.
bool SaveLogFolder(const QString& folder, const FileWrite& write = {});  // empty: WriteWholeFile

// The user's decimal separator (one character), from the locale. A separator
// of more than one character gives the error box "System Error at Opening
// state" and the empty text.
QString GetDecimalSeparator();

// Colour values as the usage file stores them: &H00BBGGRR (blue in the high
// byte). The text form is "&h" + eight digits or a decimal number.
QColor ColorFromVb(qint32 value);
qint32 VbFromColor(const QColor& colour);
// The colour a text denotes; `fallback` when the text is no number.
QColor ColorFromVbText(const QString& text, const QColor& fallback);

// Starts the program at an absolute path directly (no shell) with the given
// parameters (blank-separated). A missing or non-absolute program is silent.
// Returns a value above 32 on success, like the shell, else 2.
qint32 ShellOpenFile(const QString& file, const QString& parameters = QString());

// The folder part of a chosen file path: the path without its title at the
// end, keeping the final separator ("/a/b/c.log" -> "/a/b/").
QString FolderOfFile(const QString& path);

} // namespace tw
