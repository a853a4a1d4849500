// The modeless data preview dialog.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

// True while the data preview dialog is open.
bool16 IsDataPreviewOpen();
// True while the preview itself changes documents: the document watch then leaves it open.
bool16 IsDataPreviewSuspended();
// Closes the open data preview through its close operation.
void CloseDataPreview();
// The document the preview opened; the invalid reference when there is none.
UIDRef GetDataPreviewDocument();
// Opens the data preview modeless for a preview merge, which it ends (SignalMergeRunDone) when it
// closes: the status of the open.
OSErr OpenDataPreviewForMerge(OSErr status);
// True while the preview is open and shown.
bool16 IsDataPreviewVisible();
// Redraws the open preview unless a chunk is being processed.
void RefreshPreviewDialog();
