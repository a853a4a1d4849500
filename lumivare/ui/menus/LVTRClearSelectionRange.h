// The action that takes the current mode's link attribute off the selected text.
#pragma once

#include "foundation/LVTRID.h"

class IActiveContext;

constexpr ActionID kLVTRClearSelectionRangeActionID{kLVTRPrefix + 0x2A};

// Reads the text selection and clears the link attribute over it through the text suite; without a
// text selection nothing happens. The suite's status.
int16 ClearSelectionRange(IActiveContext* context);
