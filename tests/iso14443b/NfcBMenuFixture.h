#pragma once

// The NFC-B window's tests that start from the main window: the board detected, the
// ISO14443-B and NDEF windows registered, the window opened from its menu item.
#include <QCoreApplication>

#include "ScreenPicture.h"
#include "iso14443b/Register.h"
#include "iso14443b/frmQA70NX_ISO14443B_NFC_UI.h"
#include "ndef/Register.h"
#include "shell/ShellWindowFixture.h"

class NfcBMenus : public ShellWindowTest {
protected:
    void SetUp() override
    {
        ShellWindowTest::SetUp();
        registerIso14443bWindows(tw::Windows());
        registerNdefWindows(tw::Windows());
        StartOnScreen(1);
    }

    frmQA70NX_ISO14443B_NFC_UI* Open(const QString& caption)
    {
        if (QAction* a = MenuItem(main->mnuISO14443Bproduct, caption))
            a->trigger();
        return qobject_cast<frmQA70NX_ISO14443B_NFC_UI*>(tw::Windows().find(tw::win::ISO14443B_NFC));
    }

    static void ExpectWhole(QWidget* w, const QString& picture)
    {
        QCoreApplication::processEvents();
        SavePicture(*w, picture);
        EXPECT_LE(w->minimumSizeHint().width(), w->width()) << picture.toStdString();
        EXPECT_LE(w->minimumSizeHint().height(), w->height()) << picture.toStdString();
    }
};
