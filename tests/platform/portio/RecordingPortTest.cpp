// The recording port layer that the SPI library's tests bind.
#include <gtest/gtest.h>

#include "DlPortIo.h"
#include "RecordingPort.h"

namespace {

DlPortRecAccess At(uint32_t index)
{
    DlPortRecAccess a {};
    EXPECT_EQ(DlPortRec_Get(index, &a), 1) << index;
    return a;
}

TEST(RecordingPort, RecordsEveryAccessInOrderAndAnswersTheScript)
{
    DlPortRec_Reset();
    const uint8_t script[] = {0x40, 0xBF};
    DlPortRec_ScriptReads(script, 2);
    DlPortWritePortUchar(0x378, 0x45);
    EXPECT_EQ(DlPortReadPortUchar(0x379), 0x40);
    EXPECT_EQ(DlPortReadPortUchar(0x379), 0xBF);
    EXPECT_EQ(DlPortReadPortUchar(0x379), 0x00) << "past the script";
    DlPortWritePortUchar(0x37A, 0x04);

    ASSERT_EQ(DlPortRec_Count(), 5u);
    EXPECT_EQ(At(0).port, 0x378u);
    EXPECT_EQ(At(0).value, 0x45);
    EXPECT_EQ(At(0).isRead, 0);
    EXPECT_EQ(At(1).isRead, 1);
    EXPECT_EQ(At(1).value, 0x40);
    EXPECT_EQ(At(2).value, 0xBF);
    EXPECT_EQ(At(4).port, 0x37Au);
    DlPortRecAccess none {};
    EXPECT_EQ(DlPortRec_Get(5, &none), 0);
    EXPECT_EQ(DlPortRec_Get(0, nullptr), 0);

    DlPortRec_Reset();
    EXPECT_EQ(DlPortRec_Count(), 0u);
    DlPortRec_ScriptReads(script, 1);
    DlPortRec_Reset();
    EXPECT_EQ(DlPortReadPortUchar(0x379), 0x00) << "the script is forgotten too";
}

TEST(RecordingPort, OpenSucceedsUnlessScriptedToFail)
{
    DlPortRec_Reset();
    DlPortClose();
    EXPECT_EQ(DlPortOpen(), 1);
    EXPECT_EQ(DlPortRec_IsOpen(), 1);
    DlPortRec_Reset();
    EXPECT_EQ(DlPortRec_IsOpen(), 1) << "a reset does not close the port under its user";
    DlPortClose();
    EXPECT_EQ(DlPortRec_IsOpen(), 0);

    DlPortRec_SetOpenResult(0);
    EXPECT_EQ(DlPortOpen(), 0);
    EXPECT_EQ(DlPortRec_IsOpen(), 0);
    DlPortRec_Reset();
    EXPECT_EQ(DlPortOpen(), 1);
    DlPortClose();
}

} // namespace
