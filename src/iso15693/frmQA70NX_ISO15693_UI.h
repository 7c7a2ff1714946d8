#pragma once

#include <array>
#include <functional>
#include <optional>

#include "widgets/BlockRangeBoxes.h"
#include "iso15693/Iso15693FamilyWindow.h"

#include "shell/WidgetsForward.h"

// The ISO15693 tag window of the VLO, VLOQ and ZT52A tags: inventory and
// anticollision, UID selection, tag states, block reads and writes, locks,
// AFI and DSFID, system information, block security status, sector passwords,
// kill code, energy-harvesting registers, any typed frame, and the reader's
// data rate, modulation and fast option.
class frmQA70NX_ISO15693_UI : public Iso15693FamilyWindow {
    Q_OBJECT
public:
    explicit frmQA70NX_ISO15693_UI(QWidget* parent = nullptr);
    ~frmQA70NX_ISO15693_UI() override;

    static constexpr const char* kDesignCaption = "   ISO15693  user interface  ";

    // ---- window members shared by several commands ----
    int DataRateCode() const { return link_.DataRateCode; }
    bool InventoryLoop = false;
    qint32 TagCounter = 0;

    // ---- log frame ----
    tw::LogView* rtfISO15693LogEdit;
    QCheckBox* chkDisableDataLog;

    // ---- request and answer ----
    QLineEdit* txt_ISO15693_request;
    QLineEdit* txt_ISO15693_answer;

    // ---- panes ----
    std::array<QWidget*, 3> FraMode {};   // 1 "&Inventory", 2 "&User Mode"

    // ---- pane "&Inventory" ----
    QPushButton* cmdSendEOF;
    QPushButton* cmdAntiCollisionIso15693;
    QPushButton* cmdAntiCollisionIso15693_NoErase;
    QPushButton* cmd_ISO15693_SendFrame;
    QLineEdit* txt_ISO15693_AnyFrame;
    std::array<QRadioButton*, 2> optExtensionFlag;
    QGroupBox* FraINVENTORYresponse;

    // ---- pane "&User Mode" ----
    QGroupBox* FraEnergyHarvesting;
    QLineEdit* txtEHconfig;
    QLineEdit* txtWriteDOconfig;
    QLineEdit* txtEHstatus;
    QLineEdit* txtCheckEHenable;
    QPushButton* cmdReadEHconfig;
    QPushButton* cmdCheckEHenable;
    QPushButton* cmdWriteEHCfg;
    QPushButton* cmdSetEHenable;
    QPushButton* cmdResetEHenable;
    QPushButton* cmdWriteDOconfig;
    std::array<QLineEdit*, 2> txtUserAddress;
    QGroupBox* FraPasswordRF;
    std::array<QRadioButton*, 3> OptPasswordNumber;
    QPushButton* cmdWriteSectorPassword;
    QPushButton* cmdPresentSectorPassword;
    QPushButton* cmdLockSectorPassword;
    QGroupBox* FraKill;
    QPushButton* cmdWriteKill;
    QPushButton* cmdLockKill;
    QPushButton* cmdKill;
    QCheckBox* chkLockBits;
    QLabel* lblNbData;
    QComboBox* cboPageSize;

    // ---- write-data panel ----
    QGroupBox* fraPageWrite;
    QPushButton* cmdWriteTest;
    QPushButton* cmdCancelWriteTest;

    // ---- window ----
    void Form_Load();
    void EnableTagCommands(bool enabled) override;

    // ---- request layer (command procedures) ----
    qint32 ISO15693_ReadSingleBlock(qint32 firstBlock, qint32 blockCount, qint32 blockBytes,
                                    quint8 addressBytes);
    qint32 ISO15693_FastReadSingleBlock(qint32 firstBlock, qint32 blockCount, qint32 blockBytes,
                                        quint8 addressBytes);
    qint32 ISO15693_ReadMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes,
                                       quint8 addressBytes);
    qint32 ISO15693_FastReadMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes,
                                           quint8 addressBytes);
    qint32 ISO15693_GetMultipleBlockSecurityStatus(qint32 firstBlock, qint32 blockCount,
                                                   quint8 addressBytes);
    qint32 ISO15693_WriteSingleBlock(qint32 blockNumber, const QString& data, qint32 byteCount,
                                     quint8 addressBytes);
    void ISO15693_LockBlock(qint32 blockNumber, quint8 addressBytes);
    void ISO15693_Select(const QString& uid);
    void ISO15693_ResetToReady();
    void ISO15693_StayQuiet(const QString& uid);
    void ISO15693_WriteAFI(const QString& value);
    void ISO15693_LockAFI();
    void ISO15693_WriteDSFID(const QString& value);
    void ISO15693_LockDSFID();
    void ISO15693_WritePassword(qint32 passwordNumber, const QString& password, qint32 byteCount,
                                quint8 addressBytes);
    void ISO15693_PresentPassword(qint32 passwordNumber, const QString& password, qint32 byteCount,
                                  quint8 addressBytes);
    void ISO15693_LockSectorPassword(qint32 sectorNumber, const QString& protectStatus,
                                     qint32 byteCount, quint8 addressBytes);
    void ISO15693_WriteKill(const QString& killCode);
    void ISO15693_LockKill(const QString& protectStatus);
    void ISO15693_Kill(const QString& killCode);
    void ISO15693_WriteConfiguration(const QString& value);
    void ISO15693_SetResetEHEnable(const QString& value);
    void ISO15693_WriteDOConfiguration(const QString& value);

    // ---- handlers ----
    void cmdReadSingleBlock_Click() override;
    void cmdReadMultipleBlocks_Click() override;
    void cmdGetMultipleBlockSecurityStatus_Click() override;
    void lstReadView_KeyDown(int keyCode);
    void cmdInventory_Click() override;
    void chkLoop_Click();
    void txtInventoryMask_LostFocus(QLineEdit* box, int mask);
    void txtInventoryMaskLenght_LostFocus();
    void ShowInventoryMaskBoxes();
    void cmdAntiCollisionIso15693_Click();
    void cmdAntiCollisionIso15693_NoErase_Click();
    void cmdSelect_Click() override;
    void cmdResetToReady_Click() override;
    void cmdStayQuiet_Click() override;
    void cmdShowWriteSingleBlockData_Click();
    void cmdWriteUser_Click();
    void cmdCancelWriteTest_Click();
    void mskFillPage_LostFocus();
    void cboPageSize_Click();
    void txtUserAddress_LostFocus(int index);
    void cmdLockBlock_Click() override;
    void cmdWriteAFI_Click() override;
    void cmdWriteDSFID_Click() override;
    void cmdLockAFI_Click() override;
    void cmdLockDSFID_Click() override;
    void cmdGetSystemInfo_Click() override;
    void cmdInitiate_Click();
    void cmdInventoryInitiated_Click();
    void cmdSendEOF_Click();
    void cmd_ISO15693_SendFrame_Click();
    void txt_ISO15693_AnyFrame_LostFocus();
    void chkUserLoop_Click();
    void txtLOOPnumber_LostFocus();
    void cmdWriteSectorPassword_Click();
    void cmdPresentSectorPassword_Click();
    void cmdLockSectorPassword_Click();
    void cmdWriteKill_Click();
    void cmdLockKill_Click();
    void cmdKill_Click();
    void cmdReadEHconfig_Click();
    void cmdCheckEHenable_Click();
    void cmdWriteEHCfg_Click();
    void cmdSetEHenable_Click();
    void cmdResetEHenable_Click();
    void cmdWriteDOconfig_Click();
    void txtEHbox_LostFocus(QLineEdit* box);

    // The buttons the fast option switches off.
    QList<QWidget*> FastOffButtons() const;

