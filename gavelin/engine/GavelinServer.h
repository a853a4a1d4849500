// The rule engine's module server: the selector switch behind ILVTRGavelin, its busy guard and the
// process-wide flags it shares with the idle task and the rules palette.
//
// A call names its selector and hands its argument record (modules/ModuleCallBlock.h) and data block;
// the server answers through the status word (the routine's 16-bit rule status, sign-extended; -1018
// for a selector it does not serve or refuses) and through the outputs its selector names.
#pragma once

#include "modules/ModuleCallBlock.h"

// Set while an evaluation or a check runs: a nested call then gets only the queries answered.
extern uint8 BusyFlag;
// The caller's module-mode and alert-override bytes, copied from every call that applies rules and kept
// until the next such call: while the first is set and the second is not, the engine shows no alerts.
extern uint8 ModuleModeByte;
extern uint8 AlertOverrideByte;
// Requests to the idle task and the palette, cleared by the palette once it has refreshed itself.
extern int16 RulesChangedFlag;
extern int16 TagsChangedFlag;
extern int16 RulesReloadedFlag;
// The caller's page-items flag of the page rule being evaluated.
extern int32 PageItemsFlag;

// Before start-up and after shutdown every selector but 401 is refused.
void StartServingRules();
void StopServingRules();

// One served selector: what reads its slots and calls its routine, whether it makes the server busy
// and whether it carries the caller's alert bytes.
using ModuleSelectorRoutine = int16 (*)(void* args, ModuleDataBlock* data);
struct ModuleSelectorEntry {
    int32 selector;
    ModuleSelectorRoutine routine;
    bool setsBusy;
    bool copiesAlertBytes;
    bool needsArgs; // refused without an argument record
};
struct ModuleSelectorTable {
    const ModuleSelectorEntry* entries;
    int32 count;
};

// The selectors answered while the server is busy: 401, 2001, 2002, 2013, 2014, 2016, 2017 and 2028 to
// 2030.
bool IsServedWhileBusy(int32 selector);

// Serves `block` from `table`. A null block is ignored.
void DispatchModuleCallOver(const ModuleSelectorTable& table, ModuleCallBlock* block);
// Serves `block` from the plug-in's own selector table.
void DispatchModuleCall(ModuleCallBlock* block);
