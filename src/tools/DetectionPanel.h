#pragma once

// The controls both detection tools show alike: the protocol boxes, the probe
// buttons with their result boxes and the sixteen short-range slot boxes, the
// pass's result with its indicator, the request and answer boxes and the log
// frame. Each tool builds one and places its parts in its own layout.

#include <QString>

#include <array>

#include "tools/DetectionProbes.h"

#include "shell/WidgetsForward.h"

namespace tw {
class BusyState;
class ExchangeLog;
class ReaderLink;
} // namespace tw

namespace tw::tools {

inline constexpr int kProtocolCount = 6;
enum ProtocolIndex { kIso15693, kIso14443A, kTopaz, kIso14443B, kShortRangeB, kIso18092 };

// Controls made with their object names.
QLineEdit* NamedBox(const QString& name, QWidget* parent, const QString& text = {});
QPushButton* NamedButton(const QString& caption, const QString& name, QWidget* parent);
QLabel* NamedLabel(const QString& caption, const QString& name, QWidget* parent);

struct DetectionPanel {
    // Builds every control with `parent` as owner; the log pane comes from
    // `log`. The request and answer boxes are named boxPrefix + "request" and
    // boxPrefix + "answer", the log pane paneName.
    DetectionPanel(QWidget* parent, ExchangeLog& log, const std::array<QString, kProtocolCount>& protocolCaptions,
                   const QString& boxPrefix, const QString& paneName);

    ProbeBoxes boxes() const;

    // Connects the probe buttons, "Launch RF POR" and the log buttons. A probe
    // button runs its probe with logging on and without selecting the protocol
    // first; while the window is busy with a run of its own, it is ignored.
    void Connect(QWidget* window, DetectionProbes& probes, ReaderLink& link, BusyState& busy, ExchangeLog& log);
    // The button handlers Connect wires.
    void cmdISO15693_AntiCollision_Click();
    void cmdISO14443A_AntiCollision_Click();
    void cmdISO14443A_Topaz_AntiCollision_Click();
    void cmdISO14443B_AntiCollision_Click();
    void cmdFelica_AntiCollision_Click();
    void cmdResetSetH2RF_Click();

    // The start of a pass: every tag box loses what an earlier pass found (the slot
    // boxes keep their slot's number), whichever probes this pass runs, so a box shows
    // a tag only when this pass found it.
    void EmptyTagBoxes();
    // The summary of a pass: its text, and the verdict shown beside it. A pass that
    // identified no tag but met tags answering together says so, not "No Detected Tag".
    void ShowVerdict(bool detected, bool collided = false);
    // The Result line of a pass: the summary of what it found, empty when it found no
    // tag (the verdict beside it then says whether tags answered together).
    void ShowResult(const QString& summary, bool found);
    // What the summary says for a protocol whose tags answered together beside a tag
    // found: there is no count to give, the protocol and the collision instead, so it
    // is not left out.
    static QString CollisionResult(const QString& protocol) { return protocol + QStringLiteral(" collision "); }
    // Adds a protocol's words to the Result line, a blank between them and the words
    // before when those end without one.
    static void AddResult(QString& line, const QString& words)
    {
        if (!line.isEmpty() && !line.endsWith(u' '))
            line += u' ';
        line += words;
    }

    QGroupBox* FraProtocols;
    std::array<QCheckBox*, kProtocolCount> chkTagDetSelectProtocols{};

    QGroupBox* FraProbes;
    QLineEdit* txtISO15693DetectTags;
    QLineEdit* txtISO14443ADetectTags;
    QLineEdit* txtISO14443ATopazDetectTags;
    QLineEdit* txt_ISO14443B_REQB_result;
    std::array<QLineEdit*, kSlotBoxes> txt_ISO14443B_anticollision_result{};
    QLineEdit* txtFelicaDetectTags;
    QPushButton* cmdISO15693_AntiCollision;
    QPushButton* cmdISO14443A_AntiCollision;
    QPushButton* cmdISO14443A_Topaz_AntiCollision;
    QPushButton* cmdISO14443B_AntiCollision;
    QPushButton* cmdFelica_AntiCollision;

    QGroupBox* FraResult;
    QLabel* lblResultsTitle;
    QLabel* lblTagDetection_result;
    QLabel* lblTagDetected;
    std::array<QLabel*, 2> ShapTagDetected{};

    QGroupBox* FraLog;
    QLineEdit* request;
    QLineEdit* answer;
    QPushButton* cmdClearLog;
    QPushButton* cmdSaveLog;
    QPushButton* cmdResetSetH2RF;

private:
    template <typename Fn>
    void asProbeRun(Fn fn);

    DetectionProbes* probes_ = nullptr;
    ReaderLink* link_ = nullptr;
    BusyState* busy_ = nullptr;
};

} // namespace tw::tools
