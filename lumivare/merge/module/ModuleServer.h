// The receiving end of the main plug-in's module interface: one selector switch behind both module
// codes, with the conventions every selector follows (see SelectorTable.h for the rows).
#pragma once

#include "modules/ModuleCallBlock.h"

// Status codes of the interface that the server itself answers.
constexpr int16 kModuleNoDefinitionErr = -6002;
constexpr int16 kModuleDefinitionSyncErr = -6003;
constexpr int16 kModuleBadDocumentErr = -6005;
constexpr int16 kModuleUnknownLinkErr = -6006;
constexpr int16 kModuleMemoryErr = -6007;
constexpr int16 kModuleTransTableErr = -6015;
constexpr int16 kModuleCountErr = -6017;
constexpr int16 kModuleOpenErr = -6018;

// The interface version selector 401 answers.
constexpr int32 kModuleInterfaceMajor = 5;
constexpr int32 kModuleInterfaceMinor = 12;

// Serves one call: the block's status ends 0 for every selector served or unknown, -1 for a guarded
// selector without a result record (and for an unguarded one without an area its row needs). Engine
// errors a selector raised are shown (logged in module mode) once before it returns; after 1209 the
// module mode is cleared. Returns the module-mode flag as it is at the end.
uint8 DispatchTessaroModuleCall(ModuleCallBlock* block);

// One run of the main plug-in's idle task, for a module that drives a merge from its own loop.
void RunIdleTaskForModule();
