#pragma once

#include <QString>

#include "ndef/type5/Type5NdefWindow.h"

#include "shell/WidgetsForward.h"

// Writes, reads and prepares NDEF messages on ISO15693 vicinity tags laid
// out as NFC Forum type 5 tags: the composer panel builds one record, the
// writer puts it into the tag's TLV area, the reader shows it decoded, and the
// initialisation writes a 4-byte capability container and an empty message.
class frmQA70NX_NDEFmessage_Type5VicinityTags : public Type5NdefWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "   VICINITY TAG - NDEF Message user interface  ";

    explicit frmQA70NX_NDEFmessage_Type5VicinityTags(QWidget* parent = nullptr);

    void Form_Load();
    void cmdInitializeYourType5Tag_Click();
    void txtDataAreaSize_LostFocus();
    QString WriteNDEFMessageType5Vicinity(const QString& message) { return tag_->WriteNdefMessage(message); }

    // The initialisation's capability container from the frame's controls.
    QString InitialisationCc() const;

    QGroupBox* FraTagInitialization;
    QPushButton* cmdInitializeYourType5Tag;
    QCheckBox* chkExceed2040bytesSupportLockBlock;
    QCheckBox* chkSupportReadMultiple;
    QLineEdit* txtDataAreaSize;
    QLabel* lblWarningCCFile;
    QTableWidget* fgAnticolProcess;

private:
    void buildControls();
};
