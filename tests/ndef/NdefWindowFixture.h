#pragma once

// Helpers of the NDEF window tests: a configuration folder of their own, the
// dialog double, and a host window that carries a composer panel with a
// writer double in place of a tag writer.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/composer/NdefComposerPanel.h"
#include "shell/AppState.h"
#include "shell/Dialogs.h"
#include "shell/ExchangeLog.h"
#include "KeyPresses.h"
#include "TempConfig.h"

// Types one character into a box as a key press would.
inline void TypeKey(QWidget* box, QChar c)
{
    const int key = c == u'\b' ? int(Qt::Key_Backspace) : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box, &press);
}

inline void LoseFocus(QWidget* box) { LeaveBox(box); }

// A tag window reduced to what the panel needs of it: its EnableButtons, its
// frame-name box and a writer that records what it was handed.
class WriterDouble : public QWidget, public NdefComposerHost {
public:
    explicit WriterDouble(NdefPanelOptions options)
    {
        panel = new NdefComposerPanel(*this, std::move(options), this);
        (new QVBoxLayout(this))->addWidget(panel);
        panel->LoadPanel();
    }

    void EnableButtons(bool enabled) override
    {
        enabledCalls.push_back(enabled);
        panel->EnablePanelControls(enabled);
    }
    QString FrameName() const override { return frameName; }
    QString WriteNDEFMessage(QString& message) override
    {
        written.push_back(message);
        buttonsEnabledDuringWrite.push_back(panel->fraNDEFtype->isEnabled());
        if (onWrite)
            onWrite();
        return QStringLiteral("ignored");
    }
    QString SmartPosterTrailingRecord() const override { return trailing; }

    NdefComposerPanel* panel;
    QString frameName = QStringLiteral("txtFrameName");
    QString trailing;
    std::vector<QString> written;
    std::vector<bool> buttonsEnabledDuringWrite;
    std::vector<bool> enabledCalls;
    std::function<void()> onWrite;
};

class NdefWindowTest : public ::testing::Test {
protected:
    void SetUp() override { tw::App().Reset(); }
    TempConfig config;
    tw::DialogDouble dialogs;
};