protected:
    void PaneShown(int pane) override;
    void ShowFastForms(bool fast) override;
    void EndLoopsOnUnload() override;
    void ResetTagCounts() override;
    void StopOwnRunsOnClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectHandlers();
    void layoutByProduct();
    void FillPageSizeList();
    void ReaderCheckByEcho();
    void EchoOnce();
    void SetBusyPointer(bool on);

    // Flag rules of the commands.
    bool addressFlag() const;
    bool selectFlag() const;
    bool lockBits() const;
    iso15693::FlagRule blockRule(quint8 addressBytes) const;   // select, address, option, extension
    iso15693::FlagRule writeRule() const;                      // select, address, option
    iso15693::FlagRule stateRule() const;                      // select, address
    QString uidIfAddressed() const;
    quint8 inventoryFlags() const;
    QStringList maskBoxTexts() const;

    // One exchange with the result label rule of the write and state commands.
    void runLabelledCommand(const iso15693::CommandExchange& cmd);
    // One block read procedure over a range.
    qint32 readSingleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes,
                            quint8 addressBytes, bool fast);
    qint32 readMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes,
                              quint8 addressBytes, bool fast);

    // Block-range handlers share their start and end.
    using Range = iso15693::BlockRange;
    bool readRangeFromBoxes(Range* range);
    void FillReadView(qint32 first, qint32 count);
    void lockAddressBoxes(bool locked);
    void beginRangeRun(bool showStop);
    void startRangeList();
    void endRangeRun(bool stopped);
    // A range handler: lock, check the boxes, run `read` (true: stopped), list, unlock.
    void runRangeRead(bool showStop, bool readButton, const std::function<bool(const Range&)>& read);
    void stateCommand(const QString& code, const QString& uid, const QString& title);

    // AUTO LOOP bookkeeping after one pass; false when the loop is over.
    void AutoLoopAfterPass();
    void runWithAutoLoop(const RunGuard& run, const std::function<void()>& pass);

    // Write-data panel.
    bool openPanel(int mode, bool checks, const QString& panelCaption, const QString& writeCaption,
                   int bytesLaidOut);
    void SetupPageWriteBoxes(int byteCount);
    // The panel goes; a sector password or kill code typed into it goes too.
    void closePageWrite();
    QString pageWriteBoxText(int box) const;
    int pageSize() const;
    bool rangeWrite(qint32 first, qint32 last, const QString& data, qint32 byteCount);
    // A range from `first` to `last` stopped after `done` blocks: said where
    // the window's close stopped it (tw::SayWhereTheCloseStoppedTheRun).
    void sayWhereTheCloseStopped(const QString& run, qint32 first, qint32 last, qint32 done);

    // UID list.
    bool requireSelectedUid(const QString& command);
    bool inventoryBoxesValid(const QString& title);
    QString inventoryRequest(const QString& code, bool custom) const;
    // An inventory's answer in the tag list under its heading: the tag, and the collision
    // line when more than one tag answered.
    void listInventoryAnswer(const iso15693::TagAnswer& answer);
    void runLock(void (frmQA70NX_ISO15693_UI::*procedure)());
    bool confirmKill(const QString& prompt, const QString& title);
    void readEhRegister(const QString& code, const QString& title, QLineEdit* display);
    void writeEhRegister(const QString& code, const QString& title, const QString& value);
    void inventoryInitiateCommon(bool initiate);

    int panelBytes_ = 1;
    bool pointerBusy_ = false;
    // While a range run goes over the blocks the address boxes name, they take no input.
    bool addressBoxesHeld_ = false;
    QButtonGroup* dataRateGroup_ = nullptr;
};
