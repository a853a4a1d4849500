// The dispatcher over a table of module codes, with modules that the tests put on the session; the
// tables of the main and the rules plug-ins.
#include "FakeModule.h"
#include "HostFixture.h"

#include "modules/ModuleCodeTables.h"

#include <cstring>

namespace {
// The three codes have rows in the test table, but no test here puts a module under kAbsentIID.
// kAbsentCode therefore stands for a code that the table can resolve while the session has nothing
// to answer it.
constexpr uint32 kPresentCode = TLWFourCharCode("TstA");
constexpr uint32 kNestedCode = TLWFourCharCode("TstB");
constexpr uint32 kAbsentCode = TLWFourCharCode("TstC");
constexpr PMIID kPresentIID{0x7D0201};
constexpr PMIID kNestedIID{0x7D0202};
constexpr PMIID kAbsentIID{0x7D0203};
constexpr ModuleCodeEntry kTestEntries[] = {
    {kPresentCode, kPresentIID}, {kNestedCode, kNestedIID}, {kAbsentCode, kAbsentIID}};
// The count is written by hand and must follow the rows of kTestEntries.
const ModuleCodeTable kTestCodes{kTestEntries, 3};

// Starts the host before each test body, so the fakes have a session to be put on. The test that
// needs no session uses plain TEST under another suite name instead.
class ModuleDispatcher : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

// Compares the whole memory of the blocks, so a change to any field shows up without the test
// naming it.
bool SameBytes(const ModuleCallBlock& a, const ModuleCallBlock& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(ModuleDispatcher, CodesThatReachNoModuleLeaveTheBlockAsTheCallerSetIt) {
    // A module that nobody should reach, under an interface the tables do not name for these codes.
    ScopedFakeModule<0> bystander(kPresentIID, [](ModuleCallBlock* block) { block->status = 0; });
    ModuleResultRecord args;
    ZeroModuleRecord(&args);
    // The three codes miss in different ways: the first has a row but no module, the second has no
    // row in kTestCodes, and the third is zero.
    for (uint32 code : {kAbsentCode, TLWFourCharCode("AQMv"), uint32(0)}) {
        SCOPED_TRACE(code);
        ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 401, &args, nullptr);
        const ModuleCallBlock before = block;
        // The -1 says that no module was reached. The caller also finds its own preset status in
        // the block, so either of the two can be tested.
        EXPECT_EQ(CallModuleThrough(kTestCodes, code, &block), -1);
        EXPECT_TRUE(SameBytes(block, before));
        EXPECT_EQ(ModuleCallStatus(block), kModuleNotProcessed);
    }
    // The bystander stays on the session through the whole loop, so a code routed to the wrong
    // interface would raise this count.
    EXPECT_EQ(bystander.Calls(), 0);
}

TEST_F(ModuleDispatcher, APresentModuleGetsTheCallersOwnBlock) {
    ModuleResultRecord args;
    ZeroModuleRecord(&args);
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 914, &args, nullptr);
    ScopedFakeModule<0> module(kPresentIID, [&](ModuleCallBlock* received) {
        // Comparing addresses rather than contents shows that the module works on the caller's
        // block and not on a copy.
        EXPECT_EQ(received, &block);
        EXPECT_EQ(received->selector, 914);
        EXPECT_EQ(received->args, &args);
        static_cast<ModuleResultRecord*>(received->args)->result = 7;
        received->status = -2000; // a 16-bit answer, sign-extended
    });
    // The return value tells only whether a module was found. Its own answer travels in the
    // status, so 0 here goes together with -2000 there.
    EXPECT_EQ(CallModuleThrough(kTestCodes, kPresentCode, &block), 0);
    EXPECT_EQ(module.Calls(), 1);
    EXPECT_EQ(ModuleCallStatus(block), -2000);
    EXPECT_EQ(args.result, 7);
}

TEST_F(ModuleDispatcher, AModuleTakenOffTheSessionIsAbsentAtOnce) {
    {
        // The fake leaves the session at the end of this inner scope. The same code then gives -1,
        // so an earlier successful call must not leave the dispatcher holding on to the module.
        ScopedFakeModule<0> module(kPresentIID, [](ModuleCallBlock* block) { block->status = 0; });
        ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 1, nullptr, nullptr);
        EXPECT_EQ(CallModuleThrough(kTestCodes, kPresentCode, &block), 0);
    }
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 1, nullptr, nullptr);
    EXPECT_EQ(CallModuleThrough(kTestCodes, kPresentCode, &block), -1);
    EXPECT_EQ(ModuleCallStatus(block), kModuleNotProcessed);
}

