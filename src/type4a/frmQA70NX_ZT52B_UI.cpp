#include "type4a/frmQA70NX_ZT52B_UI.h"

#include "shell/AppState.h"

frmQA70NX_ZT52B_UI::frmQA70NX_ZT52B_UI(QWidget* parent) : QWidget(parent)
{
    tw::App().gWinOpenZT52B = true;
}

frmQA70NX_ZT52B_UI::~frmQA70NX_ZT52B_UI()
{
    tw::App().gWinOpenZT52B = false;
}
