// The host-script step that shows how the composer laid a story out: its frames, lines and overset text.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddCompositionSteps(const AddStepFunction& add);
} // namespace host
