#pragma once

// The handlers the ISO15693-family windows share, as rows a test runs in a fresh
// window each, against the same tags: the window's own buttons of the anticollision
// and of End Of Frame come in as members, its own input controls as functions.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WindowOutcome.h"

template <class W>
struct FamilyHandlerCase {
    const char* name;
    std::function<void(W&)> before;  // not pinned
    std::function<void(W&)> act;
};

template <class W>
struct FamilyButtons {
    QPushButton* W::*anticollision;
    QPushButton* W::*anticollisionNoErase;
    std::function<void(W&)> sendEof;
};

// Where a window takes the handlers' input in controls of its own: the UID typed and
// left, the range of the single-block reads, what comes before the AFI and DSFID locks,
// and its own rows of the steps "read multiple blocks", "lock block", "write AFI",
// "write DSFID" and "data rate and modulation".
template <class W>
struct FamilyInputs {
    FamilyButtons<W> buttons;
    std::function<void(W&)> chooseUid;
    std::function<void(W&, const char* from, const char* to)> range;
    std::function<void(W&)> beforeLock;
    std::map<std::string, FamilyHandlerCase<W>> own;
};

// The rows in the order every window runs them (a row's state may carry into the next).
template <class W>
std::vector<FamilyHandlerCase<W>> FamilyHandlerCases(const FamilyInputs<W>& in)
{
    const FamilyButtons<W>& b = in.buttons;
    auto nothing = [](W&) {};
    auto addressed = [in](W& w) {
        in.chooseUid(w);
        w.chk_Select_Address_flag[1]->setChecked(true);
    };
    auto range = [in](const char* from, const char* to) { return [in, from, to](W& w) { in.range(w, from, to); }; };
    auto cumulative = [](W& w) { w.chkAnticollisionAddTags->setChecked(true); };
    auto click = [](QPushButton* W::*button) { return [button](W& w) { (w.*button)->click(); }; };
    auto own = [&in](const char* name) { return in.own.at(name); };
    return {
        {"inventory", nothing, [](W& w) { w.cmdInventory->click(); }},
        {"anticollision", nothing, click(b.anticollision)},
        {"cumulative anticollision", cumulative,
         [b](W& w) {
             (w.*b.anticollisionNoErase)->click();
             (w.*b.anticollisionNoErase)->click();
         }},
        {"cumulative toggle", nothing, cumulative},
        {"erase inventory response field",
         [b](W& w) {
             w.chkAnticollisionAddTags->setChecked(true);
             (w.*b.anticollisionNoErase)->click();
         },
         [](W& w) { w.cmdEraseInventoryResponseField->click(); }},
        {"tag list click", click(b.anticollision),
         [](W& w) {
             w.lstTransponderUID->setCurrentRow(w.lstTransponderUID->count() - 1);
             w.lstTransponderUID_Click();
         }},
        {"select", addressed, [](W& w) { w.cmdSelect->click(); }},
        {"reset to ready", addressed, [](W& w) { w.cmdResetToReady->click(); }},
        {"stay quiet", addressed, [](W& w) { w.cmdStayQuiet->click(); }},
        {"read single block", range("00", "03"), [](W& w) { w.cmdReadSingleBlock->click(); }},
        {"read single block addressed",
         [addressed, range](W& w) {
             addressed(w);
             range("3E", "01")(w);
         },
         [](W& w) { w.cmdReadSingleBlock->click(); }},
        own("read multiple blocks"),
        {"block security status", range("00", "03"), [](W& w) { w.cmdGetMultipleBlockSecurityStatus->click(); }},
        own("lock block"),
        {"system information", nothing, [](W& w) { w.cmdGetSystemInfo->click(); }},
        own("write AFI"),
        {"lock AFI", in.beforeLock, [](W& w) { w.cmdLockAFI->click(); }},
        own("write DSFID"),
        {"lock DSFID", in.beforeLock, [](W& w) { w.cmdLockDSFID->click(); }},
        {"RF power-on reset", nothing, [](W& w) { w.cmdRFpor->click(); }},
        own("data rate and modulation"),
        {"fast data rate", nothing, [](W& w) { w.chkFastOption->click(); }},
        {"send EOF", nothing, b.sendEof},
    };
}

// The rows of the dynamic-tag, PWM and VX40GM windows: the UID box left by a focus
// change, the single-block range boxes, the multiple read's first block and count, the
// lock's block list, the AFI and DSFID boxes, the option buttons clicked.
template <class W>
std::vector<FamilyHandlerCase<W>> FamilyHandlerCases(const FamilyButtons<W>& b, const QString& uid)
{
    auto nothing = [](W&) {};
    FamilyInputs<W> in{b,
                       [uid](W& w) {
                           w.txtTransponderUID->setText(uid);
                           QFocusEvent out(QEvent::FocusOut);
                           QCoreApplication::sendEvent(w.txtTransponderUID, &out);
                       },
                       [](W& w, const char* from, const char* to) {
                           w.txtUserSingleAddress[0]->setText(QString::fromLatin1(from));
                           w.txtUserSingleAddress[1]->setText(QString::fromLatin1(to));
                       },
                       nothing,
                       {}};
    const FamilyHandlerCase<W> own[] = {
        {"read multiple blocks",
         [](W& w) {
             w.txtUserReadMultipleAddress[0]->setText(QStringLiteral("02"));
             w.cboReadMultipleBlocksNumber->setCurrentText(QStringLiteral("4"));
         },
         [](W& w) { w.cmdReadMultipleBlocks->click(); }},
        {"lock block", [](W& w) { w.cboLockBlockNumber->setCurrentText(QStringLiteral("05")); },
         [](W& w) { w.cmdLockBlock->click(); }},
        {"write AFI", [](W& w) { w.txtAFIdata2write->setText(QStringLiteral("3A")); },
         [](W& w) { w.cmdWriteAFI->click(); }},
        {"write DSFID", [](W& w) { w.txtDSFIDdata2write->setText(QStringLiteral("5C")); },
         [](W& w) { w.cmdWriteDSFID->click(); }},
        {"data rate and modulation", nothing,
         [](W& w) {
             w.optDataRate[0]->click();
             w.optPourcent[1]->click();
         }},
    };
    for (const FamilyHandlerCase<W>& c : own)
        in.own.emplace(c.name, c);
    return FamilyHandlerCases(in);
}

using HandlerPins = std::map<std::string, std::string>;

// Each case in a window `open` loads afresh (the fixture keeps it): its outcome against
// the pinned one of its name.
template <class W>
void ExpectPinnedOutcomes(const std::function<W*()>& open, const std::vector<FamilyHandlerCase<W>>& cases,
                          const HandlerPins& pinned)
{
    for (const FamilyHandlerCase<W>& c : cases) {
        W* w = open();
        c.before(*w);
        const qsizetype from = w->LogText().size();
        c.act(*w);
        const std::string outcome = HandlerOutcome(*w, from);
        const auto pin = pinned.find(c.name);
        EXPECT_EQ(outcome, pin == pinned.end() ? "" : pin->second) << "PIN|" << c.name << "|" << outcome << "|END";
    }
}
