#pragma once

// Drives a console window against the simulated board as a user would: choose
// a command, type into boxes (the key filter and the rewrite on leaving run),
// click, then read the boxes, the log and what the library received.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <memory>

#include "ProgramStartTest.h"
#include "console/ConsoleWindow.h"
#include "shell/Dialogs.h"

#include "KeyPresses.h"
#include "QtPrinters.h"

class ConsoleTest : public ProgramStartTest {
protected:
    // A fresh console of the chip, with the board set to the same chip.
    template <typename Window>
    Window& Open(const char* chip)
    {
        sim.SetChip(chip);
        sim.ClearTrace();
        auto* w = new Window;
        window.reset(w);
        return *w;
    }

    // A fresh console of the chip, by the chip's row.
    ReaderChipConsole& Open(tw::console::Chip chip)
    {
        switch (chip) {
        case tw::console::Chip::QA70NX: return Open<frmQA70NX_UserInterface>("QA70NX");
        case tw::console::Chip::QC70NX: return Open<frmQC70NX_UserInterface>("QC70NX");
        case tw::console::Chip::QB70NX: break;
        }
        return Open<frmQB70NX_UserInterface>("QB70NX");
    }

    ReaderChipConsole& Console() { return *window; }

    // Types the text into the box (replacing what it held) and leaves it.
    static void Type(QLineEdit* box, const QString& text)
    {
        EnterBox(box);
        if (!box->isReadOnly())
            box->clear();
        TypeKeys(box, text);
        Leave(box);
    }

    // Pasted text reaches the box without the key filter.
    static void Paste(QLineEdit* box, const QString& text)
    {
        EnterBox(box);
        box->setText(text);
        Leave(box);
    }

    static void Leave(QLineEdit* box) { LeaveBox(box); }

    static void Click(QPushButton* button) { button->click(); }
    static void Click(QRadioButton* option) { ReaderChipConsole::choose(option); }

    // The boxes' texts joined by blanks.
    template <size_t N>
    static QString Row(const std::array<QLineEdit*, N>& boxes, int count = int(N))
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << boxes[size_t(i)]->text();
        return texts.join(' ');
    }

    // The requests the library received through its command call, in order.
    QStringList CommandRequests() const { return sim.RequestsOf("QA70NXDll_CVCmd"); }

    QStringList CallNames() const { return sim.CallNames(); }

    // The text of an explanation line, or "-" while it is hidden.
    static QString Line(QLineEdit* line) { return line->isHidden() ? QStringLiteral("-") : line->text(); }

    tw::DialogDouble dialogs;
    std::unique_ptr<ReaderChipConsole> window;
};
