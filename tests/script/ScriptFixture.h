#pragma once

// The script tool as a user opens it: the main window started against the
// simulated board, the QA70NX chosen, "Tools > Script tool" triggered. A test
// writes a script into the editor, presses "Launch Script" and reads the log
// that the run wrote, with the date and time of each entry shown as "T".

#include "shell/ShellWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <QPointer>

#include <functional>
#include <memory>

#include "script/Register.h"
#include "script/ScriptLanguage.h"
#include "script/frmQA70NX_Script.h"
#include "shell/ExchangeLog.h"

#include "QtPrinters.h"

class ScriptTest : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        registerScriptWindows(tw::Windows());
        Start();
        main->resize(1366, 768);
        main->show();
        Detect();
        Choose(0);
        window = OpenFromMenu();
        ASSERT_NE(window, nullptr);
        sim.ClearTrace();
    }

    frmQA70NX_Script* OpenFromMenu()
    {
        main->mnuShowScriptTool->trigger();
        return qobject_cast<frmQA70NX_Script*>(tw::Windows().find(tw::win::Script));
    }

    // Runs the script; the log entries this run wrote, stamps shown as "T".
    // A run that does not end by itself (a poll that never matches) is
    // stopped after a great many turns of the event loop and fails the test.
    QString Run(const QString& script)
    {
        const qsizetype from = LogText().size();
        window->rtfScriptLoadFileEdit->setPlainText(script);
        auto turns = std::make_shared<int>(0);
        auto watch = std::make_shared<std::function<void()>>();
        QPointer<frmQA70NX_Script> w = window;
        *watch = [w, turns, weak = std::weak_ptr<std::function<void()>>(watch)] {
            if (!w || !w->cmdLaunchScriptSTOP->isVisibleTo(w))
                return;
            if (++*turns > kWatchdogTurns) {
                ADD_FAILURE() << "the run did not end by itself";
                w->cmdStopPolling->click();
                w->cmdLaunchScriptSTOP->click();
                return;
            }
            if (auto again = weak.lock())
                Soon(*again);
        };
        Soon(*watch);
        window->cmdLaunchScript->click();
        return Stamped(LogText().mid(from));
    }
    static constexpr int kWatchdogTurns = 200000;

    QString LogText() const { return window->scriptLog().LogText(); }

    static QString Stamped(QString text)
    {
        static const QRegularExpression stamp(QStringLiteral("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d"));
        return text.replace(stamp, QStringLiteral("T"));
    }

    // The line of an entry: "\r\nT\t" + what follows.
    static QString Entry(const QString& text) { return QStringLiteral("\r\nT\t") + text; }
    static QString AnswerLine(const QString& answer) { return QStringLiteral("\r\n\t\t\t<<< ") + answer; }
    static QString Error(const QString& line, const QString& message)
    {
        return Entry(QStringLiteral(">>> ") + line) + QStringLiteral("\r\n\t\t\t") + message;
    }

    // Something done at the next turn of the event loop inside the run.
    static void Soon(std::function<void()> job) { QTimer::singleShot(0, std::move(job)); }

    QStringList SendReceives() const { return sim.RequestsOf("QA70NXDll_SendReceive"); }

    frmQA70NX_Script* window = nullptr;
};
