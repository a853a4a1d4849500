#include "foundation/LVTRChartTagDialogs.h"

// Without the dialogs the working effort code and page list stand as they are, as an OK would leave them.
void RunChartTagSettingsDialog(int16*) {}

void RunPageNumberWarningDialog(StringPtr, int16*) {}

#include "ui/dialogs/LVTRVariableLinksDialog.h"

// Without the dialog the links stay as the setup left them, as a Cancel would leave them.
void RunVariableLinksDialog(ConstStringPtr, int16*) {}
