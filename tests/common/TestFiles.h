#pragma once

// Files a test lays down before a run or reads back after it, whole.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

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

// The file `name` in `dir` holding `bytes`, by its path; a file that cannot be
// written fails the test.
inline QString FileIn(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
}
