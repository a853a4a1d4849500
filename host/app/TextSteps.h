// The host-script steps of text: stories, their text and attributes, tags, tables, and listing a story.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddTextSteps(const AddStepFunction& add);
} // namespace host
