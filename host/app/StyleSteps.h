// The host-script steps of styles, swatches and the current page: adding paragraph and character
// styles and swatches to the front document, and going to a page of its view.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddStyleSteps(const AddStepFunction& add);
} // namespace host
