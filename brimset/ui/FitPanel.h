// What the rest of the plug-in asks of the copy-fit panel: whether it is open or shown, showing it, and
// the settings, set, mode and strategy it shows.
#pragma once

#include "engine/FitSettings.h"

bool16 IsFitPanelOpen();
bool16 IsFitPanelShown();
void ShowFitPanel(bool16 show);
// The settings the panel shows (its set with its mode and strategy).
void GetFitPanelSettings(prm* settings);
// The selected mode and strategy (popup index + 1).
void GetFitPanelModeStrategy(int16* mode, int16* strategy);
// Selects set `index` (0..9) in the set list and, when non-zero, the mode and strategy in the popups.
void SelectFitPanelSet(int32 index, int16 mode, int16 strategy);
// Shows `settings` as the panel's current settings.
void ShowFitPanelSettings(const prm& settings);
