// The module dispatcher: a four-character module code names a module interface on the session; the
// dispatcher finds it, hands it the caller's block and lets it go. Each plug-in dispatches over its own
// table of codes (ModuleCodeTables.h) and defines CallModule over it.
#pragma once

#include "modules/ModuleCallBlock.h"

struct ModuleCodeEntry {
    uint32 code; // first character in the most significant byte
    PMIID iid;   // the module's interface on the session
};

struct ModuleCodeTable {
    const ModuleCodeEntry* entries;
    int count;
};

// The interface of `code` in `table`; kInvalidInterfaceID for a code the table does not have.
PMIID FindModuleInterface(const ModuleCodeTable& table, uint32 code);

// Calls the module of `code` with `block`. 0 when the module was found and called; -1 when the table
// does not know the code, no session runs or the session lacks the module's interface, and then the
// block is untouched. A module that throws has still been called: the block holds whatever it wrote.
int32 CallModuleThrough(const ModuleCodeTable& table, uint32 code, ModuleCallBlock* block);

// The calling plug-in's dispatcher, over its own table; `reserved` is never read (callers pass null).
int32 CallModule(uint32 code, void* reserved, ModuleCallBlock* block);

// Calls module `code` on a block of its own (zeroed, status preset to `preset`) with the given
// areas, which the caller has zeroed and filled; returns the status the module left, its low 16 bits
// signed, or the preset when the module is absent or did not handle the selector. Inline: only the
// plug-ins that call it define CallModule.
inline int16 CallModuleForStatus(uint32 code, int16 preset, int32 selector, void* args, void* data) {
    ModuleCallBlock block = MakeModuleCallBlock(preset, selector, args, data);
    CallModule(code, nullptr, &block);
    return ModuleCallStatus(block);
}
