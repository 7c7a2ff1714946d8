#pragma once

#include <QTimer>
#include <QVector>
#include <QWidget>
#include <array>

#include "shell/WidgetsForward.h"
#include "shell/WindowRegistry.h"

class MainForm;

namespace tw {
// Answers "00" + length + data of the board's revision calls. False when the
// answer holds fewer bytes than its length byte says (or no length byte).
bool LengthCodedBytes(const QString& answer, QVector<int>* bytes);
// Firmware revision: the data bytes in decimal, joined by ".".
bool DecodeFirmwareRevision(const QString& answer, QString* revision);
// Hardware text: one character per data byte; every "." but a last one is dropped.
bool DecodeHardwareText(const QString& answer, QString* text);

// A detection window's timer: the interval the window sets (0 stops it), and
// whether it really runs; tests drive the ticks themselves.
class SplashTimer : public QTimer {
public:
    using QTimer::QTimer;
    void setTickInterval(int ms);
    int tickInterval() const { return interval_; }
    void setDriven(bool driven);

private:
    int interval_ = 0;
    bool driven_ = true;
};

// Progress steps of a detection: one more on the bar, then the yields and one more.
void ProgressSteps(QProgressBar* bar, int steps, long long yieldsEach);
} // namespace tw

// The reader-detection window of the start-up: checks the reader library, the
// USB link, the board firmware and hardware and the reader chip, reports it,
// then asks which reader chip the board carries and shows that chip's menus.
// A failed detection still leads to the choice and the menus.
class frmQA70NX_Detection : public QWidget, public tw::HoldsCloseWhileRunning {
    Q_OBJECT
public:
    explicit frmQA70NX_Detection(MainForm* mainForm, QWidget* parent = nullptr);

    // The detection sequence runs to its end before the window closes.
    bool commandRunning() const override { return detecting_; }

    QFrame* Frame1;
    QLabel* pictQA70NXdemokit;
    QLineEdit* txtAnswer;
    QProgressBar* progressbarReaderDetect;
    QLabel* lblDllRev;
    QLabel* lblMCUrev;
    QLabel* lblHardwareRev;
    QLabel* lblIDn;
    QLabel* lblDetectionStatus;
    QLabel* lblDetectionOnGoing;
    QLabel* lblVersion;
    QLabel* lblProductName;

    QFrame* FraChoise;
    QLabel* Label1;
    std::array<QPushButton*, 3> cmdRFtransponderChoise;
    std::array<QLabel*, 2> lblQA70NX_board;
    std::array<QLabel*, 2> lblQB70NX_board;
    std::array<QLabel*, 2> lblQC70NX_board;

    QFrame* FraQA70NXXMV2;
    QFrame* FraQA70NXupdateNeeded;

    tw::SplashTimer* tmrSplash;

    void Form_Load();
    // One tick of the window's timer: the detection on the first, the choice after.
    void tmrSplash_Timer();
    void cmdRFtransponderChoise_Click(int index);

    // The start timer's interval (0 while it is stopped).
    int timerInterval() const { return tmrSplash->tickInterval(); }
    // Tests drive the ticks themselves: the real timer stays stopped.
    void setTimerDriven(bool driven) { tmrSplash->setDriven(driven); }
    // The index of the highlighted chip button, or -1.
    int highlightedChip() const { return highlighted_; }

    static constexpr const char* kDetectionOk = "QA70NX demonstration board detection is OK.";
    static constexpr const char* kDetectionFailed =
        "QA70NX demonstration board is not detected. Please verify USB connection.";

    // Board name of a hardware code (the first six characters of the hardware text).
    static QString BoardNameOf(const QString& hardwareVersion);

protected:
    // A close asked while the sequence runs is refused: the sequence yields to
    // the event loop and still needs its labels when it resumes.
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Outcome { Ok, Failed, RuntimeError };
    void DetectReaderBoard();
    Outcome runSequence();
    void stagePause() { tw::ProgressSteps(progressbarReaderDetect, 20, 5000); }
    void setInterval(int ms) { tmrSplash->setTickInterval(ms); }
    void setFormHeight(int twips);
    void laterTick();
    void applyChipMenus();

    MainForm* main_;
    int highlighted_ = -1;
    bool detecting_ = false;
};
