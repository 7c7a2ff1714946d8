#pragma once

// The start of a window test: the simulated board loaded and back to its defaults,
// the program's state as after detecting the reader. A failure here stops the test
// before its body runs.

#include <gtest/gtest.h>

#include "DetectedReader.h"
#include "SimControl.h"

inline void StartOnBoard(SimControl& sim, void (*detected)())
{
    ASSERT_TRUE(sim.ok());
    ASSERT_TRUE(sim.Reset());
    detected();
}

// On the QB70NX demonstration board.
inline void StartOnDemoBoard(SimControl& sim) { StartOnBoard(sim, StateAfterDetectingDemoBoard); }

// On the long-frame reader of the default board profile, which names no board.
inline void StartOnLongFrameReader(SimControl& sim) { StartOnBoard(sim, StateAfterDetectingLongFrameReader); }
