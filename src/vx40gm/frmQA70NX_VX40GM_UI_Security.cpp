// The VX40GM window's password tab, captioned "KILL": Kill and Lock Kill, and behind the
// controls the load hides, the tag's random number, Present and Write Password and
// untraceable mode; and the hidden signature read of the EAS tab. The password commands
// take their bytes from the "Data in Page" frame; the bytes of every password are masked
// in the request box and the log (the frame sent holds them as typed).

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "shell/AppState.h"
#include "shell/Busy.h"
#include "shell/Dialogs.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/SetIfChanged.h"
#include "shell/Settings.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

using iso15693::Yield;
using namespace vx40gm::widgets;
using tw::Blank;

namespace {

const char* const kPasswordEntries[] = {"00 : Kill / Untraceable Mode password", "01 : Area 1 password",
                                        "10 : Area 2 password", "11 : Configuration password"};
const QString kArea1Entry = QStringLiteral("01 : Area 1 password");

// What the password boxes hold when they open: settings, so that no password is built
// into the program; the delivered value of each is all zeros.
QString PresetPassword(int number, int bytes)
{
    const QString zeros(2 * bytes, u'0');
    const QString key = QStringLiteral("vx40gm/presetPassword%1").arg(number, 2, 10, QLatin1Char('0'));
    const QString value = tw::RemoveBlanks(tw::Settings::value(key).toString());
    return value.size() == 2 * bytes && tw::IsHexText(value) ? value.toUpper() : zeros;
}

// The text of a masked data box: "XX " per byte.
QString Spaced(const QString& hex)
{
    QString out;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        out += hex.mid(i, 2) + u' ';
    return out;
}

// Exactly `bytes` hex pairs once the blanks are out, else the data warning: a password
// with an empty or half-typed field must not reach the tag, least of all in a Kill.
bool CheckHexBytes(const QString& text, int bytes)
{
    const QString hex = tw::RemoveBlanks(text);
    if (hex.size() == 2 * bytes && tw::IsHexText(hex))
        return true;
    return tw::CheckHexData(QString());
}

// The password bytes XOR the random number R1, R0, R1, R0 ...
QString Combined(const QString& password, quint8 r1, quint8 r0)
{
    QString out;
    for (qsizetype k = 0; 2 * k + 1 < password.size(); ++k)
        out += tw::HexFormatN((tw::HexValue(password.mid(2 * k, 2)) ^ (k % 2 == 0 ? r1 : r0)) & 0xFF, 2);
    return out;
}

QString KillWarning(const char* action)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Warning : ") + crlf + QString::fromLatin1(action) + crlf +
           QStringLiteral("There is no way to retrieve the KILL code after this.") + crlf +
           QStringLiteral("please, remenber it !");
}


// The log title of the secret panel's command in `mode`.
QString SecretTitle(int mode)
{
    using W = frmQA70NX_VX40GM_UI;
    switch (mode) {
    case W::kWritePassword: return QStringLiteral("WRITE PASSWORD");
    case W::kPresentPassword: return QStringLiteral("PRESENT PASSWORD");
    case W::kEnableUntraceableMode: return QStringLiteral("ENABLE UNTRACEABLE MODE");
    case W::kKill: return QStringLiteral("KILL");
    case W::kLockKill: return QStringLiteral("LOCK KILL");
    case W::kWriteEasId: return QStringLiteral("WRITE EAS ID");
    case W::kWriteEasConfig: return QStringLiteral("WRITE EAS CONFIG");
    default: return QStringLiteral("WRITE CONFIG");
    }
}

} // namespace

// A command of the password tab: the password number, then the password, whose bytes the
// request box and the log mask.
frmQA70NX_VX40GM_UI::ShortCommand frmQA70NX_VX40GM_UI::SecretCommand(const char* code, const QString& passwordNumber,
                                                                      const QString& password, const char* title)
{
    ShortCommand c;
    c.code = QString::fromLatin1(code);
    c.parameters = passwordNumber + password;
    c.title = QString::fromLatin1(title);
    c.secretBytes = int(tw::RemoveBlanks(password).size() / 2);
    return c;
}

// ---------------------------------------------------------------------------
// The tab

