#include "shell/OtherBoardWindows.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/AppState.h"
#include "shell/Detection.h"
#include "shell/MainForm.h"
#include "shell/ReaderLibrary.h"
#include "shell/Wait.h"

namespace tw {

const OtherBoard& VX40GN5526Board()
{
    static const OtherBoard b{QStringLiteral("VX40GN5526"),
                              QStringLiteral("VX40GN5526-VOYAG"),
                              {0, 0, 19, 0},
                              QStringLiteral(" -> HIGHER THAN 0.0.19.0 NEEDED"),
                              {1, 1, 1},
                              QStringLiteral(" -> 1.1.1 NEEDED"),
                              19,
                              QStringLiteral(" -> HIGHER THAN 0.0.19 NEEDDED"),
                              true};
    return b;
}

const OtherBoard& VX40GN5520BBoard()
{
    // The check asks for 1.0.10.0 while its message names 1.0.7.0; both are kept.
    static const OtherBoard b{QStringLiteral("VX40GN5520B"),
                              QStringLiteral("VX40GN5520B-VOYAG"),
                              {1, 0, 10, 0},
                              QStringLiteral(" -> 1.0.7.0 NEEDED"),
                              {1, 0, 7},
                              QStringLiteral(" -> 1.0.7 NEEDED"),
                              107,
                              QStringLiteral(" -> 1.0.7 NEEDDED"),
                              false};
    return b;
}

bool RevisionAtLeast(const QString& revision, const QList<int>& minimum, bool* ok)
{
    const QStringList parts = revision.split(u'.');
    *ok = true;
    for (int i = 0; i < minimum.size(); ++i) {
        bool partOk = false;
        const int v = i < parts.size() ? parts[i].toInt(&partOk) : 0;
        if (i < parts.size() && !partOk) {
            *ok = false;
            return false;
        }
        if (v != minimum[i])
            return v > minimum[i];
    }
    return true;
}

} // namespace tw

namespace {
constexpr int Px(int twips) { return twips / 15; }
}

frmOtherBoardDetection::frmOtherBoardDetection(const tw::OtherBoard& board, MainForm* mainForm,
                                               QWidget* parent)
    : QWidget(parent), board_(board), main_(mainForm), reader_(&tw::Reader())
{
    setWindowTitle(QStringLiteral("VX40 Tag Editor"));
    Frame1 = new QFrame(this);
    Frame1->setGeometry(Px(60), 0, Px(11745), Px(6495));
    txtAnswer = new QLineEdit(Frame1);
    txtAnswer->setReadOnly(true);
    progressbarReaderDetect = new QProgressBar(Frame1);
    progressbarReaderDetect->setTextVisible(false);
    lblBoardDllRev = new QLabel(board.kit + QStringLiteral(" DLL REV = "), Frame1);
    lblDllRev = new QLabel(QStringLiteral("VX40 TAG EDITOR DLL REV = "), Frame1);
    lblMCUrev = new QLabel(board.kit + QStringLiteral(" FW REV = "), Frame1);
    lblHardwareRev = new QLabel(board.kit + QStringLiteral(" HW NAME = "), Frame1);
    lblDetectionStatus = new QLabel(Frame1);
    lblDetectionOnGoing = new QLabel(QStringLiteral("detection on going"), Frame1);
    lblVersion = new QLabel(QStringLiteral("revision 2.3.1"), Frame1);
    lblProductName = new QLabel(QStringLiteral("VX40 Tag Editor"), Frame1);
    auto* layout = new QVBoxLayout(Frame1);
    for (QWidget* w : std::initializer_list<QWidget*>{lblProductName, lblVersion, lblBoardDllRev, lblDllRev,
                                                      lblMCUrev, lblHardwareRev, txtAnswer, lblDetectionOnGoing,
                                                      progressbarReaderDetect, lblDetectionStatus})
        layout->addWidget(w);
    lblDetectionOnGoing->hide();
    tmrSplash = new tw::SplashTimer(this);
    connect(tmrSplash, &QTimer::timeout, this, &frmOtherBoardDetection::tmrSplash_Timer);
    Form_Load();
}

void frmOtherBoardDetection::Form_Load()
{
    lblDetectionStatus->clear();
    move(Px(1000), Px(1000));
    resize(Px(12120), Px(7110));
    setInterval(2000);
    pending_ = true;
}

void frmOtherBoardDetection::tmrSplash_Timer()
{
    if (pending_) {
        setInterval(0);
        DetectReaderBoard();
        return;
    }
    laterTick();
}

void frmOtherBoardDetection::appendStatusBar(const QString& text)
{
    if (main_)
        main_->StatusBarPanel1->setText(main_->StatusBarPanel1->text() + text);
}

