// The actions that open the record definition dialogs, as the action component runs them.
#pragma once

#include "portability/TLWTypes.h"

// Runs the dialog of a definition dialog action and answers true; false for any other action.
bool16 RunDefinitionDialogAction(ActionID action);
