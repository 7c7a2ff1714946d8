#include "iso15693/Register.h"

#include "iso15693/frmQA70NX_ISO15693_UI.h"
#include "shell/WindowRegistry.h"

void registerIso15693Windows(tw::WindowRegistry& registry)
{
    registry.registerWindow(QStringLiteral("frmQA70NX_ISO15693_UI"), [] { return new frmQA70NX_ISO15693_UI; });
}
