// Opening the rules plug-in's dialogs from its view resources.
#pragma once

#include "PMRect.h"
#include "portability/TLWTypes.h"

class IDialog;

// Makes the modal dialog of view `view` of the plug-in (counted), or null when there is none.
IDialog* CreateRulesDialog(int32 view);
// Runs it modally until it closes; false when it could not be made.
bool RunRulesDialog(int32 view);
