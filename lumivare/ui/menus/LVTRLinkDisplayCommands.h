// The menu commands that show the links of the front document: which of its two texts every data tag
// displays, and one question per tag naming where it stands.
#pragma once

#include "ErrorCode.h"

// Flips the front document's link display mode and rewrites every tag's text for the new mode, in one
// undoable step. A failure is shown and taken back whole: the mode and every story as they were.
// 0 without a front document.
ErrorCode ToggleLinkDisplayMode();
// One alert per data tag of the front document until the user answers "No".
void TraceLinks();
