#pragma once

#include <array>

#include <QString>
#include <QVector>
#include <QWidget>

#include "codec/NdefErrors.h"
#include "widgets/composer/NdefComposerHost.h"
#include "shell/Busy.h"

#include "shell/WidgetsForward.h"

namespace tw {
class ExchangeLog;
}

class NdefMultiRecordList;

// Which window carries the panel: the record types it offers and its action.
enum class NdefPanelVariant {
    Creator,          // the NDEF message creator: shows the built message
    SingleRecordTag,  // type 2, 3, 4B and vicinity windows: "WRITE NDEF MESSAGE"
    MultiRecordTag,   // type 4A and type 5 windows: "ADD RECORD TO MESSAGE"
    EmulatedTag,      // the type 4A tag emulation: its Configure button, no log of its own
};

enum class NdefRecordKind { Text, Uri, SmartPoster, BtPairing, Vcard, Mime, MimeVarious, Proprietary };

struct NdefPanelOptions {
    NdefPanelVariant variant = NdefPanelVariant::Creator;
    bool smartPosterJa = false;  // the type 3 window writes the 'ja' Smart Poster
    QString logPaneName = QStringLiteral("rtfZT52bNDEFLogEdit");
    bool mimeHidden = false;     // the "MIME" record type is there but hidden (type 2A and 4B windows)
};

// What the proprietary-data check returns instead of hex text (three slashes,
// ERROR, three backslashes); a message equal to it is never handed over.
inline const QString kNdefErrorMarker = QStringLiteral("///ERROR\\\\\\");

struct NdefPanelBuild {
    enum class Outcome {
        Message,      // `message` holds the record (hex)
        ErrorMarker,  // the proprietary data failed its check (logged)
        Stopped,      // refused with a message box (vCard too large, bad field)
    };
    Outcome outcome = Outcome::Stopped;
    QString message;
    NdefRecordKind kind = NdefRecordKind::Text;
};

// The NDEF composer panel: record-type choice, one frame of fields per record
// type, the window's log pane with "clear log" and "save log", and the hidden
// box of an imported vCard. Every NDEF window carries one, each working on its
// own controls and log only.
class NdefComposerPanel : public QWidget {
    Q_OBJECT
public:
    NdefComposerPanel(NdefComposerHost& host, NdefPanelOptions options, QWidget* parent = nullptr);
    ~NdefComposerPanel() override;

    NdefPanelVariant variant() const { return options_.variant; }
    tw::ExchangeLog& log() { return *log_; }
    tw::BusyState& busy() { return busy_; }
    NdefComposerHost& host() { return host_; }

    // What every carrying window's load does for the panel: the lists filled
    // with their entries and start texts, the vCard box and the log emptied.
    void LoadPanel();

    // Index of the chosen record type, -1 while none is chosen.
    int chosenRecordType() const;
    NdefRecordKind kindOfRecordType(int index) const;
    int recordTypeCount() const;

    // ---- handlers ----
    void optNDEFformat_Click(int index);
    void lstListOfUriPrefix_Click();
    void optVcardConfig_Click(int index);
    void cmdSetDefaultValues_Click();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    void cmdImport_vCardFile_Click();
    void cmd_Write_NDEF_message_Click();
    void cmdAddRecordMEssage_Click();
    void txtBTdeviceAddress_LostFocus(int index);
    void txtBTClassDevice_LostFocus(int index);
    void txtBTUUID_LostFocus(int index);
    void txtBINARYmessage_ControlKey();
    void txtBINARYmessage_LostFocus();

    // ---- operations other parts of the window use ----
    // The chosen record type and its fields, turned into one record.
    NdefPanelBuild BuildNDEFMessageFromPanel();
    // The "Proprietary data" text as hex without blanks, or kNdefErrorMarker
    // after logging why.
    QString ParseBinaryMessage();
    // The panel's part of the window's EnableButtons: the record-type and
    // record frames, the log buttons and the action button.
    void EnablePanelControls(bool enabled);
    // One line break in the log: the separator before a build's entries.
    void LogSeparator();

    // The imported vCard text, one character per byte of the file.
    QString importedVcardText() const;
    void setImportedVcardText(const QString& text);

    // The list that "ADD RECORD TO MESSAGE" adds to (multi-record windows).
    void setMultiRecordList(NdefMultiRecordList* list) { multiList_ = list; }

