#include "shell/SaveFile.h"

#include <QSaveFile>
#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "shell/Dialogs.h"
#include "shell/Wait.h"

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

// A whole-file save as it goes: the new file beside the old one, written and
// sent to the disk a range at a time, in the old one's place at Commit().
class FileSink {
public:
    // `room`: FullDiskForTests's room as it was when the save began.
    FileSink(const QString& path, qint64 room) : file_(path), room_(room)
    {
        // Unbuffered, so that every write reaches the file system and a full
        // disk fails the write itself: a buffered small file is only flushed
        // by commit(), which then replaces the old file even when the flush failed.
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            reason_ = ReasonOf(file_, QStringLiteral("the file cannot be created"));
    }
    ~FileSink()
    {
        if (file_.isOpen())
            file_.cancelWriting();
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool failed() const { return !reason_.isEmpty(); }
    const QString& reason() const { return reason_; }

    bool Write(QByteArrayView bytes)
    {
        if (failed())
            return false;
        const qint64 before = written_;
        qint64 done = 0;
        while (done < bytes.size()) {
            qint64 part = bytes.size() - done;
            if (room_ >= 0 && written_ + part > room_)
                part = room_ - written_;
            const qint64 wrote = part > 0 ? file_.write(bytes.data() + done, part) : -1;
            if (wrote <= 0) {
                Cancel(part > 0 ? ReasonOf(file_, FullDiskReason()) : FullDiskReason());
                return false;
            }
            done += wrote;
            written_ += wrote;
        }
        onDisk_ = WriteBehind(file_.handle(), before, written_, onDisk_);
        return true;
    }

    // What was written, on the disk (the commit's sync then finds little to wait for).
    bool SyncData()
    {
        if (failed())
            return false;
        if (!file_.flush() || file_.error() != QFileDevice::NoError) {
            Cancel(ReasonOf(file_, FullDiskReason()));
            return false;
        }
        if (::fdatasync(file_.handle()) != 0) {
            Cancel(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        return true;
    }

    SaveOutcome Commit()
    {
        if (failed())
            return {false, reason_};
        if (!file_.flush() || file_.error() != QFileDevice::NoError) {
            Cancel(ReasonOf(file_, FullDiskReason()));
            return {false, reason_};
        }
        if (!file_.commit()) {
            reason_ = ReasonOf(file_, QStringLiteral("the file cannot be replaced"));
            return {false, reason_};
        }
        return {true, QString()};
    }

    void Cancel(const QString& reason)
    {
        if (reason_.isEmpty())
            reason_ = reason.isEmpty() ? QStringLiteral("the save was cancelled") : reason;
        if (file_.isOpen())
            file_.cancelWriting();
    }

private:
    QSaveFile file_;
    const qint64 room_;   // FullDiskForTests's room, as it was at the start
    qint64 written_ = 0;
    qint64 onDisk_ = 0;   // what is known to be on disk, from the start
    QString reason_;
};

// What the writer's thread is given and has not written yet, at most: a few
// ranges of the disk's write-behind, so that the program keeps little of a
// long content in memory, and the thread always has the next part at hand.
constexpr qint64 kGivenNotWritten = 8 * kWrittenRange;
// The writers' threads under way; the program's end waits for them, so that
// a commit under way is over (the new file in place, or the old one left)
// before the program goes.
struct WriterThreads {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

WriterThreads& Writers()
{
    static WriterThreads* writers = [] {
        auto* w = new WriterThreads;
        qAddPostRoutine([] {
            WriterThreads& all = Writers();
            std::unique_lock lock(all.mutex);
            all.ended.wait(lock, [&] { return all.running == 0; });
        });
        return w;
    }();
    return *writers;
}

void StartWriterThread(std::function<void()> run)
{
    WriterThreads& all = Writers();
    {
        std::lock_guard lock(all.mutex);
        ++all.running;
    }
    std::thread([run = std::move(run), &all] {
        run();
        std::lock_guard lock(all.mutex);
        --all.running;
        all.ended.notify_all();
    }).detach();
}

// The thread writes what it is given a piece at a time, so that a Cancel()
// is taken within one piece.
constexpr qsizetype kWrittenPiece = qsizetype(128) << 10;

// Lets a sink go on a writer's thread: the file a cancelled save leaves
// beside the old one is removed there, as the system frees a long file's
// blocks only as it is closed, which takes the better part of a second for
// gigabytes.
void LetGoBeside(std::unique_ptr<FileSink> sink)
{
    if (!sink)
        return;
    auto held = std::make_shared<std::unique_ptr<FileSink>>(std::move(sink));
    StartWriterThread([held] { held->reset(); });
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

struct WholeFileWriter::Shared {
    Shared(const QString& p, qint64 room) : path(p), diskRoom(room) {}
    const QString path;
    const qint64 diskRoom;            // FullDiskForTests's room at the start
    std::mutex mutex;
    std::condition_variable changed;
    std::unique_ptr<FileSink> sink;   // the thread's while it runs, then the program's
    std::deque<QByteArray> given;
    qint64 notWritten = 0;
    bool commitAsked = false;
    bool committing = false;
    std::atomic<bool> cancelled{false};
    bool ended = false;               // the thread is done with the file
    QString reason;                   // why the save failed
    std::optional<SaveOutcome> outcome;

    // The writer's thread: makes the new file, writes what it is given, in
    // order, then syncs it for the commit, or gives the file up at a Cancel().
    // Making the file, as removing it, waits on the disk (behind a save just
    // given up, whose blocks the system frees), never in the program's turn.
    static void Run(const std::shared_ptr<Shared>& s)
    {
        auto sink = std::make_unique<FileSink>(s->path, s->diskRoom);
        std::unique_lock lock(s->mutex);
        if (sink->failed()) {
            if (s->reason.isEmpty())
                s->reason = sink->reason();
            s->ended = true;
            s->changed.notify_all();
            return;
        }
        s->sink = std::move(sink);
        for (;;) {
            s->changed.wait(lock, [&] { return s->cancelled || !s->given.empty() || s->commitAsked; });
            if (s->cancelled)
                break;
            if (!s->given.empty()) {
                const QByteArray bytes = std::move(s->given.front());
                s->given.pop_front();
                const bool writes = s->reason.isEmpty();
                lock.unlock();
                QString failure;
                for (qsizetype at = 0; writes && at < bytes.size() && !s->cancelled; at += kWrittenPiece) {
                    if (!s->sink->Write(QByteArrayView(bytes).sliced(at, std::min(kWrittenPiece, bytes.size() - at)))) {
                        failure = s->sink->reason();
                        break;
                    }
                }
                lock.lock();
                s->notWritten -= bytes.size();
                if (!failure.isEmpty() && s->reason.isEmpty())
                    s->reason = failure;
                s->changed.notify_all();
                continue;
            }
            // The data goes to the disk here; the new file takes the old
            // one's place at Committed(), in the program's own turn, so that
            // the file is there when the save says it is.
            s->committing = true;
            const bool writes = s->reason.isEmpty();
            lock.unlock();
            const bool synced = writes && s->sink->SyncData();
            lock.lock();
            if (writes && !synced && s->reason.isEmpty())
                s->reason = s->sink->reason();
            // Given up during the sync: the file goes here, as at any Cancel().
            std::unique_ptr<FileSink> given;
            if (s->cancelled)
                given = std::move(s->sink);
            s->ended = true;
            s->changed.notify_all();
            lock.unlock();
            given.reset();
            return;
        }
        // What was not committed goes: the old file stays. The mutex is let
        // go first, so that the program's turn never waits for the removal.
        std::unique_ptr<FileSink> given = std::move(s->sink);
        s->ended = true;
        s->changed.notify_all();
        lock.unlock();
        given.reset();
    }
};

WholeFileWriter::WholeFileWriter(const QString& path) : shared_(std::make_shared<Shared>(path, TestDiskRoom()))
{
    // The new file is made on the thread: a file that cannot be made is
    // known from its failure there (failed(), reason()).
    StartWriterThread([shared = shared_] { Shared::Run(shared); });
}

WholeFileWriter::~WholeFileWriter()
{
    // A commit under way ends on its own; anything else is given up.
    Cancel();
}

bool WholeFileWriter::Write(QByteArrayView bytes)
{
    std::lock_guard lock(shared_->mutex);
    if (!shared_->reason.isEmpty() || shared_->commitAsked)
        return false;
    if (bytes.isEmpty())
        return true;
    shared_->given.emplace_back(bytes.data(), bytes.size());
    shared_->notWritten += bytes.size();
    shared_->changed.notify_all();
    return true;
}

bool WholeFileWriter::TakesMore() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->notWritten < kGivenNotWritten || !shared_->reason.isEmpty();
}

void WholeFileWriter::StartCommit()
{
    std::lock_guard lock(shared_->mutex);
    shared_->commitAsked = true;
    shared_->changed.notify_all();
}

std::optional<SaveOutcome> WholeFileWriter::Committed()
{
    std::lock_guard lock(shared_->mutex);
    if (!shared_->ended)
        return std::nullopt;
    if (!shared_->outcome) {
        if (shared_->sink && shared_->reason.isEmpty())
            shared_->outcome = shared_->sink->Commit();
        else
            shared_->outcome = SaveOutcome{false, shared_->reason};
        if (!*shared_->outcome && shared_->reason.isEmpty())
            shared_->reason = shared_->outcome->reason;
        shared_->sink.reset();
    }
    return shared_->outcome;
}

void WholeFileWriter::Cancel(const QString& reason)
{
    std::unique_lock lock(shared_->mutex);
    if (shared_->outcome)
        return;
    if (shared_->ended) {
        // Synced, not yet in the old file's place: the old file stays, the
        // new one goes on a thread.
        shared_->outcome = SaveOutcome{false, reason.isEmpty() ? QStringLiteral("the save was cancelled") : reason};
        LetGoBeside(std::move(shared_->sink));
        return;
    }
    if (shared_->reason.isEmpty())
        shared_->reason = reason.isEmpty() ? QStringLiteral("the save was cancelled") : reason;
    shared_->outcome = SaveOutcome{false, shared_->reason};
    shared_->cancelled = true;
    shared_->changed.notify_all();
    // The thread gives the file up after the piece it writes now (or the
    // sync under way), removing it; nothing here waits for that. The
    // program's end waits for the writers' threads, so no file is left.
}

bool WholeFileWriter::failed() const
{
    std::lock_guard lock(shared_->mutex);
    return !shared_->reason.isEmpty();
}

QString WholeFileWriter::reason() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->reason;
}

SaveOutcome WriteWholeFileBeside(const QString& path, const QByteArray& bytes)
{
    WholeFileWriter writer(path);
    writer.Write(bytes);
    writer.StartCommit();
    // Turns of a millisecond, sleeping until an event comes or the time is over.
    std::optional<SaveOutcome> outcome;
    while (!(outcome = writer.Committed()))
        EventLoopTurn(1000, TurnInput::Held);
    return *outcome;
}

SaveOutcome WriteWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure)
{
    FileSink sink(path, TestDiskRoom());
    for (;;) {
        if (sink.failed())
            return {false, sink.reason()};
        const std::optional<QByteArray> bytes = next();
        if (!bytes) {
            sink.Cancel(sourceFailure);
            return {false, sourceFailure};
        }
        if (bytes->isEmpty())
            return sink.Commit();
        sink.Write(*bytes);
    }
}

void CloseBeside(int fd)
{
    if (fd >= 0)
        StartWriterThread([fd] { ::close(fd); });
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
