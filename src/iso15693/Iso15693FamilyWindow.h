#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>

#include "air/iso15693/Iso15693Link.h"
#include "air/iso15693/ResultLabel.h"
#include "widgets/MemoryList.h"
#include "widgets/TagListView.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/WindowRegistry.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableWidget;

// What a window of the ISO15693 family differs in, for the handlers the family shares.
struct Iso15693FamilyRow {
    // The rate "Low"/"High"/... taken when no rate button is ticked.
    int rateWhenNoneTicked = iso15693::kRateHigh;
    // STOP gives the commands back at once (the run's own end does it otherwise).
    bool stopEnablesCommands = false;
    // STOP hides itself.
    bool stopHides = true;
    // Waits of 10001 yields without field in an RF power-on reset.
    int porWaits = 4;
    // Another tab ends the AUTO LOOP repetition.
    bool tabEndsAutoLoop = true;
};

// The window base of the ISO15693 tag family (the ISO15693, dynamic-tag, PWM and VX40GM
// windows): the log, the reader link, the busy state and the memory view, the controls
// every one of them has (tag information, data rate, inventory and anticollision, tag
// states, AFI and DSFID, block reads and locks) and the handlers that run the same on each.
// A window builds and lays out the controls itself, then hands its own buttons and boxes
// over with SetFamilyControls.
class Iso15693FamilyWindow : public QWidget, public tw::HoldsCloseWhileRunning {
    Q_OBJECT
public:
    Iso15693FamilyWindow(tw::LinkWindow window, const Iso15693FamilyRow& row,
                         std::function<QString(qint32 block)> memoryAddress, QWidget* parent);
    ~Iso15693FamilyWindow() override;

    tw::ExchangeLog& log() { return log_; }
    QString LogText() const { return log_.LogText(); }
    iso15693::Iso15693Link& link() { return link_; }
    bool busy() const { return busy_.busy(); }
    bool commandRunning() const override { return busy(); }

    // ---- "Tag information" ----
    QGroupBox* frmWriteTime;
    std::array<QCheckBox*, 2> chk_Select_Address_flag;  // 0 "Select Flag", 1 "Address Flag"
    QLineEdit* txtTransponderUID;
    QLabel* lblChoosenTag;
    // Emptied with setText(QString()): QLabel::clear() asks the window's layout to run
    // again and repaints the label even when it was empty already, as at most clicks.
    QLabel* lblWriteTime = nullptr;
    // Where the window has one (beside its block commands), the line that says more than
    // one tag answered its last command; emptied by the next answer.
    QLabel* lblCollision = nullptr;

    // ---- " Data Rate" ----
    QGroupBox* FraDataRate;
    std::array<QRadioButton*, 4> optDataRate;  // "Low", "High", "Low two SC", "High two SC"
    std::array<QRadioButton*, 2> optPourcent;  // "10%", "100%"
    QCheckBox* chkFastOption;

    // ---- log and field ----
    QPushButton* cmdSaveLog;
    QPushButton* cmdClearLog;
    QPushButton* cmdRFpor;
    QPushButton* cmdRF_ON = nullptr;   // where the window has the field buttons
    QPushButton* cmdRF_OFF = nullptr;
    QLabel* lblLoopCount;

    // ---- panes ----
    QTabBar* tabStripchoice;

    // ---- inventory and anticollision ----
    QPushButton* cmdInventory;
    QCheckBox* chkInventoryAFIOptions;
    QLineEdit* txtInventoryOptionalAFI;
    std::array<QRadioButton*, 2> optInventorySlot;
    QLineEdit* txtInventoryMaskLenght;
    std::array<QLineEdit*, 8> txtInventoryMaskValue;
    QCheckBox* chkLoop;
    QListWidget* lstTransponderUID;
    QCheckBox* chkAnticollisionAddTags;
    QPushButton* cmdEraseInventoryResponseField;

    // ---- tag states ----
    QPushButton* cmdSelect;
    QPushButton* cmdResetToReady;
    QPushButton* cmdStayQuiet;

    // ---- AFI, DSFID, system information ----
    QPushButton* cmdGetSystemInfo;
    QListWidget* lstSystemInfo;
    QPushButton* cmdWriteAFI;
    QPushButton* cmdLockAFI;
    QPushButton* cmdWriteDSFID;
    QPushButton* cmdLockDSFID;

