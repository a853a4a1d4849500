// The actions on the variable-table and action-frame records of the selection: create or edit through
// their dialogs, and remove.
#pragma once

#include "foundation/LVTRID.h"

class IActiveContext;

constexpr ActionID kLVTRVarTableEditActionID{0x1B9D40};
constexpr ActionID kLVTRVarTableRemoveActionID{0x1B9D41};
constexpr ActionID kLVTRActionFrameEditActionID{0x1B9D43};
constexpr ActionID kLVTRActionFrameRemoveActionID{0x1B9D44};

// Runs the action when it is one of the four; false for any other action.
bool16 RunAttrRecordAction(ActionID action, IActiveContext* context);
