#pragma once

#include <QWidget>
#include <array>

#include "cards/Type3Ndef.h"
#include "widgets/composer/NdefComposerHost.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/Busy.h"
#include "shell/NoTagVerdict.h"
#include "shell/ReaderLibrary.h"
#include "shell/ReaderLink.h"
#include "shell/WidgetsForward.h"
#include "shell/WindowRegistry.h"

class NdefComposerPanel;

namespace tw {
class ExchangeLog;
}

// The NFC Forum type 3 NDEF window: reads the NDEF message of a FeliCa-based
// type 3 tag through its attribute information block and writes the message
// the composer panel builds.
class frmQA70NX_NDEFmessage_Type3 : public QWidget, public tw::HoldsCloseWhileRunning, public NdefComposerHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frmQA70NX_NDEFmessage_Type3(QWidget* parent = nullptr);
    ~frmQA70NX_NDEFmessage_Type3() override;

    static constexpr const char* kCaption = "   NFC Type 3 - NDEF Message user interface  ";

    tw::ExchangeLog& log();
    QString LogText() const;
    bool busy() const { return busy_.busy(); }

    // ---- controls ----
    QPushButton* cmdReadNDEFmessage;
    QPlainTextEdit* rtfNdefMessageEdit;
    QCheckBox* chkAddActNDEFrecord;
    QLineEdit* txtRequestFrame;
    QLineEdit* txtAnswerFrame;
    QLineEdit* txtFrameName;
    QGroupBox* FraIso18092DataRateSetting;
    std::array<QRadioButton*, 2> optIso18092datarate;
    NdefComposerPanel* panel;

    // ---- results of the last exchanges ----
    QString idm;
    bool tagDetected = false;
    // Why the last polling found no tag (silence, cards answering together, the board gone).
    tw::NoTagReason pollingFailure = tw::NoTagReason::NoAnswer;
    cards::AttributeBlock attribute;
    QString blockData, blockStatus;
    QString writeStatusFlag1, writeStatusFlag2;

    // ---- window ----
    void Form_Load();
    void Form_Unload();
    void CycleRFField();
    int DEMO_QA70NX_RF_OFF();
    int DEMO_QA70NX_A_select_iso18092(int iDataRateRequest, int iDataRateAnswer);
    int DEMO_QA70NX_A_reconnect_iso18092();

    // ---- tag access ----
    void Type3_Polling();
    void Type3_ReadAttributeBlock(const QString& serviceCodeList, const QString& numberOfBlocks,
                                  const QString& blockList);
    void Type3_ReadDataBlocks(const QString& serviceCodeList, const QString& numberOfBlocks,
                              const QString& blockList);
    void Type3_WriteBlock(const QString& serviceCodeList, const QString& numberOfBlocks, const QString& blockList,
                          const QString& blockData);
    QString WriteNDEFMessageType3(const QString& message);
    void cmdReadNDEFmessage_Click();

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString FrameName() const override;
    QString WriteNDEFMessage(QString& message) override { return WriteNDEFMessageType3(message); }
    QString SmartPosterTrailingRecord() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // One FeliCa exchange: the request as built (with blanks) in the request
    // box, sent without them; the answer in the answer box; the log entry.
    QString exchange(const QString& requestWithBlanks, const QString& label);
    // The polling's verdict when it found no tag, after `prefix`.
    QString noTagLine(const QString& prefix) const;
    QString blockRequest(const QString& code, const QString& serviceCodeList, const QString& numberOfBlocks,
                         const QString& blockList) const;
    bool attributeReadFailed();
    void logLine(const QString& text);
    // What a read found, in the listing box; the listing shown already
    // leaves the box alone.
    void ShowListing(const QString& listing);

    tw::ReaderLink link_;
    tw::BusyState busy_;
    bool unloaded_ = false;
    ndef::ShownListing shown_;   // the listing the message box shows
    tw::ReaderResult lastResult_;  // the reader's result of the last exchange
};
