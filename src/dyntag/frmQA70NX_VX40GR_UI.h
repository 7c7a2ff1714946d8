#pragma once

#include <array>
#include <functional>
#include <optional>

#include "dyntag/DynTagCommands.h"
#include "dyntag/MemoryFilePanel.h"
#include "widgets/BlockRangeBoxes.h"
#include "iso15693/Iso15693FamilyWindow.h"

#include "shell/WidgetsForward.h"

namespace dyntag {
class BitGrid;
class DataInPagePanel;

// Clears the combo, adds the decimal numbers first..last and shows `text`.
void FillNumbers(QComboBox* combo, int first, int last, int text);
// A box of one hex byte, "00" at first.
QLineEdit* ByteBox(QWidget* parent);

class DynTagDemoPanel;

// The capability tier of the reader: 256, 251 or 32 (the ISO15693 layer's rule).
using iso15693::CapabilityTier;

} // namespace dyntag

// The window of the VX40GR dynamic tags (and, with six of its nine panes, of the VX40GM16K
// and VX40GM64K tags): its set-up by capability tier, the reader link, the tab strip, the
// log pane, the tag addressing flags and the block reads with their read view. The
// revision row gives what differs for the earlier silicon's window (its panes, tiers,
// codes and titles).
class frmQA70NX_VX40GR_UI : public Iso15693FamilyWindow, public dyntag::MemoryFileHost {
    Q_OBJECT
public:
    explicit frmQA70NX_VX40GR_UI(QWidget* parent = nullptr,
                                 const dyntag::DynTagRevision& revision = dyntag::CurrentRevision());
    ~frmQA70NX_VX40GR_UI() override;

    static constexpr const char* kDesignCaption = "   VX40GR  user interface  ";

    tw::ExchangeLog& log() override { return log_; }
    // The FILE TRANSFER pane runs its transfers under the window's busy state, and the
    // window closes after one that a close request stopped.
    tw::BusyState& busyState() override { return busy_; }

    // ---- window members ----
    int bytDataRate = 1;
    qint32 lngProductLastPageIndex = 0;
    bool boolWriteMultiple = true;
    bool boolIsExtendedProduct = false;
    bool boolDemoStop = false;
    QString lngFileTransferReadMultipleMaxBlocks;
    int tier() const { return tier_; }
    // The VX40GM16K and VX40GM64K tags: six panes, the second register layout.
    bool vx40gmLayout() const override;

    // ---- request, answer, explanation ----
    QLineEdit* txt_VX40GR_request;
    QLineEdit* txt_VX40GR_answer;
    QLineEdit* txt_VX40GR_answer_Explanation;

    // ---- log frame ----
    tw::LogView* rtfVX40GRLogEdit;

    // ---- panes: tab i shows FraMode[i], 1 to 9 ----
    std::array<QWidget*, 10> FraMode {};

    // ---- &INVENTORY ----
    QPushButton* cmdAntiCollisionVX40GR;
    QPushButton* cmdAntiCollisionVX40GR_NoErase;
    qint32 lngCumulativeTagCount = 0;
    QLineEdit* txt_VX40GR_AnyFrame;
    QPushButton* cmd_VX40GR_SendFrame;
    std::array<QPushButton*, 2> cmdSendEOF;

    // ---- &EEPROM ----
    std::array<QLineEdit*, 2> txtUserReadMultipleAddress;
    QComboBox* cboWriteMultipleBlocksNumber;
    QCheckBox* chkExtendedOption;
    QPushButton* cmdShowWriteMultipleBlocksData;
    std::array<QLineEdit*, 2> txtUserWriteMultipleAddress;

    // ---- "Data in Page": the write modes of gWriteUserMode ----
    enum WriteMode : int {
        kWriteSingle = 0,
        kWritePassword = 5,
        kPresentPassword = 7,
        kWriteExtendedSingle = 8,
        kWriteMultiple = 9,
        kWriteExtendedMultiple = 10,
        kWriteMessage = 11,
        kWriteConfiguration = 12,
        kWriteMbCtrl = 13,
        kWriteEhCtrl = 16,
    };
    dyntag::DataInPagePanel* fraPageWrite;
    // The tag password the password modes offer first (a setting).
    static QString DefaultTagPassword();

    // ---- CONFIGURATION REGISTERS, ENERGY HARVESTING && GPO ----
    QLineEdit* txtCFGHelp;
    dyntag::BitGrid* fgCFGHelp;
    QPushButton* cmdReadAllCFG;
    QPushButton* cmdReadCFG;
    QLineEdit* txtCFGAddress;
    QLabel* Label10;  // caption of txtCFGAddress
    QPushButton* cmdShowWriteCFGData;
    QPushButton* cmdShowWriteDYNCFGData0x0D;
    QPushButton* cmdShowWriteDYNCFGData0x02;

