#include "type4a/frmQA70NX_ZT52B_PasswordManagement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "shell/Busy.h"
#include "shell/BoardWait.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/LogView.h"
#include "shell/WindowClose.h"
#include "type4a/ResultIndicator.h"
#include "air/isodep/Type4Commands.h"

namespace {

using W = frmQA70NX_ZT52B_PasswordManagement;
using type4a::Result;

constexpr int kLoadWidth = 18015 / 15;
constexpr int kLoadHeight = 11175 / 15;

// One access-right button: its caption, its frame (0 read, 1 write, 2 change)
// and the operation it hands to the write-password panel (0: a check).
struct AccessRow {
    const char* caption;
    int frame;
    int command;
};
const AccessRow kRows[W::kAccessButtons] = {
    {"Check if  READ password is required for read on NDEF file", 0, 0},
    {"LOCK READ ACCESS WITH PASSWORD *", 0, 1},
    {"UNLOCK READ ACCESS *", 0, 2},
    {"PERMANENT LOCK READ ACCESS *", 0, 7},
    {"Check if  WRITE  password is required for write on NDEF file", 1, 0},
    {"LOCK WRITE ACCESS WITH PASSWORD *", 1, 3},
    {"UNLOCK WRITE ACCESS *", 1, 4},
    {"PERMANENT LOCK WRITE ACCESS *", 1, 8},
    {"CHANGE READ PASSWORD **", 2, 6},
    {"CHANGE WRITE PASSWORD ***", 2, 5},
};

// The second command of operations 1 to 4, 7 and 8.
struct SecondCommand {
    int command;
    const char* title;
    const char* apdu;
    const char* caption;
    const char* note;
};
const SecondCommand kSecond[] = {
    {1, "NFC SEND I-Block - ENABLE VERIFICATION REQUIREMENT ON READ", "00280001", "NDEF LOCKED (READ ACCESS)",
     "NDEF successfully locked - Read access right"},
    {2, "NFC SEND I-Block - DISABLE VERIFICATION REQUIREMENT ON READ", "00260001", "NDEF UNLOCKED (READ ACCESS)",
     "NDEF successfully unlocked - Read access right"},
    {3, "NFC SEND I-Block - ENABLE VERIFICATION REQUIREMENT ON WRITE", "00280002", "NDEF LOCKED (WRITE ACCESS)",
     "NDEF successfully locked - Write access right"},
    {4, "NFC SEND I-Block - DISABLE VERIFICATION REQUIREMENT ON WRITE", "00260002", "NDEF UNLOCKED (WRITE ACCESS)",
     "NDEF successfully unlocked - Write access right"},
    {7, "NFC SEND I-Block - PERMANENT LOCK READ ACCESS", "A2280001", "NDEF PERMANENTLY LOCKED (READ ACCESS)",
     "NDEF successfully locked - Permanent Locked Read access right"},
    {8, "NFC SEND I-Block - PERMANENT LOCK WRITE ACCESS", "A2280002", "NDEF PERMANENTLY LOCKED (WRITE ACCESS)",
     "NDEF successfully locked - Permanent Locked Write access right"},
};

bool WrongPassword(const QString& answer)
{
    return answer.endsWith(u"63C2") || answer.endsWith(u"63C1") || answer.endsWith(u"63C0");
}

bool IsPassword(const QString& text) { return text.size() == 32 && tw::IsHexText(text); }

const QString kSecurity = QStringLiteral("Process stopped = ERROR : SECURITY STATUS NOT SATISFIED");
const QString kWrongSent = QStringLiteral("Process stopped = WRONG PASSWORD SENT");

}  // namespace

