#pragma once

// The start of a window test on the demonstration board: the simulated board loaded
// and back to its defaults, the program's state as after detecting the board. A
// failure here stops the test before its body runs.

#include <gtest/gtest.h>

#include "DetectedReader.h"
#include "SimControl.h"

inline void StartOnDemoBoard(SimControl& sim)
{
    ASSERT_TRUE(sim.ok());
    sim.Reset();
    StateAfterDetectingDemoBoard();
}
