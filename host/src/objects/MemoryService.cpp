#include "IMemoryService.h"

#include "AddressSanitizerBuild.h"
#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "MemoryServiceControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <unordered_map>

// Under AddressSanitizer the bytes between a block's size and its room are poisoned, so that a read
// just past a plug-in's block is caught instead of landing in the room kept for growing in place.
#ifdef HOST_ADDRESS_SANITIZER
#define HOST_POISONS_BLOCK_SLACK 1
#endif

#ifdef HOST_POISONS_BLOCK_SLACK
#include <sanitizer/asan_interface.h>
#endif

namespace host {
namespace {
constexpr uint64 kRoomGranule = 16;
// Beyond this no allocator can succeed, and rounding the room up would wrap.
constexpr uint64 kLargestBlock = static_cast<uint64>(PTRDIFF_MAX) - (kRoomGranule - 1);

struct Block {
    uint64 size;
    uint64 capacity; // the size the block can grow to where it stands
};

// The bytes malloc gave: an empty block still takes one granule, so its address is unique.
uint64 AllocatedBytes(const Block& block) {
    return block.capacity ? block.capacity : kRoomGranule;
}

void PoisonBytes([[maybe_unused]] void* block, [[maybe_unused]] uint64 from, [[maybe_unused]] uint64 to) {
#ifdef HOST_POISONS_BLOCK_SLACK
    if (from < to)
        ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + from, static_cast<size_t>(to - from));
#endif
}

void UnpoisonBytes([[maybe_unused]] void* block, [[maybe_unused]] uint64 from, [[maybe_unused]] uint64 to) {
#ifdef HOST_POISONS_BLOCK_SLACK
    if (from < to)
        ASAN_UNPOISON_MEMORY_REGION(static_cast<char*>(block) + from, static_cast<size_t>(to - from));
#endif
}

// The service knows every block it handed out, so it answers sizes only for its own blocks and never
// frees a foreign or already freed one.
std::unordered_map<void*, Block>& Blocks() {
    static std::unordered_map<void*, Block> blocks;
    return blocks;
}

int32 gForeignDisposals = 0;
int32 gFailCountdown = 0;
bool gFailAll = false;

int32 gAllocationsAsked = 0;

bool AllocationMayProceed() {
    ++gAllocationsAsked;
    if (gFailAll)
        return false;
    if (gFailCountdown > 0 && --gFailCountdown == 0)
        return false;
    return true;
}

void* AllocateBlock(uint64 size) {
    if (!AllocationMayProceed() || size > kLargestBlock)
        return nullptr;
    // Round the capacity up so a block can grow a little where it stands.
    const Block entry{size, (size + kRoomGranule - 1) & ~(kRoomGranule - 1)};
    void* block = std::malloc(static_cast<size_t>(AllocatedBytes(entry)));
    if (!block)
        return nullptr;
    // The service answers a failure with null, never an exception: a block it cannot note is not handed out.
    try {
        Blocks()[block] = entry;
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    PoisonBytes(block, size, AllocatedBytes(entry));
    return block;
}

class MemoryServiceImpl : public CPMUnknown<IMemoryService> {
public:
    using CPMUnknown::CPMUnknown;

    void* Allocate(uint64 size) override { return AllocateBlock(size); }
    void* AllocateRecord(uint64 size) override { return AllocateBlock(size); }

    uint64 GetSize(const void* block) override {
        auto found = Blocks().find(const_cast<void*>(block));
        return found == Blocks().end() ? 0 : found->second.size;
    }

    void Resize(void* block, uint64 size) override {
        auto found = Blocks().find(block);
        if (found == Blocks().end() || size > found->second.capacity)
            return;
        Block& entry = found->second;
        if (size > entry.size)
            UnpoisonBytes(block, entry.size, size);
        else
            PoisonBytes(block, size, entry.size);
        entry.size = size;
    }

    void Dispose(void* block) override {
        if (!block)
            return;
        auto found = Blocks().find(block);
        if (found == Blocks().end()) {
            ++gForeignDisposals;
            return;
        }
        UnpoisonBytes(block, 0, AllocatedBytes(found->second));
        Blocks().erase(found);
        std::free(block);
    }
};
} // namespace

void RegisterMemoryServiceImplementation() {
    RegisterHostImplementation<MemoryServiceImpl>(kMemoryServiceImpl);
}

void MemoryServiceControl::FailNthAllocation(int32 n) {
    gFailCountdown = n > 0 ? n : 0;
}
void MemoryServiceControl::FailAllAllocations(bool fail) {
    gFailAll = fail;
}
int32 MemoryServiceControl::LiveBlocks() {
    return static_cast<int32>(Blocks().size());
}
int32 MemoryServiceControl::AllocationsAsked() {
    return gAllocationsAsked;
}
int32 MemoryServiceControl::ForeignDisposals() {
    return gForeignDisposals;
}
bool MemoryServiceControl::PoisonsBlockSlack() {
#ifdef HOST_POISONS_BLOCK_SLACK
    return true;
#else
    return false;
#endif
}
void MemoryServiceControl::Reset() {
    gFailCountdown = 0;
    gFailAll = false;
    gForeignDisposals = 0;
}
} // namespace host
