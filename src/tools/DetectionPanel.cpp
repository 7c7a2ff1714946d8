/*
 * Builds the group boxes of a tag-detection window and ties their buttons to the probes that talk
 * to the board. The constructor creates and arranges the widgets; Connect then stores the probes,
 * reader link and busy state, which the click handlers dereference without a check, so it has to
 * come first. A click goes through asProbeRun, which starts the probe or the RF reset if the busy
 * guard grants it. For a detection pass, boxes() hands out the result boxes, EmptyTagBoxes clears
 * them, and ShowResult and ShowVerdict display the outcome.
 */
#include "tools/DetectionPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/BoardWait.h"
#include "shell/AnswerJudgement.h"
#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/ReaderLink.h"
#include "shell/SetIfChanged.h"

namespace tw::tools {

namespace {

// A shape in a place of its own size: the verdict shows and hides it with
// every pass, and only the place takes part in the layout, so that neither
// lays the window out again.
QLabel* Shape(const QString& name, const QString& colour, QWidget* parent)
{
    auto* place = new QWidget(parent);
    place->setFixedSize(18, 18);
    // The shape is a child of the place, so the constructor can get back to the place through
    // parentWidget() when it fills the result grid.
    auto* s = NamedLabel(QString(), name, place);
    s->setGeometry(0, 0, 18, 18);
    // A radius of 9 is half the 18-pixel side, which turns the square label into a disc.
    s->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #404040; border-radius: 9px;").arg(colour));
    return s;
}

} // namespace

// The parent owns the box, so the returned pointer is good only as long as the parent lives. The
// name comes first here, whereas NamedButton and NamedLabel take the caption first.
QLineEdit* NamedBox(const QString& name, QWidget* parent, const QString& text)
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(name);
    return b;
}

// Caption and name are both QString: swapping them still compiles, but shows the object name on
// the button.
QPushButton* NamedButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

