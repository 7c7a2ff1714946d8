#include "shell/LogSpill.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <limits>

#include <sys/statvfs.h>
#include <unistd.h>

#include "shell/SaveFile.h"
#include "shell/Settings.h"

namespace tw {
namespace {

constexpr QFileDevice::Permissions kUserAlone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                             | QFileDevice::ReadOther | QFileDevice::WriteOther
                                             | QFileDevice::ExeOther;

// What the log may take of a disk with `available` bytes free of `size`: all
// but the last 5 % of the disk, which the system and the user's other work
// need more than a log's older lines.
qint64 RoomLeavingFreeShare(qint64 available, qint64 size) { return available - size / 20; }

// A file of the log's lines that lets its blocks go beside the event loop
// when it goes (with the log's window, at Clear Log, after the save that held
// it), once it is long: a second descriptor keeps them until a thread closes
// it, so the file's own close here is quick. A short one goes at once.
constexpr qint64 kClosedBesideFrom = qint64(64) << 20;

std::shared_ptr<QTemporaryFile> SpillFile(const QString& nameTemplate)
{
    return std::shared_ptr<QTemporaryFile>(new QTemporaryFile(nameTemplate), [](QTemporaryFile* file) {
        const int kept = file->isOpen() && file->size() >= kClosedBesideFrom ? ::dup(file->handle()) : -1;
        delete file;
        CloseBeside(kept);
    });
}

// The disk under the open file, as its file system tells it: the bytes free
// for the user, and its size (none known: no bound).
void DiskUnder(QTemporaryFile& file, qint64& available, qint64& size)
{
    struct statvfs st {};
    if (::fstatvfs(file.handle(), &st) != 0) {
        available = std::numeric_limits<qint64>::max();
        size = 0;
        return;
    }
    const qint64 unit = qint64(st.f_frsize);
    available = qint64(st.f_bavail) * unit;
    size = qint64(st.f_blocks) * unit;
}

QByteArray ReadFrom(QTemporaryFile* file, const QByteArray& memory, qint64 size, qint64 from, qint64 count)
{
    if (from < 0 || count <= 0 || from + count > size)
        return {};
    if (!file)
        return memory.mid(from, count);
    if (!file->seek(from))
        return {};
    QByteArray bytes = file->read(count);
    return bytes.size() == count ? bytes : QByteArray();
}

} // namespace

const char* const LogSpill::kDiskLimitKey = "log/diskLimitMB";

LogSpill::LogSpill() = default;

LogSpill::~LogSpill() = default;

QString LogSpill::Words(Stop stop)
{
    switch (stop) {
    case Stop::DiskFull: return QStringLiteral("the disk is full");
    case Stop::FreeShareKept: return QStringLiteral("the disk's last 5 % are kept free");
    case Stop::LimitReached: return QStringLiteral("the log's disk limit is reached");
    case Stop::FolderUnwritable: return QStringLiteral("the cache folder cannot be written");
    case Stop::None: break;
    }
    return {};
}

QString LogSpill::StoppedWords() const
{
    switch (stop_) {
    case Stop::LimitReached:
        return QStringLiteral("the log's disk limit of %1 MB (%2) is reached")
            .arg(QString::number(double(limit_) / (1 << 20), 'g', 12), QLatin1String(kDiskLimitKey));
    case Stop::FolderUnwritable: {
        // The folder as the user names it, the home folder as ~.
        QString folder = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        const QString home = QDir::toNativeSeparators(QDir::homePath());
        if (!home.isEmpty() && home != QStringLiteral("/") && (folder == home || folder.startsWith(home + QDir::separator())))
            folder = u'~' + folder.mid(home.size());
        return QStringLiteral("the cache folder %1 cannot be written").arg(folder);
    }
    default: return Words(stop_);
    }
}

bool LogSpill::open()
{
    const LogDiskLimit limit = ReadLogDiskLimit(
        Settings::value(QLatin1String(kDiskLimitKey), kDefaultDiskLimitMB).toString(), kDefaultDiskLimitMB);
    limit_ = limit.bytes;
    limitReplaced_ = limitWords_ = limit.replaced;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString shown = QDir::toNativeSeparators(folder);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        keepInMemory(Stop::FolderUnwritable, QStringLiteral("%1 cannot be made").arg(shown));
        return false;
    }
    // The folder is the user's alone, as the files in it are: lines of a log
    // may carry what is the user's only.
    if ((QFileInfo(folder).permissions() & kOthers) && !QFile::setPermissions(folder, kUserAlone)) {
        keepInMemory(Stop::FolderUnwritable, QStringLiteral("%1 cannot be made the user's alone").arg(shown));
        return false;
    }
    // Made readable and writable by the user alone, and where the system
    // allows it without a name in the folder, so that even a program that
    // ends abruptly leaves none behind.
    auto file = SpillFile(folder + QStringLiteral("/log-XXXXXX.txt"));
    if (!file->open()) {
        keepInMemory(Stop::FolderUnwritable, QStringLiteral("%1: %2").arg(shown, file->errorString()));
        return false;
    }
    file_ = std::move(file);
    return true;
}

