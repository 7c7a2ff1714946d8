#pragma once

#include <QWidget>
#include <array>

#include "cards/PicoPassFrames.h"
#include "widgets/BlockMemoryPanel.h"
#include "shell/ActivationState.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/FrameRefusal.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// The PicoPass card window: the PicoPass command set over the reader's
// ISO15693 framing with one or two subcarriers and the reader's CRC off (the
// window adds and checks the card's CRC itself), block reads into the memory
// list, page writes with UPDATE and UPDATE SECURE, a free frame and the CRC
// calculator.
class frmQA70NX_PicoPass_UI : public QWidget, public tw::HoldsCloseWhileRunning, private iso14443b::BlockMemoryHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_PicoPass_UI(QWidget* parent = nullptr);
    ~frmQA70NX_PicoPass_UI() override;

    static constexpr const char* kDesignCaption = "   PICOPASS User Interface  ";

    tw::ExchangeLog& log() { return log_; }
    QString LogText() const { return log_.LogText(); }
    bool busy() const { return busy_.busy(); }
    // The settings that hold the presets of the CHECK and UPDATE SECURE boxes.
    static constexpr const char* kChallengeKey = "picopass/challenge";
    static constexpr const char* kReaderSignatureKey = "picopass/readerSignature";
    static constexpr const char* kSignKey = "picopass/sign";

    // ---- free frame and CRC calculator ----
    QGroupBox* Frame1;
    QLineEdit* txt_PicoPass_AnyFrame;
    QPushButton* cmd_PicoPass_SendFrame;
    QLineEdit* txtDataForCRC;
    QPushButton* cmdCalculatePicopassCRC;
    QLineEdit* txtPicopassCRC;

    // ---- subcarrier selection ----
    QGroupBox* FraPicopassDataRate;
    QPushButton* cmdISO15693_OneSubCarrier;
    QPushButton* cmdISO15693_TwoSubCarrier;
    QLabel* lblISO15693_protocol;

    // ---- log ----
    QGroupBox* FraLog;
    tw::LogView* rtfPicoPassLogEdit;
    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;
    QPushButton* cmdResetSetH2RF;

    // ---- last exchange ----
    QGroupBox* Fra;
    QLineEdit* txt_PicoPass_request;
    QLineEdit* txt_PicoPass_answer;

    // ---- commands ----
    QGroupBox* FraPicoPassCommands;
    std::array<QWidget*, 2> FraOneSC;
    std::array<QWidget*, 2> FraTwoSC;
    // One array per command row, member 0 in the "One SC" column, 1 in "Two SC".
    std::array<std::array<QPushButton*, 2>, cards::kPicoPassRows> commandButtons;
    std::array<QPushButton*, 2>& cmdACTALL = commandButtons[cards::kActAll];
    std::array<QPushButton*, 2>& cmdIDENTIFY = commandButtons[cards::kIdentify];
    std::array<QPushButton*, 2>& cmdSELECT = commandButtons[cards::kSelect];
    std::array<QPushButton*, 2>& cmdReadUser = commandButtons[cards::kReadBlock];
    std::array<QPushButton*, 2>& cmdRead4BlockUser = commandButtons[cards::kRead4Block];
    std::array<QPushButton*, 2>& cmdACT = commandButtons[cards::kAct];
    std::array<QPushButton*, 2>& cmdDETECT = commandButtons[cards::kDetect];
    std::array<QPushButton*, 2>& cmdHALT = commandButtons[cards::kHalt];
    std::array<QPushButton*, 2>& cmdPAGESEL = commandButtons[cards::kPageSel];
    std::array<QPushButton*, 2>& cmdCHECK = commandButtons[cards::kCheck];
    std::array<QPushButton*, 2>& cmdREADCHECK = commandButtons[cards::kReadCheck];
    std::array<QPushButton*, 2>& cmdUPDATE = commandButtons[cards::kUpdate];
    std::array<QPushButton*, 2>& cmdUPDATESECURE = commandButtons[cards::kUpdateSecure];
    QLineEdit* txtPageSel;
    QLineEdit* txtChallenge;
    QLineEdit* txtReaderSignature;
    QLineEdit* txtSIGN;
    QLineEdit* txtSERIALNB;
    QLineEdit* txtAlgorithmResult;
    QLineEdit* txtSN;
    QLineEdit* txtASBN;
    QComboBox* cboPageSize;

    // ---- memory list, address row, STOP and page editor ----
    iso14443b::BlockMemoryPanel* memory;

    qint16 iUpdateSubCarrier = 1;

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    void EnablePicoPassControls(bool enabled);
    int DEMO_QA70NX_A_reconnect_PicoPass();
    void POR_ResetSet_HF2RF();
    void FillPageSizeList();
    // True in one-subcarrier mode: the caption of the one-subcarrier button
    // says it is selected.
    bool OneSubCarrierSelected() const;

    // ---- block procedures ----
    qint32 PicoPass_ReadBlock(int index, qint32 first, qint32 count);
    qint32 PicoPass_Read4Blocks(int index, qint32 first, qint32 count);
    qint32 PicoPass_ReadCheck(int index, qint32 first, qint32 count);
    qint32 PicoPass_Update(int index, qint32 address, QString& page);
    qint32 PicoPass_UpdateSecure(int index, qint32 address, QString& page);

    // ---- handlers ----
    void cmdISO15693_OneSubCarrier_Click();
    void cmdISO15693_TwoSubCarrier_Click();
    void cmd_PicoPass_SendFrame_Click();
    void cmdCalculatePicopassCRC_Click();
    void cmdSingleCommand_Click(cards::PicoPassRow row, int index);
    void cmdReadUser_Click(int index);
    void cmdRead4BlockUser_Click(int index);
    void cmdREADCHECK_Click(int index);
    void cmdUPDATE_Click(int index);
    void cmdUPDATESECURE_Click(int index);
    void cboPageSize_Click();
    void cmdResetSetH2RF_Click();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void txtPageSel_LostFocus();
    void txtEightDigits_LostFocus(QLineEdit* box);
    void txtDataForCRC_LostFocus();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // After an IDENTIFY that cards answered together no card is picked until an IDENTIFY
    // or a SELECT of a typed serial that one card answers.
    tw::ActivationState card_{QStringLiteral("serial"), QStringLiteral("an IDENTIFY")};
    // Why what needs a selected card is not sent after such an IDENTIFY; empty otherwise.
    QString noSerialReason() const;
    bool refusesWithoutCard(const QString& label);
    // BlockMemoryHost
    void EnableButtons(bool enabled) override { EnablePicoPassControls(enabled); }
    void WriteBlock(qint32 address, const QString& data) override;
    qint32 AddressBoxMask() const override { return 0xFF; }
    qint32 WriteWrap() const override;
    void SetBusyPointer(bool on) override { pointer_.set(on); }
    tw::BusyState& Busy() override { return busy_; }

    using BlockProcedure = qint32 (frmQA70NX_PicoPass_UI::*)(int, qint32, qint32);
    void buildControls();
    void connectHandlers();
    void selectSubCarrier(int column);
    void checkReaderByEcho();
    void rangeRead(int index, BlockProcedure procedure);
    // One request of a block procedure: send (reconnect and once more on a
    // lost link), boxes, log entry, block answer check; the item stored.
    QString blockExchange(const QString& request, const QString& label, bool* stored);
    tw::ReaderResult exchange(const QString& request, const QString& label);
    // The request and answer boxes and the log, where a refused request says why.
    tw::RefusalView refusalView();
    qint32 readBlocks(int index, qint32 first, qint32 count, cards::PicoPassRow row, bool crc, const char* label);
    qint32 update(int index, qint32 address, QString& page, bool secure);
    void openEditor(int index, qint16 mode);

    tw::ExchangeLog log_;
    tw::ReaderLink link_;
    tw::BusyState busy_;
    tw::BusyPointer pointer_;
    bool unloaded_ = false;
};
