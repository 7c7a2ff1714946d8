#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <memory>

class QTemporaryFile;

namespace tw {

// The older part of a log, kept on disk so that a run of hours keeps the
// program's memory bounded: one file of the user's cache folder
// (QStandardPaths::CacheLocation), readable by the user alone, made at the
// first write and removed when the log is cleared or goes (with its window,
// or at the program's end). Bytes are only appended at its end and read back
// from anywhere.
class LogSpill {
public:
    LogSpill();
    ~LogSpill();
    LogSpill(const LogSpill&) = delete;
    LogSpill& operator=(const LogSpill&) = delete;

    // Appends the bytes whole, or nothing: false when they cannot be written
    // (a full disk, a cache folder that cannot be written), failure() then
    // says why. After a failure the spill takes nothing more until Clear():
    // its owner keeps what comes in memory.
    bool Append(QByteArrayView bytes);
    qint64 size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // `count` bytes from `from`; empty when they cannot be read.
    QByteArray Read(qint64 from, qint64 count) const;
    // Forgets every byte and removes the file.
    void Clear();

    bool failed() const { return !failure_.isEmpty(); }
    const QString& failure() const { return failure_; }
    // How many bytes a read back takes at a time.
    static constexpr qint64 kReadPart = 1 << 20;

private:
    std::unique_ptr<QTemporaryFile> file_;
    qint64 size_ = 0;
    QString failure_;
};

} // namespace tw
