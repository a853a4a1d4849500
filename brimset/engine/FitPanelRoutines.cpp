/*
 * Keeps one pointer to the routines in use, which falls back to do-nothing functions, so callers
 * need no null test.
 */
#include "engine/FitPanelRoutines.h"

namespace {
const FitPanelRoutines kClosedPanel = {
    []() -> bool16 { return kFalse; },
    []() -> bool16 { return kFalse; },
    [](bool16) {},
    [](prm*) {},
    [](int16*, int16*) {},
    [](int32, int16, int16) {},
    [](const prm&) {},
};

const FitPanelRoutines* gPanel = &kClosedPanel;
} // namespace

const FitPanelRoutines* UseFitPanelRoutines(const FitPanelRoutines* routines) {
    const FitPanelRoutines* previous = gPanel;
    gPanel = routines ? routines : &kClosedPanel;
    // Null stands for the closed panel, so the answer can be passed back in to restore it.
    return previous == &kClosedPanel ? nullptr : previous;
}

const FitPanelRoutines& FitPanel() {
    return *gPanel;
}
