// Control of the memory service, for tests: failures on demand and counts of what is alive.
#pragma once

#include "PMTypes.h"

namespace host {
struct MemoryServiceControl {
    // The n-th allocation from now (1 = the next) fails; 0 cancels.
    static void FailNthAllocation(int32 n);
    // Every allocation fails while set.
    static void FailAllAllocations(bool fail);
    static int32 LiveBlocks();
    // Allocations asked for since the process started, failed ones included: a test counts the
    // allocations of a step to fail the one it means.
    static int32 AllocationsAsked();
    // Blocks disposed that the service never handed out (or disposed twice).
    static int32 ForeignDisposals();
    // Whether this build makes the bytes between a block's size and its room unreadable
    // (AddressSanitizer builds).
    static bool PoisonsBlockSlack();
    static void Reset();
};
} // namespace host
