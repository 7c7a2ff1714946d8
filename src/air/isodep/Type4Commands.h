#pragma once

// The command side of the type-4A window's "NFC type 4A" page, as state and
// handlers: the command presets, the operation, NDEF file, password, access,
// version and system-field options that fill the I-block request, the
// "send I_block" handling with its status word and its views of the CC, NDEF,
// signature and system files, and the select-and-read sequences. The page's
// widgets show this state and call these handlers; the blocks go through
// the ISO-DEP engine.

#include "air/isodep/IsoDepEngine.h"
#include "air/isodep/IsoDepRequest.h"
#include "air/isodep/Type4Files.h"
#include "codec/NdefDecoder.h"

#include <QString>

#include "air/isodep/Type4NdefIo.h"

#include <array>
#include <functional>
#include <optional>

namespace type4a {

// The tag password the Verify and Change presets present, and the password
// store's start text: a setting, delivered as the tags' default password.
QString TagPassword();
inline constexpr const char* kTagPasswordKey = ndef4::kTagPasswordKey;
inline constexpr const char* kDefaultTagPassword = ndef4::kDefaultTagPassword;

// optRequestCommand indices.
enum Command {
    kAppSelect = 0, kCcFile = 1, kNdefFile = 2, kSystemFile = 3,
    kVerifyRequired = 11, kVerify = 12, kChangeReference = 13, kEnableVerification = 14,
    kDisableVerification = 15, kEnablePermanent = 16, kSignatureFile = 19,
};
// OptSelectReadUpdate indices.
enum Operation {
    kSelect = 0, kReadLength = 1, kReadBinary = 2, kUpdateBinary = 3, kExtendedRead = 4, kFileTypeUpdate = 5,
    kSendInterrupt = 6, kSetGpo = 7, kResetGpo = 8, kKid = 9, kSignature = 10,
};
inline constexpr int kOperations = 11;

// Where the NFC-B window's type-4 page differs from the type-4A window's.
struct Type4Variant {
    bool firstFileIdFromCc = true;         // NDEF file "1" of the preset: the CC view's Field ID (else E104)
    int lastNdefOperation = kFileTypeUpdate;  // the NDEF preset offers Select up to this operation
    bool guardedReadSequence = true;       // stops after a failed Select, reads in chunks (else three I-blocks)
};
Type4Variant NfcBVariant();

struct Type4PaneState {
    int command = kAppSelect;
    int operation = kSelect;
    int ndefFile = 0;        // optNDEFfileNumber, -1 for none
    int password = 0;        // optPassword: read, write, I2C, none
    int access = 0;          // optReadWriteAccess: read right, write right
    bool version1 = false;   // "v 1.0" (else "v 2.0")
    int systemArea = kReadAllSystemFile;
    // optReadSystemArea 0 to 10 enabled; a PLIX2KL's fields 0, 3, 4, 5 and 6
    // are read only, so Update Binary disables them.
    std::array<bool, 11> systemAreaEnabled{};
    bool autoFollow = false;  // "auto follow B.N."
    UidSize uid;
    bool uidRed = false;
    QString readLength;       // lblReadLength

    // What the presets show.
    std::array<bool, kOperations> operationShown{};
    bool basicFunctionsShown = false, passwordsShown = false, accessShown = false;
    bool readAllShown = false, selectAppShown = false;
    bool systemAnalysisShown = false, ndefAnalysisShown = false;
    std::array<bool, 4> passwordShown{true, true, true, true};

    // What the answers leave.
    QString requestFrame, answerFrame;
    int boldFileOption = -1;  // 0..3
    QString ndefOptionCaption = "NDEF File";
    QString ccData;           // txtCCfileData
    std::array<QString, 4> ccValues;
    FileControlView fileControl;
    int enabledFileOptions = 0;
    std::array<QString, 11> systemRows;     // fgSystemFile column 1, rows 1..10
    std::array<QString, 6> systemTooltips;  // options 1..5
    QString binaryData, decodedMessage;     // rtfNDEFreadResult, rtfNDEFreadResultNDEFdecoded
    bool decodedShown = true;
    QString fileFrameCaption = "  File ";
};

class Type4Commands {
public:
    Type4Commands(IsoDepRequest& request, IsoDepEngine& engine, QString reference, int maxReadLength,
                  Type4Variant variant = {});

    // Lists the message read from the NDEF file where a window has a listing
    // of its own (the NFC-B window: one log entry per record); the others
    // decode it with NDEFMessageDecoding. Blanks go from the text it is given.
    std::function<QString(QString& message)> messageListing;

    Type4PaneState& state() { return s_; }
    const Type4PaneState& state() const { return s_; }
    SystemLayout layout() const { return layout_; }
    // The largest Le of one Read Binary of the chunk loop (the window knows it
    // once its Load has configured the reader).
    void setMaxReadLength(int bytes) { maxReadLength_ = bytes; }

    void optRequestCommand_Click(int index);
    void OptSelectReadUpdate_Click(int index);
    void optReadSystemArea_Click(int index);
    void optReadWriteAccess_Click(int index);
    void optPassword_Click(int index);
    void optNDEFfileNumber_Click(int n);
    void optVersionAppliNDEF_Click(int index);

    // "send I_block": true when the exchange succeeded.
    bool cmdSendReceive_Iblock_Click();
    void cmdSelectAppliSequence_Click();
    void cmdReadAllSequence_Click();
    // "Permanent Lock   (Read Only state)": the complete activation, the
    // application and NDEF file selects, the write password, then A2 28 00 02.
    // Stops at the first step that fails and asks before it locks.
    void Command1_Click(const std::function<bool()>& activate, const std::function<bool()>& confirmLock);

private:
    void selectOperation(int index);
    void writeApdu(const QString& cla, const QString& ins, const QString& p1, const QString& p2, const QString& lc,
                   const QString& data, const QString& le);
    QString selectedFileId(bool preset = false) const;
    QString ndefFileIdOfPreset(bool preset) const;
    void showOperations(std::initializer_list<int> shown, std::initializer_list<int> hidden);
    void interpret();
    void showCapabilityContainer(const QString& cc);
    void showReadFile(bool decode);
    void applySystemView(const SystemFileView& v);
    void clearSystemRows();
    // The file in chunks; empty unless the card was lost midway, then what to show instead.
    QString readInChunks();
    void showFileReadInChunks(const QString& stopped);
    void readThreeBlocks();
    QString decoded(const QString& message);
    void toggleIfFollowing();

    IsoDepRequest& request_;
    IsoDepEngine& engine_;
    QString reference_;
    SystemLayout layout_;
    int maxReadLength_;
    Type4Variant variant_;
    Type4PaneState s_;
};

}  // namespace type4a