QLabel* NamedLabel(const QString& caption, const QString& name, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// The group boxes become children of parent but enter no layout of it here; placing them is left
// to the caller. The buttons have no effect until Connect has run.
DetectionPanel::DetectionPanel(QWidget* parent, ExchangeLog& log,
                               const std::array<QString, kProtocolCount>& protocolCaptions, const QString& boxPrefix,
                               const QString& paneName)
{
    // ---- protocols
    FraProtocols = new QGroupBox(QStringLiteral("Select RF protocols"), parent);
    FraProtocols->setObjectName(QStringLiteral("FraProtocols"));
    {
        auto* grid = new QGridLayout(FraProtocols);
        grid->setVerticalSpacing(0);
        for (int i = 0; i < kProtocolCount; ++i) {
            chkTagDetSelectProtocols[size_t(i)] = new QCheckBox(protocolCaptions[size_t(i)], FraProtocols);
            chkTagDetSelectProtocols[size_t(i)]->setObjectName(QStringLiteral("chkTagDetSelectProtocols_%1").arg(i));
            // Fills column by column, three boxes to a column: i = 2 goes to row 2, column 0, and
            // i = 3 starts column 1 at row 0.
            grid->addWidget(chkTagDetSelectProtocols[size_t(i)], i % 3, i / 3);
        }
    }

    // ---- probes and their results
    FraProbes = new QGroupBox(parent);
    FraProbes->setObjectName(QStringLiteral("FraProbes"));
    // Boxes and buttons are created before the row table below, because the table copies their
    // pointers.
    txtISO15693DetectTags = NamedBox(QStringLiteral("txtISO15693DetectTags"), FraProbes);
    txtISO14443ADetectTags = NamedBox(QStringLiteral("txtISO14443ADetectTags"), FraProbes);
    txtISO14443ATopazDetectTags = NamedBox(QStringLiteral("txtISO14443ATopazDetectTags"), FraProbes);
    txt_ISO14443B_REQB_result = NamedBox(QStringLiteral("txt_ISO14443B_REQB_result"), FraProbes);
    txtFelicaDetectTags = NamedBox(QStringLiteral("txtFelicaDetectTags"), FraProbes);
    cmdISO15693_AntiCollision = NamedButton(QStringLiteral("ISO15693 Inventory"), QStringLiteral("cmdISO15693_AntiCollision"), FraProbes);
    cmdISO14443A_AntiCollision =
        NamedButton(QStringLiteral("ISO14443-A Anti Collision"), QStringLiteral("cmdISO14443A_AntiCollision"), FraProbes);
    cmdISO14443A_Topaz_AntiCollision =
        NamedButton(QStringLiteral("ISO14443-A Topaz"), QStringLiteral("cmdISO14443A_Topaz_AntiCollision"), FraProbes);
    cmdISO14443B_AntiCollision =
        NamedButton(QStringLiteral("ISO14443-B Anti Collision"), QStringLiteral("cmdISO14443B_AntiCollision"), FraProbes);
    cmdFelica_AntiCollision =
        NamedButton(QStringLiteral("ISO18092 Anti Collision"), QStringLiteral("cmdFelica_AntiCollision"), FraProbes);
    {
        auto* v = new QVBoxLayout(FraProbes);
        v->setSpacing(2);
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(2);
        struct Row {
            const char* caption;
            const char* labelName;
            QLineEdit* box;
            QPushButton* button;
        };
        // The order of this table sets both the order of the labelled boxes and that of the
        // buttons under them. The ISO14443-B row carries no button, since its button is added by
        // hand after the others.
        const Row rows[] = {
            {"ISO15693 tag : ", "lbl_TagDetection_iso15693", txtISO15693DetectTags, cmdISO15693_AntiCollision},
            {" ISO14443-A card : ", "lblISO14443ADetectTags", txtISO14443ADetectTags, cmdISO14443A_AntiCollision},
            {" ISO14443-A Topaz card : ", "lblISO14443ATopazDetectTags", txtISO14443ATopazDetectTags,
             cmdISO14443A_Topaz_AntiCollision},
            {"ISO14443-B card : ", "lblIso14443A_RegA", txt_ISO14443B_REQB_result, nullptr},
            {"ISO18092 Card : ", "lblFelicaDetectTags", txtFelicaDetectTags, cmdFelica_AntiCollision},
        };
        int r = 0;
        for (const Row& row : rows) {
            grid->addWidget(NamedLabel(QString::fromLatin1(row.caption), QString::fromLatin1(row.labelName), FraProbes),
                            r, 0);
            grid->addWidget(row.box, r, 1);
            ++r;
        }
        grid->setColumnStretch(1, 1);
        v->addLayout(grid);
        // The probe buttons under their boxes, in the boxes' order.
        auto* buttons = new QGridLayout;
        buttons->setSpacing(2);
        int b = 0;
        for (const Row& row : rows)
            if (row.button) {
                // Two buttons to a line: the four rows that have one give b = 0 to 3, hence cells
                // (0,0), (0,1), (1,0) and (1,1).
                buttons->addWidget(row.button, b / 2, b % 2);
                ++b;
            }
        // After the loop b is 4, so this button opens a third line at row 2, column 0. Another
        // button in the table would shift it along without a change here.
        buttons->addWidget(cmdISO14443B_AntiCollision, b / 2, b % 2);
        v->addLayout(buttons);

        v->addWidget(
            NamedLabel(QStringLiteral(" ISO14443-B tag (BRNxx) : "), QStringLiteral("lbl_TagDetection_iso14443B"), FraProbes));
        // Three columns of slots: the log below keeps its lines in view.
        constexpr int kSlotRows = (kSlotBoxes + 2) / 3;
        auto* slotsGrid = new QGridLayout;
        slotsGrid->setSpacing(2);
        for (int k = 0; k < kSlotBoxes; ++k) {
            QLineEdit* b = NamedBox(QStringLiteral("txt_ISO14443B_anticollision_result_%1").arg(k), FraProbes);
            // The slot number and " : " are a fixed prefix that EmptyTagBoxes keeps when it clears
            // the results; a change to its length has to be made there too.
            b->setText((QString::number(k) + QStringLiteral(" : ")));
            txt_ISO14443B_anticollision_result[size_t(k)] = b;
            // Slots run down a column before the next one starts. kSlotRows is rounded up so that
            // three columns hold every box: 16 boxes, for example, would give 6 rows, and box 7
            // would sit at row 1, column 1.
            slotsGrid->addWidget(b, k % kSlotRows, k / kSlotRows);
        }
        v->addLayout(slotsGrid);
    }

    // ---- result of the pass
    FraResult = new QGroupBox(parent);
    FraResult->setObjectName(QStringLiteral("FraResult"));
    lblResultsTitle = NamedLabel(QStringLiteral("Result"), QStringLiteral("lblResultsTitle"), FraResult);
    lblTagDetection_result = NamedLabel(QString(), QStringLiteral("lblTagDetection_result"), FraResult);
    lblTagDetection_result->setMinimumWidth(180);
    lblTagDetection_result->setWordWrap(true);  // every kind found still reads whole
    lblTagDetected = NamedLabel(QStringLiteral("Detected Tag"), QStringLiteral("lblTagDetected"), FraResult);
    ShapTagDetected[0] = Shape(QStringLiteral("ShapTagDetected_0"), QStringLiteral("#c0c0c0"), FraResult);
    ShapTagDetected[1] = Shape(QStringLiteral("ShapTagDetected_1"), QStringLiteral("#00c000"), FraResult);
    {
        auto* grid = new QGridLayout(FraResult);
        grid->addWidget(lblResultsTitle, 0, 0);
        grid->addWidget(lblTagDetection_result, 0, 1, 1, 3);
        // The grid receives the fixed-size places, not the shapes themselves; a shape added
        // directly would give up its cell when hidden.
        grid->addWidget(ShapTagDetected[0]->parentWidget(), 1, 0);
        grid->addWidget(ShapTagDetected[1]->parentWidget(), 1, 1);
        grid->addWidget(lblTagDetected, 1, 2);
        grid->setColumnStretch(3, 1);
    }
    // The verdict changes with every pass: its label holds the wider caption,
    // so a new verdict repaints the verdict alone and moves nothing around it.
    int verdictWidth = 0;
    // These have to be the same texts ShowVerdict can display. A new verdict missing from this
    // list could be cut off, because the label's size is fixed from the widest one.
    for (const QString& verdict : {QStringLiteral("No Detected Tag"), QStringLiteral("Detected Tag"),
                                   QString::fromLatin1(kCollisionLine)})
        verdictWidth = std::max(verdictWidth, lblTagDetected->fontMetrics().horizontalAdvance(verdict));
    lblTagDetected->setFixedSize(verdictWidth + 2, lblTagDetected->sizeHint().height());
    // An explicit hide also holds when the window is shown later; without it both discs would
    // appear along with their parent.
    ShapTagDetected[0]->hide();
    ShapTagDetected[1]->hide();

    // ---- last exchange and log
    FraLog = new QGroupBox(parent);
    FraLog->setObjectName(QStringLiteral("FraLog"));
    // The caller's prefix goes into the object names of these two boxes, as paneName does for the
    // log pane, so each window can keep its own names.
    request = NamedBox(boxPrefix + QStringLiteral("request"), FraLog);
    answer = NamedBox(boxPrefix + QStringLiteral("answer"), FraLog);
    cmdClearLog = NamedButton(QStringLiteral("Clear Log"), QStringLiteral("cmdClearLog"), FraLog);
    cmdSaveLog = NamedButton(QStringLiteral("Save Log"), QStringLiteral("cmdSaveLog"), FraLog);
    cmdResetSetH2RF = NamedButton(QStringLiteral("Launch RF POR"), QStringLiteral("cmdResetSetH2RF"), FraLog);
    {
        auto* v = new QVBoxLayout(FraLog);
        v->setSpacing(2);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(NamedLabel(QStringLiteral("request ="), QStringLiteral("lblRequest"), FraLog));
        boxes->addWidget(request, 1);
        boxes->addWidget(NamedLabel(QStringLiteral("answer ="), QStringLiteral("lblAnswer"), FraLog));
        boxes->addWidget(answer, 2);
        v->addLayout(boxes);
        // The pane already exists and belongs to the log; it is moved into this group box, whose
        // destruction then deletes it as a child widget.
        tw::LogView* pane = log.pane();
        pane->setParent(FraLog);
        pane->setObjectName(paneName);
        tw::KeepLogLines(pane);
        auto* row = new QHBoxLayout;
        row->addWidget(pane, 1);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(cmdClearLog);
        buttons->addWidget(cmdSaveLog);
        buttons->addWidget(cmdResetSetH2RF);
        buttons->addStretch();
        row->addLayout(buttons);
        // The stretch gives spare height to the log row, while the request and answer line keeps
        // its natural height.
        v->addLayout(row, 1);
    }
}

// Returns pointers to the panel's own widgets, so text set through them appears in the panel at
// once. The struct must not be used after the widgets are gone.
ProbeBoxes DetectionPanel::boxes() const
{
    ProbeBoxes b;
    b.request = request;
    b.answer = answer;
    b.iso15693 = txtISO15693DetectTags;
    b.iso14443a = txtISO14443ADetectTags;
    b.topaz = txtISO14443ATopazDetectTags;
    b.reqb = txt_ISO14443B_REQB_result;
    b.slotBoxes = txt_ISO14443B_anticollision_result;
    b.felica = txtFelicaDetectTags;
    return b;
}

// Each slot box keeps its first four characters, the number prefix: "3 : " followed by a result
// goes back to "3 : ". The other five boxes have no prefix and are emptied completely.
void DetectionPanel::EmptyTagBoxes()
{
    for (QLineEdit* box : txt_ISO14443B_anticollision_result)
        tw::SetTextIfChanged(box, tw::Left(box->text(), 4));
    for (QLineEdit* box : {txtISO15693DetectTags, txtISO14443ADetectTags, txtISO14443ATopazDetectTags,
                           txt_ISO14443B_REQB_result, txtFelicaDetectTags})
        tw::SetTextIfChanged(box, QString());
}

// With found false the line is cleared whatever summary holds, so a result from an earlier pass
// does not linger.
void DetectionPanel::ShowResult(const QString& summary, bool found)
{
    const QString line = found ? summary : QString();
    if (lblTagDetection_result->text() != line)
        lblTagDetection_result->setText(line);
}

// Detection outranks collision: with both flags true the verdict is "Detected Tag" in blue with
// the green disc. With collided alone, the collision line appears in the normal text colour and
// the disc is hidden.
void DetectionPanel::ShowVerdict(bool detected, bool collided)
{
    ShapTagDetected[1]->setVisible(detected);
    const QString verdict = detected   ? QStringLiteral("Detected Tag")
                            : collided ? QLatin1String(kCollisionLine)
                                       : QStringLiteral("No Detected Tag");
    if (lblTagDetected->text() != verdict)
        lblTagDetected->setText(verdict);
    // Blue through the palette: a style sheet would have the label polished
    // again at each verdict.
    QPalette palette = lblTagDetected->palette();
    // Without a tag the colour is taken from the application palette, not from the label, whose
    // own palette may still hold the blue of the previous verdict.
    palette.setColor(QPalette::WindowText, detected ? QColor(0, 0, 255) : QApplication::palette(lblTagDetected).color(QPalette::WindowText));
    if (palette != lblTagDetected->palette())
        lblTagDetected->setPalette(palette);
}

} // namespace tw::tools

