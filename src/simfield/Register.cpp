#include "simfield/Register.h"

#include "simfield/FollowRule.h"
#include "simfield/frmSimulatedField.h"

#include "shell/AntennaLift.h"
#include "shell/BoardWait.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerSimFieldWindows(tw::WindowRegistry& registry)
{
    // The desk is the board's own: laying tags on, pulling the cable and loading a
    // field go on while the board waits inside a call (they never take its USB pipe).
    registry.registerWindow(tw::win::SimulatedField, [] {
        auto* desk = new frmSimulatedField;
        tw::WorksWhileBoardWaits(desk);
        return desk;
    });
    registry.setOpeningHook([](const QString& name, const QString& caption) {
        simfield::FollowRule::Instance().windowOpening(name, caption);
    });
    tw::SetAntennaLifter([] { return simfield::FollowRule::Instance().liftForMeasurement(); });
}
