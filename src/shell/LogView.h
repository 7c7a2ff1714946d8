#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QFontMetricsF>
#include <QPointer>
#include <QString>
#include <QTextOption>
#include <QVector>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

#include "shell/LogSpill.h"

class QTextLayout;

namespace tw {

class PartWork;

// A log's pane: read-only lines that only grow at the end. The text is kept
// as it comes, with the start of each line; a line is laid out only when it
// comes into view, so an entry costs the pane the same whether it holds ten
// lines or 100,000, and lines never shown are never laid out. Lines do not
// wrap; tabs stop every 80 pixels. The user scrolls, selects with the mouse
// (a double click takes a word), copies ("Copy", Ctrl+C, the selection
// clipboard where the desktop has one) and selects all (Ctrl+A), as in a
// read-only text box.
//
// A long run's lines stay in memory up to a bound: the older ones go, a page
// of lines at a time, to a file of the user's cache folder (LogSpill), as they
// came (what Save Log writes), and are read back from it when scrolled to,
// selected or copied. Where the spill takes no more (the log's disk limit is
// reached, the disk is full, the cache folder cannot be written), the pane
// keeps the first part of the log and its latest lines, and the lines between
// are left out, one line at their place saying how many and why, in full
// (the limit and its setting, the disk's free share, the folder), and beside
// it a note on what the log keeps; the place falls between two entries:
//     ... 1234567 lines left out: the disk is full ...
// A long selection is copied a part at a time, the event loop turning between
// the parts, with its progress and a way to cancel.
class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // Appends the text at the end: CR LF, a lone CR or LF and the Unicode
    // line and paragraph separators end a line. The view then shows the last
    // line, seen from the start of the lines.
    void AppendText(QStringView text);
    void AppendText(const QString& text) { AppendText(QStringView(text)); }
    void Clear();

    // The lines joined by line feeds, those on disk too.
    QString toPlainText() const;
    bool isEmpty() const { return length() == 0; }
    // Every line is in memory: none on disk, none left out.
    bool HoldsEveryLine() const { return heldFrom_ == 0; }
    qsizetype LineCount() const { return heldFrom_ + starts_.size(); }
    // Line `line` (0 to LineCount() - 1) without its line end.
    QString LineText(qsizetype line) const;
    // How much of the text the pane holds in memory, and how many lines.
    qsizetype HeldCharacters() const { return text_.size(); }
    qsizetype HeldLines() const { return starts_.size(); }
    // The bytes the pane holds in memory, all told: its lines as shown and
    // as they came, where they start, and a first part kept in memory.
    qint64 HeldBytes() const;
    // The bytes it keeps on disk.
    qint64 BytesOnDisk() const { return spill_.onDisk() ? spill_.size() : 0; }
    // How many lines are left out; 0 while none is.
    qsizetype LinesLeftOut() const { return leftOut_; }
    // How the setting log/diskLimitMB was taken where it could not be taken
    // as it is: said once, when the log first keeps lines on disk.
    QString TakeSettingNote() { return spill_.TakeLimitReplaced(); }

    // What came into the pane as it came (its characters and line ends), with
    // the line that says how many are left out at their place, as it stands
    // now: read a part at a time, the older part from disk, whatever the pane
    // takes or leaves out later.
    class AppendedText {
    public:
        qint64 size() const { return stored_.size() + leftOut_.size() + held_.size(); }
        // The next part as UTF-8, empty after the last; nothing when the older
        // lines cannot be read back.
        std::optional<QByteArray> NextPart();

    private:
        friend class LogView;
        LogSpill::Held stored_;
        QByteArray leftOut_;
        QByteArray held_;
        qint64 read_ = 0;
    };
    AppendedText TextAsAppended() const;
    // The most the pane holds before it writes its older lines to disk.
    static constexpr qsizetype kHeldCharactersBound = qsizetype(1) << 20;
    static constexpr qsizetype kHeldLinesBound = qsizetype(1) << 15;
    // Lines on disk go and come back in pages of so many lines.
    static constexpr qsizetype kPageLines = 256;
    // A log pane is read-only: only its owner appends to it.
    bool isReadOnly() const { return true; }

