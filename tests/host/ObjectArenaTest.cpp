// The room bosses and the host kit's implementations are made in: order, reuse and release.
#include "ObjectArena.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
using host::ObjectArena;

std::uintptr_t Address(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

TEST(ObjectArena, BlocksFollowEachOtherInTheOrderTheyAreAskedFor) {
    ObjectArena arena;
    // A boss, then an implementation of another size: side by side, each rounded up to a granule.
    void* first = arena.Allocate(120);
    void* second = arena.Allocate(40);
    void* third = arena.Allocate(1);
    EXPECT_EQ(Address(first) % ObjectArena::kGranule, 0u);
    EXPECT_EQ(Address(second), Address(first) + 128);
    EXPECT_EQ(Address(third), Address(second) + 48);
    EXPECT_EQ(arena.LiveBlocks(), 3u);
    arena.Release();
}

TEST(ObjectArena, AFreedBlockIsHandedOutAgainOnlyForItsSizeClass) {
    ObjectArena arena;
    void* keep = arena.Allocate(64);
    void* freed = arena.Allocate(100);
    arena.Free(freed, 100);
    void* other = arena.Allocate(64);
    EXPECT_NE(other, freed);
    // 97 to 112 bytes share the class of 100.
    EXPECT_EQ(arena.Allocate(112), freed);
    EXPECT_EQ(arena.LiveBlocks(), 3u);
    (void)keep;
    arena.Release();
}

TEST(ObjectArena, ChunksGoBackWhenTheLastBlockGoesAndAreTakenAgainAfter) {
    ObjectArena arena;
    // More than a chunk holds, so that several are taken.
    const size_t size = ObjectArena::kLargest;
    const size_t count = 3 * ObjectArena::kChunkBytes / size;
    std::vector<void*> blocks;
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(arena.Allocate(size));
        // Written whole: every block lies inside a chunk, none overlaps the next.
        std::fill_n(static_cast<char*>(blocks.back()), size, static_cast<char>(i));
    }
    EXPECT_GE(arena.Chunks(), 3u);
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(*static_cast<char*>(blocks[i]), static_cast<char>(i));
    for (size_t i = 0; i + 1 < count; ++i)
        arena.Free(blocks[i], size);
    EXPECT_GE(arena.Chunks(), 3u) << "a chunk went while a block was still in use";
    arena.Free(blocks.back(), size);
    EXPECT_EQ(arena.Chunks(), 0u);
    EXPECT_EQ(arena.LiveBlocks(), 0u);

    void* again = arena.Allocate(size);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(arena.Chunks(), 1u);
    arena.Free(again, size);
    EXPECT_EQ(arena.Chunks(), 0u);
}
} // namespace
