/*
 * Ties six window names to the classes that implement them, so the registry can build an NDEF
 * window from its name alone. Each entry is a lambda that captures nothing and constructs its
 * window when called; this code creates no window itself. A further window in this folder needs
 * its include and its own line here.
 */
#include "ndef/Register.h"

#include "ndef/creator/frmQA70NX_NDEFmessageCreator.h"
#include "ndef/type2a/frmQA70NX_NDEFmessage_Type2A.h"
#include "ndef/type4a/frmQA70NX_NDEFmessage_Type4A.h"
#include "ndef/type4b/frmQA70NX_NDEFmessage_Type4B.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5.h"
#include "ndef/type5/frmQA70NX_NDEFmessage_Type5VicinityTags.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerNdefWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::NdefCreator, [] { return new frmQA70NX_NDEFmessageCreator; });
    registry.registerWindow(tw::win::NdefType2A, [] { return new frmQA70NX_NDEFmessage_Type2A; });
    registry.registerWindow(tw::win::NdefType4A, [] { return new frmQA70NX_NDEFmessage_Type4A; });
    registry.registerWindow(tw::win::NdefType4B, [] { return new frmQA70NX_NDEFmessage_Type4B; });
    registry.registerWindow(tw::win::NdefType5, [] { return new frmQA70NX_NDEFmessage_Type5; });
    registry.registerWindow(tw::win::NdefType5Vicinity, [] { return new frmQA70NX_NDEFmessage_Type5VicinityTags; });
}