frmQA70NX_ZT52B_PasswordManagement::frmQA70NX_ZT52B_PasswordManagement(QWidget* parent)
    : QWidget(parent), seq_(tw::LinkWindow::frmQA70NX_ZT52B_PasswordManagement, &log_)
{
    setObjectName(QStringLiteral("frmQA70NX_ZT52B_PasswordManagement"));
    setWindowTitle(QString::fromLatin1(kDesignCaption));
    lblTitle = type4a::TitleLabel(QStringLiteral("PASSWORD AND ACCESS RIGHTS MANAGEMENT ON NDEF FILE MANAGEMENT"), this);

    fraPasswordManagement = new QGroupBox(this);
    FraRead = new QGroupBox(QStringLiteral("    READ ACCESS RIGHT MANAGEMENT ON NDEF FILE :     "), fraPasswordManagement);
    FraWrite = new QGroupBox(QStringLiteral("    WRITE ACCESS RIGHT MANAGEMENT ON NDEF FILE :     "), fraPasswordManagement);
    FraChangePassword = new QGroupBox(QStringLiteral("    CHANGE READ && WRITE PASSWORD :     "), fraPasswordManagement);
    QGroupBox* frames[3] = {FraRead, FraWrite, FraChangePassword};
    QGridLayout* grids[3];
    for (int f = 0; f < 3; ++f) {
        grids[f] = new QGridLayout(frames[f]);
        grids[f]->setVerticalSpacing(3);
    }
    lblReadLock = new QLabel(FraRead);
    lblWriteLock = new QLabel(FraWrite);
    for (int a = 0; a < kAccessButtons; ++a) {
        QGroupBox* frame = frames[kRows[a].frame];
        AccessControls& c = access_[a];
        c.button = new QPushButton(QString::fromLatin1(kRows[a].caption), frame);
        c.shape = new QFrame(frame);
        c.shape->setFrameShape(QFrame::Box);
        c.label = new QLabel(QStringLiteral("RESULT"), c.shape);
        c.label->setAlignment(Qt::AlignCenter);
        auto* inShape = new QHBoxLayout(c.shape);
        inShape->setContentsMargins(2, 1, 2, 1);
        inShape->addWidget(c.label);
        c.button->setMinimumWidth(c.button->sizeHint().width());
        c.shape->setMinimumWidth(c.label->fontMetrics().horizontalAdvance(
                                     QStringLiteral("NDEF PERMANENTLY LOCKED (WRITE ACCESS)")) + 24);
        type4a::ShowResult(c.shape, c.label, Result::Neutral);
        QGridLayout* g = grids[kRows[a].frame];
        const int row = g->rowCount();
        g->addWidget(c.button, row, 0);
        g->addWidget(c.shape, row, 1);
        if (a == kCheckRead)
            g->addWidget(lblReadLock, row, 2);
        if (a == kCheckWrite)
            g->addWidget(lblWriteLock, row, 2);
        connect(c.button, &QPushButton::clicked, this, [this, a] { AccessButton_Click(Access(a)); });
    }
    // What the asterisks of the captions mean, beside each frame's buttons,
    // so that the frames and the log fit a laptop's screen.
    for (int f = 0; f < 2; ++f) {
        const char* what = f == 0 ? "Read" : "Write";
        auto* notes = new QVBoxLayout;
        for (const char* op : {"Lock", "Unlock", "Permanently Lock"})
            notes->addWidget(new QLabel(QStringLiteral("*Write password required to %1 %2 access")
                                            .arg(QLatin1String(op), QLatin1String(what)),
                                        frames[f]));
        notes->addStretch();
        grids[f]->addLayout(notes, 0, 3, grids[f]->rowCount(), 1);
        grids[f]->setVerticalSpacing(1);
    }
    auto* changeNotes = new QVBoxLayout;
    changeNotes->addWidget(new QLabel(QStringLiteral("**Write password required to Change READ password"), FraChangePassword));
    changeNotes->addWidget(new QLabel(QStringLiteral("***Write password required to Change WRITE password"), FraChangePassword));
    changeNotes->addStretch();
    grids[2]->addLayout(changeNotes, 0, 3, grids[2]->rowCount(), 1);
    for (int f = 0; f < 3; ++f) {
        grids[f]->setContentsMargins(6, 6, 6, 6);
        grids[f]->setColumnStretch(3, 1);
    }
    grids[0]->addWidget(new QLabel(QStringLiteral("NOTE : an NDEF File locked in Read mode is not NFC compliant"), FraRead),
                        grids[0]->rowCount(), 0, 1, 3);
    grids[1]->addWidget(new QLabel(QStringLiteral("NOTE : an NDEF File locked with password in Write mode is not NFC compliant"),
                                   FraWrite),
                        grids[1]->rowCount(), 0, 1, 3);

    FraFilesForNdefUI = new QGroupBox(QStringLiteral("Select file number"), fraPasswordManagement);
    auto* files = new QHBoxLayout(FraFilesForNdefUI);
    for (int i = 0; i < 8; ++i) {
        optfileNbForNdefUI[i] = new QRadioButton(QString::number(i + 1), FraFilesForNdefUI);
        files->addWidget(optfileNbForNdefUI[i]);
    }
    files->addWidget(new QLabel(QStringLiteral("(VX40GP16K, VX40GP64K and ZT52B serie)"), FraFilesForNdefUI));
    optfileNbForNdefUI[0]->setChecked(true);

    FraWritePassword = Panel(QStringLiteral("PLEASE, FILL YOUR WRITE PASSWORD AND PRESS OK"), &txtWritePassword16Bytes,
                             &cmdWritePwdOK, &cmdWritePwdCancel, true);
    FraNewWritePassword = Panel(QStringLiteral("PLEASE, FILL YOUR WRITE NEW PASSWORD AND PRESS OK"),
                                &txtNewWritePassword16Bytes, &cmdNewWritePwdOK, &cmdNewWritePwdCancel, true);
    FraNewReadPassword = Panel(QStringLiteral("PLEASE, FILL YOUR NEW READ PASSWORD AND PRESS OK"), &txtNewReadPassword16Bytes,
                               &cmdNewReadPwdOK, &cmdNEwReadPwdCancel, false);
    connect(cmdWritePwdOK, &QPushButton::clicked, this, [this] { cmdWritePwdOK_Click(); });
    connect(cmdNewWritePwdOK, &QPushButton::clicked, this, [this] { cmdNewPwdOK_Click(true); });
    connect(cmdNewReadPwdOK, &QPushButton::clicked, this, [this] { cmdNewPwdOK_Click(false); });
    for (QPushButton* cancel : {cmdWritePwdCancel, cmdNewWritePwdCancel, cmdNEwReadPwdCancel})
        connect(cancel, &QPushButton::clicked, this, [this] { CancelPanel(); });

    // The password panels lie over the access-right frames, whose buttons are
    // off while one shows: showing one moves nothing and leaves the window its
    // size. The write-password panel lies on the window over the middle of the
    // read and write frames, the new-password panels inside the access-rights
    // frame over the lower read frame and the change-password frame.
    FraWritePassword->setParent(this);
    PlacePanel(FraWritePassword, QPoint(5880 / 15, 1920 / 15));
    PlacePanel(FraNewWritePassword, QPoint(5820 / 15, 4320 / 15));
    PlacePanel(FraNewReadPassword, QPoint(5820 / 15, 4320 / 15));

    auto* rights = new QGridLayout(fraPasswordManagement);
    rights->addWidget(FraFilesForNdefUI, 0, 0);
    rights->addWidget(FraRead, 1, 0);
    rights->addWidget(FraWrite, 2, 0);
    rights->addWidget(FraChangePassword, 3, 0);

    cmdClearLog = new QPushButton(QStringLiteral("clear log"), this);
    tw::WorksWhileBoardWaits(cmdClearLog);  // the log is cleared beside the board
    connect(cmdClearLog, &QPushButton::clicked, this, [this] { cmdClearLog_Click(); });
    rtfPLIX2KLPasswordLogEdit = log_.pane();
    rtfPLIX2KLPasswordLogEdit->setParent(this);
    tw::KeepLogLines(rtfPLIX2KLPasswordLogEdit);
    auto* logRow = new QHBoxLayout;
    logRow->addStretch();
    logRow->addWidget(cmdClearLog);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->setSpacing(4);
    rights->setContentsMargins(6, 6, 6, 6);
    FraFilesForNdefUI->layout()->setContentsMargins(6, 2, 6, 2);
    main->addWidget(lblTitle);
    main->addWidget(fraPasswordManagement, 3);
    main->addLayout(logRow);
    main->addWidget(rtfPLIX2KLPasswordLogEdit, 1);
    resize(kLoadWidth, kLoadHeight);
}

