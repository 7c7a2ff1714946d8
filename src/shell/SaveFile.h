#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

class QSaveFile;

namespace tw {

// What a whole-file save came to: saved, or the reason it was not.
struct SaveOutcome {
    bool saved = false;
    QString reason;   // the system's words for the failure; empty when saved
    explicit operator bool() const { return saved; }
};

// Writes the bytes as the file's whole new content, or leaves the old file as
// it was. Every save of the program goes through here: a full disk, a folder
// that cannot be written or a failing device ends in the old file untouched
// and a reason, never in a short or empty file reported as saved.
SaveOutcome WriteWholeFile(const QString& path, const QByteArray& bytes);

// The same, with the content given part after part (a content too big to hold
// in memory at once): `next` gives the next part, an empty one after the last,
// or nothing when the content cannot be had (the save then fails with
// `sourceFailure` as its reason and the old file stays).
using NextPart = std::function<std::optional<QByteArray>()>;
SaveOutcome WriteWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure);

// The same save given its parts over many turns of the event loop (a content
// so long that writing it at once would hold the window): the parts go to a
// new file beside the old one, which takes its place only at Commit(); a
// Cancel(), a failed write or the writer's end without Commit() leaves the old
// file as it was.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Appends the bytes; false when they cannot be written (the writer then
    // takes nothing more, and reason() says why).
    bool Write(QByteArrayView bytes);
    // Waits for the next range of what is written to reach the disk; true
    // while more is to come. A save given over many turns calls it, a turn at
    // a time, before its Commit(), whose sync then finds little left to wait for.
    bool WriteOut();
    // The new file in the old one's place, or the reason it is not.
    SaveOutcome Commit();
    // Gives the save up with that reason; the old file stays.
    void Cancel(const QString& reason = QString());
    bool failed() const { return !reason_.isEmpty(); }
    const QString& reason() const { return reason_; }

private:
    std::unique_ptr<QSaveFile> file_;
    qint64 written_ = 0;
    qint64 onDisk_ = 0;   // what is known to be on disk, from the start
    QString reason_;
};

// Tells the user "<failureLead>: <reason>" in a message box titled title.
void SayNotSaved(const QString& failureLead, const QString& reason, const QString& title = QString());

// WriteWholeFile, and on a failure tells the user "<failureLead>: <reason>" in
// a message box titled title. Returns whether the file was saved.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, const QString& failureLead,
                   const QString& title = QString());
bool SaveWholeFile(const QString& path, const NextPart& next, const QString& sourceFailure,
                   const QString& failureLead, const QString& title = QString());

// The room FullDiskForTests leaves each file now; negative on the real disk.
// What else writes files of its own (a log's lines kept on disk) fails as a
// full disk beyond it too.
qint64 DiskRoomForTests();

// The size FullDiskForTests gives the disk; 0 when it gives none.
qint64 DiskSizeForTests();

// Tests: while alive, every save finds a disk with room for `room` more bytes
// per file; writes beyond it fail as they do on a full disk. A disk given a
// `size` also has its last free 5 % kept by what keeps its free share (a log's
// lines kept on disk).
class FullDiskForTests {
public:
    explicit FullDiskForTests(qint64 room = 0, qint64 size = 0);
    ~FullDiskForTests();
    FullDiskForTests(const FullDiskForTests&) = delete;
    FullDiskForTests& operator=(const FullDiskForTests&) = delete;

private:
    qint64 previousRoom_;
    qint64 previousSize_;
};

} // namespace tw
