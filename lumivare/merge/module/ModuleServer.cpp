#include "merge/module/ModuleServer.h"

#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/MergeControlRoutines.h"
#include "merge/module/SelectorTable.h"

namespace {
constexpr int32 kClearsModuleModeSelector = 1209;

void WriteResult(ModuleResultRecord* record, int16 result) {
    record->result = result; // sign-extended: a caller may read all 32 bits
}

// Steps a served call takes before its handler: false when the call ends there.
bool PrepareCall(const SelectorRow& row, ModuleCallBlock* block, const ModuleCall& call) {
    if (row.selectorClass == SelectorClass::kGuarded) {
        block->status = -1;
        if (!call.record)
            return false;
    } else if (((row.needs & kNeedsRecord) && !call.record) || ((row.needs & kNeedsData) && !call.data)) {
        // A peer that leaves out an area the selector reads gets no answer rather than a crash.
        block->status = -1;
        return false;
    }
    if (row.mode == SelectorMode::kAny)
        return true;
    const int16 mode = row.mode == SelectorMode::kVDP ? kOperatingModeVDP : kOperatingModeCatalog;
    const int16 switched = SwitchModuleMode(mode, 1);
    if (call.record)
        WriteResult(call.record, switched);
    if (switched == 0)
        return true;
    block->status = 0;
    return false;
}

void ServeRow(const SelectorRow& row, ModuleCallBlock* block) {
    ModuleCall call;
    call.record = static_cast<ModuleResultRecord*>(block->args);
    call.data = static_cast<ModuleDataBlock*>(block->data);
    call.selector = block->selector;
    if (!PrepareCall(row, block, call))
        return;
    const int16 result = row.handler(call);
    if (row.writesResult && call.record)
        WriteResult(call.record, result);
    block->status = 0;
}
} // namespace

uint8 DispatchTessaroModuleCall(ModuleCallBlock* block) {
    if (!block)
        return gModuleMode;
    block->status = 0;
    if (const SelectorRow* row = FindSelectorRow(block->selector))
        ServeRow(*row, block);
    // One call never leaves an engine error pending for the next.
    GetMergeControl().showPendingEngineError();
    if (block->selector == kClearsModuleModeSelector)
        gModuleMode = 0;
    return gModuleMode;
}

void RunIdleTaskForModule() {
    GetMergeControl().runIdleTask();
}
