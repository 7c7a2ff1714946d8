// The VX40GM window's free frame, Get System Info and the "Detected Tag :" label.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shell/AppState.h"
#include "shell/HexText.h"
#include "shell/ListRows.h"
#include "shell/SetIfChanged.h"
#include "vx40gm/Vx40gmFrames.h"
#include "vx40gm/Vx40gmWidgets.h"
#include "vx40gm/frmQA70NX_VX40GM_UI.h"

using iso15693::Yield;
using tw::Blank;

// The typed frame goes to the tag as it stands: no flags, no CRC, no change of case.
void frmQA70NX_VX40GM_UI::cmd_VX40GM_SendFrame_Click()
{
    RunGuard run(this, tw::BetweenSteps::Nested);
    if (!run)
        return;
    Blank(txt_VX40GM_answer_Explanation);
    const QString frame = txt_VX40GM_AnyFrame->text();
    if (frame.isEmpty()) {
        Yield();
        return;
    }
    link_.SendFrame(frame, QStringLiteral("SEND FRAME"));
}

void frmQA70NX_VX40GM_UI::txt_VX40GM_AnyFrame_LostFocus()
{
    const qsizetype n = txt_VX40GM_AnyFrame->text().size();
    vx40gm::widgets::SetRed(txt_VX40GM_AnyFrame, n == 0 || n % 2 != 0);
    cmd_VX40GM_SendFrame->setEnabled(true);
}

void frmQA70NX_VX40GM_UI::cmdGetSystemInfo_Click()
{
    if (!requireUid(chk_Select_Address_flag[1]->isChecked(), QStringLiteral("GET SYSTEM INFO")))
        return;
    RunGuard run(this);
    if (!run)
        return;
    EnableTagCommands(false);
    Blank(txt_VX40GM_answer_Explanation);
    // The "HS" of an earlier answer goes with its error text: a good answer shows neither.
    Blank(lblWriteTime);
    const QString request =
        iso15693::BuildRequest(commandFlags(true), QStringLiteral("2B"), false, uidIfAddressed());
    const iso15693::Exchange x = runCommand(request, QStringLiteral("GET SYSTEM INFO"));
    const vx40gm::SystemInformation info = vx40gm::SystemInfoOf(x.answer);
    QStringList lines = info.lines;
    if (info.errorText) {
        lblWriteTime->setText(QStringLiteral("HS"));
        lines << *info.errorText;
        txt_VX40GM_answer_Explanation->setText(*info.errorText);
    }
    // In place of the lines before, in one step.
    tw::ShowLines(lstSystemInfo, lines);
    EnableTagCommands(true);
    Yield();
}
