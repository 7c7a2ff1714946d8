#pragma once

#include <QWidget>
#include <array>

#include "dyntag/DynTagCommands.h"
#include "iso15693/BlockRange.h"
#include "iso15693/Iso15693Link.h"
#include "iso15693/MemoryList.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/WindowRegistry.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace dyntag {

// The capability tier of the reader: 256, 251 or 32 (the ISO15693 layer's rule).
using iso15693::CapabilityTier;

} // namespace dyntag

// The window of the VX40GR dynamic tags (and, with six of its nine panes, of the VX40GM16K
// and VX40GM64K tags): its set-up by capability tier, the reader link, the tab strip, the
// log pane, the tag addressing flags and the block reads with their read view.
class frmQA70NX_VX40GR_UI : public QWidget, public tw::HoldsCloseWhileRunning, public dyntag::DynTagHost {
    Q_OBJECT
public:
    explicit frmQA70NX_VX40GR_UI(QWidget* parent = nullptr);
    ~frmQA70NX_VX40GR_UI() override;

    static constexpr const char* kDesignCaption = "   VX40GR  user interface  ";

    tw::ExchangeLog& log() { return log_; }
    QString LogText() const { return log_.LogText(); }
    bool busy() const { return busy_.busy(); }
    bool commandRunning() const override { return busy(); }

    // ---- window members ----
    int bytDataRate = 1;
    bool boolInventoryLoop = false;
    qint32 lngProductLastPageIndex = 0;
    bool boolWriteMultiple = true;
    bool boolIsExtendedProduct = false;
    bool boolDemoStop = false;
    QString lngFileTransferReadMultipleMaxBlocks;
    int tier() const { return tier_; }
    // The VX40GM16K and VX40GM64K tags: six panes, the second register layout.
    bool vx40gmLayout() const override;

    // ---- "Tag information" ----
    QGroupBox* frmWriteTime;
    std::array<QCheckBox*, 2> chk_Select_Address_flag;
    QCheckBox* chkOptionFlag;
    QLineEdit* txtTransponderUID;
    QLabel* lblChoosenTag;

    // ---- request, answer, explanation ----
    QLineEdit* txt_VX40GR_request;
    QLineEdit* txt_VX40GR_answer;
    QLineEdit* txt_VX40GR_answer_Explanation;
    QLabel* lblWriteTime;

    // ---- log frame ----
    QGroupBox* FraLog;
    QPlainTextEdit* rtfVX40GRLogEdit;
    QPushButton* cmdSaveLog;
    QPushButton* cmdClearLog;
    QLabel* lblLoopCount;

    // ---- panes: tab i shows FraMode[i], 1 to 9 ----
    QTabBar* tabStripchoice;
    std::array<QWidget*, 10> FraMode {};

    // ---- &INVENTORY ----
    QPushButton* cmdInventory;
    QCheckBox* chkInventoryAFIOptions;
    QLineEdit* txtInventoryOptionalAFI;
    std::array<QRadioButton*, 2> optInventorySlot;
    QLineEdit* txtInventoryMaskLenght;
    std::array<QLineEdit*, 8> txtInventoryMaskValue;
    QCheckBox* chkLoop;
    QGroupBox* FraInventoryMultiTags;
    QListWidget* lstTransponderUID;

    // ---- &EEPROM ----
    std::array<QLineEdit*, 2> txtUserSingleAddress;
    std::array<QLineEdit*, 2> txtUserReadMultipleAddress;
    QComboBox* cboReadMultipleBlocksNumber;
    QComboBox* cboWriteMultipleBlocksNumber;
    QComboBox* cboLockBlockNumber;
    QCheckBox* chkExtendedOption;
    QCheckBox* chkFastOption;
    QPushButton* cmdReadSingleBlock;
    QPushButton* cmdReadMultipleBlocks;
    QPushButton* cmdStopCommand;
    QListWidget* lstReadView;

    // ---- FTM, PASSWORD ----
    QComboBox* cboMSGreadNbBytes;
    QComboBox* cboMSGwriteNbBytes;
    QComboBox* cboPasswordNumber;

    // ---- FTM DEMOS: status frame and debug combos ----
    QGroupBox* FraWarningFirmwareXMV2;
    QLabel* lblWarningFirmware;
    QLabel* lblWarningXMV2;
    QComboBox* cbo_FWUDemo_NbBytesByFrame;
    QComboBox* cboTempo;

    // ---- FILE TRANSFER ----
    std::array<QLineEdit*, 2> txtTransferFileAddress;

    // ---- handlers ----
    void Form_Load();
    void Form_Unload();
    void tabStripchoice_Click();
    void EnableTagCommands(bool enabled);
    void cmdInventory_Click();
    void cmdReadSingleBlock_Click();
    void cmdReadMultipleBlocks_Click();
    void cmdStopCommand_Click();
    void chkExtendedOption_Click();

    // ---- DynTagHost ----
    iso15693::Iso15693Link& link() override { return link_; }
    bool selectFlag() const override;
    bool addressFlag() const override;
    bool optionFlag() const override;
    int dataRateOption() const override { return 1; }
    bool alwaysLog() const override { return true; }
    QString answerBoxText() const override;
    QString explanation() const override;
    void setExplanation(const QString& text) override;
    void setWriteTime(const QString& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void applyTier();
    void readerSetUp();
    void echoOnce();
    // The pane a tab shows: the VX40GM layout has no panes 5, 7 and 8.
    int paneOfTab(int tabIndex) const;
    // Reads with the window's commands off, the STOP button shown and the busy pointer.
    void runRead(const std::function<void()>& read);
    std::optional<iso15693::BlockRange> startRead(const std::array<QLineEdit*, 2>& boxes);

    tw::ExchangeLog log_;
    iso15693::Iso15693Link link_;
    tw::BusyState busy_;
    tw::BusyPointer pointer_;
    iso15693::MemoryList memoryList_;
    dyntag::DynTagCommands commands_;
    int tier_ = 32;
    bool unloaded_ = false;
    bool closePending_ = false;
};
