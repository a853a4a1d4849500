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
// Sets *state for these actions: enabled with a front document; false (nothing set) for any other, and
// for the removal without a document, whose state is then left as it was.
bool GetDocumentActionMenuState(ActionID action, bool withDocument, int32* state);