QWidget* frmQA70NX_VX40GM_UI::buildKillPage()
{
    QGridLayout* l = nullptr;
    QWidget* page = NewPage(&l);
    cmdGetRandomNumber = new QPushButton(QStringLiteral("Get Random Number"), page);
    lblRandomNumberValue = new QLabel(QStringLiteral("Random Number value = "), page);
    for (int i = 0; i < 2; ++i)
        txtRandomNumber[i] = HexBox(QStringLiteral("00"), 2, page);
    lblRndNumberValid = new QLabel(QStringLiteral("NOT VALID DATA"), page);
    lblPasswordNumber = new QLabel(QStringLiteral("Password number"), page);
    cboPasswordNumber = new QComboBox(page);
    cboPasswordNumber->setEditable(true);
    cboPasswordNumber->setMinimumContentsLength(int(qstrlen(kPasswordEntries[0])));
    chkUse64bitPassword = new QCheckBox(QStringLiteral("Use 64-bit password (Area 1)"), page);
    cmdShowPresentPasswordData = new QPushButton(QStringLiteral("Present Password"), page);
    cmdShowWritePasswordData = new QPushButton(QStringLiteral("Write Password"), page);
    cmdShowKill = new QPushButton(QStringLiteral("Kill"), page);
    cmdShowLockKill = new QPushButton(QStringLiteral("Lock Kill"), page);
    cmdShowEnableUntraceableMode = new QPushButton(QStringLiteral("Enable Untraceable mode"), page);

    l->addWidget(cmdShowKill, 0, 0);
    l->addWidget(cmdShowLockKill, 0, 1);
    l->addWidget(cmdShowEnableUntraceableMode, 0, 2);
    l->addWidget(cmdGetRandomNumber, 1, 0);
    l->addWidget(lblRandomNumberValue, 1, 1);
    auto* random = new QHBoxLayout;
    random->addWidget(txtRandomNumber[1]);
    random->addWidget(txtRandomNumber[0]);
    random->addWidget(lblRndNumberValid);
    l->addLayout(random, 1, 2);
    l->addWidget(lblPasswordNumber, 2, 0);
    l->addWidget(cboPasswordNumber, 2, 1, 1, 2);
    l->addWidget(chkUse64bitPassword, 3, 1, 1, 2);
    l->addWidget(cmdShowPresentPasswordData, 4, 0);
    l->addWidget(cmdShowWritePasswordData, 4, 1);
    l->setRowStretch(5, 1);
    l->setColumnStretch(3, 1);

    // The signature read belongs to the EAS page, built before this one; the load hides
    // it, so it takes no place there.
    cmdReadSignature = new QPushButton(QStringLiteral("Read signature"), FraMode[5]);
    cmdReadSignature->setVisible(false);
    return page;
}

void frmQA70NX_VX40GM_UI::connectKillPage()
{
    connect(cmdGetRandomNumber, &QPushButton::clicked, this, [this] { cmdGetRandomNumber_Click(); });
    connect(cboPasswordNumber, &QComboBox::activated, this, [this] { cboPasswordNumber_Click(); });
    connect(cmdShowPresentPasswordData, &QPushButton::clicked, this, [this] { cmdShowPresentPasswordData_Click(); });
    connect(cmdShowWritePasswordData, &QPushButton::clicked, this, [this] { cmdShowWritePasswordData_Click(); });
    connect(cmdShowKill, &QPushButton::clicked, this, [this] { cmdShowKill_Click(); });
    connect(cmdShowLockKill, &QPushButton::clicked, this, [this] { cmdShowLockKill_Click(); });
    connect(cmdShowEnableUntraceableMode, &QPushButton::clicked, this,
            [this] { cmdShowEnableUntraceableMode_Click(); });
    connect(cmdReadSignature, &QPushButton::clicked, this, [this] { cmdReadSignature_Click(); });
    for (QWidget* w : std::initializer_list<QWidget*>{txtRandomNumber[0], txtRandomNumber[1], cboPasswordNumber})
        w->installEventFilter(this);
}

// The load leaves Kill and Lock Kill; the rest of the tab stays hidden for good.
void frmQA70NX_VX40GM_UI::loadKillPage()
{
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmdGetRandomNumber, lblRandomNumberValue, txtRandomNumber[0], txtRandomNumber[1], lblRndNumberValid,
             cmdShowPresentPasswordData, cmdShowWritePasswordData, lblPasswordNumber, cboPasswordNumber,
             chkUse64bitPassword, cmdShowEnableUntraceableMode, cmdReadSignature})
        w->setVisible(false);
    cboPasswordNumber->clear();
    for (const char* entry : kPasswordEntries)
        cboPasswordNumber->addItem(QString::fromLatin1(entry));
    cboPasswordNumber->setCurrentIndex(3);
    txtRandomNumber[0]->setText(QStringLiteral("00"));
    txtRandomNumber[1]->setText(QStringLiteral("00"));
    chkUse64bitPassword->setChecked(false);
}

