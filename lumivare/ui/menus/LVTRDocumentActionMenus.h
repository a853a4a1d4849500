// The menu actions on a whole document that need no selection: removing the plug-in's information
// (after the user chose Continue) and sorting the page items onto the fixed and variable layers.
#pragma once

#include "PMTypes.h"
#include "foundation/LVTRID.h"

class IActiveContext;

constexpr ActionID kLVTRRemoveInfoActionID{kLVTRPrefix + 0x25};
constexpr ActionID kLVTRCreateLayersActionID{kLVTRPrefix + 0x21C};

// Runs the action when it is one of these; false for any other.
bool RunDocumentActionMenu(ActionID action, IActiveContext* context);
