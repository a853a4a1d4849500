// The states of the plug-in's actions before the host shows or runs them: they follow the front
// document, the selection, a running merge, the current record definition, the companion plug-ins and
// the preference bytes, and a few actions change their text with them.
#pragma once

#include "IPMUnknown.h"

class IActionStateList;
class IActiveContext;

// Sets, for each entry of `list`, its state (and for some, the text shown); an entry of no rule keeps
// the state it was registered with. `component` carries the Options entries read from the menu
// description files.
void UpdateLumivareActionStates(IPMUnknown* component, IActiveContext* context, IActionStateList* list);
