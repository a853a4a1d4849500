// The batch processor's idle step and the flags of document processing that other code reads.
#pragma once

#include "portability/TLWTypes.h"

// One step of the batch processor when a batch is requested or running; 0 when none is. A non-zero
// status coming in is returned at once.
OSErr RunBatchProcessing(OSErr status);
// 1 while a batch run is in progress (from the moment its request is taken to its end).
uint8 IsBatchRunInProgress();
// 1 while the current record is applied to an open document in place: front-document changes are
// then the processing's own.
uint8 IsDocumentProcessingRunning();
// The batch process dialog (270); unless cancelled, a batch run over the batch list is requested. The
// report preference, or 0 when cancelled.
int16 RunBatchProcessDialog();
// True when this plug-in owns the session's batch processor.
bool16 OwnsBatchProcessor();
