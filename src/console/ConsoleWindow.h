#pragma once

// The reader-chip command console: pick a command of the chip, edit its frame
// byte by byte, send it, read the decoded answer and the log. One design for the
// three reader chips; the chip's row of the chip table sets it up, and a chip's
// own window class overrides only where its console behaves differently.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "console/AnswerDecoding.h"
#include "console/ChipTable.h"
#include "console/ConsoleFrames.h"
#include "console/FieldDiagram.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"

#include "shell/WidgetsForward.h"

namespace tw {
class ReaderLink;
struct ReaderResult;
}

// No option of the group stays chosen.
void DeselectAll(const std::array<QRadioButton*, 10>& options);

class ReaderChipConsole : public QWidget {
    Q_OBJECT
public:
    ~ReaderChipConsole() override;

    const tw::console::ChipVariant& variant() const { return variant_; }
    tw::ExchangeLog& log() { return log_; }

    // ---- choices made from code run the same handler as the user's click ----
    // Makes the entry with this text current and runs the command selection.
    bool chooseCommand(const QString& entryText);
    // Chooses the option button and runs its handler (also when it was chosen already).
    static void choose(QRadioButton* option);
    // Picks the list item and runs the list's handler.
    static void pick(QComboBox* list, const QString& item);

    // ---- handlers ----
    void Form_Load();
    void cboQA70NX_CommandList_Click();
    void cmdClearLog_Click();
    void cmdSaveLog_Click();
    int DEMO_QA70NX_A_reconnect_UserInterface();

    void cmdSendCommandCode02_Click();
    void cmdSendCommandCode07_Click();
    void cmdSendCommandCode0D_Click();
    void cmdSendCommandCodeXX_Click();
    void cmdEcho_Click();
    void cmdSendIRQPulse_Click();
    void cmdNegativePulseOn_SPI_NSS_Click();
    void cmdListen_Echo_Click();
    void cmdListen_PollingReading_Click();

    void OptProtocolCode_Click(int index);
    void ParamList_Click(int list);   // every byte-0 and byte-1 list
    void txtBitsByte0_LostFocus(int index);
    void txtCode02Frame_LostFocus(int index);
    void txtByte0Configuration_LostFocus();
    void txtByte1Configuration_LostFocus();
    void txtByte12Configuration_LostFocus(int index);
    void txtFelicaByte23Configuration_LostFocus(int index);
    void chkiso18092_SlotCounterByte1_Click();
    void OptByte12optional_Click();
    void OptFelicaByte23optional_Click();

    void optIDLEframe_Click(int index);
    void txtCode07Frame_LostFocus(int index);

    void OptCommad0D_Click(int index);
    void OptCommad0Dstate_Click(int index);
    void txtCode0DFrame_LostFocus(int index);

    void OptPollfieldOption_Click(int index);
    void optCmd08ReadRegister_Click(int index);
    void optCmd09WriteRegister_Click(int index);
    void txtCodeXXFrame_LostFocus(int index);
    void txtCodeXXFrameData_LostFocus();

    // ---- controls ----
    QComboBox* cboQA70NX_CommandList = nullptr;
    QWidget* Frame2 = nullptr;
    tw::LogView* rtfLogEdit = nullptr;   // named after the chip (rtfQB70NXLogEdit ...)
    QPushButton* cmdSaveLog = nullptr;
    QPushButton* cmdClearLog = nullptr;

    // generic panel
    QGroupBox* FraCommandCodeXX = nullptr;
    QLabel* lblCommandCodeXX = nullptr;
    std::array<QLineEdit*, 5> txtCodeXXFrame{};
    std::array<QLabel*, 5> lblCmdCodeXX{};
    QLineEdit* txtCodeXXFrameData = nullptr;
    QLabel* lblDataCmdCode09 = nullptr;
    QFrame* lineDataHCommandCode09 = nullptr;
    QGroupBox* FraCmd03PollfieldOptions = nullptr;
    std::array<QRadioButton*, 4> OptPollfieldOption{};
    QGroupBox* FraCmd05AdditionalButtons = nullptr;
    QPushButton* cmdListen_Echo = nullptr;
    QPushButton* cmdListen_PollingReading = nullptr;
    QLineEdit* txtAnswerListen_Echo = nullptr;
    QLineEdit* txtAnswerListen_PollingReading = nullptr;
    QGroupBox* fraCmd08SelectRegister = nullptr;
    std::array<QRadioButton*, 2> optCmd08ReadRegister{};
    QGroupBox* fraCmd09SelectRegister = nullptr;
    std::vector<QRadioButton*> optCmd09WriteRegister;   // this chip's presets, in its order
    QGroupBox* FraCommandCode0Abaudrate = nullptr;
    QLabel* lblCommand02Uart = nullptr;
    QPushButton* cmdSendCommandCodeXX = nullptr;
    QLineEdit* txtCommandCodeXXRequest = nullptr;
    QLineEdit* txtCommandCodeXXAnswer = nullptr;
    std::array<QLineEdit*, 5> txtCommandCodeXXAnswerExplain{};