frmOtherBoardDetection::Outcome frmOtherBoardDetection::runSequence(Stage* reached)
{
    tw::AppState& app = tw::App();
    tw::ReaderLibrary& reader = *reader_;
    auto red = [](QLabel* l) { l->setStyleSheet(QStringLiteral("color: red")); };
    auto stagePause = [this] { tw::ProgressSteps(progressbarReaderDetect, 20, 5000); };

    lblDetectionOnGoing->show();
    progressbarReaderDetect->setMaximum(200);
    progressbarReaderDetect->setValue(0);
    tw::ProgressSteps(progressbarReaderDetect, 20, 1000);

    *reached = Stage::Revision;
    const tw::ReaderResult rev = reader.QA70NXDll_GetDLLrev();
    txtAnswer->setText(rev.answer);
    // A library that cannot be called leaves the revision request undone:
    // the user is sent to the libraries, not to the USB cable.
    if (rev.status == tw::kReaderNotLoaded)
        return Outcome::RuntimeError;
    if (rev.status == 0) {
        red(lblBoardDllRev);
        red(lblDllRev);
        lblBoardDllRev->setText(QStringLiteral("(0) -> WRONG DLL REVISION"));
        lblDllRev->setText(QStringLiteral("(0) -> WRONG DLL REVISION"));
        return Outcome::Failed;
    }
    if (rev.status != 6)
        return Outcome::Failed;
    const int dash = rev.answer.indexOf(u'-');
    if (dash < 0)
        return Outcome::RuntimeError;
    const QString boardRev = rev.answer.left(dash);
    const QString editorRev = rev.answer.mid(dash + 1);
    bool ok = false;
    if (!tw::RevisionAtLeast(boardRev, board_.boardLibraryMin, &ok)) {
        if (!ok)
            return Outcome::RuntimeError;
        red(lblBoardDllRev);
        lblBoardDllRev->setText(lblBoardDllRev->text() + boardRev + board_.boardLibraryNeeded);
        return Outcome::Failed;
    }
    lblBoardDllRev->setText(lblBoardDllRev->text() + boardRev);
    app.gDllRevision = QString(boardRev).remove(u'.').toInt();
    tw::ProgressSteps(progressbarReaderDetect, 100, 1000);
    if (!tw::RevisionAtLeast(editorRev, board_.editorLibraryMin, &ok)) {
        if (!ok)
            return Outcome::RuntimeError;
        red(lblDllRev);
        lblDllRev->setText(lblDllRev->text() + editorRev + board_.editorLibraryNeeded);
        return Outcome::Failed;
    }
    lblDllRev->setText(lblDllRev->text() + editorRev);
    app.gDllRevision = QString(editorRev).remove(u'.').toInt();
    stagePause();

    *reached = Stage::UsbLink;
    if (reader.QA70NXDLL_USBconnect().status != 6)
        return Outcome::Failed;
    stagePause();

    *reached = Stage::Firmware;
    const tw::ReaderResult mcu = reader.QA70NXDLL_getMCUrev();
    txtAnswer->setText(mcu.answer);
    if (mcu.status != 0 || !mcu.answer.startsWith(QLatin1String("00")))
        return Outcome::Failed;
    QString firmware;
    if (!tw::DecodeFirmwareRevision(mcu.answer, &firmware))
        return Outcome::RuntimeError;
    lblMCUrev->setText(lblMCUrev->text() + firmware);
    app.gMcuRevision = firmware;
    if (QString(firmware).remove(u'.').toInt() < board_.firmwareMin) {
        red(lblMCUrev);
        lblMCUrev->setText(lblMCUrev->text() + board_.firmwareNeeded);
        return Outcome::Failed;
    }
    stagePause();

    *reached = Stage::Hardware;
    const tw::ReaderResult hw = reader.QA70NXDLL_getHardwareVersion();
    txtAnswer->setText(hw.answer);
    if (hw.status != 0)
        return Outcome::Failed;
    *reached = Stage::Done;
    if (!hw.answer.startsWith(QLatin1String("00"))) {
        // A board without a hardware text: the detection goes on without it.
        lblHardwareRev->setText(board_.kit + QStringLiteral(" HW NAME = N.A."));
    } else {
        QString text;
        if (!tw::DecodeHardwareText(hw.answer, &text))
            return Outcome::RuntimeError;
        if (board_.fixedHardwareName) {
            app.gHardwareVersion = board_.kit + QStringLiteral(" HW NAME = ") + board_.kit;
            lblHardwareRev->setText(app.gHardwareVersion);
            app.gBoardName = board_.kit;
        } else {
            lblHardwareRev->setText(lblHardwareRev->text() + text);
            app.gHardwareVersion = text;
            const QString code = text.left(6);
            app.gBoardName = (code == u"QD2041" || code == u"QD2072" || code == u"QD2063")
                                 ? board_.chip + QStringLiteral(" BOARD")
                                 : board_.kit;
        }
    }
    stagePause();
    return Outcome::Ok;
}

