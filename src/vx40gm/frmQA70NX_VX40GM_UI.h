#pragma once

#include <array>
#include <functional>
#include <optional>

#include "widgets/BlockRangeBoxes.h"
#include "iso15693/Iso15693FamilyWindow.h"
#include "vx40gm/Vx40gmFrames.h"

#include "shell/WidgetsForward.h"

// The window of the VX40GM512 and VX40GM02K ISO15693 tags: set-up by the reader's tier,
// the reader link with its data rate, modulation and fast mode, inventory and the board's
// anticollision (cumulative too), Initiate and Inventory Initiated, tag states, single and
// multiple block reads with the sixteen-line memory view, Inventory Read, the "Data in
// Page" write panel with its dispatcher, system information and any typed frame.
class frmQA70NX_VX40GM_UI : public Iso15693FamilyWindow {
    Q_OBJECT
public:
    explicit frmQA70NX_VX40GM_UI(QWidget* parent = nullptr);
    ~frmQA70NX_VX40GM_UI() override;

    static constexpr const char* kDesignCaption = "   VX40GM  user interface  ";

    int iDataRateCurrent() const { return link_.DataRateCode; }

    // ---- window members ----
    qint32 lCumulativeTagCount = 0;

    // ---- request, answer, explanation ----
    QLineEdit* txt_VX40GM_request;
    QLineEdit* txt_VX40GM_answer;
    QLineEdit* txt_VX40GM_answer_Explanation;

    // ---- log frame ----
    std::array<QPushButton*, 2> cmdSendEOF;  // 0 in the log frame, 1 on the USER AREA page
    tw::LogView* rtfVX40GMLogEdit;

    // ---- tab strip: tab n shows FraMode[n], 1 to 6 ----
    std::array<QWidget*, 7> FraMode {};

    // ---- INVENTORY ----
    QPushButton* cmdAntiCollisionVX40GM;
    QPushButton* cmdAntiCollisionVX40GM_NoErase;
    QLineEdit* txt_VX40GM_AnyFrame;
    QPushButton* cmd_VX40GM_SendFrame;

    // ---- USER AREA ----
    QGroupBox* FraReadMultilpleAddressRow;
    std::array<QLineEdit*, 2> txtUserReadMultipleAddress;
    QPushButton* cmdInventoryRead;
    QGroupBox* FraInventoryReadOptions;
    QCheckBox* chkInventoryReadAFIOptions;
    QLineEdit* txtInventoryReadOptionalAFI;
    std::array<QRadioButton*, 2> optInventoryReadSlot;
    QGroupBox* FraInventoryReadParameters;
    QLineEdit* txtInventoryReadMaskLenght;
    std::array<QLineEdit*, 8> txtInventoryReadMaskValue;
    QListWidget* lstTransponderUIDinventoryRead;
    QLabel* lblLockBlockNumber;

    // ---- CONFIGURATION ----
    QLabel* lblConfigID;

    // ---- EAS ----
    QPushButton* cmdSetEAS;
    QPushButton* cmdResetEAS;
    QPushButton* cmdLockEAS;
    std::array<QPushButton*, 2> cmdEnableEAS;  // "option flag=0", "option flag=1"
    QLabel* lblMaskEnableEAS;
    QComboBox* cboMaskEnableEAS;
    QLabel* lblEASiDenableEAS;
    std::array<QLineEdit*, 2> txtEASiDenableEAS;
    QPushButton* cmdShowWriteEASiD;
    QPushButton* cmdShowWriteEASconfig;
    QGroupBox* FraAddressRow_AES;
    std::array<QLineEdit*, 2> txtUserSingleAddress_AES;
    QPushButton* cmdShowWriteSingleBlockData_AES;
    QPushButton* cmdReadSingleBlock_AES;          // hidden by design
    QGroupBox* FraReadMultipleAddressRow_AES;     // hidden by design, with what it holds
    std::array<QLineEdit*, 2> txtUserReadMultipleAddress_AES;
    QComboBox* cboReadMultipleBlocksNumber_AES;
    QPushButton* cmdReadMultipleBlocks_AES;
    QPushButton* cmdStopCommand_AES;              // shown only while an EAS-area read runs
    QPushButton* cmdReadSignature;  // hidden by the load

    // ---- KILL (designed as the password tab; the load hides all but Kill and Lock Kill) ----
    QPushButton* cmdGetRandomNumber;
    QLabel* lblRandomNumberValue;
    std::array<QLineEdit*, 2> txtRandomNumber;  // 1 holds R1 (left), 0 holds R0
    QLabel* lblRndNumberValid;
    QLabel* lblPasswordNumber;
    QPushButton* cmdShowKill;
    QPushButton* cmdShowLockKill;
    QPushButton* cmdShowEnableUntraceableMode;

