#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "widgets/composer/NdefComposerPanel.h"
#include "ndef/type5/Type5Tag.h"
#include "shell/WindowRegistry.h"

#include "shell/WidgetsForward.h"

// What the vicinity-tag and type 5 NDEF windows have alike: the composer
// panel, the tag behind the window's link, the title, "READ NDEF MESSAGE"
// with its decoded-message box, and the hidden exchange boxes.
//
// As the panel's host the window logs through the panel's log and runs its
// own tag operations (read, initialisation, container) under the panel's busy
// state, so no read starts while the panel's write runs.
class Type5NdefWindow : public QWidget, public tw::HoldsCloseWhileRunning, public NdefComposerHost {
    Q_OBJECT
public:
    // A close during a run is held until the run ended (shell/WindowClose).
    bool commandRunning() const override { return panel->busy().busy(); }
    Type5NdefWindow(tw::LinkWindow window, const type5::Type5Rules& rules, NdefPanelVariant variant,
                    const QString& title, QWidget* parent = nullptr);
    ~Type5NdefWindow() override;

    void cmdReadNDEFmessage_Click();

    // ---- NdefComposerHost ----
    void EnableButtons(bool enabled) override;
    QString FrameName() const override;
    QString WriteNDEFMessage(QString& message) override;
    void MessageWriteBegins() override;

    type5::Type5Tag& tag() { return *tag_; }
    QString LogText() const;

    QLabel* lbl_title;
    NdefComposerPanel* panel;
    QPushButton* cmdReadNDEFmessage;
    QTextEdit* rtfNdefMessageEdit;
    QLineEdit* txtRequestFrame;
    QLineEdit* txtAnswerFrame;
    QLineEdit* txtFrameName;

protected:
    // The load's common part: the panel's lists and log, the message box
    // emptied, one-byte block numbers until an inventory, then the reader's
    // echo, protocol select and register write.
    void LoadCommon();
    void closeEvent(QCloseEvent* event) override;

    std::unique_ptr<type5::Type5Tag> tag_;
};
