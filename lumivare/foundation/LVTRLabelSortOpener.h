// Opens the label sort dialog for the module interface, which sits below the dialogs.
#pragma once

#include "portability/TLWTypes.h"

struct LabelSortSettings;

// Runs the label sort dialog on the settings: 0 with the settings chosen, 1 when cancelled.
uint8 RunLabelSortDialogOnSettings(LabelSortSettings* settings);
