// The preflight of a document's assets, run as a merge.
#pragma once

#include "portability/TLWTypes.h"

// The preflight's own set-up at the start of its merge; *cancel is set when it was cancelled.
OSErr SetUpPreflight(int16* cancel, OSErr status);
// Stores the preflight's results in the merge's document (a preflight a module started).
OSErr SavePreflightResults(OSErr status);
