#pragma once

// Window tests that open their windows as the product dispatch does: every
// window of the program registered, an empty field, the user's configuration
// folder replaced (the windows' presets are settings).

#include "ReaderWindowTest.h"
#include "TempConfig.h"

#include "ProgramWindows.h"
#include "shell/ConnectionStatus.h"
#include "shell/ProductDispatch.h"
#include "shell/WindowNames.h"
#include "shell/WindowRegistry.h"

class ProductWindowTest : public ReaderWindowTest {
protected:
    void SetUp() override
    {
        ReaderWindowTest::SetUp();
        tw::Connection().Reset();
        tw::Windows().clear();
        registerProgramWindows(tw::Windows());
        LoadTags({});
    }
    void TearDown() override
    {
        tw::Windows().clear();
        ReaderWindowTest::TearDown();
    }

    TempConfig config;
};
