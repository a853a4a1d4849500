// The plug-in's menus for each operating mode: a set both modes share, installed once, and a set of
// each mode, exchanged on every switch.
#pragma once

#include "portability/TLWTypes.h"

// Installs the shared set when it is not in place yet, then replaces the menus of the other mode by
// those of `mode` (0 "VDP", 1 "Catalog"; any other value exchanges nothing).
void RebuildMenusForMode(int16 mode);
