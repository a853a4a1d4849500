// The host-script steps of the menus: showing a menu as a user opens it.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddMenuSteps(const AddStepFunction& add);
} // namespace host
