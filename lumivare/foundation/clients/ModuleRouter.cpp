#include "foundation/clients/ModuleRouter.h"

#include "modules/ModuleCodeTables.h"

#include <cstring>

namespace {
// Where the merge context that the output notifications carry names the output module.
constexpr size_t kMergeContextModuleCodeOffset = 160;

bool IsCopyFitSelector(int16 selector) {
    return selector >= kFirstCopyFitSelector && selector <= kLastCopyFitSelector;
}

bool IsOutputNotification(int16 selector) {
    return selector == kOutputStartNotification || selector == kOutputStepNotification;
}

// 0 when the notification carries no context: no code is 0, so nothing is called.
uint32 OutputModuleCode(const void* context) {
    if (!context)
        return 0;
    uint32 code = 0;
    std::memcpy(&code, static_cast<const uint8*>(context) + kMergeContextModuleCodeOffset, sizeof code);
    return code;
}
} // namespace

int32 RouteModuleCall(void* args, void* data, int16 selector) {
    uint32 code = 0;
    if (IsCopyFitSelector(selector))
        code = kBrimsetModuleCode;
    else if (IsOutputNotification(selector))
        code = OutputModuleCode(args);
    else
        return 0;
    ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, selector, args, data);
    const int32 called = CallModule(code, nullptr, &block);
    if (called != 0)
        return called;
    return ModuleCallStatus(block);
}
