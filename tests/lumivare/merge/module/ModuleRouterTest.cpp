// Routed module calls: copy-fit selectors to the copy-fit plug-in, output notifications to the module
// their merge context names, every call on its own block.
#include "FakeModule.h"
#include "HostFixture.h"

#include "foundation/clients/ModuleRouter.h"
#include "modules/ModuleCodeTables.h"

#include <cstring>

namespace {
constexpr PMIID kCopyFitIID{0xF4B06};
constexpr PMIID kOutputModuleIID{0x101E06}; // 'AQMf'
constexpr uint32 kOutputModuleCode = 0x41514D66;

// A merge context as far as the router reads it: the output module's code at +160 of 224 bytes.
struct Context {
    uint8 bytes[224] = {};
    explicit Context(uint32 code) { std::memcpy(bytes + 160, &code, sizeof code); }
};

class ModuleRouter : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(ModuleRouter, SelectorsThatAreNotRoutedCallNothing) {
    ScopedFakeModule<0> copyFit(kCopyFitIID, [](ModuleCallBlock* block) { block->status = 0; });
    ScopedFakeModule<1> output(kOutputModuleIID, [](ModuleCallBlock* block) { block->status = 0; });
    Context context(kOutputModuleCode);
    for (int16 selector : {int16(305), int16(308), int16(899), int16(915), int16(0), int16(-1)}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(RouteModuleCall(context.bytes, nullptr, selector), 0);
    }
    EXPECT_EQ(copyFit.Calls(), 0);
    EXPECT_EQ(output.Calls(), 0);
}

TEST_F(ModuleRouter, CopyFitSelectorsReachTheCopyFitPlugInWithTheCallersAreas) {
    BrimsetModuleParams params;
    ZeroModuleRecord(&params);
    params.fitSet = 1;
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    ScopedFakeModule<0> copyFit(kCopyFitIID, [&](ModuleCallBlock* block) {
        EXPECT_EQ(block->status, -1);
        EXPECT_EQ(block->args, &params);
        EXPECT_EQ(block->data, &data);
        static_cast<BrimsetModuleParams*>(block->args)->result = 0;
        block->status = block->selector == 906 ? 0 : -6212;
    });
    EXPECT_EQ(RouteModuleCall(&params, &data, 906), 0);
    EXPECT_EQ(RouteModuleCall(&params, &data, 900), -6212);
    EXPECT_EQ(RouteModuleCall(&params, &data, 914), -6212);
    EXPECT_EQ(copyFit.Calls(), 3);
}

TEST_F(ModuleRouter, AnAbsentModuleAnswersMinusOne) {
    BrimsetModuleParams params;
    ZeroModuleRecord(&params);
    EXPECT_EQ(RouteModuleCall(&params, nullptr, 906), -1);
    // Module code 0, a code no table has, a code of the table whose module is not installed, and no
    // context at all.
    for (uint32 code : {uint32(0), uint32(0x54737441), kOutputModuleCode}) {
        SCOPED_TRACE(code);
        Context context(code);
        EXPECT_EQ(RouteModuleCall(context.bytes, nullptr, 306), -1);
    }
    EXPECT_EQ(RouteModuleCall(nullptr, nullptr, 307), -1);
}

TEST_F(ModuleRouter, ACallRoutedDuringAStepLeavesTheStepsResultAlone) {
    ScopedFakeModule<0> copyFit(kCopyFitIID, [](ModuleCallBlock* block) { block->status = -6213; });
    int32 nested = 0;
    ScopedFakeModule<1> output(kOutputModuleIID, [&](ModuleCallBlock* block) {
        EXPECT_EQ(block->selector, 307);
        // The module drives the merge, whose passes fit copy while the step runs.
        BrimsetModuleParams params;
        ZeroModuleRecord(&params);
        nested = RouteModuleCall(&params, nullptr, 900);
        block->status = 5;
    });
    Context context(kOutputModuleCode);
    ModuleDataBlock data;
    ZeroModuleRecord(&data);
    EXPECT_EQ(RouteModuleCall(context.bytes, &data, 307), 5);
    EXPECT_EQ(nested, -6213);
    EXPECT_EQ(output.Calls(), 1);
    EXPECT_EQ(copyFit.Calls(), 1);
}
} // namespace
