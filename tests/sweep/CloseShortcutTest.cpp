// Ctrl+F4 closes the window a user works in, whichever window of the program it is and
// wherever its keyboard focus stands: inside the window, as the window opens, or nowhere,
// as a run that switched its focused control off with every other one leaves it; and the
// access-code dialog, which stands outside the program's frames, is cancelled by it.

#include "ProgramWalk.h"

#include "shell/AccessCodeDialog.h"
#include "shell/AppState.h"

#include <QTest>

namespace {

using namespace sweep;

class CloseShortcut : public ProgramWalk {
protected:
    // Ctrl+F4 typed as the window system delivers it: to the focus, else to the active window.
    void TypeCloseKey()
    {
        QWidget* to = QApplication::focusWidget();
        if (!to)
            to = QApplication::activeWindow() ? QApplication::activeWindow() : main.get();
        QTest::keyClick(to, Qt::Key_F4, Qt::ControlModifier);
        Settle();
    }
};

} // namespace

TEST_F(CloseShortcut, CtrlF4ClosesEveryWindowWhereverItsFocusStands)
{
    QStringList kept;
    WalkEveryWindow([&](const QString& name, const QString& how, const std::function<void()>& reopen) {
        const struct {
            const char* focus;
            bool cleared;
        } states[] = {{"as the window opened", false}, {"nowhere", true}};
        for (const auto& s : states) {
            if (!tw::Windows().isOpen(name))
                reopen();
            Settle();
            if (!tw::Windows().isOpen(name))
                return;
            if (s.cleared && QApplication::focusWidget())
                QApplication::focusWidget()->clearFocus();
            TypeCloseKey();
            if (tw::Windows().isOpen(name))
                kept << QStringLiteral("%1 (%2), the focus %3").arg(name, how, QLatin1String(s.focus));
        }
    });
    EXPECT_TRUE(kept.isEmpty()) << kept.join(u'\n').toStdString();
    EXPECT_TRUE(main->isVisible()) << "the program's own window stays";
}

TEST_F(CloseShortcut, CtrlF4CancelsTheAccessCodeDialog)
{
    ASSERT_TRUE(StartOnChip(0));
    bool shown = false;
    bool closedByTheKey = false;
    int result = -1;
    main->runPasswordDialog = [&](frm_Password& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.isVisible();
            TypeCloseKey();
            closedByTheKey = !dialog.isVisible();
            // A dialog that did not close is closed here, so that the test ends.
            if (!closedByTheKey)
                dialog.done(QDialog::Accepted);
        });
        result = dialog.exec();
        return result;
    };
    tw::App().gPasswordText.clear();
    bool triggered = false;
    for (QMenu* m : main->topMenus()) {
        QList<QAction*> items;
        Leaves(m, items);
        for (QAction* a : items)
            if (a->text().remove(u'&').contains(QLatin1String("PRIME")) && !triggered) {
                a->trigger();
                triggered = true;
            }
    }
    ASSERT_TRUE(triggered);
    Settle();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closedByTheKey);
    EXPECT_EQ(result, QDialog::Rejected) << "closed as a cancel";
    EXPECT_FALSE(tw::Windows().isOpen(tw::win::ISO14443B_BPRIME));
}
