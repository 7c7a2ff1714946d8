#include "shell/LogSpill.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include "shell/SaveFile.h"

namespace tw {

LogSpill::LogSpill() = default;

LogSpill::~LogSpill() = default;

bool LogSpill::Append(QByteArrayView bytes)
{
    if (failed())
        return false;
    if (bytes.isEmpty())
        return true;
    if (!file_) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            failure_ = QStringLiteral("the cache folder %1 cannot be made").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/log-XXXXXX.txt"));
        if (!file->open()) {
            failure_ = file->errorString();
            return false;
        }
        // Made readable and writable by the user alone (lines of the log may
        // carry what is the user's only), and where the system allows it
        // without a name in the folder, so that even a program that ends
        // abruptly leaves none behind.
        file_ = std::move(file);
    }
    const qint64 room = DiskRoomForTests();
    const bool fits = room < 0 || size_ + bytes.size() <= room;
    if (!file_->seek(size_) || !fits || file_->write(bytes.data(), bytes.size()) != bytes.size() || !file_->flush()) {
        failure_ = fits && file_->error() != QFileDevice::NoError ? file_->errorString()
                                                                  : QString::fromLocal8Bit(std::strerror(ENOSPC));
        // What went in part stays out: the file ends where the last whole write ended.
        file_->resize(size_);
        return false;
    }
    size_ += bytes.size();
    return true;
}

QByteArray LogSpill::Read(qint64 from, qint64 count) const
{
    if (!file_ || from < 0 || count <= 0 || from + count > size_ || !file_->seek(from))
        return {};
    QByteArray bytes = file_->read(count);
    return bytes.size() == count ? bytes : QByteArray();
}

void LogSpill::Clear()
{
    file_.reset();
    size_ = 0;
    failure_.clear();
}

} // namespace tw
