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
class DataInPagePanel;
}

// The window of the PWM dynamic tags VX40GR02K-W1 (one output) and VX40GR02K-W2 (two):
// inventory and tag states, AFI, DSFID and system information, the user blocks, the six
// configuration registers, the PWM control blocks F8 and F9 with their builders, the
// passwords and the memory-file transfer, over ISO15693 with the dynamic-tag command set.
class frmQA70NX_VX40GR_PWM_UI : public Iso15693FamilyWindow, public dyntag::MemoryFileHost {
    Q_OBJECT
public:
    explicit frmQA70NX_VX40GR_PWM_UI(QWidget* parent = nullptr);
    ~frmQA70NX_VX40GR_PWM_UI() override;

    static constexpr const char* kDesignCaption = "   VX40GR-PWM  user interface  ";

    // ---- window members ----
    int iCurrentDataRate = 1;
    qint32 lngTagCount = 0;
    int iSelectedPwm = 0;
    QString lngFileTransferReadMultipleMaxBlocks;

    // ---- request, answer, explanation ----
    QLineEdit* txt_VX40GR_PWM_request;
    QLineEdit* txt_VX40GR_PWM_answer;
    QLineEdit* txt_VX40GR_PWM_answer_Explanation;

    // ---- log area ----
    tw::LogView* rtfVX40GR_PWMLogEdit;
    QPushButton* cmdSendEOF;

    // ---- panes: tab i shows FraMode[i], 1 to 7 ----
    std::array<QWidget*, 8> FraMode {};

    // ---- INVENTORY ----
    QLineEdit* txt_VX40GR_PWM_AnyFrame;
    QPushButton* cmd_VX40GR_PWM_SendFrame;
    QPushButton* cmdAntiCollisionVX40GR_PWM;
    QPushButton* cmdAntiCollisionVX40GR_PWM_NoErase;
    qint32 lngCumulativeTagCount = 0;

    // ---- USER AREA ----
    QWidget* FraReadMultilpleAddressRow;
    std::array<QLineEdit*, 1> txtUserReadMultipleAddress;

    // ---- PWM CTRL: one builder per output ----
    QGroupBox* FraPWM12_number;
    std::array<QRadioButton*, 2> optPWM;
    QComboBox* cboReadBlocksNumber_PWM_CTRL;
    std::array<QGroupBox*, 2> fraPwmCtrlbuilder;
    std::array<QLineEdit*, 2> txtFreqValue;
    std::array<QLineEdit*, 2> txtDutyCycleValue;
    std::array<QLineEdit*, 2> txtResolutionValue;
    std::array<QRadioButton*, 2> optEnable;
    std::array<QRadioButton*, 2> optDisable;
    std::array<QLineEdit*, 2> txtRangeFreq;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PERIOD_LSBbyte;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PERIOD_MSBbyte;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PULSEW_LSBbyte;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PULSEW_MSBbyte;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PERIOD_LSBbits;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PERIOD_MSBbits;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PULSEW_LSBbits;
    std::array<QLineEdit*, 2> txtPWMcontrolRegister_PULSEW_MSBbits;
    std::array<QPushButton*, 2> cmdCompute;
    std::array<QPushButton*, 2> cmdWrte_computed_PWM_CTRL;
    std::array<QPushButton*, 2> cmdReadSingleBlock_PWMctrl;

    // ---- PASSWORDS ----
    // The password the password modes offer first: a setting, zero bytes by default.
    static QString DefaultPassword(int bytes);

    // ---- FILE TRANSFER ----
    dyntag::MemoryFilePanel* memoryFilePanel;

    // ---- "Data in Page": the write modes of gWriteUserMode ----
    enum WriteMode : int {
        kWriteSingle = 0,
        kWritePassword = 5,
        kPresentPassword = 7,
        kWriteConfiguration = 14,
        kWritePwmControl = 16,
    };
    dyntag::DataInPagePanel* fraPageWrite;

    // ---- handlers ----
    void Form_Load();
    void EnableTagCommands(bool enabled) override;
    int ISO15693_SET_DATARATE(int iDataRate) override;
    void optPWM_Click(int index);
    void cmdSendEOF_Click();
    void cmd_VX40GR_PWM_SendFrame_Click();
    void lblChoosenTag_Click();