    // ---- controls ----
    QGroupBox* fraNDEFtype;
    QVector<QRadioButton*> optNDEFformat;
    QButtonGroup* optNDEFformatGroup;

    QGroupBox* FraNDEF_Text_Uri_SP;
    QLabel* lblTextUriSp;
    QLabel* lblPleaseTypeText;
    QPlainTextEdit* txtNdefMessageText;
    QLabel* lblPleaseTypeUri;
    QPlainTextEdit* txtNdefMessageUri;
    QLabel* lblUriPrefix;
    QListWidget* lstListOfUriPrefix;
    QLabel* lblNoPrefixNote;

    QGroupBox* FraNDEFMIME;
    QComboBox* cboMIMEtype;
    QPlainTextEdit* txtMIMEmessage;

    QGroupBox* FraNDEFMIMEvarious = nullptr;  // creator and multi-record windows
    QPlainTextEdit* txtMIMEvarioustype = nullptr;
    QPlainTextEdit* txtMIMEvariousMessage = nullptr;
    std::array<QRadioButton*, 2> optNDEFtype{};
    QButtonGroup* optNDEFtypeGroup = nullptr;

    QGroupBox* FraNDEFvcard;
    std::array<QRadioButton*, 2> optVcardConfig{};
    QButtonGroup* optVcardConfigGroup;
    QPushButton* cmdImport_vCardFile;
    QComboBox* cboVcardTitle;
    QLineEdit* txtVcardName;
    QLineEdit* txtVcardFirstName;
    QLineEdit* txtVcardOrganisation;
    QLineEdit* txtVcardEmail;
    QLineEdit* txtVcardUrl;
    QLineEdit* txtVcardGroupDivision;
    QLineEdit* txtVcardJobTitle;
    QLineEdit* txtVcardPhoneNumber;
    QLineEdit* txtVcardFaxNumber;
    QLineEdit* txtVcardAddressStreet;
    QLineEdit* txtVcardAddressCity;
    QLineEdit* txtVcardAddressState;
    QLineEdit* txtVcardAddressZIP;
    QLineEdit* txtVcardAddressCountry;

    QGroupBox* FraNDEFbluetooth;
    QPushButton* cmdSetDefaultValues;
    std::array<QLineEdit*, 6> txtBTdeviceAddress{};
    QGroupBox* FraOOBoptions;
    QCheckBox* chkOptClassOfDevice;
    std::array<QLineEdit*, 3> txtBTClassDevice{};
    QCheckBox* chkOptLocalName;
    QLineEdit* txtBTLocalName;
    QCheckBox* chkOpt16bitServiceClass;
    std::array<QLineEdit*, 2> txtBTUUID{};
    QComboBox* cboUUDIexamples;

    QGroupBox* FraBINARYmessage = nullptr;  // tag windows
    QPlainTextEdit* txtBINARYmessage = nullptr;

    QGroupBox* FraImportedVcardFile;  // never shown
    QTextEdit* rtfVCARDTextEdit;

    QPushButton* cmd_Write_NDEF_message = nullptr;  // single-record tag windows; the emulation's Configure
    QPushButton* cmdAddRecordMEssage = nullptr;     // multi-record tag windows
    QLabel* lblSelectMsgWrite = nullptr;            // tag windows

    QGroupBox* FraLog;
    tw::LogView* rtfLogEdit;  // the log pane (named as the window names it)
    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;

    // The loudspeaker name the Bluetooth demo defaults fill in.
    static constexpr const char* kDemoDeviceName = "Demo Speaker";

private:
    struct RecordRow {
        const char* caption;
        NdefRecordKind kind;
        const char* addedLogText;  // multi-record windows
    };
    const QVector<RecordRow>& rows() const;
    QPushButton* actionButton() const;
    void buildControls();
    void showRecordFrame(QWidget* frame);
    void showNoPrefixParts(bool text, bool uri);
    std::array<QLineEdit*, 14> vcardFieldBoxes() const;
    NdefPanelBuild refuse(NdefRecordKind kind, ndef::NdefError error);
    void logCheck(const QString& message);

    NdefComposerHost& host_;
    NdefPanelOptions options_;
    tw::ExchangeLog* log_;
    tw::BusyState busy_;
    NdefMultiRecordList* multiList_ = nullptr;
    QString importedVcard_;     // the exact imported characters
    bool vcardBoxEdited_ = false;
};
