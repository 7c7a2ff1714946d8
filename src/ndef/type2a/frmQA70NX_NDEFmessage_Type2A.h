#pragma once

#include "ndef/activation/Iso14443aNdefWindow.h"

#include "shell/WidgetsForward.h"

// The NFC Forum type 2 NDEF window: activates an ISO14443-A tag, reads and
// decodes the NDEF message of its data area, writes the message the composer
// panel builds, and initialises the capability container.
class frmQA70NX_NDEFmessage_Type2A : public Iso14443aNdefWindow {
    Q_OBJECT
public:
    explicit frmQA70NX_NDEFmessage_Type2A(QWidget* parent = nullptr);

    static constexpr const char* kCaption = "   NFC Type 2A - NDEF Message user interface  ";

    // ---- controls ----
    QGroupBox* FraTagInitialization;
    QPushButton* cmdInitializeYourType2ATag;
    QLineEdit* txtVersion;
    QLineEdit* txtDataAreaSize;

    void Form_Load();

    // ---- tag operations ----
    QString WriteNDEFMessageType2A(const QString& message);
    void cmdReadNDEFmessage_Click();
    void cmdInitializeYourType2ATag_Click();

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString WriteNDEFMessage(QString& message) override { return WriteNDEFMessageType2A(message); }

private:
    void buildControls();
    // READ or WRITE frame + flag 28, reconnecting once on a lost link; the raw
    // answer, also in the answer box and the log entry.
    QString exchange(const QString& frame, const QString& caption);
    QString read(int block, const QString& caption);
    // A WRITE acknowledged by the tag; a NAK or silence is noted and false.
    bool write(int block, const QString& data, const QString& caption);
    // Activation with its notes; true when a tag was selected.
    bool activate();
    // The data area read block by block; false (noted) when a READ failed.
    struct DataArea {
        bool ok = false;
        int sizeBytes = 0;
        QString image;
    };
    DataArea readDataArea(const QString& ccCaption, const QString& failedRead);
    bool holdsMessage();
};
