#pragma once

#include <array>

#include <QString>
#include <QWidget>

#include "widgets/composer/NdefComposerHost.h"
#include "shell/WidgetsForward.h"
#include "shell/WindowRegistry.h"

class NdefComposerPanel;

// The NDEF message creator: composes a message with the composer panel and
// shows it as hex with its length, decodes a hex message into the readable
// record listing, and shows a short help page. It never talks to the reader.
class frmQA70NX_NDEFmessageCreator : public QWidget, public tw::HoldsCloseWhileRunning, public NdefComposerHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override;
    static constexpr const char* kCaption = "   NDEF Message Creator user interface  ";

    explicit frmQA70NX_NDEFmessageCreator(QWidget* parent = nullptr);
    ~frmQA70NX_NDEFmessageCreator() override;

    // ---- handlers ----
    void Form_Load();
    void optCreateReadNDEFmessage_Click(int index);
    void cmdCreateBinaryNDEFmessage_Click();
    void cmdDecodeBinaryNDEFmessage_Click();
    void txtBinaryNDEFmessage_LostFocus();

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString FrameName() const override { return {}; }

    // ---- controls ----
    QGroupBox* FraNDEF;
    std::array<QRadioButton*, 3> optCreateReadNDEFmessage{};
    QButtonGroup* optCreateReadNDEFmessageGroup;

    QGroupBox* FraCreateNDEFmessage;
    NdefComposerPanel* panel;
    QPushButton* cmdCreateBinaryNDEFmessage;
    QPlainTextEdit* txtNDEFmessageBINARY;
    QLabel* lblNDEFmessageBINARYLength;

    QGroupBox* FraDecodeNDEFmessage;
    QPlainTextEdit* txtBinaryNDEFmessage;
    QPushButton* cmdDecodeBinaryNDEFmessage;
    QLabel* lblBinaryNDEFmessageLength;
    QTextEdit* rtfNdefMessageEdit;

    QGroupBox* FraHelp;
    QPlainTextEdit* txtHelpBinaryNDEFmessage;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
};

// "NDEF message length = 0x" and the byte count of hex text (its characters
// halved, rounded down) in at least four hex digits.
QString NdefMessageLengthCaption(qsizetype hexCharacters);
