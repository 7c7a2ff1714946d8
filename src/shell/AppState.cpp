#include "shell/AppState.h"

namespace tw {

void AppState::SetLogLabels()
{
    gDllKwSendReceive = QStringLiteral("QA70NXDLL_SENDRECEIVE");
    gDllKwCVCmd = QStringLiteral("QA70NXDLL_CVCMD");
    gDllKwSelect = QStringLiteral("QA70NXDLL_SELECT");
    gDllKwUSBhandlecheck = QStringLiteral("QA70NXDLL_USBHANDLECHECK");
    gDllKwUSBconnect = QStringLiteral("QA70NXDLL_USBCONNECT");
    gDllKwGetHardwareVersion = QStringLiteral("QA70NXDLL_GETHARDWAREVERSION");
    gDllKwGetMCUrev = QStringLiteral("QA70NXDLL_GETMCUREV");
    gDllKwGetDLLrev = QStringLiteral("QA70NXDLL_GETDLLREV");
    gDllKwFieldOff = QStringLiteral("QA70NXDll_FieldOff");
    gDllKwEcho = QStringLiteral("QA70NXDLL_ECHO");
    gDllKwResetSPI = QStringLiteral("QA70NXDLL_RESETSPI");
    gLogLabelConfiguration = QStringLiteral("QA70NX CONFIGURATION");
    gLogLabelRfOff = QStringLiteral("QA70NX RF OFF");
}

void AppState::Reset() { *this = AppState(); }

AppState& App()
{
    static AppState state;
    return state;
}

} // namespace tw
