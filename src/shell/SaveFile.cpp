#include "shell/SaveFile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "shell/Dialogs.h"

namespace tw {
namespace {

// Room left on the test disk for each file; negative: the real disk.
qint64& TestDiskRoom()
{
    static qint64 room = -1;
    return room;
}

QString FullDiskReason() { return QString::fromLocal8Bit(std::strerror(ENOSPC)); }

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

SaveOutcome WriteWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure)
{
    QSaveFile file(path);
    // Unbuffered, so that every write reaches the file system and a full disk
    // fails the write itself: a buffered small file is only flushed by
    // commit(), which then replaces the old file even when the flush failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, ReasonOf(file, QStringLiteral("the file cannot be created"))};
    const qint64 room = TestDiskRoom();
    qint64 done = 0;
    for (;;) {
        const std::optional<QByteArray> bytes = next();
        if (!bytes) {
            file.cancelWriting();
            return {false, sourceFailure};
        }
        if (bytes->isEmpty())
            break;
        qint64 partDone = 0;
        while (partDone < bytes->size()) {
            qint64 part = bytes->size() - partDone;
            if (room >= 0 && done + part > room)
                part = room - done;
            const qint64 written = part > 0 ? file.write(bytes->constData() + partDone, part) : -1;
            if (written <= 0) {
                const QString reason = part > 0 ? ReasonOf(file, FullDiskReason()) : FullDiskReason();
                file.cancelWriting();
                return {false, reason};
            }
            partDone += written;
            done += written;
        }
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString reason = ReasonOf(file, FullDiskReason());
        file.cancelWriting();
        return {false, reason};
    }
    if (!file.commit())
        return {false, ReasonOf(file, QStringLiteral("the file cannot be replaced"))};
    return {true, QString()};
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, const QString& failureLead, const QString& title)
{
    const SaveOutcome outcome = WriteWholeFile(path, bytes);
    if (!outcome)
        Dialogs::MsgBox(failureLead + QStringLiteral(": ") + outcome.reason, vbExclamation, title);
    return outcome.saved;
}

bool SaveWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure,
                   const QString& failureLead, const QString& title)
{
    const SaveOutcome outcome = WriteWholeFile(path, next, sourceFailure);
    if (!outcome)
        Dialogs::MsgBox(failureLead + QStringLiteral(": ") + outcome.reason, vbExclamation, title);
    return outcome.saved;
}

qint64 DiskRoomForTests() { return TestDiskRoom(); }

FullDiskForTests::FullDiskForTests(qint64 room) : previous_(TestDiskRoom()) { TestDiskRoom() = room; }

FullDiskForTests::~FullDiskForTests() { TestDiskRoom() = previous_; }

} // namespace tw