    // ---- memory view and write panel ----
    QGroupBox* fraPageWrite;
    QPushButton* cmdCancelWriteUser;

    // ---- window ----
    void Form_Load();
    void EnableTagCommands(bool enabled) override;
    void chkLoop_Click();

    // ---- reader link ----
    QString ISO15693_ErrorCodeText(const QString& code) const;
    void cmdSendEOF_Click(int index);

    // ---- inventory ----
    void cmdInventory_Click() override;
    void cmdAntiCollisionVX40GM_Click();
    void cmdAntiCollisionVX40GM_NoErase_Click();
    void ShowInventoryMaskBoxes();
    void ShowInventoryReadMaskBoxes();
    void cmdInitiate_Click();
    void cmdInventoryInitiated_Click();
    void cmdInventoryRead_Click();

    // ---- states and block reads ----
    void cmdSelect_Click() override;
    void cmdResetToReady_Click() override;
    void cmdStayQuiet_Click() override;
    void ISO15693_Select(const QString& uid);
    void ISO15693_ResetToReady();
    void ISO15693_StayQuiet();
    void cmdReadSingleBlock_Click() override;
    void cmdReadMultipleBlocks_Click() override;
    qint32 ISO15693_ReadSingleBlock(qint32 firstBlock, qint32 blockCount, qint32 blockBytes);
    qint32 ISO15693_FastReadSingleBlock(qint32 firstBlock, qint32 blockCount, qint32 blockBytes);
    qint32 ISO15693_ReadMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes);
    qint32 ISO15693_FastReadMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes);
    void lstReadView_KeyDown(int keyCode);
    void txtUserSingleAddress_LostFocus(int index);
    void txtUserReadMultipleAddress_LostFocus(int index);

    // ---- write panel ----
    void cmdShowWriteSingleBlockData_Click();
    void SetupBlockWriteBoxes(int byteCount);
    void mskFillPage_LostFocus();
    void cmdWriteUser_Click();
    void cmdCancelWriteUser_Click();
    void ISO15693_WriteSingleBlock(qint32 blockNumber, const QString& data);

    // ---- free frame, system information, "Detected Tag :" ----
    void cmd_VX40GM_SendFrame_Click();
    void txt_VX40GM_AnyFrame_LostFocus();
    void cmdGetSystemInfo_Click() override;

    // ---- block locks, block security status, AFI and DSFID ----
    void cmdLockBlock_Click() override;
    void cmdGetMultipleBlockSecurityStatus_Click() override;
    void ISO15693_LockBlock(qint32 blockNumber);
    qint32 ISO15693_GetMultipleBlockSecurityStatus(qint32 firstBlock, qint32 blockCount);
    void cmdWriteAFI_Click() override;
    void cmdLockAFI_Click() override;
    void ISO15693_LockAFI();
    void cmdWriteDSFID_Click() override;
    void cmdLockDSFID_Click() override;
    void ISO15693_LockDSFID();

    // ---- random number, passwords, kill, untraceable mode, signature ----
    // Write modes of the "Data in Page" frame that send one command.
    enum WriteMode {
        kWritePassword = 5, kPresentPassword = 7, kWriteEasId = 8, kWriteEasConfig = 9, kEnableUntraceableMode = 10,
        kKill = 11, kLockKill = 13, kWriteConfiguration = 14, kEasAreaWrite = 15
    };
    void cmdGetRandomNumber_Click();
    qint32 ISO15693_GetRandomNumber(qint32 rows, qint32 rowBytes);
    void txtRandomNumber_LostFocus(int index);
    void cboPasswordNumber_Click();
    void cmdShowPresentPasswordData_Click();
    void cmdShowWritePasswordData_Click();
    void ISO15693_PresentPassword(const QString& passwordNumber, const QString& password, int byteCount);
    void ISO15693_WritePassword(const QString& passwordNumber, const QString& password, int byteCount);
    void cmdShowKill_Click();
    void cmdShowLockKill_Click();
    void cmdShowEnableUntraceableMode_Click();
    qint32 ISO15693_Kill(const QString& passwordNumber, const QString& password, int byteCount);
    void ISO15693_LockKill(const QString& passwordNumber, const QString& value, int byteCount);
    qint32 ISO15693_EnableUntraceableMode(const QString& parameter, int byteCount);
    void cmdReadSignature_Click();
    qint32 ISO15693_ReadSignature(qint32 entries, qint32 entryBytes);
    // Bytes of the password modes' one box: 8 for the 64-bit area 1 password, else 4.
    int PasswordBytes() const;
    // The password number byte the list's text chooses ("00" to "03"), empty for none.
    QString PasswordNumberCode() const;

    // ---- configuration registers ----
    void cmdReadConfig_Click();
    void cmdReadALLConfig_Click();
    void cmdShowWriteConfig_Click();
    qint32 ISO15693_ReadConfigurationBytes(qint32 pointer, qint32 entryCount, qint32 entryBytes);
    qint32 ISO15693_WriteConfiguration(const QString& pointer, const QString& data, qint32 byteCount);

    // ---- EAS and the EAS area ----
    void cmdSetEAS_Click();
    void cmdResetEAS_Click();
    void cmdLockEAS_Click();
    void cmdEnableEAS_Click(int index);
    void cboMaskEnableEAS_Click();
    void cmdShowWriteEASiD_Click();
    void cmdShowWriteEASconfig_Click();
    void cmdShowWriteSingleBlockData_AES_Click();
    void cmdReadSingleBlock_AES_Click();
    void cmdReadMultipleBlocks_AES_Click();
    void cmdStopCommand_AES_Click();
    void ISO15693_SetEAS();
    void ISO15693_ResetEAS();
    void ISO15693_LockEAS();
    qint32 ISO15693_EnableEAS(qint32 lineCount, qint32 bytesPerLine, int optionFlagIndex);
    qint32 ISO15693_WriteEASID(const QString& data, qint32 byteCount);
    qint32 ISO15693_WriteEASConfiguration(const QString& data, qint32 byteCount);

    // The controls the fast mode switches off (and EnableTagCommands leaves alone then).
    QList<QWidget*> FastModeControls() const;

