#pragma once

// A reader-chip console driven through the first steps of an ISO14443-A
// activation as a user sends them: the protocol selected, then REQA and the
// ANTICOLLISION of cascade level 1 as SendRecv frames.

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "console/ConsoleWindow.h"

inline void SendRecvAnticollision(ReaderChipConsole& w)
{
    w.chooseCommand(QStringLiteral(" 02 : Protocol Select "));
    ReaderChipConsole::choose(w.OptProtocolCode[tw::console::kOptIso14443A]);
    w.cmdSendCommandCode02->click();
    w.chooseCommand(QStringLiteral(" 04 : SendRecv "));
    for (const char* data : {"2607", "932008"}) {
        w.txtCodeXXFrameData->setText(QString::fromLatin1(data));
        w.txtCodeXXFrameData_LostFocus();
        w.cmdSendCommandCodeXX->click();
    }
}
