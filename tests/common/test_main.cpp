#include "shell/Application.h"
#include <gtest/gtest.h>

#include "shell/Drawing.h"
#include "shell/Wait.h"

// Every test executable runs with an offscreen QApplication, so window tests
// drive real widgets without a display, drawn as the program draws them.
// Waits are scaled to zero. Fontconfig sees only one font set (DejaVu), so
// what a test measures does not depend on the other fonts the machine has;
// a run that names its own fontconfig file (the layout walk once per font
// set) keeps it.
int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A run that names another platform for the tests (the keyboard tests on X11, whose
    // key scheme differs from the offscreen one) takes it over the one CTest sets.
    if (const QByteArray platform = qgetenv("TAGWERK_TEST_PLATFORM"); !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    if (!qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", TAGWERK_PINNED_FONTCONFIG);
    tw::Application app(argc, argv);
    tw::DrawAsTheProgramDoes();
    tw::SetWaitScale(0.0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
