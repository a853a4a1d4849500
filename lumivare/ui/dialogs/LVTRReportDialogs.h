// The report dialogs a merge opens once its passes are done.
#pragma once

#include "portability/TLWTypes.h"
#include "walkers/callbacks/LVTRReportEntries.h"

// The variable-link report dialog, modal.
void RunVarLinkReportDialog();
// The overset dialog, modal: mode 0 the overset report, 1 the line test's result. Its answer: non-zero
// asks for the merge to be taken back; 0 (keep it) until a dialog sets one.
int16 RunOversetReportDialog(int16 mode);
