/*
 * Hands out heap blocks and remembers the size and capacity of each one in a map keyed by address.
 * Sizing, resizing and disposal all look the pointer up there first, so an address the map doesn't
 * hold is never read or freed. Allocation passes through a gate that MemoryServiceControl can set
 * to fail on demand, and the same class reads the counters back.
 */
#include "IMemoryService.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "MemoryServiceControl.h"

#include <cstdlib>
#include <unordered_map>

namespace host {
namespace {
struct Block {
    uint32 size;
    uint32 capacity;
};

// The service knows every block it handed out, so it answers sizes only for its own blocks and never
// frees a foreign or already freed one.
std::unordered_map<void*, Block>& Blocks() {
    static std::unordered_map<void*, Block> blocks;
    return blocks;
}

int32 gForeignDisposals = 0;
int32 gFailCountdown = 0;
bool gFailAll = false;

// While all allocations fail, the countdown stands still. With a countdown of 3, two calls pass
// and the third reaches 0 and fails; after that, zero means no failure is pending.
bool AllocationMayProceed() {
    if (gFailAll)
        return false;
    if (gFailCountdown > 0 && --gFailCountdown == 0)
        return false;
    return true;
}

void* AllocateBlock(uint32 size) {
    if (!AllocationMayProceed())
        return nullptr;
    // Round the capacity up so a block can grow a little where it stands.
    const uint64 capacity = (static_cast<uint64>(size) + 15) & ~uint64(15);
    // A request for 20 bytes gets capacity 32. Size 0 gives capacity 0, but 16 bytes are still
    // requested because malloc(0) may return null, which would look like a failure.
    void* block = std::malloc(capacity ? capacity : 16);
    if (!block)
        return nullptr;
    Blocks()[block] = Block{size, static_cast<uint32>(capacity)};
    return block;
}

class MemoryServiceImpl : public CPMUnknown<IMemoryService> {
public:
    using CPMUnknown::CPMUnknown;

    void* Allocate(uint32 size) override { return AllocateBlock(size); }
    void* AllocateRecord(uint32 size) override { return AllocateBlock(size); }

    uint32 GetSize(const void* block) override {
        auto found = Blocks().find(const_cast<void*>(block));
        return found == Blocks().end() ? 0 : found->second.size;
    }

    void Resize(void* block, uint32 size) override {
        auto found = Blocks().find(block);
        // Only the recorded size changes and the block never moves: one allocated with 20 bytes
        // can go up to 32, while a request for 33 leaves it as it was.
        if (found != Blocks().end() && size <= found->second.capacity)
            found->second.size = size;
    }

    void Dispose(void* block) override {
        if (!block)
            return;
        auto found = Blocks().find(block);
        if (found == Blocks().end()) {
            ++gForeignDisposals;
            return;
        }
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
int32 MemoryServiceControl::ForeignDisposals() {
    return gForeignDisposals;
}
// Live blocks stay in the map, so LiveBlocks still counts those allocated before the reset.
void MemoryServiceControl::Reset() {
    gFailCountdown = 0;
    gFailAll = false;
    gForeignDisposals = 0;
}
} // namespace host
