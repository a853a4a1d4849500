// What the rest of the plug-in asks of the rules palette.
#pragma once

#include "PMTypes.h"

// Shows (1) or hides (0) the palette.
void ShowRulesPalette(int16 flag);
// 1 when the palette is visible, else 0.
int16 IsRulesPaletteVisible();
