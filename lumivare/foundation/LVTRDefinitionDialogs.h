// The actions that open the record definition dialogs; `ui/dialogs/` implements them, so that the
// action component reaches them from below.
#pragma once

#include "portability/TLWTypes.h"

// Runs the dialog of a definition dialog action and answers true; false for any other action.
bool16 RunDefinitionDialogAction(ActionID action);
