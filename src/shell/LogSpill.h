#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>
#include <utility>

class QTemporaryFile;

namespace tw {

// The older part of a log, kept on disk so that a run of hours keeps the
// program's memory bounded: one file of the user's cache folder
// (QStandardPaths::CacheLocation, a folder of the user's alone), readable by
// the user alone, made at the first write and removed when the log is cleared
// or goes (with its window, or at the program's end). Bytes are only appended
// at its end and read back from anywhere.
//
// It takes at most the log's disk limit (the setting log/diskLimitMB, in
// megabytes) and never the disk's last free 5 %. Where the disk takes none of
// the log (no cache folder can be made there, or the disk is full from the
// first write), the first part of the log is kept in memory instead, up to
// kFirstPartInMemory. Once it can take no more it stops, saying why, and takes
// nothing until Clear(): its owner then leaves out the lines that follow.
class LogSpill {
public:
    // Why the spill takes no more; each reason has its words (Words()).
    enum class Stop { None, DiskFull, FreeShareKept, LimitReached, FolderUnwritable };

    LogSpill();
    ~LogSpill();
    LogSpill(const LogSpill&) = delete;
    LogSpill& operator=(const LogSpill&) = delete;

    // Appends the first parts of `bytes` that it can take whole, the parts
    // ending at `partEnds` (offsets into bytes, rising, the last its size);
    // returns how many went. When not all of them went, it has stopped.
    qsizetype AppendParts(QByteArrayView bytes, const QVector<qsizetype>& partEnds);
    qint64 size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    // `count` bytes from `from`; empty when they cannot be read.
    QByteArray Read(qint64 from, qint64 count) const;
    // Forgets every byte and removes the file.
    void Clear();

    Stop stopped() const { return stop_; }
    bool failed() const { return stop_ != Stop::None; }
    // The reason's words ("the disk is full"), and what else is known of it.
    static QString Words(Stop stop);
    // Why it stopped, in full: the limit and its setting, the folder.
    QString StoppedWords() const;
    const QString& failure() const { return failure_; }
    // How the setting log/diskLimitMB was taken when it could not be taken
    // as it is, once (empty after, and when it was taken as it is).
    QString TakeLimitReplaced() { return std::exchange(limitReplaced_, QString()); }
    // The same words, kept until Clear(): what the log says where it leaves
    // lines out, since the note said once may be among those lines.
    const QString& limitReplacedWords() const { return limitWords_; }
    // Where the log's part is: on disk, or in memory.
    bool onDisk() const { return file_ != nullptr; }
    // The bytes it holds in memory.
    qint64 memoryBytes() const { return memory_.size(); }

    // How many bytes a read back takes at a time.
    static constexpr qint64 kReadPart = 1 << 20;
    // The most of a log's first part kept in memory where the disk takes none.
    static constexpr qint64 kFirstPartInMemory = 1 << 20;
    // The default of the setting log/diskLimitMB.
    static constexpr int kDefaultDiskLimitMB = 2048;
    static const char* const kDiskLimitKey;

    // What it holds now, readable as it is now whatever the spill does later
    // (takes more, or is cleared).
    class Held {
    public:
        Held() = default;
        qint64 size() const { return size_; }
        QByteArray Read(qint64 from, qint64 count) const;

    private:
        friend class LogSpill;
        std::shared_ptr<QTemporaryFile> file_;
        QByteArray memory_;
        qint64 size_ = 0;
    };
    Held Hold() const;

private:
    bool open();
    void stop(Stop why, const QString& detail);
    void keepInMemory(Stop why, const QString& detail);
    qint64 room(Stop& shortOf, qint64& available) const;
    QString shortage(Stop shortOf) const;

    std::shared_ptr<QTemporaryFile> file_;
    QByteArray memory_;      // the first part, where the disk takes none
    bool inMemory_ = false;
    Stop memoryWhy_ = Stop::None;   // why the first part is in memory
    QString memoryDetail_;
    qint64 size_ = 0;
    qint64 limit_ = 0;
    QString limitReplaced_;
    QString limitWords_;
    Stop stop_ = Stop::None;
    QString failure_;
};

} // namespace tw
