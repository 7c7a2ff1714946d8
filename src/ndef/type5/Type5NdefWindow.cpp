#include "ndef/type5/Type5NdefWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "codec/NdefDecoder.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/AppState.h"
#include "shell/ExchangeLog.h"
#include "shell/LogView.h"
#include "shell/SetIfChanged.h"
#include "shell/WindowClose.h"

Type5NdefWindow::Type5NdefWindow(tw::LinkWindow window, const type5::Type5Rules& rules, NdefPanelVariant variant,
                                 const QString& title, QWidget* parent)
    : QWidget(parent)
{
    panel = new NdefComposerPanel(*this, {variant, false, QStringLiteral("rtfZT52bNDEFLogEdit")}, this);
    tag_ = std::make_unique<type5::Type5Tag>(window, &panel->log(), rules);

    lbl_title = new QLabel(title, this);
    lbl_title->setObjectName("lbl_title");
    QFont titleFont = lbl_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    lbl_title->setFont(titleFont);

    cmdReadNDEFmessage = new QPushButton(QStringLiteral("READ NDEF MESSAGE"), this);
    cmdReadNDEFmessage->setObjectName("cmdReadNDEFmessage");
    rtfNdefMessageEdit = new QTextEdit(this);
    rtfNdefMessageEdit->setObjectName("rtfNdefMessageEdit");
    rtfNdefMessageEdit->setAcceptRichText(false);
    connect(cmdReadNDEFmessage, &QPushButton::clicked, this, [this] { cmdReadNDEFmessage_Click(); });

    // Exchange boxes: never shown.
    txtRequestFrame = ndef::HiddenExchangeBox(this);
    txtRequestFrame->setObjectName("txtRequestFrame");
    txtAnswerFrame = ndef::HiddenExchangeBox(this);
    txtAnswerFrame->setObjectName("txtAnswerFrame");
    txtFrameName = ndef::HiddenExchangeBox(this, QStringLiteral("txtFrameName"));
    txtFrameName->setObjectName("txtFrameName");
    tag_->link().showRequest = [this](const QString& t) { txtRequestFrame->setText(t); };
    tag_->link().showAnswer = [this](const QString& t) { txtAnswerFrame->setText(t); };
}

Type5NdefWindow::~Type5NdefWindow() = default;

void Type5NdefWindow::LoadCommon()
{
    tag_->twoByteBlockNumbers = false;
    panel->LoadPanel();
    rtfNdefMessageEdit->clear();
    rtfNdefMessageEdit->setReadOnly(true);
    panel->rtfVCARDTextEdit->setReadOnly(false);
    tw::App().gVcardTextBox = panel->rtfVCARDTextEdit;
    tag_->LoadSelect();
}

void Type5NdefWindow::closeEvent(QCloseEvent* event)
{
    const auto stopAutoLoop = [] { tw::App().gAutoLoop = false; };
    tw::CloseStoppingRun(this, event, {&panel->busy(), stopAutoLoop, stopAutoLoop});
}

QString Type5NdefWindow::LogText() const { return panel->log().LogText(); }

void Type5NdefWindow::EnableButtons(bool enabled)
{
    panel->EnablePanelControls(enabled);
    cmdReadNDEFmessage->setEnabled(enabled);
}

QString Type5NdefWindow::FrameName() const { return txtFrameName->text(); }

QString Type5NdefWindow::WriteNDEFMessage(QString& message) { return tag_->WriteNdefMessage(message); }

void Type5NdefWindow::MessageWriteBegins() { tw::SetTextIfChanged(rtfNdefMessageEdit, QString()); }

void Type5NdefWindow::cmdReadNDEFmessage_Click()
{
    tw::BusyGuard run(panel->busy());
    if (!run)
        return;
    ndef::ShowText(rtfNdefMessageEdit, QStringLiteral("\n"));
    type5::NdefRead read = tag_->ReadNdefMessage();
    if (!read.found)
        return;
    const QString listing = ndef::NDEFMessageDecoding(read.message);
    ndef::ShowText(rtfNdefMessageEdit, QStringLiteral("\n") + listing);
    iso15693::Yield();
}
