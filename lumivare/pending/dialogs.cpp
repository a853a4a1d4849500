#include "ui/dialogs/LVTRVariableLinkNameDialog.h"

uint8 ShowVariableLinkNameDialog(const PMString&, uint8, int16, int16, StringPtr, int32, StringPtr,
                                 StringPtr) {
    return 1;
}

#include "ui/dialogs/LVTRReportDialogs.h"

#include "merge/MergeStages.h"

// Closing a report dialog ends the report merge that opened it: without one, the run is over at once.
void RunVarLinkReportDialog() {
    SignalMergeRunDone();
}

// Without the dialog the caller's options stand as they are, as a Cancel would leave them.
void RunReportOptionsDialog(MergePrefsRecord*) {}

#include "foundation/LVTRDialogOpeners.h"

uint8 ReportDialogWasCancelled() {
    return 1;
}

uint8 SearchReplaceDialogWasCancelled() {
    return 1;
}

uint8 SequencePageItemsDialogWasCancelled() {
    return 1;
}

#include "foundation/LVTRChartTagDialogs.h"

// Without the dialogs the working effort code and page list stand as they are, as an OK would leave them.
void RunChartTagSettingsDialog(int16*) {}

void RunPageNumberWarningDialog(StringPtr, int16*) {}