    // ---- blocks ----
    QPushButton* cmdReadSingleBlock;
    QPushButton* cmdReadMultipleBlocks;
    QPushButton* cmdStopCommand;
    QPushButton* cmdLockBlock;
    QPushButton* cmdGetMultipleBlockSecurityStatus;
    QPushButton* cmdShowWriteSingleBlockData;
    QListWidget* lstReadView;

    // ---- controls that several windows of the family have (nullptr in one without) ----
    QCheckBox* chkOptionFlag = nullptr;
    QGroupBox* FraLog = nullptr;
    QGroupBox* FraInventoryOptions = nullptr;
    QGroupBox* FraInventoryParameters = nullptr;
    QGroupBox* FraInventoryMultiTags = nullptr;
    QGroupBox* FraStates = nullptr;
    QPushButton* cmdInitiate = nullptr;
    QPushButton* cmdInventoryInitiated = nullptr;
    // The inventory's "Loop" box of the dynamic-tag, PWM and VX40GM windows.
    bool boolInventoryLoop = false;
    // "AUTO LOOP" and its count (the PWM and VX40GM windows never show its group).
    QGroupBox* FraLOOP = nullptr;
    QCheckBox* chkUserLoop = nullptr;
    QLineEdit* txtLOOPnumber = nullptr;
    QLabel* lblLOOPnumber = nullptr;
    QGroupBox* FraSystemInfo = nullptr;
    QGroupBox* FraAFI = nullptr;
    QLineEdit* txtAFIdata2write = nullptr;
    QGroupBox* FraDSFID = nullptr;
    QLineEdit* txtDSFIDdata2write = nullptr;
    QGroupBox* FraAddressRow = nullptr;
    std::array<QLineEdit*, 2> txtUserSingleAddress {};
    QComboBox* cboReadMultipleBlocksNumber = nullptr;
    QComboBox* cboLockBlockNumber = nullptr;
    // The "Data in Page" boxes of the windows that lay the panel out themselves.
    std::array<QLineEdit*, 16> PWData {};
    QLabel* lblAutoFill = nullptr;
    QLineEdit* mskFillPage = nullptr;
    QPushButton* cmdWriteUser = nullptr;
    // Configuration registers.
    QTableWidget* fgCFG = nullptr;
    QPushButton* cmdReadALLConfig = nullptr;
    QPushButton* cmdReadConfig = nullptr;
    QPushButton* cmdShowWriteConfig = nullptr;
    QComboBox* cboConfigID = nullptr;
    // Passwords.
    QComboBox* cboPasswordNumber = nullptr;
    QCheckBox* chkUse64bitPassword = nullptr;
    QPushButton* cmdShowPresentPasswordData = nullptr;
    QPushButton* cmdShowWritePasswordData = nullptr;

    // ---- handlers the family shares ----
    virtual void EnableTagCommands(bool enabled) = 0;
    // True while the window's "Data in Page" panel is open: it keeps the tag commands
    // off until it is written or cancelled, and a command that ends with it still open
    // leaves them off.
    bool TagCommandsHeldOff() const;
    void Form_Unload();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void lstTransponderUID_Click();
    virtual void txtTransponderUID_LostFocus();
    void lblChoosenTag_Click();
    void chkAnticollisionAddTags_Click();
    void cmdEraseInventoryResponseField_Click();
    virtual void ISO15693_ResetAllToReady();
    void optDataRate_Click(int index);
    void optPourcent_Click(int index);
    void chkFastOption_Click();
    // Selects the protocol at the rate code (the link's one select); a window that keeps
    // the code in a member of its own sets it here.
    virtual int ISO15693_SET_DATARATE(int code);
    void cmdStopCommand_Click();
    void lstReadView_DblClick();
    // Another tab chosen: its pane shown in place of the one before, the write panel and the
    // memory view closed, the write mode (and AUTO LOOP) ended.
    void tabStripchoice_Click();
    virtual void cmdRF_OFF_Click();
    void cmdRF_ON_Click();
    void cmdRFpor_Click();
    void cmdSendEOF_Click();

