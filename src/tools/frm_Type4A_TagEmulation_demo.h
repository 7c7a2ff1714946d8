#pragma once

// The type 4A tag emulation demo: the QB70NX or QC70NX chip set up for card
// emulation with the chosen UID, ATQA and SAK, then a loop that listens,
// hands each received frame to the emulated tag and sends its answer, until
// the user stops it. The emulated tag serves the message composed here.

#include <QFile>
#include <QHash>
#include <QString>
#include <QWidget>

#include <array>

#include "widgets/composer/NdefComposerHost.h"
#include "shell/ReaderLibrary.h"
#include "shell/Busy.h"
#include "shell/WidgetsForward.h"
#include "tools/Type4AEmulation.h"
#include "shell/WindowRegistry.h"

class NdefComposerPanel;

class frm_Type4A_TagEmulation_demo : public QWidget, public tw::HoldsCloseWhileRunning, public NdefComposerHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return busy_.busy(); }
    explicit frm_Type4A_TagEmulation_demo(QWidget* parent = nullptr);
    ~frm_Type4A_TagEmulation_demo() override;

    // The log file, in the user's data folder.
    static QString LogFilePath();
    // What the pane shows of the log file at the stop: its last `lines` lines,
    // after a line saying how many earlier ones are left out (the file keeps
    // them all), so a long run does not freeze the window while it loads.
    static QString LogFileTail(const QString& path, int lines);
    static constexpr int kPaneLines = 10000;

    void Form_Load();
    void cmd_Activate_TagEmulation_Click();
    void cmdStopEmergency_Click();
    void cmdLogDisplayOnOff_Click();
    void cmd_ConfigureTag_NDEFmessage_Click();

    bool running() const { return busy_.busy(); }
    tw::tools::Type4AEmulatedTag& tag() { return tag_; }
    NdefComposerPanel* panel() const { return panel_; }
    bool gLogActive = false;

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString FrameName() const override { return QStringLiteral("TYPE 4A TAG EMULATION"); }
    QString WriteNDEFMessage(QString& message) override;

    // ---- controls ----
    QGroupBox* FraType4Aconfig;
    std::array<QLineEdit*, 7> txtEmulatedTagUID{};
    std::array<QLineEdit*, 2> txtEmulatedTagATQA{};
    QLineEdit* txtEmulatedTagSACK;
    QPushButton* cmd_Activate_TagEmulation;
    QPushButton* cmdStopEmergency;
    QPushButton* cmdLogDisplayOnOff;
    QLabel* lblWarningLogDisplay;
    QLabel* lblWarningNoAnswerFromQC70NX;
    QGroupBox* FraTagEmulationStart;
    QLineEdit* txtRequest;
    QLineEdit* txtAnswer;
    QTextEdit* RichTextBoxLog;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setLogWarningRed(bool red);
    QString IntroText() const;
    bool ResetLogFile();
    void showLogFile();
    void closeLogFile();

    // One reader-library exchange: request and answer shown, and logged
    // while the log is on. The idle polls of the loop are logged once per
    // change: an idle entry that repeats the last one of its label, with no
    // other entry between, is not written again.
    enum class Word { CVCmd, Idn, Select, ResetSpi, PollingReading };
    enum class Entry { Always, OncePerChange };
    void Exchange(const char* label, Word word, const QString& request, const QString& answer,
                  const QString& requestNote = {}, const QString& answerNote = {}, Entry entry = Entry::Always);
    QString ReaderResetSpi();
    QString ReaderEcho();
    void ReaderIdn();
    void SetTagEmulationMode();
    void SetRegisterAccA();
    void SetAcFilter();
    void AcFilterReturnHalt();
    void AcFilterReturnIdle();
    bool ReaderPollField();
    void ListenMode(Entry entry = Entry::Always);
    QString ReaderPollingReading();
    void SendResponse(const QString& answer);
    QString CVCmd(const char* label, const QString& request, Entry entry = Entry::Always);
    static QString AnswerOf(const tw::ReaderResult& result);

    void EmulationLoop();

    NdefComposerPanel* panel_;
    tw::tools::Type4AEmulatedTag tag_;
    tw::BusyState busy_;
    QFile logFile_;
    // The idle entries logged since the last other entry: label -> request and answer.
    QHash<QString, QString> idleLogged_;
};
