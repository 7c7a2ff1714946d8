#pragma once

#include <array>
#include <memory>

#include <QString>
#include <QWidget>

#include "ndef/type5/Type5NdefWindow.h"
#include "shell/Settings.h"
#include "shell/WidgetsForward.h"

class NdefComposerPanel;
class NdefMessageTabs;
class NdefMultiRecordList;

// The NFC Forum type 5 NDEF window: reads and decodes the tag's NDEF
// message, composes a message of several records and writes it, and reads,
// edits and writes the tag's capability container. Four tabs show its pages.
class frmQA70NX_NDEFmessage_Type5 : public Type5NdefWindow {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "   NFC Type 5 - NDEF Message user interface  ";
    // The tag password the window starts its (hidden) password boxes from.
    static constexpr const char* kTagPasswordSetting = "Type5/TagPassword";
    static constexpr const char* kTagPasswordDefault = tw::DeliveredValue(kTagPasswordSetting);

    explicit frmQA70NX_NDEFmessage_Type5(QWidget* parent = nullptr);

    void Form_Load();
    // Capability container page.
    void txtCCFileBytes_LostFocus(int index);
    void chkCCFileByte3_Click(int index);
    void chkUse8BytesCCFile_Click();
    void optUseExtendedCommands_Click(int index);
    void cmdWriteCCfileInYourType5Tag_Click();
    void cmdReadCCfileInYourType5Tag_Click();

    QString WriteNDEFMessageType5(const QString& message) { return tag_->WriteNdefMessage(message); }

    // The container bytes the boxes show, as hex, 4 or 8 bytes.
    QString CcBoxesText() const;

    // ---- controls ----
    QTabBar* tabBar;
    NdefMessageTabs* tabs;
    NdefMultiRecordList* records;

    QWidget* FraCCFileInitialization;
    QGroupBox* FraCCFileBytes0123;
    QGroupBox* FraCCFileBytes4567;
    std::array<QLineEdit*, 8> txtCCFileBytes{};
    QCheckBox* chkUse8BytesCCFile;
    std::array<QRadioButton*, 2> optUseExtendedCommands{};
    QButtonGroup* optUseExtendedCommandsGroup;
    std::array<QCheckBox*, 3> chkCCFileByte3{};
    QPushButton* cmdWriteCCfileInYourType5Tag;
    QLabel* lblWarningCCFile;
    QPushButton* cmdReadCCfileInYourType5Tag;

    QWidget* FraReadNDEFmessage;

    QWidget* FraPrepareNDEFmessage;

    QCheckBox* chkPresentReadPassword;
    QCheckBox* chkPresentWritePassword;
    QLineEdit* txtPasswordRead16Bytes;
    QLineEdit* txtPasswordWrite16Bytes;

private:
    void buildControls();
    QWidget* buildCcPage();
    void setByte3Bits(const QString& text);
    void setMagicOption(int index);
};
