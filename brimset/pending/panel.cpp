// Temporary bodies until the panel lands: there is no panel, so it is never open or shown, and nothing
// it would show is kept.
#include "engine/FitPrefs.h"
#include "ui/FitPanel.h"

bool16 IsFitPanelOpen() {
    return kFalse;
}

bool16 IsFitPanelShown() {
    return kFalse;
}

void ShowFitPanel(bool16) {}

void GetFitPanelSettings(prm* settings) {
    const int16 current = gFitPrefs.currentSet;
    *settings = gFitPrefs.sets[current >= 0 && current < kFitSetCount ? current : 0];
}

void GetFitPanelModeStrategy(int16* mode, int16* strategy) {
    *mode = 0;
    *strategy = 0;
}

void SelectFitPanelSet(int32, int16, int16) {}

void ShowFitPanelSettings(const prm&) {}
