/*
 * Runs the start-up window that looks for the reader board and then lets the user pick a chip. One
 * timer drives both phases: while gDetectionPending is set, a tick runs the whole detection
 * sequence in one call; later ticks show the chip choice and wait for a click. The sequence
 * questions the reader library step by step and stores what it learns in the shared application
 * state, which the later ticks read to choose a notice. A click only records the chip; the
 * following tick sets the main window's menus and closes this window.
 */
#include "shell/Detection.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/AppState.h"
#include "shell/FirmwareRevision.h"
#include "shell/ConnectionStatus.h"
#include "shell/MainForm.h"
#include "shell/ReaderLibrary.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "shell/WindowClose.h"

namespace {

// Converts twips to pixels at 15 twips each, dropping the remainder: 240 gives 16, 11355 gives
// 757.
constexpr int Px(int twips) { return twips / 15; }

// Builds a hidden box with one label per line, owned by the parent. Every notice gets the same
// rectangle, starting 232 pixels down, so two visible at once would cover each other; laterTick()
// shows at most one.
QFrame* NoticeFrame(QWidget* parent, const QStringList& lines)
{
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(Px(240), Px(3480), Px(11355), Px(2895));
    auto* layout = new QVBoxLayout(frame);
    for (const QString& line : lines)
        layout->addWidget(new QLabel(line, frame));
    frame->hide();
    return frame;
}

// Passing false sets an empty style sheet, which removes any other style the label had as well.
void SetRed(QLabel* label, bool red)
{
    tw::SetStyleSheetIfChanged(label, red ? QStringLiteral("color: red") : QString());
}

} // namespace

namespace tw {

// Reads the count from hex digits 2 and 3 and then that many bytes from digit 4 on: "0003030701"
// has count 3 and gives 3, 7, 1. The first two digits are not examined here, so callers test them.
// A text that ends too early yields a short or empty pair and returns false, with the bytes read
// so far left in the output. Digits beyond the count are ignored.
bool LengthCodedBytes(const QString& answer, QVector<int>* bytes)
{
    bool ok = false;
    const int count = answer.mid(2, 2).toInt(&ok, 16);
    if (!ok)
        return false;
    bytes->clear();
    for (int i = 0; i < count; ++i) {
        const QString pair = answer.mid(4 + 2 * i, 2);
        const int v = pair.toInt(&ok, 16);
        if (pair.size() != 2 || !ok)
            return false;
        *bytes << v;
    }
    return true;
}

// Bytes become decimal numbers, so "0003030701" reads "3.7.1". A count of zero succeeds with an
// empty text, and on failure the output keeps its old value.
bool DecodeFirmwareRevision(const QString& answer, QString* revision)
{
    QVector<int> bytes;
    if (!LengthCodedBytes(answer, &bytes))
        return false;
    QStringList parts;
    for (int b : bytes)
        parts << QString::number(b);
    *revision = parts.join(u'.');
    return true;
}

bool DecodeHardwareText(const QString& answer, QString* text)
{
    QVector<int> bytes;
    if (!LengthCodedBytes(answer, &bytes))
        return false;
    text->clear();
    for (int i = 0; i < bytes.size(); ++i) {
        *text += QChar(bytes[i]);
        // Dots are stripped after every character but the last, so only a dot in the final byte
        // survives: the bytes 51 2E 44 2E give "QD.".
        if (i < bytes.size() - 1)
            text->remove(u'.');
    }
    return true;
}

// The interval is remembered even while the timer is not driven; setDriven(true) then starts it
// with that value. Zero or less stops the timer and also keeps a later setDriven(true) from
// starting it.
void SplashTimer::setTickInterval(int ms)
{
    interval_ = ms;
    if (ms <= 0)
        stop();
    else if (driven_)
        start(ms);
}

void SplashTimer::setDriven(bool driven)
{
    driven_ = driven;
    if (!driven)
        stop();
    else if (interval_ > 0)
        start(interval_);
}

// Advances the bar from its present value, so successive calls add up. The range must be set
// beforehand, since a QProgressBar ignores values beyond its maximum.
void ProgressSteps(QProgressBar* bar, int steps, long long yieldsEach)
{
    for (int i = 0; i < steps; ++i) {
        bar->setValue(bar->value() + 1);
        WaitYields(yieldsEach);
        WaitYields(1);
    }
}

} // namespace tw

