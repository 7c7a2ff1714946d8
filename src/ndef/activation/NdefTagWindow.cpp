#include "ndef/activation/NdefTagWindow.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "codec/NdefDecoder.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/SetIfChanged.h"
#include "shell/Wait.h"
#include "shell/WindowClose.h"

namespace {

constexpr long long kRfOffWaitYields = 1001LL * 101;

}  // namespace

NdefTagWindow::NdefTagWindow(tw::LinkWindow window, NdefPanelOptions options, QWidget* parent)
    : QWidget(parent), link_(window)
{
    rtfNdefMessageEdit = new QTextEdit(this);
    rtfNdefMessageEdit->setObjectName(QStringLiteral("rtfNdefMessageEdit"));
    rtfNdefMessageEdit->setAcceptRichText(false);
    cmdReadNDEFmessage = new QPushButton(QStringLiteral("READ NDEF MESSAGE"), this);
    cmdReadNDEFmessage->setObjectName(QStringLiteral("cmdReadNDEFmessage"));

    txtFrameName = ndef::HiddenExchangeBox(this, QStringLiteral("txtFrameName"));
    txtRequestFrame = ndef::HiddenExchangeBox(this);
    txtAnswerFrame = ndef::HiddenExchangeBox(this);

    panel = new NdefComposerPanel(*this, std::move(options), this);

    link_.setLog(&panel->log());
    link_.showAnswer = [this](const QString& t) { txtAnswerFrame->setText(t); };
}

NdefTagWindow::~NdefTagWindow() = default;

void NdefTagWindow::LayOut(const QString& title, const QString& titleName, std::initializer_list<QWidget*> aboveMessage,
                           std::initializer_list<QWidget*> unseen)
{
    auto* root = new QVBoxLayout(this);
    auto* framode = new QGroupBox(this);
    framode->setObjectName(QStringLiteral("Framode_0"));
    auto* v = new QVBoxLayout(framode);

    auto* caption = new QLabel(title, framode);
    caption->setObjectName(titleName);
    caption->setAlignment(Qt::AlignCenter);
    QFont big = caption->font();
    big.setBold(true);
    caption->setFont(big);

    auto* left = new QVBoxLayout;
    for (QWidget* w : aboveMessage)
        left->addWidget(w);
    left->addWidget(rtfNdefMessageEdit, 1);
    left->addWidget(cmdReadNDEFmessage, 0, Qt::AlignHCenter);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 2);
    body->addWidget(panel, 5);
    v->addWidget(caption);
    v->addLayout(body, 1);
    // The log spans the whole frame under both columns: an exchange's line
    // reads whole.
    v->addWidget(panel->FraLog, 1);
    for (QWidget* w : unseen)
        v->addWidget(w);
    for (QLineEdit* hidden : {txtFrameName, txtRequestFrame, txtAnswerFrame})
        v->addWidget(hidden);
    root->addWidget(framode);
}

tw::ExchangeLog& NdefTagWindow::log()
{
    return panel->log();
}

QString NdefTagWindow::LogText() const
{
    return panel->log().LogText();
}

QString NdefTagWindow::FrameName() const
{
    return txtFrameName->text();
}

void NdefTagWindow::LoadCommon()
{
    tw::AppState& app = tw::App();
    panel->LoadPanel();
    panel->log().ClearLog();
    panel->rtfLogEdit->setVisible(true);
    rtfNdefMessageEdit->clear();
    rtfNdefMessageEdit->setVisible(true);
    rtfNdefMessageEdit->setReadOnly(true);
    app.gNdefMessageBox = rtfNdefMessageEdit;
    app.gVcardTextBox = panel->rtfVCARDTextEdit;
    panel->rtfVCARDTextEdit->clear();
    panel->rtfVCARDTextEdit->setReadOnly(false);
    bTagDetected = false;
}

void NdefTagWindow::closeEvent(QCloseEvent* event)
{
    const auto stopAutoLoop = [] { tw::App().gAutoLoop = false; };
    tw::CloseStoppingRun(this, event, {&panel->busy(), stopAutoLoop, stopAutoLoop});
}

void NdefTagWindow::note(const QString& text)
{
    panel->log().EventLine(text);
}

void NdefTagWindow::ShowDecodedMessage(const std::optional<QString>& message)
{
    if (!message)
        return tw::SetTextIfChanged(rtfNdefMessageEdit, QString());
    QString hex = *message;
    const QString listing = ndef::NDEFMessageDecoding(hex);
    if (shown_.ShowsAgain(rtfNdefMessageEdit, rtfNdefMessageEdit->toPlainText(), listing))
        return;
    // Filled with the vertical scroll bar hidden, a listing taller than the
    // box is laid out at the full width, then again once the bar appears and
    // narrows it. With the bar held on while the text goes in, a listing that
    // has more lines than the box shows is laid out once; one that fits goes
    // in as it is, and the bar never comes and goes around it.
    const Qt::ScrollBarPolicy policy = rtfNdefMessageEdit->verticalScrollBarPolicy();
    const int lines = int(listing.count(u'\n')) + 1;
    const qreal needed = lines * rtfNdefMessageEdit->fontMetrics().lineSpacing()
                         + 2 * rtfNdefMessageEdit->document()->documentMargin();
    if (policy == Qt::ScrollBarAsNeeded && needed > rtfNdefMessageEdit->viewport()->height())
        rtfNdefMessageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rtfNdefMessageEdit->setPlainText(listing);
    rtfNdefMessageEdit->setVerticalScrollBarPolicy(policy);
    shown_.Took(listing, rtfNdefMessageEdit->toPlainText());
}

void NdefTagWindow::CycleRFField()
{
    link_.DEMO_QA70NX_RF_OFF();
    tw::WaitYields(kRfOffWaitYields);
    note(QStringLiteral("RF OFF"));
    SelectProtocol();
    note(QStringLiteral("RF ON"));
}