TEST_F(ModuleDispatcher, NestedCallsEachUseTheirOwnBlock) {
    ModuleCallBlock innerSeen;
    // Starts at a value that is neither 0 nor -1, so the later check fails if the outer module
    // never ran.
    int32 innerReturn = 99;
    ScopedFakeModule<1> inner(kNestedIID, [](ModuleCallBlock* block) { block->status = -2000; });
    ScopedFakeModule<0> outer(kPresentIID, [&](ModuleCallBlock* block) {
        // The callee calls back out while its caller waits.
        ModuleCallBlock own = MakeModuleCallBlock(kModuleNotProcessed, 504, nullptr, nullptr);
        innerReturn = CallModuleThrough(kTestCodes, kNestedCode, &own);
        // The inner block dies with the lambda, so a copy is kept for the checks after the call.
        innerSeen = own;
        block->status = 0;
    });
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 2005, nullptr, nullptr);
    // The inner module answers -2000 into the block with selector 504, then the outer one answers
    // 0 into the block with selector 2005. Both answers must survive side by side.
    EXPECT_EQ(CallModuleThrough(kTestCodes, kPresentCode, &block), 0);
    EXPECT_EQ(ModuleCallStatus(block), 0);
    EXPECT_EQ(block.selector, 2005);
    EXPECT_EQ(innerReturn, 0);
    EXPECT_EQ(ModuleCallStatus(innerSeen), -2000);
    EXPECT_EQ(innerSeen.selector, 504);
    EXPECT_EQ(inner.Calls(), 1);
    EXPECT_EQ(outer.Calls(), 1);
}

TEST_F(ModuleDispatcher, AModuleThatThrowsStopsAtTheDispatcher) {
    ScopedFakeModule<0> module(kPresentIID, [](ModuleCallBlock* block) {
        block->status = -1;
        // The exception must not reach the caller. The call still counts as reached and returns 0,
        // and the status written before the throw stays in the block.
        throw 1;
    });
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 1, nullptr, nullptr);
    EXPECT_EQ(CallModuleThrough(kTestCodes, kPresentCode, &block), 0);
    EXPECT_EQ(ModuleCallStatus(block), -1);
}

// No host is started here. The code has a row in the table, yet the call must give -1 and leave
// the block alone.
TEST(ModuleDispatcherWithoutSession, EveryCodeIsAbsent) {
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, 1, nullptr, nullptr);
    const ModuleCallBlock before = block;
    EXPECT_EQ(CallModuleThrough(kTestCodes, kPresentCode, &block), -1);
    EXPECT_TRUE(SameBytes(block, before));
}

TEST(ModuleCodeTables, EachPlugInKnowsItsOwnCodes) {
    // A zero in a column means that the table of that plug-in must not know the code.
    const struct {
        const char* code;
        uint32 lumivare;
        uint32 gavelin;
    } cases[] = {
        {"AQME", 0x129A00, 0},
        {"AQMK", 0xF4B06, 0},
        {"AQML", 0x1DB100, 0},
        {"AQMS", 0x12D800, 0x12D800},
        {"AQMf", 0x101E06, 0},
        {"AQMh", 0x10FD06, 0},
        {"AQMj", 0x126B00, 0},
        {"AQMk", 0x122100, 0},
        {"AQMl", 0xFA406, 0xFA406},
        {"AQMp", 0x14D100, 0},
        {"AQMq", 0x13C700, 0},
        {"AQMw", 0xE6306, 0xE6306},
        {"Zid6", 0x169B00, 0},
        {"ZidC", 0xF1D06, 0},
        {"ZidD", 0x183706, 0},
        {"ZidE", 0x11B806, 0},
        {"ZidF", 0x178C06, 0},
        {"ZidG", 0x182900, 0},
        {"ZidW", 0xE6506, 0xE6506},
        // The main plug-in never calls itself; the rules plug-in calls it under both codes.
        {"ZidL", 0, 0x1B9B07},
        {"ZidM", 0, 0x1B9B08},
        {"AQMv", 0, 0},
    };
    int lumivareCount = 0;
    int gavelinCount = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The first character goes into the highest byte. Going through uint8 first keeps a
        // negative char from spreading its sign over the other bytes.
        const uint32 code = uint32(uint8(c.code[0])) << 24 | uint32(uint8(c.code[1])) << 16 |
                            uint32(uint8(c.code[2])) << 8 | uint32(uint8(c.code[3]));
        EXPECT_EQ(FindModuleInterface(kLumivareModuleCodes, code).Get(), c.lumivare);
        EXPECT_EQ(FindModuleInterface(kGavelinModuleCodes, code).Get(), c.gavelin);
        lumivareCount += c.lumivare ? 1 : 0;
        gavelinCount += c.gavelin ? 1 : 0;
    }
    // Nothing beyond the codes above.
    EXPECT_EQ(kLumivareModuleCodes.count, lumivareCount);
    EXPECT_EQ(kGavelinModuleCodes.count, gavelinCount);
    // These are the bytes of AQMw, a code that both tables hold.
    EXPECT_EQ(kGavelinModuleCode, 0x41514D77u);
}
} // namespace
