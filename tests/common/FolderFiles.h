#pragma once

// The files a folder holds for the program: those with a name in it, and
// those the program holds open there without one (made without a name, or
// removed while open), as a log's lines kept on disk are. Each with its
// permissions and the disk it takes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <sys/stat.h>

struct FolderFile {
    QFile::Permissions permissions;
    qint64 size = 0;       // its length
    qint64 diskBytes = 0;  // the blocks it takes on disk
};

inline FolderFile FolderFileOf(const struct stat& st)
{
    FolderFile f;
    if (st.st_mode & S_IRUSR) f.permissions |= QFile::ReadOwner;
    if (st.st_mode & S_IWUSR) f.permissions |= QFile::WriteOwner;
    if (st.st_mode & S_IRGRP) f.permissions |= QFile::ReadGroup;
    if (st.st_mode & S_IWGRP) f.permissions |= QFile::WriteGroup;
    if (st.st_mode & S_IROTH) f.permissions |= QFile::ReadOther;
    if (st.st_mode & S_IWOTH) f.permissions |= QFile::WriteOther;
    f.size = qint64(st.st_size);
    f.diskBytes = qint64(st.st_blocks) * 512;
    return f;
}

inline QList<FolderFile> FilesOfFolder(const QString& folder)
{
    QList<FolderFile> files;
    struct stat st {};
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (::stat(QFile::encodeName(f.filePath()).constData(), &st) == 0)
            files << FolderFileOf(st);
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        const QString target = fd.symLinkTarget();
        if (target.startsWith(folder + u'/') && target.endsWith(QStringLiteral(" (deleted)"))
            && ::stat(QFile::encodeName(fd.filePath()).constData(), &st) == 0)
            files << FolderFileOf(st);
    }
    return files;
}

// The disk the folder's files take, and their length.
inline qint64 DiskBytesOfFolder(const QString& folder)
{
    qint64 bytes = 0;
    for (const FolderFile& f : FilesOfFolder(folder))
        bytes += f.diskBytes;
    return bytes;
}

inline qint64 SizeOfFolderFiles(const QString& folder)
{
    qint64 bytes = 0;
    for (const FolderFile& f : FilesOfFolder(folder))
        bytes += f.size;
    return bytes;
}
