#pragma once

// The table check of the boxes whose text goes into a request: a key that is no hex digit
// is dropped, and text pasted past the filter (not hex, or half a byte) never reaches the
// board; the window says why with its address or data warning.
//
//     const FrameBoxRow rows[] = {
//         {"AFI", [&] { return w->txtAFIdata2write; }, [&] { w->cmdWriteAFI->click(); }, {"zz", "1G"}},
//     };
//     for (const FrameBoxRow& row : rows)
//         ExpectNothingSentFrom(sim, dialogs, row);

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "KeyPresses.h"
#include "SimControl.h"
#include "shell/Dialogs.h"

struct FrameBoxRow {
    const char* name;
    std::function<QLineEdit*()> box;
    std::function<void()> send;       // the command that takes the box's text
    std::vector<const char*> pasted;  // texts that must not go out
    std::function<void()> prepare = {};  // what makes the command read the box (an option ticked)
};

inline void TypeInto(QLineEdit* box, const QString& text) { TypeKeys(box, text); }

inline void ExpectNothingSentFrom(SimControl& sim, tw::DialogDouble& dialogs, const FrameBoxRow& row)
{
    SCOPED_TRACE(row.name);
    QLineEdit* box = row.box();
    ASSERT_NE(box, nullptr);
    const QString before = box->text();
    if (row.prepare)
        row.prepare();
    // Typed: the keys that are no hex digits are dropped.
    box->clear();
    TypeInto(box, QStringLiteral("zZ g-"));
    EXPECT_EQ(box->text(), QString()) << "typed keys reached the box";
    TypeInto(box, QStringLiteral("a"));
    EXPECT_EQ(box->text(), QStringLiteral("a")) << "a hex key was dropped";
    for (const char* text : row.pasted) {
        box->setText(QString::fromLatin1(text));
        sim.ClearTrace();
        dialogs.clear();
        row.send();
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_SendReceive"), QStringList()) << "pasted \"" << text << '"';
        EXPECT_EQ(sim.RequestsOf("QA70NXDll_CVCmd"), QStringList()) << "pasted \"" << text << '"';
        const tw::DialogDouble::Question* warning = dialogs.last(tw::DialogDouble::Kind::MsgBox);
        ASSERT_NE(warning, nullptr) << "pasted \"" << text << "\": refused without a word";
        EXPECT_TRUE(warning->text.startsWith(QStringLiteral("Invalid Address"))
                    || warning->text.startsWith(QStringLiteral("Invalid Data")))
            << warning->text.toStdString();
    }
    box->setText(before);
}

// The rows of an inventory's AFI, mask length and first mask value box, which every window
// of the ISO15693 family has.
inline std::vector<FrameBoxRow> InventoryBoxRows(QCheckBox* afiOption, QLineEdit* afi, QLineEdit* length,
                                                 const std::array<QLineEdit*, 8>& values, QPushButton* inventory)
{
    const auto send = [inventory] { inventory->click(); };
    return {
        {"inventory AFI", [afi] { return afi; }, send, {"7", "zz"}, [afiOption] { afiOption->setChecked(true); }},
        {"mask length", [length] { return length; }, send, {"7", "G1"}},
        {"mask value", [values] { return values[0]; }, send, {"7", "zz"}, [length] { length->setText("08"); }},
    };
}
