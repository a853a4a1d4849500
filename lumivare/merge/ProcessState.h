// Document processing: the current record definition and its data applied to open documents in place,
// one document or every document of the batch list, with an optional report file. The requesters (the
// process and batch dialogs, the menu, other modules) only set these flags; the idle task's
// RunBatchProcessing does the work. The notice due at the end of a run is the merge state's
// deferredLookupError, and the two rounds of first-on links are its magicKeyPass/magicKeyLinkCount,
// which the pull callbacks share.
#pragma once

#include "UIDRef.h"
#include "portability/TLWTypes.h"

struct ProcessState {
    uint8 processRequested = 0;
    // From the moment the request is taken to the end of the run; module selectors refuse to change
    // a run while it is set.
    uint8 processRunning = 0;
    uint8 processBatchList = 0;
    uint8 processReport = 0;
    // Fill links with data (open the source, run the rules); 0 only walks the document for the report.
    uint8 processApplyData = 1;
    // A document named by a module; the invalid reference means the front document.
    UIDRef processDocument;
    // 0 none, 1 prepared by a module, 2 requested by a module.
    int32 processModuleState = 0;
    // 0 when a run starts, 100 when it ends.
    int32 processPercent = 0;
    // The pages to process, 1-based, as a module or the process document dialog set them; 0 and 0 for
    // every page.
    int32 firstPage = 0;
    int32 lastPage = 0;
};

extern ProcessState gProcessState;
