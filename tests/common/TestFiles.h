#pragma once

// Files a test lays down before a run or reads back after it, whole.

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of the file at `path`; empty when there is none or it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// `bytes` in the file at `path`, in place of what it held; false when they could not
// all be written.
inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
