#pragma once

// A test of the program against the simulated board, each one from the start:
// the board's library loaded and reset to its delivered field, the program's
// state and the reader link's status as when the program starts.

#include <gtest/gtest.h>

#include "DemoBoardStart.h"
#include "DetectedReader.h"
#include "SimControl.h"

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override { StartOnBoard(sim, ProgramStateAtStart); }

    SimControl sim;
};