    void cmdInventory_Click() override;
    void cmdAntiCollisionVX40GR_PWM_Click();
    void cmdAntiCollisionVX40GR_PWM_NoErase_Click();
    void cmdSelect_Click() override;
    void cmdResetToReady_Click() override;
    void cmdStayQuiet_Click() override;
    void cmdGetSystemInfo_Click() override;
    void cmdWriteAFI_Click() override;
    void cmdLockAFI_Click() override;
    void cmdWriteDSFID_Click() override;
    void cmdLockDSFID_Click() override;
    void cmdReadSingleBlock_Click() override;
    void cmdReadMultipleBlocks_Click() override;
    void cmdLockBlock_Click() override;
    void cmdGetMultipleBlockSecurityStatus_Click() override;

    void openWritePanel(int mode);
    void cmdWriteUser_Click();
    void cmdCancelWriteUser_Click();
    void mskFillPage_LostFocus();

    void cmdReadConfig_Click();
    void cmdReadALLConfig_Click();
    void SelectConfigIDFromRow(int row);
    void cmdCompute_Click(int index);
    void cmdReadSingleBlock_PWMctrl_Click(int index);
    void txtResolutionValue_LostFocus(int index);
    void txtFreqValue_LostFocus(int index);
    void txtDutyCycleValue_LostFocus(int index);

    // ---- MemoryFileHost ----
    QWidget* hostWidget() override { return this; }
    tw::BusyState& busyState() override { return busy_; }
    tw::ExchangeLog& log() override { return log_; }
    bool fastOption() const override { return false; }
    bool extendedProduct() const override { return false; }
    bool writeMultiple() const override { return false; }
    int readMultipleMaxBlocks() const override { return lngFileTransferReadMultipleMaxBlocks.toInt(); }

    // ---- DynTagHost ----
    iso15693::Iso15693Link& link() override { return link_; }
    bool selectFlag() const override;
    bool addressFlag() const override;
    bool optionFlag() const override;
    int dataRateOption() const override;
    bool alwaysLog() const override { return true; }
    bool vx40gmLayout() const override { return false; }
    QString answerBoxText() const override;
    QString explanation() const override;
    void setExplanation(const QString& text) override;
    void setWriteTime(const QString& text) override;
    void beginResultLabel() override { BeginResult(); }
    void showResultLabel(const std::optional<QString>& label, bool success) override { ShowResult(label, success); }
    void setSystemInfoLines(const QStringList& lines) override;
    bool passwordFormatNamesResultCode() const override { return true; }
    const char* lockBlockTitle() const override { return "LOCK BLOCK"; }

protected:
    int paneOfTab(int tabIndex) const override;
    void PaneShown(int pane) override;
    int WindowRateCode() const override { return iCurrentDataRate; }
    void EndLoopsOnUnload() override;
    void ResetTagCounts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildLogArea();
    QGroupBox* buildDataRateFrame();
    void buildInventoryPane(QWidget* pane);
    void buildInfoPane(QWidget* pane);
    void buildUserAreaPane(QWidget* pane);
    void buildConfigurationPane(QWidget* pane);
    void buildPwmPane(QWidget* pane);
    QGroupBox* buildPwmBuilder(int index, QWidget* parent);
    void buildPasswordPane(QWidget* pane);
    void connectHandlers();
    void connectPwmAndConfiguration();
    void fillConfigurationGrid();
    void readerSetUp();
    void echoCheck();
    tw::ReaderResult echoOnce();
    std::optional<iso15693::BlockRange> startRead(QLineEdit* from, QLineEdit* to);
    // One configuration register read into the grid and the read view.
    void readConfigRegister(int id);
    void readConfigRegisters(const QList<int>& ids);
    void showResult(const QString& address);
    QString startAnticollision(const QString& caption);
    void listAnticollision(bool cumulative);
    void resetBuilderBoxes(int index);
    QString builderBlockText(int index) const;
    int writeByteCount(int mode) const;
    void lockWriteBoxes(bool locked);
    void closeWritePanel();
    QString passwordNumber() const;

    dyntag::DynTagCommands commands_;
    QList<QWidget*> tagCommands_;
};
