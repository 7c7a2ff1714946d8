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
// new file beside the old one, which takes its place only at the commit; a
// Cancel(), a failed write or the writer's end without a commit leaves the old
// file as it was. The file is written, and synced at the commit, by a thread
// of its own beside the event loop: a disk that takes its time (the system
// holding back a writer of much data until the disk has caught up, the
// commit's sync of a long file) holds that thread, never the window.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path);
    // Without a commit, the old file stays; what is written goes before the
    // writer does.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Gives the bytes to the writer; false when the save has failed (the
    // writer then takes nothing more, and reason() says why).
    bool Write(QByteArrayView bytes);
    // Whether the writer takes more now: what it has been given and not
    // written yet is within a few megabytes.
    bool TakesMore() const;
    // Starts the commit: once what was given is written and on disk, the new
    // file takes the old one's place.
    void StartCommit();
    // Nothing while what was given goes to the disk; then the new file in
    // the old one's place (made here, at the first call), or the reason it is not.
    std::optional<SaveOutcome> Committed();
    // Gives the save up with that reason; the old file stays (unless its
    // commit is under way already).
    void Cancel(const QString& reason = QString());
    bool failed() const;
    QString reason() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

// WriteWholeFile on a thread beside the event loop, which turns meanwhile
// (tw::EventLoopTurn) taking no input of the user: for a save made at the end
// of a long one, whose sync would wait behind the disk's write of it.
SaveOutcome WriteWholeFileBeside(const QString& path, const QByteArray& bytes);

// Closes the file descriptor on a thread beside the event loop: the system
// frees a long file's blocks as its last descriptor closes, which takes the
// better part of a second for gigabytes. The program's end waits for it.
void CloseBeside(int fd);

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
