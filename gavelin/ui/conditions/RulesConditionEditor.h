// The condition editor (view 710), which the builder's edit buttons open on one of its two panels.
#pragma once

#include "PMTypes.h"

// Opens the editor on the builder's edited condition, on panel `panel`.
void OpenConditionEditor(WidgetID panel);
