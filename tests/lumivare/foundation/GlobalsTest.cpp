// The process-wide globals: reset at start-up, released at shutdown.
#include "HostFixture.h"

#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "foundation/LVTRGlobals.h"
#include "portability/TLWMemory.h"

#include <cstring>

namespace {
class Globals : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(Globals, InitResetsTheStateAndFreeReleasesItsBlocks) {
    LastStatus = 212;
    gOperatingMode = 1;
    gModuleMode = gShowAlertsInModuleMode = 1;
    gErrorLogPath = TLWNewPtr(16);
    std::strcpy(gErrorLogPath, "/tmp/alerts.log");
    std::memcpy(GetCurrentDefinitionName(), "\x05Sales", 6);

    InitGlobals();
    EXPECT_EQ(LastStatus, 0);
    EXPECT_EQ(gOperatingMode, 0);
    EXPECT_EQ(gModuleMode, 0);
    EXPECT_EQ(gShowAlertsInModuleMode, 0);
    EXPECT_EQ(gErrorLogPath, nullptr);
    EXPECT_EQ(GetCurrentDefinitionName()[0], 0);
    ASSERT_NE(gPendingErrorText, nullptr);
    EXPECT_EQ(gPendingErrorText[0], 0);
    EXPECT_EQ(TLWGetPtrSize(reinterpret_cast<Ptr>(gPendingErrorText)), 256u);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 1);

    InitGlobals(); // again: the first buffer is not leaked
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 1);

    gErrorLogPath = TLWNewPtr(8);
    std::memcpy(GetCurrentDefinitionName(),
                "\x03"
                "Ads",
                4);
    LastStatus = 5;
    FreeGlobals();
    EXPECT_EQ(gPendingErrorText, nullptr);
    EXPECT_EQ(gErrorLogPath, nullptr);
    EXPECT_EQ(LastStatus, 0);
    EXPECT_EQ(GetCurrentDefinitionName()[0], 0);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}
} // namespace
