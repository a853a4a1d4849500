// The merge dialog (tabbed dialog 0x1B9D02): what the next merge does, settled before it starts. It
// starts nothing itself: its settings land in the preferences and the merge state.
#pragma once

#include "portability/TLWTypes.h"

// Runs the dialog modally; 1 when the user cancelled it (or it could not be shown), else 0.
uint8 RunMergeDialog();
