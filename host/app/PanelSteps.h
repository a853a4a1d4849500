// The host-script steps that act on a shown palette panel as a user would: typing, checking, choosing
// and pressing its widgets (with keys held), and listing what it shows.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddPanelSteps(const AddStepFunction& add);
} // namespace host