frmQA70NX_Detection::frmQA70NX_Detection(MainForm* mainForm, QWidget* parent)
    : QWidget(parent), main_(mainForm)
{
    setWindowTitle(QStringLiteral("QA70NX_Development_Software"));

    Frame1 = new QFrame(this);
    Frame1->setGeometry(Px(60), 0, Px(11745), Px(6495));
    pictQA70NXdemokit = new QLabel(QStringLiteral("ZT52A-VOYAGER"), Frame1);
    pictQA70NXdemokit->setAlignment(Qt::AlignCenter);
    pictQA70NXdemokit->setFrameShape(QFrame::Box);
    pictQA70NXdemokit->setMinimumSize(240, 160);
    txtAnswer = new QLineEdit(Frame1);
    txtAnswer->setReadOnly(true);
    progressbarReaderDetect = new QProgressBar(Frame1);
    progressbarReaderDetect->setTextVisible(false);
    lblDllRev = new QLabel(QStringLiteral("DLL REV = "), Frame1);
    lblMCUrev = new QLabel(QStringLiteral("MCU REV = "), Frame1);
    lblHardwareRev = new QLabel(QStringLiteral("HARDWARE REV = "), Frame1);
    lblIDn = new QLabel(QStringLiteral("IDN = "), Frame1);
    lblDetectionStatus = new QLabel(Frame1);
    lblDetectionOnGoing = new QLabel(QStringLiteral("detection on going"), Frame1);
    lblVersion = new QLabel(QStringLiteral("revision 2.3.1"), Frame1);
    lblProductName = new QLabel(QStringLiteral("QA70NX_Development_Software"), Frame1);
    // These stay hidden until runSequence() reaches the stage each belongs to.
    for (QLabel* l : {lblDllRev, lblMCUrev, lblHardwareRev, lblIDn, lblDetectionOnGoing})
        l->hide();
    progressbarReaderDetect->hide();

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(lblProductName, 0, 0, 1, 2);
    grid->addWidget(lblVersion, 1, 0, 1, 2);
    grid->addWidget(pictQA70NXdemokit, 2, 0, 5, 1);
    grid->addWidget(lblDllRev, 2, 1);
    grid->addWidget(lblMCUrev, 3, 1);
    grid->addWidget(lblHardwareRev, 4, 1);
    grid->addWidget(lblIDn, 5, 1);
    grid->addWidget(txtAnswer, 6, 1);
    grid->addWidget(lblDetectionOnGoing, 7, 0, 1, 2);
    grid->addWidget(progressbarReaderDetect, 8, 0, 1, 2);
    grid->addWidget(lblDetectionStatus, 9, 0, 1, 2);

    FraChoise = new QFrame(this);
    FraChoise->setFrameShape(QFrame::Box);
    FraChoise->setGeometry(Px(240), Px(240), Px(11355), Px(3255));
    Label1 = new QLabel(QStringLiteral("Please, select your RF transponder"), FraChoise);
    Label1->setGeometry(Px(240), Px(240), Px(10800), Px(600));
    const char* chips[3] = {"QA70NX", "QB70NX", "QC70NX"};
    const int lefts[3] = {1860, 4560, 7320};
    const char* boards[3] = {"ZT52A-VOYAGER", "EVAL-QB70NX", "EVAL-QC70NX"};
    // Pointers to the three member arrays let one loop fill the labels of all chips; the order
    // must match chips, lefts and boards, and the index is also what the click handler receives.
    std::array<QLabel*, 2>* boardLabels[3] = {&lblQA70NX_board, &lblQB70NX_board, &lblQC70NX_board};
    for (int i = 0; i < 3; ++i) {
        cmdRFtransponderChoise[i] = new QPushButton(QString::fromLatin1(chips[i]), FraChoise);
        cmdRFtransponderChoise[i]->setGeometry(Px(lefts[i]), Px(1080), Px(2235), Px(1095));
        (*boardLabels[i])[0] = new QLabel(QString::fromLatin1(boards[i]), FraChoise);
        (*boardLabels[i])[0]->setGeometry(Px(lefts[i]), Px(2220), Px(2235), Px(300));
        (*boardLabels[i])[1] = new QLabel(QStringLiteral("BOARD"), FraChoise);
        (*boardLabels[i])[1]->setGeometry(Px(lefts[i]), Px(2520), Px(2235), Px(300));
        for (QLabel* l : *boardLabels[i])
            l->setAlignment(Qt::AlignCenter);
        // The index is captured by value, because the loop variable is gone by the time a button
        // is clicked.
        connect(cmdRFtransponderChoise[i], &QPushButton::clicked, this,
                [this, i] { cmdRFtransponderChoise_Click(i); });
    }
    FraChoise->hide();

    FraQA70NXXMV2 = NoticeFrame(
        this, {QStringLiteral("INFORMATION : "),
               QStringLiteral("YOUR QA70NX DEMONSTRATION BOARD IS BASED ON AN OLD VERSION OF QA70NX IC :"),
               QStringLiteral("THE VERSION IS XMV2 (IDN=NFC KQ7VLMR2)."),
               QStringLiteral("TO TAKE ADVANTAGE OF ALL FEATURES OF VX40GR DEMOS, "),
               QStringLiteral("PLEASE ORDER FOR A NEW QA70NX DEMONSTRATION BOARD."),
               QStringLiteral("IT WILL EMBED QA70NX IC VERSION XMV4 (IDN=NFC KQ7VLMR4)"),
               QStringLiteral("ORDERING INFORMATIONS : ZT52A-VOYAGER")});
    FraQA70NXupdateNeeded = NoticeFrame(
        this, {QStringLiteral("INFORMATION : "),
               QStringLiteral("PLEASE, BE AWARE THAT A NEW QMC32 FIRMWARE (3.7.1)"),
               QStringLiteral("IS AVALAILABLE FOR YOUR QA70NX DEMONSTRATION BOARD."),
               QStringLiteral("THIS NEW FIRMWARE WILL ALLOW TO EXCHANGE"),
               QStringLiteral("EXTENDED RF FRAMES WITH QA70NX IC"),
               QStringLiteral(" (UP TO 256 BYTES FOR FAST TRANSFER MODE DEMOS AGAINST 56 BYTES)."),
               QStringLiteral("CONTACT YOUR CORVANTA SALES OFFICE TO OBTAIN IT.")});

    tmrSplash = new tw::SplashTimer(this);
    connect(tmrSplash, &QTimer::timeout, this, &frmQA70NX_Detection::tmrSplash_Timer);
    // Comes last because it already works on the status label and the buttons created above.
    Form_Load();
}

