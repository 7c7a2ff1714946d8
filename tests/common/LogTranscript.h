#pragma once

// A window's log with every entry's date and time replaced by "<stamp>", so a
// test can pin the whole text a run wrote, entry by entry.

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

inline QString LogWithoutStamps(const QString& log)
{
    static const QRegularExpression stamp(QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    return QString(log).replace(stamp, QStringLiteral("<stamp>"));
}

// The same, with CR LF and TAB written as the escapes a C++ literal uses: a
// failing comparison prints the text as it would be pinned.
inline std::string LogTranscript(const QString& log)
{
    QString t = LogWithoutStamps(log);
    t.replace(QStringLiteral("\r"), QStringLiteral("\\r")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
    t.replace(QStringLiteral("\t"), QStringLiteral("\\t"));
    return t.toStdString();
}

// The titles of a log's entries in order: the text after the tab on each date line.
inline QStringList LogTitles(const QString& log)
{
    QStringList out;
    for (const QString& line : log.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'\t') || line.isEmpty())
            continue;
        out << line.mid(line.indexOf(u'\t') + 1);
    }
    return out;
}