// ---------------------------------------------------------------------------
// Random number

void frmQA70NX_VX40GM_UI::listedRead(const std::function<std::optional<QStringList>()>& procedure)
{
    lockHandler([this, &procedure] {
        tw::AppState& app = tw::App();
        closeWritePanel();
        app.gCmdBlockBytes = app.gBlockSizeBytes;
        lstReadView->setVisible(true);
        Blank(lblWriteTime);
        const std::optional<QStringList> lines = procedure();
        if (unloaded_)
            return;
        if (lines)
            tw::ShowLines(lstReadView, *lines);
        cboLockBlockNumber->setEnabled(true);
    });
}

void frmQA70NX_VX40GM_UI::cmdGetRandomNumber_Click()
{
    listedRead([this]() -> std::optional<QStringList> {
        tw::AppState& app = tw::App();
        lblRndNumberValid->setVisible(true);
        Blank(lblWriteTime);
        ISO15693_GetRandomNumber(1, app.gProduct.PageSize);
        if (unloaded_)
            return std::nullopt;
        app.gReadViewTop = 1;
        const QStringList lines{QStringLiteral("       ") + app.gTagMemory.Contenu(1)};
        if (tw::Mid(txt_VX40GM_answer->text(), 5, 2) != QLatin1String("00"))
            return lines;
        // An entry without random bytes ("no detected answer") leaves both boxes as they are.
        const QString bytes = tw::RemoveBlanks(app.gTagMemory.Contenu(1)).left(4);
        if (bytes.size() == 4 && tw::IsHexText(bytes)) {
            txtRandomNumber[1]->setText(bytes.left(2));
            txtRandomNumber[0]->setText(bytes.mid(2, 2));
        }
        return lines;
    });
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_GetRandomNumber(qint32 rows, qint32 rowBytes)
{
    return longCommand(QStringLiteral("B4"), QString(), QStringLiteral("GET RANDOW NUMBER"), rows, rowBytes);
}

// An empty box becomes 00, a hex text its low byte; other text stays as it is (Write
// refuses it).
void frmQA70NX_VX40GM_UI::txtRandomNumber_LostFocus(int index)
{
    QLineEdit* box = txtRandomNumber[index];
    if (box->text().isEmpty()) {
        box->setText(QStringLiteral("00"));
        return;
    }
    bool ok = false;
    const qint32 value = tw::HexValue(box->text(), &ok);
    if (ok)
        box->setText(tw::HexFormatN(value & 0xFF, 2));
}

// ---------------------------------------------------------------------------
// Passwords

void frmQA70NX_VX40GM_UI::cboPasswordNumber_Click()
{
    chkUse64bitPassword->setVisible(cboPasswordNumber->currentText() == kArea1Entry);
}

int frmQA70NX_VX40GM_UI::PasswordBytes() const
{
    return cboPasswordNumber->currentText().startsWith(QLatin1String("01")) && chkUse64bitPassword->isChecked() ? 8
                                                                                                                 : 4;
}

QString frmQA70NX_VX40GM_UI::PasswordNumberCode() const
{
    static const char* const kCodes[][2] = {{"00", "00"}, {"01", "01"}, {"10", "02"}, {"11", "03"}};
    const QString head = cboPasswordNumber->currentText().left(2);
    for (const auto& code : kCodes)
        if (head == QLatin1String(code[0]))
            return QString::fromLatin1(code[1]);
    return QString();
}

void frmQA70NX_VX40GM_UI::openSecretPanel(int mode, const QString& writeCaption, const QString& frameCaption,
                                          int byteCount)
{
    tw::App().gWriteUserMode = mode;
    cmdWriteUser->setText(writeCaption);
    fraPageWrite->setTitle(frameCaption);
    SetupBlockWriteBoxes(byteCount);
    if (mode != kLockKill) {
        // The box opens with its preset password and never shows what it holds.
        const int number = mode == kWritePassword || mode == kPresentPassword
                               ? qMax(0, PasswordNumberCode().toInt())
                               : 0;
        PWData[0]->setText(Spaced(PresetPassword(number, mode == kWritePassword || mode == kPresentPassword
                                                             ? PasswordBytes()
                                                             : byteCount)));
        QLineEdit* box = PWData[0];
        box->setEchoMode(QLineEdit::Password);
        // Room for every masking character, which is wider than a digit.
        const QChar dot(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box));
        box->setFixedWidth(qMax(box->width(), TextWidth(box, QString(box->text().size() + 1, dot))));
    }
    mskFillPage->clear();
    fraPageWrite->setVisible(true);
    PWData[0]->setFocus();
}

