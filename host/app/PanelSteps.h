// The host-script steps that act on a shown palette panel as a user would: typing, checking, choosing
// and pressing its widgets (with keys held), dragging its list rows onto the layout, and listing what it
// shows.
#pragma once

#include "UserInterfaceSteps.h"

namespace host {
void AddPanelSteps(const AddStepFunction& add);
// `drag PANEL LIST row N to item UID [at X Y]` and `drag PANEL LIST row N to cell TABLE ROW COLUMN`: a
// user drags a row of a palette's list box onto a page item or into a table cell.
bool PanelDragStep(const std::vector<std::string>& arguments, StepContext& context);
} // namespace host
