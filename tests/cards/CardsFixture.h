#pragma once

// The PicoPass, ISO18092 and type 3 windows against the simulated board, with
// the user's configuration folder replaced (the windows' presets are settings).

#include "ReaderWindowTest.h"
#include "TempConfig.h"
#include "shell/ConnectionStatus.h"

class CardsWindowTest : public ReaderWindowTest {
protected:
    void SetUp() override
    {
        ReaderWindowTest::SetUp();
        tw::Connection().Reset();
    }

    TempConfig config;
};