frmQA70NX_ZT52B_PasswordManagement::~frmQA70NX_ZT52B_PasswordManagement() = default;

QGroupBox* frmQA70NX_ZT52B_PasswordManagement::Panel(const QString& prompt, QLineEdit** box, QPushButton** ok,
                                                      QPushButton** cancel, bool)
{
    auto* panel = new QGroupBox(fraPasswordManagement);
    auto* g = new QGridLayout(panel);
    g->addWidget(new QLabel(prompt, panel), 0, 0, 1, 2);
    *box = new QLineEdit(type4a::TagPassword(), panel);
    (*box)->setMaxLength(32);
    (*box)->setEchoMode(QLineEdit::Password);
    (*box)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), *box));
    g->addWidget(*box, 1, 0, 1, 2);
    *ok = new QPushButton(QStringLiteral("OK"), panel);
    *cancel = new QPushButton(QStringLiteral("CANCEL"), panel);
    g->addWidget(*ok, 2, 0);
    g->addWidget(*cancel, 2, 1);
    // Opaque: the frames it lies over do not show through.
    panel->setAutoFillBackground(true);
    panel->hide();
    return panel;
}

void frmQA70NX_ZT52B_PasswordManagement::PlacePanel(QGroupBox* panel, QPoint at)
{
    // The panel's own size (6075 by 2115 twips), or what its controls need.
    const QSize size = QSize(6075 / 15, 2115 / 15).expandedTo(panel->sizeHint());
    panel->setGeometry(QRect(at, size));
    panel->raise();
}

