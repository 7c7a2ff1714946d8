#pragma once

// A started main window against the simulated board, with the user's
// configuration folder replaced, dialogs answered by the test double and the
// detection window's timer driven by the test.

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QVector>

#include <memory>

#include "ScreenPicture.h"
#include "TempConfig.h"
#include "common/ProgramStartTest.h"
#include "shell/Detection.h"
#include "shell/Dialogs.h"
#include "shell/MainForm.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

// A plain window standing in for one another folder builds, so the shell's
// opening and closing of windows can be watched.
inline QWidget* StandIn(const QString& name)
{
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("   %1  ").arg(name));
    return w;
}

class ShellWindowTest : public ProgramStartTest {
protected:
    void SetUp() override
    {
        ProgramStartTest::SetUp();
        tw::Windows().clear();
        tw::SetProductsFile(QString());
    }

    void TearDown() override
    {
        main.reset();
        tw::Windows().clear();
        tw::SetProductsFile(QString());
    }

    // A picture of the window for a person to look at, written only when
    // TAGWERK_SHOTS asks for more pictures.
    static void Shot(QWidget* w, const QString& name)
    {
        if (MorePicturesAsked())
            SavePicture(*w, name);
    }

    // Every window built elsewhere gets a stand-in.
    void StandInsForAll()
    {
        for (const QString& name : tw::WindowsBuiltElsewhere())
            tw::Windows().registerWindow(name, [name] { return StandIn(name); });
    }

    void Start()
    {
        main = std::make_unique<MainForm>();
        ended = 0;
        main->endProgram = [this] { ++ended; };
        main->MDIForm_Load();
        detection()->setTimerDriven(false);
    }

    frmQA70NX_Detection* detection() const
    {
        return qobject_cast<frmQA70NX_Detection*>(tw::Windows().find(tw::win::Detection));
    }

    // First tick: the detection sequence; second: the choice is offered.
    void Detect()
    {
        detection()->tmrSplash_Timer();
        detection()->tmrSplash_Timer();
    }

    // The chip button, then the tick that applies its menus.
    void Choose(int chip)
    {
        detection()->cmdRFtransponderChoise_Click(chip);
        detection()->tmrSplash_Timer();
    }

    // The main window on a 1366 x 768 screen, the board detected and the chip chosen.
    void StartOnScreen(int chip)
    {
        Start();
        main->resize(1366, 740);
        main->show();
        Detect();
        Choose(chip);
    }

    // The item of a menu by its caption; null when there is none.
    static QAction* MenuItem(const QVector<QAction*>& menu, const QString& caption)
    {
        for (QAction* a : menu)
            if (a->text() == caption)
                return a;
        return nullptr;
    }

    // The window has `size` and shows every visible control inside it.
    static void ExpectWhole(QWidget* w, const QSize& size)
    {
        EXPECT_EQ(w->size(), size);
        EXPECT_LE(w->minimumSizeHint().width(), size.width());
        EXPECT_LE(w->minimumSizeHint().height(), size.height());
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || c->objectName() == "qt_scrollarea_viewport")
                continue;
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w->rect().contains(r)) << c->metaObject()->className() << " " << c->objectName().toStdString();
        }
    }

    QStringList Calls() const
    {
        QStringList out;
        for (const auto& e : sim.Trace()) {
            QString fn = QString::fromStdString(e.value("fn", std::string()));
            fn = fn.mid(fn.lastIndexOf(u'_') + 1);
            out << fn;
        }
        return out;
    }

    TempConfig config;
    tw::DialogDouble dialogs;
    std::unique_ptr<MainForm> main;
    int ended = 0;
};
