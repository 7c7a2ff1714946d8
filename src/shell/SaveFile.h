#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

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

// Tests: while alive, every save finds a disk with room for `room` more bytes
// per file; writes beyond it fail as they do on a full disk.
class FullDiskForTests {
public:
    explicit FullDiskForTests(qint64 room = 0);
    ~FullDiskForTests();
    FullDiskForTests(const FullDiskForTests&) = delete;
    FullDiskForTests& operator=(const FullDiskForTests&) = delete;

private:
    qint64 previous_;
};

} // namespace tw