void frmQA70NX_Detection::Form_Load()
{
    tw::AppState& app = tw::App();
    lblDetectionStatus->clear();
    move(Px(1000), Px(1000));
    resize(Px(12120), Px(6950));
    for (QPushButton* b : cmdRFtransponderChoise)
        b->show();
    // Clears any earlier choice, as laterTick() would otherwise close the window on its first run
    // without waiting for a click.
    app.gChipChosen = app.gChipIsQA70NX = app.gChipIsQB70NX = app.gChipIsQC70NX = false;
    setInterval(2000);
    // Makes the first tick run the detection instead of the chip choice.
    app.gDetectionPending = true;
}

void frmQA70NX_Detection::closeEvent(QCloseEvent* event)
{
    // The sequence has no stop: it runs to its end, and the window closes then.
    tw::CloseStoppingRun(this, event, {nullptr, {}, {}, [this] { return detecting_; }});
}

void frmQA70NX_Detection::setFormHeight(int twips)
{
    resize(Px(12120), Px(twips));
}

void frmQA70NX_Detection::tmrSplash_Timer()
{
    if (tw::App().gDetectionPending) {
        // The timer stops first, so the sequence never runs twice.
        setInterval(0);
        DetectReaderBoard();
        return;
    }
    laterTick();
}

