#include "type4a/Register.h"

#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"
#include "type4a/frmQA70NX_ZT52B_GpoManagement.h"
#include "type4a/frmQA70NX_ZT52B_RATS_UI.h"
#include "type4a/frmQA70NX_ZT52B_UI.h"

void registerType4aWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::ZT52B, [] { return new frmQA70NX_ZT52B_UI; });
    registry.registerWindow(tw::win::ZT52B_RATS, [] { return new frmQA70NX_ZT52B_RATS_UI; });
    registry.registerWindow(tw::win::ZT52B_Gpo, [] { return new frmQA70NX_ZT52B_GpoManagement; });
}
