#include "ui/dialogs/LVTRDataPreviewDialogController.h"

bool16 IsDataPreviewOpen() {
    return kFalse;
}

#include "ui/dialogs/LVTRVariableLinkNameDialog.h"

uint8 ShowVariableLinkNameDialog(const PMString&, uint8, int16, int16, StringPtr, int32, StringPtr,
                                 StringPtr) {
    return 1;
}

bool16 IsDataPreviewSuspended() {
    return kFalse;
}

void CloseDataPreview() {}

UIDRef GetDataPreviewDocument() {
    return UIDRef();
}

#include "ui/dialogs/LVTRConsecutiveNumberingDialogController.h"

uint8 ConsecutiveNumberingDialogWasCancelled() {
    return 0;
}

OSErr OpenDataPreviewForMerge(OSErr status) {
    return status;
}

bool16 IsDataPreviewVisible() {
    return kFalse;
}

void RefreshPreviewDialog() {}

#include "ui/dialogs/LVTRReportDialogs.h"

#include "merge/MergeStages.h"

// Closing a report dialog ends the report merge that opened it: without one, the run is over at once.
void RunVarLinkReportDialog() {
    SignalMergeRunDone();
}

#include "foundation/LVTRDialogOpeners.h"

#include "merge/MergeStages.h"

// Without the dialog the report closes at once, as its OK closes it: a preflight merge then ends.
uint8 RunPreflightReportDialog(int16 mode) {
    if (mode == kPreflightReportNormalMode)
        SignalMergeRunDone();
    return 0;
}

#include "foundation/LVTRDialogOpeners.h"

uint8 ReportDialogWasCancelled() {
    return 1;
}

#include "foundation/LVTRChartTagDialogs.h"

// Without the dialogs the working effort code and page list stand as they are, as an OK would leave them.
void RunChartTagSettingsDialog(int16*) {}

void RunPageNumberWarningDialog(StringPtr, int16*) {}