void frmOtherBoardDetection::DetectReaderBoard()
{
    tw::AppState& app = tw::App();
    Stage reached = Stage::Revision;
    const Outcome outcome = runSequence(&reached);
    const QString warningCheckIt =
        QStringLiteral(" WARNING : ") + board_.chip + QStringLiteral(" BOARD NOT CONNECTED, PLEASE CHECK IT");
    switch (outcome) {
    case Outcome::Ok:
        boardFound_ = true;
        lblDetectionStatus->setText(board_.chip + QStringLiteral(" BOARD detection is OK."));
        appendStatusBar(app.gBoardName + QStringLiteral(" CONNECTED"));
        break;
    case Outcome::Failed:
        boardFound_ = false;
        lblDetectionStatus->setStyleSheet(QStringLiteral("color: red"));
        lblDetectionStatus->setText(board_.chip +
                                    QStringLiteral(" BOARD is not detected. Please verify USB connection."));
        appendStatusBar(warningCheckIt);
        break;
    case Outcome::RuntimeError: {
        boardFound_ = false;
        static const char* const kStatus[] = {
            " BOARD is not detected. Please verify DLLs versions.",
            " BOARD is not detected. Please verify USB connection.",
            " BOARD is not detected. Please verify MCU revision.",
            " BOARD is not detected. Please verify Hardware revision.",
            " BOARD is not detected. DLL Please verify USB connection.",
        };
        lblDetectionStatus->setStyleSheet(QStringLiteral("color: red"));
        lblDetectionStatus->setText(board_.chip + QLatin1String(kStatus[int(reached)]));
        appendStatusBar(reached == Stage::Revision
                            ? QStringLiteral(" WARNING : ") + board_.chip +
                                  QStringLiteral(" BOARD NOT CONNECTED, PLEASE CHECK DLLs")
                            : warningCheckIt);
        break;
    }
    }
    tw::WaitYields(1);
    pending_ = false;
    lblDetectionOnGoing->hide();
    setInterval(2000);
}

void frmOtherBoardDetection::laterTick()
{
    if (main_) {
        MainForm& m = *main_;
        for (QMenu* menu : {m.mnuQA70NXcommands, m.mnuISO15693cmd, m.mnuISO14443Acmd, m.mnuISO14443Bcmd,
                            m.mnuISO18092cmd, m.mnuTagEmulationcmd, m.mnuTool, m.mnuHelp})
            menu->menuAction()->setEnabled(true);
        m.mnuISO14443BPRIMEcmd->menuAction()->setEnabled(false);

        for (QAction* a : {m.mnuShowQA70NXcommands, m.mnuShowQB70NXcommands, m.mnuQA70NXcommands->menuAction(),
                           m.mnuShowTagDetectionTool, m.mnuShowAutoDetectTool, m.mnuTagEmulationcmd->menuAction(),
                           m.mnuHexorelExe, m.mnubackgroundcolor, m.mnuScriptHelp,
                           m.mnuISO14443Aproduct[2], m.mnuISO14443Aproduct[3], m.mnuISO15693DynamicTagsProduct[7],
                           m.mnuISO14443BPRIMEcmd->menuAction()})
            a->setVisible(false);

        // Found: the analysis menus in sight; not found: in sight but greyed.
        const QList<QAction*> analysis = {
            m.mnuISO14443Acmd->menuAction(), m.mnuISO14443Bcmd->menuAction(), m.mnuISO15693cmd->menuAction(),
            m.mnuISO18092cmd->menuAction(),  m.mnuISO15693Type2->menuAction(), m.mnuISO15693TagsProduct[5],
            m.mnuISO15693TagsProduct[6],     m.mnuISO15693TagsProduct[7],      m.mnuISO15693TagsProduct[8],
            m.mnuTool->menuAction(),         m.mnuScriptHelp};
        for (QAction* a : analysis) {
            a->setVisible(true);
            a->setEnabled(boardFound_);
        }
        for (int i : {9, 10, 11}) {
            m.mnuISO15693DynamicTagsProduct[i]->setVisible(boardFound_);
            m.mnuISO15693DynamicTagsProduct[i]->setEnabled(boardFound_);
        }
    }
    setInterval(0);
    close();
}

frmAbout_VX40GN5526::frmAbout_VX40GN5526(QWidget* parent)
    : frmAbout(LoadTexts{QStringLiteral("   About ") + QStringLiteral("VX40 Tag Editor"),
                         QStringLiteral("SOFTWARE FOR \r\n\r\n              VX40GN5526-VOYAGER")},
               parent)
{
}

frmAbout_VX40GN5520B::frmAbout_VX40GN5520B(QWidget* parent)
    : frmAbout(LoadTexts{QStringLiteral("   About ") + QStringLiteral("VX40 Tag Editor"),
                         QStringLiteral("SOFTWARE FOR \r\n\r\n              VX40GN5520B-VOYAGER")},
               parent)
{
}
