#include "shell/SaveFile.h"

#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include "shell/Dialogs.h"

namespace tw {
namespace {

// Room left on the test disk for each file; negative: the real disk.
qint64& TestDiskRoom()
{
    static qint64 room = -1;
    return room;
}

// The test disk's size; 0: none given.
qint64& TestDiskSize()
{
    static qint64 size = 0;
    return size;
}

QString FullDiskReason() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

// A long file goes to the disk as it is written, a range at a time, a few
// ranges under way: the system would otherwise hold it all in memory and
// write it at the commit's sync, which then holds the program for as long as
// the disk takes to write the whole file. Each new range waits for the one
// kRangesUnderWay ranges before it, on disk by then unless the disk is slower
// than the program: what the program waits for the disk is spread over the
// save, a range at a time, not held to its end.
constexpr qint64 kWrittenRange = qint64(512) << 10;
constexpr qint64 kRangesUnderWay = 8;

constexpr int kWaitForRange = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;

// Starts the ranges written whole between `before` and `after` on their way to
// the disk, and waits for those kRangesUnderWay before them; returns where what
// is on disk ends.
qint64 WriteBehind(int fd, qint64 before, qint64 after, qint64 onDisk)
{
    for (qint64 range = before / kWrittenRange; range < after / kWrittenRange; ++range) {
        ::sync_file_range(fd, range * kWrittenRange, kWrittenRange, SYNC_FILE_RANGE_WRITE);
        if (range >= kRangesUnderWay) {
            const qint64 from = (range - kRangesUnderWay) * kWrittenRange;
            ::sync_file_range(fd, from, kWrittenRange, kWaitForRange);
            onDisk = std::max(onDisk, from + kWrittenRange);
        }
    }
    return onDisk;
}

QString ReasonOf(const QSaveFile& file, const QString& fallback)
{
    const QString text = file.errorString();
    return file.error() == QFileDevice::NoError || text.isEmpty() ? fallback : text;
}

} // namespace

SaveOutcome WriteWholeFile(const QString& path, const QByteArray& bytes)
{
    bool given = false;
    return WriteWholeFile(
        path,
        [&]() -> std::optional<QByteArray> {
            if (given)
                return QByteArray();
            given = true;
            return bytes;
        },
        QString());
}

WholeFileWriter::WholeFileWriter(const QString& path) : file_(std::make_unique<QSaveFile>(path))
{
    // Unbuffered, so that every write reaches the file system and a full disk
    // fails the write itself: a buffered small file is only flushed by
    // commit(), which then replaces the old file even when the flush failed.
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        reason_ = ReasonOf(*file_, QStringLiteral("the file cannot be created"));
}

WholeFileWriter::~WholeFileWriter()
{
    if (file_ && file_->isOpen())
        file_->cancelWriting();
}

bool WholeFileWriter::Write(QByteArrayView bytes)
{
    if (failed())
        return false;
    const qint64 room = TestDiskRoom();
    const qint64 before = written_;
    qint64 done = 0;
    while (done < bytes.size()) {
        qint64 part = bytes.size() - done;
        if (room >= 0 && written_ + part > room)
            part = room - written_;
        const qint64 wrote = part > 0 ? file_->write(bytes.data() + done, part) : -1;
        if (wrote <= 0) {
            Cancel(part > 0 ? ReasonOf(*file_, FullDiskReason()) : FullDiskReason());
            return false;
        }
        done += wrote;
        written_ += wrote;
    }
    onDisk_ = WriteBehind(file_->handle(), before, written_, onDisk_);
    return true;
}

bool WholeFileWriter::WriteOut()
{
    if (failed() || onDisk_ >= written_)
        return false;
    const qint64 count = std::min(kWrittenRange, written_ - onDisk_);
    ::sync_file_range(file_->handle(), onDisk_, count, kWaitForRange);
    onDisk_ += count;
    return onDisk_ < written_;
}

SaveOutcome WholeFileWriter::Commit()
{
    if (failed())
        return {false, reason_};
    if (!file_->flush() || file_->error() != QFileDevice::NoError) {
        Cancel(ReasonOf(*file_, FullDiskReason()));
        return {false, reason_};
    }
    if (!file_->commit()) {
        reason_ = ReasonOf(*file_, QStringLiteral("the file cannot be replaced"));
        return {false, reason_};
    }
    return {true, QString()};
}

void WholeFileWriter::Cancel(const QString& reason)
{
    if (reason_.isEmpty())
        reason_ = reason.isEmpty() ? QStringLiteral("the save was cancelled") : reason;
    if (file_->isOpen())
        file_->cancelWriting();
}

SaveOutcome WriteWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure)
{
    WholeFileWriter writer(path);
    for (;;) {
        if (writer.failed())
            return {false, writer.reason()};
        const std::optional<QByteArray> bytes = next();
        if (!bytes) {
            writer.Cancel(sourceFailure);
            return {false, sourceFailure};
        }
        if (bytes->isEmpty())
            return writer.Commit();
        writer.Write(*bytes);
    }
}

void SayNotSaved(const QString& failureLead, const QString& reason, const QString& title)
{
    Dialogs::MsgBox(failureLead + QStringLiteral(": ") + reason, vbExclamation, title);
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, const QString& failureLead, const QString& title)
{
    const SaveOutcome outcome = WriteWholeFile(path, bytes);
    if (!outcome)
        SayNotSaved(failureLead, outcome.reason, title);
    return outcome.saved;
}

bool SaveWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure,
                   const QString& failureLead, const QString& title)
{
    const SaveOutcome outcome = WriteWholeFile(path, next, sourceFailure);
    if (!outcome)
        SayNotSaved(failureLead, outcome.reason, title);
    return outcome.saved;
}

qint64 DiskRoomForTests() { return TestDiskRoom(); }

qint64 DiskSizeForTests() { return TestDiskSize(); }

FullDiskForTests::FullDiskForTests(qint64 room, qint64 size)
    : previousRoom_(TestDiskRoom()), previousSize_(TestDiskSize())
{
    TestDiskRoom() = room;
    TestDiskSize() = size;
}

FullDiskForTests::~FullDiskForTests()
{
    TestDiskRoom() = previousRoom_;
    TestDiskSize() = previousSize_;
}

} // namespace tw
