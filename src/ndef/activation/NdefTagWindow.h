#pragma once

#include <QWidget>

#include <initializer_list>
#include <optional>

#include "widgets/composer/NdefComposerHost.h"
#include "widgets/composer/NdefComposerPanel.h"
#include "widgets/composer/TextBoxes.h"
#include "shell/ReaderLink.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

namespace tw {
class ExchangeLog;
}

// What every NDEF window of an ISO14443 tag has, whatever its air interface:
// the composer panel with the window's log, "READ NDEF MESSAGE" and the
// decoded-message box, the hidden exchange boxes, the reader link and the RF
// cycle (field off, wait, the window's protocol select) that runs before each
// activation. The carrying window places the controls in its own layout.
class NdefTagWindow : public QWidget, public tw::HoldsCloseWhileRunning, public NdefComposerHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return panel->busy().busy(); }
    NdefTagWindow(tw::LinkWindow window, NdefPanelOptions options, QWidget* parent = nullptr);
    ~NdefTagWindow() override;

    tw::ExchangeLog& log();
    QString LogText() const;
    tw::ReaderLink& link() { return link_; }

    // ---- controls ----
    QTextEdit* rtfNdefMessageEdit;
    QPushButton* cmdReadNDEFmessage;
    QLineEdit* txtFrameName;
    QLineEdit* txtRequestFrame;
    QLineEdit* txtAnswerFrame;
    NdefComposerPanel* panel;

    bool bTagDetected = false;

    // RF off, the wait, "RF OFF", the window's protocol select, "RF ON".
    void CycleRFField();
    // What a read found: the decoded listing of `message` (hex) in the message
    // box, laid out once at the width it keeps, or an empty box when the read
    // brought no message. The box keeps the listing it shows until then, and
    // a listing the same as the one shown leaves the box alone.
    void ShowDecodedMessage(const std::optional<QString>& message);

    // ---- NdefComposerHost ----
    QString FrameName() const override;

protected:
    // The load's common part: the panel's lists and log, the message and vCard
    // boxes, no tag detected.
    void LoadCommon();
    // The window's layout inside its frame Framode_0: the bold centred title
    // over the message box with its READ button (left, below `aboveMessage`)
    // and the composer panel (right), the log under both; then `unseen`, the
    // frames that never show, and the hidden exchange boxes.
    void LayOut(const QString& title, const QString& titleName, std::initializer_list<QWidget*> aboveMessage,
                std::initializer_list<QWidget*> unseen);
    // The window's protocol select at 106 kbit/s both ways, logged.
    virtual void SelectProtocol() = 0;
    void note(const QString& text);
    void closeEvent(QCloseEvent* event) override;

    tw::ReaderLink link_;

private:
    ndef::ShownListing shown_;   // the listing the message box shows
};
