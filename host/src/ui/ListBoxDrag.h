// Dragging a row of a list box within it, as the user's drag does: for the user actions.
#pragma once

#include "IControlView.h"

namespace host {
enum class DragOutcome {
    kNotStarted, // the source offered nothing (or the list box has no source)
    kRefused,    // the target does not take what the drag offers (or there is no target)
    kDropped,
};
const char* DragOutcomeName(DragOutcome outcome);

// Starts a drag from the list box's selected row and drops it before row `beforeRow` of the same list
// box (the row count: below the last; -1: on no row).
DragOutcome DragWithinListBox(IControlView* listBox, int32 beforeRow);
} // namespace host
