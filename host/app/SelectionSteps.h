// The host-script steps of the selection: selecting text, table cells or page items of the front
// document, deselecting, and listing what is selected.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddSelectionSteps(const AddStepFunction& add);
} // namespace host