    // ---- handlers each window runs on its own command set ----
    virtual void cmdInventory_Click() = 0;
    virtual void cmdSelect_Click() = 0;
    virtual void cmdResetToReady_Click() = 0;
    virtual void cmdStayQuiet_Click() = 0;
    virtual void cmdGetSystemInfo_Click() = 0;
    virtual void cmdWriteAFI_Click() = 0;
    virtual void cmdLockAFI_Click() = 0;
    virtual void cmdWriteDSFID_Click() = 0;
    virtual void cmdLockDSFID_Click() = 0;
    virtual void cmdReadSingleBlock_Click() = 0;
    virtual void cmdReadMultipleBlocks_Click() = 0;
    virtual void cmdLockBlock_Click() = 0;
    virtual void cmdGetMultipleBlockSecurityStatus_Click() = 0;

protected:
    // Whether the event is one by which a user changes a line box's text: keys (typing,
    // paste, cut, undo), input methods, drops, the context menu's edits, the middle
    // button's paste. A box whose filter refuses these while a command runs is read-only
    // to the user without being switched read-only and back, which repaints it and the
    // frame behind it at each click.
    static bool EditsLineBox(const QEvent* event);
    // The tab strip, the tag list and the buttons every window of the family has, each to
    // its handler (the window's own where it runs its own command set).
    void ConnectFamilyHandlers();
    // The request and answer boxes the link writes each exchange into.
    void ShowExchangeIn(QLineEdit* request, QLineEdit* answer);
    // The read-only exchange boxes in a frame titled `title`: the request and the answer
    // behind their captions, and below them the result label (lblWriteTime) beside the
    // explanation box, which the shared handlers empty before a command.
    QGroupBox* BuildExchangeBoxes(QLineEdit** request, QLineEdit** answer, QLineEdit** explanation,
                                  const QString& title, const QString& requestCaption, const QString& answerCaption);

    // The "Tag information" frame (frmWriteTime): "Detected Tag :" and the UID box holding
    // `uidText`, over the flags; with `optionFlag`, "Option flag" first and the UID box over
    // two columns. `addressFirst` puts "Address Flag" before "Select Flag". The window sizes
    // the UID box as its layout needs.
    QGroupBox* BuildTagInformation(QCheckBox** optionFlag, bool addressFirst = false,
                                   const QString& uidText = QString());
    // The anticollision controls under `parent`: the window's "Anticollision" and
    // "Cumilative Anticollision" buttons (the cumulative box shows one of them),
    // "cumulative anticollision" and "Clear && RF POR". With `keepPlaces` a hidden button
    // keeps its room, so nothing beside it moves.
    void BuildAnticollisionControls(QWidget* parent, QPushButton** anticollision, QPushButton** noErase,
                                    bool keepPlaces);
    // A rate or modulation option chosen, by a click or from code, runs its handler.
    void ConnectDataRateOptions();
    // As the window loads: the board runs the anticollision itself from firmware 1.4.1 on, so
    // only then are its button and the cumulative box shown; the cumulative form is off.
    void LoadAnticollisionControls();
    // "Select", "Reset to ready" and "Stay Quiet" side by side in a frame titled `title`.
    QGroupBox* BuildStatesFrame(QWidget* parent, const QString& title);

    // The panes of the tab strip by their numbers (nullptr where none), and the "Data in
    // Page" panel with its fill box, which another tab closes and empties.
    void SetTabPanes(QList<QWidget*> panes, QWidget* pageWrite, QLineEdit* fillBox);
    // The pane a tab of the tab strip shows.
    virtual int paneOfTab(int tabIndex) const { return tabIndex + 1; }
    // What the window shows or ends besides, once `pane` is the one shown.
    virtual void PaneShown(int /*pane*/) {}