void frmQA70NX_ZT52B_PasswordManagement::EnableAccessButtons(bool on)
{
    for (const AccessControls& c : access_)
        c.button->setEnabled(on);
}

void frmQA70NX_ZT52B_PasswordManagement::Stop(Access a, const QString& note)
{
    type4a::StopSequence(seq_, access_[a].shape, access_[a].label, note);
}

void frmQA70NX_ZT52B_PasswordManagement::AccessButton_Click(Access a)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    type4a::ShowResult(access_[a].shape, access_[a].label, Result::Neutral);
    const bool readSide = kRows[a].frame == 0;
    // A check's lock label shows what the check found once it ended, nothing
    // when it found nothing; it keeps its text while the check runs, so the
    // same finding again repaints nothing.
    QLabel* lockLabel = a == kCheckRead ? lblReadLock : a == kCheckWrite ? lblWriteLock : nullptr;
    QString lockFound;
    const auto showLock = qScopeGuard([&] {
        if (lockLabel)
            lockLabel->setText(lockFound);
    });
    if (a == kPermanentRead || a == kPermanentWrite) {
        const QString right = readSide ? QStringLiteral("READ ACCESS RIGHT") : QStringLiteral("WRITE ACCESS RIGHT");
        const int answer = tw::Dialogs::MsgBox(
            QStringLiteral("You're going to PERMANENTLY LOCK your tag (%1). This command is irreversible").arg(right) +
                QStringLiteral("\r\n Do you really want to permanently lock your tag ?"),
            tw::vbYesNo | tw::vbInformation, QStringLiteral("PERMANENT LOCK COMMAND :"));
        if (answer != tw::vbYes) {
            seq_.txtFrameName = QStringLiteral("PERMANENT LOCK - ") + right;
            seq_.ResultLogEntry(QStringLiteral("Process canceled by user"));
            QCoreApplication::processEvents();
            return;
        }
        QCoreApplication::processEvents();
    }
    seq_.LineBreak();
    seq_.gBlockNumberValue = 0;
    switch (seq_.ActivateType4Tag()) {
    case type4a::Activated::Yes: break;
    case type4a::Activated::No: return Stop(a, QLatin1String(type4a::kAnticolStopped));
    case type4a::Activated::Broken: return Stop(a, QLatin1String(type4a::kErrorDuringProcess));
    }
    QString cc;
    if (const QString stop = type4a::ReadCapabilityContainer(seq_, &cc); !stop.isEmpty())
        return Stop(a, stop);
    QString file = QStringLiteral("0001");
    for (int i = 0; i < 8; ++i) {
        if (!optfileNbForNdefUI[i]->isChecked())
            continue;
        // The first NDEF File Control TLV's file identifier: CC bytes 9 and 10.
        if (i == 0 && cc.size() < 18)
            return Stop(a, QLatin1String(type4a::kErrorDuringProcess));
        file = i == 0 ? cc.mid(14, 4) : tw::HexFormatN(i + 1, 4);
        break;
    }
    if (isodep::SelectFile(type4a::Type4PortOf(seq_), "NDEF", file))
        return Stop(a, QLatin1String(type4a::kNoAnswer));

    if (kRows[a].command == 0) {
        const QString side = readSide ? QStringLiteral("READ") : QStringLiteral("WRITE");
        const QString answer = seq_.Step(QStringLiteral("NFC SEND I-Block - CHECK IF %1 PASSWORD ").arg(side),
                                         readSide ? QStringLiteral("0020000100") : QStringLiteral("0020000200"));
        const std::pair<const char*, const char*> results[] = {
            {"9000", "NOT LOCKED"}, {"6300", "LOCKED"}, {"6984", "PERMA LOCKED"}};
        const char* const texts[] = {"NDEF FILE NOT LOCKED FOR %1", "NDEF FILE LOCKED BY PASSWORD FOR %1",
                                     "NDEF FILE PERMANENTLY LOCKED FOR %1"};
        for (int r = 0; r < 3; ++r) {
            if (!seq_.Accept(answer, QLatin1String(results[r].first)))
                continue;
            access_[a].label->setText(QString::fromLatin1(texts[r]).arg(side));
            lockFound = QLatin1String(results[r].second);
            lockLabel->setText(lockFound);
            QCoreApplication::processEvents();
            return;
        }
        return Stop(a, QLatin1String(type4a::kNoAnswer));
    }
    EnableAccessButtons(false);
    gCOMMAND = static_cast<qint16>(kRows[a].command);
    FraWritePassword->show();
    QCoreApplication::processEvents();
}

