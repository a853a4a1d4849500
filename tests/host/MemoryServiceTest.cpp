// The memory service on the session: blocks cross modules, failures can be injected.
#include "HostFixture.h"

#include "CreateObject.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "ITestCounter.h"
#include "MemoryServiceControl.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace {
// Exercises the session's memory service from the test and from two loaded modules. SetUp starts a
// host with both modules and takes the service from the session, so each test works on `memory`
// against a running host. Blocks made through it, or through a module's counter object, are
// checked from two sides: GetSize answers for one address, while MemoryServiceControl gives the
// totals of live blocks and refused disposals. The same control injects allocation failures and
// tells whether the build can catch reads past a block's size.
class MemoryService : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestAlpha"));
        InstallModule(TestModulePath("TestGamma"));
        StartHost();
        memory.reset(static_cast<IMemoryService*>(
            GetExecutionContextSession()->QueryInterface(IMemoryService::kDefaultIID)));
        ASSERT_TRUE(memory);
    }
    void TearDown() override {
        // Members are destroyed after TearDown, so without this reset the reference would outlast
        // HostFixture::TearDown.
        memory.reset();
        HostFixture::TearDown();
    }
    InterfacePtr<IMemoryService> memory;
};

TEST_F(MemoryService, BlocksKnowTheirSizeAndResizeInPlace) {
    char* block = static_cast<char*>(memory->Allocate(10));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 10);
    EXPECT_EQ(memory->GetSize(block), 10u);
    memory->Resize(block, 16); // within the block's room
    EXPECT_EQ(memory->GetSize(block), 16u);
    memory->Resize(block, 4096); // cannot grow where it stands
    // A refused Resize leaves the old size standing, so the block is still good for 16 bytes.
    EXPECT_EQ(memory->GetSize(block), 16u);
    memory->Resize(block, 3);
    EXPECT_EQ(memory->GetSize(block), 3u);
    memory->Dispose(block);

    // A record of no bytes is still a block with an address of its own, and it has to be disposed
    // like the others.
    void* record = memory->AllocateRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(memory->GetSize(record), 0u);
    memory->Dispose(record);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

// The room a block keeps for growing in place must not hide a read past its size from the sanitizers.
// Thousands of blocks live at once and freed in no order, as a merge's engine records are: each keeps
// its own size to the end, and a freed one is known no more.
TEST_F(MemoryService, EveryLiveBlockIsKnownWhateverOrderTheOthersGoIn) {
    std::vector<char*> blocks;
    // Sizes run from 0 to 96 and follow from the index: block 100 has 3 bytes.
    for (uint64 i = 0; i < 5000; ++i)
        blocks.push_back(static_cast<char*>(memory->AllocateRecord(i % 97)));
    // A null slot marks a freed block. ASSERT_EQ leaves only this lambda, so the test itself goes
    // on after a mismatch.
    const auto expectKnown = [&](const char* when) {
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i])
                ASSERT_EQ(memory->GetSize(blocks[i]), i % 97) << when << ", block " << i;
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(),
                  std::count_if(blocks.begin(), blocks.end(), [](char* block) { return block != nullptr; }))
            << when;
    };
    expectKnown("all made");
    std::mt19937 order(7);
    std::vector<size_t> positions(blocks.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::shuffle(positions.begin(), positions.end(), order);
    for (size_t n = 0; n < positions.size(); ++n) {
        char* block = blocks[positions[n]];
        memory->Dispose(block);
        blocks[positions[n]] = nullptr;
        // `block` still holds the old address after its slot is cleared. Nothing is allocated
        // through `memory` in this loop, so no newer block can answer for it.
        EXPECT_EQ(memory->GetSize(block), 0u);
        // Checks after 1000, 2000 and so on up to 5000 disposals, as a full pass after each one
        // would be slow.
        if (n % 1000 == 999)
            expectKnown("some freed");
    }
    expectKnown("all freed");
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 0);
}

