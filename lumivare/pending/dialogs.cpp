#include "ui/dialogs/LVTRVariableLinksDialog.h"

// Without the dialog the links stay as the setup left them, as a Cancel would leave them.
void RunVariableLinksDialog(ConstStringPtr, int16*) {}