// Compares only the first six characters, case-sensitively, so whatever follows the code has no
// influence. Any other text, an empty one included, gets the general name.
QString frmQA70NX_Detection::BoardNameOf(const QString& hardwareVersion)
{
    const QString code = hardwareVersion.left(6);
    if (code == u"QD2041")
        return QStringLiteral("QA70NX demonstration board (QD2041)");
    if (code == u"QD2072")
        return QStringLiteral("EVAL-QB70NX (QD2072)");
    if (code == u"QD2063")
        return QStringLiteral("EVAL-QC70NX (QD2063)");
    return QStringLiteral("DEMO BOARD");
}

// Walks through library revision, USB link, firmware, hardware, echo and identity, in that order,
// since later steps depend on the revision number found first. Failed means that a call or its
// answer was refused; RuntimeError means that an answer could not be decoded. Either one returns
// at once, leaving the values already stored in the application state. The caller turns the
// outcome into status text and clears the pending flag.
frmQA70NX_Detection::Outcome frmQA70NX_Detection::runSequence()
{
    tw::AppState& app = tw::App();
    tw::ReaderLibrary& reader = tw::Reader();
    // Displays the answer and hands the result on, so a call can be shown and tested in one
    // expression.
    auto show = [this](const tw::ReaderResult& r) {
        txtAnswer->setText(r.answer);
        return r;
    };

    lblDetectionOnGoing->show();
    progressbarReaderDetect->show();
    lblDetectionStatus->show();
    progressbarReaderDetect->setMaximum(140);
    progressbarReaderDetect->setValue(0);
    tw::ProgressSteps(progressbarReaderDetect, 20, 1000);

    // Library revision: the first three characters without the dot, as a number.
    lblDllRev->show();
    txtAnswer->clear();
    const tw::ReaderResult rev = show(reader.QA70NXDll_GetDLLrev());
    // Status 6 is accepted here as well as 0; the later stages accept only 0.
    if (rev.status != 0 && rev.status != 6)
        return Outcome::Failed;
    const QString head = rev.answer.left(3);
    bool ok = false;
    // "1.23" is cut to "1.2" and becomes 12, while "0.8" becomes 8. All revision limits below
    // compare against this form. The dot is removed from a copy, as head is still needed for the
    // message.
    const int number = QString(head).remove(u'.').toInt(&ok);
    if (!ok)
        return Outcome::RuntimeError;
    if (number < 3) {
        SetRed(lblDllRev, true);
        lblDllRev->setText(QStringLiteral("DLL REV = ") + head + QStringLiteral(" -> WRONG DLL REVISION"));
        return Outcome::Failed;
    }
    lblDllRev->setText(QStringLiteral("DLL REV = ") + rev.answer);
    app.gDllRevision = number;
    tw::WaitYields(1);
    stagePause();

    // The USB connect call is made from revision 5 on; for 3 and 4 the sequence goes straight to
    // the firmware query.
    if (app.gDllRevision > 4) {
        txtAnswer->clear();
        if (show(reader.QA70NXDLL_USBconnect()).status != 0)
            return Outcome::Failed;
    }
    stagePause();

    // Board firmware: its bytes in decimal, joined by dots.
    lblMCUrev->show();
    txtAnswer->clear();
    const tw::ReaderResult mcu = show(reader.QA70NXDLL_getMCUrev());
    // Both tests are needed: the status reports on the call, the leading "00" on the answer
    // itself, which LengthCodedBytes() does not check.
    if (mcu.status != 0 || !mcu.answer.startsWith(QLatin1String("00")))
        return Outcome::Failed;
    QString firmware;
    if (!tw::DecodeFirmwareRevision(mcu.answer, &firmware))
        return Outcome::RuntimeError;
    lblMCUrev->setText(QStringLiteral("MCU REV = ") + firmware);
    // Takes the revision back from the label without its caption; laterTick() compares this bare
    // "3.7.1" form.
    app.gMcuRevision = lblMCUrev->text().mid(QStringLiteral("MCU REV = ").size());
    stagePause();

    // Board hardware: its text names the board.
    const QString hwPrefix = QStringLiteral("HARDWARE REV = ");
    // Below revision 9 the hardware query is skipped, and gHardwareVersion and gBoardName keep the
    // values they had.
    if (app.gDllRevision < 9) {
        lblHardwareRev->hide();
        lblHardwareRev->setText(hwPrefix + QStringLiteral("N.A."));
    } else {
        lblHardwareRev->show();
        txtAnswer->clear();
        const tw::ReaderResult hw = show(reader.QA70NXDLL_getHardwareVersion());
        if (hw.status != 0)
            return Outcome::Failed;
        if (hw.answer.startsWith(QLatin1String("00"))) {
            QString hardware;
            if (!tw::DecodeHardwareText(hw.answer, &hardware))
                return Outcome::RuntimeError;
            lblHardwareRev->setText(hwPrefix + hardware);
            app.gHardwareVersion = hardware;
            app.gBoardName = BoardNameOf(app.gHardwareVersion);
        } else {
            // An answer without the leading "00" is not a failure: the label says so and the
            // detection goes on with the board name unchanged.
            lblHardwareRev->setText(hwPrefix + QStringLiteral("N.A."));
        }
    }
    stagePause();

    // Echo: a live chip answers "5500"; otherwise its SPI link is reset.
    txtAnswer->clear();
    const tw::ReaderResult echo = show(reader.QA70NXDll_Echo());
    // A bad echo does not end the sequence. The reset's own result is only displayed; the identity
    // request further down decides.
    if (echo.status != 0 || !echo.answer.startsWith(QLatin1String("5500"))) {
        txtAnswer->clear();
        show(reader.QA70NXDll_ResetSPI());
    }
    stagePause();

    // Identity, asked twice: the first answer after power-up may be refused.
    lblIDn->show();
    txtAnswer->clear();
    const tw::ReaderResult idn1 = show(reader.QA70NXDll_Idn());
    // This first result only decides whether a reset comes before the second request; it cannot
    // fail the detection.
    if (idn1.answer.isEmpty() || idn1.status != 0 || idn1.answer.startsWith(QLatin1String("FD"))) {
        txtAnswer->clear();
        show(reader.QA70NXDll_ResetSPI());
    }
    tw::WaitYields(50000);
    txtAnswer->clear();
    const tw::ReaderResult idn = show(reader.QA70NXDll_Idn());
    qint32 status = idn.status;
    if (idn.answer.isEmpty() || idn.status != 0) {
        txtAnswer->clear();
        // The reset's status replaces that of the request, so a successful reset passes the next
        // test. The prefix test after it still reads the identity answer, not the reset's, so an
        // empty answer ends as Failed all the same.
        status = show(reader.QA70NXDll_ResetSPI()).status;
    }
    if (status != 0)
        return Outcome::Failed;
    if (!idn.answer.startsWith(QLatin1String("00"))) {
        app.gReaderIdn.clear();
        return Outcome::Failed;
    }
    // ASCII from the fifth character on, without the two CRC bytes, up to a NUL.
    QString caption = QStringLiteral("IDN = ");
    const QString data = idn.answer.mid(4);
    // The length comes from the text, not from the answer's count byte: 30 digits are 15 bytes,
    // less 2 for the CRC leaves 13. With too few digits the count is zero or negative and the loop
    // is skipped.
    const int count = data.size() / 2 - 2;
    for (int i = 0; i < count; ++i) {
        const int v = data.mid(2 * i, 2).toInt(&ok, 16);
        if (!ok)
            return Outcome::RuntimeError;
        // Stopping at the NUL keeps the last visible character at the end of the caption, where
        // laterTick() looks for the version digit.
        if (v == 0)
            break;
        caption += QChar(v);
    }
    lblIDn->setText(caption);
    // Stored with the "IDN = " caption in front, so readers of gReaderIdn can rely on its end but
    // not on its start.
    app.gReaderIdn = caption;

    tw::WaitYields(1);
    stagePause();
    tw::WaitYields(50000);
    return Outcome::Ok;
}

