#include "simfield/Register.h"

#include "simfield/FollowRule.h"
#include "simfield/frmSimulatedField.h"

#include "shell/AntennaLift.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

void registerSimFieldWindows(tw::WindowRegistry& registry)
{
    registry.registerWindow(tw::win::SimulatedField, [] { return new frmSimulatedField; });
    registry.setOpeningHook([](const QString& name, const QString& caption) {
        simfield::FollowRule::Instance().windowOpening(name, caption);
    });
    tw::SetAntennaLifter([] { return simfield::FollowRule::Instance().liftForMeasurement(); });
}
