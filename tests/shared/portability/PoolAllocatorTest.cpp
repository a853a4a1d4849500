// The pool allocator across block boundaries (512 objects a block).
#include "HostFixture.h"

#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPoolAllocator.h"

#include <vector>

namespace {
// The pool is known by one pointer, null while it has no block, which the calls move as blocks
// come and go. It starts out null in each test, so the first allocation has to open the first
// block.
class PoolAllocator : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    void TearDown() override {
        // Goes before the fixture's own TearDown, because the pool's memory comes from the host
        // that is taken down there. A test that already emptied the pool is fine too: disposing a
        // null pool does nothing.
        TLWPoolDisposeAll(&pool);
        HostFixture::TearDown();
    }

    std::vector<Ptr> Allocate(int32 count) {
        std::vector<Ptr> objects;
        for (int32 i = 0; i < count; ++i)
            objects.push_back(TLWPoolNewPtr(8, &pool));
        return objects;
    }
    // Counts objects and pool blocks together, so the expectations are written as objects plus
    // blocks: 512 objects in one full block are 512 + 1.
    static int32 Live() { return host::MemoryServiceControl::LiveBlocks(); }

    Ptr pool = nullptr;
};

TEST_F(PoolAllocator, The513thObjectOpensASecondBlockThatGoesWithIt) {
    std::vector<Ptr> objects = Allocate(512);
    const Ptr firstBlock = pool;
    EXPECT_EQ(Live(), 512 + 1);
    Ptr extra = TLWPoolNewPtr(8, &pool);
    ASSERT_NE(extra, nullptr);
    // The pool pointer names the newest block, so opening a second one changes it, and freeing
    // that block has to set it back to the first.
    EXPECT_NE(pool, firstBlock);
    EXPECT_EQ(Live(), 513 + 2);
    TLWPoolDisposePtr(extra, &pool);
    EXPECT_EQ(pool, firstBlock);
    EXPECT_EQ(Live(), 512 + 1);

    // Objects of an older block are found too; the block goes with its last object.
    for (Ptr object : objects)
        TLWPoolDisposePtr(object, &pool);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(Live(), 0);
}

TEST_F(PoolAllocator, AnOlderBlockEmptiedInTheMiddleIsUnlinked) {
    std::vector<Ptr> objects = Allocate(1100); // blocks of 512, 512 and 76
    EXPECT_EQ(Live(), 1100 + 3);
    for (int32 i = 512; i < 1024; ++i) // the middle block
        TLWPoolDisposePtr(objects[i], &pool);
    // 1100 - 512 = 588 objects are left, in the newest block with 76 and the oldest with 512.
    EXPECT_EQ(Live(), 588 + 2);
    // The newest block has room (76 of 512), so this adds an object but no block.
    Ptr more = TLWPoolNewPtr(8, &pool);
    EXPECT_EQ(Live(), 589 + 2);
    TLWPoolDisposePtr(more, &pool);
    // This object lies in the oldest block, which can be reached only if unlinking the middle one
    // joined its two neighbours.
    TLWPoolDisposePtr(objects[0], &pool);
    TLWPoolDisposeAll(&pool);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(Live(), 0);
}

TEST_F(PoolAllocator, AnObjectThePoolDoesNotHoldIsLeftAlone) {
    Allocate(3);
    Ptr stranger = TLWNewPtr(8);
    TLWPoolDisposePtr(stranger, &pool);
    TLWPoolDisposePtr(nullptr, &pool);
    EXPECT_EQ(TLWGetPtrSize(stranger), 8u);
    // Three pooled objects, their block and the stranger; disposing the stranger through the pool
    // freed nothing.
    EXPECT_EQ(Live(), 3 + 1 + 1);
    TLWDisposePtr(stranger);
}

TEST_F(PoolAllocator, DisposeAllFreesEveryObjectAndBlock) {
    TLWPoolDisposeAll(&pool); // empty: nothing
    EXPECT_EQ(pool, nullptr);
    Allocate(1000);
    // 1000 objects fill one block of 512 and put 488 in a second.
    EXPECT_EQ(Live(), 1000 + 2);
    TLWPoolDisposeAll(&pool);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(Live(), 0);
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 0);
}

TEST_F(PoolAllocator, FailedAllocationsLeaveThePoolConsistent) {
    Allocate(512);
    host::MemoryServiceControl::FailNthAllocation(1); // the new pool block
    EXPECT_EQ(TLWPoolNewPtr(8, &pool), nullptr);
    EXPECT_EQ(Live(), 512 + 1);
    host::MemoryServiceControl::FailNthAllocation(2); // the object, after its new block
    EXPECT_EQ(TLWPoolNewPtr(8, &pool), nullptr);
    EXPECT_EQ(Live(), 512 + 2); // an empty head block stays
    // The empty block left by the failure takes this object, so the count rises by one and not by
    // two.
    Ptr object = TLWPoolNewPtr(8, &pool);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Live(), 513 + 2);
    EXPECT_EQ(TLWPoolNewPtr(-1, &pool), nullptr);
    TLWPoolDisposeAll(&pool);
    EXPECT_EQ(Live(), 0);

    // An empty head block left by a failure is freed too.
    host::MemoryServiceControl::FailNthAllocation(2);
    // The pool is empty here, so the first allocation is the block, which succeeds, and the second
    // is the object, which fails. That leaves a pool that is not null but holds no object.
    EXPECT_EQ(TLWPoolNewPtr(8, &pool), nullptr);
    EXPECT_NE(pool, nullptr);
    TLWPoolDisposeAll(&pool);
    EXPECT_EQ(pool, nullptr);
    EXPECT_EQ(Live(), 0);
}

TEST(SectionBlockSize, IsTheByteLength) {
    EXPECT_EQ(TLWSectionBlockSize(4096, 12), 4096);
    EXPECT_EQ(TLWSectionBlockSize(0, 0), 0);
}
} // namespace