// Runs inside the timer's slot, with the timer stopped by the caller. detecting_ stays true for
// the whole run, waits included, as closeEvent() uses it to tell that a run is in progress.
void frmQA70NX_Detection::DetectReaderBoard()
{
    tw::AppState& app = tw::App();
    detecting_ = true;
    const Outcome outcome = runSequence();
    switch (outcome) {
    case Outcome::Ok:
        app.gDetectionPending = false;
        lblDetectionOnGoing->hide();
        lblDetectionStatus->setText(QString::fromLatin1(kDetectionOk));
        tw::Connection().DetectionSucceeded(app.gBoardName);
        break;
    case Outcome::Failed:
        tw::WaitYields(3);
        // Set only for this outcome; an unreadable answer leaves the flag as it was.
        app.gBoardMissing = true;
        app.gDetectionPending = false;
        SetRed(lblDetectionStatus, true);
        lblDetectionOnGoing->hide();
        lblDetectionStatus->setText(QString::fromLatin1(kDetectionFailed));
        tw::Connection().DetectionFailed();
        tw::WaitYields(3 * 50000);
        break;
    case Outcome::RuntimeError:
        // An answer that cannot be read stops the sequence; the status keeps
        // its text, in green, and the status bar is left alone.
        lblDetectionStatus->setStyleSheet(QStringLiteral("color: #00C000"));
        tw::WaitYields(3 * 50000);
        break;
    }
    tw::WaitYields(1);
    // The unreadable-answer case has not cleared the flag yet. Left set, it would make the next
    // tick start the detection again.
    app.gDetectionPending = false;
    lblDetectionOnGoing->hide();
    // Restarts the ticks after every outcome, so the chip choice appears even when no board was
    // found.
    setInterval(2000);
    detecting_ = false;
}

