// The process-wide globals: reset at start-up, released at shutdown.
#include "HostFixture.h"

#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "data/access/MergeState.h"
#include "drivers/LVTRGlobalsSetup.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>

namespace {
// Fills the globals with leftovers, then checks that InitGlobals resets them and FreeGlobals
// releases their memory. The memory service's count of live blocks ties the steps together: it
// must not grow on a second InitGlobals and must be zero at the end.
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
    // Six bytes: the length byte and the five letters of "Sales".
    std::memcpy(GetCurrentDefinitionName(), "\x05Sales", 6);
    gDocumentDDFLink.definitionName[0] = 3;
    gMergeState.queuedType = 7;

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
    // The handles exist but hold no bytes.
    for (Handle handle : gWorkHandles) {
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(TLWGetHandleSize(handle), 0u);
    }
    // Without the plug-in's string table a key stands for itself.
    EXPECT_EQ(gMonthNames[0].GetUTF8String(), "0x1B9E00kLVTRMonthJanuary");
    EXPECT_EQ(gMonthNames[11].GetUTF8String(), "0x1B9E00kLVTRMonthDecember");
    EXPECT_EQ(gDocumentDDFLink.definitionName[0], 0);
    // The idle value is -1, so clearing the structure to zeros would not be enough.
    EXPECT_EQ(gMergeState.queuedType, -1);
    EXPECT_EQ(gListBoxPluginID, 0x1B9B00);
    // Taken after the first InitGlobals, for comparison with the count after the second.
    const int32 blocks = host::MemoryServiceControl::LiveBlocks();

    InitGlobals(); // again: the first buffer and handles are not leaked
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);

    gErrorLogPath = TLWNewPtr(8);
    // The literal is split because A and d are hex digits and would otherwise be read as part of
    // the \x03 escape.
    std::memcpy(GetCurrentDefinitionName(),
                "\x03"
                "Ads",
                4);
    LastStatus = 5;
    FreeGlobals();
    EXPECT_EQ(gPendingErrorText, nullptr);
    EXPECT_EQ(gErrorLogPath, nullptr);
    EXPECT_EQ(gWorkHandles[0], nullptr);
    EXPECT_EQ(LastStatus, 0);
    EXPECT_EQ(GetCurrentDefinitionName()[0], 0);
    // Zero also covers the 16-byte log path from the start of the test, whose pointer InitGlobals
    // had set to null.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}
} // namespace
