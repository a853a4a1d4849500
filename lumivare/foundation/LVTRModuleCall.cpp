/*
 * Runs module calls through a block on the stack and bounds reported lengths.
 */
#include "foundation/LVTRModuleCall.h"

#include "portability/TLWMemory.h"

int16 CallModuleForStatus(uint32 code, int16 preset, int32 selector, void* args, void* data) {
    ModuleCallBlock block = MakeModuleCallBlock(preset, selector, args, data);
    CallModule(code, nullptr, &block);
    return ModuleCallStatus(block);
}

int32 ModuleBlockLength(Ptr block, int32 reported) {
    if (!block || reported <= 0)
        return 0;
    const uint32 size = TLWGetPtrSize(block);
    // A size below the positive int32 `reported` survives the cast: 300 reported, 256 allocated
    // gives 256.
    return static_cast<uint32>(reported) > size ? static_cast<int32>(size) : reported;
}