    // The rate option ticked (or the row's when none is).
    virtual int dataRateOption() const;
    // The rate code the window chose, which the field comes back at (a demo may run the link
    // at another one meanwhile).
    virtual int WindowRateCode() const { return link_.DataRateCode; }
    // An empty send and receive: the reader sends a lone end of frame, which ends the wait of
    // a tag that holds its answer until then.
    void SendEof();
    // The captions of the commands that have a fast form, and the commands without one
    // (off while "Fast data rate" is ticked).
    virtual void ShowFastForms(bool /*fast*/) {}
    // The loops and flags a closing window ends before the reader is left alone.
    virtual void EndLoopsOnUnload() {}
    // A close during a run tells every kind of run to stop (the inventory loop, the range
    // operations, a file transfer, the window's own loops) and is held until the run is over.
    void closeEvent(QCloseEvent* event) override;
    virtual void StopOwnRunsOnClose() {}
    // The counts of the tag list that start again with it.
    virtual void ResetTagCounts() {}
    void clearExplanation();
    // One anticollision run by the board (its command A0 with the flags of an inventory of the
    // window's AFI and slot options): the answer shown, logged when `logAlways` or when it
    // holds tags or more than the answer can, the tags it reports.
    struct BoardPass {
        QList<iso15693::InventoryTag> tags;
        bool overflow = false;  // more tags answered than the board's answer holds
        bool boardLost = false; // the USB link stayed lost: the board is gone
        // The call and its repeat read "link lost", yet the reconnect found the board:
        // the pass brought no answer.
        bool noAnswer = false;
    };
    QString BoardAnticollisionRequest() const;
    BoardPass BoardAnticollision(const QString& request, bool logAlways);
    // A pass's tags into the tag list: anew under the heading and numbered from 1, or
    // (`cumulative`) only the tags not listed yet, numbered on from `counter`; then the
    // line that says the board's answer was full. A board found gone leaves the heading and
    // the verdict that says so.
    void ListBoardPass(const BoardPass& pass, bool cumulative, qint32& counter);
    // The inventory of the inventory boxes, built once per press, sent pass after pass while
    // `looping` holds; each answer's tag is listed, a failure goes into the explanation box or
    // (`failureToMemory`) into gTagMemory. False when the window was closed meanwhile.
    bool InventoryPasses(const bool& looping, bool failureToMemory);
    // Whether a pass of the tag list's runs (inventory, anticollision) follows: while
    // `looping` holds, unless the window went or the board was found gone in the run. A
    // board found gone ends the run as the user's stop does, the loop box unticked, and the
    // list says so under its heading (" Nb" for `numbered`), after "!!! <title> FAIL : ".
    bool ListLoopGoesOn(bool looping, const QString& title, bool numbered);
    // One tag command as its own run: ignored while another runs, the commands off and the
    // busy pointer (and with `showStop` the STOP button) while it is under way.
    void RunTagCommand(const std::function<void()>& command, bool showStop = false);
    // The family's entry rules, hex keys only and on leaving the text as the request takes it,
    // on the inventory's AFI, mask length and mask boxes (with the mask boxes the length
    // needs shown), on the window's one-byte value boxes and on its lock-block list.
    void WatchFamilyBoxes(std::initializer_list<QLineEdit*> byteBoxes = {}, QComboBox* lockBlock = nullptr);

    // Held by every handler that starts a run: a click while another run is under way
    // finds it false and is ignored (a close asked meanwhile is held by the window's
    // close until the run is over). The commands the window leaves enabled during its
    // runs ("send EOF", the state commands, "Send any frame") take it BetweenSteps:
    // clicked during a run (an inventory loop), the command runs nested between two
    // of its passes, and the run goes on after it.
    class RunGuard {
    public:
        explicit RunGuard(Iso15693FamilyWindow* window);
        RunGuard(Iso15693FamilyWindow* window, tw::BetweenSteps);
        explicit operator bool() const { return bool(guard_); }
        bool nested() const { return guard_.nested(); }

    private:
        tw::BusyGuard guard_;
    };
    // A tag command of those left enabled during the window's runs: nested between two
    // passes of a run under way, the window's controls as that run set them; alone, a
    // run of its own as RunTagCommand makes it.
    void RunBetweenPasses(const std::function<void()>& command);

    // The result label (lblWriteTime) of a write, lock or state command: emptied as the
    // command begins, then the exchange's outcome (see iso15693::ResultLabel). A range holds
    // a ResultRun over its blocks, so the label says how the whole run went.
    void BeginResult();
    void ShowResult(const std::optional<QString>& label, bool success);
    // A run that found the board gone (a loop, a long read or write ended by it): the
    // label says so in place of an outcome. False, and the label left, otherwise.
    bool ShowBoardLostResult();
    // A run opened and closed by hand, where no one scope holds it (ResultRun does both).
    void BeginResultRun();
    void EndResultRun();
    class ResultRun {
    public:
        explicit ResultRun(Iso15693FamilyWindow* window);
        ~ResultRun();
        ResultRun(const ResultRun&) = delete;
        ResultRun& operator=(const ResultRun&) = delete;

    private:
        Iso15693FamilyWindow* window_;
    };

    tw::ExchangeLog log_;
    iso15693::Iso15693Link link_;
    tw::BusyState busy_;
    tw::BusyPointer pointer_;
    iso15693::MemoryList memoryList_;
    bool unloaded_ = false;

private:
    Iso15693FamilyRow row_;
    QList<QWidget*> tabPanes_;
    QWidget* pageWrite_ = nullptr;
    QLineEdit* fillBox_ = nullptr;
    QPushButton* anticollision_ = nullptr;
    QPushButton* anticollisionNoErase_ = nullptr;
    QLineEdit* explanation_ = nullptr;
    iso15693::ResultLabel result_;
};
