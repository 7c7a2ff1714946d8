#pragma once

// A host in place of the type-4A window for the NFC type 4A page: its own log,
// busy state and reader link, and the three boxes of the exchange area.

#include "shell/Busy.h"
#include "shell/ExchangeLog.h"
#include "shell/ReaderLink.h"
#include "type4a/Type4AWindowHost.h"

#include <QLineEdit>
#include <QList>

class PaneHost : public type4a::Type4AWindowHost {
public:
    explicit PaneHost(QString reference, int maxReadLength = 246)
        : reference_(std::move(reference)), maxReadLength_(maxReadLength)
    {
    }
    tw::ExchangeLog& log() override { return log_; }
    tw::BusyState& busy() override { return busy_; }
    tw::ReaderLink& link() override { return link_; }
    void EnableButtons(bool enabled) override { enabledCalls << enabled; }
    void ShowStop(bool) override {}
    QLineEdit* txtFrameName() override { return &frameName; }
    QLineEdit* txtRequestFrame() override { return &requestFrame; }
    QLineEdit* txtAnswerFrame() override { return &answerFrame; }
    QString DidValue() const override { return "00"; }
    bool CompleteActivation() override { return true; }
    void ShowNfcPane() override {}
    int giMaxReadLength() const override { return maxReadLength_; }
    QString Reference() const override { return reference_; }

    QLineEdit frameName, requestFrame, answerFrame;
    QList<bool> enabledCalls;

private:
    QString reference_;
    int maxReadLength_;
    tw::ExchangeLog log_;
    tw::BusyState busy_;
    tw::ReaderLink link_{tw::LinkWindow::frmQA70NX_ZT52B, &log_};
};
