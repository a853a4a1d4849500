// The plug-in's menus for each operating mode.
#pragma once

#include "portability/TLWTypes.h"

// Replaces the menus of the other mode by those of `mode` (0 "VDP", 1 "Catalog"), keeping the host's
// current shortcut set.
void RebuildMenusForMode(int16 mode);
