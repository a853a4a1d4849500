// The copy-fit panel's routines, which the plug-in's start-up hands to the engine's module requests.
#pragma once

#include "engine/FitPanelRoutines.h"

extern const FitPanelRoutines kFitPanelRoutines;
