// The host-script steps of text frames: columns, gutter and insets, threads, text on a path and frames
// anchored in a story.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddFrameSteps(const AddStepFunction& add);
} // namespace host