// Runs on every tick after the detection until a chip has been chosen, repeating the same settings
// each time. Without a main window it skips the menus but still offers the choice.
void frmQA70NX_Detection::laterTick()
{
    tw::AppState& app = tw::App();
    if (main_) {
        for (QMenu* m : {main_->mnuQA70NXcommands, main_->mnuISO15693cmd, main_->mnuISO14443Acmd,
                         main_->mnuISO14443Bcmd, main_->mnuISO18092cmd, main_->mnuTagEmulationcmd,
                         main_->mnuTool, main_->mnuHelp})
            m->menuAction()->setEnabled(true);
        // Stays disabled while its neighbours are enabled; applyChipMenus() also hides it for
        // every chip.
        main_->mnuISO14443BPRIMEcmd->menuAction()->setEnabled(false);
    }
    Frame1->hide();
    FraChoise->show();

    // Only the last character of the identity counts: "IDN = NFC KQ7VLMR4" passes, one ending in 2
    // does not, nor does an empty text.
    const bool rev4 = app.gReaderIdn.endsWith(u'4');
    // No notice is needed when library, firmware and chip version all meet their limits. The
    // height of 3990 twips, 266 pixels, then just holds the choice frame, which ends at pixel 233.
    if (app.gDllRevision >= 12 && tw::FirmwareAtLeast(app.gMcuRevision, QStringLiteral("3.7.1")) && rev4) {
        setFormHeight(3990);
        FraQA70NXupdateNeeded->hide();
    } else {
        // 464 pixels leave room for a notice, which ends at pixel 425. The opposite conditions
        // below make sure that exactly one of the two shows.
        setFormHeight(6960);
        FraQA70NXXMV2->setVisible(!rev4);
        FraQA70NXupdateNeeded->setVisible(rev4);
    }

    // The timer keeps running, so the choice is looked at again on the next tick.
    if (!app.gChipChosen)
        return;
    applyChipMenus();
    // Stopped before the close, so that no further tick works on a closing window.
    setInterval(0);
    tw::Windows().close(tw::win::Detection);
}