void frmQA70NX_VX40GM_UI::cmdShowPresentPasswordData_Click()
{
    tw::FocusOnButton keep;
    EnableTagCommands(false);
    lstReadView->setEnabled(false);
    openSecretPanel(kPresentPassword, QStringLiteral("Present Password"), QStringLiteral("Data in Page"),
                    PasswordBytes());
}

void frmQA70NX_VX40GM_UI::cmdShowWritePasswordData_Click()
{
    tw::FocusOnButton keep;
    EnableTagCommands(false);
    lstReadView->setEnabled(false);
    openSecretPanel(kWritePassword, QStringLiteral("Write Password"), QStringLiteral("Data in Page"),
                    PasswordBytes());
}

// Present Password and Write Password: the sequence named on success, no "HS" on a tag error.
void frmQA70NX_VX40GM_UI::passwordCommand(const char* code, const char* title, const QString& sequence,
                                          const QString& passwordNumber, const QString& password)
{
    ShortCommand command = SecretCommand(code, passwordNumber, password, title);
    command.successLine = QStringLiteral("(00) No error during %1 sequence").arg(sequence);
    command.setsHs = false;
    shortCommand(command);
}

void frmQA70NX_VX40GM_UI::ISO15693_PresentPassword(const QString& passwordNumber, const QString& password,
                                                   int byteCount)
{
    Q_UNUSED(byteCount);
    passwordCommand("B3", "PRESENT PASSWORD", QStringLiteral("Present Password"), passwordNumber, password);
}

void frmQA70NX_VX40GM_UI::ISO15693_WritePassword(const QString& passwordNumber, const QString& password,
                                                 int byteCount)
{
    Q_UNUSED(byteCount);
    passwordCommand("B1", "WRITE PASSWORD", QStringLiteral("Write Password"), passwordNumber, password);
}

// ---------------------------------------------------------------------------
// Kill, Lock Kill, untraceable mode

void frmQA70NX_VX40GM_UI::cmdShowKill_Click()
{
    showKillPanel(kKill);
}

void frmQA70NX_VX40GM_UI::cmdShowLockKill_Click()
{
    showKillPanel(kLockKill);
}

// Neither can be undone: the frame opens only once the user said OK to the warning.
void frmQA70NX_VX40GM_UI::showKillPanel(int mode)
{
    tw::FocusOnButton keep;
    const bool kill = mode == kKill;
    EnableTagCommands(false);
    const QString text = KillWarning(kill ? "You are going to use KILL commande. "
                                          : "You are going to lock the KILL code. ");
    const QString title = kill ? QStringLiteral("VX40GM : Kill command") : QStringLiteral("VX40GM : Lock Kill command");
    if (tw::Dialogs::MsgBox(text, tw::vbExclamation | tw::vbOKCancel, title) != tw::vbOK) {
        EnableTagCommands(true);
        return;
    }
    lstReadView->setVisible(false);
    lstReadView->setEnabled(false);
    openSecretPanel(mode, kill ? QStringLiteral("KILL") : QStringLiteral("Lock KILL"), QStringLiteral(" KILL CODE "),
                    kill ? 4 : 1);
}