TEST_F(MemoryService, ReadingPastABlocksSizeIsCaughtWhateverItsResizes) {
    if (!host::MemoryServiceControl::PoisonsBlockSlack())
        GTEST_SKIP() << "only AddressSanitizer builds make the room unreadable";
    // The volatile read keeps the compiler from dropping a load whose result is unused.
    const auto readByte = [](const void* at) { return *static_cast<const volatile char*>(at); };
    // Which of the two the sanitizer reports depends on where the byte lies in its 8-byte granule.
    const char* const caught = "AddressSanitizer: (heap-buffer-overflow|use-after-poison)";
    char* block = static_cast<char*>(memory->Allocate(10));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 10);
    // The death test runs the read in a child process, so this one carries on with the block
    // intact.
    EXPECT_DEATH(readByte(block + 10), caught);
    memory->Resize(block, 3);
    EXPECT_DEATH(readByte(block + 3), caught) << "shrinking takes the bytes back";
    memory->Resize(block, 12);
    block[11] = 'y'; // growing in place gives the bytes
    EXPECT_EQ(readByte(block + 11), 'y');
    EXPECT_DEATH(readByte(block + 12), caught);
    memory->Dispose(block);

    // With size 0 even the first byte lies past the end.
    void* empty = memory->AllocateRecord(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_DEATH(readByte(empty), caught);
    memory->Dispose(empty);
}

TEST_F(MemoryService, SizesBeyondAnyAllocatorAreRefusedWithoutWrapping) {
    // Adding a few bytes of bookkeeping to the first two would wrap: UINT64_MAX - 7 plus 8 is 0.
    // PTRDIFF_MAX does not wrap that way but is still too large to grant.
    for (uint64 size : {UINT64_MAX, UINT64_MAX - 7, static_cast<uint64>(PTRDIFF_MAX)}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(memory->Allocate(size), nullptr);
        EXPECT_EQ(memory->AllocateRecord(size), nullptr);
    }
    void* block = memory->Allocate(8);
    memory->Resize(block, UINT64_MAX);
    EXPECT_EQ(memory->GetSize(block), 8u);
    memory->Dispose(block);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

TEST_F(MemoryService, ForeignAndDoubleDisposalsAreRefused) {
    int onTheStack = 0;
    void* block = memory->Allocate(8);
    memory->Dispose(block);
    memory->Dispose(block);
    memory->Dispose(&onTheStack);
    memory->Dispose(nullptr);
    // The second disposal of `block` and the stack address make two; the null pointer is not
    // counted.
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 2);
    EXPECT_EQ(memory->GetSize(&onTheStack), 0u);
}

TEST_F(MemoryService, ABlockAllocatedInOneModuleIsFreedInAnother) {
    InterfacePtr<ITestCounter> alpha(CreateObject2<ITestCounter>(ClassID(0x7F0001)));
    InterfacePtr<ITestCounter> gamma(CreateObject2<ITestCounter>(ClassID(0x7F0201)));
    ASSERT_TRUE(alpha && gamma);
    void* fromAlpha = alpha->AllocateBlock(64);
    void* fromTest = memory->Allocate(32);
    ASSERT_NE(fromAlpha, nullptr);
    EXPECT_EQ(memory->GetSize(fromAlpha), 64u);
    // One count covers the module's block and the test's own.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 2);
    gamma->DisposeBlock(fromAlpha);
    alpha->DisposeBlock(fromTest);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 0);
}

TEST_F(MemoryService, InjectedFailuresReturnNull) {
    // Allocate and AllocateRecord share the count, which starts here: the second call fails, and
    // the third succeeds again.
    host::MemoryServiceControl::FailNthAllocation(2);
    void* first = memory->Allocate(8);
    void* second = memory->AllocateRecord(8);
    void* third = memory->Allocate(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    memory->Dispose(first);
    memory->Dispose(third);

    // This switch holds until it is set back, and it reaches allocations made inside a module too.
    host::MemoryServiceControl::FailAllAllocations(true);
    InterfacePtr<ITestCounter> alpha(CreateObject2<ITestCounter>(ClassID(0x7F0001)));
    EXPECT_EQ(alpha->AllocateBlock(1), nullptr);
    EXPECT_EQ(memory->Allocate(1), nullptr);
    host::MemoryServiceControl::FailAllAllocations(false);
    void* again = memory->Allocate(1);
    EXPECT_NE(again, nullptr);
    memory->Dispose(again);
}
} // namespace
