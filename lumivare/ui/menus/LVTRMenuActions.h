// The actions of the menus that call a companion module, flip a preference, run a script or act on
// the selection and were not given a file of their own.
#pragma once

#include "PMTypes.h"

class IActiveContext;
class IPMUnknown;

// Runs `action` and answers true; false for an action it does not know.
bool RunMenuAction(ActionID action, IActiveContext* context);
// The Options entries read from the menu description files (looked up on `component`): an entry with
// a script runs it. False when `action` has no entry.
bool RunDynamicOptionsAction(IPMUnknown* component, ActionID action);
