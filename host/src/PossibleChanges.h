// A PreDirty may be followed by no change at all: the database keeps the implementation's state before
// it, and the idle scheduler's activity count compares it when asked, so that idle work that marks
// things and leaves them as they were is no activity.
#pragma once

namespace host {
// Notes as activity each implementation made ready for a change since the last call whose state has
// changed since.
void SettlePossibleChanges();
// Whether anything was noted as activity since ActivityCount was last asked (or it was never asked).
bool ActivityNotedSinceAsked();
} // namespace host