    // protocol-select panel
    QGroupBox* FraCommandCode02 = nullptr;
    std::array<QLineEdit*, 7> txtCode02Frame{};
    QLabel* lblReaderProtocol = nullptr;
    QLabel* lblCardProtocol = nullptr;
    std::array<QRadioButton*, tw::console::kProtocolOptionCount> OptProtocolCode{};
    QGroupBox* FraByte0Config = nullptr;
    QLabel* txtLabelByte0 = nullptr;
    std::array<QLineEdit*, 8> txtBitsByte0{};
    QLineEdit* txtByte0Configuration = nullptr;
    std::array<QLabel*, 2> lblBitsByte0{};
    tw::console::FieldDiagram* fieldDiagramByte0 = nullptr;  // connectors, brackets and stubs
    std::array<QComboBox*, tw::console::kParamListCount> paramList{};   // by ParamListId
    QComboBox* list(tw::console::ParamListId id) const { return paramList[size_t(id)]; }
    QGroupBox* FraByte1Config = nullptr;
    QCheckBox* chkiso18092_SlotCounterByte1 = nullptr;
    std::array<QLineEdit*, 8> txtBitsByte1{};
    QLineEdit* txtByte1Configuration = nullptr;
    QGroupBox* FraByte12Config = nullptr;
    QCheckBox* OptByte12optional = nullptr;
    std::array<QLineEdit*, 2> txtByte12Configuration{};
    std::array<QLabel*, 2> lblByte12{};
    QGroupBox* FraFelicaByte23Config = nullptr;
    QCheckBox* OptFelicaByte23optional = nullptr;
    std::array<QLineEdit*, 2> txtFelicaByte23Configuration{};
    QLabel* lblFelicaByte23 = nullptr;
    QPushButton* cmdSendCommandCode02 = nullptr;
    QLabel* lblCommandCode02Request = nullptr;
    QLabel* lblCommandCode02Answer = nullptr;
    QLineEdit* txtCommandCode02Request = nullptr;
    QLineEdit* txtCommandCode02Answer = nullptr;
    std::array<QLineEdit*, 3> txtCommandCode02AnswerExplain{};

    // idle panel
    QGroupBox* FraCommandCode07 = nullptr;
    std::array<QLineEdit*, 16> txtCode07Frame{};
    std::array<QLabel*, 16> lblCmd07Byte{};
    QGroupBox* FraIdleDatasheetExamples = nullptr;
    std::array<QRadioButton*, 6> optIDLEframe{};
    QPushButton* cmdEcho = nullptr;
    QPushButton* cmdSendIRQPulse = nullptr;
    QPushButton* cmdNegativePulseOn_SPI_NSS = nullptr;
    QLineEdit* txtEchoAnswer = nullptr;
    QLineEdit* txtSendIRQPulseAnswer = nullptr;
    QLineEdit* txtNegPulse_SPI_NSS_Answer = nullptr;
    QPushButton* cmdSendCommandCode07 = nullptr;
    QLineEdit* txtCommandCode07Request = nullptr;
    QLineEdit* txtCommandCode07Answer = nullptr;
    std::array<QLineEdit*, 2> txtCommandCode07AnswerExplain{};

    // anticollision-filter panel
    QGroupBox* FraCommandCode0D = nullptr;
    std::array<QLineEdit*, 17> txtCode0DFrame{};
    std::array<QLabel*, 4> lblCmd0DByte{};
    QLabel* lblCmd0DByteState = nullptr;
    QLabel* lblUIDcascadelevel1 = nullptr;
    QLabel* lblUIDcascadelevel2 = nullptr;
    QLabel* lblUIDcascadelevel3 = nullptr;
    std::array<QRadioButton*, 6> OptCommad0D{};
    QGroupBox* fraACFilterStates = nullptr;
    QGroupBox* FraStates = nullptr;
    std::array<QRadioButton*, 10> OptCommad0Dstate{};
    QPushButton* cmdSendCommandCode0D = nullptr;
    QLineEdit* txtCommandCode0DRequest = nullptr;
    QLineEdit* txtCommandCode0DAnswer = nullptr;
    std::array<QLineEdit*, 3> txtCommandCode0DAnswerExplain{};

