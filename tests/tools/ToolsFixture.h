#pragma once

// The tool windows opened as a user opens them: the main window started
// against the simulated board, the chip chosen, the tool's menu item
// triggered inside an MDI area of a laptop screen.

#include "shell/ShellWindowFixture.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "tools/Register.h"

#include "KeyPresses.h"
#include "QtPrinters.h"

class ToolsTest : public ShellWindowTest {
protected:
    // Chip 0 QA70NX, 1 QB70NX, 2 QC70NX.
    void StartWithChip(int chip)
    {
        registerToolWindows(tw::Windows());
        Start();
        main->resize(1366, 768);
        main->show();
        Detect();
        Choose(chip);
    }

    template <typename Window>
    Window* Open(QAction* item, const QString& name)
    {
        item->trigger();
        return qobject_cast<Window*>(tw::Windows().find(name));
    }

    static void Type(QWidget* box, const QString& text)
    {
        EnterBox(box);
        TypeKeys(box, text);
    }

    static void Leave(QWidget* box) { LeaveBox(box); }

    // A window built at its load size lays out within it, shown as a person
    // would see it.
    static void ExpectLoadSize(QWidget& w, QSize load, const QString& shot)
    {
        EXPECT_EQ(w.size(), load) << shot.toStdString();
        w.show();
        QApplication::processEvents();
        Shot(&w, shot);
        EXPECT_LE(w.minimumSizeHint().width(), load.width()) << shot.toStdString();
        EXPECT_LE(w.minimumSizeHint().height(), load.height()) << shot.toStdString();
    }

    // The requests the library received through one of its functions, in order.
    QStringList Requests(const std::string& fn) const { return sim.RequestsOf(fn); }
};