protected:
    void PaneShown(int pane) override;
    void ShowFastForms(bool fast) override;
    void EndLoopsOnUnload() override;
    void ResetTagCounts() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildInventoryPage();
    QWidget* buildInfoPage();
    QWidget* buildUserAreaPage();
    QWidget* buildConfigurationPage();
    QWidget* buildEasPage();
    QWidget* buildEasAreaRows(QWidget* page);
    QWidget* buildKillPage();
    void loadKillPage();
    void connectKillPage();
    void buildWritePanel();
    void connectHandlers();
    void fillLists();
    void fillConfigurationGrid();
    void readerSetUp();
    void echoOnce();

    // ---- the command layer ----
    quint8 commandFlags(bool takesOption) const;
    QString uidIfAddressed() const;
    // A command whose requests carry the UID needs a picked tag: else the refusal under
    // `title` (the address rule of the family), and false.
    bool requireUid(bool carriesUid, const QString& title);
    // The log title of a block read, single or multiple, in the form "Fast data rate" asks.
    QString readTitle(bool multiple) const;
    // One exchange of a command procedure: the explanation box emptied first, then the
    // request sent with the repair of a lost link, shown, logged and checked.
    iso15693::Exchange runCommand(const QString& request, const QString& title, bool acceptLong = false,
                                  const QVector<tw::MaskRange>& mask = {});
    // The verdict of an action command (state commands, writes): "OK"/"HS" and the text.
    void actionVerdict(const iso15693::TagAnswer& answer);

    // A protection command whose answer is the tag's flags byte: how its outcome shows.
    struct ShortCommand {
        QString code;
        QString parameters;
        QString title;
        QString successLine = QStringLiteral("(00) No error during Prog sequence");
        bool keepsResultLine = true;  // adds its result line to gTagMemory
        bool setsHs = true;           // "HS" on a tag error
        bool showsMissing = false;    // a missing answer shows in the explanation box too
        int secretBytes = 0;          // the request's last bytes never shown nor logged
    };
    // Sends it (custom codes from A0 on carry the maker code) and shows the outcome;
    // returns the characters of the tag frame, 0 without one.
    qint32 shortCommand(const ShortCommand& command);
    // A command whose answer carries data: `entries` buffer entries of `entryBytes` bytes
    // cut from it (one byte more each under the Option flag), "Data = " and the entries in
    // the explanation box; the characters of the tag frame when it answered 00, else 0.
    // `option` sets or clears the Option flag whatever its box says (Enable EAS).
    qint32 longCommand(const QString& code, const QString& parameters, const QString& title, qint32 entries,
                       qint32 entryBytes, std::optional<bool> option = std::nullopt);
    // The same with the answer cut by `cut`, gTagMemory kept as it is (the entries added).
    qint32 longCommand(const QString& code, const QString& parameters, const QString& title,
                       const std::function<vx40gm::BlockRead(const iso15693::TagAnswer&)>& cut,
                       std::optional<bool> option = std::nullopt);
    static ShortCommand SecretCommand(const char* code, const QString& passwordNumber, const QString& password,
                                      const char* title);
    void passwordCommand(const char* code, const char* title, const QString& sequence, const QString& passwordNumber,
                         const QString& password);
    // A one-byte number typed as exactly two hex digits, else the address warning.
    static bool CheckHexByte(const QString& text);
    // gReadViewTop 1, and one line per buffer entry, each behind `prefix`.
    QStringList bufferLines(const QString& prefix);
    // Opens the "Data in Page" panel for a write mode once both boxes of `checked` hold
    // valid addresses; `locked` is the box kept read-only while it is open.
    void openWritePanel(int mode, const QString& writeCaption, const QString& frameCaption, int bytes,
                        const std::array<QLineEdit*, 2>& checked, QLineEdit* locked);
    void easCommand(const QString& title, const std::function<void()>& procedure);
    void easAddressLostFocus(QLineEdit* box);
    void fillEasView(qint32 first, qint32 count);
    void fillConfigurationCells(int pointer, const QString& entry);

    // The AFI and DSFID writes and locks: no result line in gTagMemory.
    static ShortCommand IdentifierCommand(const char* code, const QString& value, const char* title);
    // The EAS commands; the writes also show a missing answer in the explanation box.
    static ShortCommand EasCommand(const char* code, const QString& parameters, const char* title, bool showsMissing);
    // The handler frame of the locks: commands off and hourglass while `procedure` runs.
    void lockHandler(const std::function<void()>& procedure);
    void stateCommand(const QString& code, const QString& uid, const QString& title);
    // Block numbers run on at 0 after `wrapMask` (the last block, or FF in the EAS area).
    qint32 readSingleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes, bool fast, qint32 wrapMask);
    qint32 readMultipleBlocks(qint32 firstBlock, qint32 blockCount, qint32 blockBytes, bool fast);

    // ---- inventory helpers ----
    quint8 inventoryFlags(QCheckBox* afi, QRadioButton* oneSlot) const;
    // nullopt when the mask length box is empty (nothing can be sent), or when a box is
    // not whole hex bytes (the request refused under `title`, the window says why).
    std::optional<QString> inventoryRequest(const QString& code, bool custom, QCheckBox* afi, QLineEdit* afiBox,
                                            QRadioButton* oneSlot, QLineEdit* maskLength,
                                            const std::array<QLineEdit*, 8>& masks, const QString& title) const;
    void addTagLine(const QString& number, const iso15693::InventoryTag& tag);
    void listInventoryAnswer(const iso15693::TagAnswer& answer);
    void optionBoxLostFocus(QLineEdit* box);
    void anticollision(bool cumulative);
    void initiateCommand(bool inventory);
    bool inventoryRead(qint32 firstBlock, qint32 blockCount, qint32 blockBytes, bool fast);

    // ---- range reads and the view ----
    // Runs a block-tab read: view disabled, commands off, STOP shown, write panel closed,
    // the row's boxes locked; `read` returns false when it ended by STOP. The EAS tab's rows
    // take any block number (modulo 256) and stop with that tab's own STOP.
    void runRangeRead(const std::array<QLineEdit*, 2>& row, const std::function<bool()>& read, bool easArea = false);
    void fillView(qint32 first, qint32 count, int addressDigits);
    void lockRow(const std::array<QLineEdit*, 2>& row, QComboBox* countList, bool locked);
    void closeWritePanel();
    void unlockAddressBoxes();
    // The dispatcher's common end: the frame closed, everything enabled again.
    void endWritePanel();
    // The "Data in Page" frame in a write mode that sends one command (Write pressed).
    void writeOneCommand(int mode);
    // Kill and Lock Kill: the warning, then the frame.
    void showKillPanel(int mode);
    // Opens the frame for a mode of the password tab: caption, boxes, focus.
    void openSecretPanel(int mode, const QString& writeCaption, const QString& frameCaption, int byteCount);
    // The tab buttons that send at once (Get Random Number, Read signature, the
    // configuration reads, EAS, Lock Block): commands off, write panel closed, the list
    // shown, the result label emptied while `procedure` runs. The lines it returns take
    // the place of the list's in one step at its end (none where it filled the memory view
    // itself, or the window closed meanwhile).
    void listedRead(const std::function<std::optional<QStringList>()>& procedure);

    int viewAddressDigits_ = 2;
    QButtonGroup* dataRateGroup_ = nullptr;
    QButtonGroup* pourcentGroup_ = nullptr;
};
