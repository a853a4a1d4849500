// The host-script steps of actions: running a registered action as a user picks its menu item.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddActionSteps(const AddStepFunction& add);
} // namespace host
