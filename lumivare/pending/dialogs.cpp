#include "foundation/LVTRChartTagDialogs.h"

// Without the dialogs the working effort code and page list stand as they are, as an OK would leave them.
void RunChartTagSettingsDialog(int16*) {}

void RunPageNumberWarningDialog(StringPtr, int16*) {}
