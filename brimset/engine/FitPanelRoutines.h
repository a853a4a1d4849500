// The copy-fit panel as the module requests reach it. The panel lives in the user interface, above the
// engine, which puts its routines in place at start-up; until then, and in a program without it, the
// panel is closed: neither open nor shown, and showing it or settings in it does nothing (merges run
// without a panel, so a request still takes the settings it was given).
#pragma once

#include "engine/FitSettings.h"

struct FitPanelRoutines {
    bool16 (*isOpen)();
    bool16 (*isShown)();
    void (*show)(bool16 show);
    // The settings the panel shows (its set with its mode and strategy).
    void (*getSettings)(prm* settings);
    // The selected mode and strategy (popup index + 1).
    void (*getModeStrategy)(int16* mode, int16* strategy);
    // Selects set `index` (0..9) in the set list and, when non-zero, the mode and strategy in the popups.
    void (*selectSet)(int32 index, int16 mode, int16 strategy);
    // Shows `settings` as the panel's current settings.
    void (*showSettings)(const prm& settings);
};

// The panel's routines from now on; returns those used until now. Null leaves the closed panel.
const FitPanelRoutines* UseFitPanelRoutines(const FitPanelRoutines* routines);
// The routines in place: the panel's, or the closed panel's.
const FitPanelRoutines& FitPanel();
