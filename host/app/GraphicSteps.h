// The host-script steps of placed files and the page-item clipboard: placing a file into a frame,
// embedding its link, copying a page item and pasting it into a frame.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddGraphicSteps(const AddStepFunction& add);
} // namespace host
