#pragma once

// A save tried on a full disk: the file that was there stays as it was, no
// half-written file is left beside it, and the user is told why.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <functional>

#include "shell/Dialogs.h"
#include "shell/SaveFile.h"

inline const QByteArray kContentBeforeTheSave = "what the file held before the save\r\n";

// The disk's room when the save starts: none at all, or part of the new file.
inline constexpr qint64 kFullDiskRooms[] = {0, 7};

// Puts the old content in path, then runs save with a disk of `room` bytes;
// the message the user gets must start with messageLead and give the reason.
inline void ExpectFullDiskKeepsTheOldFile(const QString& path, const std::function<void()>& save,
                                          const QString& messageLead, qint64 room)
{
    SCOPED_TRACE(("room " + QString::number(room) + ", " + path).toStdString());
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        ASSERT_EQ(old.write(kContentBeforeTheSave), kContentBeforeTheSave.size());
    }
    tw::DialogDouble* dialogs = tw::DialogDouble::current();
    ASSERT_NE(dialogs, nullptr);
    const qsizetype asked = dialogs->messages().size();
    {
        tw::FullDiskForTests full(room);
        save();
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), kContentBeforeTheSave);
    EXPECT_EQ(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    const QStringList messages = dialogs->messages().mid(asked);
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith(messageLead)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << messages[0].toStdString();
}
