#pragma once

// The block memory controls of the ISO14443-B windows: the 16-line read view
// over the program's block buffer (gTagMemory) with its paging and its copy to
// the clipboard, the "from" and "to" address boxes, the STOP button, and the
// page-write editor "Data in Page" that writes one page into every block of the
// address range. The window that carries it names what differs (page size,
// byte order, address mask, wrap of the write walk) and does the block write.

#include <QObject>
#include <QString>

#include <QElapsedTimer>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

#include "shell/Busy.h"
#include "widgets/MemoryList.h"

#include "shell/WidgetsForward.h"

namespace iso14443b {

class BlockMemoryHost {
public:
    virtual ~BlockMemoryHost() = default;
    // The window's command controls off or on; clears gStopRequested.
    virtual void EnableButtons(bool enabled) = 0;
    // One block written and its item appended to gTagMemory.
    virtual void WriteBlock(qint32 address, const QString& data) = 0;
    // The mask an address box takes on leaving it.
    virtual qint32 AddressBoxMask() const = 0;
    // The last block index of the write walk in the current write mode; the
    // walk goes from it back to 00.
    virtual qint32 WriteWrap() const = 0;
    // The write mode writes block FF once instead of walking the range.
    virtual bool WriteOnceAtSystemArea() const { return false; }
    // A refused range shows its message and gives false.
    virtual bool AcceptWriteRange(qint32 /*from*/, qint32 /*to*/) { return true; }
    // The main window's busy pointer.
    virtual void SetBusyPointer(bool on) = 0;
    // The window's busy state: the editor's write is one of its runs.
    virtual tw::BusyState& Busy() = 0;
};

struct BlockMemoryConfig {
    int pageBytes = 4;
    // The editor shows the block most significant byte first, and the tag
    // takes it least significant byte first: the typed bytes are reversed.
    bool reversePage = true;
    QString addressCaption = QStringLiteral("RF block address");
    // Digits an address box is rewritten with on leaving it; 0: as many as it holds.
    int addressDigits = 0;
};

// A control that comes and goes (STOP during a run, the view at the first
// read) keeps its place in the layout while hidden, so showing or hiding it
// moves no other panel of the window.
void KeepPlaceWhenHidden(QWidget* w);

class BlockMemoryPanel;

// For the life of the object the boxes the panel's SetBoxText writes take their
// texts at most once per screen frame, and the last of them at its end: a run
// of many exchanges that ends within a frame writes only its last texts.
class PacedBoxTexts {
public:
    explicit PacedBoxTexts(BlockMemoryPanel& panel);
    ~PacedBoxTexts();
    PacedBoxTexts(const PacedBoxTexts&) = delete;
    PacedBoxTexts& operator=(const PacedBoxTexts&) = delete;

private:
    BlockMemoryPanel& panel_;
};

class BlockMemoryPanel : public QObject {
    Q_OBJECT
public:
    BlockMemoryPanel(QWidget* window, BlockMemoryHost* host, BlockMemoryConfig config);

    // ---- controls (created here, placed by the window) ----
    QGroupBox* FraAddressRow;
    std::array<QLineEdit*, 2> txtUserAddress;   // 0 "from", 1 "to"
    QPushButton* cmdStopCommand;
    // Where the window places STOP: a place of STOP's size that holds it, so
    // that STOP shown for a run and hidden at its end lays nothing out again.
    QWidget* StopPlace;
    QListWidget* lstReadView;
    QLabel* lblMSB;
    QLabel* lblLSB;
    QGroupBox* fraPageWrite;
    std::array<QLineEdit*, 16> PWData;
    QLineEdit* mskFillPage = nullptr;  // compared in eventFilter before it is made
    QLabel* lblAutoFill;
    QPushButton* cmdWriteUser;
    QPushButton* cmdCancelWriteTest;

    // The text of a box that every exchange rewrites (request, answer, answer
    // bytes). While a block read or write walks its range the boxes take their
    // texts at most once per screen frame, and all of them when it ends.
    void SetBoxText(QLineEdit* box, const QString& text);

    // The view with its MSB and LSB labels above it and the editor below, in one column.
    QWidget* ViewColumn(QWidget* parent);

    // The block list after a block operation: lines "0005   44 33 22 11 ", the last
    // sixteen of a longer range shown.
    void FillReadView(qint32 start, qint32 count, qint32 addressMask);
    // A read or write the board was found gone in: the view says so in one line, in
    // place of the blocks it would list (they met the lost link). False, the view
    // left as it is, otherwise.
    bool ShowBoardLost();
    void lockAddressBoxes(bool locked);
    // The start of a block read: commands off, busy pointer, editor closed,
    // address boxes locked; with `showStop` also the view off and the MSB and
    // LSB labels and STOP shown.
    void BeginRead(bool showStop);
    // Its end: boxes unlocked, the view on when the read was listed (and the
    // view is shown) or off when it was not, commands on, STOP hidden.
    void EndRead(bool listed);
    // Opening of the editor by a write button (the window set the mode).
    void OpenEditor(const QString& writeCaption);
    void SetupPageWriteBoxes(int byteCount);
    // The page data as the tag takes it, without blanks.
    QString PageData() const;
    // "__" when nothing is typed, as the fill box reads.
    QString FillText() const;

    // ---- handlers ----
    void lstReadView_KeyDown(int keyCode);
    void lstReadView_DblClick();
    void mskFillPage_LostFocus();
    void cmdWriteUser_Click();
    void cmdCancelWriteTest_Click();
    void cmdStopCommand_Click();
    void txtUserAddress_LostFocus(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PacedBoxTexts;
    void setPageBoxesEnabled(bool on);
    bool walkRange(qint32 start, qint32 wrap, const QString& data);
    void normalEnd();
    void setPacing(bool on);

    BlockMemoryHost* host_;
    BlockMemoryConfig config_;
    qint32 viewMask_ = 0xFF;
    iso15693::MemoryList lines_;
    void showPendingTexts();
    std::vector<std::pair<QLineEdit*, QString>> pending_;
    bool pacing_ = false;
    QElapsedTimer lastShown_;   // the address mask of the last fill, kept by the paging
};

} // namespace iso14443b