namespace tw::tools {

// Keeps pointers and references, not copies: probes, link, busy and log have to outlive the
// connections, and so does the panel, which the lambdas capture. Call it once, because a second
// call would connect every button again and run each click twice.
void DetectionPanel::Connect(QWidget* window, DetectionProbes& probes, ReaderLink& link, BusyState& busy,
                             ExchangeLog& log)
{
    probes_ = &probes;
    link_ = &link;
    busy_ = &busy;
    // The window is the context object, so Qt drops these connections when it is destroyed.
    auto on = [window](QPushButton* b, auto fn) { QObject::connect(b, &QPushButton::clicked, window, fn); };
    on(cmdISO15693_AntiCollision, [this] { cmdISO15693_AntiCollision_Click(); });
    on(cmdISO14443A_AntiCollision, [this] { cmdISO14443A_AntiCollision_Click(); });
    on(cmdISO14443A_Topaz_AntiCollision, [this] { cmdISO14443A_Topaz_AntiCollision_Click(); });
    on(cmdISO14443B_AntiCollision, [this] { cmdISO14443B_AntiCollision_Click(); });
    on(cmdFelica_AntiCollision, [this] { cmdFelica_AntiCollision_Click(); });
    on(cmdResetSetH2RF, [this] { cmdResetSetH2RF_Click(); });
    on(cmdClearLog, [&log] { log.ClearLog(); });
    on(cmdSaveLog, [&log, window] { log.SaveLog(window); });
    // A log is saved or cleared beside the board: at once, while it waits too.
    WorksWhileBoardWaits({cmdSaveLog, cmdClearLog});
}

// The probe buttons and "Launch RF POR" the window leaves enabled during its
// detection run do their work between two steps of a pass; alone, each is a run.
template <typename Fn>
void DetectionPanel::asProbeRun(Fn fn)
{
    // The guard lives until the function returns, so the whole of fn runs under it. A refused
    // click is dropped, not queued for later.
    BusyGuard run(*busy_, BetweenSteps::Nested);
    if (!run)
        return;  // the board waits inside a call
    fn();
}

void DetectionPanel::cmdISO15693_AntiCollision_Click()
{
    asProbeRun([this] { probes_->ProbeISO15693(true, false); });
}

void DetectionPanel::cmdISO14443A_AntiCollision_Click()
{
    asProbeRun([this] { probes_->ProbeISO14443A(true, false); });
}

void DetectionPanel::cmdISO14443A_Topaz_AntiCollision_Click()
{
    asProbeRun([this] { probes_->ProbeTopaz(true, false); });
}

void DetectionPanel::cmdISO14443B_AntiCollision_Click()
{
    // Both probes share one guard: if it is refused neither runs, and if granted the short-range
    // probe goes first.
    asProbeRun([this] {
        probes_->ProbeShortRangeB(true, false);
        probes_->ProbeISO14443B(true, false);
    });
}

void DetectionPanel::cmdFelica_AntiCollision_Click()
{
    asProbeRun([this] { probes_->ProbeFelica(true, false); });
}

// Uses the reader link directly instead of a probe, but passes through the same guard, so the RF
// reset is not started while the board waits inside a call.
void DetectionPanel::cmdResetSetH2RF_Click()
{
    asProbeRun([this] { link_->POR_ResetSet_HF2RF(true); });
}

} // namespace tw::tools
