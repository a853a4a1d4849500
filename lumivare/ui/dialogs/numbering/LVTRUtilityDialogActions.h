// The actions that open a utility dialog and, once it was confirmed, run what it set up: the
// numbering utility (a numbering data file) and the sequence page items dialog (the numbering of
// page items).
#pragma once

#include "PMTypes.h"

class IActiveContext;

constexpr ActionID kLVTRSequencePageItemsActionID{0x1B9D00};
constexpr ActionID kLVTRNumberingUtilityActionID{0x1B9D1E};

// Runs the action when it is one of these; false for any other.
bool RunUtilityDialogAction(ActionID action, IActiveContext* context);
