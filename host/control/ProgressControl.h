// Test and script control of the task progress bars (TaskProgressBar.h): the user presses Cancel on
// the next bar that opens, once it has been moved `steps` times (1: at its first position). One
// request is taken by one bar; 0 or below takes a request back.
#pragma once

#include "PMTypes.h"

namespace host {
void CancelTaskProgressAtStep(int32 steps);
// The request not yet taken by a bar (0 for none).
int32 PendingTaskProgressCancel();
} // namespace host