    // ---- AFI DSFID INFO ----
    QPushButton* cmdExtendedGetSystemInfo;
    dyntag::BitGrid* fgGetSystemInfoRequestField;
    QLineEdit* txtExtendedGetSystemInfoReqField;

    // ---- FTM: the mailbox and MB_CTRL_Dyn ----
    QGroupBox* FraMailbox;
    QPushButton* cmdReadMSGLEN;
    QLineEdit* txtReadMSGLen;
    QLineEdit* txtMSGAddress;
    // Captions of the length box, the pointer box and the read and write count lists.
    QLabel* lblReadMSGLen;
    QLabel* Label7;
    QLabel* Label4;
    QLabel* Label11;
    QComboBox* cboMSGreadNbBytes;
    QPushButton* cmdReadMSG;
    QComboBox* cboMSGwriteNbBytes;
    QPushButton* cmdShowWriteMSGData;
    dyntag::DataInPagePanel* fraPageWriteMSG;
    QGroupBox* FraMbCtrl;
    QLineEdit* txtDynCFG_0x0D;
    // The value of the one-click Write Dynamic Register (0x02) (shown where the revision has it).
    QLineEdit* txtDynCFG_0x02 = nullptr;
    dyntag::BitGrid* fgDYNCFGMBHelp;

    // ---- dynamic registers: read buttons 1 (EH_CTRL_Dyn), 3 (MB_CTRL_Dyn), 4 (GPO_CTRL_Dyn) ----
    std::array<QPushButton*, 5> cmdReadDYNCFG {};
    std::array<QPushButton*, 3> cmdManageGPO {};
    dyntag::BitGrid* fgDYNCFGEHHelp;
    dyntag::BitGrid* fgDYNCFGGPOHelp;

    // ---- FTM DEMOS: status frame and debug combos ----
    QGroupBox* FraWarningFirmwareXMV2;
    QLabel* lblWarningFirmware;
    QLabel* lblWarningXMV2;
    QComboBox* cbo_FWUDemo_NbBytesByFrame;
    QComboBox* cboTempo;
    // The captions of the two demo settings.
    QLabel* Label13;
    QLabel* Label19;
    dyntag::DynTagDemoPanel* demoPanel;

    // ---- FILE TRANSFER ----
    dyntag::MemoryFilePanel* memoryFilePanel;
    std::array<QLineEdit*, 2> txtTransferFileAddress;

    // ---- handlers ----
    void Form_Load();
    void EnableTagCommands(bool enabled) override;
    void cmdInventory_Click() override;
    void cmdAntiCollisionVX40GR_Click();
    void cmdAntiCollisionVX40GR_NoErase_Click();
    void cmdSelect_Click() override;
    void cmdResetToReady_Click() override;
    void cmdStayQuiet_Click() override;
    void chk_Select_Address_flag_Click();
    int ISO15693_SET_DATARATE(int code) override;
    void cmdRF_OFF_Click() override;
    void cmd_VX40GR_SendFrame_Click();
    void txt_VX40GR_AnyFrame_LostFocus();
    // The seven Show buttons open the panel in their mode.
    void openWritePanel(int mode);
    void cmdWriteUser_Click();
    void cmdCancelWriteUser_Click();
    void mskFillPage_LostFocus();
    void cmdReadMSGLEN_Click();
    void cmdReadMSG_Click();
    void cmdShowWriteMSGData_Click();
    void mskFillPageMSG_LostFocus();
    void cmdWriteMSG_Click();
    void cmdCancelWriteMSG_Click();
    void cmdReadDYNCFG_Click(int index);
    void cmdManageGPO_Click(int index);
    void cmdWriteDynCFG_0x02_Click();
    void ShowCFGRegisterHelp(int row);
    void cmdGetSystemInfo_Click() override;
    void cmdExtendedGetSystemInfo_Click();
    void cmdWriteAFI_Click() override;
    void cmdLockAFI_Click() override;
    void cmdWriteDSFID_Click() override;
    void cmdLockDSFID_Click() override;
    void ByteValueBox_LostFocus(QLineEdit* box);
    void cmdLockBlock_Click() override;
    void cmdGetMultipleBlockSecurityStatus_Click() override;
    void cmdReadAllCFG_Click();
    void cmdReadCFG_Click();
    void cmdReadSingleBlock_Click() override;
    void cmdReadMultipleBlocks_Click() override;
    void chkExtendedOption_Click();

    // ---- MemoryFileHost ----
    QWidget* hostWidget() override { return this; }
    bool fastOption() const override;
    bool extendedProduct() const override { return boolIsExtendedProduct; }
    bool writeMultiple() const override { return boolWriteMultiple; }
    int readMultipleMaxBlocks() const override { return lngFileTransferReadMultipleMaxBlocks.toInt(); }

