// What the resource check's processors share with the merge that reads their findings. The processors
// add to the merge's issue lists through the merge routines (data/access/MergeState.h).
#pragma once

#include "portability/TLWTypes.h"

// Set when a checked story holds an automatic page number or section marker; cleared by every new
// check-resources story processor.
extern int8 pageNumberMarkersFound;
