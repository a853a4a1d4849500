// The merge stages and the checks they run over page items.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// One call of the merge state machine: its set-up, run and finish stages in turn, each acting only in
// its own stage. A non-zero status coming in is returned at once.
OSErr MergeIdleStep(OSErr status);

// Runs the frame-link and text-link checks over one page item: 0 with *has set when the item carries
// variable links.
int32 PageItemHasLinks(const UIDRef& item, int8* has);
