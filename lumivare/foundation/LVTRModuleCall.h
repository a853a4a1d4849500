// The caller's side of a module call, which every client stub of the main plug-in follows.
#pragma once

#include "modules/ModuleCodeTables.h"
#include "portability/TLWTypes.h"

// Calls module `code` on a block of its own (zeroed, status preset to `preset`) with the given
// areas, which the caller has zeroed and filled; returns the status the module left, its low 16 bits
// signed, or the preset when the module is absent or did not handle the selector.
int16 CallModuleForStatus(uint32 code, int16 preset, int32 selector, void* args, void* data);

// A length that a module reports for a memory-service block it handed back, held to the block's own
// size: the caller reads no further than what was allocated. 0 without a block.
int32 ModuleBlockLength(Ptr block, int32 reported);
