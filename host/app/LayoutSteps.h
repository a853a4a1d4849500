// The host-script steps of layout windows, views and transforms: opening a layout window, scrolling the
// front view to an item and showing where it looks, rotating and moving items by the host's commands,
// the preferred bounds kind and the item test's state.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddLayoutSteps(const AddStepFunction& add);
} // namespace host