void frmQA70NX_VX40GM_UI::cmdShowEnableUntraceableMode_Click()
{
    tw::FocusOnButton keep;
    EnableTagCommands(false);
    if (!tw::CheckHexAddress(txtUserSingleAddress[0]->text()) || !tw::CheckHexAddress(txtUserSingleAddress[1]->text())) {
        EnableTagCommands(true);
        return;
    }
    txtUserSingleAddress[0]->setReadOnly(true);
    txtUserSingleAddress[1]->setReadOnly(false);
    lstReadView->setEnabled(false);
    openSecretPanel(kEnableUntraceableMode, QStringLiteral("Crypted Untraceable Mode password"),
                    QStringLiteral("Data in Page"), 4);
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_Kill(const QString& passwordNumber, const QString& password, int byteCount)
{
    Q_UNUSED(byteCount);
    ShortCommand kill = SecretCommand("A6", passwordNumber, password, "KILL");
    kill.showsMissing = true;
    return shortCommand(kill);
}

// The protection byte is no secret.
void frmQA70NX_VX40GM_UI::ISO15693_LockKill(const QString& passwordNumber, const QString& value, int byteCount)
{
    Q_UNUSED(byteCount);
    ShortCommand lock = SecretCommand("B2", passwordNumber, value, "LOCK KILL");
    lock.secretBytes = 0;
    lock.setsHs = false;
    shortCommand(lock);
}

// The parameter is the password number 00 and the four combined bytes.
qint32 frmQA70NX_VX40GM_UI::ISO15693_EnableUntraceableMode(const QString& parameter, int byteCount)
{
    Q_UNUSED(byteCount);
    const QString hex = tw::RemoveBlanks(parameter);
    ShortCommand untraceable = SecretCommand("BA", hex.left(2), hex.mid(2), "ENABLE UNTRACEABLE MODE");
    untraceable.showsMissing = true;
    return shortCommand(untraceable);
}

// ---------------------------------------------------------------------------
// Write in the one-command modes

void frmQA70NX_VX40GM_UI::writeOneCommand(int mode)
{
    tw::AppState& app = tw::App();
    if (mode != kWritePassword && mode != kPresentPassword && mode != kEnableUntraceableMode && mode != kKill &&
        mode != kLockKill && mode != kWriteEasId && mode != kWriteEasConfig && mode != kWriteConfiguration)
        return;
    const bool password = mode == kWritePassword || mode == kPresentPassword;
    const int bytes = password                  ? PasswordBytes()
                      : mode == kWriteEasId     ? 2
                      : mode == kLockKill || mode == kWriteEasConfig || mode == kWriteConfiguration ? 1
                                                : 4;
    const QString typed = PWData[0]->text();
    // Everything the request needs is checked before anything goes out.
    if (password && PasswordNumberCode().isEmpty()) {
        tw::Dialogs::MsgBox(QStringLiteral("Choose one of the four passwords in the \"Password number\" list."),
                            tw::vbExclamation, QStringLiteral("Password number required"));
        return;
    }
    const bool combined = mode == kPresentPassword || mode == kEnableUntraceableMode;
    if (!CheckHexBytes(typed, bytes))
        return;
    if (combined && (!CheckHexBytes(txtRandomNumber[1]->text(), 1) || !CheckHexBytes(txtRandomNumber[0]->text(), 1)))
        return;
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), SecretTitle(mode)))
        return;

    Blank(lblLoopCount);
    EnableTagCommands(false);
    pointer_.set(true);
    for (QLineEdit* box : PWData)
        box->setEnabled(false);
    cmdWriteUser->setEnabled(false);
    app.gCmdBlockBytes = app.gBlockSizeBytes;
    lstReadView->clear();
    lstReadView->setVisible(true);
    app.gTagMemory.Clear();

    const QString hex = tw::RemoveBlanks(typed);
    const quint8 r1 = quint8(tw::HexValue(txtRandomNumber[1]->text()));
    const quint8 r0 = quint8(tw::HexValue(txtRandomNumber[0]->text()));
    const QString zero = QStringLiteral("00");
    switch (mode) {
    case kWritePassword: ISO15693_WritePassword(PasswordNumberCode(), typed, bytes); break;
    case kPresentPassword: ISO15693_PresentPassword(PasswordNumberCode(), Combined(hex, r1, r0), bytes); break;
    case kEnableUntraceableMode: ISO15693_EnableUntraceableMode(zero + Combined(hex, r1, r0), bytes); break;
    case kKill: ISO15693_Kill(zero, typed, bytes); break;
    case kLockKill: ISO15693_LockKill(zero, typed, bytes); break;
    case kWriteEasId: ISO15693_WriteEASID(typed, bytes); break;
    case kWriteEasConfig: ISO15693_WriteEASConfiguration(typed, bytes); break;
    case kWriteConfiguration: ISO15693_WriteConfiguration(cboConfigID->currentText(), typed, bytes); break;
    default: break;
    }
    Yield();
    if (unloaded_)
        return;
    app.gReadViewTop = 1;
    lstReadView->addItem(QStringLiteral("     ") + app.gTagMemory.Contenu(1));
    endWritePanel();
}

// ---------------------------------------------------------------------------
// Signature

void frmQA70NX_VX40GM_UI::cmdReadSignature_Click()
{
    listedRead([this]() -> std::optional<QStringList> {
        tw::AppState& app = tw::App();
        Blank(lblWriteTime);
        ISO15693_ReadSignature(8, app.gProduct.PageSize);
        if (unloaded_)
            return std::nullopt;
        app.gReadViewTop = 1;
        QStringList lines;
        for (int i = 1; i <= 8; ++i)
            lines << QStringLiteral("       ") + app.gTagMemory.Contenu(i);
        return lines;
    });
}

qint32 frmQA70NX_VX40GM_UI::ISO15693_ReadSignature(qint32 entries, qint32 entryBytes)
{
    return longCommand(QStringLiteral("DB"), QString(), QStringLiteral("READ SIGNATURE"), entries, entryBytes);
}