frmQA70NX_ZT52B_PasswordManagement::Access frmQA70NX_ZT52B_PasswordManagement::PendingAccess() const
{
    for (int a = 0; a < kAccessButtons; ++a)
        if (kRows[a].command == gCOMMAND)
            return Access(a);
    return kAccessButtons;
}

void frmQA70NX_ZT52B_PasswordManagement::Outcome(Access a, bool success, const QString& caption, const QString& note)
{
    type4a::ShowResult(access_[a].shape, access_[a].label, success ? Result::Success : Result::Failure, caption);
    if (!note.isEmpty())
        seq_.ResultLogEntry(note);
}

void frmQA70NX_ZT52B_PasswordManagement::cmdWritePwdOK_Click()
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const Access a = PendingAccess();
    const auto close = [this] {
        EnableAccessButtons(true);
        FraWritePassword->hide();
    };
    if (a == kAccessButtons)
        return close();
    if (!IsPassword(txtWritePassword16Bytes->text()))
        return type4a::ShowResult(access_[a].shape, access_[a].label, Result::Failure,
                                  QStringLiteral("PASSWORD MUST BE 32 HEX DIGITS"));
    const QString verify = seq_.Step(QStringLiteral("NFC SEND I-Block - PRESENT WRITE PASSWORD"),
                                     QStringLiteral("0020000210") + txtWritePassword16Bytes->text());
    if (!seq_.Accept(verify)) {
        if (WrongPassword(verify))
            Outcome(a, false, QStringLiteral("Wrong Write password"), kWrongSent);
        else
            Outcome(a, false, QStringLiteral("No Answer"), QLatin1String(type4a::kNoAnswer));
        return close();
    }
    if (gCOMMAND == 5 || gCOMMAND == 6) {
        (gCOMMAND == 5 ? FraNewWritePassword : FraNewReadPassword)->show();
        FraWritePassword->hide();
        return;
    }
    const SecondCommand* second = nullptr;
    for (const SecondCommand& s : kSecond)
        if (s.command == gCOMMAND)
            second = &s;
    const QString answer = seq_.Step(QLatin1String(second->title), QLatin1String(second->apdu));
    if (seq_.Accept(answer))
        Outcome(a, true, QLatin1String(second->caption), QLatin1String(second->note));
    else if (answer.endsWith(u"6982"))
        Outcome(a, false, QStringLiteral("ERROR"), kSecurity);
    else if (answer.endsWith(u"6985"))
        Outcome(a, false, QStringLiteral("ERROR"), QStringLiteral("Process stopped = ERROR : CONDITION OF USE NOT SATISFIED"));
    else if (gCOMMAND == 4 && WrongPassword(answer))
        Outcome(a, false, QStringLiteral("Wrong Write password"), kWrongSent);
    else
        Outcome(a, false, QStringLiteral("No Answer"), QLatin1String(type4a::kNoAnswer));
    close();
}

