// Dragging a row of a list box within it, or onto the layout, as the user's drag does: for the user
// actions.
#pragma once

#include "IControlView.h"
#include "PMRect.h"

namespace host {
enum class DragOutcome {
    kNotStarted, // the source offered nothing (or the list box has no source)
    kRefused,    // the target does not take what the drag offers (or there is no target)
    kDropped,
    kFailed, // the target took the drag, but the drop failed
};
const char* DragOutcomeName(DragOutcome outcome);

// Starts a drag from the list box's selected row and drops it before row `beforeRow` of the same list
// box (the row count: below the last; -1: on no row).
DragOutcome DragWithinListBox(IControlView* listBox, int32 beforeRow);

// Where a drag from a list box ends on the layout: the page item or table model under the mouse
// (uncounted), the service whose helpers may take it, the mouse's place in the coordinates of the
// target's spread, and where the cursor the taking helper showed goes (may be null; 0 for the arrow).
struct LayoutDropPlace {
    IPMUnknown* target = nullptr;
    ServiceID service;
    PMPoint location;
    int32* cursorSeen = nullptr;
};
// Starts a drag from the list box's selected row and drops it on the layout.
DragOutcome DragToLayout(IControlView* listBox, const LayoutDropPlace& place);
} // namespace host