// Sets which menu entries are visible for the chosen chip; whether they are enabled is
// laterTick()'s part. Call it only after a choice, because with no chip flag set it falls through
// to the third column.
void frmQA70NX_Detection::applyChipMenus()
{
    if (!main_)
        return;
    const tw::AppState& app = tw::App();
    const int chip = app.gChipIsQA70NX ? 0 : app.gChipIsQB70NX ? 1 : 2;
    // Columns QA70NX, QB70NX, QC70NX.
    struct Row {
        // Actions in one row share their visibility. Each pointer is used without a null check, so
        // the main window's menus must exist by now, and a further chip needs another column in
        // every row.
        QList<QAction*> actions;
        std::array<bool, 3> visible;
    };
    MainForm& m = *main_;
    const auto& tags = m.mnuISO15693TagsProduct;
    const auto& dyn = m.mnuISO15693DynamicTagsProduct;
    const Row rows[] = {
        {{m.mnuQA70NXcommands->menuAction()}, {true, true, true}},
        {{m.mnuShowQA70NXcommands}, {true, false, false}},
        {{m.mnuShowQB70NXcommands}, {false, true, false}},
        {{m.mnuShowQC70NXcommands}, {false, false, true}},
        {{m.mnuISO14443Acmd->menuAction()}, {true, true, false}},
        {{m.mnuISO14443Bcmd->menuAction()}, {true, true, false}},
        {{m.mnuISO14443BPRIMEcmd->menuAction()}, {false, false, false}},
        {{m.mnuISO15693cmd->menuAction()}, {true, true, false}},
        {{tags[5], tags[6], tags[7], tags[8]}, {true, true, false}},
        {{dyn[9], dyn[10], dyn[11]}, {true, true, false}},
        {{dyn[7]}, {false, false, false}},
        {{m.mnuISO18092cmd->menuAction()}, {true, true, false}},
        {{m.mnuTool->menuAction()}, {true, true, true}},
        {{m.mnuShowTagDetectionTool, m.mnuShowAutoDetectTool}, {true, true, false}},
        {{m.mnuTagEmulationcmd->menuAction()}, {false, true, true}},
    };
    // Writes true as well as false for every listed action, so the result does not depend on what
    // was visible before.
    for (const Row& row : rows)
        for (QAction* a : row.actions)
            a->setVisible(row.visible[chip]);
}

// Records the choice and marks the button; the window stays open until the next tick of
// laterTick(), so another click before then replaces the choice.
void frmQA70NX_Detection::cmdRFtransponderChoise_Click(int index)
{
    tw::AppState& app = tw::App();
    // All three are cleared first, so a changed choice leaves only the newest button highlighted.
    for (QPushButton* b : cmdRFtransponderChoise)
        b->setStyleSheet(QString());
    cmdRFtransponderChoise[index]->setStyleSheet(
        QStringLiteral("background-color: palette(highlight); color: palette(highlighted-text)"));
    highlighted_ = index;
    static const char* const kSuffix[3] = {"   -   QA70NX", "   -   QB70NX", "   -   QC70NX"};
    // Exactly one flag ends up true, which applyChipMenus() relies on when it picks the column.
    app.gChipIsQA70NX = index == 0;
    app.gChipIsQB70NX = index == 1;
    app.gChipIsQC70NX = index == 2;
    if (main_)
        main_->appendCaption(QString::fromLatin1(kSuffix[index]));
    // This is the flag that lets laterTick() go past its early return, apply the menus and close
    // the window.
    app.gChipChosen = true;
}
