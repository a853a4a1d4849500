/*
 * Builds the block for a module call and reads statuses, slots and lengths back within their
 * bounds.
 */
#include "modules/ModuleCallBlock.h"

#include "portability/TLWMemory.h"

ModuleCallBlock MakeModuleCallBlock(int16 preset, int32 selector, void* args, void* data) {
    ModuleCallBlock block;
    ZeroModuleRecord(&block);
    // Widening keeps the sign: -1018 is stored as 0xFFFFFC06, and ModuleCallStatus gets -1018 back
    // from the low half, 0xFC06.
    block.status = preset;
    block.selector = selector;
    block.args = args;
    block.data = data;
    return block;
}

int16 ModuleCallStatus(const ModuleCallBlock& block) {
    return static_cast<int16>(static_cast<uint16>(static_cast<uint32>(block.status) & 0xFFFFu));
}

void* GetModuleSlot(void* const (&slots)[kModuleSlotCount], int n) {
    return n >= 1 && n <= kModuleSlotCount ? slots[n - 1] : nullptr;
}

void SetModuleSlot(void* (&slots)[kModuleSlotCount], int n, void* value) {
    if (n >= 1 && n <= kModuleSlotCount)
        slots[n - 1] = value;
}

int32 ModuleBlockLength(Ptr block, int32 reported) {
    if (!block || reported <= 0)
        return 0;
    const uint32 size = TLWGetPtrSize(block);
    // `reported` is positive here, so the cast keeps its value; 500 reported for a 200-byte block
    // gives 200.
    return static_cast<uint32>(reported) > size ? static_cast<int32>(size) : reported;
}