    // The selection, as offsets into toPlainText(); empty when both are equal.
    bool HasSelection() const { return anchor_ != position_; }
    QString SelectedText() const;
    void Select(qsizetype anchor, qsizetype position);
    void SelectAll();
    // Copies the selection to the clipboard; a long one a part at a time (a
    // cancelled copy leaves the clipboard as it was).
    void Copy();
    // A copy of a selection longer than this goes in parts.
    static constexpr qsizetype kCopyInOneGo = qsizetype(1) << 20;

    // The first line in view, and how many lines the view shows whole.
    int FirstLineInView() const;
    int LinesInView() const;
    // Room kept above the first and below the last line, and left of the text.
    static constexpr int kMargin = 4;
    // Pixels between the tab stops.
    static constexpr qreal kTabStop = 80;
    // How many lines hold a layout now.
    int LaidOutLines() const { return int(layouts_.size()); }

signals:
    // Text went in at the end of the view (one insertion, of so many characters).
    void TextAppended(qsizetype characters);
    // Lines are left out from now on (the reason's words, and what else is
    // known of it). Said once, until Clear().
    void LeavesLinesOut(const QString& words, const QString& detail);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A page of lines read back from disk.
    struct Page {
        qsizetype number = -1;
        QString text;                // its lines, each ended by a line feed
        QVector<qsizetype> starts;   // of its lines, as offsets into the whole text
    };
    // Where a page on disk starts: in the file, and in the whole text.
    struct PageStart {
        qint64 byte = 0;
        qsizetype offset = 0;
    };

    qsizetype length() const { return heldOffset_ + text_.size(); }
    QString leftOutLine() const;
    // The lines at the place of those left out: the first part's last entry's
    // later lines, the line that says how many are left out and why, and the
    // note on what the log keeps; joined by line feeds.
    QString leftOutBlock() const;
    qsizetype blockLineStart(qsizetype k) const;
    bool continuesAnEntry(qsizetype held) const;
    qsizetype lineStart(qsizetype line) const;
    qsizetype lineEnd(qsizetype line) const;
    const Page& pageOf(qsizetype line) const;
    Page readPage(qsizetype number) const;
    QChar charAt(qsizetype offset) const;
    QString textBetween(qsizetype from, qsizetype to) const;
    void spillOldLines();
    QTextLayout* layoutOf(qsizetype line) const;
    qsizetype offsetAt(QPoint point) const;
    qreal advance(qreal x, QChar c) const;
    qreal lineWidth(QStringView line) const;
    void measureFont();
    void remeasureLines();
    void updateBars();
    void showEnd();

    QString text_;                 // the lines held in memory, from line heldFrom_ on
    QVector<qsizetype> starts_{0}; // of the held lines, as offsets into the whole text
    QByteArray raw_;               // the held lines as they came, in UTF-8
    QVector<qint64> rawStarts_{0}; // of the held lines, in all that came (as bytes of UTF-8)
    bool endedOnCr_ = false;       // the last text that came ended with a lone CR
    // Where a line feed began a text that came after one that ended with a
    // CR: the pane took them as two line ends (two insertions), one CR LF as it
    // came.
    QVector<qint64> crThenLf_;
    qsizetype heldFrom_ = 0;       // the lines before it are on disk, or left out
    qsizetype heldOffset_ = 0;     // where text_ starts in the whole text
    LogSpill spill_;
    QVector<PageStart> pages_;     // of the lines on disk, kPageLines each
    qsizetype storedLines_ = 0;    // lines on disk (or kept in memory as the first part)
    qsizetype storedLength_ = 0;   // where they end in the whole text
    qsizetype leftOut_ = 0;        // lines left out after them
    QString leadIn_;               // the first part's last entry's lines after it, each ended by a line feed
    QByteArray leadInRaw_;         // the same as they came
    qsizetype leadInLines_ = 0;
    QString note_;                 // the note beside the line that says what is left out
    QPointer<PartWork> copy_;      // a long copy under way
    mutable std::array<Page, 4> readBack_;  // pages read back lately
    mutable std::size_t nextReadBack_ = 0;
    qreal widest_ = 0;          // the widest line's advance
    qreal lastLineWidth_ = 0;   // the last line's advance so far
    QFontMetricsF metrics_;
    std::array<qreal, 128> asciiAdvance_{};
    QTextOption option_;
    mutable std::unordered_map<qsizetype, std::unique_ptr<QTextLayout>> layouts_;
    qsizetype anchor_ = 0;
    qsizetype position_ = 0;
    bool selecting_ = false;
};

} // namespace tw
