#include "engine/GavelinServer.h"

#include "engine/GavelinSelectors.h"
#include "modules/RulesModuleRecords.h"

#include <new>

uint8 BusyFlag = 0;
uint8 ModuleModeByte = 0;
uint8 AlertOverrideByte = 0;
int16 RulesChangedFlag = 0;
int16 TagsChangedFlag = 0;
int16 RulesReloadedFlag = 0;
int32 PageItemsFlag = 0;

namespace {
bool gServing = false;

// Bit (selector - 2001) of the queries 2001 to 2030 that a busy server still answers.
constexpr uint32 kServedWhileBusyMask = 0x3801B003;
constexpr int32 kFirstMaskedSelector = 2001;
constexpr int32 kLastMaskedSelector = 2030;

const ModuleSelectorEntry* FindSelector(const ModuleSelectorTable& table, int32 selector) {
    for (int32 i = 0; i < table.count; ++i) {
        if (table.entries[i].selector == selector)
            return &table.entries[i];
    }
    return nullptr;
}

void CopyAlertBytes(const ModuleDataBlock& data) {
    if (const auto* mode = static_cast<const uint8*>(GetModuleSlot(data.slots, 1)))
        ModuleModeByte = *mode;
    if (const auto* override = static_cast<const uint8*>(GetModuleSlot(data.slots, 2)))
        AlertOverrideByte = *override;
}

// No exception leaves the plug-in: a routine that runs out of memory answers -108, any other failure
// "not processed".
int16 RunRoutine(const ModuleSelectorEntry& entry, void* args, ModuleDataBlock* data) {
    try {
        return entry.routine(args, data);
    } catch (const std::bad_alloc&) {
        return -108;
    } catch (...) {
        return kModuleNotProcessed;
    }
}
} // namespace

void StartServingRules() {
    gServing = true;
}

void StopServingRules() {
    gServing = false;
}

bool IsServedWhileBusy(int32 selector) {
    if (selector == kModuleSelHello)
        return true;
    if (selector < kFirstMaskedSelector || selector > kLastMaskedSelector)
        return false;
    return (kServedWhileBusyMask >> (selector - kFirstMaskedSelector)) & 1u;
}

void DispatchModuleCallOver(const ModuleSelectorTable& table, ModuleCallBlock* block) {
    if (!block)
        return;
    const int32 selector = block->selector;
    if (selector == kModuleSelHello) {
        BusyFlag = 0;
        block->status = 0;
        return;
    }
    const ModuleSelectorEntry* entry = gServing ? FindSelector(table, selector) : nullptr;
    if (!entry || (BusyFlag && !IsServedWhileBusy(selector)) || (entry->needsArgs && !block->args)) {
        block->status = kModuleNotProcessed;
        return;
    }
    // A query served inside an evaluation leaves it busy, and an evaluation leaves the server as it
    // found it: only 401 ends a busy state.
    const uint8 busyBefore = BusyFlag;
    if (entry->setsBusy)
        BusyFlag = 1;
    auto* data = static_cast<ModuleDataBlock*>(block->data);
    if (entry->copiesAlertBytes && data)
        CopyAlertBytes(*data);
    const int16 status = RunRoutine(*entry, block->args, data);
    BusyFlag = busyBefore;
    block->status = status;
}

void DispatchModuleCall(ModuleCallBlock* block) {
    DispatchModuleCallOver(GavelinSelectorTable(), block);
}
