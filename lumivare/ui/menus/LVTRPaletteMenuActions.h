// The actions of the View and Help menus that only show something: the About alert and the main
// palette.
#pragma once

#include "PMTypes.h"

// The About alert: one OK button.
void ShowAboutBox();
// Runs the action when it is one of these; false for any other.
bool RunPaletteMenuAction(ActionID action);
