// The asset-use table of a merge or preflight.
#pragma once

#include "portability/TLWTypes.h"

// Destroys the asset-use table when it exists; returns the status it was given.
OSErr StopAssetTracking(OSErr status);