    // ---- state of the window ----
    QString strPreviousCommandEntry;
    std::map<QString, QStringList> strSavedFrame;   // by command code
    std::map<QString, QString> strSavedData;        // by command code (04, 06, 09)
    QString strSavedAccAValue;
    QString strSavedArcBValue;
    // The poll field's optional bytes <Flags>, <Presc>, <Timer>: kept while
    // other commands use the shared boxes, shown again by the option.
    std::array<QString, 3> strPollFieldBytes{"00", "00", "00"};
    // The protocol code of the last select the chip accepted: how the reader
    // ends a SendRecv answer follows it (tw::console::AnswerTrailer).
    QString strSelectedProtocol;

protected:
    void closeEvent(QCloseEvent* event) override;
    explicit ReaderChipConsole(tw::console::Chip chip, QWidget* parent = nullptr);

private:
    // Panel of one send button: its boxes and what it shows.
    struct SendPanel {
        QLineEdit* request;
        QLineEdit* answer;
        QLineEdit* const* explain;
        int explainCount;
        tw::console::ErrorStyle errorStyle;
    };
    void buildWindow();
    QWidget* buildGenericPanel();
    QWidget* buildProtocolSelectPanel();
    QWidget* buildIdlePanel();
    QWidget* buildAcFilterPanel();
    QLineEdit* makeByteBox(const QString& name, std::function<void()> onLeave, bool bitBox = false);
    QLineEdit* makeAnswerLine(const QString& name);
    // The request, answer and explanation rows of a send panel.
    QGridLayout* answerRows(QWidget* panel, const QString& code, QLineEdit*& request, QLineEdit*& answer,
                            QLineEdit** explain, int count, QLabel** requestLabel = nullptr,
                            QLabel** answerLabel = nullptr);

    void resetPanels();
    void showGenericCommand(const tw::console::CommandRow& row);
    void saveGenericFrame(const QString& code);
    void showProtocolOptions();
    void layoutAcFilterLabels(int labels);

    // The send procedure common to the four send buttons.
    bool sendFrame(const SendPanel& panel, const tw::console::Request& request,
                   const std::function<tw::console::ExplainLines(const QString&)>& explain);
    void showExplanation(const SendPanel& panel, const tw::console::ExplainLines& lines);
    void clearPanel(const SendPanel& panel);
    // A direct reader-library button.
    void directCall(const std::function<tw::ReaderResult()>& call, QLineEdit* answerBox,
                    const QString& keyword);
    // A pulse on one of the chip's pins: a wire beside the USB transfer, so it
    // starts no run and reaches the chip while the board waits inside a call,
    // this console's own Idle included (the host wakes the sleeping chip so).
    void pinPulse(const std::function<tw::ReaderResult()>& call, QLineEdit* answerBox, const QString& keyword);
    void showDirectCall(const std::function<tw::ReaderResult()>& call, QLineEdit* answerBox,
                        const QString& keyword);
    void refuse(const QString& message);
    // Link check after a selection: two handle checks; reconnect when both say lost.
    void checkLink();

    // Protocol-select helpers.
    std::array<QString, 8> bitBoxes(const std::array<QLineEdit*, 8>& boxes) const;
    void rebuildByte0();
    void rebuildByte1();
    // An optional pair of parameter bytes ticked on or off: its boxes, the length, its request boxes.
    void toggleOptionalPair(QCheckBox* check, const std::array<QLineEdit*, 2>& boxes, int firstFrameBox);
    void setByteBoxVisible(int index, bool visible);
    // Shows exactly the request boxes the length box names: what is sent is
    // what the row shows.
    void showSentBoxes();
    void showCode02Row();
    int bitEditorProtocol() const;
    void setBitEditorProtocol(int option);
    QStringList& protocolBits(int option);

    // Generic panel helpers.
    int selectedPollFieldOption() const;
    void showPollFieldOption(int index);
    void keepPollFieldBytes();
    int selectedWritePreset() const;   // WritePresetId, or -1
    void applyValueBoxRule();
    QString currentCommandCode() const;

    tw::console::ChipVariant variant_;
    int shownPollFieldOption_ = -1;   // the option whose boxes are on screen; -1 when 03 is not
    tw::ExchangeLog log_;
    std::unique_ptr<tw::ReaderLink> link_;
    tw::BusyState busy_;
    SendPanel panel02_{}, panel07_{}, panel0D_{}, panelXX_{};
};

// The three consoles: one design, the chip chosen by the class.
class frmQA70NX_UserInterface : public ReaderChipConsole {
    Q_OBJECT
public:
    explicit frmQA70NX_UserInterface(QWidget* parent = nullptr);
};

class frmQB70NX_UserInterface : public ReaderChipConsole {
    Q_OBJECT
public:
    explicit frmQB70NX_UserInterface(QWidget* parent = nullptr);
};

class frmQC70NX_UserInterface : public ReaderChipConsole {
    Q_OBJECT
public:
    explicit frmQC70NX_UserInterface(QWidget* parent = nullptr);
};
