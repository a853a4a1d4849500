// The "Create Control Box" / "Edit Control Box" action: asks for the kind in the control box type
// picker and marks the one selected text frame.
#pragma once

#include "PMTypes.h"

class IActiveContext;

constexpr ActionID kLVTRControlBoxActionID{0x1B9D0D};

void RunControlBoxAction(IActiveContext* context);
// True when the action's one candidate frame already is a control box: its menu entry then edits it.
bool IsCandidateControlBox(IActiveContext* context);
