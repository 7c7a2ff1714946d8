#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

#include "shell/Memoire.h"
#include "shell/Product.h"

class QTextEdit;

namespace tw {

// The one program-wide record. Every window reads and writes its fields
// directly. All fields start as zero, false, empty or no object; the main
// window's start-up gives the start values.
struct AppState {
    // ---- reader and board identity (detection) ----
    QString gReaderIdn;          // "IDN = " + identification; last char = chip revision
    QString gMcuRevision;        // board firmware revision, decimal bytes joined by "."
    QString gHardwareVersion;    // first six characters: board code
    QString gBoardName;          // display name of the detected board
    qint32 gDllRevision = 0;     // library revision as a number (1.2 -> 12)
    bool gBoardMissing = false;

    // ---- detection and chip choice ----
    bool gDetectionPending = false;
    bool gChipChosen = false;
    bool gChipIsQA70NX = false;
    bool gChipIsQB70NX = false;
    bool gChipIsQC70NX = false;

    // ---- console choice ----
    bool gConsoleIsQA70NX = false;
    bool gConsoleIsQB70NX = false;
    bool gConsoleIsQC70NX = false;

    // ---- selected product and memory geometry ----
    Product gProduct;
    Memoire gTagMemory;
    qint32 gMemorySizeBytes = 0;
    quint8 gBlockSizeBytes = 0;
    qint32 gLastPageIndex = 0;
    qint32 gLastByteAddress = 0;

    // ---- working state of the open block tag window ----
    quint8 gAddressBytes = 0;
    qint16 gWriteUserMode = 0;
    bool gRangeOpRunning = false;
    qint16 gCurrentTab = 0;
    quint8 gCmdBlockBytes = 0;
    qint32 gReadViewTop = 0;
    qint32 gMaxBlocksPerRead = 0;
    quint8 gRequestFlagsBase = 0;
    QString gSelectedUidLsbFirst;
    QString gDemoCommandCode;
    QStringList gCompareMismatchLines; // indexed 0 .. gLastByteAddress
    qint32 gCompareResult = 0;

    // ---- run-control and loop flags (polled after every yield) ----
    bool gStopRequested = false;
    bool gAutoLoop = false;
    bool gScriptLoop = false;
    bool gFelicaLoop = false;
    bool gIso14443BLoop = false;
    bool gReqbLoop = false;
    bool gEmulationStop = false;
    bool gStopFileTransfer = false;

    // ---- window-open flags ----
    bool gWinOpenIso14443BNfc = false;
    bool gWinOpenZT52B = false;
    bool gWinOpenRats = false;
    QString gLastAts;            // the type-4A window's last ATS (hex, CRC included) or empty
    bool gWinOpenType4A = false;
    bool gWinOpenType4B = false;

    // ---- exchange with the access-code dialog ----
    QString gPasswordText;
    bool gPasswordPending = false;
    bool gPasswordAccepted = false;
    qint16 gPasswordTries = 0;

    // ---- user settings ----
    QString gLastFolder;         // start folder of file dialogs (ends with '/')
    QString gLastLogFolder;      // start folder of Save Log dialogs (stays empty)
    QString gBackColorText;      // background colour as "&h" + 8 hex digits or decimal
    QString gDecimalSeparator;

    // ---- ISO14443-A tuning values ----
    QString gIso14443aModGain;   // "D3" at start
    QString gIso14443aTimerW;    // "58" at start

    // ---- log labels (set by the start-up; see SetLogLabels) ----
    QString gDllKwSendReceive;
    QString gDllKwCVCmd;
    QString gDllKwSelect;
    QString gDllKwUSBhandlecheck;
    QString gDllKwUSBconnect;
    QString gDllKwGetHardwareVersion;
    QString gDllKwGetMCUrev;
    QString gDllKwGetDLLrev;
    QString gDllKwFieldOff;
    QString gDllKwEcho;
    QString gDllKwResetSPI;
    QString gLogLabelConfiguration;
    QString gLogLabelRfOff;

    // ---- script tool values ----
    QString gBRNQChipId;
    QString gScriptUid;
    QString gScriptBadUid;
    QString gScriptPwd1;
    QString gScriptPwd2;
    QString gScriptPwd3;
    QString gScriptPwd4;

    // ---- console bit-editor state ----
    qint16 gBitEditorProtocol = 0;             // 1..7, 99 when none
    std::array<QStringList, 8> gProtocolBits;  // index = protocol option 1..7; eight "0"/"1" each

    // ---- text panes published by the open windows (null when closed) ----
    QPointer<QTextEdit> gDynTagLogBox;
    QPointer<QTextEdit> gR2hDemoBox;
    QPointer<QTextEdit> gNdefLogBox;
    QPointer<QTextEdit> gNdefMessageBox;
    QPointer<QTextEdit> gVcardTextBox;
    QPointer<QTextEdit> gIso14443ALogBox;

    // The thirteen constant log labels.
    void SetLogLabels();
    // Everything back to the program-start values (zero, false, empty); tests use it.
    void Reset();
};

// The one record, created on first use.
AppState& App();

} // namespace tw