void LogSpill::stop(Stop why, const QString& detail)
{
    stop_ = why;
    failure_ = detail;
}

void LogSpill::keepInMemory(Stop why, const QString& detail)
{
    file_.reset();
    inMemory_ = true;
    memoryWhy_ = why;
    memoryDetail_ = detail;
}

QString LogSpill::shortage(Stop shortOf) const
{
    if (shortOf == Stop::LimitReached)
        return QStringLiteral("the setting %1 of %2").arg(QLatin1String(kDiskLimitKey),
                                                          QDir::toNativeSeparators(Settings::filePath()));
    return QString();
}

qint64 LogSpill::room(Stop& shortOf, qint64& available) const
{
    available = std::numeric_limits<qint64>::max();
    if (inMemory_) {
        shortOf = memoryWhy_;
        return kFirstPartInMemory - memory_.size();
    }
    qint64 room = limit_ - size_;
    shortOf = Stop::LimitReached;
    const qint64 testRoom = DiskRoomForTests();
    qint64 size = 0;
    if (testRoom >= 0) {
        available = testRoom - size_;
        size = DiskSizeForTests();
    } else {
        DiskUnder(*file_, available, size);
    }
    const qint64 disk = RoomLeavingFreeShare(available, size);
    if (disk < room) {
        room = disk;
        shortOf = Stop::FreeShareKept;
    }
    return std::max<qint64>(0, room);
}

qsizetype LogSpill::AppendParts(QByteArrayView bytes, const QVector<qsizetype>& partEnds)
{
    if (failed() || partEnds.isEmpty())
        return 0;
    if (!file_ && !inMemory_)
        open();
    Stop shortOf = Stop::None;
    qint64 available = 0;
    const qint64 fits = room(shortOf, available);
    qsizetype parts = 0;
    while (parts < partEnds.size() && partEnds[parts] <= fits)
        ++parts;
    const qint64 count = parts > 0 ? partEnds[parts - 1] : 0;
    // Short of the disk's room: full only where the next part would not fit
    // even in the last 5 %.
    if (shortOf == Stop::FreeShareKept && parts < partEnds.size() && partEnds[parts] > available)
        shortOf = Stop::DiskFull;
    if (parts == 0 && file_ && size_ == 0) {
        // The disk takes none of the log: its first part stays in memory.
        keepInMemory(shortOf, shortage(shortOf));
        return AppendParts(bytes, partEnds);
    }
    if (count > 0 && inMemory_) {
        memory_.append(bytes.first(count));
    } else if (count > 0) {
        if (!file_->seek(size_) || file_->write(bytes.data(), count) != count || !file_->flush()) {
            const Stop why = file_->error() == QFileDevice::ResourceError ? Stop::DiskFull : Stop::FolderUnwritable;
            const QString reason = file_->errorString();
            // What went in part stays out: the file ends where the last whole write ended.
            file_->resize(size_);
            if (size_ == 0) {
                keepInMemory(why, reason);
                return AppendParts(bytes, partEnds);
            }
            stop(why, reason);
            return 0;
        }
    }
    size_ += count;
    if (parts < partEnds.size()) {
        if (inMemory_)
            stop(memoryWhy_, memoryDetail_);
        else
            stop(shortOf, shortage(shortOf));
    }
    return parts;
}

QByteArray LogSpill::Read(qint64 from, qint64 count) const
{
    return ReadFrom(file_.get(), memory_, size_, from, count);
}

void LogSpill::Clear()
{
    file_.reset();
    memory_.clear();
    inMemory_ = false;
    memoryWhy_ = Stop::None;
    memoryDetail_.clear();
    size_ = 0;
    limit_ = 0;
    limitWords_.clear();
    stop_ = Stop::None;
    failure_.clear();
}

LogSpill::Held LogSpill::Hold() const
{
    Held held;
    held.file_ = file_;
    held.memory_ = memory_;
    held.size_ = size_;
    return held;
}

QByteArray LogSpill::Held::Read(qint64 from, qint64 count) const
{
    return ReadFrom(file_.get(), memory_, size_, from, count);
}

} // namespace tw