void frmQA70NX_ZT52B_PasswordManagement::cmdNewPwdOK_Click(bool writePassword)
{
    tw::BusyGuard run(busy_);
    if (!run)
        return;
    const Access a = writePassword ? kChangeWrite : kChangeRead;
    QLineEdit* box = writePassword ? txtNewWritePassword16Bytes : txtNewReadPassword16Bytes;
    if (!IsPassword(box->text()))
        return type4a::ShowResult(access_[a].shape, access_[a].label, Result::Failure,
                                  QStringLiteral("PASSWORD MUST BE 32 HEX DIGITS"));
    const QString side = writePassword ? QStringLiteral("WRITE") : QStringLiteral("READ");
    const QString answer = seq_.Step(QStringLiteral("NFC SEND I-Block - CHANGE %1 PASSWORD").arg(side),
                                     (writePassword ? QStringLiteral("0024000210") : QStringLiteral("0024000110")) +
                                         box->text());
    if (seq_.Accept(answer))
        Outcome(a, true, side + QStringLiteral(" Password changed"), {});
    else if (answer.endsWith(u"6982"))
        Outcome(a, false, QStringLiteral("SECURITY STATUS NOT SATISFIED"), kSecurity);
    else if (WrongPassword(answer))
        Outcome(a, false, writePassword ? QStringLiteral("Wrong Write password") : QStringLiteral("Wrong Read password"),
                kWrongSent);
    else
        Outcome(a, false, QStringLiteral("No Answer"), QLatin1String(type4a::kNoAnswer));
    EnableAccessButtons(true);
    (writePassword ? FraNewWritePassword : FraNewReadPassword)->hide();
}

void frmQA70NX_ZT52B_PasswordManagement::FieldOff() { seq_.link().DEMO_QA70NX_RF_OFF(); }

// CANCEL leaves no tag in the field with the write password verified.
void frmQA70NX_ZT52B_PasswordManagement::CancelPanel()
{
    if (tw::RefusedInRun(busy_))
        return;
    for (QGroupBox* panel : {FraWritePassword, FraNewWritePassword, FraNewReadPassword})
        panel->hide();
    EnableAccessButtons(true);
    FieldOff();
}

void frmQA70NX_ZT52B_PasswordManagement::closeEvent(QCloseEvent* event)
{
    tw::CloseStoppingRun(this, event, {&busy_, {}, [this] { FieldOff(); }});
}