    // ---- DynTagHost ----
    iso15693::Iso15693Link& link() override { return link_; }
    const dyntag::DynTagRevision& revision() const override { return revision_; }
    bool selectFlag() const override;
    bool addressFlag() const override;
    bool optionFlag() const override;
    int dataRateOption() const override;
    bool alwaysLog() const override { return true; }
    QString answerBoxText() const override;
    QString explanation() const override;
    void setExplanation(const QString& text) override;
    void setWriteTime(const QString& text) override;
    void beginResultLabel() override { BeginResult(); }
    void showResultLabel(const std::optional<QString>& label, bool success) override { ShowResult(label, success); }
    void beginResultRun() override { BeginResultRun(); }
    void endResultRun() override { EndResultRun(); }
    void setMessageLength(const QString& text) override;
    void showDynamicBits(int pointer, std::optional<quint8> value) override;
    void setDynCfg0D(const QString& text) override;
    void showStaticRegister(int row, const QString& value) override;
    void setSystemInfoLines(const QStringList& lines) override;

protected:
    void PaneShown(int pane) override;
    void ShowFastForms(bool fast) override;
    int WindowRateCode() const override { return bytDataRate; }
    void EndLoopsOnUnload() override;
    void StopOwnRunsOnClose() override;
    void ResetTagCounts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildInventoryPane(QWidget* pane);
    // The lists of EnableTagCommands and of the fast box.
    void collectCommands();
    QGroupBox* buildDataRateFrame();
    void connectInventoryPane();
    void connectDataRateAndRf();
    void buildPasswordPane(QWidget* pane);
    void buildRegisterPanes();
    void connectRegisterPanes();
    void fillStaticRegisterGrid();
    // The revision's own labels of the register help grids.
    void applyRevisionGridLabels();
    void buildInfoPane(QWidget* pane);
    void connectInfoAndLocks();
    void setRequestField(quint8 value);
    // The request-field grid for the byte (its values, and the revision's flag texts).
    void showRequestField(quint8 value);
    // One command with the window's commands off; `reopenAddresses`: the address boxes of the
    // &EEPROM pane are editable again afterwards.
    void runTagCommand(const std::function<void()>& command, bool reopenAddresses = true);
    int blockAddressWidth() const;
    // The six block-address boxes of the &EEPROM pane: single, read-multiple, write-multiple.
    std::array<QLineEdit*, 6> addressBoxes() const;
    // With "Extended commands": a from-to range that ends below its start or past the
    // memory, refused with its message (true). Call once the boxes are checked as hex.
    bool extendedRangeRefused(const std::array<QLineEdit*, 2>& boxes);
    bool extendedRangeRefused(qint32 first, qint32 last);
    // An extended multiple write that would pass the last block (refused, as a range is).
    bool multipleWriteRefused(int mode);
    void buildMailboxPane(QWidget* pane);
    void connectMailboxPane();
    // A register or mailbox read: commands off, the block write panel closed, the read.
    void runRegisterRead(bool unlockAddresses, const std::function<void()>& read);
    void startRegisterRead();
    void listLastItems(qint32 lines, const std::function<QString(qint32 item)>& address);
    int messageByteCount() const;
    void closeMessagePanel();
    void connectWritePanel();
    int writeByteCount(int mode) const;
    void lockWriteAddresses(bool locked);
    void closeWritePanel();
    void listWriteOutcomes(int mode, qint32 first, qint32 count);
    QString startAnticollision(const QString& caption);
    // One anticollision run by the board: its request, the tags it reports.
    BoardPass boardAnticollision(const QString& request, bool logAlways);
    // Sets the fast or normal caption of each button that has a fast form.
    void showFastCaptions(bool fast);
    void connectHandlers();
    void applyTier();
    void readerSetUp();
    // The pane a tab shows: the VX40GM layout has no panes 5, 7 and 8.
    int paneOfTab(int tabIndex) const override;
    // Reads with the window's commands off, the STOP button shown and the busy pointer.
    void runRead(const std::function<void()>& read);
    std::optional<iso15693::BlockRange> startRead(const std::array<QLineEdit*, 2>& boxes);

    const dyntag::DynTagRevision& revision_;
    dyntag::DynTagCommands commands_;
    // The boxes a running read keeps from the user: the register pointer box while the
    // registers are read (it shows the one being read), the block boxes while the security
    // status of their range is read. They take no input until the read is over.
    QList<const QObject*> heldBoxes_;
    int tier_ = 32;
    // EnableTagCommands: the commands that keep their state while "Fast data rate" is ticked,
    // and those switched whatever it shows.
    QList<QWidget*> fastKeeps_;
    QList<QWidget*> alwaysSwitched_;
    // The commands without a fast form, off while "Fast data rate" is ticked.
    QList<QWidget*> noFastForm_;
    // The buttons with a fast form beside the block reads, with their normal captions.
    struct FastCaption {
        QPushButton* button;
        QString normal;
    };
    QList<FastCaption> fastCaptions_;
};
