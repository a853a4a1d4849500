// The host-script step that gets or sets a module's script property of an object, as a script would.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddScriptSteps(const AddStepFunction& add);
} // namespace host
