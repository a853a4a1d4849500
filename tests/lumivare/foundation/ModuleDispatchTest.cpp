// The main plug-in's dispatcher: its own table of codes over modules that the tests put on the
// session.
#include "FakeModule.h"
#include "HostFixture.h"

#include "modules/ModuleCodeTables.h"

#include <cstring>

namespace {
class ModuleDispatch : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

TEST_F(ModuleDispatch, OnlyTheCodesOfItsTableReachAModule) {
    // Served, yet the main plug-in never calls itself.
    ScopedFakeModule<0> self(PMIID(0x1B9B07), [](ModuleCallBlock* block) { block->status = 0; });
    // Each code here is refused for one of two reasons: the table does not hold it, or no module
    // is installed for it. The caller sees -1 in both cases.
    for (uint32 code : {kLumivareTessaroModuleCode, kLumivareValorinModuleCode, TLWFourCharCode("AQMv"),
                        kLinearBarcodeModuleCode /* in the table, not installed */}) {
        SCOPED_TRACE(code);
        ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 1103, nullptr, nullptr);
        // The copy lets the whole block be compared after the call. A refused call must leave even
        // the initial status in place.
        const ModuleCallBlock before = block;
        EXPECT_EQ(CallModule(code, nullptr, &block), -1);
        EXPECT_EQ(std::memcmp(&block, &before, sizeof block), 0);
        EXPECT_EQ(ModuleCallStatus(block), kModuleNotProcessed);
    }
    EXPECT_EQ(self.Calls(), 0);

    // The same barcode code that failed in the loop now succeeds, because its module is installed
    // for the rest of this scope.
    ScopedFakeModule<1> barcodes(PMIID(0x122100), [](ModuleCallBlock* block) {
        EXPECT_EQ(block->selector, 1103);
        block->status = 0;
    });
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 1103, nullptr, nullptr);
    EXPECT_EQ(CallModule(kLinearBarcodeModuleCode, nullptr, &block), 0);
    EXPECT_EQ(ModuleCallStatus(block), 0);
    EXPECT_EQ(barcodes.Calls(), 1);
}

TEST_F(ModuleDispatch, AModuleCallingBackOutWhileItsCallerWaitsAnswersEachOnItsOwnBlock) {
    // The copy-fit plug-in answers with a 16-bit status written without its sign.
    ScopedFakeModule<1> copyFit(PMIID(0xF4B06), [](ModuleCallBlock* block) { block->status = 0xFC06; });
    int16 innerStatus = 0;
    ScopedFakeModule<0> rules(PMIID(0xE6306), [&](ModuleCallBlock* block) {
        BrimsetModuleParams params;
        ZeroModuleRecord(&params);
        // The inner call gets its own block, starting as failed, so the nested answer cannot land
        // in the block the outer caller waits on.
        ModuleCallBlock own = MakeModuleCallBlock(kModuleFailed, 914, &params, nullptr);
        EXPECT_EQ(CallModule(kBrimsetModuleCode, nullptr, &own), 0);
        // The low 16 bits are read as a signed number: 0xFC06 is 64518, and 64518 - 65536 = -1018.
        innerStatus = ModuleCallStatus(own);
        // Written after the nested call, so the outer caller must see -2000 and not the inner
        // -1018.
        block->status = -2000;
    });
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 2005, &args, nullptr);
    EXPECT_EQ(CallModule(kGavelinModuleCode, nullptr, &block), 0);
    EXPECT_EQ(ModuleCallStatus(block), -2000);
    EXPECT_EQ(innerStatus, -1018);
    EXPECT_EQ(copyFit.Calls(), 1);
}
} // namespace
