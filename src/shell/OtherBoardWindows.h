#pragma once

// The detection windows and about boxes made for the two other demonstration
// boards, built around the VX40GN5526 and VX40GN5520B reader ICs. Nothing in
// the program opens them; they are kept with the behaviour those boards need.

#include <QWidget>

#include "shell/AboutBox.h"
#include "shell/Detection.h"
#include "shell/WidgetsForward.h"

class MainForm;

namespace tw {
class ReaderLibrary;

// What sets the two boards apart.
struct OtherBoard {
    QString chip;              // B: "VX40GN5526"
    QString kit;               // K: "VX40GN5526-VOYAG"
    QList<int> boardLibraryMin;
    QString boardLibraryNeeded;
    QList<int> editorLibraryMin;
    QString editorLibraryNeeded;
    int firmwareMin = 0;       // firmware revision without its dots
    QString firmwareNeeded;
    bool fixedHardwareName = false;   // the VX40GN5526 names itself, whatever the board says
};
const OtherBoard& VX40GN5526Board();
const OtherBoard& VX40GN5520BBoard();

// Dotted revisions compared number by number from the left; false when the
// text is no dotted revision.
bool RevisionAtLeast(const QString& revision, const QList<int>& minimum, bool* ok);
} // namespace tw

class frmOtherBoardDetection : public QWidget {
    Q_OBJECT
public:
    frmOtherBoardDetection(const tw::OtherBoard& board, MainForm* mainForm, QWidget* parent = nullptr);

    QFrame* Frame1;
    QLineEdit* txtAnswer;
    QProgressBar* progressbarReaderDetect;
    QLabel* lblBoardDllRev;
    QLabel* lblDllRev;
    QLabel* lblMCUrev;
    QLabel* lblHardwareRev;
    QLabel* lblDetectionStatus;
    QLabel* lblDetectionOnGoing;
    QLabel* lblVersion;
    QLabel* lblProductName;
    tw::SplashTimer* tmrSplash;

    void Form_Load();
    void tmrSplash_Timer();
    void setTimerDriven(bool driven) { tmrSplash->setDriven(driven); }
    bool boardFound() const { return boardFound_; }
    // The binding the sequence calls: the program's, unless a test gives one.
    void useReader(tw::ReaderLibrary& reader) { reader_ = &reader; }

private:
    enum class Stage { Revision, UsbLink, Firmware, Hardware, Done };
    enum class Outcome { Ok, Failed, RuntimeError };
    Outcome runSequence(Stage* reached);
    void DetectReaderBoard();
    void laterTick();
    void appendStatusBar(const QString& text);
    void setInterval(int ms) { tmrSplash->setTickInterval(ms); }

    const tw::OtherBoard& board_;
    MainForm* main_;
    tw::ReaderLibrary* reader_;
    bool pending_ = false;
    bool boardFound_ = false;
};

class frmVX40GN5526_Detection : public frmOtherBoardDetection {
    Q_OBJECT
public:
    explicit frmVX40GN5526_Detection(MainForm* mainForm = nullptr, QWidget* parent = nullptr)
        : frmOtherBoardDetection(tw::VX40GN5526Board(), mainForm, parent) {}
};

class frmVX40GN5520B_Detection : public frmOtherBoardDetection {
    Q_OBJECT
public:
    explicit frmVX40GN5520B_Detection(MainForm* mainForm = nullptr, QWidget* parent = nullptr)
        : frmOtherBoardDetection(tw::VX40GN5520BBoard(), mainForm, parent) {}
};

class frmAbout_VX40GN5526 : public frmAbout {
    Q_OBJECT
public:
    explicit frmAbout_VX40GN5526(QWidget* parent = nullptr);
};

class frmAbout_VX40GN5520B : public frmAbout {
    Q_OBJECT
public:
    explicit frmAbout_VX40GN5520B(QWidget* parent = nullptr);
};
